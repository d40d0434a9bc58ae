// The buffered output file. Text is handed to the file a full buffer at a time; what is still
// buffered when the run fails is dropped, so the file keeps only what had reached it.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace vornel {

constexpr uint32_t outputBufferSize = 256 * 1024;
// Room every listing line fits in: a full prefix, a full selection of chord texts, a line end.
constexpr uint32_t outputLineRoom = 512;

struct OutputFile {
  FileHandle handle;
  uint32_t used;
  char buffer[outputBufferSize];
};

DosError outputCreate(OutputFile& file, const char* name);
DosError outputWrite(OutputFile& file, const char* data, uint32_t size);
DosError outputFlush(OutputFile& file);
// Flushes, then closes; the close is reported even when the flush worked.
DosError outputClose(OutputFile& file);

// True when a line of up to outputLineRoom bytes no longer fits behind `used`.
inline bool outputNeedsFlush(const OutputFile& file) {
  return file.used > outputBufferSize - outputLineRoom;
}

}  // namespace vornel
