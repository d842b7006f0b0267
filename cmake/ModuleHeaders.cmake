# calculator_module_headers(Target Header...)
#
# - does: gives Target an include root of its own holding only the headers listed, as
#   "<folder>/<header>" (the folder whose build file lists them), for Target's own sources and
#   whatever links it;
# - so: no target sees the whole source tree, and an include of a module a target does not
#   link finds no file and fails to compile;
# - the root, in the build folder, links to the headers where they are: what a compiler
#   reports and an editor opens is the source itself.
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
