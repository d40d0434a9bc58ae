#include "enumeration/search.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "enumeration/chords.h"
#include "enumeration/completion_memo.h"
#include "enumeration/emitter.h"
#include "platform/stack_guard.h"

// The walk (words as in search.h). Candidates are sorted by (lo, hi), so in index order the
// chords of a triangulation come vertex by vertex: the lowest corner of the chain takes its fan,
// which decides it, then the next lowest corner does. A fan is its taken set and, but for the
// open fan, its closing chord; every taken set can be completed, so the walk offers only these
// chords, none crossing another, and meets exactly the completions of trying every index and
// testing each crossing, in the same order.
//
// Two steps call each other:
// - triangulateRest: from the chain as it stands, triangle vertices take their closing chords
//   and the first other vertex has its fan walked; a chain triangulated is a completion.
// - walkFan: for each taken set of one vertex's fan, full set first, the fan's chords, then
//   triangulateRest of what they leave. In that order the next set after S drops S's highest
//   far end e and takes every far end above e (a counter with v+2 as its top bit, a taken end
//   a 0): the chords before e's stay, and from e's on the fan is a run of consecutive
//   candidates, (v, e+1) .. (v, u): one piece of the strip.
// A last quadrilateral needs no fan walk: its two triangulations leave the same chain and take
// as many characters, so its second completion is its first with two chords changed in place.
//
// Invariant, on entry to either step: the track's line up to `end` holds the prefix and the
// chords chosen so far, in index order, and `chain` is what they leave to triangulate. A step
// writes only from `end` on, so the line before `end` is as it found it when it returns.
//
// The hexagon, closed list 1 .. 6; candidates (1,3) (1,4) (1,5) (2,4) (2,5) (2,6) (3,5) (3,6)
// (4,6); need 3. The walk of vertex 1's open fan, over far ends 3 4 5:
// - {3,4,5}: (1,3) (1,4) (1,5). {3,4}: (1,3) (1,4), chain {4,6}, triangle vertex 4: (4,6).
// - {3,5}: (1,3) (1,5), triangle vertex 3: (3,5).
// - {3}: (1,3), chain {3,6}: 3 .. 6 is the last quadrilateral, (3,5) (3,6), then (3,6) (4,6).
// - {4,5}: (1,4) (1,5) (2,4). {4}: (1,4) (2,4) (4,6). {5}: (1,5), then the last quadrilateral
//   2 .. 5: (2,4) (2,5), then (2,5) (3,5).
// - {}: chain {2,6}, the walk of vertex 2's fan, over far ends 4 5: (2,4) (2,5) (2,6);
//   (2,4) (2,6) (4,6); (2,5) (2,6) (3,5); (2,6) and the last quadrilateral 3 .. 6: (3,5) (3,6),
//   then (3,6) (4,6). Fourteen completions.

namespace vornel {
namespace {

// The lowest and the highest corner of a set that is not empty: one bit scan each. GCC and
// clang are told the set is not empty, which spares the test for zero that <bit> must make
// (0.8 % of the instructions at N = 16); other compilers take <bit>.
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

// The chain is triangulated when only its highest corner is left. {6}: yes; {4,6}: no.
inline bool triangulated(uint32_t chain) {
  return (chain & (chain - 1)) == 0;
}

static_assert(stripSlack >= lineCopyRoom, "copyPiece's largest size");

// A line's head as 16-byte pieces, which the compiler keeps in registers.
struct HeadPiece {
  char bytes[16];
};
// Read piece by piece, and so written (outputPutLineOfTwo), each piece a value of its own:
// copied as one object, the pieces would be kept in memory and read again for every line.
template <unsigned size>
struct HeadPieces {
  HeadPiece piece[size / 16];

