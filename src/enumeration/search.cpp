#include "enumeration/search.h"

#include <bit>
#include <cstring>

#include "enumeration/chords.h"
#include "enumeration/emitter.h"
#include "platform/stack_guard.h"

// The walk (words as in search.h). Candidates are sorted by (lo, hi), so in index order the
// chords of a triangulation come vertex by vertex: the lowest corner of the chain takes its fan,
// which decides it, then the next lowest corner does. A fan is its taken set and, but for the
// open fan, its closing chord; every taken set can be completed, so the walk offers only these
// chords, none crossing another, and meets exactly the completions of trying every index and
// testing each crossing, in the same order.
//
// In that order a level's taken sets come full set first; the next after a taken set S drops
// S's highest far end e and takes every far end above e (a counter with v+2 as its top bit, a
// taken end a 0). The chords before e's stay, and from e's depth on the fan's chords are a run
// of consecutive candidates, (v, e+1) .. (v, u): one piece of the strip. The walk's steps:
// - descend: from the chain as it stands, triangle vertices take their closing chords and other
//   vertices open a level with the full set, until `need` chords are chosen: a completion.
// - backtrack: the deepest level with a choice left takes its next set; the levels below it go.
// A last quadrilateral opens no level: the backtrack after its first completion puts its second
// triangulation in place of the first, and the line is complete again.
//
// Invariant, between the steps: the chords of depths 1 .. depth-1, whose texts follow the
// prefix in the line's first `end` characters, are those of the open levels' taken sets, their
// closing chords and the triangle vertices' chords between them, in index order; `chain` is
// what they leave to triangulate. Bit L of `choiceLeft` is set exactly when level L's taken set is
// not empty.
//
// The hexagon, closed list 1 .. 6; candidates (1,3) (1,4) (1,5) (2,4) (2,5) (2,6) (3,5) (3,6)
// (4,6); need 3. Level 0 is vertex 1's open fan, over far ends 3 4 5:
// - {3,4,5}: (1,3) (1,4) (1,5). {3,4}: (1,3) (1,4), chain {4,6}, triangle vertex 4: (4,6).
// - {3,5}: (1,3) (1,5), triangle vertex 3: (3,5).
// - {3}: (1,3), chain {3,6}: 3 .. 6 is the last quadrilateral, (3,5) (3,6), then (3,6) (4,6).
// - {4,5}: (1,4) (1,5) (2,4). {4}: (1,4) (2,4) (4,6). {5}: (1,5), then the last quadrilateral
//   2 .. 5: (2,4) (2,5), then (2,5) (3,5).
// - {}: chain {2,6}, level 1, vertex 2 over far ends 4 5: (2,4) (2,5) (2,6); (2,4) (2,6)
//   (4,6); (2,5) (2,6) (3,5); (2,6) and the last quadrilateral 3 .. 6: (3,5) (3,6), then
//   (3,6) (4,6). Fourteen completions; no level has a choice left.

