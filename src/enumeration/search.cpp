#include "enumeration/search.h"

#include <cstring>

#include "enumeration/chords.h"
#include "enumeration/emitter.h"
#include "platform/stack_guard.h"

// The walk (words as in search.h). Candidates are sorted by (lo, hi), so in index order the
// chords of a triangulation come vertex by vertex: the lowest corner of the chain takes its fan,
// which decides it, then the next lowest corner does. The walk therefore offers at each depth
// only the chords the present fan may take next; each crosses none chosen before it and can be
// completed, and none that could is left out. It meets exactly the completions of trying every
// index and testing each crossing, in the same order.
//
// Invariant, on entering each step of `descend`: depths 1 .. d-1 hold a selection that some
// completion begins with; depth d takes candidate x of the fan that began at depth g, whose far
// ends before depth d are `fanSet` (x past the fan's last: the open fan ends before depth d).
// Bit e of `choiceLeft` is set exactly for the depths e < d that have a choice left.
//
// The hexagon, closed list 1 .. 6; candidates (1,3) (1,4) (1,5) (2,4) (2,5) (2,6) (3,5) (3,6)
// (4,6); need 3:
// - descend: vertex 1's open fan takes (1,3) (1,4) (1,5): a completion; each depth has a choice
//   left (1 and 2 a further chord, 3 the end of the open fan).
// - backtrack to depth 3: the fan ends after (1,4). Vertex 1 is decided, the polygons 2 .. 3
//   (a side, dropped) and 4 .. 6 remain: triangle vertex 4 takes (4,6): (1,3) (1,4) (4,6).
// - backtrack to depth 2: (1,5), the fan ends at depth 3, triangle vertex 3 takes (3,5).
// - backtrack to depth 2: the fan ends after (1,3); chain 3 .. 6, vertex 3's fan takes (3,5)
//   (3,6): (1,3) (3,5) (3,6). Then (1,3) (3,6) (4,6), then depth 1 moves on to (1,4), and so on
//   through the 14 triangulations.

