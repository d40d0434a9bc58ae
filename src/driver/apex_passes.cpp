/*
 * Fills the shared enumeration state for one search after another: the prefix chord, the work list
 * from entry 1 up and the pass flags are set before each runSearch call. The last search runs with
 * finalPass set, which is not cleared here, so it has to stay last.
 */
#include "driver/apex_passes.h"

#include "enumeration/enum_state.h"
#include "enumeration/search.h"
#include "enumeration/text.h"

namespace vornel {
namespace {

// prefixLine := the chord (lo, hi) in chord text.
void setPrefixChord(uint16_t lo, uint16_t hi) {
  setNumberText(state.prefixLine, lo, chordLoWidth);
  appendText(state.prefixLine, " ", 1);
  setNumberText(state.numberText, hi, 0);
  appendText(state.prefixLine, state.numberText);
}

}  // namespace

void runApexPasses() {
  const uint16_t n = state.vertexCount;
  for (state.apex = 2; state.apex + 2 <= n; ++state.apex) {
    setPrefixChord(state.apex, n);
    for (uint16_t v = 1; v <= state.apex; ++v) state.workList.entry[v] = static_cast<uint8_t>(v);
    // For N = 6 and apex 3 the list is 1, 2, 3, 6, hence the length apex + 1.
    state.workList.entry[state.apex + 1] = static_cast<uint8_t>(n);
    state.innerActive = 0;
    runSearch(SearchSide::Outer, static_cast<uint8_t>(state.apex + 1), state.workList, 1);
  }

  state.innerActive = 0;
  state.finalPass = 1;
  setPrefixChord(1, static_cast<uint16_t>(n - 1));
  for (state.apex = 1; state.apex <= n - 1; ++state.apex) {
    state.workList.entry[state.apex] = static_cast<uint8_t>(state.apex);
  }
  // The loop leaves apex at N; this pass needs N - 1.
  state.apex = static_cast<uint16_t>(n - 1);
  runSearch(SearchSide::Outer, static_cast<uint8_t>(n - 1), state.workList, 0);
}

}  // namespace vornel
