// vornel.out is one run's on the built program: a run that finds it held by another, or finds
// standard output going into it, is refused with 5 before anything is emptied, and the run that
// holds it ends with an exact file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "harness.h"

namespace {

using testing_support::inFolder;
using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::ScratchFolder;
using testing_support::startQuietBinary;

const char* const refused = "Runtime error 005 at 0001:0003.\r\n";

std::string heldSentence(pid_t holder) {
  return "vornel: cannot create vornel.out in {folder}: access denied; another run of vornel "
         "(process " +
         std::to_string(holder) +
         ") is writing it: wait until that run ends, or run this one in another folder\n";
}

TEST(ExclusiveOutput, SecondRunWhileTheFirstWrites) {
  // The first run holds vornel.out while it waits for N: vornel.in is a FIFO whose writer is
  // this test. The second run, in the same folder, is refused and names the first; the first
  // then reads N and writes the whole listing.
  ScratchFolder folder;
  const std::string input = folder.file("vornel.in");
  ASSERT_EQ(mkfifo(input.c_str(), 0644), 0);
  const int writer = open(input.c_str(), O_RDWR);  // keeps the FIFO's writing end open
  ASSERT_GE(writer, 0);
  const pid_t first = startQuietBinary(folder);
  // The first run has vornel.out once the file is there and locked.
  for (int looks = 0; looks < 60000; ++looks) {
    const int fd = open(folder.file("vornel.out").c_str(), O_RDONLY);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    const bool held = fd >= 0 && fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    if (fd >= 0) close(fd);
    if (held) break;
    usleep(1000);
  }
  auto second = runBinary(folder);
  EXPECT_EQ(second.status, 5);
  EXPECT_EQ(second.console, refused);
  EXPECT_EQ(second.diagnostics, inFolder(heldSentence(first), folder.path()));
  ASSERT_EQ(write(writer, "9\n", 2), 2);
  close(writer);
  int status = 0;
  ASSERT_EQ(waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(folder.read("vornel.out") == referenceListing(9));
}

TEST(ExclusiveOutput, OldFileOfAHeldLockUntouched) {
  // A lock this test holds stands for another run's: the old vornel.out stays as it was; once
  // the lock is gone the run writes it.
  ScratchFolder folder;
  folder.write("vornel.in", "9");
  folder.write("vornel.out", "another run's text\r\n");
  const int fd = open(folder.file("vornel.out").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  ASSERT_EQ(fcntl(fd, F_SETLK, &lock), 0);
  auto result = runBinary(folder);
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.diagnostics, inFolder(heldSentence(getpid()), folder.path()));
  close(fd);  // the lock goes with it; reading the file before would have let it go too
  EXPECT_EQ(result.output, std::string("another run's text\r\n"));
  auto after = runBinary(folder);
  EXPECT_EQ(after.status, 0);
  EXPECT_TRUE(after.output == referenceListing(9));
}

TEST(ExclusiveOutput, StandardOutputIntoVornelOut) {
  // Refused before the listing, the old text left as it was: only the report, which goes to
  // standard output, is in the file. A device that is both (a link to /dev/null) is no file of
  // the run's and is written as before.
  const std::string sentence =
      "vornel: cannot create vornel.out in {folder}: access denied; standard output goes into it "
      "too, where the time line would overwrite the count line: send standard output "
      "elsewhere\n";
  const struct {
    const char* name;
    const char* prepare;
    const char* redirections;
    int status;
    const char* output;  // nullptr: not a file of its own
  } cases[] = {
      {"replaced by the shell", "", ">vornel.out", 5, refused},
      {"appended to", "", ">>vornel.out", 5, "old\r\nRuntime error 005 at 0001:0003.\r\n"},
      {"under another name", "ln vornel.out other.txt", ">>other.txt", 5,
       "old\r\nRuntime error 005 at 0001:0003.\r\n"},
      {"a link to /dev/null", "rm vornel.out && ln -s /dev/null vornel.out", ">/dev/null", 0,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("vornel.in", "9");
    folder.write("vornel.out", "old\r\n");
    const std::string prepare = *c.prepare != 0 ? c.prepare : "true";
    ASSERT_EQ(std::system(("cd '" + folder.path() + "' && " + prepare).c_str()), 0);
    auto result = runBinary(folder, "", c.redirections);
    EXPECT_EQ(result.status, c.status);
    if (c.output != nullptr) {
      EXPECT_EQ(result.diagnostics, inFolder(sentence, folder.path()));
      EXPECT_EQ(result.output, std::string(c.output));
    } else {
      EXPECT_EQ(result.diagnostics, "");
    }
  }
}

}  // namespace
