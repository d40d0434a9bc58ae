// Writes handed to the kernel to finish while the program goes on (a ring, a kernel worker doing
// the copy); plain writes where there is no ring or the file has no offsets.
#pragma once
#include "platform/platform.h"

namespace vornel {

DosError beginWritePosix(FileHandle handle, const char* data, uint32_t size);
DosError finishWritePosix();
// True while the ring takes the writes and this thread may use more than one processor: the
// ring's worker then copies them out on another.
bool writesRunBesidePosix();

// Writes everything or fails; a write that stores nothing is a full disk.
DosError writeAll(int fd, const char* data, uint32_t size);

}  // namespace vornel
