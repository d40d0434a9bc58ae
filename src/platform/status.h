// What an operation ends with: its DOS error number and, beside it, what the system told of why,
// as one small value that travels from the system call to the failure's sentence. An error
// number alone leaves the advice open: a write error (101) may be a full disk, a file-size
// limit or a reader that ended; access denied at the create may be another run's lock.
#pragma once
#include <cstdint>

namespace vornel {

// A DOS error number; 0 means the operation succeeded.
using DosError = uint16_t;

namespace dos {
constexpr DosError ok = 0;
constexpr DosError fileNotFound = 2;
constexpr DosError pathNotFound = 3;
constexpr DosError tooManyOpenFiles = 4;
constexpr DosError accessDenied = 5;
constexpr DosError invalidHandle = 6;
constexpr DosError notEnoughMemory = 8;
constexpr DosError invalidAccess = 12;
constexpr DosError diskReadError = 100;
constexpr DosError diskWriteError = 101;
constexpr DosError invalidNumber = 106;
constexpr DosError rangeCheck = 201;
constexpr DosError stackOverflow = 202;
}  // namespace dos

// Why a system call failed, where its error number alone leaves the advice open.
enum class ErrorCause : uint8_t {
  unknown,        // none nearer than the error number
  folderGone,     // the current folder has been deleted
  readerEnded,    // the program reading the pipe or FIFO has closed it
  noFreeEntries,  // the filesystem has no room for one more file (no free inodes)
  fileSizeLimit,  // the file has reached the file-size limit set for the process (ulimit -f)
  diskFull,
  quotaFull,
  fileSystemLimit,    // the file has reached the largest file its filesystem holds
  beyondFileOffsets,  // the file is larger than the system's file offsets reach
  fileInUse,          // another program holds the file open without sharing it
  // Why a file could not be created or opened to write:
  readOnlyFilesystem,  // its filesystem is mounted read-only
  programRunning,      // the file is the program of a running process
  count,               // the number of causes: no cause itself
};

// Why createWrite refused its file, where access denied alone would not tell the user.
enum class Refusal : uint8_t {
  none,
  held,                    // another process locks it
  isStandardOutput,        // a regular file that standard output writes too
  isStandardOutputStream,  // the pipe, FIFO, socket or block device standard output writes
  isInput,                 // vornel.in
  isStandardError,         // the file, pipe, FIFO, socket or block device standard error writes
};
// Who holds the lock of a refused file, where the system tells.
enum class Holder : uint8_t { unknown, vornelRun, otherProgram };
struct CreateRefusal {
  Refusal why = Refusal::none;
  Holder holder = Holder::unknown;
  // Standard output is the very file refused (found as for isStandardOutput, whatever the
  // reason given): the failure report then goes to standard error, never into that file.
  bool standardOutputToo = false;
  uint32_t holderProcess = 0;  // the holder's process id where its lock tells it; else 0
};

// Twelve bytes, returned in two registers where the calling convention allows (x86-64 on
// POSIX), and handed on by reference: the listing's hot path returns one only where it hands
// a buffer over, and the MS-DOS program's code grows with every copy.
struct Status {
  DosError error = dos::ok;
  ErrorCause cause = ErrorCause::unknown;
  CreateRefusal refusal{};  // only a failed createWrite tells one
};
static_assert(sizeof(Status) <= 12);

}  // namespace vornel
