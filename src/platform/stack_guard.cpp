#include "platform/stack_guard.h"

namespace vornel {

uintptr_t stackLowBound = 0;

}  // namespace vornel
