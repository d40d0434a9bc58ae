#include "driver/listing_size.h"

#include "counting/count.h"
#include "enumeration/enum_state.h"
#include "enumeration/text.h"

namespace vornel {

// A chord's text is the same in every line it is in, and it is in as many lines as there are
// triangulations of the two polygons it cuts the N-gon into: lo .. hi, of hi - lo + 1
// vertices, and hi .. N, 1 .. lo, of N - (hi - lo) + 1. For example the pentagon: each of its
// 5 chords is in 1 * 2 of the 5 triangulations and takes 7 bytes, each line 2 more for its
// end: 5 * 2 * 7 + 5 * 2 = 80 bytes.
uint64_t listingBytes(uint16_t vertexCount) {
  const uint16_t n = vertexCount;
  if (n == 3) return 0;  // the triangle's one triangulation has no chord, and no line
  uint64_t bytes = static_cast<uint64_t>(countTriangulations(n)) * lineEndLength;
  for (uint16_t lo = 1; lo + 2 <= n; ++lo) {
    for (uint16_t hi = lo + 2; hi <= n; ++hi) {
      if (lo == 1 && hi == n) continue;  // a side, no chord
      const auto inside = static_cast<uint64_t>(countTriangulations(hi - lo + 1));
      const auto outside = static_cast<uint64_t>(countTriangulations(n - (hi - lo) + 1));
      // formatChord: each number numberDigitsRoom and its width, and the space
      char text[2 * numberDigitsRoom + chordLoWidth + 1];
      bytes += inside * outside * formatChord(text, lo, hi);
    }
  }
  return bytes;
}

}  // namespace vornel
