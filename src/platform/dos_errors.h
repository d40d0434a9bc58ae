// Mapping from the system's error codes to statuses: a DOS error number and its cause.
#pragma once
#include <cstdint>

#include "platform/status.h"

namespace vornel {

// `create` is the creation of a file: a missing name there is a missing folder on its path.
enum class IoKind { open, create, read, write, close };

// The number for an error that DOS has no nearer one for, in an operation of `kind`.
DosError generalError(IoKind kind);

// The DOS error number nearest to `posixError` for an operation of `kind`, with the cause it
// tells (POSIX systems).
Status statusFromErrno(int posixError, IoKind kind);

// The same for a Win32 error code (Windows), whose low numbers are the DOS ones.
Status statusFromWin32(uint32_t win32Error, IoKind kind);

}  // namespace vornel
