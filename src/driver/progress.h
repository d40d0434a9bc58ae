// The progress line of long runs: on standard error, only when it is a terminal and the run has
// lasted more than a second; cut to the terminal's width, erased at the end and when the run
// fails.
#pragma once
#include <cstdint>

namespace vornel {

void progressStart(int32_t total);
void progressUpdate(uint64_t written);
void progressEnd();

// Room for the longest progress line.
constexpr uint32_t progressRoom = 128;

// The text of the line with `written` of `total` lines, `recentLines` of them in the last
// `spanTicks` (55 ms each): the count, the percentage, the recent rate and the time left at
// that rate, in the longest form that keeps to `width` - 1 columns, so that the cursor never
// wraps; nothing when none does. Returns its length.
uint32_t formatProgress(char* out, uint32_t width, uint64_t written, int32_t total,
                        uint64_t recentLines, uint32_t spanTicks);

}  // namespace vornel
