// The progress line of long runs: on standard error, only when it is a terminal and the run has
// lasted more than a second; erased at the end.
#pragma once
#include <cstdint>

namespace vornel {

void progressStart(int32_t total);
void progressUpdate(uint64_t written);
void progressEnd();

}  // namespace vornel
