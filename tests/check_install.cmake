# An install into a new prefix, as a user makes it (cmake -DBUILD=folder -DPREFIX=folder
# -DEXPECTED=list -DREADME=path -P check_install.cmake): exactly the files listed, the installed
# README's links naming installed files, and where the manual page is among them (PAGE, its
# DOCDIR and GZIP, GROFF given), one that groff renders with no warning and whose SEE ALSO names
# the documentation folder of that prefix.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install ${BUILD} --prefix ${PREFIX} failed: ${status}")
endif()

file(GLOB_RECURSE installed RELATIVE ${PREFIX} LIST_DIRECTORIES false ${PREFIX}/*)
list(SORT installed)
list(SORT EXPECTED)
if(NOT installed STREQUAL EXPECTED)
  string(REPLACE ";" "\n  " installed "${installed}")
  string(REPLACE ";" "\n  " EXPECTED "${EXPECTED}")
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${EXPECTED}")
endif()

# Every local link of the installed README names a file installed beside it.
execute_process(COMMAND ${CMAKE_COMMAND} "-DPAGES=${PREFIX}/${README}"
                -P ${CMAKE_CURRENT_LIST_DIR}/check_docs.cmake RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed ${README} links to files that are not installed")
endif()

if(NOT PAGE)
  return()
endif()
execute_process(COMMAND ${GZIP} -dc ${PREFIX}/${PAGE} OUTPUT_VARIABLE roff RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PAGE} is no gzip file")
endif()
if(NOT EXISTS ${PREFIX}/${DOCDIR}/README.md)
  message(FATAL_ERROR "the folder the page names holds no README.md")
endif()
if(GROFF)
  execute_process(COMMAND ${GZIP} -dc ${PREFIX}/${PAGE}
                  COMMAND ${GROFF} -Kutf-8 -t -man -ww -Tutf8 -P-cbu
                  OUTPUT_VARIABLE page ERROR_VARIABLE warnings RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff on the installed page: ${status}\n${warnings}")
  endif()
  # The folder stands whole on a line of its own after SEE ALSO, however long it is.
  string(FIND "${page}" "\nSEE ALSO\n" see_also)
  string(FIND "${page}" " ${PREFIX}/${DOCDIR}\n" folder)
  if(see_also EQUAL -1 OR folder LESS see_also)
    message(FATAL_ERROR "the page's SEE ALSO does not name ${PREFIX}/${DOCDIR}:\n${page}")
  endif()
endif()
