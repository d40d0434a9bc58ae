// POSIX errors as DOS error numbers.
#include <cerrno>

#include "platform/dos_errors.h"

namespace vornel {

DosError dosErrorFromErrno(int posixError, IoKind kind) {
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

}  // namespace vornel
