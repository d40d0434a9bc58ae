# Cross build for 64-bit POWER (little-endian) with Debian's g++-powerpc64le-linux-gnu; run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR ppc64le)
set(VORNEL_TRIPLE powerpc64le-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-ppc64le-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
