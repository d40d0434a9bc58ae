// A platform wrapper, in the manner of a fault-injecting environment: the file, standard output,
// interrupt and space operations are passed to the real ones and counted, and the chosen call
// of one of them fails with a chosen DOS error instead (a space reservation fails as
// Reservation::failed). What was counted is left in "calls.txt" when the
// process ends through endProcess.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace testing_support {

enum class Op {
  openRead,
  createWrite,
  readFile,
  writeFile,
  closeFile,
  writeStandardOutput,
  pendingInterrupt,
  reserveSpace,
  releaseSpace,
  count
};

struct Fault {
  Op op;
  int call;  // 1-based
  // The error number; for pendingInterrupt the interrupt (a signal's number), there from the
  // chosen look on.
  vornel::DosError error;
  vornel::ErrorCause cause = vornel::ErrorCause::unknown;  // given with it, as a mapping gives it
  vornel::CreateRefusal refusal{};                         // what a failing createWrite tells
  // A failing reserveSpace: refused outright, or `partial`: stopped with the first half of the
  // space held (where the system reserves any), as a disk without room for all stops it.
  bool partial = false;
};

// Installs the wrapper (in the child), with one fault or two. With `fault.call` 0 nothing
// fails: the run is only counted.
void installFaults(Fault fault, Fault also = {});

struct CallCounts {
  int calls[static_cast<int>(Op::count)] = {};
  uint64_t bytesWritten = 0;  // handed to the file by writes that succeeded
};

// Writes `text` to the file `name` from a process about to end (no stream to flush).
void leaveText(const char* name, const std::string& text);

// Reads what the wrapper left in a folder.
CallCounts readCallCounts(const char* folder);

}  // namespace testing_support
