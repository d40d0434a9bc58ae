#include "platform/async_write.h"

#include <linux/io_uring.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_errors.h"

namespace vornel {
namespace {

struct Ring {
  bool tried;
  bool usable;
  int fd;
  unsigned* sqTail;
  unsigned* sqMask;
  unsigned* sqArray;
  unsigned* cqHead;
  unsigned* cqTail;
  unsigned* cqMask;
  io_uring_sqe* sqes;
  io_uring_cqe* cqes;
};

// The writes under way, oldest first. Each goes to its own offset, so the file's position is
// set past them all once they are done.
struct Write {
  const char* data;
  uint32_t size;
  off_t offset;
};

struct Writes {
  FileHandle handle;
  int count;
  int oldest;
  Write queue[writesInFlight];
  off_t next;        // where the next write goes
  DosError failure;  // the first failure met
  off_t keptLength;  // the file's length after it: the bytes before the failing write
} writes;

Ring ring;

// The kernel worker copies while this thread goes on only if they run on different processors:
// this thread stays on the one it runs on, and the worker is kept off it (when there is another).
void keepWorkerOffThisCpu(int ringFd) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  int here = sched_getcpu();
  if (here < 0 || !CPU_ISSET(here, &allowed) || CPU_COUNT(&allowed) < 2) return;
  cpu_set_t mine;
  CPU_ZERO(&mine);
  CPU_SET(here, &mine);
  CPU_CLR(here, &allowed);
  if (syscall(__NR_io_uring_register, ringFd, IORING_REGISTER_IOWQ_AFF, &allowed, sizeof allowed) ==
      0) {
    (void)sched_setaffinity(0, sizeof mine, &mine);
  }
}

bool setUpRing() {
  io_uring_params params;
  std::memset(&params, 0, sizeof params);
  long fd = syscall(__NR_io_uring_setup, 2 * writesInFlight, &params);
  if (fd < 0) return false;
  if (!(params.features & IORING_FEAT_SINGLE_MMAP)) {
    close(static_cast<int>(fd));
    return false;
  }
  size_t sqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
  size_t cqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
  size_t ringSize = sqSize > cqSize ? sqSize : cqSize;
  void* rings = mmap(nullptr, ringSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                     static_cast<int>(fd), IORING_OFF_SQ_RING);
  void* sqes = mmap(nullptr, params.sq_entries * sizeof(io_uring_sqe), PROT_READ | PROT_WRITE,
                    MAP_SHARED | MAP_POPULATE, static_cast<int>(fd), IORING_OFF_SQES);
  if (rings == MAP_FAILED || sqes == MAP_FAILED) {
    close(static_cast<int>(fd));
    return false;
  }
  auto* base = static_cast<char*>(rings);
  ring.fd = static_cast<int>(fd);
  ring.sqTail = reinterpret_cast<unsigned*>(base + params.sq_off.tail);
  ring.sqMask = reinterpret_cast<unsigned*>(base + params.sq_off.ring_mask);
  ring.sqArray = reinterpret_cast<unsigned*>(base + params.sq_off.array);
  ring.cqHead = reinterpret_cast<unsigned*>(base + params.cq_off.head);
  ring.cqTail = reinterpret_cast<unsigned*>(base + params.cq_off.tail);
  ring.cqMask = reinterpret_cast<unsigned*>(base + params.cq_off.ring_mask);
  ring.cqes = reinterpret_cast<io_uring_cqe*>(base + params.cq_off.cqes);
  ring.sqes = static_cast<io_uring_sqe*>(sqes);
  keepWorkerOffThisCpu(ring.fd);
  // One worker: writes to one file take its lock in turn, and more workers only spin on it.
  unsigned maxWorkers[2] = {1, 1};
  (void)syscall(__NR_io_uring_register, ring.fd, IORING_REGISTER_IOWQ_MAX_WORKERS, maxWorkers, 2);
  return true;
}

bool submit(const Write& write, uint64_t tag) {
  unsigned tail = *ring.sqTail;
  unsigned index = tail & *ring.sqMask;
  io_uring_sqe& sqe = ring.sqes[index];
  std::memset(&sqe, 0, sizeof sqe);
  sqe.opcode = IORING_OP_WRITE;
  sqe.flags = IOSQE_ASYNC;  // a kernel worker does the copy; this thread goes on
  sqe.fd = writes.handle;
  sqe.addr = reinterpret_cast<uint64_t>(write.data);
  sqe.len = write.size;
  sqe.off = static_cast<uint64_t>(write.offset);
  sqe.user_data = tag;
  ring.sqArray[index] = index;
  __atomic_store_n(ring.sqTail, tail + 1, __ATOMIC_RELEASE);
  long done;
  do {
    done = syscall(__NR_io_uring_enter, ring.fd, 1, 0, 0, nullptr, 0);
  } while (done < 0 && errno == EINTR);
  return done == 1;
}

// Results by write: completions may come in any order.
long results[writesInFlight];
bool resultIn[writesInFlight];

void reapOne() {
  for (;;) {
    unsigned head = *ring.cqHead;
    if (head != __atomic_load_n(ring.cqTail, __ATOMIC_ACQUIRE)) {
      const io_uring_cqe& cqe = ring.cqes[head & *ring.cqMask];
      results[cqe.user_data] = cqe.res;
      resultIn[cqe.user_data] = true;
      __atomic_store_n(ring.cqHead, head + 1, __ATOMIC_RELEASE);
      return;
    }
    long waited = syscall(__NR_io_uring_enter, ring.fd, 0, 1, IORING_ENTER_GETEVENTS, nullptr, 0);
    if (waited < 0 && errno != EINTR) {
      // The ring failed: mark what is under way as failed.
      for (int i = 0; i < writesInFlight; ++i) {
        if (!resultIn[i]) {
          results[i] = -EIO;
          resultIn[i] = true;
        }
      }
      return;
    }
  }
}

void noteFailure(DosError error, off_t length) {
  if (writes.failure == dos::ok || length < writes.keptLength) {
    if (writes.failure == dos::ok) writes.failure = error;
    writes.keptLength = length;
  }
}

// Waits for the oldest write; a short one has its rest written the plain way, which tells why
// it stops.
void finishOldest() {
  const int slot = writes.oldest;
  const Write& write = writes.queue[slot];
  while (!resultIn[slot]) reapOne();
  resultIn[slot] = false;
  long result = results[slot];
  writes.oldest = (writes.oldest + 1) % writesInFlight;
  --writes.count;
  if (result < 0) {
    noteFailure(dosErrorFromErrno(static_cast<int>(-result), IoKind::write), write.offset);
    return;
  }
  auto done = static_cast<uint32_t>(result);
  while (done < write.size) {
    ssize_t n = pwrite(writes.handle, write.data + done, write.size - done, write.offset + done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      noteFailure(n < 0 ? dosErrorFromErrno(errno, IoKind::write) : dos::diskWriteError,
                  write.offset + static_cast<off_t>(done));
      return;
    }
    done += static_cast<uint32_t>(n);
  }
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

void useSynchronousWrites() {
  ring.tried = true;
  ring.usable = false;
}

DosError beginWritePosix(FileHandle handle, const char* data, uint32_t size) {
  if (!ring.tried) {
    ring.tried = true;
    ring.usable = setUpRing();
  }
  if (writes.failure != dos::ok) return writes.failure;
  if (!ring.usable) return writeAll(handle, data, size);
  if (writes.count == 0) {
    writes.handle = handle;
    writes.next = lseek(handle, 0, SEEK_CUR);
    if (writes.next < 0) return writeAll(handle, data, size);  // no offsets here: the plain way
  }
  if (writes.count == writesInFlight) {
    finishOldest();
    if (writes.failure != dos::ok) return writes.failure;
  }
  const int slot = (writes.oldest + writes.count) % writesInFlight;
  writes.queue[slot] = Write{data, size, writes.next};
  if (!submit(writes.queue[slot], static_cast<uint64_t>(slot))) {
    // Not taken: this one the plain way, after those under way.
    while (writes.count > 0) finishOldest();
    if (writes.failure != dos::ok) return writes.failure;
    lseek(handle, writes.next, SEEK_SET);
    return writeAll(handle, data, size);
  }
  writes.next += size;
  ++writes.count;
  return dos::ok;
}

DosError finishWritePosix() {
  if (writes.count == 0 && writes.failure == dos::ok) return dos::ok;
  while (writes.count > 0) finishOldest();
  if (writes.failure != dos::ok) {
    // Nothing after the failing write stays: the file ends where the failure began.
    (void)!ftruncate(writes.handle, writes.keptLength);
    lseek(writes.handle, writes.keptLength, SEEK_SET);
    DosError failure = writes.failure;
    return failure;
  }
  lseek(writes.handle, writes.next, SEEK_SET);
  return dos::ok;
}

}  // namespace vornel
