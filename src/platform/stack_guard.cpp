#include "platform/stack_guard.h"

namespace vornel {

uintptr_t stackLowBound = 0;

void stackRanLow(uint32_t location) {
  fatalError(Status{dos::stackOverflow}, location);
}

}  // namespace vornel
