// The line emitter: the action at every completion of a search.
#pragma once
#include <cstdint>
#include <cstring>

#include "enumeration/enum_state.h"

namespace vornel {

// Hands the buffered listing to the file; a failure ends the run.
void flushListing();

constexpr uint32_t shortLine = 128;  // every line of N up to 18 but its line end

// Copies `length` bytes of line text; up to shortLine it is a fixed-size copy the compiler keeps
// inline, so both sides must have shortLine bytes of room.
inline void copyLineText(char* to, const char* from, uint32_t length) {
  if (length <= shortLine) {
    std::memcpy(to, from, shortLine);
  } else {
    std::memcpy(to, from, length);
  }
}

// One listing line and its line end, into the output file's stage (which has the room).
inline void writeListingLine(const char* text, uint32_t length) {
  OutputFile& file = state.outputFile;
  char* out = outputLineSpace(file);
  copyLineText(out, text, length);
  out[length] = '\r';
  out[length + 1] = '\n';
  file.staged += length + 2;
  ++state.linesWritten;
  if (outputStageFull(file)) {
    outputMoveStage(file, false);
    if (outputNeedsFlush(file)) flushListing();
  }
}

// An outer completion of an apex pass: extends the prefix and runs the inner search over the
// polygon right of the apex. Kept out of line, so that the inner walk, which it starts, has the
// line writing of its completions inline.
[[gnu::noinline]] void emitOuterCompletion(const ChordList& chords, uint8_t need);

// The action at every completion of a search. An inner completion writes the line its search
// has built: the prefix and the inner chords. In the final pass an outer completion is the
// whole line: the prefix and the outer chords, kept to 255 characters as the prefix is. So it
// is in the pass of apex N-2, whose inner search, over the triangle N-2, N-1, N, completes
// once with no chord.
[[gnu::always_inline]] inline void emitSelection(const ChordList& chords, uint8_t need) {
  if (state.innerActive != 0) {
    const SearchTrack& inner = trackOf(SearchSide::Inner);
    writeListingLine(inner.line, inner.lineEnd[need]);
    return;
  }
  if (state.finalPass == 1 || state.apex + 2 == state.vertexCount) {
    const uint32_t length = trackOf(SearchSide::Outer).lineEnd[need];
    writeListingLine(trackOf(SearchSide::Outer).line, length < maxPrefix ? length : maxPrefix);
    return;
  }
  emitOuterCompletion(chords, need);
}

}  // namespace vornel
