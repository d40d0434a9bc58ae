#include "enumeration/chords.h"

#include <cstring>

#include "enumeration/text.h"

namespace vornel {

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
    // The quadrilateral's chords (p, p+3) and (p+1, p+3), where both are candidates.
    const unsigned across = triangle + 1u, next = p < size ? chords.fanStart[p + 1] : 0u;
    if (next == 0 || across > static_cast<unsigned>(count) || chords.loPos[across] != p ||
        chords.hiPos[across] != p + 3)
      continue;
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
