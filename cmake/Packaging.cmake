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
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME tovaline)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_VENDOR "Tovaline developers")
  set(CPACK_PACKAGE_CONTACT "Tovaline developers <tovaline@users.noreply.github.com>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Xiaomi device model code lookup")
  set(CPACK_PACKAGE_DESCRIPTION
    "Tovaline4.0 tells which Xiaomi phone a seven-digit device model code (as printed on the\n"
    "sticker in the battery compartment, on the back cover or on the box) belongs to, and\n"
    "shows its model name, CPU and flashing platform from a built-in catalogue. A guide window\n"
    "shows where the code is printed. The tovaline-lookup command does the same lookup in a\n"
    "terminal.")
  string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_STRIP_FILES ON)

  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/tovaline/tovaline")
  # Library dependencies come from the binaries themselves (dpkg-shlibdeps), including the Qt
  # WebEngine libraries that only the guide module links.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Without a CJK font, Chinese text shows as boxes.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei")

  include(CPack)
endif()
