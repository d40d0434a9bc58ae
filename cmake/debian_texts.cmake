# Debian's forms of the licence and the changelog, made as the build is configured:
# VORNEL_DEBIAN_COPYRIGHT, the licence in the machine-readable copyright format,
# VORNEL_DEBIAN_CHANGELOG, CHANGELOG.md as a Debian changelog, gzipped, and VORNEL_DEBIAN_README,
# the README whose link to the changelog names the installed one.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE
             ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/README.md)
set(texts ${CMAKE_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${texts})
# The package's maintainer, who also signs the changelog: a packager sets a real address.
set(VORNEL_PACKAGE_MAINTAINER "the vornel developers <vornel@invalid>"
    CACHE STRING "Maintainer field of the Debian package")

# The copyright file: the licence's holder line, then its text as the MIT (Expat) licence's body,
# each line indented by one space and a blank line written " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence)
set(holder "")
set(body "")
foreach(line IN LISTS licence)
  if(line MATCHES "^Copyright \\(c\\) (.*)$")
    set(holder "${CMAKE_MATCH_1}")
  elseif(holder AND line STREQUAL "")
    if(body)
      string(APPEND body " .\n")
    endif()
  elseif(holder)
    string(APPEND body " ${line}\n")
  endif()
endforeach()
file(WRITE ${texts}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: vornel\n"
     "\n"
     "Files: *\n"
     "Copyright: ${holder}\n"
     "License: Expat\n"
     "${body}")
set(VORNEL_DEBIAN_COPYRIGHT ${texts}/copyright)

# The changelog: each "## VERSION (YYYY-MM-DD)" of CHANGELOG.md becomes an entry, its "- " items
# the entry's "  * " items, their indented lines following on; signed by the package's maintainer.
function(vornel_debian_date iso out)
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" ignored "${iso}")
  math(EXPR y "${CMAKE_MATCH_1}")
  math(EXPR m "${CMAKE_MATCH_2}")
  math(EXPR d "${CMAKE_MATCH_3}")
  # Sakamoto's weekday: 0 is Sunday.
  set(shift 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${m} - 1")
  list(GET shift ${index} s)
  set(yy ${y})
  if(m LESS 3)
    math(EXPR yy "${y} - 1")
  endif()
  math(EXPR wd "(${yy} + ${yy} / 4 - ${yy} / 100 + ${yy} / 400 + ${s} + ${d}) % 7")
  set(days Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET days ${wd} day)
  list(GET months ${index} month)
  if(d LESS 10)
    set(d "0${d}")
  endif()
  set(${out} "${day}, ${d} ${month} ${y} 12:00:00 +0000" PARENT_SCOPE)
endfunction()

file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md changes)
set(changelog "")
set(signature "")
foreach(line IN LISTS changes)
  if(line MATCHES "^## ([0-9][0-9.]*) \\(([0-9-]+)\\)$")
    string(APPEND changelog "${signature}")
    vornel_debian_date(${CMAKE_MATCH_2} date)
    string(APPEND changelog "vornel (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(signature "\n -- ${VORNEL_PACKAGE_MAINTAINER}  ${date}\n\n")
  elseif(signature AND line MATCHES "^- (.*)$")
    string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
  elseif(signature AND line MATCHES "^  (.*)$")
    string(APPEND changelog "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n\n$" "\n" signature "${signature}")
string(APPEND changelog "${signature}")
file(WRITE ${texts}/changelog "${changelog}")
execute_process(COMMAND ${VORNEL_GZIP} -9nf ${texts}/changelog RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${texts}/changelog failed: ${status}")
endif()
set(VORNEL_DEBIAN_CHANGELOG ${texts}/changelog.gz)

file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(REPLACE "[CHANGELOG.md](CHANGELOG.md)" "[changelog.gz](changelog.gz)" readme "${readme}")
file(WRITE ${texts}/README.md "${readme}")
set(VORNEL_DEBIAN_README ${texts}/README.md)
