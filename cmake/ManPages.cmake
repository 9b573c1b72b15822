# Manual pages. They are written in scdoc (docs/man/*.1.scd), which reads like the page it
# makes, and turned into troff at build time. The pages land in share/man/man1 of the build tree
# (`man build/release/share/man/man1/tovaline-lookup.1` shows one before installing) and are
# installed compressed, as man and Debian want them.
if(NOT UNIX OR APPLE)
  return()
endif()

find_program(SCDOC_EXECUTABLE scdoc)
find_program(GZIP_EXECUTABLE gzip)
if(NOT SCDOC_EXECUTABLE OR NOT GZIP_EXECUTABLE)
  message(WARNING "scdoc or gzip not found: the manual pages are not built or installed "
                  "(scripts/install-deps.sh installs scdoc)")
  return()
endif()

# The page's date is that of the release in the changelog, not the day of the build, so that
# the same sources give the same pages.
set(man_date_epoch "")
set(changelog ${PROJECT_SOURCE_DIR}/app/linux/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} release_trailer
     REGEX "^ -- .*>  " LIMIT_COUNT 1)
if(release_trailer MATCHES ">  (.+)$")
  execute_process(COMMAND date -u -d "${CMAKE_MATCH_1}" +%s
    OUTPUT_VARIABLE man_date_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

set(man_build_dir ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_MANDIR}/man1)
set(man_compressed_dir ${CMAKE_BINARY_DIR}/compressed-man)
set(man_outputs)
foreach(program tovaline tovaline-lookup)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(source ${PROJECT_SOURCE_DIR}/docs/man/${program}.1.scd)
  add_custom_command(
    OUTPUT ${man_build_dir}/${program}.1 ${man_compressed_dir}/${program}.1.gz
    COMMAND ${CMAKE_COMMAND} -DSCDOC=${SCDOC_EXECUTABLE} -DGZIP=${GZIP_EXECUTABLE}
            -DSOURCE=${source} -DPAGE=${man_build_dir}/${program}.1
            -DCOMPRESSED=${man_compressed_dir}/${program}.1.gz
            -DPROJECT_VERSION=${PROJECT_VERSION} -DDATE_EPOCH=${man_date_epoch}
            -P ${CMAKE_CURRENT_LIST_DIR}/MakeManPage.cmake
    DEPENDS ${source} ${CMAKE_CURRENT_LIST_DIR}/MakeManPage.cmake
    COMMENT "Manual page ${program}(1)"
    VERBATIM)
  list(APPEND man_outputs ${man_build_dir}/${program}.1 ${man_compressed_dir}/${program}.1.gz)
  install(FILES ${man_compressed_dir}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_target(man-pages ALL DEPENDS ${man_outputs})
