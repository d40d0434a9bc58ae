// The selection search: every set of `need` pairwise non-crossing candidates, each once, in
// lexicographic order of their indices, handed to the line emitter.
#pragma once
#include <cstdint>

#include "enumeration/enum_state.h"

namespace vornel {

// Builds the candidates of `list` and runs the whole search on the side's selection.
void runSearch(SearchSide side, uint8_t m, const VertexList& list, uint8_t openChain);

void searchChords(SearchSide side, int16_t depth, int16_t total, uint8_t need,
                  const ChordList& chords);

}  // namespace vornel
