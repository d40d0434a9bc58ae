// The selection search: every set of `need` pairwise non-crossing candidates, each once, in
// lexicographic order of their indices, handed to the line emitter.
//
// The words of the walk that finds them:
// - position: a place 1 .. M in the work list; M, the polygon's size, is m for a closed list and
//   m - 1 for an open chain (whose last vertex takes no part).
// - chain: what is still to be triangulated, a row of polygons over contiguous positions, held
//   as the set of their corners (bit p for position p). Its lowest corner is the vertex being
//   decided; the next corner u is the far end of that vertex's polygon.
// - fan: the chords the vertex being decided takes, to rising positions, at consecutive depths.
//   Its last chord, the closing chord (v, u), decides the vertex.
// - taken set: the far ends of a fan's chords besides the closing one, any subset of v+2 .. u-1.
// - open fan: the fan of vertex 1 of a closed list. Its polygon is closed by the side (1, M),
//   not by a chord: it is its taken set alone, which may be empty.
// - decided: a vertex whose fan is complete; it leaves the chain, and each triangle between two
//   consecutive chords of its fan leaves a polygon still to triangulate in its place.
// - triangle vertex: a vertex whose polygon is a triangle; its fan is its closing chord alone.
// - last quadrilateral: a vertex whose polygon is a quadrilateral with only triangle vertices
//   after it, and whose two triangulations, (v, v+2) (v, v+3) and (v, v+3) (v+1, v+3), take as
//   many characters. Both leave the same chain, so its two completions are the same line but
//   for those two chords; its fan is not walked.
// - tail: a fan's chords from its highest optional far end u-1 on, (v, u-1) and the closing
//   chord (for the open fan (v, u-1) alone): where its run begins again when a far end above
//   the dropped one joins.
// - depth: the place of a chord in a selection, 1 .. `need`, in index order.
// - completion: a selection of `need` chords, one per depth; a line, or an outer result.
// - strip: the texts of a candidate list's chords end to end, in index order.
#pragma once
#include <cstdint>

#include "enumeration/enum_state.h"

namespace vornel {

// Builds the candidates of `list` and runs the whole search on the side's line. An inner
// list is always closed (`openChain` 0): only an outer search is over an open chain.
void runSearch(SearchSide side, uint8_t m, const VertexList& list, uint8_t openChain);

// Runs the walk over `chords` on the side's line, whose selections are complete when the chain
// is triangulated, with `need` = m - 3 chords; with `need` 0 it is one completion with no chords.
void searchChords(SearchSide side, uint8_t need, const ChordList& chords);

}  // namespace vornel
