# What an install puts where. Elsewhere than on Windows the usual tree, the same for a prefix
# (`cmake --install build --prefix P`) and for the Debian package; on Windows one flat folder,
# the zip's.
include(GNUInstallDirs)

if(WIN32)
  # Windows users read plain text with CR LF line ends: the user's part of the README, the
  # licence and how to run the program there.
  include(cmake/windows_texts.cmake)
  install(TARGETS vornel RUNTIME DESTINATION .)
  install(FILES ${VORNEL_WINDOWS_TEXTS} DESTINATION .)
  return()
endif()

find_program(VORNEL_GZIP gzip REQUIRED)
include(cmake/debian_texts.cmake)

install(TARGETS vornel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compilers' notes, as Debian's own strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vornel\")
  endif()")
# The page names the documentation folder of the prefix installed into, known only when the
# install runs: it is made then, straight in its place, gzipped as Debian wants its pages. Nothing
# is written into the build folder, which may be the user's under `sudo cmake --install`.
install(CODE "
  set(VORNEL_PAGE_SOURCE \"${PROJECT_SOURCE_DIR}/docs/vornel.1.in\")
  set(VORNEL_MANDIR \"${CMAKE_INSTALL_MANDIR}\")
  set(VORNEL_DOCDIR \"${CMAKE_INSTALL_DOCDIR}\")
  set(VORNEL_GZIP \"${VORNEL_GZIP}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/install_page.cmake\")")
# The licence as Debian's copyright file, the changelog as Debian's; both serve a prefix as well.
install(FILES ${VORNEL_DEBIAN_README} ${VORNEL_DEBIAN_COPYRIGHT} ${VORNEL_DEBIAN_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The README links to these.
install(FILES docs/hexagon.svg docs/design.md docs/performance.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
# CMake rewrites install_manifest.txt in the build folder at every install. Made here, as the
# build folder's owner configures it, it stays that owner's file when root installs: the rewrite
# keeps the file, so a later `cmake --install` or `rm -rf build` as the user still works.
if(NOT EXISTS ${CMAKE_BINARY_DIR}/install_manifest.txt)
  file(TOUCH ${CMAKE_BINARY_DIR}/install_manifest.txt)
endif()
