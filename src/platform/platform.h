// The platform seam: DOS-style file, standard stream and tick services. The rest of the program
// reaches the machine only through the `platform` table, so a test can put a failing implementation
// of any single operation in its place.
#pragma once
#include <cstdint>

#include "platform/status.h"

namespace vornel {

// A file descriptor on POSIX systems; on Windows a kernel handle, which fits 32 bits also in a
// 64-bit process.
using FileHandle = int;

// What reserveSpace did: nothing (the file system gains nothing by it, or this system has no
// such service), held all, or failed (no room for all), some perhaps held.
enum class Reservation : uint8_t { notHere, held, failed };

struct PlatformOps {
  // Opens an existing file for reading; a folder is refused with access denied.
  Status (*openRead)(const char* name, FileHandle* handle);
  // Creates a file for writing, emptying it if it exists. A regular file is this run's alone
  // while it is open: one that another run or program has locked is refused with access
  // denied, left as it was, and the status's refusal tells why. So is one that is `protectedInput`
  // or standard output by any name (a link, /dev/stdout, `1<>`): the same regular file, FIFO,
  // pipe, socket or block device. A character device (/dev/null, a terminal) keeps nothing of
  // what is written to it, and is written as it is.
  Status (*createWrite)(const char* name, FileHandle* handle);
  // Reads up to `size` bytes; `*got` is 0 at the end of the file.
  Status (*readFile)(FileHandle handle, char* buffer, uint32_t size, uint32_t* got);
  // Writes all `size` bytes or reports why not: an interrupted call is made again, a short one
  // goes on with the rest, and after a failure the file holds the bytes stored before it.
  Status (*writeFile)(FileHandle handle, const char* data, uint32_t size);
  Status (*closeFile)(FileHandle handle);
  // Standard output.
  Status (*writeStandardOutput)(const char* data, uint32_t size);
  // Standard error: plain-language diagnostics and the progress line; never checked.
  void (*writeDiagnostic)(const char* data, uint32_t size);
  bool (*diagnosticIsTerminal)();
  // A 32-bit count of 55 ms ticks from a monotonic clock.
  uint32_t (*tickCount)();
  // The lowest address the stack may grow to, taken once at start.
  uintptr_t (*stackLowLimit)();
  // Never returns.
  void (*endProcess)(int status);
  // The columns of the terminal on standard error; 0 when unknown.
  uint32_t (*diagnosticWidth)();
  // The current folder's path into `out` (at most `size` bytes, no end mark); 0 when unknown.
  uint32_t (*currentFolder)(char* out, uint32_t size);
  // The interrupt that has come (Ctrl-C, a request to end, the terminal gone), as the system
  // numbers it; 0 while none has. The handler only notes it: the run looks at its hand-overs.
  int (*pendingInterrupt)();
  // Ends the process as the system ends one for that interrupt (the shell sees the signal).
  // Never returns.
  void (*endInterrupted)(int interrupt);
  // Where the file system of the file pays for it (decided at the run's first call), reserves
  // the space of its first `bytes` bytes, its size still the bytes written. What is held past
  // the file's end is given back by releaseSpace, by the file's close, and as the process ends
  // through endProcess or endInterrupted; a killed process leaves it to the next run's cut.
  Reservation (*reserveSpace)(FileHandle handle, uint64_t bytes);
  // Gives back the space reserved past the file's end: its bytes stay as they are.
  void (*releaseSpace)(FileHandle handle);
};

// The open file that createWrite must never empty or write: vornel.in once the run has it
// open; -1 while there is none. Files are compared as opened (one device and file number on
// POSIX, one volume and file number on Windows), so a link or another name is no way round.
extern FileHandle protectedInput;

// Set by the run where an interrupt ends it: an operation that finds an interrupt has come,
// before it begins or while the system kept it waiting (a FIFO nobody reads, an open waiting
// for a reader, an input that never ends), calls it with the handle it was on and the bytes it
// had written of its data, and never goes on. Null: the operation goes on, but once an
// interrupt has come a write never waits (POSIX), so the run's last words get out or fail.
extern void (*interruptedOperation)(FileHandle handle, uint32_t bytesWritten);

// An operation about to begin or to be made again on `handle`, having stored `written` bytes of
// its data: once an interrupt has come (`came`) it hands the run over to interruptedOperation,
// cleared first, for the run's last words are written with plain operations.
inline void handOverIfInterrupted(bool came, FileHandle handle, uint32_t written) {
  if (!came || interruptedOperation == nullptr) return;
  void (*const endRun)(FileHandle, uint32_t) = interruptedOperation;
  interruptedOperation = nullptr;
  endRun(handle, written);
}

// The table in use. Starts as this system's implementation.
extern PlatformOps platform;

// This system's implementation (POSIX or Win32), for tests that wrap single operations.
PlatformOps systemPlatform();

// Makes the process's surroundings safe to rely on before anything is opened, so that a closed
// standard handle, a closed pipe, a file-size limit or a failing drive is an error number, never
// a signal, a dialog or the output file's handle taking a standard one's place; and has the
// interrupts noted for pendingInterrupt.
void preparePlatform();

}  // namespace vornel
