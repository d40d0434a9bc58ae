# The services of the POSIX platform beyond POSIX, used where they are found: the thread's stack
# attributes for the stack's low limit, and flock locks beside the fcntl ones. Not found, or with
# VORNEL_LINUX_SERVICES off, the plain POSIX way is taken: the stack limit from getrlimit below
# the top of the stack, and fcntl locks alone.
include(CheckCXXSymbolExists)

if(VORNEL_LINUX_SERVICES)
  set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
  check_cxx_symbol_exists(pthread_getattr_np pthread.h VORNEL_HAVE_PTHREAD_GETATTR_NP)
  unset(CMAKE_REQUIRED_DEFINITIONS)
  check_cxx_symbol_exists(flock sys/file.h VORNEL_HAVE_FLOCK)
endif()
if(VORNEL_LINUX_SERVICES AND VORNEL_HAVE_PTHREAD_GETATTR_NP)
  target_compile_definitions(vornel_core PRIVATE VORNEL_HAVE_PTHREAD_GETATTR_NP=1)
endif()
if(VORNEL_LINUX_SERVICES AND VORNEL_HAVE_FLOCK)
  # Public: the tests of a build without flock locks leave out the cases that need them.
  target_compile_definitions(vornel_core PUBLIC VORNEL_HAVE_FLOCK=1)
  set(VORNEL_TAKES_FLOCK ON)
endif()
