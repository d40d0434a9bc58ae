#include "enumeration/search.h"

#include <cstring>

#include "enumeration/chords.h"
#include "enumeration/emitter.h"
#include "platform/stack_guard.h"

namespace vornel {
namespace {

// Room for one chain: its positions fall strictly from the polygon's size, so at most 18.
constexpr int chainRoom = 24;

// The walk over the depths of one search, kept in the search's own frame. In index order the
// chords of a triangulation come vertex by vertex: the vertex being decided takes chords to
// rising positions, and the one to the far end of its polygon, its closing chord, decides it.
// What is not yet decided is then a chain of polygons over contiguous positions:
// chain[0] = last position > ... > chain[top] = the vertex being decided. The chords one vertex
// takes at consecutive depths form a group. The work chain is the chain as the choices so far
// leave it; a group with a choice keeps the chain it began with, under its first depth.
struct Walk {
  uint8_t work[chainRoom];
  uint8_t workTop;
  uint8_t chain[depthRoom][chainRoom];
  uint8_t top[depthRoom];
  uint8_t endable[depthRoom];     // per group: vertex 1 of a closed list, which may end its fan
  uint8_t groupStart[depthRoom];  // per depth: where its vertex's group began
  uint8_t last[depthRoom];        // per depth: its group's last candidate
  uint16_t lineEnd[depthRoom];    // per depth: the end of the line text so far
};

// Decides the vertex v of group g, whose chords were chosen at depths g .. to-1: each triangle
// between consecutive chords becomes a polygon still to triangulate, so the work chain gets,
// from the top, v+1 and the far ends of those chords. A polygon of two positions is a side and is
// dropped at once: the top passes over each run of consecutive positions.
[[gnu::always_inline]] inline void settle(Walk& walk, const ChordList& chords, const Selection& sel,
                                          int g, int to) {
  uint8_t* chain = walk.work;
  std::memcpy(chain, walk.chain[g], chainRoom);
  unsigned top = walk.top[g];
  unsigned end = chain[top] + 1u;  // the new top vertex, once the sides below it are dropped
  int d = g;
  while (d < to && chords.hiPos[sel.entry[d]] == end + 1) {
    end = end + 1;
    ++d;
  }
  if (d == to) {
    // Every polygon of the fan was a side: the top passes on into the chain below.
    while (top > 0 && chain[top - 1] == end + 1) end = chain[--top];
  } else {
    for (int e = to - 1; e >= d; --e) chain[top++] = chords.hiPos[sel.entry[e]];
  }
  chain[top] = static_cast<uint8_t>(end);
  walk.workTop = static_cast<uint8_t>(top);
}

// Opens the group beginning at depth t on the work chain: the chords (v, h) of its top vertex v,
// h from v+2 to the far end u of its polygon, (v, u) closing it. Returns the first candidate's
// index; the last goes to walk.last[t]. None (first > last) when the chain is used up.
[[gnu::always_inline]] inline int openGroup(Walk& walk, const ChordList& chords, int t) {
  walk.groupStart[t] = static_cast<uint8_t>(t);
  const unsigned top = walk.workTop;
  walk.endable[t] = 0;
  walk.last[t] = 0;
  if (top == 0) return 1;
  std::memcpy(walk.chain[t], walk.work, chainRoom);
  walk.top[t] = static_cast<uint8_t>(top);
  const unsigned v = walk.work[top];
  const unsigned u = walk.work[top - 1];
  // A closed list's vertex 1 has the side (1, M) as its polygon's closing edge: no candidate
  // closes it, and the vertex may end its fan without one.
  const bool closedByASide = v == 1 && chords.openChain == 0;
  const unsigned lastHi = closedByASide ? u - 1 : u;
  walk.endable[t] = closedByASide ? 1 : 0;
  if (v + 2 > lastHi) return 1;
  walk.last[t] = chords.indexAt[v][lastHi];
  return chords.indexAt[v][v + 2];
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

// The chords of every completion come in index order vertex by vertex (see Walk), so each
// candidate offered crosses none chosen (compatible holds) and can still be completed, and none
// that could is left out: the walk meets exactly the completions, in the order of trying every
// index and testing each crossing. After a completion the next one changes the deepest depth
// that has a candidate left; a mask of such depths finds it at once.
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

  // The groups as the choices already made at depths 1 .. depth-1 left them.
  Walk walk;
  walk.work[0] = chords.polygonSize;
  walk.work[1] = 1;
  walk.workTop = 1;
  int x = openGroup(walk, chords, 1);
  for (int d = 1; d < depth; ++d) {
    const int chosen = sel.entry[d];
    int g = walk.groupStart[d];
    if (walk.endable[g] && chords.loPos[chosen] != 1) {
      // Vertex 1 of a closed list ended its fan before this choice.
      settle(walk, chords, sel, g, d);
      x = openGroup(walk, chords, d);
      g = d;
    }
    // A choice the walk would never offer leaves nothing to complete.
    if (chosen < x || chosen > walk.last[d]) return;
    if (chosen == walk.last[d] && !walk.endable[g]) {
      settle(walk, chords, sel, g, d);
      x = openGroup(walk, chords, d + 1);
    } else {
      walk.groupStart[d + 1] = static_cast<uint8_t>(g);
      walk.last[d + 1] = walk.last[d];
      x = chosen + 1;
    }
  }

  SearchTrack& track = trackOf(side);
  char* const line = track.line;
  walk.lineEnd[depth - 1] = track.lineEnd[depth - 1];
  uint32_t alternatives = 0;  // bit d: depth d has a candidate left
  int d = depth;
  int g = walk.groupStart[d];
  int lastX = walk.last[d];
  unsigned endable = walk.endable[g];
  for (;;) {
    // Depth d takes candidate x of group g, whose candidates end at lastX.
    if (x > lastX) {
      if (!endable) goto next;
      // Vertex 1 ends its fan here; this depth's choice falls to the vertex after it.
      settle(walk, chords, sel, g, d);
      goto open;
    }
    // The group's chords from x on, one depth each, up to its closing chord.
    for (;;) {
      sel.entry[d] = static_cast<int16_t>(x);
      walk.groupStart[d] = static_cast<uint8_t>(g);
      walk.last[d] = static_cast<uint8_t>(lastX);
      alternatives |= (static_cast<unsigned>(x < lastX) | endable) << d;
      const unsigned lineStart = walk.lineEnd[d - 1];
      std::memcpy(line + lineStart, chords.text[x], chordTextRoom);
      walk.lineEnd[d] = static_cast<uint16_t>(lineStart + chords.textLength[x]);
      if (d == need) goto complete;
      if (x == lastX) break;
      ++x;
      ++d;
    }
    if (endable) {
      ++d;
      x = lastX + 1;  // vertex 1 took its last chord: its fan ends at the next depth
      continue;
    }
    // The closing chord decided the vertex; the next vertex's chords come next.
    settle(walk, chords, sel, g, d);
    ++d;
    // A vertex whose polygon is a triangle has one chord, its closing chord, and no choice:
    // taken at once, the chain's top passing on.
    for (;;) {
      unsigned top = walk.workTop;
      if (top == 0) break;
      const unsigned v = walk.work[top];
      const unsigned u = walk.work[top - 1];
      if (u != v + 2) break;
      x = chords.indexAt[v][u];
      sel.entry[d] = static_cast<int16_t>(x);
      const unsigned lineStart = walk.lineEnd[d - 1];
      std::memcpy(line + lineStart, chords.text[x], chordTextRoom);
      walk.lineEnd[d] = static_cast<uint16_t>(lineStart + chords.textLength[x]);
      if (d == need) goto complete;
      unsigned end = u;
      --top;
      while (top > 0 && walk.work[top - 1] == end + 1) end = walk.work[--top];
      walk.work[top] = static_cast<uint8_t>(end);
      walk.workTop = static_cast<uint8_t>(top);
      ++d;
    }
  open:
    g = d;
    x = openGroup(walk, chords, d);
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
    lastX = walk.last[d];
    endable = walk.endable[g];
  }
}

}  // namespace vornel
