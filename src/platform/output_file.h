// The buffered output file. Text is handed to the file a buffer's part at a time; what is still
// buffered when the run fails is dropped, so the file keeps only what had reached it.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace vornel {

constexpr uint32_t outputBufferSize = 256 * 1024;
// Room every listing line fits in: a full prefix, a full selection of chord texts, a line end.
constexpr uint32_t outputLineRoom = 512;
// Lines gather in a small stage that stays in this processor's cache; whole cache lines of it
// go on to the buffer past the cache. Filling a buffer the kernel has just copied out would
// otherwise take each of its cache lines back from the processor that did the copy.
constexpr uint32_t stageSize = 4096;
constexpr uint32_t cacheLine = 64;

// Buffers in turn: while one is being written out by the machine, the next fills.
constexpr int outputBuffers = writesInFlight + 1;

struct OutputFile {
  FileHandle handle;
  uint32_t used;    // bytes in the filling buffer
  uint32_t staged;  // bytes in the stage, to follow them
  uint32_t fill;    // what a buffer takes before it is handed over
  bool handing;     // buffers are being written
  uint8_t turn;     // the one filling
  char* buffer;
  alignas(cacheLine) char stage[stageSize + outputLineRoom];
  alignas(cacheLine) char space[outputBuffers][outputBufferSize];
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

// Moves the stage's whole cache lines, or with `all` everything in it, into the buffer.
void outputMoveStage(OutputFile& file, bool all);

// Where the next line goes; outputLineRoom bytes are free there.
inline char* outputLineSpace(OutputFile& file) {
  return file.stage + file.staged;
}

// True when the stage is full: it is to be moved on, and the buffer perhaps handed over.
inline bool outputStageFull(const OutputFile& file) {
  return file.staged >= stageSize;
}

// True when the buffer has taken its part: a full stage might not fit behind `used`.
inline bool outputNeedsFlush(const OutputFile& file) {
  return file.used > file.fill - stageSize - outputLineRoom;
}

}  // namespace vornel
