// The kernel services the listing's write pipeline uses: a ring that takes writes and finishes
// them while the program goes on, and the positional file calls beside it. The real table is on
// liburing where CMake found it (elsewhere its ring is never there and every write is plain);
// tests put an in-memory one in its place.
//
// Words used here and in the pipeline:
// - queued: a write put into the ring but not yet taken by the kernel;
// - taken: accepted by the kernel, which will finish it and post its completion;
// - completion: a write's result, the bytes it stored or a negative errno, with its tag;
// - in flight: taken, and its completion not yet seen by the pipeline.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace vornel {

struct RingOps {
  // Sets up a ring that offers the write operation; false where there is none (plain writes).
  bool (*setUp)();
  // Puts one write of `size` bytes at `offset` into the ring; false when it has no room.
  bool (*queueWrite)(FileHandle handle, const char* data, uint32_t size, int64_t offset,
                     uint32_t tag);
  // Hands what is queued to the kernel: the number taken, or a negative errno. What is not
  // taken stays queued and goes with the next call: after a refusal the pipeline either calls
  // again for the same write or tears the ring down.
  int (*submitQueued)();
  // Takes one completion: 0 with its tag and result, or a negative errno. Without `wait`,
  // -EAGAIN says there is none yet.
  int (*takeCompletion)(bool wait, uint32_t* tag, int32_t* result);
  // Cancels every write in flight and returns once none of them can still reach the file;
  // their completions can then be taken without waiting. 0, or a negative errno where the
  // kernel cannot promise it.
  int (*cancelAll)();
  // Frees the ring; what is still queued is dropped.
  void (*tearDown)();
  // True when the ring set up has its worker on processors this thread is not on, so that the
  // worker copies the writes out beside it.
  bool (*workerBeside)();

  // The file's position, or a negative errno (-ESPIPE: a pipe or the like, written plainly).
  int64_t (*position)(FileHandle handle);
  int (*setPosition)(FileHandle handle, int64_t offset);  // 0 or a negative errno
  // Cuts the file to `length` bytes: 0 or a negative errno.
  int (*cut)(FileHandle handle, int64_t length);
  // One positional write: the bytes stored (0: none, a full disk), or a negative errno.
  int64_t (*writeAt)(FileHandle handle, const char* data, uint32_t size, int64_t offset);
};

// The table in use; starts as the system's.
extern RingOps ringOps;

RingOps systemRing();

}  // namespace vornel
