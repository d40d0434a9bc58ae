// System calls of the built program failed from outside by strace's fault injection: fstat, the
// claim of vornel.out (its look, its lock, its cut to nothing), the writes to vornel.out, a
// file-size limit at a buffer's boundary, and the reservation of the listing's space on ext4. Each
// case: its report, its status and the exact bytes of vornel.out, and that strace did inject its
// fault.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness.h"
#include "platform/output_file.h"

namespace {

using testing_support::expand;
using testing_support::holdsSpacePastEnd;
using testing_support::onExt4;
using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::RunResult;
using testing_support::runUnderStrace;
using testing_support::ScratchFolder;
using testing_support::straceWorks;

constexpr int listingN = 13;

// The sizes of the writes to vornel.out of a clean run: the count line, then one per buffer
// handed over, then the last part at the close.
std::vector<uint64_t> plainWriteSizes() {
  ScratchFolder folder;
  folder.write("vornel.in", std::to_string(listingN));
  const std::string log = folder.file("strace.log");
  RunResult result =
      runBinary(folder, "", "", "", "strace -qq -o '" + log + "' -e trace=openat,write");
  EXPECT_EQ(result.status, 0);
  std::vector<uint64_t> sizes;
  std::ifstream in(log);
  // strace's lines: `openat(AT_FDCWD, "vornel.out", ...) = 3`, `write(3, "...", 65536) = 65536`;
  // the result follows the last " = ".
  auto returned = [](const std::string& line) {
    const size_t at = line.rfind(" = ");
    return at == std::string::npos ? std::string() : line.substr(at + 3);
  };
  std::string line, handle = "none";
  while (std::getline(in, line)) {
    if (line.starts_with("openat(") && line.find("\"vornel.out\"") != std::string::npos) {
      handle = returned(line);
    }
    if (line.starts_with("write(") && line.substr(6, line.find(',') - 6) == handle) {
      sizes.push_back(std::stoull(returned(line)));
    }
  }
  return sizes;
}

// Where a file stops, by the writes to it of a clean run.
enum class Kept {
  everything,
  none,        // no vornel.out at all
  empty,       // created, nothing in it
  old,         // the old vornel.out as it was
  writes,      // the first `count` plain writes
  allButLast,  // every write but the last part at the close
  limit,       // exactly the file-size limit
};

struct SyscallCase {
  const char* name;
  const char* strace;  // strace options; FOLDER stands for the run's folder
  int status;
  const char* location;  // of the report; nullptr for a run that succeeds
  Kept kept;
  int count = 0;  // Kept::writes: how many; the file-size limit: bytes past the first buffer
};

// The calls by what they do, under their names on every processor: strace's class of the looks
// at an open file (fstat, newfstatat, statx, fstat64), and the lock and the cut under both
// their names (fcntl64 and ftruncate64 on 32-bit systems).
#define LOOKS "%fstat"
#define LOCKS "fcntl,fcntl64"
#define CUTS "ftruncate,ftruncate64"

// The writes to vornel.out alone: every other write is standard output's or error's.
#define OUTPUT_WRITES "-P FOLDER/vornel.out -e trace=write "

// `text` with LAST standing for the number of the last write, the last part's at the close.
std::string withLast(std::string text, size_t writes) {
  const size_t at = text.find("LAST");
  if (at != std::string::npos) text.replace(at, 4, std::to_string(writes));
  return text;
}

const SyscallCase cases[] = {
    {"fstat of vornel.in", "-P FOLDER/vornel.in -e trace=" LOOKS " -e inject=" LOOKS ":error=EIO",
     12, "0001:0002", Kept::none},
    // The claim of an existing vornel.out: its look (is it standard output?), the lock (F_SETLK,
    // then F_GETLK for its holder), the cut to nothing. A failure leaves the old file as it was.
    {"look at vornel.out", "-P FOLDER/vornel.out -e trace=" LOOKS " -e inject=" LOOKS ":error=EIO",
     12, "0001:0003", Kept::old},
    // Its size looked at again under the lock: only a file with bytes in it is cut.
    {"look at vornel.out under the lock",
     "-P FOLDER/vornel.out -e trace=" LOOKS " -e inject=" LOOKS ":error=EIO:when=2", 12,
     "0001:0003", Kept::old},
    // Standard output that cannot be looked at is taken for another file than vornel.out.
    {"look at standard output", "-P FOLDER.stdout -e trace=" LOOKS " -e inject=" LOOKS ":error=EIO",
     0, nullptr, Kept::everything},
    // Refused, and F_GETLK then finds no holder: the sentence names none.
    {"lock held by another",
     "-P FOLDER/vornel.out -e trace=" LOCKS " -e inject=" LOCKS ":error=EAGAIN:when=1", 5,
     "0001:0003", Kept::old},
    {"no locks on this file system",
     "-P FOLDER/vornel.out -e trace=" LOCKS " -e inject=" LOCKS ":error=ENOLCK:when=1", 0, nullptr,
     Kept::everything},
    {"lock: another error",
     "-P FOLDER/vornel.out -e trace=" LOCKS " -e inject=" LOCKS ":error=EIO:when=1", 12,
     "0001:0003", Kept::old},
    {"cut to nothing: disk error",
     "-P FOLDER/vornel.out -e trace=" CUTS " -e inject=" CUTS ":error=EIO", 12, "0001:0003",
     Kept::old},
    {"cut to nothing: not permitted",
     "-P FOLDER/vornel.out -e trace=" CUTS " -e inject=" CUTS ":error=EPERM", 5, "0001:0003",
     Kept::old},
    {"cut to nothing interrupted",
     "-P FOLDER/vornel.out -e trace=" CUTS " -e inject=" CUTS ":error=EINTR:when=1", 0, nullptr,
     Kept::everything},
    // An old vornel.out larger than the system's file offsets reach: left as it was.
    {"old vornel.out beyond the file offsets",
     "-P vornel.out -e trace=openat -e inject=openat:error=EOVERFLOW", 101, "0001:0003", Kept::old},
    {"count line: disk full", OUTPUT_WRITES "-e inject=write:error=ENOSPC:when=1", 101, "0001:0005",
     Kept::empty},
    {"count line: disk error", OUTPUT_WRITES "-e inject=write:error=EIO:when=1", 101, "0001:0005",
     Kept::empty},
    {"first listing buffer: disk full", OUTPUT_WRITES "-e inject=write:error=ENOSPC:when=2", 101,
     "0002:0005", Kept::writes, 1},
    {"first listing buffer: quota", OUTPUT_WRITES "-e inject=write:error=EDQUOT:when=2", 101,
     "0002:0005", Kept::writes, 1},
    {"a middle buffer: disk error", OUTPUT_WRITES "-e inject=write:error=EIO:when=20", 101,
     "0002:0005", Kept::writes, 19},
    {"a middle buffer stores nothing", OUTPUT_WRITES "-e inject=write:retval=0:when=20", 101,
     "0002:0005", Kept::writes, 19},
    // A file system that turns read-only under the run (ext4's errors=remount-ro).
    {"a middle buffer: read-only file system", OUTPUT_WRITES "-e inject=write:error=EROFS:when=20",
     5, "0002:0005", Kept::writes, 19},
    {"a middle buffer: bad handle", OUTPUT_WRITES "-e inject=write:error=EBADF:when=20", 6,
     "0002:0005", Kept::writes, 19},
    {"last part at the close: disk full", OUTPUT_WRITES "-e inject=write:error=ENOSPC:when=LAST",
     101, "0001:0009", Kept::allButLast},
    // Interrupted writes are made again: every other write to the file, from the first on.
    {"every other write interrupted", OUTPUT_WRITES "-e inject=write:error=EINTR:when=1+2", 0,
     nullptr, Kept::everything},
    {"close of vornel.out: disk error",
     "-P FOLDER/vornel.out -e trace=close -e inject=close:error=EIO", 101, "0001:0009",
     Kept::everything},
};

// What vornel.out holds before a run that strace's -P (which wants a file that exists) names it.
const std::string oldOutput = "an old run's text\r\n";

void expectKept(const RunResult& result, Kept kept, int count,
                const std::vector<uint64_t>& writes) {
  const std::string& listing = referenceListing(listingN);
  uint64_t size = 0;
  switch (kept) {
    case Kept::none:
      EXPECT_FALSE(result.output.has_value());
      return;
    case Kept::everything:
      size = listing.size();
      break;
    case Kept::empty:
      size = 0;
      break;
    case Kept::old:
      ASSERT_TRUE(result.output.has_value());
      EXPECT_EQ(*result.output, oldOutput);
      return;
    case Kept::writes:
      for (int i = 0; i < count; ++i) size += writes[i];
      break;
    case Kept::allButLast:
      size = listing.size() - writes.back();
      break;
    case Kept::limit:
      size = writes[0] + writes[1] + count;
      break;
  }
  ASSERT_TRUE(result.output.has_value());
  EXPECT_EQ(result.output->size(), size);
  EXPECT_TRUE(*result.output == listing.substr(0, size));
}

void expectReport(const RunResult& result, int status, const char* location) {
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, status) << result.diagnostics;
  if (location == nullptr) {
    EXPECT_EQ(result.diagnostics, "");
    return;
  }
  char report[48];
  std::snprintf(report, sizeof report, "Runtime error %03d at %s.\r\n", status, location);
  const size_t at = result.standardOutput.find("Runtime");
  ASSERT_NE(at, std::string::npos) << result.standardOutput;
  EXPECT_EQ(result.standardOutput.substr(at), report);
}

class SystemCallFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!straceWorks()) GTEST_SKIP() << "strace cannot trace here";
  }
};

TEST_F(SystemCallFaults, EveryCase) {
  const std::vector<uint64_t> writes = plainWriteSizes();
  ASSERT_GE(writes.size(), 21u);
  for (const SyscallCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("vornel.in", std::to_string(listingN));
    if (std::string(c.strace).find("vornel.out") != std::string::npos) {
      folder.write("vornel.out", oldOutput);
    }
    const std::string options = withLast(expand(c.strace, folder.path()), writes.size());
    bool injected = false;
    RunResult result = runUnderStrace(folder, options, &injected);
    EXPECT_TRUE(injected) << "no fault injected: no call the program makes here fits " << options;
    expectReport(result, c.status, c.location);
    expectKept(result, c.kept, c.count, writes);
    EXPECT_FALSE(holdsSpacePastEnd(folder));  // on ext4, where the failed run had reserved
  }
}

TEST_F(SystemCallFaults, ReservationRefusedOrUnknownFileSystem) {
  // On ext4 the listing's space is reserved ahead (fstatfs, then fallocate). A reservation the
  // disk has no room for, or a file system that cannot be told, leaves the plain writes: the
  // same listing, and no space held past its end.
#if !defined(VORNEL_HAVE_FALLOCATE)
  GTEST_SKIP() << "this build reserves no space";
#endif
  const std::vector<uint64_t> writes = plainWriteSizes();
  const char* const refusals[] = {
      "-P FOLDER/vornel.out -e trace=fallocate -e inject=fallocate:error=ENOSPC",
      "-P FOLDER/vornel.out -e trace=%fstatfs -e inject=%fstatfs:error=EIO",
  };
  for (const char* refusal : refusals) {
    SCOPED_TRACE(refusal);
    ScratchFolder folder;
    if (!onExt4(folder)) GTEST_SKIP() << "the temporary folder is not on ext4";
    folder.write("vornel.in", std::to_string(listingN));
    folder.write("vornel.out", oldOutput);
    bool injected = false;
    RunResult result = runUnderStrace(folder, expand(refusal, folder.path()), &injected);
    EXPECT_TRUE(injected);
    expectReport(result, 0, nullptr);
    expectKept(result, Kept::everything, 0, writes);
    EXPECT_FALSE(holdsSpacePastEnd(folder));
  }
}

