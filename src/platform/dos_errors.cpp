/*
 * Chooses a fallback error number from the kind of operation alone.
 */
#include "platform/dos_errors.h"

namespace vornel {

DosError generalError(IoKind kind) {
  switch (kind) {
    case IoKind::open:
    case IoKind::create:
      return dos::invalidAccess;
    case IoKind::read:
      return dos::diskReadError;
    case IoKind::write:
    case IoKind::close:
      return dos::diskWriteError;
  }
  // Reached only when `kind` holds no named enumerator.
  return dos::diskWriteError;
}

}  // namespace vornel
