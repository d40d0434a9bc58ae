# Cross build for IBM Z (big-endian) with Debian's g++-s390x-linux-gnu; run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(VORNEL_TRIPLE s390x-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-s390x-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
