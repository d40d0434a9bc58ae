// The listing's write pipeline: full buffers handed to the kernel's ring to write at their own
// offsets while the search goes on, at most writesInFlight at a time, retired oldest first.
// The words queued, taken, completion and in flight are those of write_ring.h.
//
// What it promises, whatever the ring does:
// - the bytes reach the file in order, each buffer at its own offset, and a buffer is given
//   back (its slot reused) only once all of its bytes are in the file;
// - a write the kernel did not take never goes with a later one: the same write is offered
//   again, a bounded number of times, else the ring is left and the rest written plainly;
// - after a failure nothing in flight can still land: every write is waited for, or cancelled,
//   before the file is cut to the bytes that preceded the failing one.
#include "platform/async_write.h"

#include <unistd.h>

#include <cerrno>

#include "platform/dos_errors.h"
#include "platform/write_ring.h"

namespace vornel {
namespace {

// A refusal that taking a completion may cure (EAGAIN, EBUSY, none taken) is tried again this
// many times; an interrupted call this many times more.
constexpr int busyTries = 8;
constexpr int interruptTries = 64;

enum class Mode : uint8_t { untried, ring, plain, failed };

struct Write {
  const char* data;
  uint32_t size;
  int64_t offset;
  bool completed;  // its completion was taken
  bool lost;       // the ring was left before its completion could be taken
  int32_t result;
};

struct Pipeline {
  Mode mode;
  FileHandle handle;
  int count;   // writes in the slots, in flight or completed but not yet retired
  int oldest;  // the slot of the oldest
  Write slot[writesInFlight];
  int64_t next;      // the offset of the next write
  DosError failure;  // the first failure met
  int64_t kept;      // the file's length after it: the bytes before the failing write
  DosError lostError;
  bool lostSettled;  // the cancel worked: no lost write is still in flight
  bool beside;       // the ring's worker may copy on a processor this thread is not on
} pipeline;

bool retryable(int error, int tries) {
  if (error == -EINTR) return tries < busyTries + interruptTries;
  return (error == -EAGAIN || error == -EBUSY) && tries < busyTries;
}

// Writes are retired in order, so the first failure noted is the earliest in the file.
void noteFailure(DosError error, int64_t length) {
  if (pipeline.failure != dos::ok) return;
  pipeline.failure = error;
  pipeline.kept = length;
}

void recordCompletion(uint32_t tag, int32_t result) {
  if (tag >= static_cast<uint32_t>(writesInFlight)) return;
  Write& write = pipeline.slot[tag];
  write.completed = true;
  write.result = result;
}

// Leaves the ring when its completions cannot be taken: cancels what is in flight, takes the
// completions that then exist, and marks the writes still without one as lost.
// A cancel that worked leaves nothing in flight: a lost write then either landed or never
// began, and is written again plainly, the same bytes at the same offset. Where the kernel
// cannot promise the cancel, a lost write may still be copying out of its buffer: it is the
// failure reported, and might still land after the file is cut; nothing more can be done
// about it from here.
void abandonRing(int waitError) {
  pipeline.lostSettled = ringOps.cancelAll() == 0;
  uint32_t tag;
  int32_t result;
  while (ringOps.takeCompletion(false, &tag, &result) == 0) recordCompletion(tag, result);
  for (int i = 0; i < pipeline.count; ++i) {
    Write& write = pipeline.slot[(pipeline.oldest + i) % writesInFlight];
    write.lost = !write.completed;
  }
  pipeline.lostError = dosErrorFromErrno(-waitError, IoKind::write);
  ringOps.tearDown();
  pipeline.mode = Mode::plain;
}

// Waits until the oldest write has its completion, or the ring has been left.
void awaitOldest() {
  const Write& oldest = pipeline.slot[pipeline.oldest];
  int tries = 0;
  while (!oldest.completed && !oldest.lost) {
    uint32_t tag;
    int32_t result;
    const int error = ringOps.takeCompletion(true, &tag, &result);
    if (error == 0) {
      recordCompletion(tag, result);
    } else if (!retryable(error, tries++)) {
      abandonRing(error);
    }
  }
}

// Writes bytes `from` .. size of a write plainly, at their offset.
void writeRest(const Write& write, uint32_t from) {
  while (from < write.size) {
    const int64_t n =
        ringOps.writeAt(pipeline.handle, write.data + from, write.size - from, write.offset + from);
    if (n <= 0) {
      const DosError error =
          n < 0 ? dosErrorFromErrno(static_cast<int>(-n), IoKind::write) : dos::diskWriteError;
      noteFailure(error, write.offset + from);
      return;
    }
    from += static_cast<uint32_t>(n);
  }
}

// Retires the oldest write: once it returns, the write's bytes are all in the file, or a
// failure is noted at the first of them that is not. After a failure it only waits.
void retireOldest() {
  awaitOldest();
  const Write write = pipeline.slot[pipeline.oldest];
  pipeline.oldest = (pipeline.oldest + 1) % writesInFlight;
  --pipeline.count;
  if (pipeline.failure != dos::ok) return;
  if (write.lost && !pipeline.lostSettled) {
    noteFailure(pipeline.lostError, write.offset);
  } else if (write.lost || write.result == -ECANCELED) {
    writeRest(write, 0);  // cancelled, or its fate unseen once nothing is in flight
  } else if (write.result < 0) {
    noteFailure(dosErrorFromErrno(-write.result, IoKind::write), write.offset);
  } else {
    writeRest(write, static_cast<uint32_t>(write.result));  // a short write's rest tells why
  }
}

// Offers one write to the ring; true when the kernel took it. A refusal that a completion may
// cure retires the oldest write first and offers the same write again.
bool submit(const char* data, uint32_t size) {
  const int index = (pipeline.oldest + pipeline.count) % writesInFlight;
  if (!ringOps.queueWrite(pipeline.handle, data, size, pipeline.next,
                          static_cast<uint32_t>(index))) {
    return false;
  }
  pipeline.slot[index] = Write{data, size, pipeline.next, false, false, 0};
  for (int tries = 0;; ++tries) {
    const int taken = ringOps.submitQueued();
    if (taken > 0) break;
    const int error = taken == 0 ? -EBUSY : taken;
    if (!retryable(error, tries)) return false;
    // Retiring keeps the slot free: the oldest goes and the count falls by one.
    if (error != -EINTR && pipeline.count > 0) retireOldest();
    if (pipeline.mode != Mode::ring || pipeline.failure != dos::ok) return false;
  }
  ++pipeline.count;
  pipeline.next += size;
  return true;
}

// Every write retired and the ring freed: from here on writes are plain.
void drainRing() {
  while (pipeline.count > 0) retireOldest();
  if (pipeline.mode == Mode::ring) ringOps.tearDown();
  pipeline.mode = Mode::plain;
}

// Plain writes go on at the file's position: it is set to the end of the writes retired.
void leaveRing() {
  drainRing();
  if (pipeline.failure != dos::ok) return;
  const int error = ringOps.setPosition(pipeline.handle, pipeline.next);
  if (error < 0) noteFailure(dosErrorFromErrno(-error, IoKind::write), pipeline.next);
}

// After a failure: once nothing in flight can land any more, the file is cut to the bytes that
// preceded the failing write. A cut that fails is the failure reported: the file may then hold
// bytes of later writes.
DosError settleFailure() {
  drainRing();
  int error = ringOps.cut(pipeline.handle, pipeline.kept);
  if (error == 0) error = ringOps.setPosition(pipeline.handle, pipeline.kept);
  if (error < 0) pipeline.failure = dosErrorFromErrno(-error, IoKind::write);
  pipeline.mode = Mode::failed;
  return pipeline.failure;
}

// The first hand-over chooses the way: the ring for a file with a position, else plain writes.
DosError startWriting(FileHandle handle) {
  pipeline.handle = handle;
  const int64_t at = ringOps.position(handle);
  if (at == -ESPIPE) {
    pipeline.mode = Mode::plain;  // a pipe or a terminal has no offsets to write at
    return dos::ok;
  }
  if (at < 0) {
    pipeline.failure = dosErrorFromErrno(static_cast<int>(-at), IoKind::write);
    pipeline.mode = Mode::failed;  // nothing was handed over: the file stays as it is
    return pipeline.failure;
  }
  pipeline.next = at;
  pipeline.mode = ringOps.setUp() ? Mode::ring : Mode::plain;
  pipeline.beside = pipeline.mode == Mode::ring && ringOps.workerBeside();
  return dos::ok;
}

}  // namespace

DosError writeAll(int fd, const char* data, uint32_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return dosErrorFromErrno(errno, IoKind::write);
    }
    if (n == 0) return dos::diskWriteError;
    data += n;
    size -= static_cast<uint32_t>(n);
  }
  return dos::ok;
}

