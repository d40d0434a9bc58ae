// vornel.out is one run's on the built program: a run that finds it locked by another process,
// or finds it to be vornel.in or standard output by another name, is refused with 5 before
// anything is emptied, and the run that holds it ends with an exact file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "harness.h"

namespace {

using testing_support::expand;
using testing_support::inFolder;
using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::runBinaryIntoStream;
using testing_support::runUnderStrace;
using testing_support::ScratchFolder;
using testing_support::startQuietBinary;
using testing_support::straceWorks;
using testing_support::Stream;

const char* const refused = "Runtime error 005 at 0001:0003.\r\n";

std::string heldSentence(pid_t holder) {
  return "vornel: cannot create vornel.out in {folder}: access denied; another run of vornel "
         "(process " +
         std::to_string(holder) +
         ") is writing it: wait until that run ends, or run this one in another folder";
}

// How this test, standing for another program, locks vornel.out.
enum class Lock { none, fcntl, flock };

// Whether the program takes flock locks too (where the build found them).
#if defined(VORNEL_HAVE_FLOCK)
constexpr bool takesFlock = true;
#else
constexpr bool takesFlock = false;
#endif

// Opens `path` and takes the lock on it; the descriptor, whose close lets the lock go.
int openLocked(const std::string& path, Lock kind) {
  const int fd = open(path.c_str(), O_WRONLY);
  EXPECT_GE(fd, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  const int taken = kind == Lock::fcntl   ? fcntl(fd, F_SETLK, &lock)
                    : kind == Lock::flock ? flock(fd, LOCK_EX)
                                          : 0;
  EXPECT_EQ(taken, 0);
  return fd;
}

// A first run that holds vornel.out while it waits for N: vornel.in is a FIFO whose writer
// this object is. `finish` hands it N and waits for its end.
class WaitingRun {
 public:
  explicit WaitingRun(const ScratchFolder& folder) {
    const std::string input = folder.file("vornel.in");
    std::remove(input.c_str());
    EXPECT_EQ(mkfifo(input.c_str(), 0644), 0);
    writer_ = open(input.c_str(), O_RDWR);  // keeps the FIFO's writing end open
    EXPECT_GE(writer_, 0);
    process_ = startQuietBinary(folder);
    // The run has vornel.out once the file is there and locked.
    for (int looks = 0; looks < 60000; ++looks) {
      const int fd = open(folder.file("vornel.out").c_str(), O_RDONLY);
      struct flock lock {};
      lock.l_type = F_RDLCK;
      const bool held = fd >= 0 && fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
      if (fd >= 0) close(fd);
      if (held) break;
      usleep(1000);
    }
  }
  pid_t process() const { return process_; }
  int finish() {
    EXPECT_EQ(write(writer_, "9\n", 2), 2);
    close(writer_);
    int status = 0;
    EXPECT_EQ(waitpid(process_, &status, 0), process_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int writer_ = -1;
  pid_t process_ = -1;
};

TEST(ExclusiveOutput, SecondRunWhileTheFirstWrites) {
  // The second run, in the same folder, is refused and names the first; the first then reads
  // N and writes the whole listing.
  ScratchFolder folder;
  WaitingRun first(folder);
  auto second = runBinary(folder);
  EXPECT_EQ(second.status, 5);
  EXPECT_EQ(second.standardOutput, refused);
  EXPECT_EQ(second.diagnostics, inFolder(heldSentence(first.process()) + "\n", folder.path()));
  EXPECT_EQ(first.finish(), 0);
  EXPECT_TRUE(folder.read("vornel.out") == referenceListing(9));
}

#if defined(__linux__)
TEST(ExclusiveOutput, SpaceHeldByAnEmptyOldFileGivenBack) {
  // Another program may leave an empty vornel.out with space reserved past its end: the cut of
  // the old file gives it back, as it does for one with bytes in it.
  ScratchFolder folder;
  folder.write("vornel.in", "5");
  folder.write("vornel.out", "");
  constexpr off_t held = 1 << 20;
  const int fd = open(folder.file("vornel.out").c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  const int reserved = fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, held);
  close(fd);
  if (reserved != 0) GTEST_SKIP() << "the file system here reserves no space (fallocate)";
  EXPECT_EQ(runBinary(folder).status, 0);
  struct stat info;
  ASSERT_EQ(stat(folder.file("vornel.out").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 83);
  EXPECT_LT(info.st_blocks * 512, held);
}
#endif

TEST(ExclusiveOutput, OldFileOfAHeldLockUntouched) {
  // A lock of this test's, a program other than vornel, of either kind: the old vornel.out
  // stays as it was, and the sentence names this process; once the lock is gone the run
  // writes the file.
  const std::string sentence =
      "vornel: cannot create vornel.out in {folder}: access denied; another program (process " +
      std::to_string(getpid()) +
      ") holds a lock on vornel.out: wait until it ends, or run vornel in another folder\n";
  for (const Lock kind : {Lock::fcntl, Lock::flock}) {
    if (kind == Lock::flock && !takesFlock) continue;
    SCOPED_TRACE(kind == Lock::flock ? "flock" : "fcntl");
    ScratchFolder folder;
    folder.write("vornel.in", "9");
    folder.write("vornel.out", "another run's text\r\n");
    const int fd = openLocked(folder.file("vornel.out"), kind);
    auto result = runBinary(folder);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.diagnostics, inFolder(sentence, folder.path()));
    close(fd);  // the lock goes with it; reading the file before would have let it go too
    EXPECT_EQ(result.output, std::string("another run's text\r\n"));
    auto after = runBinary(folder);
    EXPECT_EQ(after.status, 0);
    EXPECT_TRUE(after.output == referenceListing(9));
  }
}

TEST(ExclusiveOutput, EveryAliasOfTheInputOrStandardOutput) {
  // vornel.out by any name as vornel.in or standard output, compared as opened: refused with 5
  // before anything is emptied, vornel.in as it was, and the report on standard error wherever
  // standard output is vornel.out itself. A character device that is both is no stored file
  // and is written as before.
  const std::string start = "vornel: cannot create vornel.out in {folder}: access denied; ";
  const std::string isInput =
      "vornel.out is vornel.in under another name (a link), which the listing would overwrite: "
      "make vornel.out a file of its own";
  const std::string isFile =
      "standard output goes into it too, where the time line would be written into the file: "
      "send standard output elsewhere";
  const std::string isStream =
      "standard output goes into it too, where the time line would be spliced into the "
      "listing: send standard output elsewhere";
  const std::string isError =
      "vornel: cannot create vornel.out in {folder}: access denied; standard error goes into it "
      "too, where the sentence of a failure or an interrupt would be spliced into the listing: "
      "send standard error elsewhere\n";
  enum class Out { shell, pipe, socket };
  enum class Report { none, standardOutput, diagnostics, file };
  const std::optional<std::string> noFile;  // a link, or no regular file: the bytes are those of
                                            // vornel.in or standard output, checked as such
  const struct {
    const char* name;
    const char* prepare;
    Out out;
    const char* redirections;
    bool heldByARun;
    int status;
    std::optional<std::string> output;
    Report report;
    std::string sentence;  // after "cannot create vornel.out in ...: "
  } cases[] = {
      {"a symbolic link to vornel.in", "rm vornel.out && ln -s vornel.in vornel.out", Out::shell,
       "", false, 5, noFile, Report::standardOutput, start + isInput},
      {"a hard link to vornel.in", "rm vornel.out && ln vornel.in vornel.out", Out::shell, "",
       false, 5, "9\n", Report::standardOutput, start + isInput},
      {"standard output replaced by the shell", "", Out::shell, ">vornel.out", false, 5, "",
       Report::diagnostics, start + isFile},
      {"standard output appended to it", "", Out::shell, ">>vornel.out", false, 5, "old\r\n",
       Report::diagnostics, start + isFile},
      {"standard output appended to another name", "ln vornel.out other.txt", Out::shell,
       ">>other.txt", false, 5, "old\r\n", Report::diagnostics, start + isFile},
      {"/dev/stdout, standard output a file", "rm vornel.out && ln -s /dev/stdout vornel.out",
       Out::shell, "", false, 5, noFile, Report::diagnostics, start + isFile},
      {"/dev/stdout, standard output a pipe", "rm vornel.out && ln -s /dev/stdout vornel.out",
       Out::pipe, "", false, 5, noFile, Report::diagnostics, start + isStream},
      {"/proc/self/fd/1, standard output a pipe",
       "rm vornel.out && ln -s /proc/self/fd/1 vornel.out", Out::pipe, "", false, 5, noFile,
       Report::diagnostics, start + isStream},
      // The system opens no socket by a name: nothing is written into it but the report.
      {"/dev/stdout, standard output a socket", "rm vornel.out && ln -s /dev/stdout vornel.out",
       Out::socket, "", false, 12, noFile, Report::standardOutput,
       "vornel: cannot create vornel.out in {folder}: invalid file access; check the file and "
       "the disk it is on"},
      {"1<>vornel.out while another run holds it", "", Out::shell, "1<>vornel.out", true, 5,
       referenceListing(9), Report::diagnostics, ""},
      // The sentence goes where standard error goes: into the file, which is not cut.
      {"standard error appended to it", "", Out::shell, "2>>vornel.out", false, 5,
       "old\r\n" + isError, Report::file, ""},
      {"a link to /dev/null, standard output /dev/null too",
       "rm vornel.out && ln -s /dev/null vornel.out", Out::shell, ">/dev/null", false, 0, noFile,
       Report::none, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("vornel.in", "9\n");
    folder.write("vornel.out", "old\r\n");
    const std::string prepare = *c.prepare != 0 ? c.prepare : "true";
    ASSERT_EQ(std::system(("cd '" + folder.path() + "' && " + prepare).c_str()), 0);
    std::optional<WaitingRun> first;
    if (c.heldByARun) first.emplace(folder);
    const auto result = c.out == Out::shell  ? runBinary(folder, "", c.redirections)
                        : c.out == Out::pipe ? runBinaryIntoStream(folder, Stream::pipe)
                                             : runBinaryIntoStream(folder, Stream::socket);
    EXPECT_EQ(result.status, c.status);
    const std::string report = c.status == 12 ? "Runtime error 012 at 0001:0003.\r\n" : refused;
    const std::string sentence =
        c.heldByARun ? heldSentence(first->process()) +
                           "; standard output goes into it too: send standard output elsewhere"
                     : c.sentence;
    switch (c.report) {
      case Report::none:
        EXPECT_EQ(result.diagnostics, "");
        break;
      case Report::standardOutput:
        EXPECT_EQ(result.standardOutput, report);
        EXPECT_EQ(result.diagnostics, inFolder(sentence + "\n", folder.path()));
        break;
      case Report::diagnostics:
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_EQ(result.diagnostics, report + inFolder(sentence + "\n", folder.path()));
        break;
      case Report::file:  // standard error is vornel.out: its sentence is the file's text
        EXPECT_EQ(result.standardOutput, report);
        EXPECT_EQ(result.diagnostics, "");
        break;
    }
    if (c.heldByARun) {
      EXPECT_EQ(first->finish(), 0);  // the first run's file is whole, no report in it
    } else {
      EXPECT_EQ(folder.read("vornel.in"), std::string("9\n"));
    }
    const std::optional<std::string> expected =
        c.report == Report::file ? inFolder(*c.output, folder.path()) : c.output;
    EXPECT_TRUE(folder.read("vornel.out") == expected) << folder.read("vornel.out").value_or("");
  }
}

TEST(ExclusiveOutput, EachCallOfTheClaimFailing) {
  // The calls the claim of vornel.out makes beside its cut, failed from outside by strace: its
  // open (the errors with causes of their own), its flock lock, the look at vornel.in, the names of
  // a lock's holder, and the look whether a write would wait once an interrupt has come. A lock the
  // test holds of the kind named, where a case needs a holder.
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  const std::string start = "vornel: cannot create vornel.out in {folder}: ";
  const std::string someone =
      "access denied; another run of vornel or another program is writing it: wait until it "
      "ends, or run this one in another folder\n";
  const struct {
    const char* name;
    const char* strace;
    Lock lock;
    int status;
    bool old;  // vornel.out as it was; else the whole listing
    std::string sentence;
  } cases[] = {
      // Causes of their own, with advice of their own.
      {"open: a read-only filesystem", "-P vornel.out -e trace=openat -e inject=openat:error=EROFS",
       Lock::none, 5, true,
       start + "access denied; its filesystem is mounted read-only: run vornel in a folder you "
               "may write\n"},
      {"open: a running program's file",
       "-P vornel.out -e trace=openat -e inject=openat:error=ETXTBSY", Lock::none, 5, true,
       start + "access denied; vornel.out is the program of a process that is running: end it, "
               "or run vornel in another folder\n"},
      {"flock: held", "-P FOLDER/vornel.out -e trace=flock -e inject=flock:error=EAGAIN",
       Lock::none, 5, true, start + someone},
      {"flock: no locks on this file system",
       "-P FOLDER/vornel.out -e trace=flock -e inject=flock:error=ENOLCK", Lock::none, 0, false,
       ""},
      {"flock: another error", "-P FOLDER/vornel.out -e trace=flock -e inject=flock:error=EIO",
       Lock::none, 12, true, start + "invalid file access; check the file and the disk it is on\n"},
      // The first look at vornel.in is at its open, the second at vornel.out's claim.
      {"vornel.in not to be looked at",
       "-P FOLDER/vornel.in -e trace=%fstat -e inject=%fstat:error=EIO:when=2", Lock::none, 12,
       true, start + "invalid file access; check the file and the disk it is on\n"},
      {"the list of flock locks not to be read",
       "-P /proc/locks -e trace=openat -e inject=openat:error=EACCES", Lock::flock, 5, true,
       start + someone},
      {"the holder's name not to be read",
       "-P /proc/PID/comm -e trace=openat -e inject=openat:error=EACCES", Lock::fcntl, 5, true,
       start + "access denied; another run of vornel or another program (process PID) holds a lock "
               "on vornel.out: wait until it ends, or run vornel in another folder\n"},
  };
  for (const auto& c : cases) {
    if (!takesFlock &&
        (c.lock == Lock::flock || std::string(c.strace).find("flock") != std::string::npos)) {
      continue;
    }
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("vornel.in", "9");
    folder.write("vornel.out", "old\r\n");
    const int fd = openLocked(folder.file("vornel.out"), c.lock);
    const std::string options = expand(c.strace, folder.path());
    bool injected = false;
    auto result = runUnderStrace(folder, options, &injected);
    close(fd);
    EXPECT_TRUE(injected) << "no fault injected: no call the program makes here fits " << options;
    EXPECT_EQ(result.status, c.status);
    // strace tells where a relative -P leads, on standard error too.
    std::string diagnostics = result.diagnostics;
    if (diagnostics.starts_with("strace: ")) diagnostics.erase(0, diagnostics.find('\n') + 1);
    EXPECT_EQ(diagnostics, inFolder(expand(c.sentence, folder.path()), folder.path()));
    EXPECT_EQ(folder.read("vornel.in"), std::string("9"));
    if (c.old) {
      EXPECT_EQ(result.output, std::string("old\r\n"));
    } else {
      EXPECT_TRUE(result.output == referenceListing(9));
    }
  }
}

TEST(ExclusiveOutput, InterruptedWhereTheLookBeforeAWriteFails) {
  // An interrupt at the first part's write, and every look whether a write would wait failing:
  // the last words are written all the same, and the file is exact.
  if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  ScratchFolder folder;
  folder.write("vornel.in", "13");
  const std::string options =
      "-e trace=write,/^p?poll$ -e inject=write:signal=SIGTERM:when=2 "
      "-e inject=/^p?poll$:error=ENOMEM";
  bool injected = false;
  const auto result = runUnderStrace(folder, options, &injected);
  EXPECT_TRUE(injected) << "no fault injected: no call the program makes here fits " << options;
  EXPECT_EQ(result.signal, SIGTERM);
  const std::string start = "vornel: interrupted: vornel.out holds only the first ";
  ASSERT_TRUE(result.diagnostics.starts_with(start)) << result.diagnostics;
  ASSERT_TRUE(result.output.has_value());
  const long lines = std::stol(result.diagnostics.substr(start.size()));
  EXPECT_GT(lines, 0);
  EXPECT_TRUE(*result.output == referenceListing(13).substr(0, result.output->size()));
  EXPECT_TRUE(result.output->ends_with("\r\n"));
}

}  // namespace
