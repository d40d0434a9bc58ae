# Cross build for 32-bit x86 with Debian's g++-i686-linux-gnu; run natively: an x86-64
# kernel runs its programs, with 32-bit system calls that qemu-user would hide.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(VORNEL_TRIPLE i686-linux-gnu)
# The tests' loader: they are linked to the cross toolchain's libraries (tests/CMakeLists.txt).
set(VORNEL_TARGET_LOADER /usr/${VORNEL_TRIPLE}/lib/ld-linux.so.2)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
