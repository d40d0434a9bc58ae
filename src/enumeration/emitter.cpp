#include "enumeration/emitter.h"

#include <cstring>

#include "enumeration/search.h"
#include "enumeration/text.h"
#include "platform/stack_guard.h"

namespace vornel {
void flushListing() {
  DosError error = outputFlush(state.outputFile);
  if (error != dos::ok) fatalError(error, locEmitter);
  if (state.onHandOver != nullptr) state.onHandOver(state.linesWritten);
}

// The outer search keeps the text of its selection beside it, so the outer chords are appended
// as one piece.
void emitOuterCompletion() {
  checkStack(nextLevelRoom, locEmitter);
  const SearchTrack& outer = trackOf(SearchSide::Outer);
  state.innerActive = 1;
  const uint8_t saved = state.prefixLine.length;
  appendText(state.prefixLine, outer.line + saved, outer.length - saved);
  auto apex = static_cast<uint8_t>(state.apex);
  auto last = static_cast<uint8_t>(state.vertexCount);
  for (unsigned v = apex; v <= last; ++v)
    state.workList.entry[v - apex + 1] = static_cast<uint8_t>(v);
  runSearch(SearchSide::Inner, static_cast<uint8_t>(state.vertexCount - state.apex + 1),
            state.workList, 0);
  // Back to exactly the prefix on entry, however many characters the outer chords took.
  state.prefixLine.length = saved;
  state.innerActive = 0;
}

}  // namespace vornel
