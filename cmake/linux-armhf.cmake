# Cross build for 32-bit ARM (hard float) with Debian's g++-arm-linux-gnueabihf; run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(VORNEL_TRIPLE arm-linux-gnueabihf)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
