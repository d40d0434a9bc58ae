#include "enumeration/emitter.h"

#include <array>
#include <cstring>

#include "enumeration/search.h"
#include "platform/fixed_copy.h"
#include "platform/stack_guard.h"

namespace vornel {
void flushListing() {
  const Status handedOver = outputHandOver(state.outputFile);
  if (handedOver.error != dos::ok) fatalError(handedOver, locEmitter);
  if (state.onHandOver != nullptr) state.onHandOver(state.linesWritten);
}

// The outer search keeps the text of its selection beside it, so the outer chords are appended
// as one piece.
void emitOuterCompletion() {
  checkStack(nextLevelRoom, locEmitter);
  const SearchTrack& outer = trackOf(SearchSide::Outer);
  state.innerActive = 1;
  const uint8_t saved = state.prefixLine.length;
  // The outer line is the prefix and then the outer chords: those are appended in one fixed-size
  // piece, within both records (the prefix has room for 256 bytes, the outer line lineCopyRoom
  // bytes past its text).
  static_assert(longestLine + lineCopyRoom <= sizeof state.prefixLine.data);
  const uint32_t chords = outer.length - saved;
  copyFixed<longestLine, lineCopyRoom>(state.prefixLine.data + saved, outer.line + saved, chords);
  state.prefixLine.length = static_cast<uint8_t>(saved + chords);
  // The vertices apex .. N, in order, as one fixed-size piece of the row of all numbers: the
  // entries past N - apex + 1 take numbers past N, which the search never reads (every inner
  // list of the pass the same, so its candidates are still built once).
  static constexpr auto numbers = [] {
    std::array<uint8_t, maxVertexCount + maxListVertices + 1> row{};
    for (unsigned v = 0; v < row.size(); ++v) row[v] = static_cast<uint8_t>(v);
    return row;
  }();
  std::memcpy(&state.workList.entry[1], &numbers[state.apex], maxListVertices);
  runSearch(SearchSide::Inner, static_cast<uint8_t>(state.vertexCount - state.apex + 1),
            state.workList, 0);
  // Back to exactly the prefix on entry, however many characters the outer chords took.
  state.prefixLine.length = saved;
  state.innerActive = 0;
}

}  // namespace vornel
