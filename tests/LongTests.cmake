# Read by CTest once the test programs' tests are known (one CTest test per test case). The longest tests
# start first, so that a run on few cores does not end waiting for one of them; under the sanitizers and
# on two loaded cores they can pass the usual ten minutes.
include(${CMAKE_CURRENT_LIST_DIR}/LongTestNames.cmake)
list(TRANSFORM nuvra_long_tests REPLACE "^[A-Za-z]+:" "")
set_tests_properties(${nuvra_long_tests} PROPERTIES COST 1000 TIMEOUT 1800)
