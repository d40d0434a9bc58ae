// Faults of the real machine, on the built program: full devices, no handles left, a closed or
// full standard output, small stacks; folders in place of the files are in program_run_test.cpp.
// Every run ends with its report and status; none hangs or dies by a signal.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "harness.h"
#include "platform/platform.h"

namespace {

using testing_support::inFolder;
using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::RunResult;
using testing_support::ScratchFolder;

struct RealFault {
  const char* name;
  const char* prepare;  // shell commands run in the folder before the program
  const char* prefix;
  const char* redirections;
  int status;
  const char* report;       // the last line on standard output; nullptr: standard output is gone
  const char* outputAfter;  // "none", "old", "prefix" or "any"
  std::string sentence;     // on standard error; "{folder}" is the run's folder
};

TEST(RealFaults, EndToEnd) {
  const std::string full = ": disk write error; free space on the disk\n";
  const std::string sizeLimit = ": disk write error; raise the file size limit (ulimit -f)\n";
  const std::string countLine = "vornel: cannot write the count line to vornel.out in {folder}";
  const std::string listing = "vornel: cannot write the listing to vornel.out in {folder}";
  const std::string timeLine = "vornel: cannot write the elapsed time to standard output";
  const RealFault cases[] = {
      {"output is a link to /dev/full", "ln -s /dev/full vornel.out", "", "", 101,
       "Runtime error 101 at 0001:0005.\r\n", "any", countLine + full},
      {"no handle left for the output", "", "ulimit -n 4;", "", 4,
       "Runtime error 004 at 0001:0003.\r\n", "none",
       "vornel: cannot create vornel.out in {folder}: too many open files; close some files or "
       "raise the limit (ulimit -n)\n"},
      {"output a link into a missing folder", "ln -s missing/vornel.out vornel.out", "", "", 3,
       "Runtime error 003 at 0001:0003.\r\n", "any",
       "vornel: cannot create vornel.out in {folder}: path not found; check that the folder "
       "still exists and that no link on the way is broken\n"},
      {"missing input beside an old output", "rm vornel.in && printf old > vornel.out", "", "", 2,
       "Runtime error 002 at 0001:0002.\r\n", "old",
       "vornel: cannot open vornel.in in {folder}: file not found; write N (3 to 18) into it\n"},
      {"file size limit inside the listing", "echo 13 > vornel.in", "ulimit -f 1024;", "", 101,
       "Runtime error 101 at 0002:0005.\r\n", "prefix", listing + sizeLimit},
      {"standard output closed", "", "", ">&-", 6, nullptr, "any",
       "vornel: cannot write the elapsed time to standard output: invalid handle; run vornel with "
       "standard output open\n"},
      {"standard output full", "", "", ">/dev/full", 101, nullptr, "any",
       timeLine + ": disk write error; free space on the disk standard output goes to\n"},
  };
  for (const RealFault& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("vornel.in", "12\r\n");
    const std::string prepare = *c.prepare != 0 ? c.prepare : "true";
    ASSERT_EQ(std::system(("cd '" + folder.path() + "' && " + prepare).c_str()), 0);
    auto result = runBinary(folder, c.prefix, c.redirections);
    EXPECT_EQ(result.signal, 0);
    EXPECT_EQ(result.status, c.status);
    if (c.report != nullptr) {
      EXPECT_EQ(result.standardOutput, c.report);
    } else {
      EXPECT_EQ(result.standardOutput, "");
    }
    EXPECT_EQ(result.diagnostics, inFolder(c.sentence, folder.path()));
    const std::string after = c.outputAfter;
    struct stat info;
    const bool exists = lstat(folder.file("vornel.out").c_str(), &info) == 0;
    if (after == "none") {
      EXPECT_FALSE(exists);
    } else if (after == "old") {
      EXPECT_EQ(folder.read("vornel.out"), std::string("old"));
    } else if (after == "prefix") {
      // Exactly what reached the file: 1024 blocks of 512 bytes of the listing, nothing after.
      ASSERT_TRUE(result.output.has_value());
      EXPECT_EQ(result.output->size(), 1024u * 512u);
      EXPECT_TRUE(*result.output == referenceListing(13).substr(0, result.output->size()));
    }
    if (std::string(c.prepare).find("vornel.in") == std::string::npos) {
      EXPECT_EQ(folder.read("vornel.in"), std::string("12\r\n"));  // the input is never changed
    }
  }
}

TEST(RealFaults, FolderNameShownOnOneLine) {
  // A line end or an escape in the folder's name must not break the sentence or reach the
  // terminal as it is.
  ScratchFolder folder;
  const std::string odd = "odd\nname\x1b[31m";
  ASSERT_EQ(mkdir(folder.file(odd).c_str(), 0755), 0);
  auto result = runBinary(folder, "cd odd*;");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.diagnostics, "vornel: cannot open vornel.in in " + folder.path() +
                                    "/odd\\x0Aname\\x1B[31m: file not found; write N (3 to 18) "
                                    "into it\n");
}

