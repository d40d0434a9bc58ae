#include "enumeration/chords.h"

#include <cstring>

#include "enumeration/text.h"

namespace vornel {
namespace {

struct ChordText {
  char text[chordTextRoom];
  uint8_t length;
};

// Chord texts of every pair of vertex numbers a run can meet, formatted on first use.
const ChordText& chordTextOf(int16_t lo, int16_t hi) {
  static ChordText table[maxVertexCount + 1][maxVertexCount + 1];
  static bool ready = false;
  if (!ready) {
    for (int a = 0; a <= maxVertexCount; ++a) {
      for (int b = 0; b <= maxVertexCount; ++b) {
        table[a][b].length = static_cast<uint8_t>(
            formatChord(table[a][b].text, static_cast<int16_t>(a), static_cast<int16_t>(b)));
      }
    }
    ready = true;
  }
  return table[lo][hi];
}

}  // namespace

void buildChords(int16_t& count, uint8_t m, const VertexList& list, ChordList& chords,
                 uint8_t openChain) {
  int16_t c = 0;
  uint8_t lastP = static_cast<uint8_t>(m - 1 - openChain);
  uint8_t lastQ = static_cast<uint8_t>(m - openChain);
  for (unsigned p = 1; p <= lastP && lastP >= 1; ++p) {
    for (unsigned q = p + 2; q <= lastQ; ++q) {
      if (p == 1 && q == m) continue;  // the side joining a closed list's ends
      ++c;
      chords.chord[c] = Chord{list.entry[p], list.entry[q]};
      chords.loPos[c] = static_cast<uint8_t>(p);
      chords.hiPos[c] = static_cast<uint8_t>(q);
    }
  }
  count = c;
}

void deriveChordTables(ChordList& chords, int16_t count, uint8_t m, uint8_t openChain) {
  unsigned size = m > maxListVertices ? maxListVertices : m;
  chords.openChain = openChain;
  chords.polygonSize = static_cast<uint8_t>(openChain ? (size > 0 ? size - 1 : 0) : size);
  for (unsigned p = 1; p <= size; ++p) {
    for (unsigned q = 1; q <= size; ++q) chords.indexAt[p][q] = 0;
  }
  for (int i = 1; i <= count; ++i) {
    const Chord& c = chords.chord[i];
    chords.indexAt[chords.loPos[i]][chords.hiPos[i]] = static_cast<uint8_t>(i);
    chords.hiBit[i] = 1u << chords.hiPos[i];
    const ChordText& text = chordTextOf(c.lo, c.hi);
    std::memcpy(chords.text[i], text.text, chordTextRoom);
    chords.textLength[i] = text.length;
  }
}

bool crosses(int16_t a1, int16_t a2, int16_t b1, int16_t b2) {
  auto ua1 = static_cast<uint8_t>(a1), ua2 = static_cast<uint8_t>(a2);
  auto ub1 = static_cast<uint8_t>(b1), ub2 = static_cast<uint8_t>(b2);
  if (ua1 == ub1 || ua1 == ub2 || ua2 == ub1 || ua2 == ub2) return false;
  bool b2Inside = ua2 <= ub2 && ub2 <= ua1;
  bool b1Inside = ua2 <= ub1 && ub1 <= ua1;
  return b2Inside && !b1Inside;
}

bool compatible(SearchSide side, uint8_t k, const ChordList& chords) {
  auto last = static_cast<uint8_t>(k - 1);
  if (last < 1) return true;
  const Selection& sel = selectionOf(side);
  const Chord& newest = chords.chord[sel.entry[k]];
  for (unsigned i = 1; i <= last; ++i) {
    const Chord& earlier = chords.chord[sel.entry[i]];
    if (crosses(earlier.hi, earlier.lo, newest.hi, newest.lo)) return false;
  }
  return true;
}

}  // namespace vornel