TEST_F(SystemCallFaults, GiveBackRefusedLeavesItToTheNextRunsCut) {
  // A run that fails midway gives back what the reservation holds past the file's end by a cut
  // to the file's own size. Where the system refuses that cut too (the first cut is the old
  // file's to nothing, the second the give-back), the report and the prefix are the failure's
  // alone and the space stays held until the next run cuts the old file.
#if !defined(VORNEL_HAVE_FALLOCATE)
  GTEST_SKIP() << "this build reserves no space";
#endif
  const std::vector<uint64_t> writes = plainWriteSizes();
  ScratchFolder folder;
  if (!onExt4(folder)) GTEST_SKIP() << "the temporary folder is not on ext4";
  folder.write("vornel.in", std::to_string(listingN));
  folder.write("vornel.out", oldOutput);
  const std::string options = expand("-P FOLDER/vornel.out -e trace=write," CUTS
                                     " -e inject=write:error=EIO:when=20 "
                                     "-e inject=" CUTS ":error=EIO:when=2",
                                     folder.path());
  bool injected = false;
  const RunResult failed = runUnderStrace(folder, options, &injected);
  EXPECT_TRUE(injected);
  expectReport(failed, 101, "0002:0005");
  expectKept(failed, Kept::writes, 19, writes);
  EXPECT_TRUE(holdsSpacePastEnd(folder));
  const RunResult next = runBinary(folder, "", "", "");
  EXPECT_EQ(next.status, 0);
  expectKept(next, Kept::everything, 0, writes);
  EXPECT_FALSE(holdsSpacePastEnd(folder));
}

