# Installed layout (GNUInstallDirs). The programs go to bin and the guide module to
# ${TOVALINE_MODULE_DIR}; the program looks for its module relative to its own executable
# (${TOVALINE_MODULE_DIR_FROM_BIN}), so the installed tree works under any prefix and can be
# moved as a whole. Qt comes from the system, so no RPATH is needed.
#
# The program targets are defined in their own folders; a target that is not there (a partial
# checkout) is simply not installed.

foreach(program tovaline tovaline-lookup)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The guide window module and the web view module it loads once the window is on screen.
foreach(module tovaline-guide tovaline-guide-web)
  if(TARGET ${module})
    install(TARGETS ${module}
      LIBRARY DESTINATION ${TOVALINE_MODULE_DIR}
      RUNTIME DESTINATION ${TOVALINE_MODULE_DIR})
  endif()
endforeach()

# Freedesktop integration: menu entry, icon theme and software-centre metadata.
if(UNIX AND NOT APPLE)
  set(tovaline_app_id io.github.tovaline.Tovaline)
  install(FILES ${PROJECT_SOURCE_DIR}/app/linux/${tovaline_app_id}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/app/linux/${tovaline_app_id}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icons/hicolor)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icons/hicolor/
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
      FILES_MATCHING PATTERN "${tovaline_app_id}.png" PATTERN "${tovaline_app_id}.svg")
  endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/ManPages.cmake)
