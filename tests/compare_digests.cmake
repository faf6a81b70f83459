# Runs PROGRAM on PROFILE and compares what it prints with the file EXPECTED;
# on a difference prints both and fails.
execute_process(COMMAND ${PROGRAM} ${PROFILE}
  OUTPUT_VARIABLE actual RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed with ${result}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "Digests differ from ${EXPECTED}.\nExpected:\n${expected}\nActual:\n${actual}")
endif()
