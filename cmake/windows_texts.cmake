# The zip's texts, made as the build is configured, with CR LF line ends: README.txt, written for
# Windows users (docs/windows_readme.txt, with the README's sections and tables that hold on
# Windows filled in, so that the two cannot drift), and LICENSE.txt. VORNEL_WINDOWS_TEXTS lists
# them.
set(readme ${PROJECT_SOURCE_DIR}/README.md)
set(template ${PROJECT_SOURCE_DIR}/docs/windows_readme.txt)
set(licence ${PROJECT_SOURCE_DIR}/LICENSE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme} ${template} ${licence})
set(texts ${CMAKE_BINARY_DIR}/windows)

function(vornel_write_crlf text file)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${file} "${text}")
endfunction()

file(READ ${readme} markdown)

# The README's text from the line FIRST up to the next END (not included).
function(vornel_readme_part first end out)
  string(FIND "${markdown}" "\n${first}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "README.md has no line \"${first}\" for README.txt")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${markdown}" ${start} -1 text)
  string(FIND "${text}" "${end}" stop)
  string(SUBSTRING "${text}" 0 ${stop} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The README's section "## HEADING" as plain text: its heading underlined, code in quotes.
function(vornel_plain_section heading out)
  vornel_readme_part("## ${heading}" "\n## " text)
  string(REGEX REPLACE "^## [^\n]*\n" "" text "${text}")
  string(REGEX REPLACE "." "-" line "${heading}")
  string(REPLACE "`" "\"" text "${text}")
  string(STRIP "${text}" text)
  set(${out} "${heading}\n${line}\n\n${text}" PARENT_SCOPE)
endfunction()

# The README's table whose header line is HEADER, as plain text: no separator line, no marks of
# code.
function(vornel_plain_table header out)
  vornel_readme_part("${header}" "\n\n" text)
  string(REGEX REPLACE "\n\\|[-|]*\\|\n" "\n" text "${text}")
  string(REPLACE "`" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

vornel_plain_section(Input VORNEL_INPUT)
vornel_plain_section(Output VORNEL_OUTPUT)
vornel_plain_table("| Error | Meaning | Windows: raised by |" VORNEL_ERRORS)
vornel_plain_table("| Location | Step |" VORNEL_STEPS)
vornel_plain_table("| N | bytes | SHA-256 |" VORNEL_CHECKSUMS)
file(READ ${template} text)
string(CONFIGURE "${text}" text @ONLY)
# Plain ASCII, which every Windows editor and console shows alike.
foreach(pair "−;-" "…;..." "≤;<=" "≥;>=")
  list(GET pair 0 from)
  list(GET pair 1 to)
  string(REPLACE "${from}" "${to}" text "${text}")
endforeach()
vornel_write_crlf("${text}" ${texts}/README.txt)
file(READ ${licence} text)
vornel_write_crlf("${text}" ${texts}/LICENSE.txt)
set(VORNEL_WINDOWS_TEXTS ${texts}/README.txt ${texts}/LICENSE.txt)
