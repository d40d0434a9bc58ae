// POSIX errors as DOS error numbers.
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_errors.h"
#include "platform/error_cause.h"

namespace vornel {
namespace {

DosError numberFromErrno(int posixError, IoKind kind) {
  switch (posixError) {
    case ENOENT:
      return kind == IoKind::create ? dos::pathNotFound : dos::fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return dos::pathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
      return dos::accessDenied;
    case EBADF:
      return dos::invalidHandle;
    case ENOMEM:
      return dos::notEnoughMemory;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::diskWriteError;
    default:
      break;
  }
  return generalError(kind);
}

// A deleted folder stays the current one, with no links left to it; a name in it is then
// missing whatever the name.
bool currentFolderGone() {
  struct stat info;
  if (stat(".", &info) != 0) return errno == ENOENT;
  return info.st_nlink == 0;
}

ErrorCause causeFromErrno(int posixError, IoKind kind) {
  switch (posixError) {
    case ENOENT:
      return currentFolderGone() ? ErrorCause::folderGone : ErrorCause::unknown;
    case EPIPE:
      return ErrorCause::readerEnded;
    case ENOSPC:
      // Creating an empty file takes a file entry, not a block.
      return kind == IoKind::create ? ErrorCause::noFreeEntries : ErrorCause::diskFull;
    case EDQUOT:
      return ErrorCause::quotaFull;
    case EFBIG:
      return ErrorCause::fileSizeLimit;
    case EROFS:
      return ErrorCause::readOnlyFilesystem;
    case ETXTBSY:
      return ErrorCause::programRunning;
    default:
      return ErrorCause::unknown;
  }
}

}  // namespace

DosError dosErrorFromErrno(int posixError, IoKind kind) {
  const DosError error = numberFromErrno(posixError, kind);
  noteErrorCause(error, causeFromErrno(posixError, kind));
  return error;
}

}  // namespace vornel
