// The records the enumeration works on and the one program-wide state record.
#pragma once
#include <cstdint>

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
// A chord's text: lo in 5 columns, a space, hi; at most 8 characters for these vertex numbers.
constexpr int chordTextRoom = 8;

struct VertexList {
  uint8_t entry[maxListVertices + 1];  // 1-based
};

struct Chord {
  int16_t lo;
  int16_t hi;
};

// Candidate chords, 1-based; the count is held apart. Besides the chords it keeps what is
// derived from them once per list: list positions, chord texts, the index of each position pair.
struct ChordList {
  Chord chord[maxChords + 1];
  uint8_t loPos[maxChords + 1];
  uint8_t hiPos[maxChords + 1];
  uint32_t hiBit[maxChords + 1];  // 1 << hiPos
  char text[maxChords + 1][chordTextRoom];
  uint8_t textLength[maxChords + 1];
  uint8_t indexAt[maxListVertices + 1][maxListVertices + 1];  // 0: a side or no candidate
  uint8_t polygonSize;  // positions forming the polygon: m closed, m - 1 open
  uint8_t openChain;
};

struct Selection {
  int16_t entry[maxChords + 1];  // entry 0 stays 0
};

enum class SearchSide : uint8_t { Outer = 0, Inner = 1 };

// The text of a search's selection grows with it: the prefix the search started from, then one
// chord text per depth. The emitter copies a completion's line from here as one piece.
constexpr int depthRoom = maxListVertices + 2;

struct SearchTrack {
  uint16_t lineEnd[depthRoom];  // per depth: end of the line text so far
  char line[maxPrefix + depthRoom * chordTextRoom];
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
  Selection outerSelection;
  Selection innerSelection;
  int16_t chordCount;
  OutputFile outputFile;
  SearchTrack track[2];
  BuiltCandidates built[2];
  uint64_t linesWritten;
};

extern EnumState state;

// The stack room one more level of the search or the emitter needs below the present frame: a
// search's walk over its depths (a few hundred bytes) and the frames of the calls between.
constexpr uintptr_t nextLevelRoom = 2048;

inline Selection& selectionOf(SearchSide side) {
  return side == SearchSide::Outer ? state.outerSelection : state.innerSelection;
}

inline SearchTrack& trackOf(SearchSide side) {
  return state.track[static_cast<int>(side)];
}

}  // namespace vornel
