// The stack check made on entry to the recursive procedures; the walk's own nesting is checked
// once, where the walk begins.
#pragma once
#include <cstdint>

#include "platform/fatal_error.h"

namespace vornel {

// Kept free below every frame; and the room fatalError's report needs, below that.
constexpr uintptr_t stackReserve = 512;
constexpr uintptr_t fatalErrorRoom = 4096;

// The lowest address the stack may reach; taken from the platform at the start of a run.
extern uintptr_t stackLowBound;

inline void initStackGuard() {
  stackLowBound = platform.stackLowLimit();
}

// Ends the run with error 202 at `location`. Out of line, so that each check is a compare and a
// call: the status is made in one place (the MS-DOS program's code grows with each copy).
[[noreturn]] void stackRanLow(uint32_t location);

// Ends the run with error 202 unless `frameBytes` more, plus the reserve and the report's room,
// still fit.
inline void checkStack(uintptr_t frameBytes, uint32_t location) {
#if defined(__GNUC__) || defined(__clang__)
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
#else
  // Elsewhere a local's address: within a few bytes of the frame's.
  volatile char local = 0;
  const auto here = reinterpret_cast<uintptr_t>(&local);
#endif
  if (here < stackLowBound + frameBytes + stackReserve + fatalErrorRoom) {
    stackRanLow(location);
  }
}

}  // namespace vornel
