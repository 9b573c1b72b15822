# Runs the high-DPI text tests at 2x, which save the screenshots, and copies them to docs/.
# The screenshots are wanted whatever the tests find, so their result only gets reported.
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_SCALE_FACTOR=2 ${TEST}
                        --gtest_filter=*TextsAreNotClipped*
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(NOT result EQUAL 0)
  message(STATUS "hidpi_test reported failures (see ctest -R hidpi); screenshots taken anyway")
endif()
foreach(name hidpi-query-2x.png hidpi-guide-2x.png hidpi-guide-imei-2x.png)
  if(NOT EXISTS ${FROM}/${name})
    message(FATAL_ERROR "${name} was not written: is there a display?")
  endif()
  file(COPY ${FROM}/${name} DESTINATION ${TO})
endforeach()
