// The write ring on liburing, where CMake found it (VORNEL_HAVE_LIBURING); elsewhere no ring is
// ever set up. The positional calls are plain POSIX.
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/write_ring.h"

#if VORNEL_HAVE_LIBURING
#include <liburing.h>
#endif

namespace vornel {
namespace {

#if VORNEL_HAVE_LIBURING

io_uring ring;

// Room for the writes in flight and as many again, so a write is never refused for want of room.
constexpr unsigned ringEntries = 2 * writesInFlight;

bool workerBeside;

// The worker runs on any processor this thread may use but the one it is on now, so that the
// kernel's copy does not wake on the processor of the search and take it from the search. This
// thread is left free to move: the scheduler keeps it where it runs unless it must move it, and
// then the worker only shares a processor until the next hand-over. With one processor allowed
// the worker keeps it. Without the registration (older kernels) the worker runs anywhere.
// Notes whether the worker can run beside this thread: it can where more than one processor is
// allowed.
void keepWorkerOffThisProcessor() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  workerBeside = sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 1;
  const int here = sched_getcpu();
  if (!workerBeside || here < 0 || here >= CPU_SETSIZE) return;
  CPU_CLR(here, &allowed);
  (void)io_uring_register_iowq_aff(&ring, sizeof allowed, &allowed);
}

bool setUpLiburing() {
  if (io_uring_queue_init(ringEntries, &ring, 0) < 0) return false;
  // Kernels before the write operation refuse every write in the ring: they write plainly.
  io_uring_probe* probe = io_uring_get_probe_ring(&ring);
  const bool writes = probe != nullptr && io_uring_opcode_supported(probe, IORING_OP_WRITE);
  io_uring_free_probe(probe);
  if (!writes) {
    io_uring_queue_exit(&ring);
    return false;
  }
  // One kernel worker: writes to one file take its lock in turn, and more workers only spin on
  // it. Kernels without the limit run as many as they like, and still write correctly.
  unsigned maxWorkers[2] = {1, 1};
  (void)io_uring_register_iowq_max_workers(&ring, maxWorkers);
  keepWorkerOffThisProcessor();
  return true;
}

bool queueWriteLiburing(FileHandle handle, const char* data, uint32_t size, int64_t offset,
                        uint32_t tag) {
  io_uring_sqe* sqe = io_uring_get_sqe(&ring);
  if (sqe == nullptr) return false;
  io_uring_prep_write(sqe, handle, data, size, static_cast<uint64_t>(offset));
  io_uring_sqe_set_flags(sqe, IOSQE_ASYNC);  // a kernel worker does the copy; this thread goes on
  io_uring_sqe_set_data64(sqe, tag);
  return true;
}

int submitQueuedLiburing() {
  return io_uring_submit(&ring);
}

int takeCompletionLiburing(bool wait, uint32_t* tag, int32_t* result) {
  io_uring_cqe* cqe = nullptr;
  const int error = wait ? io_uring_wait_cqe(&ring, &cqe) : io_uring_peek_cqe(&ring, &cqe);
  if (error < 0) return error;
  *tag = static_cast<uint32_t>(io_uring_cqe_get_data64(cqe));
  *result = cqe->res;
  io_uring_cqe_seen(&ring, cqe);
  return 0;
}

int cancelAllLiburing() {
  // Synchronous: a write a kernel worker has begun is waited for; the others never start.
  io_uring_sync_cancel_reg cancel;
  std::memset(&cancel, 0, sizeof cancel);
  cancel.fd = -1;
  cancel.flags = IORING_ASYNC_CANCEL_ANY | IORING_ASYNC_CANCEL_ALL;
  cancel.timeout.tv_sec = -1;  // no time limit
  cancel.timeout.tv_nsec = -1;
  const int result = io_uring_register_sync_cancel(&ring, &cancel);
  return result >= 0 || result == -ENOENT ? 0 : result;  // -ENOENT: nothing was in flight
}

void tearDownLiburing() {
  io_uring_queue_exit(&ring);
}

bool workerBesideLiburing() {
  return workerBeside;
}

#else

bool setUpLiburing() {
  return false;
}
bool queueWriteLiburing(FileHandle, const char*, uint32_t, int64_t, uint32_t) {
  return false;
}
int submitQueuedLiburing() {
  return -ENOSYS;
}
int takeCompletionLiburing(bool, uint32_t*, int32_t*) {
  return -ENOSYS;
}
int cancelAllLiburing() {
  return -ENOSYS;
}
void tearDownLiburing() {}
bool workerBesideLiburing() {
  return false;
}

#endif

int64_t positionPosix(FileHandle handle) {
  const off_t at = lseek(handle, 0, SEEK_CUR);
  return at < 0 ? -errno : at;
}

int setPositionPosix(FileHandle handle, int64_t offset) {
  return lseek(handle, static_cast<off_t>(offset), SEEK_SET) < 0 ? -errno : 0;
}

int cutPosix(FileHandle handle, int64_t length) {
  int result;
  do {
    result = ftruncate(handle, static_cast<off_t>(length));
  } while (result != 0 && errno == EINTR);
  return result != 0 ? -errno : 0;
}

int64_t writeAtPosix(FileHandle handle, const char* data, uint32_t size, int64_t offset) {
  ssize_t n;
  do {
    n = pwrite(handle, data, size, static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

}  // namespace

RingOps systemRing() {
  return RingOps{
      setUpLiburing,     queueWriteLiburing, submitQueuedLiburing, takeCompletionLiburing,
      cancelAllLiburing, tearDownLiburing,   workerBesideLiburing, positionPosix,
      setPositionPosix,  cutPosix,           writeAtPosix};
}

RingOps ringOps = systemRing();

}  // namespace vornel
