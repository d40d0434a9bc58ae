# The listing's hot path built twice, where the compiler and the system allow it: for any x86-64
# processor and for x86-64-v3 (AVX2, BMI2), the system choosing one as the program starts (GNU
# ifunc). Off, or where that cannot be built (Windows, other processors), it is built once.
include(CheckCXXSourceCompiles)
include(CheckCXXCompilerFlag)

option(VORNEL_WIDE_BUILD "Also build the hot path for x86-64-v3, chosen as the program starts" ON)
# GCC on x86-64 only: MSVC ignores the attribute and would pass the check, clang does not take
# it on templates.
if(VORNEL_WIDE_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  if(VORNEL_STATIC)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  endif()
  check_cxx_source_compiles([=[
    template <int n> [[gnu::target_clones("default", "arch=x86-64-v3")]] int twice(int x) {
      return x > 0 ? twice<n>(x - 1) + n : 0;
    }
    int main(int argc, char**) { return twice<2>(argc); }
  ]=] VORNEL_HAVE_TARGET_CLONES)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
if(VORNEL_WIDE_BUILD AND VORNEL_HAVE_TARGET_CLONES)
  target_compile_definitions(vornel_core PUBLIC VORNEL_WIDE_BUILD=1)
  # Fixed-size copies in 32-byte pieces where the build has them (GCC; the other build is not
  # touched by it).
  check_cxx_compiler_flag("-mmove-max=256 -mstore-max=256" VORNEL_HAVE_MOVE_MAX)
  if(VORNEL_HAVE_MOVE_MAX)
    target_compile_options(vornel_core PRIVATE -mmove-max=256 -mstore-max=256)
  endif()
  message(STATUS "vornel: hot path built for x86-64 and for x86-64-v3")
endif()
