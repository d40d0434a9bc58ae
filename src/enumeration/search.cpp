#include "enumeration/search.h"

#include <cstring>

#include "enumeration/chords.h"
#include "enumeration/emitter.h"
#include "platform/stack_guard.h"

namespace vornel {
namespace {

// The walk over the depths of one search, kept in the search's own frame. In index order the
// chords of a triangulation come vertex by vertex: the vertex being decided takes chords to
// rising positions, and the one to the far end of its polygon, its closing chord, decides it.
// What is not yet decided is then a chain of polygons over contiguous positions, held as the
// set of their corners (bit p for position p): the lowest is the vertex being decided, the next
// the far end of its polygon. The chords one vertex takes at consecutive depths form a group,
// which keeps the chain it began with.
struct Walk {
  uint32_t chain[depthRoom];      // per group: the chain it began with
  uint8_t endable[depthRoom];     // per group: vertex 1 of a closed list, which may end its fan
  uint8_t last[depthRoom];        // per group: its last candidate
  uint8_t groupStart[depthRoom];  // per depth: where its vertex's group began
  uint32_t fan[depthRoom];        // per depth: the far ends its group took at the depths before
  uint16_t lineEnd[depthRoom];    // per depth: the end of the line text so far
};

inline unsigned lowest(uint32_t set) {
  return static_cast<unsigned>(__builtin_ctz(set));
}

// Decides the lowest vertex v of `chain`, whose fan took the far ends `fan` besides its closing
// chord: each triangle between consecutive chords becomes a polygon still to triangulate, so v
// leaves the chain and v+1 and those ends join it. A polygon of two positions is a side and is
// dropped: of the run of consecutive positions at the bottom only its highest stays.
inline uint32_t settle(uint32_t chain, uint32_t fan) {
  const uint32_t v = chain & -chain;
  const uint32_t set = (chain ^ v) | (v << 1) | fan;
  const uint32_t carried = set + (set & -set);  // the bottom run cleared, the bit above it set
  return (set & carried) | ((carried & ~set) >> 1);
}

// Chooses candidate x at depth d: the selection takes it and the line its text.
[[gnu::always_inline]] inline void takeChord(Walk& walk, Selection& sel, char* line,
                                             const ChordList& chords, int d, int x) {
  sel.entry[d] = static_cast<int16_t>(x);
  const unsigned lineStart = walk.lineEnd[d - 1];
  std::memcpy(line + lineStart, chords.text[x], chordTextRoom);
  walk.lineEnd[d] = static_cast<uint16_t>(lineStart + chords.textLength[x]);
}

// Opens the group beginning at depth t on `chain`: the chords (v, h) of its lowest vertex v, h
// from v+2 to the far end u of its polygon, (v, u) closing it. Returns the first candidate's
// index; the last goes to walk.last[t]. None (first > last) when the chain is used up.
[[gnu::always_inline]] inline int openGroup(Walk& walk, const ChordList& chords, int t,
                                            uint32_t chain) {
  walk.groupStart[t] = static_cast<uint8_t>(t);
  walk.chain[t] = chain;
  walk.fan[t] = 0;
  walk.endable[t] = 0;
  walk.last[t] = 0;
  const uint32_t rest = chain & (chain - 1);
  if (rest == 0) return 1;
  const unsigned v = lowest(chain);
  const unsigned u = lowest(rest);
  // A closed list's vertex 1 has the side (1, M) as its polygon's closing edge: no candidate
  // closes it, and the vertex may end its fan without one.
  const bool closedByASide = v == 1 && chords.openChain == 0;
  const unsigned lastHi = closedByASide ? u - 1 : u;
  walk.endable[t] = closedByASide ? 1 : 0;
  if (v + 2 > lastHi) return 1;
  walk.last[t] = chords.indexAt[v][lastHi];
  return chords.indexAt[v][v + 2];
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

namespace {

// The walk for one side: its selection and line are then at fixed places, which leaves the
// walk's own values their registers.
template <SearchSide side>
void walkSearch(int16_t depth, int16_t total, uint8_t need, const ChordList& chords) {
  Selection& sel = selectionOf(side);
  if (need < depth) {
    emitSelection(chords, need);
    return;
  }
  const auto limit = static_cast<int16_t>(total - need + depth);
  const auto start = static_cast<int16_t>(sel.entry[depth - 1] + 1);
  if (start > limit) return;

  // The groups as the choices already made at depths 1 .. depth-1 left them.
  Walk walk;
  int x = openGroup(walk, chords, 1, (1u << chords.polygonSize) | (1u << 1));
  for (int d = 1; d < depth; ++d) {
    const int chosen = sel.entry[d];
    int g = walk.groupStart[d];
    if (walk.endable[g] && chords.loPos[chosen] != 1) {
      // Vertex 1 of a closed list ended its fan before this choice.
      x = openGroup(walk, chords, d, settle(walk.chain[g], walk.fan[d]));
      g = d;
    }
    // A choice the walk would never offer leaves nothing to complete.
    if (chosen < x || chosen > walk.last[g]) return;
    if (chosen == walk.last[g] && !walk.endable[g]) {
      x = openGroup(walk, chords, d + 1, settle(walk.chain[g], walk.fan[d]));
    } else {
      walk.groupStart[d + 1] = static_cast<uint8_t>(g);
      walk.fan[d + 1] = walk.fan[d] | (1u << chords.hiPos[chosen]);
      x = chosen + 1;
    }
  }

  SearchTrack& track = trackOf(side);
  char* const line = track.line;
  walk.lineEnd[depth - 1] = track.lineEnd[depth - 1];
  uint32_t alternatives = 0;  // bit d: depth d has a candidate left
  int d = depth;
  int g = walk.groupStart[d];
  int lastX = walk.last[g];
  unsigned endable = walk.endable[g];
  uint32_t chain;
  for (;;) {
    // Depth d takes candidate x of group g, whose candidates end at lastX.
    if (x > lastX) {
      if (!endable) goto next;
      // Vertex 1 ends its fan here; this depth's choice falls to the vertex after it.
      chain = settle(walk.chain[g], walk.fan[d]);
      goto open;
    }
    // The group's chords from x on, one depth each, up to its closing chord.
    for (;;) {
      walk.groupStart[d] = static_cast<uint8_t>(g);
      alternatives |= (static_cast<unsigned>(x < lastX) | endable) << d;
      takeChord(walk, sel, line, chords, d, x);
      if (d == need) goto complete;
      walk.fan[d + 1] = walk.fan[d] | (1u << chords.hiPos[x]);
      if (x == lastX) break;
      ++x;
      ++d;
    }
    ++d;
    if (endable) {
      x = lastX + 1;  // vertex 1 took its last chord: its fan ends at the next depth
      continue;
    }
    // The closing chord decided the vertex; the next vertex's chords come next.
    chain = settle(walk.chain[g], walk.fan[d - 1]);
    // A vertex whose polygon is a triangle has one chord, its closing chord, and no choice:
    // taken at once.
    for (;;) {
      const uint32_t rest = chain & (chain - 1);
      if (rest == 0) break;
      const unsigned v = lowest(chain);
      const unsigned u = lowest(rest);
      if (u != v + 2) break;
      x = chords.indexAt[v][u];
      takeChord(walk, sel, line, chords, d, x);
      if (d == need) goto complete;
      chain = settle(chain, 0);
      ++d;
    }
  open:
    g = d;
    x = openGroup(walk, chords, d, chain);
    lastX = walk.last[d];
    endable = walk.endable[d];
    continue;
  complete:
    track.lineEnd[need] = walk.lineEnd[need];
    emitSelection(chords, need);
  next:
    // The deepest depth with a candidate left takes it, and the depths below it start afresh;
    // past its last candidate only the end of vertex 1's fan is left.
    if (alternatives == 0) return;
    d = 31 - __builtin_clz(alternatives);
    alternatives &= ~(1u << d);
    x = sel.entry[d] + 1;
    g = walk.groupStart[d];
    lastX = walk.last[g];
    endable = walk.endable[g];
  }
}

}  // namespace

// The chords of every completion come in index order vertex by vertex (see Walk), so each
// candidate offered crosses none chosen (compatible holds) and can still be completed, and none
// that could is left out: the walk meets exactly the completions, in the order of trying every
// index and testing each crossing. After a completion the next one changes the deepest depth
// that has a candidate left; a mask of such depths finds it at once.
void searchChords(SearchSide side, int16_t depth, int16_t total, uint8_t need,
                  const ChordList& chords) {
  checkStack(nextLevelRoom, locSearch);
  if (side == SearchSide::Outer) {
    walkSearch<SearchSide::Outer>(depth, total, need, chords);
  } else {
    walkSearch<SearchSide::Inner>(depth, total, need, chords);
  }
}

}  // namespace vornel
