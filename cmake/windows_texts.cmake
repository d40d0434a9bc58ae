# The zip's texts, made as the build is configured, with CR LF line ends: README.txt, the
# README's part for users (all before "## For developers"), LICENSE.txt and USAGE.txt, how to
# run the program in cmd and PowerShell. VORNEL_WINDOWS_TEXTS lists them.
set(readme ${PROJECT_SOURCE_DIR}/README.md)
set(usage ${PROJECT_SOURCE_DIR}/docs/windows_usage.txt)
set(licence ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme} ${usage} ${licence})
set(texts ${CMAKE_BINARY_DIR}/windows)

function(vornel_write_crlf text file)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

file(READ ${readme} text)
string(FIND "${text}" "\n## For developers\n" end)
if(end EQUAL -1)
  message(FATAL_ERROR "README.md has no \"## For developers\" section to end the user's part")
endif()
math(EXPR end "${end} + 1")
string(SUBSTRING "${text}" 0 ${end} text)
vornel_write_crlf("${text}" ${texts}/README.txt)
file(READ ${licence} text)
vornel_write_crlf("${text}" ${texts}/LICENSE.txt)
file(READ ${usage} text)
vornel_write_crlf("${text}" ${texts}/USAGE.txt)
set(VORNEL_WINDOWS_TEXTS ${texts}/README.txt ${texts}/LICENSE.txt ${texts}/USAGE.txt)
