# The source archive: `cmake --build build --target source_archive` writes
# vornel-VERSION.tar.gz in the build folder, the files of the checked-out commit (HEAD) under
# vornel-VERSION/, so that nothing left untracked in the working tree slips in.
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${PROJECT_SOURCE_DIR}/.git)
  set(VORNEL_SOURCE_ARCHIVE ${CMAKE_BINARY_DIR}/vornel-${PROJECT_VERSION}.tar.gz)
  add_custom_target(source_archive
    COMMAND ${GIT_EXECUTABLE} -C ${PROJECT_SOURCE_DIR} archive --format=tar.gz
            --prefix=vornel-${PROJECT_VERSION}/ -o ${VORNEL_SOURCE_ARCHIVE} HEAD
    COMMENT "Source archive ${VORNEL_SOURCE_ARCHIVE}"
    VERBATIM)
endif()
