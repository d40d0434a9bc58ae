# The services of the POSIX platform beyond POSIX, used where they are found: the thread's stack
# attributes for the stack's low limit, flock locks beside the fcntl ones, and fallocate with
# the file system's type for the listing's space reserved on ext4. Not found, or with
# VORNEL_LINUX_SERVICES off, the plain POSIX way is taken: the stack limit from getrlimit below
# the top of the stack, fcntl locks alone, and no reservation.
include(CheckCXXSymbolExists)

if(VORNEL_LINUX_SERVICES)
  set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
  check_cxx_symbol_exists(pthread_getattr_np pthread.h VORNEL_HAVE_PTHREAD_GETATTR_NP)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  check_cxx_symbol_exists(flock sys/file.h VORNEL_HAVE_FLOCK)
  set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
  check_cxx_symbol_exists(FALLOC_FL_KEEP_SIZE "fcntl.h;linux/falloc.h" VORNEL_HAVE_KEEP_SIZE)
  check_cxx_symbol_exists(fallocate fcntl.h VORNEL_HAVE_FALLOCATE_CALL)
  check_cxx_symbol_exists(EXT4_SUPER_MAGIC "sys/vfs.h;linux/magic.h" VORNEL_HAVE_EXT4_MAGIC)
  unset(CMAKE_REQUIRED_DEFINITIONS)
endif()
if(VORNEL_LINUX_SERVICES AND VORNEL_HAVE_PTHREAD_GETATTR_NP)
  target_compile_definitions(vornel_core PRIVATE VORNEL_HAVE_PTHREAD_GETATTR_NP=1)
endif()
if(VORNEL_LINUX_SERVICES AND VORNEL_HAVE_FLOCK)
  # Public: the tests of a build without flock locks leave out the cases that need them.
  target_compile_definitions(vornel_core PUBLIC VORNEL_HAVE_FLOCK=1)
  set(VORNEL_TAKES_FLOCK ON)
endif()
if(VORNEL_LINUX_SERVICES AND VORNEL_HAVE_KEEP_SIZE AND VORNEL_HAVE_FALLOCATE_CALL
   AND VORNEL_HAVE_EXT4_MAGIC)
  # Public: the tests of a build that reserves no space leave out the cases that need it.
  target_compile_definitions(vornel_core PUBLIC VORNEL_HAVE_FALLOCATE=1)
  set(VORNEL_RESERVES_SPACE ON)
endif()
