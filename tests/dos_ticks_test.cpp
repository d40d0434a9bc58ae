// The DOS build's tick count across the BIOS's midnight restart.
#include "platform/dos_ticks.h"

#include <gtest/gtest.h>

namespace {

TEST(DosTicks, ElapsedAcrossMidnightIsTheRunsOwn) {
  struct Case {
    uint32_t start, end, elapsed;
  };
  for (const Case& c : {Case{100, 130, 30}, Case{vornel::ticksPerDay - 10, 20, 30},
                        Case{vornel::ticksPerDay - 1, 0, 1},
                        Case{0, vornel::ticksPerDay - 1, vornel::ticksPerDay - 1}}) {
    vornel::DayTicks seen{};
    const uint32_t first = vornel::continuousTicks(seen, c.start);
    EXPECT_EQ(vornel::continuousTicks(seen, c.end) - first, c.elapsed)
        << c.start << " to " << c.end;
  }
}

TEST(DosTicks, EachRestartSeenAddsADay) {
  vornel::DayTicks seen{};
  uint32_t before = vornel::continuousTicks(seen, 5);
  for (uint32_t day = 1; day <= 3; ++day) {
    const uint32_t after = vornel::continuousTicks(seen, 4);  // just past midnight again
    EXPECT_EQ(after - before, vornel::ticksPerDay - 1);
    before = vornel::continuousTicks(seen, 5);
  }
}

}  // namespace
