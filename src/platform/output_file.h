// The buffered output file. Text is handed to the file a buffer's part at a time; what is still
// buffered when the run fails is dropped, so the file keeps only what had reached it.
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace vornel {

constexpr uint32_t outputBufferSize = 256 * 1024;
// Room every listing line fits in: a full prefix, a full selection of chord texts, a line end.
constexpr uint32_t outputLineRoom = 512;
// A listing line's text is copied in one fixed-size piece when it is no longer than this.
constexpr uint32_t shortLine = 128;

// Buffers in turn: while one is being written out by the machine, the next fills.
constexpr int outputBuffers = writesInFlight + 1;

struct OutputFile {
  FileHandle handle;
  uint32_t used;  // bytes in the filling buffer
  uint32_t fill;  // what a buffer takes before it is handed over
  bool handing;   // buffers are being written
  uint8_t turn;   // the one filling
  char* buffer;
  alignas(4096) char space[outputBuffers][outputBufferSize];
};

DosError outputCreate(OutputFile& file, const char* name);
DosError outputWrite(OutputFile& file, const char* data, uint32_t size);
// Writes out everything buffered and waits until it is in the file.
DosError outputFlush(OutputFile& file);
// Hands the filling buffer over to be written and goes on with the next.
DosError outputHandOver(OutputFile& file);
// Flushes, then closes; the close is reported even when the flush worked.
DosError outputClose(OutputFile& file);

// A small output is handed over in smaller parts, so that it touches less of the buffers (each
// first touch of a page is a fault, and dear); a large one in full buffers, in fewer calls.
constexpr uint32_t smallFill = 64 * 1024;
constexpr uint64_t smallOutput = 32u << 20;
// Tells the file how many bytes are about to follow; without it buffers are handed over full.
void outputExpect(OutputFile& file, uint64_t bytes);

// Appends one listing line: `length` characters of `text`, then the line end. Up to shortLine
// characters the text is copied as one fixed-size piece, so `text` must have shortLine bytes of
// room. True when the buffer has taken its part: it is then to be handed over, with less than
// outputLineRoom bytes of its part left, so that every line fits. Text of outputWrite is
// flushed before the listing begins.
inline bool outputListingLine(OutputFile& file, const char* text, uint32_t length) {
  const uint32_t used = file.used;
  char* out = file.buffer + used;
  if (length <= 96) {
    std::memcpy(out, text, 96);
  } else if (length <= shortLine) {
    std::memcpy(out, text, shortLine);
  } else {
    std::memcpy(out, text, length);
  }
  static constexpr char lineEnd[2] = {'\r', '\n'};
  std::memcpy(out + length, lineEnd, sizeof lineEnd);
  file.used = used + length + 2;
  return used + length + 2 > file.fill - outputLineRoom;
}

}  // namespace vornel
