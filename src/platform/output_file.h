// The buffered output file. Text is handed to the file a buffer's part at a time; what is still
// buffered when the run fails is dropped, so the file keeps only what had reached it.
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace vornel {

constexpr uint32_t outputBufferSize = 512 * 1024;
// Room every listing line fits in: a full prefix, a full selection of chord texts, a line end.
constexpr uint32_t outputLineRoom = 512;
// A listing line's text is copied in fixed-size pieces when it is no longer than this.
constexpr uint32_t shortLine = 128;
// Where another processor copies the buffers out, lines gather in a small stage that stays in
// this processor's cache, and whole cache lines of it go on to the buffer past the cache:
// filling a buffer that processor has just copied out would otherwise take each of its cache
// lines back from it. Elsewhere lines go straight into the buffer, where the copy finds them in
// this processor's cache.
constexpr uint32_t stageSize = 4096;
constexpr uint32_t cacheLine = 64;

// Buffers in turn: while one is being written out by the machine, the next fills.
constexpr int outputBuffers = writesInFlight + 1;

// Where the bytes stand. The filling buffer holds `used` bytes; listing lines gather after them
// at `next`: in the stage while lines go through it (its bytes from `stage` to `next`), else
// straight in the buffer (whose bytes then run to `next`, `used` brought up to it by every call
// but the listing line's). A line that ends past `limit` has outputLinePast look what is due.
struct OutputFile {
  FileHandle handle;
  char* next;
  char* limit;
  uint32_t used;
  uint32_t fill;      // what a buffer takes before it is handed over
  bool handing;       // buffers are being written
  bool throughStage;  // listing lines go through the stage
  uint8_t turn;       // the one filling
  char* buffer;
  alignas(cacheLine) char stage[stageSize + outputLineRoom];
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

// Puts `length` characters of `text` and the line end at `out`; returns the bytes put. The
// text is copied in fixed-size pieces, so both sides must have shortLine bytes of room.
inline uint32_t outputPutLine(char* out, const char* text, uint32_t length) {
  std::memcpy(out, text, 96);  // most lines are shorter
  if (length > 96) {
    if (length <= shortLine) {
      std::memcpy(out + 96, text + 96, shortLine - 96);
    } else {
      std::memcpy(out + 96, text + 96, length - 96);
    }
  }
  const char lineEnd[2] = {'\r', '\n'};  // not static: both bytes go in one store
  std::memcpy(out + length, lineEnd, sizeof lineEnd);
  return length + 2;
}

// What is due once a listing line has ended past the limit: a full stage moves on into the
// buffer; true when the buffer has taken its part.
bool outputLinePast(OutputFile& file);

// Appends one listing line: `length` characters of `text` (with shortLine bytes of room), then
// the line end. True when the buffer has taken its part: it is then to be handed over, at the
// first line end past less than outputLineRoom bytes from its part, so that every line fits.
// Text of outputWrite is flushed before the listing begins.
inline bool outputListingLine(OutputFile& file, const char* text, uint32_t length) {
  char* const end = file.next + outputPutLine(file.next, text, length);
  file.next = end;
  return end > file.limit && outputLinePast(file);
}

}  // namespace vornel
