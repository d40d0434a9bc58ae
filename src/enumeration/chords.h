// Candidate chords of a work list.
#pragma once
#include <cstdint>

#include "enumeration/enum_state.h"

namespace vornel {

// Fills `chords` with the diagonals of `list` (closed list, openChain 0) or of list 1 .. m-1
// plus its closing chord (open chain, openChain 1), sorted by (lo, hi); `count` gets their number.
void buildChords(int16_t& count, uint8_t m, const VertexList& list, ChordList& chords,
                 uint8_t openChain);

// Derives, once per list: the strip of chord texts, where each text begins and how long it
// is, where each position's chords begin, and the texts the walk takes whole at each position.
void deriveChordTables(ChordList& chords, int16_t count, uint8_t m, uint8_t openChain);

}  // namespace vornel
