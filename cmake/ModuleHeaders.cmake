# calculator_module_headers(Target Header...)
#
# Gives Target an include root of its own that holds only the headers listed, found as
# "<folder>/<header>" (the folder being the one whose build file lists them): Target's own
# sources, and whatever links it, include them so. No target sees the whole source tree, so an
# include of a module that a target does not link finds no file and fails to compile.
#
# The root lives in the build folder and links to the headers where they are, so that what a
# compiler reports and what an editor opens is the source itself.
function(calculator_module_headers Target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(root ${CMAKE_BINARY_DIR}/module-headers/${Target})
  # Made anew at each configuration, so that a header taken off the list is gone from it too.
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS ARGN)
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${Target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${Target} INTERFACE ${root})
  else()
    target_include_directories(${Target} PUBLIC ${root})
  endif()
endfunction()
