// Interrupts of the built program, sent by strace as a write to vornel.out begins (each buffer
// is one write): the run ends by that signal, says how many lines vornel.out holds, and holds
// exactly those after the count line.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "harness.h"

namespace {

using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::ScratchFolder;
using testing_support::straceWorks;

constexpr int listingN = 13;
constexpr long listingLines = 58786;

// The listing lines an interrupted run says vornel.out holds; -1 when it says nothing of them.
long linesSaid(const std::string& diagnostics) {
  const std::string start = "vornel: interrupted: vornel.out holds only the first ";
  const std::string end = " of " + std::to_string(listingLines) + " lines\n";
  if (diagnostics.rfind(start, 0) != 0 || !diagnostics.ends_with(end)) return -1;
  return std::stol(diagnostics.substr(start.size()));
}

long lineEnds(const std::string& text) {
  long n = 0;
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++n;
  return n;
}

TEST(Interrupts, EachSignalAtAWriteToTheFile) {
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  const struct {
    const char* signal;
    int number;
    int write;  // the write to vornel.out it comes at: 1 the count line, then the buffers
  } cases[] = {
      {"SIGINT", SIGINT, 1},    {"SIGINT", SIGINT, 3}, {"SIGTERM", SIGTERM, 2},
      {"SIGTERM", SIGTERM, 12}, {"SIGHUP", SIGHUP, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.signal) + " at write " + std::to_string(c.write));
    ScratchFolder folder;
    folder.write("vornel.in", std::to_string(listingN));
    // Before the listing ends every write is one to vornel.out.
    const std::string launcher =
        "strace -f -qq -o /dev/null -e trace=write -e inject=write:signal=" +
        std::string(c.signal) + ":when=" + std::to_string(c.write);
    auto result = runBinary(folder, "", "", "", launcher);
    EXPECT_EQ(result.signal, c.number) << result.status;
    EXPECT_EQ(result.console, "");
    const long lines = linesSaid(result.diagnostics);
    ASSERT_GE(lines, 0) << result.diagnostics;
    if (c.write == 1) {
      EXPECT_EQ(lines, 0);  // seen before the listing
    } else {
      EXPECT_GT(lines, 0);
      EXPECT_LT(lines, listingLines);
    }
    ASSERT_TRUE(result.output.has_value());
    EXPECT_EQ(lineEnds(*result.output), lines + 1);
    EXPECT_TRUE(result.output->ends_with("\r\n"));
    EXPECT_TRUE(*result.output == referenceListing(listingN).substr(0, result.output->size()));
  }
}

}  // namespace
