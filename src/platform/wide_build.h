// Two builds of the hot path. Where CMake found it can (VORNEL_WIDE_BUILD), a function marked
// VORNEL_BUILT_TWICE is built once for any x86-64 processor and once for x86-64-v3, whose 32-byte
// copies and bit instructions (AVX2, BMI2) do a listing line's work in fewer steps; the system
// picks one when the program starts. Both write the same bytes. Elsewhere it is built once.
#pragma once

#if defined(VORNEL_WIDE_BUILD) && defined(__GNUC__) && defined(__x86_64__)
#define VORNEL_BUILT_TWICE [[gnu::target_clones("default", "arch=x86-64-v3")]]
#else
#define VORNEL_BUILT_TWICE
#endif