DosError beginWritePosix(FileHandle handle, const char* data, uint32_t size) {
  if (pipeline.mode == Mode::untried) {
    const DosError error = startWriting(handle);
    if (error != dos::ok) return error;
  }
  if (pipeline.mode == Mode::failed) return pipeline.failure;
  if (pipeline.mode == Mode::plain) return writeAll(handle, data, size);
  if (pipeline.count == writesInFlight) retireOldest();  // the ring may be left while waiting
  const bool ringGoesOn = pipeline.mode == Mode::ring && pipeline.failure == dos::ok;
  if (ringGoesOn && submit(data, size)) return dos::ok;
  if (pipeline.failure == dos::ok) leaveRing();
  if (pipeline.failure != dos::ok) return settleFailure();
  return writeAll(handle, data, size);
}

bool writesRunBesidePosix() {
  return pipeline.mode == Mode::ring && pipeline.beside;
}

DosError finishWritePosix() {
  if (pipeline.mode == Mode::failed) return pipeline.failure;
  if (pipeline.mode != Mode::ring) return dos::ok;
  while (pipeline.count > 0 && pipeline.failure == dos::ok) retireOldest();
  if (pipeline.failure == dos::ok) leaveRing();
  if (pipeline.failure != dos::ok) return settleFailure();
  pipeline.mode = Mode::untried;  // a later hand-over starts afresh
  return dos::ok;
}

}  // namespace vornel
