// Win32 error codes as DOS error numbers: the low codes are the DOS numbers and pass unchanged.
#include <windows.h>

#include "platform/dos_errors.h"

namespace vornel {
namespace {

DosError numberFromWin32(uint32_t win32Error, IoKind kind) {
  switch (win32Error) {
    case ERROR_FILE_NOT_FOUND:
      // Creating, a missing name is a missing folder on its path (a link into one), as on POSIX.
      return kind == IoKind::create ? dos::pathNotFound : dos::fileNotFound;
    case ERROR_CANT_RESOLVE_FILENAME:  // a loop of links, as POSIX's ELOOP
      return dos::pathNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_ACCESS_DENIED:
    case ERROR_INVALID_HANDLE:
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_INVALID_ACCESS:
      return static_cast<DosError>(win32Error);
    case ERROR_SHARING_VIOLATION:  // the file is held by another program: refused, as in DOS
      return dos::accessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return dos::diskWriteError;
    default:
      break;
  }
  return generalError(kind);
}

// The current folder deleted under the program (where the system lets it be).
bool currentFolderGone() {
  return GetFileAttributesW(L".") == INVALID_FILE_ATTRIBUTES &&
         (GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND);
}

ErrorCause causeFromWin32(uint32_t win32Error) {
  switch (win32Error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return currentFolderGone() ? ErrorCause::folderGone : ErrorCause::unknown;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorCause::fileInUse;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:  // the pipe is being closed
    case ERROR_PIPE_NOT_CONNECTED:
      return ErrorCause::readerEnded;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorCause::diskFull;
    case ERROR_FILE_TOO_LARGE:
      return ErrorCause::fileSystemLimit;
    default:
      return ErrorCause::unknown;
  }
}

}  // namespace

Status statusFromWin32(uint32_t win32Error, IoKind kind) {
  return Status{numberFromWin32(win32Error, kind), causeFromWin32(win32Error)};
}

}  // namespace vornel
