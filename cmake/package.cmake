# The packages, made by cpack from what the install rules put in place: on Windows the zip
# (`cpack -G ZIP` in the Windows build), elsewhere the Debian package (the `package` preset).
set(CPACK_PACKAGE_NAME vornel)
set(CPACK_PACKAGE_VENDOR "the vornel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "list every triangulation of a convex polygon")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# No `package_source` target: it would pack the source folder as it lies, build output and
# untracked files included. The source archive is the target source_archive. CMake makes that
# target only where CPackSourceConfig.cmake is in the build folder, so it is written elsewhere.
set(CPACK_SOURCE_OUTPUT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack/unused-source-config.cmake)
file(REMOVE ${CMAKE_BINARY_DIR}/CPackSourceConfig.cmake)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME vornel-${PROJECT_VERSION}-win64)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_CONTACT ${VORNEL_PACKAGE_MAINTAINER})
# Installed with the prefix /usr whatever the build's own, so that the manual page names the
# folder the package's documentation is in.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VORNEL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary is the first line of the package's description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vornel reads the vertex count N (3 to 18) from vornel.in in the current folder
and writes vornel.out there: the number of triangulations, then one line per
triangulation naming its diagonals. It prints the seconds the run took.")
# A dynamically linked program (VORNEL_STATIC off, as the package preset builds) gets its
# library dependencies from dpkg-shlibdeps.
if(NOT VORNEL_STATIC)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
include(CPack)
