// Mapping from POSIX errors to DOS error numbers.
#pragma once
#include "platform/platform.h"

namespace vornel {

// `create` is the creation of a file: a missing name there is a missing folder on its path.
enum class IoKind { open, create, read, write, close };

// The DOS error number nearest to `posixError` for an operation of `kind`.
DosError dosErrorFromErrno(int posixError, IoKind kind);

}  // namespace vornel