TEST(RealFaults, ClosedStandardOutputNeverReachesTheFiles) {
  // With standard output closed the files must not take its number: the listing stays intact.
  ScratchFolder folder;
  folder.write("vornel.in", "9");
  auto result = runBinary(folder, "", ">&- <&-");
  EXPECT_EQ(result.status, 6);
  EXPECT_TRUE(result.output == referenceListing(9).substr(0, result.output->size()));
  EXPECT_EQ(folder.read("vornel.in"), std::string("9"));
}

#ifndef VORNEL_SANITIZED
// A run the stack guard ended: 202 at one of the checks, its sentence, an exact prefix.
void expectStackReport(const RunResult& result) {
  ASSERT_EQ(result.status, 202);
  const struct {
    const char* report;
    const char* step;
  } checks[] = {{"Runtime error 202 at 0003:0001.\r\n", "the triangulation count"},
                {"Runtime error 202 at 0002:0004.\r\n", "the selection search"},
                {"Runtime error 202 at 0002:0005.\r\n", "cannot write the listing to vornel.out"}};
  bool known = false;
  for (const auto& check : checks) {
    if (result.standardOutput != check.report) continue;
    known = true;
    EXPECT_EQ(result.diagnostics, std::string("vornel: ") + check.step +
                                      ": stack overflow; raise the stack limit (ulimit -s)\n");
  }
  EXPECT_TRUE(known) << result.standardOutput;
  ASSERT_TRUE(result.output.has_value());
  EXPECT_TRUE(result.output == referenceListing(13).substr(0, result.output->size()));
}

TEST(StackGuard, SmallStacksCompleteOrReport202) {
  // Below about 16 KiB the loader fails before the program starts. Near that the listing
  // completes or, as the environment's size leaves more or less room, the search's or the
  // emitter's check reports that the stack ran low (the fault tests put the limit there too).
  int completed = 0;
  for (int kib = 16; kib <= 64; kib += 4) {
    SCOPED_TRACE(kib);
    ScratchFolder folder;
    folder.write("vornel.in", "13");
    // An empty environment, so that the room left does not depend on the caller's.
    auto result = runBinary(
        folder, "unset $(env | cut -d= -f1) 2>/dev/null; ulimit -s " + std::to_string(kib) + ";");
    ASSERT_EQ(result.signal, 0);
    if (result.status == 0) {
      EXPECT_TRUE(result.output == referenceListing(13));
      ++completed;
    } else {
      expectStackReport(result);
    }
  }
  EXPECT_GT(completed, 0);
}

TEST(StackGuard, LimitLeavesNoMoreRoomThanTheStackHas) {
  // The environment's strings and the words above them lie at the top of the stack and count
  // against its limit: the lowest address the system's platform lets the program reach is no
  // lower than the stack's top less the limit, however large the environment is.
  std::ifstream maps("/proc/self/maps");
  rlimit limit{};
  if (!maps || getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    GTEST_SKIP() << "no stack mapping or limit to compare with";
  uintptr_t top = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.find("[stack]") == std::string::npos) continue;
    top = std::stoull(line.substr(line.find('-') + 1), nullptr, 16);
  }
  ASSERT_NE(top, 0u);
  EXPECT_GE(vornel::systemPlatform().stackLowLimit(), top - limit.rlim_cur);
}
#endif

}  // namespace
