#include "enumeration/chords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vornel {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

VertexList listOf(std::initializer_list<int> vertices) {
  VertexList list{};
  int i = 1;
  for (int v : vertices) list.entry[i++] = static_cast<uint8_t>(v);
  return list;
}

Pairs chordsOf(std::initializer_list<int> vertices, uint8_t openChain) {
  VertexList list = listOf(vertices);
  static ChordList chords;
  int16_t count = -1;
  buildChords(count, static_cast<uint8_t>(vertices.size()), list, chords, openChain);
  Pairs result;
  for (int i = 1; i <= count; ++i) result.emplace_back(chords.chord[i].lo, chords.chord[i].hi);
  return result;
}

TEST(BuildChords, ClosedAndOpenLists) {
  EXPECT_EQ(chordsOf({2, 3, 4, 5}, 0), (Pairs{{2, 4}, {3, 5}}));
  EXPECT_EQ(chordsOf({1, 2, 3, 5}, 1), (Pairs{{1, 3}}));
  EXPECT_EQ(chordsOf({1, 2, 3, 4, 5}, 0), (Pairs{{1, 3}, {1, 4}, {2, 4}, {2, 5}, {3, 5}}));
  // The open chain 1 .. 5 then 9: the pentagon's diagonals plus its closing chord (1, 5).
  EXPECT_EQ(chordsOf({1, 2, 3, 4, 5, 9}, 1),
            (Pairs{{1, 3}, {1, 4}, {1, 5}, {2, 4}, {2, 5}, {3, 5}}));
  EXPECT_TRUE(chordsOf({1, 2, 3}, 0).empty());
  EXPECT_TRUE(chordsOf({1, 2, 3}, 1).empty());
  EXPECT_TRUE(chordsOf({4, 5}, 0).empty());
}

TEST(BuildChords, LargestListsAreSortedAndComplete) {
  for (int m : {12, 17}) {
    VertexList list{};
    for (int i = 1; i <= m; ++i) list.entry[i] = static_cast<uint8_t>(i);
    static ChordList chords;
    int16_t count = 0;
    buildChords(count, static_cast<uint8_t>(m), list, chords, 0);
    EXPECT_EQ(count, m * (m - 3) / 2);
    for (int i = 2; i <= count; ++i) {
      const Chord& a = chords.chord[i - 1];
      const Chord& b = chords.chord[i];
      EXPECT_TRUE(a.lo < b.lo || (a.lo == b.lo && a.hi < b.hi));
    }
  }
}

// The texts the walk takes whole at one position: the triangle's chord, and the quadrilateral's
// first and second triangulations, or "" where the position has none (or, for the
// quadrilateral, where its two differ in length, since the walk then takes it chord by chord).
struct PositionTexts {
  std::string triangle, first, second;
  bool operator==(const PositionTexts&) const = default;
};

PositionTexts textsAt(std::initializer_list<int> vertices, uint8_t openChain, unsigned p) {
  VertexList list = listOf(vertices);
  static ChordList chords;
  int16_t count = 0;
  const auto m = static_cast<uint8_t>(vertices.size());
  buildChords(count, m, list, chords, openChain);
  deriveChordTables(chords, count, m, openChain);
  const char* at = chords.strip + chords.triangleStart[p];
  const unsigned quadrilateral = chords.quadrilateralLength[p];
  return {std::string(at, chords.triangleLength[p]), std::string(at, quadrilateral),
          std::string(chords.quadrilateralSecond[p], quadrilateral)};
}

TEST(DeriveChordTables, TextsTakenWholeAtEachPosition) {
  // The closed list 6 .. 12 at positions 1 .. 7: at position 2 the quadrilateral's two
  // triangulations differ in length, (7,9) (7,10) against (7,10) (8,10).
  const std::initializer_list<int> closed = {6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(textsAt(closed, 0, 1), (PositionTexts{"    6 8", "    6 8    6 9", "    6 9    7 9"}));
  EXPECT_EQ(textsAt(closed, 0, 2), (PositionTexts{"    7 9", "", ""}));
  EXPECT_EQ(textsAt(closed, 0, 3),
            (PositionTexts{"    8 10", "    8 10    8 11", "    8 11    9 11"}));
  EXPECT_EQ(textsAt(closed, 0, 5), (PositionTexts{"   10 12", "", ""}));  // no p+3
  EXPECT_EQ(textsAt(closed, 0, 6), (PositionTexts{"", "", ""}));          // no p+2
  // An open chain: its last vertex takes no part, its closing chord (1, 5) does.
  const std::initializer_list<int> open = {1, 2, 3, 4, 5, 9};
  EXPECT_EQ(textsAt(open, 1, 1), (PositionTexts{"    1 3", "    1 3    1 4", "    1 4    2 4"}));
  EXPECT_EQ(textsAt(open, 1, 2), (PositionTexts{"    2 4", "    2 4    2 5", "    2 5    3 5"}));
  EXPECT_EQ(textsAt(open, 1, 3), (PositionTexts{"    3 5", "", ""}));
}

}  // namespace
}  // namespace vornel
