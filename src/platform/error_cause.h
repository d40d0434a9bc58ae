// Why a system call failed, where its DOS error number alone leaves the advice open: a write
// error (101) may be a full disk, a file-size limit or a reader that ended. The error mappings
// note the cause beside the number they give; the failure report asks for it.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace vornel {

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

// Noted by the mappings with each error number they give.
void noteErrorCause(DosError error, ErrorCause cause);

// The cause noted with the last error number given, when that number is `error`.
ErrorCause errorCause(DosError error);

}  // namespace vornel
