// The line emitter: the action at every completion of a search.
#pragma once
#include <cstdint>
#include <cstring>

#include "enumeration/enum_state.h"

namespace vornel {

// Hands the buffered listing to the file; a failure ends the run.
void flushListing();

constexpr uint32_t shortLine = 128;  // every line of N up to 18 but its line end

// One listing line and its line end, straight into the output buffer.
inline void writeListingLine(const char* text, uint32_t length) {
  OutputFile& file = state.outputFile;
  if (outputNeedsFlush(file)) flushListing();
  char* out = file.buffer + file.used;
  if (length <= shortLine) {
    // A fixed-size copy the compiler keeps inline; the room behind `used` allows the excess.
    std::memcpy(out, text, shortLine);
  } else {
    std::memcpy(out, text, length);
  }
  out[length] = '\r';
  out[length + 1] = '\n';
  file.used += length + 2;
  ++state.linesWritten;
}

// An outer completion: extends the prefix and starts the inner search, or, in the final pass,
// writes the line itself.
void emitOuterCompletion(const ChordList& chords, uint8_t need);

// The action at every completion of a search. An inner completion writes the line its search
// has built: the prefix and the inner chords.
inline void emitSelection(const ChordList& chords, uint8_t need) {
  if (state.innerActive != 0) {
    const SearchTrack& inner = trackOf(SearchSide::Inner);
    writeListingLine(inner.line, inner.lineEnd[need]);
    return;
  }
  emitOuterCompletion(chords, need);
}

}  // namespace vornel
