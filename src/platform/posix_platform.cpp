// The platform services on POSIX systems. The Linux-only one (the thread's stack attributes) is
// used where CMake found it; elsewhere the plain POSIX way is taken.
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/platform.h"

#if defined(VORNEL_HAVE_PTHREAD_GETATTR_NP)
#include <pthread.h>
#else
extern char** environ;  // the process's environment, which POSIX leaves to the program to declare
#endif

namespace vornel {
namespace {

DosError openReadPosix(const char* name, FileHandle* handle) {
  int fd;
  do {
    fd = open(name, O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dosErrorFromErrno(errno, IoKind::open);
  struct stat info;
  if (fstat(fd, &info) != 0) {
    const int error = errno;
    close(fd);
    return dosErrorFromErrno(error, IoKind::open);
  }
  if (S_ISDIR(info.st_mode)) {
    // DOS cannot open a folder as a file: the open itself is refused.
    close(fd);
    return dos::accessDenied;
  }
  *handle = fd;
  return dos::ok;
}

// The same file: one device, one file number.
bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Takes the write lock on the whole file without waiting. Locks are advisory: they keep out
// another run of vornel, which asks for the same. Where the file system keeps no locks the run
// goes on without one, as it would have before.
DosError lockWhole(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  if (fcntl(fd, F_SETLK, &lock) == 0) return dos::ok;
  const int error = errno;
  if (error == ENOLCK || error == EINVAL || error == EOPNOTSUPP) return dos::ok;
  if (error != EACCES && error != EAGAIN) return dosErrorFromErrno(error, IoKind::create);
  createRefusal.why = Refusal::heldByAnotherRun;
  struct flock holder {};
  holder.l_type = F_WRLCK;
  holder.l_whence = SEEK_SET;
  if (fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK && holder.l_pid > 0) {
    createRefusal.holder = static_cast<uint32_t>(holder.l_pid);
  }
  return dos::accessDenied;
}

// A regular file is checked before it is emptied: not standard output too, not locked by
// another run; then it is locked and cut to nothing. A FIFO or a device is written as it is.
DosError claimFile(int fd) {
  struct stat info;
  if (fstat(fd, &info) != 0) return dosErrorFromErrno(errno, IoKind::create);
  if (!S_ISREG(info.st_mode)) return dos::ok;
  struct stat console;
  if (fstat(1, &console) == 0 && sameFile(info, console)) {
    createRefusal.why = Refusal::isStandardOutput;
    return dos::accessDenied;
  }
  const DosError locked = lockWhole(fd);
  if (locked != dos::ok) return locked;
  // Only a file with bytes in it is cut: ext4 takes a cut to nothing, even of an empty file,
  // for a file about to be replaced, and allocates all its blocks at its close (about a quarter
  // more system time at N = 16). The size is looked at under the lock: another run may have
  // written the file since the look above.
  if (fstat(fd, &info) != 0) return dosErrorFromErrno(errno, IoKind::create);
  if (info.st_size == 0) return dos::ok;
  int cut;
  do {
    cut = ftruncate(fd, 0);
  } while (cut != 0 && errno == EINTR);
  return cut == 0 ? dos::ok : dosErrorFromErrno(errno, IoKind::create);
}

DosError createWritePosix(const char* name, FileHandle* handle) {
  createRefusal = CreateRefusal{};
  int fd;
  do {
    fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return dosErrorFromErrno(errno, IoKind::create);
  const DosError claimed = claimFile(fd);
  if (claimed != dos::ok) {
    close(fd);  // an unlocked descriptor: its close releases no lock of this process
    return claimed;
  }
  *handle = fd;
  return dos::ok;
}

DosError readFilePosix(FileHandle handle, char* buffer, uint32_t size, uint32_t* got) {
  ssize_t n;
  do {
    n = read(handle, buffer, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return dosErrorFromErrno(errno, IoKind::read);
  *got = static_cast<uint32_t>(n);
  return dos::ok;
}

// Writes everything or fails; a write that stores nothing is a full disk.
DosError writeAll(int fd, const char* data, uint32_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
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

DosError closeFilePosix(FileHandle handle) {
  // On Linux the descriptor is gone even when close is interrupted: never retry it.
  if (close(handle) != 0 && errno != EINTR) return dosErrorFromErrno(errno, IoKind::close);
  return dos::ok;
}

DosError writeConsolePosix(const char* data, uint32_t size) {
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
  _exit(status);
}

// The signal that came; set by the handler, which does nothing else.
volatile sig_atomic_t interruptCame = 0;

void noteInterrupt(int signal) {
  interruptCame = signal;
}

int pendingInterruptPosix() {
  return interruptCame;
}

// The default action, so that the shell sees the signal (130, 143, 129).
[[noreturn]] void endInterruptedPosix(int interrupt) {
  signal(interrupt, SIG_DFL);
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, interrupt);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
  raise(interrupt);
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
      .writeConsole = writeConsolePosix,
      .writeDiagnostic = writeDiagnosticPosix,
      .diagnosticIsTerminal = diagnosticIsTerminalPosix,
      .tickCount = tickCountPosix,
      .stackLowLimit = stackLowLimitPosix,
      .endProcess = endProcessPosix,
      .diagnosticWidth = diagnosticWidthPosix,
      .currentFolder = currentFolderPosix,
      .pendingInterrupt = pendingInterruptPosix,
      .endInterrupted = endInterruptedPosix,
  };
}

PlatformOps platform = systemPlatform();
CreateRefusal createRefusal{};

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
  // Each interrupt is noted once; a second of the same kind ends the process at once, should
  // the run be stuck. One the process was started ignoring (nohup, a background job) stays so.
  const int interrupts[] = {SIGINT, SIGTERM, SIGHUP};
  for (int interrupt : interrupts) {
    struct sigaction now {};
    if (sigaction(interrupt, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction noted {};
    noted.sa_handler = noteInterrupt;
    sigemptyset(&noted.sa_mask);
    noted.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(interrupt, &noted, nullptr);
  }
}

}  // namespace vornel
