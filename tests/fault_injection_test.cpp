// Every input/output operation of a run, failed through the platform seam with each error it
// can meet: the report, the exit status, the step's location and what vornel.out holds after.
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <string>

#include "fault_platform.h"
#include "harness.h"
#include "platform/output_file.h"
#include "text_checks.h"

namespace {

using testing_support::CallCounts;
using testing_support::Fault;
using testing_support::holdsSpacePastEnd;
using testing_support::inFolder;
using testing_support::installFaults;
using testing_support::Op;
using testing_support::readCallCounts;
using testing_support::referenceListing;
using testing_support::runWithInput;
using testing_support::ScratchFolder;

enum class After { noFile, empty, writtenBytes, complete };

struct FaultCase {
  const char* name;
  Op op;
  int call;  // 1-based; 0: the last call of the clean run
  vornel::DosError error;
  const char* location;
  After after;
};

// About 70 parts of 64 KiB; and the first N written in full buffers, about 130 of them.
constexpr int listingN = 13;
constexpr int largeListingN = 15;

CallCounts cleanRun(int n) {
  ScratchFolder folder;
  auto result = runWithInput(folder, std::to_string(n), [] { installFaults({Op::count, 0, 0}); });
  EXPECT_EQ(result.status, 0);
  return readCallCounts(folder.path().c_str());
}

std::string report(vornel::DosError error, const char* location) {
  char text[64];
  std::snprintf(text, sizeof text, "Runtime error %03u at %s.\r\n", static_cast<unsigned>(error),
                location);
  return text;
}

// What vornel.out holds after a failure: exactly the bytes the writes that worked stored.
void expectWrittenBytes(const testing_support::RunResult& result, const CallCounts& counts, int n) {
  ASSERT_TRUE(result.output.has_value());
  EXPECT_EQ(result.output->size(), counts.bytesWritten);
  EXPECT_TRUE(*result.output == referenceListing(n).substr(0, counts.bytesWritten));
  EXPECT_LT(result.output->size(), referenceListing(n).size());
}

class FaultInjection : public ::testing::TestWithParam<int> {};

TEST_P(FaultInjection, EveryOperationAndItsErrors) {
  const int n = GetParam();
  const CallCounts clean = cleanRun(n);
  const int writes = clean.calls[static_cast<int>(Op::writeFile)];
  ASSERT_GE(writes, 4);  // the count line, the listing's buffers, the last at close
  const int reads = clean.calls[static_cast<int>(Op::readFile)];
  ASSERT_GE(reads, 1);

  const FaultCase cases[] = {
      {"open input: not found", Op::openRead, 1, 2, "0001:0002", After::noFile},
      {"open input: path not found", Op::openRead, 1, 3, "0001:0002", After::noFile},
      {"open input: no handle", Op::openRead, 1, 4, "0001:0002", After::noFile},
      {"open input: access denied", Op::openRead, 1, 5, "0001:0002", After::noFile},
      {"create output: path not found", Op::createWrite, 1, 3, "0001:0003", After::noFile},
      {"create output: no handle", Op::createWrite, 1, 4, "0001:0003", After::noFile},
      {"create output: access denied", Op::createWrite, 1, 5, "0001:0003", After::noFile},
      {"read input: read error", Op::readFile, 1, 100, "0001:0004", After::empty},
      {"read input: invalid handle", Op::readFile, 1, 6, "0001:0004", After::empty},
      {"count line: disk full", Op::writeFile, 1, 101, "0001:0005", After::writtenBytes},
      {"count line: invalid handle", Op::writeFile, 1, 6, "0001:0005", After::writtenBytes},
      {"first listing buffer: disk full", Op::writeFile, 2, 101, "0002:0005", After::writtenBytes},
      {"first listing buffer: access denied", Op::writeFile, 2, 5, "0002:0005",
       After::writtenBytes},
      {"middle listing buffer: disk full", Op::writeFile, 9, 101, "0002:0005", After::writtenBytes},
      {"last buffer at close: disk full", Op::writeFile, 0, 101, "0001:0009", After::writtenBytes},
      {"last buffer at close: invalid handle", Op::writeFile, 0, 6, "0001:0009",
       After::writtenBytes},
      {"elapsed-time line: disk full", Op::writeStandardOutput, 1, 101, "0001:0007",
       After::writtenBytes},
      {"elapsed-time line: invalid handle", Op::writeStandardOutput, 1, 6, "0001:0007",
       After::writtenBytes},
      {"close input: invalid handle", Op::closeFile, 1, 6, "0001:0008", After::writtenBytes},
      {"close output: write error", Op::closeFile, 2, 101, "0001:0009", After::complete},
      {"close output: invalid handle", Op::closeFile, 2, 6, "0001:0009", After::complete},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int call = c.call != 0 ? c.call : writes;
    ScratchFolder folder;
    auto result = runWithInput(folder, std::to_string(n), [&] {
      installFaults({c.op, call, c.error});
    });
    EXPECT_EQ(result.status, c.error);
    EXPECT_EQ(result.signal, 0);
    const std::string expectedReport = report(c.error, c.location);
    if (c.op == Op::writeStandardOutput) {
      // The time line failed; the report itself still reaches standard output.
      EXPECT_EQ(result.standardOutput, expectedReport);
    } else if (c.op == Op::closeFile || (c.op == Op::writeFile && c.call == 0)) {
      EXPECT_EQ(result.standardOutput.substr(result.standardOutput.find("\r\n") + 2),
                expectedReport);
    } else {
      EXPECT_EQ(result.standardOutput, expectedReport);
    }
    EXPECT_EQ(result.diagnostics.rfind("vornel: ", 0), 0u);
    EXPECT_FALSE(holdsSpacePastEnd(folder));
    const CallCounts counts = readCallCounts(folder.path().c_str());
    switch (c.after) {
      case After::noFile:
        EXPECT_FALSE(result.output.has_value());
        break;
      case After::empty:
        EXPECT_EQ(result.output, std::string());
        break;
      case After::writtenBytes:
        // Exactly what had reached the file; the buffered rest was not flushed.
        expectWrittenBytes(result, counts, n);
        break;
      case After::complete:
        EXPECT_TRUE(result.output == referenceListing(n));
        break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SmallAndLargeParts, FaultInjection,
                         ::testing::Values(listingN, largeListingN));

TEST(FaultInjectionEveryWrite, EachWriteCallFailsInTurn) {
  // Every write to vornel.out of a run, failed one at a time: the count line's (0001:0005), each
  // listing part's (0002:0005) and the last part's at the close (0001:0009). Each leaves exactly
  // the bytes of the writes before it.
  const CallCounts clean = cleanRun(listingN);
  const int writes = clean.calls[static_cast<int>(Op::writeFile)];
  // The count line, one write for each part the file's multiples of smallFill end, the rest.
  ASSERT_EQ(writes, 2 + static_cast<int>(referenceListing(listingN).size() / vornel::smallFill));
  for (int call = 1; call <= writes; ++call) {
    SCOPED_TRACE(call);
    const char* location = call == 1 ? "0001:0005" : call == writes ? "0001:0009" : "0002:0005";
    ScratchFolder folder;
    auto result = runWithInput(folder, std::to_string(listingN), [&] {
      installFaults({Op::writeFile, call, vornel::dos::diskWriteError});
    });
    EXPECT_EQ(result.status, 101);
    EXPECT_EQ(result.signal, 0);
    const std::string expected = report(vornel::dos::diskWriteError, location);
    // A failure at the close comes after the time line.
    EXPECT_EQ(result.standardOutput.substr(result.standardOutput.size() - expected.size()),
              expected);
    expectWrittenBytes(result, readCallCounts(folder.path().c_str()), listingN);
    EXPECT_FALSE(holdsSpacePastEnd(folder));
  }
}

TEST(FaultInjectionOnce, ReservationRefusedOrStoppedMidway) {
  // A reservation refused, or stopped with part of the space held (a disk without room for
  // all): what it holds is given back at once and the listing is written whole with plain
  // writes, as where nothing is reserved.
  for (const bool partial : {false, true}) {
    SCOPED_TRACE(partial);
    ScratchFolder folder;
    auto result = runWithInput(folder, std::to_string(largeListingN), [&] {
      Fault fault{Op::reserveSpace, 1, vornel::dos::diskWriteError};
      fault.partial = partial;
      installFaults(fault);
    });
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.output == referenceListing(largeListingN));
    EXPECT_EQ(readCallCounts(folder.path().c_str()).calls[static_cast<int>(Op::releaseSpace)], 1);
    EXPECT_FALSE(holdsSpacePastEnd(folder));
  }
}

TEST(FaultInjectionOnce, TheCauseChoosesTheAdvice) {
  struct CauseCase {
    const char* name;
    Fault fault;
    const char* input;  // nullptr: no vornel.in
    std::string sentence;
  };
  const std::string countLine = "vornel: cannot write the count line to vornel.out in {folder}";
  const CauseCase cases[] = {
      {"a reader that ended",
       {Op::writeFile, 1, 101, vornel::ErrorCause::readerEnded},
       "12",
       countLine + ": disk write error; the program reading vornel.out ended early\n"},
      {"a file-size limit",
       {Op::writeFile, 1, 101, vornel::ErrorCause::fileSizeLimit},
       "12",
       countLine + ": disk write error; raise the file size limit (ulimit -f)\n"},
      {"no cause known",
       {Op::writeFile, 1, 101},
       "12",
       countLine + ": disk write error; check the disk vornel.out is on: it may be full or "
                   "failing\n"},
      {"a cause of another number is none",
       {Op::writeFile, 1, 6, vornel::ErrorCause::diskFull},
       "12",
       countLine + ": invalid handle; run vornel again: its file was closed under it\n"},
      {"standard output's reader ended",
       {Op::writeStandardOutput, 1, 101, vornel::ErrorCause::readerEnded},
       "5",
       "vornel: cannot write the elapsed time to standard output: disk write error; the program "
       "reading standard output ended early\n"},
      // The cause comes before the advice the run itself would give for a missing vornel.in.
      {"the folder gone, over the missing input's advice",
       {Op::openRead, 1, 2, vornel::ErrorCause::folderGone},
       nullptr,
       "vornel: cannot open vornel.in in {folder}: file not found; the current folder has been "
       "deleted: change to a folder that exists and run vornel there\n"},
  };
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    const Fault fault = c.fault;
    auto input = c.input != nullptr ? std::optional<std::string>(c.input) : std::nullopt;
    auto result = runWithInput(folder, input, [&] { installFaults(fault); });
    EXPECT_EQ(result.status, fault.error);
    EXPECT_EQ(result.diagnostics, testing_support::inFolder(c.sentence, folder.path()));
  }
}

TEST(FaultInjectionOnce, RefusedOutputSaysWhy) {
  // The create refused as the platform refuses it when another run holds vornel.out or standard
  // output goes into it: 5, and a sentence that says which.
  const std::string start = "vornel: cannot create vornel.out in {folder}: access denied; ";
  const struct {
    vornel::CreateRefusal refusal;
    std::string advice;
  } cases[] = {
      {{.why = vornel::Refusal::held, .holder = vornel::Holder::vornelRun, .holderProcess = 4321},
       "another run of vornel (process 4321) is writing it: wait until that run ends, or run "
       "this one in another folder"},
      // Standard output is the very file: the report goes to standard error, after the words.
      {{.why = vornel::Refusal::held,
        .holder = vornel::Holder::vornelRun,
        .standardOutputToo = true,
        .holderProcess = 4321},
       "another run of vornel (process 4321) is writing it: wait until that run ends, or run "
       "this one in another folder; standard output goes into it too: send standard output "
       "elsewhere"},
      {{.why = vornel::Refusal::held,
        .holder = vornel::Holder::otherProgram,
        .holderProcess = 4321},
       "another program (process 4321) holds a lock on vornel.out: wait until it ends, or run "
       "vornel in another folder"},
      {{.why = vornel::Refusal::held, .holder = vornel::Holder::unknown, .holderProcess = 4321},
       "another run of vornel or another program (process 4321) holds a lock on vornel.out: "
       "wait until it ends, or run vornel in another folder"},
      {{.why = vornel::Refusal::held, .holder = vornel::Holder::unknown, .holderProcess = 0},
       "another run of vornel or another program is writing it: wait until it ends, or run this "
       "one in another folder"},
      {{vornel::Refusal::isStandardOutput},
       "standard output goes into it too, where the time line would be written into the file: "
       "send standard output elsewhere"},
      {{vornel::Refusal::isStandardOutputStream},
       "standard output goes into it too, where the time line would be spliced into the "
       "listing: send standard output elsewhere"},
      {{vornel::Refusal::isInput},
       "vornel.out is vornel.in under another name (a link), which the listing would "
       "overwrite: make vornel.out a file of its own"},
      {{vornel::Refusal::none},
       "check that vornel.out is no folder and that you may write it and its folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.advice);
    ScratchFolder folder;
    auto result = runWithInput(folder, "9", [&] {
      installFaults(
          {Op::createWrite, 1, vornel::dos::accessDenied, vornel::ErrorCause::unknown, c.refusal});
    });
    EXPECT_EQ(result.status, 5);
    const std::string sentence = inFolder(start + c.advice + "\n", folder.path());
    if (c.refusal.standardOutputToo) {
      EXPECT_EQ(result.standardOutput, "");
      EXPECT_EQ(result.diagnostics, report(5, "0001:0003") + sentence);
    } else {
      EXPECT_EQ(result.standardOutput, report(5, "0001:0003"));
      EXPECT_EQ(result.diagnostics, sentence);
    }
    EXPECT_FALSE(result.output.has_value());
  }
}

// The number of listing lines an interrupted run says vornel.out holds; -1 when it says none.
long linesSaid(const std::string& diagnostics) {
  return testing_support::linesSaid(diagnostics, 58786);
}

// The first `lines` lines of `text`, line ends included.
std::string firstLines(const std::string& text, long lines) {
  size_t end = 0;
  for (long i = 0; i < lines; ++i) end = text.find("\r\n", end) + 2;
  return text.substr(0, end);
}

TEST(FaultInjectionOnce, InterruptAtEachLook) {
  // The run looks for an interrupt before the listing, after each buffer handed over and at the
  // close. From each look on an interrupt is there: the run ends by its signal with the count
  // line and exactly the lines it names in the file, what was still buffered dropped.
  const int looks = cleanRun(listingN).calls[static_cast<int>(Op::pendingInterrupt)];
  ASSERT_GE(looks, 4);
  long before = -1;
  for (int look : {1, 2, looks / 2, looks - 1, looks}) {
    SCOPED_TRACE(look);
    ScratchFolder folder;
    auto result = runWithInput(folder, std::to_string(listingN), [&] {
      installFaults({Op::pendingInterrupt, look, SIGTERM});
    });
    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_EQ(result.standardOutput, "");
    const long lines = linesSaid(result.diagnostics);
    ASSERT_GE(lines, 0) << result.diagnostics;
    EXPECT_TRUE(result.output == firstLines(referenceListing(listingN), lines + 1));
    if (look == 1) {
      EXPECT_EQ(lines, 0);
    }
    if (look == looks) {
      EXPECT_EQ(lines, before);  // the close hands nothing over first
    } else {
      EXPECT_GT(lines, before);
    }
    EXPECT_LT(lines, 58786);
    EXPECT_FALSE(holdsSpacePastEnd(folder));
    before = lines;
  }
}

TEST(FaultInjectionOnce, InterruptWhenTheCutLineCannotBeEnded) {
  // The first part ends at the file's first multiple of the part, inside a line: the interrupt
  // seen after it has the line's rest written. Where that write fails the cut line is not
  // counted, and the file is the part alone.
  for (const bool endFails : {false, true}) {
    SCOPED_TRACE(endFails);
    ScratchFolder folder;
    auto result = runWithInput(folder, std::to_string(listingN), [&] {
      // Writes: the count line, the first part, then the cut line's rest.
      installFaults({Op::pendingInterrupt, 2, SIGTERM},
                    {Op::writeFile, endFails ? 3 : 0, vornel::dos::diskWriteError});
    });
    EXPECT_EQ(result.signal, SIGTERM);
    const long lines = linesSaid(result.diagnostics);
    ASSERT_GT(lines, 0) << result.diagnostics;
    ASSERT_TRUE(result.output.has_value());
    const std::string whole = firstLines(referenceListing(listingN), lines + 1);
    if (endFails) {
      EXPECT_EQ(result.output->size(), vornel::smallFill);
      EXPECT_TRUE(*result.output == referenceListing(listingN).substr(0, vornel::smallFill));
      EXPECT_TRUE(result.output->starts_with(whole));
      EXPECT_GT(result.output->size(), whole.size());
    } else {
      EXPECT_GT(result.output->size(), vornel::smallFill);
      EXPECT_TRUE(result.output == whole);
    }
  }
}

TEST(FaultInjectionOnce, SecondReadOfALongInput) {
  // The number after more blanks than one block holds: its read is the second.
  ScratchFolder folder;
  auto result = runWithInput(folder, std::string(3000, ' ') + "7", [] {
    installFaults({Op::readFile, 2, 100});
  });
  EXPECT_EQ(result.status, 100);
  EXPECT_EQ(result.standardOutput, report(100, "0001:0004"));
  EXPECT_EQ(result.output, std::string());
}

TEST(FaultInjectionOnce, StackRunningLow) {
  // The stack's limit a little below the frame that asks for it: 4 KiB leave the count's check
  // too little room, before the count line; 8 KiB leave the count enough and the walk's check,
  // which asks room for its deepest nesting, too little. Then the count line is in the file and
  // the listing buffered so far is dropped.
  struct Case {
    uintptr_t room;
    const char* location;
    const char* step;
    const char* output;
  };
  for (const Case& c : {Case{4096, "0003:0001", "the triangulation count", ""},
                        Case{8192, "0002:0004", "the selection search", "58786\r\n"}}) {
    SCOPED_TRACE(c.location);
    static uintptr_t room;
    room = c.room;
    ScratchFolder folder;
    auto result = runWithInput(folder, std::to_string(listingN), [] {
      vornel::platform.stackLowLimit = [] {
        char here = 0;
        return reinterpret_cast<uintptr_t>(&here) - room;
      };
    });
    EXPECT_EQ(result.status, 202);
    EXPECT_EQ(result.standardOutput, report(202, c.location));
    EXPECT_EQ(result.diagnostics, std::string("vornel: ") + c.step +
                                      ": stack overflow; raise the stack limit (ulimit -s)\n");
    EXPECT_EQ(result.output, std::string(c.output));
  }
}

TEST(FaultInjectionOnce, SuccessfulRunClosesBothFilesAndWritesEverything) {
  ScratchFolder folder;
  auto result = runWithInput(folder, std::to_string(listingN), [] {
    installFaults({Op::count, 0, 0});
  });
  ASSERT_EQ(result.status, 0);
  const CallCounts counts = readCallCounts(folder.path().c_str());
  EXPECT_EQ(counts.calls[static_cast<int>(Op::closeFile)], 2);
  EXPECT_EQ(counts.bytesWritten, referenceListing(listingN).size());
  EXPECT_TRUE(result.output == referenceListing(listingN));
}

}  // namespace
