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

}  // namespace
}  // namespace vornel
