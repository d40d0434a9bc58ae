#include "enumeration/chords.h"

#include <cstring>

#include "enumeration/text.h"

namespace vornel {

void buildChords(int16_t& count, uint8_t m, const VertexList& list, ChordList& chords,
                 uint8_t openChain) {
  int16_t c = 0;
  uint8_t lastP = static_cast<uint8_t>(m - 1 - openChain);
  uint8_t lastQ = static_cast<uint8_t>(m - openChain);
  for (unsigned p = 1; p <= lastP; ++p) {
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
  chords.polygonSize = static_cast<uint8_t>(openChain ? size - 1 : size);  // m >= 4: count > 0
  for (unsigned p = 0; p <= size; ++p) chords.fanStart[p] = 0;
  uint16_t at = 0;
  for (int i = 1; i <= count; ++i) {
    const Chord& c = chords.chord[i];
    if (chords.hiPos[i] == chords.loPos[i] + 2)
      chords.fanStart[chords.loPos[i]] = static_cast<uint8_t>(i);
    const auto length = static_cast<uint8_t>(formatChord(chords.strip + at, c.lo, c.hi));
    chords.textStart[i] = at;
    chords.textLength[i] = length;
    at = static_cast<uint16_t>(at + length);
  }
  chords.textStart[count + 1] = at;
  for (unsigned p = 0; p <= size; ++p) {
    chords.triangleStart[p] = 0;
    chords.triangleLength[p] = 0;
    chords.quadrilateralLength[p] = 0;
    const unsigned triangle = chords.fanStart[p];
    if (p == 0 || triangle == 0) continue;
    chords.triangleStart[p] = chords.textStart[triangle];
    chords.triangleLength[p] = chords.textLength[triangle];
    // The quadrilateral's chords (p, p+3) and (p+1, p+3), where both are candidates. p < size,
    // for p + 2 is a position; the chord after (p, p+2), when it has the same lo, is (p, p+3),
    // and a triangle at p+1 puts candidates after it.
    const unsigned across = triangle + 1u, next = chords.fanStart[p + 1];
    if (next == 0 || chords.loPos[across] != p) continue;
    char* second = chords.quadrilateralSecond[p];
    const uint8_t acrossLength = chords.textLength[across];
    std::memcpy(second, chords.strip + chords.textStart[across], acrossLength);
    std::memcpy(second + acrossLength, chords.strip + chords.textStart[next],
                chords.textLength[next]);
    if (chords.triangleLength[p] == chords.textLength[next])
      chords.quadrilateralLength[p] = static_cast<uint8_t>(chords.triangleLength[p] + acrossLength);
  }
}

}  // namespace vornel