  void read(const char* from) {
    for (unsigned i = 0; i < size / 16; ++i) std::memcpy(&piece[i], from + 16 * i, 16);
  }
};

// Copies a piece of text of `length` bytes; both sides have lineCopyRoom bytes of room. Most
// pieces are one or two chords, a fixed 16-byte copy; the rest take the next size up.
[[gnu::always_inline]] inline void copyPiece(char* to, const char* from, unsigned length) {
  copyFixed<longestRun, 16, 32, 64, lineCopyRoom>(to, from, length);
}

template <SearchSide side>
void writeBlockStraight(const char* block, const char* end);

// A completion of a walk on `side`, whose completions are lines or not (`lines`): the line's
// text runs from the track's start to `end`. An outer completion once the pass's inner search is
// kept whole needs no inner search: its lines are the outer line, the prefix and the outer
// chords that the inner search would start from, each followed by one of the block's suffixes.
template <SearchSide side, bool lines>
[[gnu::always_inline]] inline void complete(const char* end) {
  if constexpr (lines) {
    keepSuffix(memoOf(side), end);
  } else if (completionMemoInUse && state.innerSearchBlock != nullptr) {
    writeBlockStraight<side>(state.innerSearchBlock, end);
    return;
  }
  emitSelection<lines>(side, static_cast<uint32_t>(end - trackOf(side).line));
}

// The line takes the strip's text from `from` up to `to` at `end`; returns the new end.
[[gnu::always_inline]] inline char* takeText(const ChordList& c, char* end, unsigned from,
                                             unsigned to) {
  copyPiece(end, c.strip + from, to - from);
  return end + (to - from);
}

template <SearchSide side, bool lines>
void walkFan(const ChordList& c, uint32_t chain, char* end, unsigned v, unsigned u, unsigned open);

// The triangle vertex v's closing chord (v, v+2), at `end`; returns the new end.
[[gnu::always_inline]] inline char* takeTriangle(const ChordList& c, unsigned v, char* end) {
  std::memcpy(end, c.strip + c.triangleStart[v], chordTextRoom);
  return end + c.triangleLength[v];
}

// Triangulates what `chain` leaves, its texts from `end` on: triangle vertices take their
// closing chords, a last quadrilateral both its triangulations, each making a completion;
// the first other vertex has its fan walked, which triangulates the rest for each of its taken
// sets.
template <SearchSide side, bool lines>
[[gnu::always_inline]] inline void triangulateChain(const ChordList& c, uint32_t chain, char* end) {
  char* quadrilateralStart = nullptr;  // where the last quadrilateral's chords begin, if any
  unsigned quadrilateral = 0;          // and its vertex
  while (!triangulated(chain)) {
    const uint32_t low = chain & -chain;
    const unsigned v = lowest(chain);
    if ((chain & (low << 2)) != 0) {
      // A triangle vertex: its closing chord (v, v+2), then v and v+1 leave the chain.
      end = takeTriangle(c, v, end);
      chain = cutBottomRun(chain ^ low, low << 2);
    } else if ((chain & (low << 3)) != 0 && c.quadrilateralLength[v] != 0 &&
               onlyTrianglesLeft(afterQuadrilateral(chain, low))) {
      // The last quadrilateral, v .. v+3: first (v, v+2) (v, v+3), which begins as the triangle's.
      quadrilateralStart = end;
      quadrilateral = v;
      std::memcpy(end, c.strip + c.triangleStart[v], 2 * chordTextRoom);
      end += c.quadrilateralLength[v];
      chain = afterQuadrilateral(chain, low);
    } else {
      walkFan<side, lines>(c, chain, end, v, lowest(chain ^ low), 0);
      return;
    }
  }
  complete<side, lines>(end);
  if (quadrilateralStart != nullptr) {
    // Its second triangulation, (v, v+3) (v+1, v+3), in place of the first: as long, and
    // leaving the same chain, so the triangle vertices' chords after it stand. Copied as two
    // 8-byte pieces that overlap, so that nothing after it is touched.
    const char* second = c.quadrilateralSecond[quadrilateral];
    const unsigned length = c.quadrilateralLength[quadrilateral];
    std::memcpy(quadrilateralStart, second, chordTextRoom);
    std::memcpy(quadrilateralStart + length - chordTextRoom, second + length - chordTextRoom,
                chordTextRoom);
    complete<side, lines>(end);
  }
}

// A line is at most shortLine characters, so a head's copy is at most that; a suffix with its
// line end fits the tail's room.
static_assert(longestLine <= shortLine);
static_assert(SuffixRecord::tailLength(longestSuffix) <= tailRoom);
static_assert(tailRoom <= lineCopyRoom, "a suffix's copy reads no further than the pool's room");

// Writes `count` lines of the block from the suffix whose tail is at `tail` and whose length at
// `length` on, each the head, `headLength` characters of `line`, then a suffix's tail, every one
// of them at most `tailSize` bytes. The head is read into pieces held across the lines (its
// `headSize` bytes, at least headLength): the lines' writes could reach `line` as far as the
// compiler knows, so it would read it again for each. The lines up to the part's end go without a
// call, so that the pieces stay in registers; they are read again after each hand-over.
template <unsigned headSize, unsigned tailSize>
[[gnu::noinline]] void writeBlockLines(const char* line, uint32_t headLength, const char* tail,
                                       const uint8_t* length, uint32_t count) {
  // The output file's place, and its limit, held here across the lines: the lines' writes could
  // reach the file's record as far as the compiler knows.
  OutputFile& file = state.outputFile;
  char* next = file.next;
  uint32_t left = count;       // the lines not yet written
  uint32_t uncounted = count;  // the lines not yet added to linesWritten
  while (left > 0) {
    HeadPieces<headSize> head;
    head.read(line);
    const char* const limit = file.limit;
    do {
      const uint32_t tailLength = SuffixRecord::tailLength(*length++);
      next = outputPutLineOfTwo<headSize, tailSize>(next, reinterpret_cast<const char*>(&head),
                                                    headLength, tail, tailLength);
      tail += tailLength;
      --left;
    } while (left > 0 && next <= limit);
    if (next > limit) {
      file.next = next;
      state.linesWritten += uncounted - left;
      uncounted = left;
      flushListing();
      next = file.next;
    }
  }
  file.next = next;
  state.linesWritten += uncounted;
}

// Writes a chain's block while a capture keeps its completions: each suffix at `end`, then its
// line, one by one through the track's line, which the capture keeps as any others.
template <SearchSide side>
[[gnu::always_inline]] inline void writeBlockIntoCapture(const char* block, char* end) {
  const BlockRows rows = rowsOf(block);
  const char* tail = rows.tails;
  const uint8_t* length = rows.lengths;
  for (uint32_t count = rows.head.count; count > 0; --count, ++length) {
    copyPiece(end, tail, *length);
    complete<side, true>(end + *length);
    tail += SuffixRecord::tailLength(*length);
  }
}

// Writes a block's lines, no capture being under way: each straight from the track's line up
// to `end`, the head, and the suffix with its line end, the head read once for each part of the
// output it goes to. The head is copied in 64, usualLine (96) or shortLine bytes, the suffixes
// in 32, 64 or tailRoom, the least that takes the block's longest. A head longer than a size
// leaves its line less room for the suffix, so a long head is built only with the tails it can
// have: a head over 96 characters, with a suffix of at most 23 (longestLine 120), only with
// tails of 32 bytes.
template <SearchSide side>
[[gnu::always_inline]] inline void writeBlockStraight(const char* block, const char* end) {
  const BlockRows rows = rowsOf(block);
  const char* const line = trackOf(side).line;
  const auto headLength = static_cast<uint32_t>(end - line);
  withFixedSize<longestLine, 64, usualLine, shortLine>(
      headLength, [&]<uint32_t headSize, uint32_t shortestHead>() {
        constexpr uint32_t longestTail =
            SuffixRecord::tailLength(std::min(longestSuffix, longestLine - shortestHead));
        withFixedSize<longestTail, 32, 64, tailRoom>(
            SuffixRecord::tailLength(rows.head.longest), [&]<uint32_t tailSize, uint32_t>() {
              writeBlockLines<headSize, tailSize>(line, headLength, rows.tails, rows.lengths,
                                                  rows.head.count);
            });
      });
}

// How a walk from `place` on goes through the memo, for `key`.
enum class MemoWay : uint8_t {
  written,  // its block was written: there is nothing to walk
  kept,     // a capture has begun: walk, then endCapture
  plain,    // walk
};

// Writes the block kept for `key` if there is one; else, unseen, begins to keep the walk as a
// block of at most `budget` bytes, if beginCapture may.
template <SearchSide side>
[[gnu::always_inline]] inline MemoWay throughMemo(uint32_t key, char* place, uint32_t budget) {
  if constexpr (!completionMemoInUse) return MemoWay::plain;
  CompletionMemo& memo = memoOf(side);
  const uint32_t at = memo.at[key];
  if (at >= firstBlock) {
    if (memo.capturePlace != nullptr) {
      writeBlockIntoCapture<side>(keptBlock(memo, at), place);
    } else {
      writeBlockStraight<side>(keptBlock(memo, at), place);
    }
    return MemoWay::written;
  }
  if (at == chainUnseen && beginCapture(memo, key, place, budget)) {
    return MemoWay::kept;
  }
  return MemoWay::plain;
}

// triangulateChain, through the memo where completions are lines.
template <SearchSide side, bool lines>
[[gnu::always_inline]] inline void triangulateRest(const ChordList& c, uint32_t chain, char* end) {
  if constexpr (lines) {
    const uint32_t key = memoKey(memoOf(side), chain);
    const MemoWay way = throughMemo<side>(key, end, blockBudget);
    if (way == MemoWay::written) return;
    triangulateChain<side, lines>(c, chain, end);
    if (way == MemoWay::kept) endCapture(memoOf(side));
  } else {
    triangulateChain<side, lines>(c, chain, end);
  }
}

// Walks the fan of the chain's lowest vertex v, whose polygon ends at the corner u (u > v+2),
// over its taken sets in the order told at the top, and triangulates the rest for each; its
// texts go from `end` on. Its candidates (v, h) are base + h; its run ends with (v, u), or
// (v, u-1) for the open fan, and begins again at its tail when a far end above e joins.
template <SearchSide side, bool lines>
void walkFan(const ChordList& c, uint32_t chain, char* end, unsigned v, unsigned u, unsigned open) {
  const uint32_t low = chain & -chain;
  const uint32_t rest = (chain ^ low) | (low << 1);  // the chain without v, with v+1
  const uint32_t next = low << 1;                    // the bit of v+1
  const uint32_t upper = 1u << u;
  const unsigned base = c.fanStart[v] - v - 2;
  const unsigned runEnd = c.textStart[base + u + 1 - open];  // the text after its last chord
  const unsigned tailLength = runEnd - c.textStart[base + u - 1];
  uint32_t taken = upper - (4u << v);
  end = takeText(c, end, c.textStart[base + v + 2], runEnd);
  char* lastStart = end - tailLength;  // where the chord to the highest taken far end begins
  for (;;) {
    triangulateRest<side, lines>(c, cutBottomRun(rest | taken, next), end);
    if (taken == 0) return;
    const unsigned e = highest(taken);
    const uint32_t above = upper - (2u << e);
    taken = (taken ^ (1u << e)) | above;
    end = takeText(c, lastStart, c.textStart[base + e + 1], runEnd);
    if (above != 0) {
      lastStart = end - tailLength;  // the highest taken far end is u-1 again
    } else if (taken != 0) {
      lastStart -= c.textLength[base + highest(taken)];  // the chord before e's
    }
  }
}

// The walk for one side, whose completions are lines or not: its line is then at a fixed place.
template <SearchSide side, bool lines>
void walkSearch(const ChordList& chords) {
  SearchTrack& track = trackOf(side);
  const unsigned size = chords.polygonSize;
  const uint32_t chain = (1u << size) | (1u << 1);
  char* const end = track.line + track.length;
  // A closed list's vertex 1 has the side (1, M) closing its polygon: the open fan. An inner
  // list is always closed. An outer search whose completions are no lines is an apex pass's,
  // over an open chain; one whose completions are lines is the final pass's, over a closed list,
  // or the pass of apex N-2's, over an open chain: that chain is walked once, and its block
  // would never be read (the next pass builds a new list), so it is walked past the memo.
  constexpr bool mayBeOpen = side == SearchSide::Outer;
  constexpr bool alwaysOpen = side == SearchSide::Outer && !lines;
  if (alwaysOpen || (mayBeOpen && chords.openChain != 0)) {
    // The whole open chain {1, size} is one polygon: a triangle, whose one completion is the
    // chord (1,3), or vertex 1's fan over it, its run ending with the closing chord (1, size).
    if (size == 3) {
      complete<side, lines>(takeTriangle(chords, 1, end));
    } else {
      walkFan<side, lines>(chords, chain, end, 1, size, 0);
    }
  } else {
    walkFan<side, lines>(chords, chain, end, 1, size, 1);
  }
}

// The side's candidate list for `list`, built unless it was built for the same list last time.
const BuiltCandidates& candidatesFor(SearchSide side, uint8_t m, const VertexList& list,
                                     uint8_t openChain) {
  BuiltCandidates& built = state.built[static_cast<int>(side)];
  // The whole record is compared: entries past m only make a needless build.
  if (built.ready == 0 || built.m != m || built.openChain != openChain ||
      std::memcmp(&built.list, &list, sizeof list) != 0) {
    buildChords(built.count, m, list, built.chords, openChain);
    if (built.count > 0) deriveChordTables(built.chords, built.count, m, openChain);
    resetMemo(side, built.chords.polygonSize);
    built.ready = 1;
    built.m = m;
    built.openChain = openChain;
    built.list = list;
  }
  return built;
}

}  // namespace

void runSearch(SearchSide side, uint8_t m, const VertexList& list, uint8_t openChain) {
  checkStack(nextLevelRoom, locSearch);
  const BuiltCandidates& built = candidatesFor(side, m, list, openChain);
  const auto need = static_cast<uint8_t>(m - 3);
  // A new pass: its inner search is not yet kept.
  if (side == SearchSide::Outer) state.innerSearchBlock = nullptr;
  // Below three vertices (the final pass at N = 3, over 1 .. 2) `need` wraps past every count:
  // nothing completes.
  if (need > built.count) return;
  SearchTrack& track = trackOf(side);
  // A fixed-size copy of the prefix: the track's line has room for it.
  copyFixed<longestLine, shortLine>(track.line, state.prefixLine.data, state.prefixLine.length);
  track.length = state.prefixLine.length;
  // An inner search that makes chords (every completion then passes `complete`), over the list
  // of its last run, goes through the memo as a whole search. Its list is closed. Only one whose
  // block is known to fit is tried: one given up would have cost a copy of what it kept. No
  // capture is under way as a search begins (each ends before the walk that began it returns).
  MemoWay way = MemoWay::plain;
  if (side == SearchSide::Inner && need >= 1) {
    way = throughMemo<SearchSide::Inner>(wholeSearchKey, track.line + track.length,
                                         wholeSearchBudget(m));
  }
  if (way == MemoWay::written) return;
  searchChords(side, need, built.chords);
  if (way == MemoWay::kept) {
    // Kept for the rest of the pass: its list, and so the memo, stay as they are until the
    // next pass's outer search. Its budget is its block's exact size (wholeSearchBytes), and
    // the lengths' room holds its count (checked by the driver), so it is never given up.
    CompletionMemo& memo = memoOf(SearchSide::Inner);
    endCapture(memo);
    state.innerSearchBlock = keptBlock(memo, memo.at[wholeSearchKey]);
  }
}

void searchChords(SearchSide side, uint8_t need, const ChordList& chords) {
  // The walk's own calls are not checked one by one: here is room for the deepest of them.
  checkStack(nextLevelRoom + maxNestedFans * fanFrameRoom, locSearch);
  if (need == 0) {
    if (completionsAreLines()) {
      emitSelection<true>(side, trackOf(side).length);
    } else {
      emitSelection<false>(side, trackOf(side).length);
    }
  } else if (side == SearchSide::Inner) {
    walkSearch<SearchSide::Inner, true>(chords);  // an inner completion is always a line
  } else if (outerCompletionsAreLines()) {
    walkSearch<SearchSide::Outer, true>(chords);
  } else {
    walkSearch<SearchSide::Outer, false>(chords);
  }
}

}  // namespace vornel
