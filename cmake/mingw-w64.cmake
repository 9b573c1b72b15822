# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64). The programs it
# builds at build time (the catalogue embedder, test discovery) and the tests run under Wine
# (wine64), in a Wine prefix of the build tree's own and without a display.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TOVALINE_MINGW x86_64-w64-mingw32)
# The POSIX thread model: std::thread and std::mutex are there for whatever needs them.
set(CMAKE_C_COMPILER ${TOVALINE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TOVALINE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TOVALINE_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TOVALINE_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Each .exe carries the C++ runtime and winpthread, so it runs without DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Debian's wine64 package puts the loader outside PATH; /usr/bin/wine would also ask for the
# 32-bit half.
find_program(TOVALINE_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(TOVALINE_WINE64 NAMES wine64)
if(TOVALINE_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
      WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
      ${TOVALINE_WINE64})
endif()
