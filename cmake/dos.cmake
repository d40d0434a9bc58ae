# The MS-DOS build: Debian's clang compiles for 16-bit real mode on a 386 (-m16), freestanding,
# and GNU ld lays the program out as a small-model .EXE (cmake/dos.ld). No C library, no
# exceptions, no RTTI, no heap. Used by the `dos` preset.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_ASM_COMPILER clang)
# A test program could not be linked without the start-up: the compiler checks build libraries.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(VORNEL_DOS ON CACHE BOOL "The MS-DOS build" FORCE)

set(vornel_dos_target "-m16 -march=i386")
set(CMAKE_CXX_FLAGS_INIT
    "${vornel_dos_target} -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-threadsafe-statics -fno-asynchronous-unwind-tables -fno-unwind-tables -fno-stack-protector -DVORNEL_DOS")
set(CMAKE_ASM_FLAGS_INIT "${vornel_dos_target}")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "${vornel_dos_target} -nostdlib -static -fuse-ld=bfd -Wl,--no-check-sections -Wl,-z,noexecstack -Wl,--build-id=none")
