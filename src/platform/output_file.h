// The buffered output file. Text gathers in one buffer, which plain writes hand to the file
// whenever it has taken its part; what is still buffered when the run fails is dropped, so the
// file keeps only what had reached it.
//
// The listing's parts end where the file's offset is a multiple of the part's size, the line
// that passes that place cut there and its rest kept for the next part. So every part but the
// first begins and ends on such a boundary, and the system can keep it in whole large pages of
// its cache (what that saves: docs/design.md, the write path). After a count line of 9 bytes,
// in parts of 512 KiB: the first part is 524279 bytes, which ends the file's first 512 KiB,
// each later one 524288, and the close writes what is left.
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/capacities.h"
#include "platform/fixed_copy.h"
#include "platform/line_end.h"
#include "platform/platform.h"

namespace vornel {

// The buffer: small enough that the system's copy out of it finds it in this processor's cache.
constexpr uint32_t outputBufferSize = outputBufferCapacity;
// Room every listing line fits in: a full prefix, a full selection of chord texts, a line end.
constexpr uint32_t outputLineRoom = 512;
// The most a listing line's fixed-size copy takes: the callers' lines are no longer.
constexpr uint32_t shortLine = 128;

// A small output is handed over in smaller parts, so that it touches less of the buffer (each
// first touch of a page is a fault, and dear); a large one in full buffers, in fewer calls.
constexpr uint32_t smallFill = smallFillCapacity;
constexpr uint64_t smallOutput = 32u << 20;

constexpr uint32_t pageSize = outputPageSize;
static_assert(smallFill <= outputBufferSize, "the small part lies within the buffer");
static_assert(shortLine <= outputLineRoom, "a line's fixed-size copy stays within its room");
static_assert(outputLineRoom < smallFill, "a part holds more than one line's room");
static_assert(smallFill % pageSize == 0 && outputBufferSize % pageSize == 0,
              "parts end at page boundaries");

// `next` is where the next byte goes: the buffered bytes run from `buffer` to it. `limit` is
// the next part's end, the place in the buffer of the file's next boundary: a listing line
// that ends past it has the buffer handed over up to it. The buffer keeps outputLineRoom bytes
// past the farthest limit, room for the line that passes it; text of outputWrite may fill the
// buffer to outputBufferSize, so the same room follows, for a line after it.
struct OutputFile {
  FileHandle handle;
  char* next;
  char* limit;
  uint32_t part;        // the listing's part: smallFill or outputBufferSize
  uint32_t cutRest;     // the bytes at the buffer's start that end the line the last part cut
  uint64_t handedOver;  // the bytes handed to the file
  alignas(pageSize) char buffer[outputBufferSize + outputLineRoom];
};

Status outputCreate(OutputFile& file, const char* name);
Status outputWrite(OutputFile& file, const char* data, uint32_t size);
// Writes out everything buffered.
Status outputFlush(OutputFile& file);
// Hands the listing's part over: the buffer up to `limit`, where a listing line has ended past
// it. The rest of that line moves to the buffer's start, and the next part's limit is set.
Status outputHandOver(OutputFile& file);
// For a run that ends early: writes the rest of the line the last part cut, so that the file
// ends with a whole line, and drops whatever else is buffered.
Status outputEndCutLine(OutputFile& file);
// Flushes, then closes; the close is reported even when the flush worked.
Status outputClose(OutputFile& file);

// Tells the file how many bytes are about to follow (exactly, or at most: the close gives back
// the space of the rest), before the listing, with nothing buffered; without it buffers are
// handed over full. Their space is reserved where the file system pays for it.
void outputExpect(OutputFile& file, uint64_t bytes);

// Puts `length` characters of `text`, at most `longest`, and the line end at `out`; returns the
// bytes put. The text is copied in the first of `sizes` that holds it (copyFixed), so both
// sides must have room for the largest, at most shortLine.
template <uint32_t longest, uint32_t... sizes>
inline uint32_t outputPutLine(char* out, const char* text, uint32_t length) {
  static_assert(((sizes <= shortLine) && ...), "a line's copy stays within its room");
  copyFixed<longest, sizes...>(out, text, length);
  return length + putLineEnd(out + length);
}

// Appends one listing line as outputPutLine puts it. True when the buffer has taken its part and
// is to be handed over before the next line: at the first line end past `limit`, so that every
// line fits. Text of outputWrite is flushed before the listing begins.
template <uint32_t longest, uint32_t... sizes>
inline bool outputListingLine(OutputFile& file, const char* text, uint32_t length) {
  file.next += outputPutLine<longest, sizes...>(file.next, text, length);
  return file.next > file.limit;
}

// Puts a listing line of two pieces at `out`, where the buffer has outputLineRoom bytes of room
// (`next`, when it is not past `limit`): `headLength` characters of `head` (with headRoom bytes
// of room, at most shortLine, and at most as long), then `tailLength` bytes of `tail`, its line
// end included, copied as tailCopy bytes (at most tailRoom, the room `tail` has, and at least
// tailLength). Returns the line's end: the caller keeps the place and hands the buffer over as
// outputListingLine's callers do.
constexpr uint32_t tailRoom = 128;
static_assert(shortLine + tailRoom <= outputLineRoom, "both pieces' copies fit the line's room");

template <uint32_t headRoom, uint32_t tailCopy>
inline char* outputPutLineOfTwo(char* out, const char* head, uint32_t headLength, const char* tail,
                                uint32_t tailLength) {
  static_assert(headRoom <= shortLine && headRoom % 16 == 0 && tailCopy <= tailRoom);
  // The head in 16-byte pieces: a head the caller holds in registers stays there.
  for (uint32_t at = 0; at < headRoom; at += 16) std::memcpy(out + at, head + at, 16);
  std::memcpy(out + headLength, tail, tailCopy);
  return out + headLength + tailLength;
}

}  // namespace vornel
