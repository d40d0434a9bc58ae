# Cross build for 64-bit RISC-V with Debian's g++-riscv64-linux-gnu; run under qemu-user.
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(VORNEL_TRIPLE riscv64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-riscv64-static)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
