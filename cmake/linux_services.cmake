# The Linux-only services of the POSIX platform, each used where it is found: the kernel's write
# ring (liburing) for the listing and the thread's stack attributes for the stack's low limit.
# Not found, or with VORNEL_LINUX_SERVICES off, the plain POSIX way is taken: plain writes, and
# the stack limit from getrlimit below a local taken at start.
include(CheckCXXSymbolExists)

if(VORNEL_LINUX_SERVICES)
  set(CMAKE_REQUIRED_DEFINITIONS -D_GNU_SOURCE)
  check_cxx_symbol_exists(pthread_getattr_np pthread.h VORNEL_HAVE_PTHREAD_GETATTR_NP)
  unset(CMAKE_REQUIRED_DEFINITIONS)
endif()
if(VORNEL_LINUX_SERVICES AND VORNEL_HAVE_PTHREAD_GETATTR_NP)
  target_compile_definitions(vornel_core PRIVATE VORNEL_HAVE_PTHREAD_GETATTR_NP=1)
endif()

if(VORNEL_LINUX_SERVICES AND VORNEL_RING)
  find_path(LIBURING_INCLUDE_DIR liburing.h)
  # The static library where the program is linked statically, so that it stays so.
  if(VORNEL_STATIC)
    find_library(LIBURING_LIBRARY NAMES liburing.a uring)
  else()
    find_library(LIBURING_LIBRARY NAMES uring)
  endif()
  if(LIBURING_INCLUDE_DIR AND LIBURING_LIBRARY)
    # The newest call the ring uses: an older liburing writes plainly.
    set(CMAKE_REQUIRED_INCLUDES ${LIBURING_INCLUDE_DIR})
    set(CMAKE_REQUIRED_LIBRARIES ${LIBURING_LIBRARY})
    check_cxx_symbol_exists(io_uring_register_sync_cancel liburing.h VORNEL_HAVE_LIBURING)
    unset(CMAKE_REQUIRED_INCLUDES)
    unset(CMAKE_REQUIRED_LIBRARIES)
  endif()
endif()
# The tests whose faults strike only calls made on the ring's way need to know.
set(VORNEL_WRITES_THROUGH_RING OFF)
if(VORNEL_LINUX_SERVICES AND VORNEL_RING AND VORNEL_HAVE_LIBURING)
  set(VORNEL_WRITES_THROUGH_RING ON)
  message(STATUS "vornel: listing written through the kernel's ring (${LIBURING_LIBRARY})")
  target_include_directories(vornel_core PRIVATE ${LIBURING_INCLUDE_DIR})
  target_link_libraries(vornel_core PUBLIC ${LIBURING_LIBRARY})
  target_compile_definitions(vornel_core PRIVATE VORNEL_HAVE_LIBURING=1)
else()
  message(STATUS "vornel: listing written plainly (no liburing, or the Linux services off)")
endif()
