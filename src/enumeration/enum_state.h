// The records the enumeration works on and the one program-wide state record.
#pragma once
#include <bit>
#include <cstdint>

#include "platform/capacities.h"
#include "platform/output_file.h"

namespace vornel {

// The largest N the program runs: its count C(2(N-2), N-2) is the largest that signed 32-bit
// arithmetic computes exactly. Every capacity below follows from it.
constexpr int maxVertexCount = 18;
constexpr int minVertexCount = 3;
// The final pass lists the closed polygon 1 .. N-1; an apex pass uses at most N-1 entries too.
constexpr int maxListVertices = maxVertexCount - 1;
constexpr int maxChords = maxListVertices * (maxListVertices - 3) / 2;
constexpr int maxPrefix = 255;
// A chord's text: lo in chordLoWidth columns, a space, hi unpadded; hi has at most two digits for
// these vertex numbers, so a chord's text takes at most chordTextRoom characters (8).
constexpr int chordLoWidth = 5;
constexpr int chordHiDigits = 2;
static_assert(maxVertexCount < 100, "hi fits its digits");
constexpr int chordTextRoom = chordLoWidth + 1 + chordHiDigits;

struct VertexList {
  uint8_t entry[maxListVertices + 1];  // 1-based
};

struct Chord {
  int16_t lo;
  int16_t hi;
};

// Candidate chords, 1-based; the count is held apart. Besides the chords it keeps what is
// derived from them once per list: list positions, where each position's chords begin, and the
// chord texts laid end to end in index order (the strip), so that the texts of consecutive
// candidates, a run of one vertex's fan, are one piece of it.
// The longest piece of the strip a walk copies is a fan's whole run, at most maxListVertices - 2
// chords; pieces are copied in fixed sizes up to the next power of two, which may thus read or
// write this far.
constexpr int longestRun = (maxListVertices - 2) * chordTextRoom;
constexpr int lineCopyRoom = std::bit_ceil(static_cast<unsigned>(longestRun));
constexpr int stripSlack = lineCopyRoom;  // a fixed-size copy from the strip may read this far
// The longest listing line's text, N - 3 chords; a prefix and a line's head are no longer.
constexpr uint32_t longestLine = (maxVertexCount - 3) * chordTextRoom;
// The longest suffix a block keeps: a whole inner search's M - 3 chords.
constexpr uint32_t longestSuffix = (maxListVertices - 3) * chordTextRoom;

struct ChordList {
  char strip[maxChords * chordTextRoom + stripSlack];  // first: the walk reads it the most
  Chord chord[maxChords + 1];
  uint8_t loPos[maxChords + 1];
  uint8_t hiPos[maxChords + 1];
  uint8_t fanStart[maxListVertices + 1];  // per position p: the index of the chord (p, p+2)
  uint16_t textStart[maxChords + 2];      // where each chord's text begins in the strip; one past
  uint8_t textLength[maxChords + 2];
  // The texts the walk takes whole at a position p: the chord of the triangle p .. p+2, and the
  // two triangulations of the quadrilateral p .. p+3, (p, p+2) (p, p+3) and (p, p+3) (p+1, p+3).
  uint16_t triangleStart[maxListVertices + 1];  // where (p, p+2)'s text begins; (p, p+3) follows
  uint8_t triangleLength[maxListVertices + 1];
  uint8_t quadrilateralLength[maxListVertices + 1];  // either's; 0: none, or they differ in length
  char quadrilateralSecond[maxListVertices + 1][2 * chordTextRoom];
  uint8_t polygonSize;  // positions forming the polygon: m closed, m - 1 open
  uint8_t openChain;
};

// Room for the depths of a search and a few more.
constexpr int depthRoom = maxListVertices + 2;

enum class SearchSide : uint8_t { Outer = 0, Inner = 1 };

// The line a search builds as it goes: the prefix it started from, then the texts of its
// chosen chords. A completion's line is `line`'s first `length` characters.
struct SearchTrack {
  uint16_t length;
  char line[maxPrefix + depthRoom * chordTextRoom + lineCopyRoom];
};

// The candidate list of the last search run on a side, with the list it was built from: an inner
// search over the same list (every outer completion of an apex pass starts one) takes it as it
// stands instead of building it again.
struct BuiltCandidates {
  uint8_t ready;
  uint8_t m;
  uint8_t openChain;
  int16_t count;
  VertexList list;
  ChordList chords;
};

// What the walk keeps of the completions it has met (completion_memo.h), per side: for each
// chain, by its key, and for a whole search, whether it is unseen, too large to keep, or where
// its block begins.
// keys: corners below the top
constexpr uint32_t memoChains = completionMemoInUse ? 1u << (maxListVertices - 1) : 0;
constexpr uint32_t memoPoolSize = memoPoolCapacity;
// The most suffixes one capture keeps (completion_memo.h checks that every block has no more).
constexpr uint32_t captureCountRoom = completionMemoInUse ? 8192 : 1;

struct CompletionMemo {
  uint32_t top;   // the bit of every chain's top corner: the polygon's last position
  uint32_t used;  // the pool's bytes the kept blocks take; a capture's join them as it ends
  uint32_t touchedCount;
  uint32_t captureKey;
  const char* capturePlace;  // null when no capture keeps suffixes
  uint32_t captureStart;
  uint32_t captureLimit;  // the pool's offset a capture's block may not pass
  uint32_t captureCount;
  uint32_t captureLongest;                   // the length of its longest suffix so far
  uint32_t captureTailsEnd;                  // where its next suffix's tail goes
  uint8_t captureLengths[captureCountRoom];  // its suffixes' lengths so far, in order
  uint32_t at[memoChains + 1];               // the last: the whole search
  uint32_t touched[memoChains + 1];          // the keys set since the last reset
  char pool[memoPoolSize + lineCopyRoom];    // a fixed-size copy may read this far past a block
};

struct Text {
  uint8_t length;
  char data[maxPrefix + 1];
};

struct EnumState {
  uint16_t vertexCount;
  uint16_t apex;
  VertexList workList;
  Text prefixLine;
  Text numberText;
  uint16_t innerActive;
  uint16_t finalPass;
  OutputFile outputFile;
  SearchTrack track[2];
  BuiltCandidates built[2];
  CompletionMemo memo[2];
  // The apex pass's inner search kept whole, once the first of the pass's outer completions has
  // kept it, or null: each later outer completion writes its lines from there.
  const char* innerSearchBlock;
  uint64_t linesWritten;
  // Called after each buffer of the listing is handed over, with linesWritten; set by the
  // driver for the progress line, or null.
  void (*onHandOver)(uint64_t linesWritten);
  // By m: the memo's budget of a whole search over m vertices (wholeSearchBudget).
  uint32_t wholeSearchBudget[maxListVertices + 1];
};

extern EnumState state;

// The stack room the search or the emitter needs below the present frame to go on to its next
// check: the frames of the calls between, with room to spare.
constexpr uintptr_t nextLevelRoom = 2048;
// A walk calls itself once for each fan it walks inside another, each for a higher vertex whose
// polygon has four corners or more: at most M - 3 calls deep. The room each call's frame takes:
// about 160 bytes optimized, up to 400 in the sanitizer build (a block's lines are written by a
// call below the walk, inside the next level's room).
constexpr uintptr_t maxNestedFans = maxListVertices - 3;
constexpr uintptr_t fanFrameRoom = 704;

inline SearchTrack& trackOf(SearchSide side) {
  return state.track[static_cast<int>(side)];
}

}  // namespace vornel
