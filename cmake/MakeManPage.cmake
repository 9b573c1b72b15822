# cmake -P helper of ManPages.cmake: one scdoc source to a troff page and its gzip copy.
# -DSCDOC= -DGZIP= -DSOURCE= -DPAGE= -DCOMPRESSED= -DPROJECT_VERSION= [-DDATE_EPOCH=]
file(READ ${SOURCE} text)
string(CONFIGURE "${text}" text @ONLY)
get_filename_component(page_dir ${PAGE} DIRECTORY)
file(MAKE_DIRECTORY ${page_dir})
file(WRITE ${PAGE}.scd "${text}")

if(DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} ${DATE_EPOCH})
endif()
execute_process(COMMAND ${SCDOC} INPUT_FILE ${PAGE}.scd OUTPUT_FILE ${PAGE}.new
  ERROR_VARIABLE errors RESULT_VARIABLE result)
file(REMOVE ${PAGE}.scd)
if(NOT result EQUAL 0)
  file(REMOVE ${PAGE}.new)
  message(FATAL_ERROR "scdoc failed on ${SOURCE}: ${errors}")
endif()
file(RENAME ${PAGE}.new ${PAGE})

# -9 and -n (no name, no time stamp): the compression Debian asks for, and the same bytes on
# every build.
get_filename_component(compressed_dir ${COMPRESSED} DIRECTORY)
file(MAKE_DIRECTORY ${compressed_dir})
execute_process(COMMAND ${GZIP} -9nc ${PAGE} OUTPUT_FILE ${COMPRESSED} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${PAGE}")
endif()