namespace vornel {
namespace {

inline unsigned lowest(uint32_t set) {
  return static_cast<unsigned>(__builtin_ctz(set));
}

inline unsigned highest(uint32_t set) {
  return 31u - static_cast<unsigned>(__builtin_clz(set));
}

// The chain once its lowest vertex v is decided by a fan that took the far ends `fanSet`
// besides its closing one: v leaves, v+1 and those ends join. A polygon of two positions is a
// side: of the run of consecutive corners at the bottom only the highest stays.
// Chain {1,6}, fan {3,4}: {2,3,4,6}, the run 2,3,4 keeps 4: {4,6}.
inline uint32_t chainAfterFan(uint32_t chain, uint32_t fanSet) {
  const uint32_t v = chain & -chain;
  const uint32_t set = (chain ^ v) | (v << 1) | fanSet;
  const uint32_t carried = set + (set & -set);  // the bottom run cleared, the bit above it set
  return (set & carried) | ((carried & ~set) >> 1);
}

// What the walk keeps to come back to: per depth, and per fan at its first depth.
struct Cursor {
  uint8_t fanOf[depthRoom];       // per depth: the first depth of its fan
  uint32_t fanBefore[depthRoom];  // per depth: the far ends its fan took at the depths before
  uint32_t fanChain[depthRoom];   // per fan: the chain it began with
  uint8_t fanLast[depthRoom];     // per fan: its last candidate
  uint8_t fanOpen[depthRoom];     // per fan: 1 for an open fan
  uint32_t choiceLeft;            // bit d: depth d has a choice left
};

// Where the walk stands: depth d is to take candidate x of the fan begun at depth g on `chain`.
struct Place {
  int d;
  int x;
  int g;
  int last;         // the fan's last candidate
  uint32_t open;    // 1 for an open fan
  uint32_t chain;   // the chain the fan began with
  uint32_t fanSet;  // the far ends the fan took before depth d
  uint32_t end;     // the end of the line text before depth d
};

// The side's selection, line and candidates, which the steps share.
struct Walk {
  Selection& sel;
  SearchTrack& track;
  const ChordList& chords;
  int need;
};

// Depth p.d takes candidate x: the selection takes it and the line its text.
[[gnu::always_inline]] inline void takeChord(const Walk& w, Place& p, int x) {
  w.sel.entry[p.d] = static_cast<int16_t>(x);
  std::memcpy(w.track.line + p.end, w.chords.text[x], chordTextRoom);
  p.end += w.chords.textLength[x];
  w.track.lineEnd[p.d] = static_cast<uint16_t>(p.end);
}

// Opens at depth p.d the fan of the chain's lowest vertex v, whose polygon ends at the next
// corner u: the chords (v, v+2) .. (v, u), or up to (v, u-1) for the open fan.
[[gnu::always_inline]] inline void openFan(const Walk& w, Cursor& c, Place& p, unsigned v,
                                           unsigned u, uint32_t open) {
  const unsigned lastHi = u - open;
  const bool any = v + 2 <= lastHi;
  p.g = p.d;
  p.x = any ? w.chords.indexAt[v][v + 2] : 1;  // none: x past the last
  p.last = any ? w.chords.indexAt[v][lastHi] : 0;
  p.open = open;
  p.fanSet = 0;
  c.fanChain[p.d] = p.chain;
  c.fanLast[p.d] = static_cast<uint8_t>(p.last);
  c.fanOpen[p.d] = static_cast<uint8_t>(open);
}

// The fan's chords from x to its last, one depth each. Each depth but the last has a further
// chord left; the last, in the open fan, its end.
[[gnu::always_inline]] inline void takeFan(const Walk& w, Cursor& c, Place& p) {
  for (;;) {
    c.fanOf[p.d] = static_cast<uint8_t>(p.g);
    c.fanBefore[p.d] = p.fanSet;
    p.fanSet |= w.chords.hiBit[p.x];
    takeChord(w, p, p.x);
    c.choiceLeft |= 1u << p.d;
    if (p.x == p.last) break;
    ++p.x;
    ++p.d;
  }
  if (p.open == 0) c.choiceLeft &= ~(1u << p.d);
}

// From `p` on, every depth takes its first candidate, down to the next completion.
[[gnu::always_inline]] inline void descend(const Walk& w, Cursor& c, Place& p) {
  for (;;) {
    if (p.x <= p.last) {
      takeFan(w, c, p);
      if (p.d == w.need) return;
      ++p.d;
    }
    // The fan is complete (x past its last: the open fan ends before depth d); its vertex is
    // decided. Triangle vertices take their closing chords at once, leaving no choice.
    p.chain = chainAfterFan(p.chain, p.fanSet);
    for (;;) {
      const unsigned v = lowest(p.chain);
      const unsigned u = lowest(p.chain & (p.chain - 1));
      if (u != v + 2) {
        openFan(w, c, p, v, u, 0);  // only vertex 1 has an open fan, and it came first
        break;
      }
      takeChord(w, p, w.chords.indexAt[v][u]);
      if (p.d == w.need) return;
      ++p.d;
      p.chain = chainAfterFan(p.chain, 0);
    }
  }
}

// Goes back to the deepest depth with a choice left and makes it; false when there is none.
[[gnu::always_inline]] inline bool backtrack(const Walk& w, Cursor& c, Place& p) {
  if (c.choiceLeft == 0) return false;
  p.d = static_cast<int>(highest(c.choiceLeft));
  c.choiceLeft &= ~(1u << p.d);
  p.g = c.fanOf[p.d];
  p.last = c.fanLast[p.g];
  p.open = c.fanOpen[p.g];
  p.chain = c.fanChain[p.g];
  p.fanSet = c.fanBefore[p.d];
  p.x = w.sel.entry[p.d] + 1;
  p.end = w.track.lineEnd[p.d - 1];
  return true;
}

// The walk for one side: its selection and line are then at fixed places, which leaves the
// walk's own values their registers.
template <SearchSide side>
void walkSearch(uint8_t need, const ChordList& chords) {
  const Walk w{selectionOf(side), trackOf(side), chords, need};
  Cursor c;
  c.choiceLeft = 0;
  Place p;
  p.d = 1;
  p.end = w.track.lineEnd[0];
  p.chain = (1u << chords.polygonSize) | (1u << 1);
  openFan(w, c, p, 1, chords.polygonSize, chords.openChain == 0 ? 1 : 0);
  do {
    descend(w, c, p);
    emitSelection(chords, need);
  } while (backtrack(w, c, p));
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
  static_assert(sizeof state.prefixLine.data >= shortLine && sizeof track.line >= shortLine);
  copyLineText(track.line, state.prefixLine.data, state.prefixLine.length);
  track.lineEnd[0] = state.prefixLine.length;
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
