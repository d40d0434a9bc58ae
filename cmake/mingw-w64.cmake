# Cross build for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix); the
# tests run under wine, in a wine prefix of the build folder's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VORNEL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VORNEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VORNEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${VORNEL_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VORNEL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No Mono or Gecko to offer to install, no debug channels: wine starts quietly.
set(CMAKE_CROSSCOMPILING_EMULATOR
    env WINEPREFIX=${CMAKE_BINARY_DIR}/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
    wine)
