// The line emitter: the action at every completion of a search.
#pragma once
#include <cstdint>

#include "enumeration/enum_state.h"

namespace vornel {

// Hands the buffered listing to the file; a failure ends the run.
void flushListing();

// One listing line and its line end, to the output file; counted for the progress line.
inline void writeListingLine(const char* text, uint32_t length) {
  ++state.linesWritten;
  if (outputListingLine(state.outputFile, text, length)) flushListing();
}

// An outer completion of an apex pass: extends the prefix and runs the inner search over the
// polygon right of the apex. Kept out of line, so that the inner walk, which it starts, has the
// line writing of its completions inline.
[[gnu::noinline]] void emitOuterCompletion();

// The action at every completion of a search. An inner completion writes the line its search
// has built: the prefix and the inner chords. In the final pass an outer completion is the
// whole line: the prefix and the outer chords, kept to 255 characters as the prefix is. So it
// is in the pass of apex N-2, whose inner search, over the triangle N-2, N-1, N, completes
// once with no chord. The search builds each completion's line as it goes, so the chords and
// their number are not needed here.
[[gnu::always_inline]] inline void emitSelection([[maybe_unused]] const ChordList& chords,
                                                 [[maybe_unused]] uint8_t need) {
  if (state.innerActive != 0) {
    const SearchTrack& inner = trackOf(SearchSide::Inner);
    writeListingLine(inner.line, inner.length);
    return;
  }
  if (state.finalPass == 1 || state.apex + 2 == state.vertexCount) {
    const uint32_t length = trackOf(SearchSide::Outer).length;
    writeListingLine(trackOf(SearchSide::Outer).line, length < maxPrefix ? length : maxPrefix);
    return;
  }
  emitOuterCompletion();
}

}  // namespace vornel
