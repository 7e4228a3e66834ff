# Builds the warning probe and passes only when its compile failed on that warning made an error.
#   cmake -DBUILD_DIR=... -DTARGET=... -P ExpectWarningError.cmake
# A stale object would be "up to date" and never compiled.
file(GLOB_RECURSE objects "${BUILD_DIR}/tests/CMakeFiles/${TARGET}.dir/*.o")
if(objects)
    file(REMOVE ${objects})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} compiled with an unused variable: warnings are not errors\n${output}")
elseif(NOT output MATCHES "error: unused variable")
    message(FATAL_ERROR "${TARGET} failed for another reason than its warning:\n${output}")
endif()
message(STATUS "${TARGET}: its warning failed the compile")
