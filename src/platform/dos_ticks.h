// The BIOS's tick count made one that only grows. The BIOS counts 55 ms ticks from midnight
// and starts again from 0 at the next one, after ticksPerDay ticks; each restart seen adds a
// day. For example a run that begins at 1573030 and ends at 20, the next day, has taken
// 20 + 1573040 - 1573030 = 30 ticks.
#pragma once
#include <cstdint>

namespace vornel {

constexpr uint32_t ticksPerDay = 1573040;  // 1800B0h: the BIOS's count at midnight

struct DayTicks {
  uint32_t last;  // the BIOS's count at the last look
  uint32_t days;  // the restarts seen
};

// The count of the day at `biosTicks`, with a day added for each restart since the last look;
// looked at at least once a day, it never goes back (modulo 2^32, as the other systems').
inline uint32_t continuousTicks(DayTicks& seen, uint32_t biosTicks) {
  if (biosTicks < seen.last) ++seen.days;
  seen.last = biosTicks;
  return biosTicks + seen.days * ticksPerDay;
}

}  // namespace vornel
