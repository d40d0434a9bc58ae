#include "driver/apex_passes.h"

#include <array>

#include "counting/count.h"
#include "enumeration/completion_memo.h"
#include "enumeration/enum_state.h"
#include "enumeration/search.h"
#include "enumeration/text.h"

namespace vornel {
namespace {

// The budgets by m, from the count, at compile time. A whole search over m vertices lists the
// triangulations of an m-gon.
constexpr auto wholeSearchBudgets = [] {
  std::array<uint32_t, maxListVertices + 1> budgets{};
  for (unsigned m = 4; m <= maxListVertices; ++m) {
    budgets[m] = memoBudget(wholeSearchBytes(m, triangulationCount(static_cast<uint16_t>(m))));
  }
  return budgets;
}();
static_assert(maxListVertices <= maxCountedVertexCount, "the count reaches every list");
// A whole search that fits the pool has room for its suffixes' lengths as it is kept.
static_assert([] {
  for (unsigned m = 4; m <= maxListVertices; ++m) {
    const uint64_t count = triangulationCount(static_cast<uint16_t>(m));
    if (wholeSearchBytes(m, count) <= memoPoolSize && count > captureCountRoom) return false;
  }
  return true;
}());
static_assert(wholeSearchBytes(6, triangulationCount(6)) ==
                  sizeof(BlockHead) + 14 * SuffixRecord::size(3 * chordTextRoom),
              "the hexagon: 14 triangulations of 3 chords");

// prefixLine := the chord (lo, hi) in chord text.
void setPrefixChord(uint16_t lo, uint16_t hi) {
  setNumberText(state.prefixLine, lo, chordLoWidth);
  appendText(state.prefixLine, " ", 1);
  setNumberText(state.numberText, hi, 0);
  appendText(state.prefixLine, state.numberText);
}

}  // namespace

void setWholeSearchBudgets() {
  for (unsigned m = 0; m < wholeSearchBudgets.size(); ++m) {
    state.wholeSearchBudget[m] = wholeSearchBudgets[m];
  }
}

void runApexPasses() {
  setWholeSearchBudgets();
  // The lists are filled up to local bounds: a byte store into the state record might, for all
  // the compiler knows, change a bound kept there (state.apex), and the fill would seem to run
  // past the list.
  const uint16_t n = state.vertexCount;
  for (uint16_t apex = 2; apex + 2 <= n; ++apex) {
    state.apex = apex;
    setPrefixChord(apex, n);
    for (uint16_t v = 1; v <= apex; ++v) state.workList.entry[v] = static_cast<uint8_t>(v);
    state.workList.entry[apex + 1] = static_cast<uint8_t>(n);
    state.innerActive = 0;
    runSearch(SearchSide::Outer, static_cast<uint8_t>(apex + 1), state.workList, 1);
  }

  const uint16_t last = static_cast<uint16_t>(n - 1);
  state.apex = last;
  state.innerActive = 0;
  state.finalPass = 1;
  setPrefixChord(1, last);
  for (uint16_t v = 1; v < n; ++v) state.workList.entry[v] = static_cast<uint8_t>(v);
  runSearch(SearchSide::Outer, static_cast<uint8_t>(last), state.workList, 0);
}

}  // namespace vornel
