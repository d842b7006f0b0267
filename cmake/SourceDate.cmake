# The one time that every time stamp the build stores takes (the manual page's date, the
# members of the Debian package): SOURCE_DATE_EPOCH where the builder sets
# it, else the time of the last commit, else the date of the changelog's last entry. Two
# builds of one commit then give the same bytes, whenever and wherever they are made.
# Sets CALCULATOR_SOURCE_DATE (seconds since 1970) and SOURCE_DATE_EPOCH in the environment
# of the configuration and of every custom command of the build.

function(calculator_source_date Result)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(${Result} $ENV{SOURCE_DATE_EPOCH} PARENT_SCOPE)
    return()
  endif()
  execute_process(COMMAND git log -1 --format=%ct
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE git_result ERROR_QUIET)
  if(git_result EQUAL 0 AND commit_time MATCHES "^[0-9]+$")
    set(${Result} ${commit_time} PARENT_SCOPE)
    return()
  endif()
  # A tree without its history: the changelog's trailer line " -- NAME <MAIL>  DATE".
  file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog trailers REGEX "^ -- .*>  ")
  list(GET trailers 0 trailer)
  string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${trailer}")
  execute_process(COMMAND date --utc --date=${changelog_date} +%s
    OUTPUT_VARIABLE changelog_time OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${Result} ${changelog_time} PARENT_SCOPE)
endfunction()

calculator_source_date(CALCULATOR_SOURCE_DATE)
# string(TIMESTAMP) reads it from here (the manual page's date); the custom commands, such as the
# icons' drawing, from their launcher.
set(ENV{SOURCE_DATE_EPOCH} ${CALCULATOR_SOURCE_DATE})
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${CALCULATOR_SOURCE_DATE}")
