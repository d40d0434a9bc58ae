# Run by the install: the manual page for the prefix being installed into, written in its place
# and gzipped there without a name or a time in it, so that the same page gives the same bytes.
function(vornel_absolute folder out)
  if(IS_ABSOLUTE "${folder}")
    set(${out} "${folder}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${folder}" PARENT_SCOPE)
  endif()
endfunction()

vornel_absolute("${VORNEL_DOCDIR}" doc_folder)
# The folder as roff text: a backslash and a minus sign stand as themselves.
string(REPLACE "\\" "\\e" VORNEL_DOC_FOLDER "${doc_folder}")
string(REPLACE "-" "\\-" VORNEL_DOC_FOLDER "${VORNEL_DOC_FOLDER}")
vornel_absolute("${VORNEL_MANDIR}/man1" man_folder)
set(page "$ENV{DESTDIR}${man_folder}/vornel.1")
message(STATUS "Installing: ${page}.gz")
configure_file("${VORNEL_PAGE_SOURCE}" "${page}" @ONLY)
execute_process(COMMAND "${VORNEL_GZIP}" -9nf "${page}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${page} failed: ${status}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${page}.gz")
