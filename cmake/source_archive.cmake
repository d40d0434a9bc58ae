# The source archive: `cmake --build build --target source_archive` writes
# vornel-VERSION.tar.gz in the build folder, the files of the checked-out commit (HEAD) under
# vornel-VERSION/, so that nothing left untracked in the working tree slips in. git is looked
# for when the target is built, not when the build is configured: installed later, it serves.
# Included, this file makes the target; run as a script (cmake -DSOURCE=top -DARCHIVE=file
# -DNAME=vornel-VERSION -P source_archive.cmake), it makes the archive or says why it cannot.
if(CMAKE_SCRIPT_MODE_FILE)
  find_program(git git)
  if(NOT git)
    message(FATAL_ERROR "no source archive: git is not installed (apt-get install git)")
  endif()
  # The tree's own checkout, not one of a folder it was unpacked into.
  execute_process(COMMAND ${git} -C ${SOURCE} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE
                  ERROR_VARIABLE why RESULT_VARIABLE status)
  file(REAL_PATH ${SOURCE} source)
  if(NOT status EQUAL 0 OR NOT top STREQUAL source)
    message(FATAL_ERROR "no source archive: ${SOURCE} is no git checkout (the archive is made "
                        "from the commit checked out) ${why}")
  endif()
  execute_process(COMMAND ${git} -C ${SOURCE} archive --format=tar.gz --prefix=${NAME}/
                          -o ${ARCHIVE} HEAD RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "git archive failed: ${status}")
  endif()
  return()
endif()

set(VORNEL_SOURCE_ARCHIVE ${CMAKE_BINARY_DIR}/vornel-${PROJECT_VERSION}.tar.gz)
add_custom_target(source_archive
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR} -DARCHIVE=${VORNEL_SOURCE_ARCHIVE}
          -DNAME=vornel-${PROJECT_VERSION} -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Source archive ${VORNEL_SOURCE_ARCHIVE}"
  VERBATIM)
