# add_arithmetic_library(Target OutputName Sources...): a shared library built as the two
# arithmetic libraries are shipped, so that the program binds it by name. Only its exports
# are visible; everything else stays inside.
function(add_arithmetic_library Target OutputName)
  add_library(${Target} SHARED ${ARGN})
  set_target_properties(${Target} PROPERTIES
    OUTPUT_NAME ${OutputName}
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${Target} PUBLIC library_contract)
  target_link_options(${Target} PRIVATE -Wl,-z,now -Wl,--no-undefined)
  # Linked to the C library even where no call of it is left, as every shared library of
  # the system is, so that the loader and the package tools see what it stands on.
  target_link_libraries(${Target} PRIVATE "-Wl,--push-state,--no-as-needed,-lc,--pop-state")
endfunction()
