# The part every Linux cross build shares, included by the toolchain file of each processor
# (cmake/linux-PROCESSOR.cmake), which sets VORNEL_TRIPLE, the processor and the emulator first:
# Debian's cross compiler g++-TRIPLE and its libraries under /usr/TRIPLE.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${VORNEL_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${VORNEL_TRIPLE}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${VORNEL_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
