// The platform services on POSIX systems. The ones beyond POSIX (the thread's stack attributes,
// flock, Linux's fallocate) are used where CMake found them; elsewhere the plain POSIX way is
// taken.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/platform.h"

#if defined(VORNEL_HAVE_FLOCK)
#include <sys/file.h>
#include <sys/sysmacros.h>
#endif

#if defined(VORNEL_HAVE_FALLOCATE)
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#if defined(VORNEL_HAVE_PTHREAD_GETATTR_NP)
#include <pthread.h>
#else
extern char** environ;  // the process's environment, which POSIX leaves to the program to declare
#endif

namespace vornel {
namespace {

// The signal that came; set by the handler, which does nothing else.
volatile sig_atomic_t interruptCame = 0;

void lookBeforeCall(int fd, uint32_t written) {
  handOverIfInterrupted(interruptCame != 0, fd, written);
}

// open, made again when a signal stopped it while no interrupt has come: an open of a FIFO
// waits for the other end.
int openWithRetry(const char* name, int flags, mode_t mode) {
  int fd;
  do {
    lookBeforeCall(-1, 0);
    fd = open(name, flags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

Status openReadPosix(const char* name, FileHandle* handle) {
  const int fd = openWithRetry(name, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return statusFromErrno(errno, IoKind::open);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return statusFromErrno(error, IoKind::open);
  }
  if (S_ISDIR(info.st_mode)) {
    // DOS cannot open a folder as a file: the open itself is refused.
    close(fd);
    return Status{dos::accessDenied};
  }
  *handle = fd;
  return Status{};
}

// One stored file: the same device and file number, and no character device. What is written
// to a character device (/dev/null, a terminal) is not kept, so a listing and a time line that
// both go to one lose nothing; into one regular file, FIFO, pipe, socket or block device they
// would overwrite or splice each other.
bool sharesStoredFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && !S_ISCHR(a.st_mode);
}

// The first line of a small text file (at most `size` - 1 bytes, ended by a NUL); empty when it
// cannot be read.
void readSmallFile(const char* name, char* out, uint32_t size) {
  out[0] = 0;
  const int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  const ssize_t n = read(fd, out, size - 1);
  close(fd);
  uint32_t length = n > 0 ? static_cast<uint32_t>(n) : 0;
  while (length > 0 && out[length - 1] == '\n') --length;
  out[length] = 0;
}

// Whether process `pid` is a run of this program, by the name the system keeps for each
// process (Linux's /proc/PID/comm, from its program's file name): the same as this process's.
// Without /proc, or where the holder's is not to be read, it cannot be told.
Holder holderOf(uint32_t pid) {
  char own[64];
  char theirs[64];
  char name[40];
  readSmallFile("/proc/self/comm", own, sizeof own);
  std::snprintf(name, sizeof name, "/proc/%u/comm", static_cast<unsigned>(pid));
  readSmallFile(name, theirs, sizeof theirs);
  if (own[0] == 0 || theirs[0] == 0) return Holder::unknown;
  return std::strcmp(own, theirs) == 0 ? Holder::vornelRun : Holder::otherProgram;
}

// The process whose fcntl lock keeps this one's from the whole file; 0 when none is told (no
// such lock, a lock from another namespace, or the look failed).
uint32_t fcntlHolder(int fd) {
  struct flock holder {};
  holder.l_type = F_WRLCK;
  holder.l_whence = SEEK_SET;
  if (fcntl(fd, F_GETLK, &holder) != 0 || holder.l_type == F_UNLCK || holder.l_pid <= 0) return 0;
  return static_cast<uint32_t>(holder.l_pid);
}

#if defined(VORNEL_HAVE_FLOCK)
// The process holding a flock lock on the file of `fd`, from the system's list of locks
// (Linux's /proc/locks, a line such as "3: FLOCK  ADVISORY  WRITE 4321 08:01:5678 0 EOF":
// the holder, the device's major and minor numbers in hex, the file number); 0 when not found.
// Static: the list of a busy system is long.
char lockList[64 * 1024];

uint32_t flockHolder(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return 0;
  const int list = open("/proc/locks", O_RDONLY | O_CLOEXEC);
  if (list < 0) return 0;
  const ssize_t n = read(list, lockList, sizeof lockList - 1);
  close(list);
  if (n <= 0) return 0;
  lockList[n] = 0;
  for (char* line = lockList; line != nullptr && *line != 0;) {
    char* end = std::strchr(line, '\n');
    if (end != nullptr) *end = 0;
    char kind[16];
    unsigned pid = 0;
    unsigned deviceMajor = 0;
    unsigned deviceMinor = 0;
    unsigned long long file = 0;
    if (std::sscanf(line, "%*d: %15s %*s %*s %u %x:%x:%llu", kind, &pid, &deviceMajor, &deviceMinor,
                    &file) == 5 &&
        std::strcmp(kind, "FLOCK") == 0 && deviceMajor == major(info.st_dev) &&
        deviceMinor == minor(info.st_dev) && file == info.st_ino) {
      return pid;
    }
    line = end != nullptr ? end + 1 : nullptr;
  }
  return 0;
}
#endif

// A lock that another process holds: the refusal names it where its lock tells who it is.
Status refuseHeld(uint32_t pid) {
  Status refused{dos::accessDenied};
  refused.refusal.why = Refusal::held;
  refused.refusal.holder = pid != 0 ? holderOf(pid) : Holder::unknown;
  refused.refusal.holderProcess = pid;
  return refused;
}

// A lock call's error: held, no locks on this file system (the run goes on without one, as it
// would have before), or a failure.
enum class LockResult { taken, held, none, failed };
LockResult lockResult(int result, int error) {
  if (result == 0) return LockResult::taken;
  if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP) return LockResult::none;
  return error == EACCES || error == EAGAIN || error == EWOULDBLOCK ? LockResult::held
                                                                    : LockResult::failed;
}

// Takes the whole file's write locks without waiting: a flock lock where the system has one,
// then an fcntl one, so that a program that locks either way (the flock tool, a script's
// lockf) keeps this run out, and this run keeps out both kinds. Locks are advisory: they keep
// out only those that ask for them. Another run of vornel holds both.
Status lockWhole(int fd) {
#if defined(VORNEL_HAVE_FLOCK)
  const int flocked = flock(fd, LOCK_EX | LOCK_NB);
  const LockResult whole = lockResult(flocked, errno);
  if (whole == LockResult::failed) return statusFromErrno(errno, IoKind::create);
  if (whole == LockResult::held) {
    // flock tells no holder: another run's fcntl lock may, else the system's list of locks.
    const uint32_t holder = fcntlHolder(fd);
    return refuseHeld(holder != 0 ? holder : flockHolder(fd));
  }
#endif
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  const int locked = fcntl(fd, F_SETLK, &lock);
  const int error = errno;
  switch (lockResult(locked, error)) {
    case LockResult::taken:
    case LockResult::none:
      return Status{};
    case LockResult::failed:
      return statusFromErrno(error, IoKind::create);
    case LockResult::held:
      break;
  }
  const uint32_t holder = fcntlHolder(fd);
  // Where flock is made of fcntl locks (NFS) this process's own flock lock is the one found.
  if (holder == static_cast<uint32_t>(getpid())) return Status{};
  return refuseHeld(holder);
}

Status refusedAs(Refusal why) {
  Status refused{dos::accessDenied};
  refused.refusal.why = why;
  return refused;
}

// vornel.out is checked before it is emptied: not vornel.in, not standard output or standard
// error (as stored files, `standardOutputToo`), not locked by another process; then it is
// locked and cut to nothing. A FIFO or a device is written as it is.
Status claimFile(int fd, struct stat& info, bool standardOutputToo) {
  struct stat other;
  if (protectedInput >= 0) {
    // vornel.in that cannot be looked at now is not emptied on a guess.
    if (fstat(protectedInput, &other) != 0) return statusFromErrno(errno, IoKind::create);
    if (sharesStoredFile(info, other)) return refusedAs(Refusal::isInput);
  }
  if (S_ISREG(info.st_mode)) {
    const Status locked = lockWhole(fd);
    if (locked.error != dos::ok) return locked;
  }
  if (standardOutputToo) {
    return refusedAs(S_ISREG(info.st_mode) ? Refusal::isStandardOutput
                                           : Refusal::isStandardOutputStream);
  }
  // A sentence of a failure or an interrupt would land inside the listing.
  if (fstat(2, &other) == 0 && sharesStoredFile(info, other)) {
    return refusedAs(Refusal::isStandardError);
  }
  if (!S_ISREG(info.st_mode)) return Status{};
  // Only a file with bytes or space in it is cut: ext4 takes a cut to nothing, even of an empty
  // file, for a file about to be replaced, and allocates all its blocks at its close (about a
  // quarter more system time at N = 16); an empty file may still hold space reserved past its
  // end. The size is looked at under the lock: another run may have written the file since the
  // look above.
  if (fstat(fd, &info) != 0) return statusFromErrno(errno, IoKind::create);
  if (info.st_size == 0 && info.st_blocks == 0) return Status{};
  int cut;
  do {
    cut = ftruncate(fd, 0);
  } while (cut != 0 && errno == EINTR);
  return cut == 0 ? Status{} : statusFromErrno(errno, IoKind::create);
}

// Standard output that cannot be looked at is taken as another file, as it was before. Whatever
// refuses the file, the refusal tells whether standard output is it.
Status checkAndClaim(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return statusFromErrno(errno, IoKind::create);
  struct stat other;
  const bool standardOutputToo = fstat(1, &other) == 0 && sharesStoredFile(info, other);
  Status claimed = claimFile(fd, info, standardOutputToo);
  if (claimed.error != dos::ok) claimed.refusal.standardOutputToo = standardOutputToo;
  return claimed;
}

Status createWritePosix(const char* name, FileHandle* handle) {
  const int fd = openWithRetry(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return statusFromErrno(errno, IoKind::create);
  const Status claimed = checkAndClaim(fd);
  if (claimed.error != dos::ok) {
    close(fd);  // with it go the locks this run may have taken
    return claimed;
  }
  *handle = fd;
  return Status{};
}

Status readFilePosix(FileHandle handle, char* buffer, uint32_t size, uint32_t* got) {
  ssize_t n;
  do {
    lookBeforeCall(handle, 0);  // an input that never ends is read in many calls
    n = read(handle, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return statusFromErrno(errno, IoKind::read);
  *got = static_cast<uint32_t>(n);
  return Status{};
}

// Whether a write to `fd` of a short text (at most PIPE_BUF bytes) goes through without
// waiting: always for a file, for a pipe while it has room. A look that fails is no answer:
// the write is made, so that the last words are not lost to it.
bool writableAtOnce(int fd) {
  pollfd look{fd, POLLOUT, 0};
  const int ready = poll(&look, 1, 0);
  return ready < 0 || (ready == 1 && (look.revents & POLLOUT) != 0);
}

// Writes everything or fails; a write that stores nothing is a full disk. Once an interrupt
// has come, a write that would wait is a failure: no second signal will come to end it.
Status writeAll(int fd, const char* data, uint32_t size) {
  uint32_t written = 0;
  while (written < size) {
    lookBeforeCall(fd, written);
    if (interruptCame != 0 && !writableAtOnce(fd)) return Status{dos::diskWriteError};
    const ssize_t n = write(fd, data + written, size - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return statusFromErrno(errno, IoKind::write);
    }
    if (n == 0) return Status{dos::diskWriteError};
    written += static_cast<uint32_t>(n);
  }
  return Status{};
}

// The file whose space is reserved, perhaps past its end, and the end reserved; -1 while none.
int reservedFile = -1;
uint64_t reservedEnd = 0;

// Gives back what the reservation holds past the file's end: a cut to the file's own size
// frees the blocks past it and leaves its bytes as they are. A file as long as the reservation
// holds nothing past its end and is left alone.
void giveBackReserved() {
  if (reservedFile < 0) return;
  const int fd = reservedFile;
  reservedFile = -1;
  struct stat info;
  if (fstat(fd, &info) != 0 || static_cast<uint64_t>(info.st_size) >= reservedEnd) return;
  int cut;
  do {
    cut = ftruncate(fd, info.st_size);
  } while (cut != 0 && errno == EINTR);
}

// Only ext4 pays for it: it reserves each block as it is written (delayed allocation) unless
// the space was reserved first, and then writes in about 0.65 of the time. tmpfs writes 1.17
// times slower so, xfs 1.03, btrfs twice (bench/floor.cpp at N = 16, docs/performance.md). The
// file's size stays the bytes written (FALLOC_FL_KEEP_SIZE), so that however the run ends the
// file is the prefix written. One that is refused or stopped midway may hold part. (ext2 and
// ext3 share ext4's number; their files without extents refuse it, and are written plainly.)
Reservation reserveSpacePosix(FileHandle handle, uint64_t bytes) {
#if defined(VORNEL_HAVE_FALLOCATE)
  struct statfs fileSystem;
  if (fstatfs(handle, &fileSystem) != 0 || fileSystem.f_type != EXT4_SUPER_MAGIC) {
    return Reservation::notHere;
  }
  reservedFile = handle;
  reservedEnd = bytes;
  const int reserved = fallocate(handle, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes));
  return reserved == 0 ? Reservation::held : Reservation::failed;
#else
  (void)handle;
  (void)bytes;
  return Reservation::notHere;
#endif
}

void releaseSpacePosix(FileHandle handle) {
  if (handle == reservedFile) giveBackReserved();
}

Status closeFilePosix(FileHandle handle) {
  releaseSpacePosix(handle);
  // On Linux the descriptor is gone even when close is interrupted: never retry it.
  if (close(handle) != 0 && errno != EINTR) return statusFromErrno(errno, IoKind::close);
  return Status{};
}

Status writeStandardOutputPosix(const char* data, uint32_t size) {
  return writeAll(1, data, size);
}

void writeDiagnosticPosix(const char* data, uint32_t size) {
  (void)writeAll(2, data, size);
}

bool diagnosticIsTerminalPosix() {
  return isatty(2) == 1;
}

uint32_t tickCountPosix() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms =
      static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms / 55u);
}

#if defined(VORNEL_HAVE_PTHREAD_GETATTR_NP)

// The stack as the thread library mapped it.
uintptr_t findStackLow() {
  pthread_attr_t attr;
  void* base = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
  }
  return reinterpret_cast<uintptr_t>(base);
}

#else

// What lies above the environment's strings at the top of the stack: the program's name and a
// few words, with room to spare.
constexpr uintptr_t aboveTheStrings = 4096;

// The stack limit below its top. The system puts the environment's strings, with the
// arguments, at the top of the stack, above the entry's frames, and they count against the
// limit: the top is taken as the end of the highest of them that lies on the stack (above a
// local of this first call, within the limit), else as that local. A large environment thus
// leaves the guard less room, as it leaves the program.
uintptr_t findStackLow() {
  rlimit limit;
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  volatile char local = 0;
  const auto here = reinterpret_cast<uintptr_t>(&local);
  const auto size = static_cast<uintptr_t>(limit.rlim_cur);
  uintptr_t top = here;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const auto end = reinterpret_cast<uintptr_t>(*entry) + std::strlen(*entry) + 1;
    if (end > top && end - here < size) top = end;
  }
  top += aboveTheStrings;
  return size < top ? top - size : 0;
}

#endif

uintptr_t stackLowLimitPosix() {
  static uintptr_t low = 0;
  if (low == 0) {
    low = findStackLow();
    if (low == 0) low = 1;  // unknown: the guard never fires
  }
  return low;
}

uint32_t diagnosticWidthPosix() {
#ifdef TIOCGWINSZ
  winsize size{};
  if (ioctl(2, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
#else
  return 0;  // no way to ask the terminal: unknown
#endif
}

uint32_t currentFolderPosix(char* out, uint32_t size) {
  if (getcwd(out, size) == nullptr) return 0;  // removed, or longer than `size`
  uint32_t length = 0;
  while (length < size && out[length] != 0) ++length;
  return length;
}

[[noreturn]] void endProcessPosix(int status) {
  giveBackReserved();
  _exit(status);
}

// The interrupt's default action, so that the shell sees the signal (130, 143, 129): it ends the
// process as it is raised. Each step may be taken in a handler.
void raiseByDefault(int interrupt) {
  signal(interrupt, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, interrupt);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(interrupt);
}

// The kinds of interrupt that have come, a bit each (1 << signal number).
volatile sig_atomic_t interruptsSeen = 0;

// The first interrupt of a kind is noted; a second of the same kind ends the process at once,
// by the signal's default action, after the space reserved past the file's end is given back
// (fstat and ftruncate may be called in a handler, as may raiseByDefault's steps).
void noteInterrupt(int interrupt) {
  const int kind = 1 << interrupt;
  if ((interruptsSeen & kind) != 0) {
    giveBackReserved();
    raiseByDefault(interrupt);
  }
  interruptsSeen = interruptsSeen | kind;
  interruptCame = interrupt;
}

int pendingInterruptPosix() {
  return interruptCame;
}

[[noreturn]] void endInterruptedPosix(int interrupt) {
  giveBackReserved();
  raiseByDefault(interrupt);
  _exit(128 + interrupt);  // a signal whose default action did not end the process
}

}  // namespace

PlatformOps systemPlatform() {
  return PlatformOps{
      .openRead = openReadPosix,
      .createWrite = createWritePosix,
      .readFile = readFilePosix,
      .writeFile = writeAll,
      .closeFile = closeFilePosix,
      .writeStandardOutput = writeStandardOutputPosix,
      .writeDiagnostic = writeDiagnosticPosix,
      .diagnosticIsTerminal = diagnosticIsTerminalPosix,
      .tickCount = tickCountPosix,
      .stackLowLimit = stackLowLimitPosix,
      .endProcess = endProcessPosix,
      .diagnosticWidth = diagnosticWidthPosix,
      .currentFolder = currentFolderPosix,
      .pendingInterrupt = pendingInterruptPosix,
      .endInterrupted = endInterruptedPosix,
      .reserveSpace = reserveSpacePosix,
      .releaseSpace = releaseSpacePosix,
  };
}

PlatformOps platform = systemPlatform();
FileHandle protectedInput = -1;
void (*interruptedOperation)(FileHandle, uint32_t) = nullptr;

namespace {

// A handle that can never become vornel.out and on which a write fails with EBADF: a read-only
// /dev/null, else the root folder (a bare chroot may have no /dev), else a pipe's reading end.
int openFiller() {
  int filler = open("/dev/null", O_RDONLY);
  if (filler < 0) filler = open("/", O_RDONLY | O_DIRECTORY);
  if (filler < 0) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    close(ends[1]);
    filler = ends[0];
  }
  return filler;
}

bool isClosed(int fd) {
  return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

}  // namespace

void preparePlatform() {
  // A filler opened while a standard handle is closed takes the lowest closed number itself;
  // the others get copies of it.
  int filler = -1;
  for (int fd = 0; fd <= 2; ++fd) {
    if (!isClosed(fd)) continue;
    if (filler < 0) filler = openFiller();
    if (filler >= 0 && filler != fd) dup2(filler, fd);
  }
  if (filler > 2) close(filler);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);  // a file-size limit is a write error, not the end of the process
  // Each interrupt is noted once; a second of the same kind ends the process at once
  // (noteInterrupt). A call the system keeps waiting is not made again after the handler (no
  // SA_RESTART): it returns EINTR, and the run sees the interrupt. One the process was started
  // ignoring (nohup, a background job) stays so.
  const int interrupts[] = {SIGINT, SIGTERM, SIGHUP};
  for (int interrupt : interrupts) {
    struct sigaction now {};
    if (sigaction(interrupt, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction noted {};
    noted.sa_handler = noteInterrupt;
    sigemptyset(&noted.sa_mask);
    noted.sa_flags = 0;
    sigaction(interrupt, &noted, nullptr);
  }
}

}  // namespace vornel
