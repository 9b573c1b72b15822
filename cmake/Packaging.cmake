# Packages: a Debian package on Linux (cpack -G DEB in the build tree), and the settings the
# Windows program file needs for its resource script.

# --- Windows program file -------------------------------------------------------------------
# app/windows/tovaline.rc carries the program's own manifest (RT_MANIFEST 1). MSVC's linker
# would embed a generated manifest of its own as well and fail on the duplicate resource.
if(WIN32 AND TARGET tovaline)
  # The script names its icon and manifests relative to its own folder.
  target_include_directories(tovaline PRIVATE ${PROJECT_SOURCE_DIR}/app/windows)
  if(MSVC)
    target_link_options(tovaline PRIVATE /MANIFEST:NO)
  endif()
  # The manifest's x86 processor entries would stop a 64-bit program from starting
  # ("side-by-side configuration is incorrect"); 64-bit builds use the variant with "*".
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set_property(SOURCE ${PROJECT_SOURCE_DIR}/app/windows/tovaline.rc
      TARGET_DIRECTORY tovaline
      APPEND PROPERTY COMPILE_DEFINITIONS TOVALINE_64BIT_MANIFEST)
  endif()
endif()

# --- Debian package --------------------------------------------------------------------------
if(UNIX AND NOT APPLE)
  set(tovaline_contact "Tovaline developers <tovaline@users.noreply.github.com>")
  set(tovaline_homepage "https://github.com/tovaline/tovaline")

  # usr/share/doc/tovaline: the licence in Debian's machine-readable copyright format, made from
  # LICENSE, and the changelog, compressed as Debian wants it. `cmake --install` installs them
  # too. The changelog is the package's (a native one): its newest entry names the version.
  set(tovaline_changelog ${PROJECT_SOURCE_DIR}/app/linux/debian/changelog)
  file(STRINGS ${tovaline_changelog} newest_entry LIMIT_COUNT 1)
  string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
  if(NOT newest_entry MATCHES "^tovaline \\(${version_pattern}\\) ")
    message(FATAL_ERROR "The newest entry of ${tovaline_changelog} is not version "
                        "${PROJECT_VERSION}: add an entry for it")
  endif()

  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/LICENSE ${tovaline_changelog})
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
  if(NOT licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
    message(FATAL_ERROR "LICENSE is no longer the MIT licence with one copyright line: "
                        "change the copyright file that cmake/Packaging.cmake makes from it")
  endif()
  set(copyright_holders "${CMAKE_MATCH_1}")
  string(STRIP "${CMAKE_MATCH_2}" licence_text)
  # A licence text in a control-file field: every line indented, empty lines as " .".
  string(REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
  string(REPLACE "\n" "\n " licence_text " ${licence_text}")
  set(doc_dir ${CMAKE_BINARY_DIR}/debian-doc)
  file(CONFIGURE OUTPUT ${doc_dir}/copyright @ONLY CONTENT [[
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Tovaline4.0
Upstream-Contact: @tovaline_contact@
Source: @tovaline_homepage@

Files: *
Copyright: @copyright_holders@
License: Expat

License: Expat
@licence_text@
]])

  find_program(GZIP_EXECUTABLE gzip REQUIRED)
  add_custom_command(OUTPUT ${doc_dir}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${tovaline_changelog} ${doc_dir}/changelog
    COMMAND ${GZIP_EXECUTABLE} -9nf ${doc_dir}/changelog
    DEPENDS ${tovaline_changelog}
    COMMENT "Compressing the Debian changelog"
    VERBATIM)
  add_custom_target(debian-changelog ALL DEPENDS ${doc_dir}/changelog.gz)
  install(FILES ${doc_dir}/copyright ${doc_dir}/changelog.gz
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/tovaline)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME tovaline)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "Tovaline developers")
  set(CPACK_PACKAGE_CONTACT "${tovaline_contact}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Xiaomi device model code lookup")
  # Debian wants the lines of the long description under 80 columns; each gets one space.
  set(CPACK_PACKAGE_DESCRIPTION
    "Tovaline4.0 tells which Xiaomi phone a seven-digit device model code (as\n"
    "printed on the sticker in the battery compartment, on the back cover or\n"
    "on the box) belongs to, and shows its model name, CPU and flashing\n"
    "platform from a built-in catalogue. A guide window shows where the code\n"
    "is printed. The tovaline-lookup command does the same lookup in a\n"
    "terminal.")
  string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${tovaline_contact}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${tovaline_homepage}")
  # Library dependencies come from the binaries themselves (dpkg-shlibdeps), including the Qt
  # WebEngine libraries that only the guide modules link. CPack's CPACK_DEBIAN_PACKAGE_SHLIBDEPS
  # would do that as well, but it also adds postinst and postrm scripts that run ldconfig for
  # any shared object below /usr/lib, and the only ones here are the program's private modules
  # in /usr/lib/tovaline, which ldconfig has nothing to do with. So the package has no
  # maintainer scripts, and a script of our own runs dpkg-shlibdeps on the staged files.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/DebianDepends.cmake)
  # Without a CJK font, Chinese text shows as boxes.
  # Qt's own Chinese translations give the message boxes their 确定 button.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei, qt6-translations-l10n")

  include(CPack)
endif()
