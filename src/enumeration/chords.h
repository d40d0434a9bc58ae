// Candidate chords of a work list, and the crossing test between them.
#pragma once
#include <cstdint>

#include "enumeration/enum_state.h"

namespace vornel {

// Fills `chords` with the diagonals of `list` (closed list, openChain 0) or of list 1 .. m-1
// plus its closing chord (open chain, openChain 1), sorted by (lo, hi); `count` gets their number.
void buildChords(int16_t& count, uint8_t m, const VertexList& list, ChordList& chords,
                 uint8_t openChain);

// Derives, once per list, the chord texts and the index of each pair of list positions.
void deriveChordTables(ChordList& chords, int16_t count, uint8_t m, uint8_t openChain);

// True when the earlier chord (a2, a1) and the newest chord (b2, b1) cross; values mod 256.
bool crosses(int16_t a1, int16_t a2, int16_t b1, int16_t b2);

// True when the chord at depth k of the side's selection crosses none chosen before it. The
// search never needs to ask: every candidate it offers is compatible by construction.
bool compatible(SearchSide side, uint8_t k, const ChordList& chords);

}  // namespace vornel
