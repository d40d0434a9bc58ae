# Cross build for 64-bit ARM with Debian's g++-aarch64-linux-gnu; run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(VORNEL_TRIPLE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
