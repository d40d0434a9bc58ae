#include "driver/progress.h"

#include <gtest/gtest.h>

#include <string>

#include "fault_platform.h"
#include "harness.h"
#include "platform/fatal_error.h"
#include "platform/platform.h"

namespace {

using testing_support::Fault;
using testing_support::installFaults;
using testing_support::Op;
using testing_support::referenceListing;
using testing_support::runWithInput;
using testing_support::ScratchFolder;

std::string line(uint32_t width, uint64_t written, int32_t total, uint32_t ticks) {
  char out[vornel::progressRoom];
  // The run's average so far: the rate of the last seconds when they are all of it.
  return std::string(out, vornel::formatProgress(out, width, written, total, written, ticks));
}

struct FormatCase {
  uint32_t width;  // 0: unknown
  uint64_t written;
  int32_t total;
  uint32_t ticks;  // 55 ms each
  const char* text;
};

TEST(ProgressLine, FormsCountRateAndTimeLeft) {
  const FormatCase cases[] = {
      // 1.1 s for a million: 909 k lines/s, 8694845 to go in 9.6 s, shown as 10.
      {120, 1000000, 9694845, 20,
       "1000000 of 9694845 triangulations written (10%), 909 k lines/s, 10 s left"},
      {0, 1000000, 9694845, 20,
       "1000000 of 9694845 triangulations written (10%), 909 k lines/s, 10 s left"},
      {66, 1000000, 9694845, 20, "1000000 of 9694845 (10%), 909 k lines/s, 10 s left"},
      {40, 1000000, 9694845, 20, "1000000 (10%), 909 k lines/s, 10 s left"},
      {20, 1000000, 9694845, 20, "10%, 10 s left"},
      {5, 1000000, 9694845, 20, "10%"},
      {4, 1000000, 9694845, 20, "10%"},
      // Narrower than the shortest form: nothing, never a number without its sign.
      {3, 1000000, 9694845, 20, ""},
      {2, 1000000, 9694845, 20, ""},
      {3, 58786, 58786, 20, ""},
      {1, 1000000, 9694845, 20, ""},
      {120, 20000000, 35357670, 40,
       "20000000 of 35357670 triangulations written (56%), 9.0 M lines/s, 2 s left"},
      {120, 1100000, 21100000, 200,
       "1100000 of 21100000 triangulations written (5%), 100 k lines/s, 3 min 20 s left"},
      {120, 1000, 35357670, 20,
       "1000 of 35357670 triangulations written (0%), 909 lines/s, 10 h 48 min left"},
      {120, 58786, 58786, 20,
       "58786 of 58786 triangulations written (100%), 53 k lines/s, 0 s left"},
      {120, 0, 58786, 20, "0 of 58786 triangulations written (0%)"},
      {120, 5000, 58786, 0, "5000 of 58786 triangulations written (8%)"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(line(c.width, c.written, c.total, c.ticks), c.text) << c.width << " " << c.written;
  }
}

TEST(ProgressLine, NeverReachesTheLastColumn) {
  for (uint32_t width = 1; width <= 130; ++width) {
    for (uint64_t written : {0ull, 1ull, 123456ull, 35357670ull}) {
      EXPECT_LT(line(width, written, 35357670, 3).size(), width) << width << " " << written;
    }
  }
}

uint32_t fastTicks() {
  static uint32_t now = 0;
  return now += 7;  // every look at the clock is 7 ticks (385 ms) later
}

void onATerminal() {
  vornel::platform.diagnosticIsTerminal = [] { return true; };
  vornel::platform.diagnosticWidth = []() -> uint32_t { return 40; };
  vornel::platform.tickCount = fastTicks;
}

// The last thing on the terminal before `end` is a blanked line, the cursor back at its start.
void expectErasedBefore(const std::string& diagnostics, size_t end) {
  ASSERT_GE(end, 2u);
  ASSERT_EQ(diagnostics[end - 1], '\r');
  const size_t blankStart = diagnostics.rfind('\r', end - 2);
  ASSERT_NE(blankStart, std::string::npos);
  EXPECT_EQ(diagnostics.find_first_not_of(' ', blankStart + 1), end - 1);
}

TEST(Progress, ShownOnATerminalCutToItsWidthAndErasedAtTheEnd) {
  ScratchFolder folder;
  auto result = runWithInput(folder, "13", onATerminal);
  ASSERT_EQ(result.status, 0);
  EXPECT_NE(result.diagnostics.find(" k lines/s, "), std::string::npos);
  EXPECT_EQ(result.diagnostics.front(), '\r');
  // Every update within 39 columns, counted from its carriage return.
  size_t start = 0;
  for (size_t next = result.diagnostics.find('\r', 1); next != std::string::npos;
       next = result.diagnostics.find('\r', start + 1)) {
    EXPECT_LE(next - start - 1, 39u);
    start = next;
  }
  expectErasedBefore(result.diagnostics, result.diagnostics.size());
  EXPECT_TRUE(result.output == referenceListing(13));
  EXPECT_EQ(result.standardOutput.find('\r'),
            result.standardOutput.size() - 2);  // the time line alone
}

TEST(Progress, ErasedBeforeTheReportOfAFailedRun) {
  ScratchFolder folder;
  auto result = runWithInput(folder, "13", [] {
    installFaults(Fault{Op::writeFile, 9, vornel::dos::diskWriteError});
    onATerminal();
  });
  ASSERT_EQ(result.status, 101);
  const size_t sentence = result.diagnostics.find("vornel: ");
  ASSERT_NE(sentence, std::string::npos);
  EXPECT_NE(result.diagnostics.find(" k lines/s, "), std::string::npos);
  expectErasedBefore(result.diagnostics, sentence);
  EXPECT_EQ(result.diagnostics.find('\n'), result.diagnostics.size() - 1);
}

// The clock and the terminal of the rate test: ticks as the test sets them, the lines kept.
uint32_t setTicks;
std::string shown;

// What the last update shows, without the blanks that cover a longer line before.
std::string lastUpdate() {
  std::string text = shown.substr(shown.rfind('\r') + 1);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

TEST(Progress, TimeLeftFollowsTheRecentRate) {
  const vornel::PlatformOps saved = vornel::platform;
  vornel::platform.diagnosticIsTerminal = [] { return true; };
  vornel::platform.diagnosticWidth = []() -> uint32_t { return 120; };
  vornel::platform.tickCount = [] { return setTicks; };
  vornel::platform.writeDiagnostic = [](const char* data, uint32_t size) {
    shown.append(data, size);
  };
  setTicks = 1000;  // any start: only the differences count
  shown.clear();
  const int32_t total = 10000000;
  vornel::progressStart(total);
  // 1000 lines a tick for 200 ticks, then ten times slower; an update every 5 ticks.
  uint64_t written = 0;
  std::string beforeTheChange;
  for (int tick = 5; tick <= 400; tick += 5) {
    written += tick <= 200 ? 5000 : 500;
    setTicks = 1000 + static_cast<uint32_t>(tick);
    vornel::progressUpdate(written);
    if (tick == 200) beforeTheChange = lastUpdate();
  }
  // The last 90 ticks (4.95 s) before each: 90000 lines, then 9000. The average since the
  // start (220000 lines in 22 s) would say 16 min 18 s at the end.
  EXPECT_EQ(beforeTheChange,
            "200000 of 10000000 triangulations written (2%), 18 k lines/s, 8 min 59 s left");
  EXPECT_EQ(lastUpdate(),
            "220000 of 10000000 triangulations written (2%), 1 k lines/s, 1 h 29 min left");
  vornel::progressEnd();
  vornel::beforeFailureReport = nullptr;
  vornel::platform = saved;
}

TEST(Progress, NeverWhenStandardErrorIsNoTerminal) {
  ScratchFolder folder;
  auto result = runWithInput(folder, "13", [] { vornel::platform.tickCount = fastTicks; });
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.diagnostics, "");
}

}  // namespace
