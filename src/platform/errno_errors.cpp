// POSIX errors as DOS error numbers.
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/dos_errors.h"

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
    case EFBIG:  // a write past the largest file allowed
      return dos::diskWriteError;
    case EOVERFLOW:
      // A file whose size the system's file offsets do not reach: vornel.in cannot be read,
      // vornel.out cannot be written.
      return kind == IoKind::open || kind == IoKind::read ? dos::diskReadError
                                                          : dos::diskWriteError;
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

bool fileSizeLimited() {
  struct rlimit limit;
  return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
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
      // The process's own limit where one is set; else the file system's largest file.
      return fileSizeLimited() ? ErrorCause::fileSizeLimit : ErrorCause::fileSystemLimit;
    case EOVERFLOW:
      return ErrorCause::beyondFileOffsets;
    case EROFS:
      return ErrorCause::readOnlyFilesystem;
    case ETXTBSY:
      return ErrorCause::programRunning;
    default:
      return ErrorCause::unknown;
  }
}

}  // namespace

Status statusFromErrno(int posixError, IoKind kind) {
  return Status{numberFromErrno(posixError, kind), causeFromErrno(posixError, kind)};
}

}  // namespace vornel
