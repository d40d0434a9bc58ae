// Mapping from POSIX errors to DOS error numbers.
#pragma once
#include "platform/platform.h"

namespace vornel {

enum class IoKind { open, read, write, close };

// The DOS error number nearest to `posixError` for an operation of `kind`.
DosError dosErrorFromErrno(int posixError, IoKind kind);

}  // namespace vornel
