// The completions the walk has met before. What a walk writes from a chain on depends on the
// chain alone (and the side's candidate list): the same chain, reached again by another way,
// gives the same completions, each its line up to the chain's place followed by the same text.
// So the first walk from a chain whose completions are few keeps their texts after that place
// (its block), and every later walk from it writes the block's texts instead of walking.
//
// Words:
// - place: where in the track's line the walk from the chain begins to write (its `end`).
// - suffix: a completion's line from the place on.
// - block: a chain's suffixes in the walk's order, after its head (BlockHead: their count, the
//   longest one's length, and where their lengths begin), laid out as SuffixRecord tells.
// - capture: the one walk whose completions are being kept as a block. While one is under way
//   no other begins; a walk from a chain met again inside it writes its block, whose lines
//   the capture keeps as any others. A capture whose block would pass its budget is given up
//   at once and its chain marked too large; the walks below it may then be kept.
// - whole search: an inner search is run again, over the same list, for every outer completion
//   of its apex pass, and its completions' texts after the prefix are the same each time: the
//   first keeps them all as one block, if the pool has room for it, and the others write it.
//
// The hexagon 1 .. 6: the walk of vertex 1's open fan reaches the chain {3,6} with the taken set
// {3} and again, after (2,6), from vertex 2's fan: the first time it walks the last
// quadrilateral 3 .. 6 and keeps the block of two suffixes, "    3 5    3 6" and
// "    3 6    4 6"; the second time it writes them from the block.
#pragma once
#include <cstdint>
#include <cstring>

#include "enumeration/enum_state.h"
#include "platform/fixed_copy.h"

namespace vornel {

// A chain's capture gives up past this many bytes of block: its completions are too many to
// keep. A whole search's may take all the pool has left. The larger the blocks, the fewer of
// them the walk writes, each with its own step and setup: 8 KiB makes 46 instructions a line at
// N = 16 and 18, against 54 and 52 with 2 KiB; 16 and 32 KiB fill the pool sooner and gain
// nothing more at N = 18.
constexpr uint32_t blockBudget = 8192;
constexpr uint32_t wholeSearchKey = memoChains;

// A block's head, before its suffixes.
struct BlockHead {
  uint32_t count;
  uint32_t longest;    // the length of its longest suffix
  uint32_t lengthsAt;  // where its suffixes' lengths begin, from the head's start
};

// A block keeps its suffixes in two rows after its head: their tails (each its text and the line
// end, as the output file takes them) one after another, then their texts' lengths, one byte
// each, in the same order. So the lengths are read in turn from a place known beforehand, and
// each tail's place is the last one's plus its length: had each length stood before its tail,
// every line would have waited for the load of the one before it (4 % more time at N = 16).
// The hexagon's block of {3,6}: "    3 5    3 6" CR LF, "    3 6    4 6" CR LF, then 14, 14.
// A suffix takes `size` bytes of its block: its tail and its length.
struct SuffixRecord {
  static constexpr uint32_t lengthBytes = 1;
  static constexpr uint32_t tailLength(uint32_t length) { return length + lineEndLength; }
  static constexpr uint32_t size(uint32_t length) { return lengthBytes + tailLength(length); }
};
static_assert(longestSuffix < 256, "a suffix's length fits its byte");
// A capture's lengths are kept apart until it ends: a chain's block within its budget has room
// for all of them (the driver checks the whole searches).
static_assert(!completionMemoInUse ||
              (blockBudget - sizeof(BlockHead)) / SuffixRecord::size(0) <= captureCountRoom);

constexpr uint32_t chainUnseen = 0;
constexpr uint32_t chainTooLarge = 1;
constexpr uint32_t firstBlock = 2;  // a block at pool offset x is kept as firstBlock + x

// The block a chain's (or the whole search's) entry `at`, at least firstBlock, tells.
inline const char* keptBlock(const CompletionMemo& memo, uint32_t at) {
  return memo.pool + (at - firstBlock);
}

// A kept block read back: its head, and where its rows of tails and of lengths begin.
struct BlockRows {
  BlockHead head;
  const char* tails;
  const uint8_t* lengths;
};
inline BlockRows rowsOf(const char* block) {
  BlockRows rows;
  std::memcpy(&rows.head, block, sizeof rows.head);
  rows.tails = block + sizeof rows.head;
  rows.lengths = reinterpret_cast<const uint8_t*>(block + rows.head.lengthsAt);
  return rows;
}

inline CompletionMemo& memoOf(SearchSide side) {
  return state.memo[static_cast<int>(side)];
}

// The chain's key: its corners below its top, which every chain of the list shares.
inline uint32_t memoKey(const CompletionMemo& memo, uint32_t chain) {
  return (chain ^ memo.top) >> 1;
}

// The most bytes a whole search over a closed list of m vertices keeps: a record of its m - 3
// chords (each at most chordTextRoom characters) for each of its `triangulations`, and the
// block's head. The count is the counting's (the driver, which sees both, puts them together).
constexpr uint64_t wholeSearchBytes(unsigned m, uint64_t triangulations) {
  return sizeof(BlockHead) + triangulations * SuffixRecord::size((m - 3) * chordTextRoom);
}

// A whole search's budget: its bytes where the pool could hold them, else more than the pool,
// which no capture is given.
constexpr uint32_t memoBudget(uint64_t bytes) {
  return bytes <= memoPoolSize ? static_cast<uint32_t>(bytes) : memoPoolSize + 1;
}

// The budget of a whole search over a closed list of m vertices (4 .. maxListVertices), which
// the run sets before the search (setWholeSearchBudgets). Looked up, not computed, for it is
// asked at every outer completion.
inline uint32_t wholeSearchBudget(unsigned m) {
  return state.wholeSearchBudget[m];
}

// Forgets every chain: the side has a new candidate list, whose polygon has `size` positions.
void resetMemo(SearchSide side, unsigned size);

// Starts keeping the completions of the walk from the chain `key` (or of the whole search) at
// `place`, in a block of at most `budget` bytes, if no capture is under way and the pool has
// room for one; true when it does.
bool beginCapture(CompletionMemo& memo, uint32_t key, const char* place, uint32_t budget);

// Ends the capture, if it is still under way: its block is kept for its chain.
void endCapture(CompletionMemo& memo);

// Gives the capture up: its chain is marked too large, its bytes freed.
void abandonCapture(CompletionMemo& memo);

// A completion's line ends at `end`: its suffix joins the block being kept, if any. Its text is
// copied in a fixed size: the pool and the track's line both have lineCopyRoom bytes of room.
inline void keepSuffix(CompletionMemo& memo, const char* end) {
  if constexpr (!completionMemoInUse) return;  // DOS: nothing is ever kept
  if (memo.capturePlace == nullptr) return;
  const auto length = static_cast<uint32_t>(end - memo.capturePlace);
  // The block so far ends with its tails and, once the capture ends, a length for each.
  if (memo.captureTailsEnd + memo.captureCount + SuffixRecord::size(length) > memo.captureLimit) {
    abandonCapture(memo);
    return;
  }
  char* const tail = memo.pool + memo.captureTailsEnd;
  copyFixed<longestSuffix, 64, lineCopyRoom>(tail, memo.capturePlace, length);
  putLineEnd(tail + length);
  memo.captureTailsEnd += SuffixRecord::tailLength(length);
  memo.captureLengths[memo.captureCount++] = static_cast<uint8_t>(length);
  if (length > memo.captureLongest) memo.captureLongest = length;
}

}  // namespace vornel
