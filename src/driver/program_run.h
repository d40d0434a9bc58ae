// The whole run, from the start tick count to the exit status.
#pragma once
#include <cstdint>

namespace vornel {

// The time line: seconds with one digit after the point, at least 3 wide, then a line end.
uint32_t formatElapsed(char* out, int32_t elapsedTicks);

[[noreturn]] void runProgram();

}  // namespace vornel