namespace vornel {
namespace {

// The lowest and the highest corner of a set that is not empty: one bit scan each. GCC and
// clang are told the set is not empty, which spares the test for zero that <bit> must make
// (a tenth of the instructions per line); other compilers take <bit>.
#if defined(__GNUC__)
inline unsigned lowest(uint32_t set) {
  return static_cast<unsigned>(__builtin_ctz(set));
}

inline unsigned highest(uint32_t set) {
  return 31u ^ static_cast<unsigned>(__builtin_clz(set));
}
#else
inline unsigned lowest(uint32_t set) {
  return static_cast<unsigned>(std::countr_zero(set));
}

inline unsigned highest(uint32_t set) {
  return static_cast<unsigned>(std::bit_width(set)) - 1u;
}
#endif

// A set of corners whose lowest is `bottom`, with the run of consecutive corners at its bottom
// cut to the run's highest: a polygon of two positions is a side, nothing to triangulate.
// {2,3,4,6} with bottom 2: the run 2,3,4 keeps 4: {4,6}.
inline uint32_t cutBottomRun(uint32_t set, uint32_t bottom) {
  const uint32_t carried = set + bottom;  // the bottom run cleared, the bit above it set
  return (set & carried) | ((carried & ~set) >> 1);
}

// When the chain's lowest vertex v is decided by a fan whose taken set is `taken`, v leaves and
// v+1 and the taken far ends join: the chain is cutBottomRun(rest | taken, bit of v+1), with rest
// the chain without v and with v+1. Chain {1,6}, taken {3,4}: {2,3,4,6}, then {4,6}. For a
// triangle vertex v (taken set empty, v+2 a corner) the run begins at v+1 and goes on through
// v+2, so the chain is cutBottomRun(chain without v, bit of v+2): {3,5,6,8}: {5,6,8}, {6,8}.

// The chain once its lowest vertex v (bit `low`), whose polygon is the quadrilateral v .. v+3,
// is decided either way: v, v+1 and v+2 leave. {3,6,8}: {6,8}.
inline uint32_t afterQuadrilateral(uint32_t chain, uint32_t low) {
  return cutBottomRun((chain ^ low) | (low << 1) | (low << 2), low << 1);
}

// True when the chain's polygons are all triangles (or sides): nothing is left to choose.
// Every corner but the lowest has a corner one or two positions below it. {4,6,7,9}: yes.
inline bool onlyTrianglesLeft(uint32_t chain) {
  const uint32_t above = chain & (chain - 1);
  return (above & ~((chain << 1) | (chain << 2))) == 0;
}

// Copies a piece of text of `length` bytes; both sides have lineCopyRoom bytes of room. Most
// pieces are one or two chords, a fixed 16-byte copy.
[[gnu::always_inline]] inline void copyPiece(char* to, const char* from, unsigned length) {
  if (length <= 16) {
    std::memcpy(to, from, 16);
  } else {
    std::memcpy(to, from, lineCopyRoom);
  }
}

// An open level: the fan of vertex v (a position), whose polygon ends at the corner u. Its
// candidates (v, h) are base + h; the fan's chords from its highest optional far end u-1 on,
// (v, u-1) and the closing chord, are its tail.
struct Level {
  uint32_t rest;   // the chain without v, with v+1
  uint32_t next;   // the bit of v+1
  uint32_t taken;  // its taken set
  uint32_t upper;  // the bit of u
  uint32_t base;
  uint32_t runEnd;      // one past its last candidate: (v, u), or (v, u-1) for the open fan
  uint32_t lastDepth;   // the depth of the chord to its highest taken far end
  uint32_t lastStart;   // where that chord's text begins in the line
  uint32_t tailDepths;  // the depths of its tail: 2, or 1 for the open fan
  uint32_t tailLength;  // the text length of its tail
};

// Where the walk stands: the next depth to choose, the line's length, what is left to
// triangulate, the levels open and those with a choice left (bit L: level L's taken set is
// not empty).
struct Place {
  unsigned depth;
  unsigned end;
  uint32_t chain;
  unsigned levels;
  uint32_t choiceLeft;
  unsigned lastQuadrilateral;   // its vertex, or 0: none is waiting for its second completion
  unsigned quadrilateralStart;  // where its chords' text begins
};

// The side's line and candidates, which the steps share.
struct Walk {
  SearchTrack& track;
  const ChordList& chords;
  unsigned need;
};

// The next depth takes candidate x: the line takes its text.
[[gnu::always_inline]] inline void takeChord(const Walk& w, Place& p, unsigned x) {
  std::memcpy(w.track.line + p.end, w.chords.strip + w.chords.textStart[x], chordTextRoom);
  p.end += w.chords.textLength[x];
  ++p.depth;
}

// From the next depth on, the candidates a .. z-1, consecutive chords of one fan: the line
// takes their texts as one piece of the strip.
[[gnu::always_inline]] inline void takeRun(const Walk& w, Place& p, unsigned a, unsigned z) {
  const unsigned from = w.chords.textStart[a];
  const unsigned length = w.chords.textStart[z] - from;
  copyPiece(w.track.line + p.end, w.chords.strip + from, length);
  p.end += length;
  p.depth += z - a;
}

// Opens a level for vertex v, whose polygon ends at u (u > v+2), with the full taken set.
[[gnu::always_inline]] inline void openLevel(const Walk& w, Level* level, Place& p, unsigned v,
                                             unsigned u, unsigned open) {
  Level& l = level[p.levels];
  const unsigned first = w.chords.fanStart[v];
  const uint32_t low = p.chain & -p.chain;
  l.rest = (p.chain ^ low) | (low << 1);
  l.next = low << 1;
  l.upper = 1u << u;
  l.taken = l.upper - (4u << v);
  l.base = first - v - 2;
  l.runEnd = l.base + u + 1 - open;
  l.tailDepths = 2 - open;
  l.tailLength = w.chords.textStart[l.runEnd] - w.chords.textStart[l.base + u - 1];
  takeRun(w, p, first, l.runEnd);
  l.lastDepth = p.depth - l.tailDepths;
  l.lastStart = p.end - l.tailLength;
  p.choiceLeft |= 1u << p.levels;
  ++p.levels;
  p.chain = cutBottomRun(l.rest | l.taken, l.next);
}

// From the chain as it stands, the first completion: triangle vertices take their closing
// chords, every other vertex opens a level.
[[gnu::always_inline]] inline void descend(const Walk& w, Level* level, Place& p) {
  while (p.depth <= w.need) {
    const uint32_t low = p.chain & -p.chain;
    const unsigned v = lowest(p.chain);
    if ((p.chain & (low << 2)) != 0) {
      // A triangle vertex: its closing chord (v, v+2), then v and v+1 leave the chain.
      takeChord(w, p, w.chords.fanStart[v]);
      p.chain = cutBottomRun(p.chain ^ low, low << 2);
    } else if ((p.chain & (low << 3)) != 0 && onlyTrianglesLeft(afterQuadrilateral(p.chain, low)) &&
               w.chords.textLength[w.chords.fanStart[v]] ==
                   w.chords.textLength[w.chords.fanStart[v + 1]]) {
      // The last quadrilateral, v .. v+3: its first triangulation, (v, v+2) (v, v+3).
      p.lastQuadrilateral = v;
      p.quadrilateralStart = p.end;
      takeRun(w, p, w.chords.fanStart[v], w.chords.fanStart[v] + 2u);
      p.chain = afterQuadrilateral(p.chain, low);
    } else {
      openLevel(w, level, p, v, lowest(p.chain ^ low), 0);
    }
  }
}

// The deepest level with a choice left takes its next taken set: its highest taken far end e
// leaves, every far end above e joins, so that from e's depth on the fan is the run
// (v, e+1) .. its last. The levels below it go. False when no level has a choice left.
[[gnu::always_inline]] inline bool backtrack(const Walk& w, Level* level, Place& p) {
  if (p.lastQuadrilateral != 0) {
    // Its second triangulation, (v, v+3) (v+1, v+3), in place of the first: as long, and
    // leaving the same chain, so the triangle vertices' chords after it stand. Its text is put
    // together in `pair` and copied as two 8-byte pieces that overlap.
    const unsigned v = p.lastQuadrilateral;
    p.lastQuadrilateral = 0;
    const unsigned x = w.chords.fanStart[v] + 1u, y = w.chords.fanStart[v + 1];
    char pair[2 * chordTextRoom];
    std::memcpy(pair, w.chords.strip + w.chords.textStart[x], chordTextRoom);
    std::memcpy(pair + w.chords.textLength[x], w.chords.strip + w.chords.textStart[y],
                chordTextRoom);
    const unsigned length = w.chords.textLength[x] + w.chords.textLength[y];
    char* out = w.track.line + p.quadrilateralStart;
    std::memcpy(out, pair, chordTextRoom);
    std::memcpy(out + length - chordTextRoom, pair + length - chordTextRoom, chordTextRoom);
    return true;
  }
  if (p.choiceLeft == 0) return false;
  const unsigned at = highest(p.choiceLeft);
  p.levels = at + 1;
  Level& l = level[at];
  const unsigned e = highest(l.taken);
  const uint32_t above = l.upper - (2u << e);
  const uint32_t taken = (l.taken ^ (1u << e)) | above;
  p.depth = l.lastDepth;
  p.end = l.lastStart;
  takeRun(w, p, l.base + e + 1, l.runEnd);
  if (above != 0) {
    l.lastDepth = p.depth - l.tailDepths;  // the highest taken far end is u-1 again
    l.lastStart = p.end - l.tailLength;
  } else if (taken != 0) {
    l.lastDepth -= 1;  // the chord before e's
    l.lastStart -= w.chords.textLength[l.base + highest(taken)];
  } else {
    p.choiceLeft ^= 1u << at;
  }
  l.taken = taken;
  p.chain = cutBottomRun(l.rest | taken, l.next);
  return true;
}

// The walk for one side: its line is then at a fixed place, which leaves the
// walk's own values their registers.
template <SearchSide side>
void walkSearch(uint8_t need, const ChordList& chords) {
  const Walk w{trackOf(side), chords, need};
  Level level[depthRoom];
  const unsigned size = chords.polygonSize;
  Place p{1, w.track.length, (1u << size) | (1u << 1), 0, 0, 0, 0};
  // A closed list's vertex 1 has the side (1, M) closing its polygon: the open fan.
  if (chords.openChain == 0) openLevel(w, level, p, 1, size, 1);
  do {
    descend(w, level, p);
    w.track.length = static_cast<uint16_t>(p.end);
    emitSelection(chords, need);
  } while (backtrack(w, level, p));
}

// The side's candidate list for `list`, built unless it was built for the same list last time.
const ChordList& candidatesFor(SearchSide side, uint8_t m, const VertexList& list,
                               uint8_t openChain) {
  BuiltCandidates& built = state.built[static_cast<int>(side)];
  // The whole record is compared: entries past m only make a needless build.
  if (built.ready == 0 || built.m != m || built.openChain != openChain ||
      std::memcmp(&built.list, &list, sizeof list) != 0) {
    buildChords(built.count, m, list, built.chords, openChain);
    if (built.count > 0) deriveChordTables(built.chords, built.count, m, openChain);
    built.ready = 1;
    built.m = m;
    built.openChain = openChain;
    built.list = list;
  }
  state.chordCount = built.count;
  return built.chords;
}

}  // namespace

void runSearch(SearchSide side, uint8_t m, const VertexList& list, uint8_t openChain) {
  checkStack(nextLevelRoom, locSearch);
  const ChordList& chords = candidatesFor(side, m, list, openChain);
  const int16_t total = state.chordCount;
  const auto need = static_cast<uint8_t>(m - 3);
  // Below three vertices (the final pass's inner search) the search would stop at its first
  // step, its limit below the first candidate: nothing completes.
  if (need > total) return;
  SearchTrack& track = trackOf(side);
  std::memcpy(track.line, state.prefixLine.data, state.prefixLine.length);
  track.length = state.prefixLine.length;
  searchChords(side, 1, total, need, chords);
}

void searchChords(SearchSide side, int16_t depth, int16_t total, uint8_t need,
                  const ChordList& chords) {
  checkStack(nextLevelRoom, locSearch);
  (void)total;  // the fans bound every depth's candidates
  if (need < depth) {
    emitSelection(chords, need);
  } else if (side == SearchSide::Outer) {
    walkSearch<SearchSide::Outer>(need, chords);
  } else {
    walkSearch<SearchSide::Inner>(need, chords);
  }
}

}  // namespace vornel
