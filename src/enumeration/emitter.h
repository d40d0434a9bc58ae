// The line emitter: the action at every completion of a search.
#pragma once
#include <cstdint>

#include "enumeration/enum_state.h"

namespace vornel {

// The longest listing line, a full prefix and the chords of the deepest search with its line
// end, fits the room the output file keeps for a line; and its text's fixed-size copy reads no
// further than the track's line has room.
static_assert(maxPrefix + depthRoom * chordTextRoom + lineEndLength <= outputLineRoom);
static_assert(shortLine <= lineCopyRoom);
// So an outer line, which becomes the inner search's prefix, is never cut to the prefix's length.
static_assert(longestLine < maxPrefix);

// A listing line's text, or a block line's head, is copied in usualLine bytes, or shortLine where
// it is longer: every line up to N = 15 (12 chords) is no longer, and most runs are of those.
// Whole 16-byte pieces, as a head is held.
constexpr uint32_t usualLine = (12 * chordTextRoom + 15) / 16 * 16;

// Hands the listing's part to the file, the line that passed its end cut there; a failure ends
// the run. The line is counted as written: the file has it whole once the next part goes, or
// when an interrupted run ends.
void flushListing();

// One listing line and its line end, to the output file; counted for the progress line.
inline void writeListingLine(const char* text, uint32_t length) {
  ++state.linesWritten;
  if (outputListingLine<longestLine, usualLine, shortLine>(state.outputFile, text, length)) {
    flushListing();
  }
}

// An outer completion of an apex pass, until its inner search is kept whole: extends the prefix
// and runs the inner search over the polygon right of the apex. Kept out of line, so that the inner
// walk, which it starts, has the line writing of its completions inline.
[[gnu::noinline]] void emitOuterCompletion();

// Whether a completion of the search now starting is a whole line, the same for all of one
// search: an inner completion is; in the final pass an outer completion is, and so it is in the
// pass of apex N-2, whose inner search, over the triangle N-2, N-1, N, completes once with no
// chord. An outer search runs with no inner one active: outerCompletionsAreLines is its part.
inline bool outerCompletionsAreLines() {
  return state.finalPass == 1 || state.apex + 2 == state.vertexCount;
}
inline bool completionsAreLines() {
  return state.innerActive != 0 || outerCompletionsAreLines();
}

// The action at every completion of a search, whose line the search has built as it went: its
// track's first `length` characters, the prefix and the chords. A whole line is written; an
// outer completion of an apex pass starts the inner search. The chords and their number are
// not needed here.
template <bool completionIsLine>
[[gnu::always_inline]] inline void emitSelection(SearchSide side, uint32_t length) {
  SearchTrack& track = trackOf(side);
  if constexpr (completionIsLine) {
    writeListingLine(track.line, length);
  } else {
    track.length = static_cast<uint16_t>(length);
    emitOuterCompletion();
  }
}

}  // namespace vornel
