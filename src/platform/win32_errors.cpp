// Win32 error codes as DOS error numbers: the low codes are the DOS numbers and pass unchanged.
#include <windows.h>

#include "platform/dos_errors.h"

namespace vornel {

DosError dosErrorFromWin32(uint32_t win32Error, IoKind kind) {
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

}  // namespace vornel
