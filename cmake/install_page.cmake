# Run by the install: the manual page for the prefix being installed into, gzipped without a
# name or a time in it, so that the same page gives the same bytes.
if(IS_ABSOLUTE "${VORNEL_DOCDIR}")
  set(VORNEL_DOC_FOLDER "${VORNEL_DOCDIR}")
else()
  set(VORNEL_DOC_FOLDER "${CMAKE_INSTALL_PREFIX}/${VORNEL_DOCDIR}")
endif()
configure_file("${VORNEL_PAGE_SOURCE}" "${VORNEL_PAGE}" @ONLY)
execute_process(COMMAND "${VORNEL_GZIP}" -9nf "${VORNEL_PAGE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${VORNEL_PAGE} failed: ${status}")
endif()
