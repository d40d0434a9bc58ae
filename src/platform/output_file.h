// The buffered output file. Text is handed to the file a full buffer at a time; what is still
// buffered when the run fails is dropped, so the file keeps only what had reached it.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace vornel {

constexpr uint32_t outputBufferSize = 256 * 1024;
// Room every listing line fits in: a full prefix, a full selection of chord texts, a line end.
constexpr uint32_t outputLineRoom = 512;

// Buffers in turn: while one is being written out by the machine, the next fills. A buffer is
// filled again only some turns after it was written out, when another processor that copied
// it no longer holds it in its cache.
constexpr int outputBuffers = writesInFlight + 1;

struct OutputFile {
  FileHandle handle;
  uint32_t used;
  bool handing;  // buffers are being written
  uint8_t turn;  // the one filling
  char* buffer;
  char space[outputBuffers][outputBufferSize];
};

DosError outputCreate(OutputFile& file, const char* name);
DosError outputWrite(OutputFile& file, const char* data, uint32_t size);
// Writes out everything buffered and waits until it is in the file.
DosError outputFlush(OutputFile& file);
// Hands the filling buffer over to be written and goes on with the next.
DosError outputHandOver(OutputFile& file);
// Flushes, then closes; the close is reported even when the flush worked.
DosError outputClose(OutputFile& file);

// True when a line of up to outputLineRoom bytes no longer fits behind `used`.
inline bool outputNeedsFlush(const OutputFile& file) {
  return file.used > outputBufferSize - outputLineRoom;
}

}  // namespace vornel
