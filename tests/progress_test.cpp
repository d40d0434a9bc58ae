#include <gtest/gtest.h>

#include <string>

#include "harness.h"
#include "platform/platform.h"

namespace {

using testing_support::referenceListing;
using testing_support::runWithInput;
using testing_support::ScratchFolder;

uint32_t fastTicks() {
  static uint32_t now = 0;
  return now += 7;  // every look at the clock is most of a second later
}

TEST(Progress, ShownOnATerminalAndErasedAtTheEnd) {
  ScratchFolder folder;
  auto result = runWithInput(folder, "13", [] {
    vornel::platform.diagnosticIsTerminal = [] { return true; };
    vornel::platform.tickCount = fastTicks;
  });
  ASSERT_EQ(result.status, 0);
  EXPECT_NE(result.diagnostics.find(" of 58786 triangulations written ("), std::string::npos);
  EXPECT_EQ(result.diagnostics.front(), '\r');
  // The last thing on the terminal is a blanked line, the cursor back at its start.
  const size_t lastStart = result.diagnostics.rfind('\r', result.diagnostics.size() - 2);
  EXPECT_EQ(result.diagnostics.back(), '\r');
  EXPECT_EQ(result.diagnostics.find_first_not_of(' ', lastStart + 1),
            result.diagnostics.size() - 1);
  EXPECT_TRUE(result.output == referenceListing(13));
  EXPECT_EQ(result.console.find('\r'), result.console.size() - 2);  // the time line alone
}

TEST(Progress, NeverWhenStandardErrorIsNoTerminal) {
  ScratchFolder folder;
  auto result = runWithInput(folder, "13", [] { vornel::platform.tickCount = fastTicks; });
  ASSERT_EQ(result.status, 0);
  EXPECT_EQ(result.diagnostics, "");
}

}  // namespace
