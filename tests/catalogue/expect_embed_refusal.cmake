# Runs `TOOL texts INPUT OUTPUT` and passes only if the tool fails, names the input with the
# expected MESSAGE, and writes no OUTPUT.
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${TOOL} texts ${INPUT} ${OUTPUT}
  RESULT_VARIABLE status ERROR_VARIABLE error)
if(status EQUAL 0)
  message(FATAL_ERROR "the tool accepted ${INPUT}")
endif()
string(FIND "${error}" "${INPUT}${MESSAGE}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "expected \"${INPUT}${MESSAGE}\", the tool said: ${error}")
endif()
if(EXISTS ${OUTPUT})
  message(FATAL_ERROR "the tool wrote ${OUTPUT} all the same")
endif()
