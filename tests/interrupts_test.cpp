// Interrupts of the built program, sent by strace as a write to vornel.out begins (each buffer
// is one write): the run ends by that signal, says how many lines vornel.out holds, and holds
// exactly those after the count line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "harness.h"
#include "text_checks.h"

namespace {

using testing_support::awaitBinary;
using testing_support::holdsSpacePastEnd;
using testing_support::onExt4;
using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::ScratchFolder;
using testing_support::startBinary;
using testing_support::straceWorks;

constexpr int listingN = 13;
constexpr long listingLines = 58786;

// The listing lines an interrupted run says vornel.out holds; -1 when it says nothing of them.
long linesSaid(const std::string& diagnostics) {
  return testing_support::linesSaid(diagnostics, listingLines);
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
    EXPECT_EQ(result.standardOutput, "");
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

TEST(Interrupts, AnswerToHelpEndedByTheSignal) {
  // An interrupt that comes as --help's text is written, the write stopped by it: the process
  // ends by the signal with nothing said, not as a failure to write.
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  ScratchFolder folder;
  auto result = runBinary(folder, "", "", "--help",
                          "strace -f -qq -o /dev/null -e trace=write "
                          "-e inject=write:signal=SIGINT:error=EINTR:when=1");
  EXPECT_EQ(result.signal, SIGINT) << result.status;
  EXPECT_EQ(result.standardOutput, "");
  EXPECT_EQ(result.diagnostics, "");
}

TEST(Interrupts, ASecondOfTheSameKindEndsTheRunAtOnce) {
  // Every write from the listing's first part on brings SIGINT: the first is noted, the second
  // ends the process by the signal with nothing said, vornel.out a prefix of the listing and,
  // where the space was reserved ahead (ext4), none of it held past the file's end.
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  ScratchFolder folder;
  folder.write("vornel.in", std::to_string(listingN));
  auto result =
      runBinary(folder, "", "", "",
                "strace -f -qq -o /dev/null -e trace=write -e inject=write:signal=SIGINT:when=2+");
  EXPECT_EQ(result.signal, SIGINT) << result.status;
  EXPECT_EQ(result.diagnostics, "");
  ASSERT_TRUE(result.output.has_value());
  EXPECT_TRUE(*result.output == referenceListing(listingN).substr(0, result.output->size()));
  if (onExt4(folder)) {
    EXPECT_FALSE(holdsSpacePastEnd(folder));
  }
}

// Whether process `pid` has its handler for `interrupt` in place (Linux's /proc/PID/status).
bool catches(int pid, int interrupt) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("SigCgt:")) {
      return (std::stoull(line.substr(7), nullptr, 16) >> (interrupt - 1) & 1) != 0;
    }
  }
  return false;
}

// Where process `pid` waits in the system (Linux's /proc/PID/wchan), such as
// "wait_for_partner" in the open of a FIFO; empty or "0" where it is not told.
std::string waitingIn(int pid) {
  std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
  std::string where;
  std::getline(wchan, where);
  return where;
}

// Looks at `ready` every millisecond for up to `looks` times, a minute unless told.
bool waitFor(const std::function<bool()>& ready, int looks = 60000) {
  for (; looks > 0; --looks) {
    if (ready()) return true;
    usleep(1000);
  }
  return false;
}

TEST(Interrupts, OneSignalEndsARunTheSystemKeepsWaiting) {
  // The run waits in the system, where a call made again after the handler would wait on: a
  // write to a FIFO that its reader (this test) never reads, an open of a FIFO that no reader
  // opens, or it reads vornel.in linked to /dev/zero, which never ends. One signal ends it, by
  // that signal, with its sentence; the FIFO holds the count line and the lines it names, then
  // at most the start of the next, which did not fit.
  if (!std::ifstream("/proc/self/status")) GTEST_SKIP() << "no /proc to see the handlers in";
  enum class Waits { writing, opening, reading };
  const struct {
    const char* name;
    Waits waits;
  } setups[] = {
      {"a FIFO nobody reads", Waits::writing},
      {"a FIFO with no reader", Waits::opening},
      {"vornel.in linked to /dev/zero", Waits::reading},
  };
  for (const auto& setup : setups) {
    for (const int interrupt : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(setup.name) + ", signal " + std::to_string(interrupt));
      ScratchFolder folder;
      const std::string output = folder.file("vornel.out");
      int reader = -1;
      if (setup.waits == Waits::reading) {
        ASSERT_EQ(symlink("/dev/zero", folder.file("vornel.in").c_str()), 0);
        folder.write("vornel.out", "old\r\n");
      } else {
        folder.write("vornel.in", std::to_string(listingN));
        ASSERT_EQ(mkfifo(output.c_str(), 0644), 0);
      }
      if (setup.waits == Waits::writing) {
        reader = open(output.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(reader, 0);
      }
      const int run = startBinary(folder);
      ASSERT_TRUE(waitFor([&] { return catches(run, interrupt); }));
      // Waiting where the system keeps it: the FIFO full, or vornel.out emptied.
      switch (setup.waits) {
        case Waits::writing:
          ASSERT_TRUE(waitFor([&] {
            int held = 0;
            return ioctl(reader, FIONREAD, &held) == 0 && held >= 60000;
          }));
          break;
        case Waits::reading:
          ASSERT_TRUE(waitFor([&] { return folder.read("vornel.out") == std::string(); }));
          break;
        case Waits::opening:
          // In the open, where the system tells (an emulator's handlers are all caught early).
          waitFor([&] { return waitingIn(run) == "wait_for_partner"; }, 2000);
          break;
      }
      usleep(20000);  // into the call, mostly; a signal just before it ends the run the same
      ASSERT_EQ(kill(run, interrupt), 0);
      const auto result = awaitBinary(folder, run);
      EXPECT_EQ(result.signal, interrupt) << result.status;
      EXPECT_EQ(result.standardOutput, "");
      switch (setup.waits) {
        case Waits::opening:
          EXPECT_EQ(result.diagnostics,
                    "vornel: interrupted before vornel.out was opened: it is as it was\n");
          break;
        case Waits::reading:
          EXPECT_EQ(result.diagnostics,
                    "vornel: interrupted before the count line: vornel.out holds nothing (an old "
                    "file there was emptied)\n");
          EXPECT_EQ(folder.read("vornel.out"), std::string());
          break;
        case Waits::writing: {
          std::string held;
          char block[4096];
          ssize_t n;
          while ((n = read(reader, block, sizeof block)) > 0) held.append(block, n);
          close(reader);
          const long lines = linesSaid(result.diagnostics);
          EXPECT_GT(lines, 0) << result.diagnostics;
          EXPECT_EQ(lineEnds(held), lines + 1);
          EXPECT_TRUE(held == referenceListing(listingN).substr(0, held.size()));
          break;
        }
      }
    }
  }
}

}  // namespace
