# `brimwell_add_suite_tests(target FILTER <gtest filter> ENVIRONMENT <list>)`: one CTest test
# per GoogleTest suite of the target, named "<target>:<suite>", which runs that suite's cases
# in one process. A process per case started the program (Qt, and under the sanitizers their
# start-up and leak scan) some 540 times per tree, which cost more CPU than the cases.
# A failing case fails its suite's test and is named in its output ("[  FAILED  ] Suite.Case").
# Like gtest_discover_tests' PRE_TEST mode, the suites are listed when ctest runs, again
# only after the program has changed.
function(brimwell_add_suite_tests target)
  cmake_parse_arguments(ARG "" "FILTER" "ENVIRONMENT" ${ARGN})
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  # Passed to the listing script as one argument: the list's ";" become "|".
  string(REPLACE ";" "|" environment "${ARG_ENVIRONMENT}")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(program \"$<TARGET_FILE:${target}>\")
set(list_file \"${list_file}\")
if(NOT EXISTS \"\${list_file}\" OR \"\${program}\" IS_NEWER_THAN \"\${list_file}\")
  execute_process(COMMAND \"${CMAKE_COMMAND}\" -D \"program=\${program}\"
    -D \"list_file=\${list_file}\" -D \"filter=${ARG_FILTER}\"
    -D \"environment=${environment}\" -D \"working_directory=${PROJECT_BINARY_DIR}\"
    -P \"${CMAKE_CURRENT_FUNCTION_LIST_DIR}/list_gtest_suites.cmake\"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR \"could not list the test suites of \${program}\")
  endif()
endif()
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
