// An in-memory write ring in place of the kernel's, with one planned failure. Writes taken stay
// in flight until the pipeline waits for a completion, and are then written to the file, oldest
// first, as one kernel worker does. A write refused stays queued and would go with the next
// submission, as in the kernel, so a stale write shows in the bytes. Using a ring after tearing
// it down aborts. The hand-overs (offset and
// size of each write queued) are left in "handovers.txt" when the process ends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

enum class RingFailure {
  none,
  refuse,           // the submission of a hand-over is refused: -error, or none taken (error 0)
  failCompletion,   // a hand-over completes with -error, nothing written
  shortCompletion,  // a hand-over writes only its first half
  failWait,         // waiting while that hand-over is the oldest in flight fails with -error
  failPosition,     // the call-th position query fails
  failSetPosition,  // the call-th position change fails
};

struct RingFault {
  RingFailure what = RingFailure::none;
  int at = 0;                // the hand-over or call it strikes, 1-based; -1: the last hand-over
  int error = 0;             // an errno value
  bool persistent = false;   // refuse, failWait: every time, and for every later hand-over too
  bool cancelFails = false;  // the kernel cannot promise a cancel: writes in flight are lost
  int cutError = 0;          // the first cut of the file fails with it (0: it works)
  // The cancel finishes what is in flight but its completions are never seen, as where a kernel
  // posts them only at a later call.
  bool completionsUnseen = false;
};

// Puts the fake in place of the ring (in the child). `handOvers` resolves `at` = -1.
void installFakeRing(RingFault fault, int handOvers);

struct HandOver {
  int64_t offset;
  uint32_t size;
};

// Besides the planned failure, the call-th change of the file's position fails with `error`.
void alsoFailSetPosition(int call, int error);

std::vector<HandOver> readHandOvers(const std::string& folder);

}  // namespace testing_support
