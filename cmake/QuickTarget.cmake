# calculator_quick_target(DisplayProgram...)
#
# - does: the target `quick`, what `ctest --preset quick` runs (every test without the label
#   window, e2e, package or scripts): every target of the whole build but the test programs whose tests all
#   carry one of those labels (DisplayProgram...), the end-to-end tests' folder, the tools
#   and the benchmarks;
# - so: after a change, `cmake --build --preset quick` links none of those; a change to the
#   window relinks the program, which the package's tests read, and no window test;
# - a new test program joins it by itself: one that needs a display is added to the list.
function(calculator_quick_target)
  set(skipped_folders tests/e2e tools bench)
  list(TRANSFORM skipped_folders PREPEND ${PROJECT_SOURCE_DIR}/)
  set(folders ${PROJECT_SOURCE_DIR})
  set(targets)
  while(folders)
    list(POP_FRONT folders folder)
    if(folder IN_LIST skipped_folders)
      continue()
    endif()
    get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    get_property(defined DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND folders ${subfolders})
    list(APPEND targets ${defined})
  endwhile()
  list(REMOVE_ITEM targets ${ARGN})
  add_custom_target(quick)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(optional ${target} EXCLUDE_FROM_ALL)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT optional)
      add_dependencies(quick ${target})
    endif()
  endforeach()
endfunction()
