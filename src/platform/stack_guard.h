// The stack check made on entry to every recursive procedure.
#pragma once
#include <cstdint>

#include "platform/fatal_error.h"

namespace vornel {

// Kept free below every frame, so that fatalError itself still has room.
constexpr uintptr_t stackReserve = 512;
constexpr uintptr_t fatalErrorRoom = 4096;

// The lowest address the stack may reach; taken from the platform at the start of a run.
extern uintptr_t stackLowBound;

inline void initStackGuard() {
  stackLowBound = platform.stackLowLimit();
}

// Ends the run with error 202 unless `frameBytes` more, plus the reserve, still fit.
inline void checkStack(uintptr_t frameBytes, uint32_t location) {
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (here < stackLowBound + frameBytes + stackReserve + fatalErrorRoom) {
    fatalError(dos::stackOverflow, location);
  }
}

}  // namespace vornel
