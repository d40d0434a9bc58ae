// Writes handed to the kernel to finish while the program goes on (io_uring, a kernel worker
// doing the copy); plain synchronous writes where the kernel does not offer it.
#pragma once
#include "platform/platform.h"

namespace vornel {

DosError beginWritePosix(FileHandle handle, const char* data, uint32_t size);
// From now on, plain writes only: as where the kernel offers no ring. For tests.
void useSynchronousWrites();
DosError finishWritePosix();

// Writes everything or fails; a write that stores nothing is a full disk.
DosError writeAll(int fd, const char* data, uint32_t size);

}  // namespace vornel
