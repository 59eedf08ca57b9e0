# Run by ctest (through brimwell_add_suite_tests): lists the suites of one GoogleTest program
# and writes list_file, one add_test per suite running that suite's cases.
#   cmake -D program=... -D list_file=... -D filter=<gtest filter> -D environment=<a|b|...>
#         -D working_directory=... -P list_gtest_suites.cmake
string(REPLACE "|" ";" environment "${environment}")
# The filter's negative part ("-A.*:B.*" after the "-") keeps applying within each suite.
set(negative "")
if(filter MATCHES "-(.*)$")
  set(negative "-${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env ${environment}
  "${program}" --gtest_list_tests "--gtest_filter=${filter}"
  WORKING_DIRECTORY "${working_directory}"
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${program} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
endif()
# Two programs may hold suites of one name (a core type and the app's text of it): the test's
# name is the program's and the suite's, "state_tests:ModelNameTest".
get_filename_component(program_name "${program}" NAME)
# Suites are the lines ending in "." (cases are indented; typed suites carry a "# TypeParam").
string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(content "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( *#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(name "${program_name}:${suite}")
    string(APPEND content
      "add_test([=[${name}]=] [=[${program}]=] [=[--gtest_filter=${suite}.*${negative}]=])\n"
      "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [=[${working_directory}]=]"
      " ENVIRONMENT [=[${environment}]=])\n")
  endif()
endforeach()
file(WRITE "${list_file}" "${content}")
