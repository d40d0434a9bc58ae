#include "enumeration/search.h"

#include <cstring>

#include "enumeration/chords.h"
#include "enumeration/emitter.h"
#include "platform/stack_guard.h"

namespace vornel {
namespace {

constexpr int chainRoom = maxListVertices + 3;  // one chain's slots, copied whole on undo
constexpr uint8_t closedHere = 1;
constexpr uint8_t endedHere = 2;

struct ChainUndo {
  uint8_t top;
  uint8_t slot[chainRoom];
};

// The walk over the depths of one search, kept in the search's own frame. In index order the
// chords of a triangulation come vertex by vertex, so what is not yet decided is a chain of
// polygons over contiguous positions: chain[0] = last position < ... < chain[top] = the vertex
// being decided.
struct Walk {
  uint8_t chain[2 * chainRoom];
  uint8_t top;
  // Per depth: the last candidate to try, where the top vertex's chords began, the far end of
  // its polygon, whether vertex 1 of a closed list may still end its fan there, what deciding a
  // vertex there changed, and the end of the line text.
  uint8_t last[depthRoom];
  uint8_t groupStart[depthRoom];
  uint8_t polygonEnd[depthRoom];
  uint8_t pending[depthRoom];
  uint8_t settled[depthRoom];
  uint16_t lineEnd[depthRoom];
  ChainUndo closingUndo[depthRoom];
  ChainUndo endingUndo[depthRoom];
};

[[gnu::always_inline]] inline void undoSettle(Walk& walk, const ChainUndo& undo) {
  walk.top = undo.top;
  std::memcpy(walk.chain + undo.top, undo.slot, chainRoom);
}

// Decides the top vertex v, whose chords are the fan chosen at depths from .. to-1: each
// triangle between consecutive fan chords becomes a polygon still to triangulate, so the chain
// gets, from the top, v+1 and the fan's ends. A polygon of two positions is a side: dropped.
// Slots above the new top may still be an outer depth's chain, so all written slots are saved.
[[gnu::always_inline]] inline void settleTop(Walk& walk, const ChordList& chords,
                                             const Selection& sel, int from, int to,
                                             ChainUndo& undo) {
  unsigned top = walk.top;
  const auto v = walk.chain[top];
  undo.top = static_cast<uint8_t>(top);
  std::memcpy(undo.slot, walk.chain + top, chainRoom);
  for (int d = to - 1; d >= from; --d) walk.chain[top++] = chords.hiPos[sel.entry[d]];
  walk.chain[top] = static_cast<uint8_t>(v + 1);
  while (top > 0 && walk.chain[top - 1] == walk.chain[top] + 1) --top;
  walk.top = static_cast<uint8_t>(top);
}

// Sets up the candidates at `depth`: the chords (v, h) of the chain's top vertex v with h above
// its chords so far, up to the far end u of its polygon; (v, u) is the closing chord. Returns the
// first candidate's index less one; the last goes to walk.last.
[[gnu::always_inline]] inline int openDepth(Walk& walk, const ChordList& chords,
                                            const Selection& sel, int depth) {
  if (walk.top == 0) {
    walk.pending[depth] = 0;
    walk.last[depth] = 0;
    return 0;
  }
  const unsigned v = walk.chain[walk.top];
  const unsigned u = walk.chain[walk.top - 1];
  const int group = walk.groupStart[depth];
  // A closed list's vertex 1 has the side (1, M) as its polygon's closing edge: no candidate,
  // and the vertex may end its fan without one.
  const bool closedByASide = v == 1 && chords.openChain == 0;
  const unsigned firstHi = group < depth ? chords.hiPos[sel.entry[depth - 1]] + 1u : v + 2;
  const unsigned lastHi = closedByASide ? u - 1 : u;
  walk.polygonEnd[depth] = static_cast<uint8_t>(u);
  walk.pending[depth] = closedByASide ? 1 : 0;
  if (firstHi > lastHi) {
    walk.last[depth] = 0;
    return 0;
  }
  walk.last[depth] = chords.indexAt[v][lastHi];
  return chords.indexAt[v][firstHi] - 1;
}

}  // namespace

void runSearch(SearchSide side, uint8_t m, const VertexList& list, uint8_t openChain) {
  checkStack(nextLevelRoom, locSearch);
  ChordList chords;
  buildChords(state.chordCount, m, list, chords, openChain);
  const int16_t total = state.chordCount;
  const auto need = static_cast<uint8_t>(m - 3);
  // Below three vertices (the final pass's inner search) the search would stop at its first
  // step, its limit below the first candidate: nothing completes.
  if (need > total) return;
  if (total > 0) deriveChordTables(chords, total, m, openChain);
  SearchTrack& track = trackOf(side);
  std::memcpy(track.line, state.prefixLine.data, state.prefixLine.length);
  track.lineEnd[0] = state.prefixLine.length;
  searchChords(side, 1, total, need, chords);
}

// The chords of every completion come in index order vertex by vertex: the chain's top vertex v
// takes chords (v, h) with h rising up to the far end u of its polygon, and (v, u), the polygon's
// closing chord, decides v. So each candidate offered crosses none chosen (compatible holds) and
// can still be completed, and none that could is left out: the walk meets exactly the
// completions, in the order of trying every index and testing each crossing. The depths are
// walked in this frame.
void searchChords(SearchSide side, int16_t depth, int16_t total, uint8_t need,
                  const ChordList& chords) {
  checkStack(nextLevelRoom, locSearch);
  Selection& sel = selectionOf(side);
  if (need < depth) {
    emitSelection(chords, need);
    return;
  }
  const auto limit = static_cast<int16_t>(total - need + depth);
  const auto start = static_cast<int16_t>(sel.entry[depth - 1] + 1);
  if (start > limit) return;

  // The chain as the choices already made at depths 1 .. depth-1 left it.
  Walk walk;
  walk.chain[0] = chords.polygonSize;
  walk.chain[1] = 1;
  walk.top = 1;
  walk.groupStart[1] = 1;
  for (int d = 1; d < depth; ++d) {
    const int chosen = sel.entry[d];
    if (walk.top > 0 && walk.chain[walk.top] == 1 && chords.openChain == 0 &&
        chords.loPos[chosen] != 1) {
      // Vertex 1 of a closed list ended its fan before this choice.
      settleTop(walk, chords, sel, walk.groupStart[d], d, walk.endingUndo[d]);
      walk.groupStart[d] = static_cast<uint8_t>(d);
    }
    if (walk.top == 0) return;
    const unsigned v = walk.chain[walk.top];
    const unsigned u = walk.chain[walk.top - 1];
    const unsigned firstHi = walk.groupStart[d] < d ? chords.hiPos[sel.entry[d - 1]] + 1u : v + 2;
    // A choice the walk would never offer leaves nothing to complete.
    if (chords.loPos[chosen] != v || chords.hiPos[chosen] < firstHi || chords.hiPos[chosen] > u) {
      return;
    }
    if (chords.hiPos[chosen] == u) {
      settleTop(walk, chords, sel, walk.groupStart[d], d, walk.closingUndo[d]);
      walk.groupStart[d + 1] = static_cast<uint8_t>(d + 1);
    } else {
      walk.groupStart[d + 1] = walk.groupStart[d];
    }
  }

  SearchTrack& track = trackOf(side);
  char* const line = track.line;
  walk.lineEnd[depth - 1] = track.lineEnd[depth - 1];
  int d = depth;
  int x = openDepth(walk, chords, sel, d);
  walk.settled[d] = 0;
  for (;;) {
    if (walk.settled[d] & closedHere) {
      undoSettle(walk, walk.closingUndo[d]);
      walk.settled[d] &= ~closedHere;
    }
    if (x >= walk.last[d]) {
      if (walk.pending[d]) {
        // Vertex 1 ends its fan here; the next choice falls to the vertex after it.
        settleTop(walk, chords, sel, walk.groupStart[d], d, walk.endingUndo[d]);
        walk.settled[d] = endedHere;
        walk.groupStart[d] = static_cast<uint8_t>(d);
        x = openDepth(walk, chords, sel, d);
        continue;
      }
      if (walk.settled[d] & endedHere) {
        undoSettle(walk, walk.endingUndo[d]);
        walk.settled[d] = 0;
        walk.groupStart[d] = 1;
      }
      if (d == depth) return;
      --d;
      x = sel.entry[d];
      continue;
    }
    ++x;
    sel.entry[d] = static_cast<int16_t>(x);
    const unsigned lineStart = walk.lineEnd[d - 1];
    std::memcpy(line + lineStart, chords.text[x], chordTextRoom);
    const auto lineEnd = static_cast<uint16_t>(lineStart + chords.textLength[x]);
    if (d == need) {
      track.lineEnd[d] = lineEnd;
      emitSelection(chords, need);
      continue;
    }
    walk.lineEnd[d] = lineEnd;
    const int next = d + 1;
    if (chords.hiPos[x] == walk.polygonEnd[d]) {
      // The closing chord decides the top vertex; the next vertex's chords come next.
      settleTop(walk, chords, sel, walk.groupStart[d], d, walk.closingUndo[d]);
      walk.settled[d] |= closedHere;
      walk.groupStart[next] = static_cast<uint8_t>(next);
      d = next;
      x = openDepth(walk, chords, sel, d);
    } else {
      // One more chord at the same vertex: the rest of this depth's candidates.
      walk.groupStart[next] = walk.groupStart[d];
      walk.last[next] = walk.last[d];
      walk.polygonEnd[next] = walk.polygonEnd[d];
      walk.pending[next] = walk.pending[d];
      d = next;
    }
    walk.settled[d] = 0;
  }
}

}  // namespace vornel