TEST_F(SystemCallFaults, ListingPartsEndAtTheFilesMultiplesOfThePart) {
  // The count line, then parts that each end at a multiple of the part in the file (the first
  // shorter by the count line), then the rest at the close: whole large pages for the system.
  const std::vector<uint64_t> writes = plainWriteSizes();
  ASSERT_GE(writes.size(), 4u);
  EXPECT_EQ(writes[0], std::string("58786\r\n").size());
  uint64_t end = writes[0];
  for (size_t i = 1; i + 1 < writes.size(); ++i) {
    end += writes[i];
    EXPECT_EQ(end % vornel::smallFill, 0u) << "write " << i;
    if (i > 1) {
      EXPECT_EQ(writes[i], vornel::smallFill) << "write " << i;
    }
  }
  EXPECT_LT(writes.back(), vornel::smallFill);
}

TEST_F(SystemCallFaults, FileSizeLimitAtABufferBoundary) {
  // The limit at the end of the first listing buffer and one byte either side: a write that
  // stops short, one that stops exactly at the end of its buffer, and one that the limit meets
  // at its first byte all leave exactly the bytes below the limit.
  const std::vector<uint64_t> writes = plainWriteSizes();
  const uint64_t boundary = writes[0] + writes[1];
  for (int past : {-1, 0, 1}) {
    SCOPED_TRACE(past);
    ScratchFolder folder;
    folder.write("vornel.in", std::to_string(listingN));
    const std::string launcher = "prlimit --fsize=" + std::to_string(boundary + past);
    RunResult result = runBinary(folder, "", "", "", launcher);
    expectReport(result, 101, "0002:0005");
    expectKept(result, Kept::limit, past, writes);
  }
}

TEST_F(SystemCallFaults, ClosedStandardOutputWhereNoFillerFileOpens) {
  // Neither /dev/null nor the root folder opens (a bare chroot): a closed standard output is
  // still never taken by vornel.out, whose bytes are the listing's, and the time line fails.
  ScratchFolder folder;
  folder.write("vornel.in", std::to_string(listingN));
  bool injected = false;
  RunResult result = runUnderStrace(
      folder, "-P /dev/null -P / -e trace=openat -e inject=openat:error=ENOENT", &injected, ">&-");
  EXPECT_TRUE(injected);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 6);
  ASSERT_TRUE(result.output.has_value());
  EXPECT_GT(result.output->size(), 7u);
  EXPECT_TRUE(*result.output == referenceListing(listingN).substr(0, result.output->size()));
}

}  // namespace
