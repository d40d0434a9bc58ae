/*
 * Keeps a single pair of error number and cause, overwritten by each note, so a later failure
 * replaces an earlier one.
 */
#include "platform/error_cause.h"

namespace vornel {
namespace {

DosError lastError = dos::ok;
ErrorCause lastCause = ErrorCause::unknown;

}  // namespace

void noteErrorCause(DosError error, ErrorCause cause) {
  lastError = error;
  lastCause = cause;
}

ErrorCause errorCause(DosError error) {
  return error != dos::ok && error == lastError ? lastCause : ErrorCause::unknown;
}

}  // namespace vornel
