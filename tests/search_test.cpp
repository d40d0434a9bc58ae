#include "enumeration/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "driver/apex_passes.h"
#include "enumeration/chords.h"
#include "enumeration/completion_memo.h"
#include "enumeration/enum_state.h"
#include "memory_file.h"
#include "platform/stack_guard.h"
#include "text_checks.h"

namespace vornel {
namespace {

using testing_support::MemoryFile;

// Completions of a search over a list, each as the text of its chords: an inner search's over a
// closed list; over an open chain, an outer search's whose completions are lines, as in the pass
// of apex N-2 (its list 1 .. N-2, N).
class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&state, 0, sizeof state);
    setWholeSearchBudgets();
    state.innerActive = 1;
    stackLowBound = 0;
  }

  // `expected`: the bytes the file is told to expect beforehand, which sets its part; 0 for none.
  std::vector<std::string> run(std::vector<int> vertices, uint8_t openChain,
                               uint64_t expected = 0) {
    VertexList list{};
    MemoryFile::bytes().clear();
    // What an earlier run left in the buffer would hide bytes a line failed to write.
    std::memset(state.outputFile.buffer, '#', sizeof state.outputFile.buffer);
    EXPECT_EQ(outputCreate(state.outputFile, "x").error, dos::ok);
    if (expected != 0) outputExpect(state.outputFile, expected);
    for (size_t i = 0; i < vertices.size(); ++i)
      list.entry[i + 1] = static_cast<uint8_t>(vertices[i]);
    const auto m = static_cast<uint8_t>(vertices.size());
    if (openChain == 0) {
      runSearch(SearchSide::Inner, m, list, 0);
    } else {
      state.innerActive = 0;
      state.apex = static_cast<uint16_t>(m - 1);
      state.vertexCount = static_cast<uint16_t>(m + 1);
      runSearch(SearchSide::Outer, m, list, openChain);
      state.innerActive = 1;
    }
    EXPECT_EQ(outputFlush(state.outputFile).error, dos::ok);
    return testing_support::splitLines(MemoryFile::bytes());
  }

 private:
  MemoryFile memory_;
};

std::vector<int> upTo(int m) {
  std::vector<int> v;
  for (int i = 1; i <= m; ++i) v.push_back(i);
  return v;
}

TEST_F(Search, SmallLists) {
  EXPECT_EQ(run({2, 3, 4, 5}, 0), (std::vector<std::string>{"    2 4", "    3 5"}));
  EXPECT_EQ(run(upTo(5), 0),
            (std::vector<std::string>{"    1 3    1 4", "    1 3    3 5", "    1 4    2 4",
                                      "    2 4    2 5", "    2 5    3 5"}));
}

TEST_F(Search, DegenerateLists) {
  EXPECT_EQ(run({4, 5, 6}, 0), std::vector<std::string>{""});  // one completion, no chords
  EXPECT_EQ(run({4, 5, 6}, 1), std::vector<std::string>{""});
  EXPECT_TRUE(run({4, 5}, 0).empty());  // need 255: no completion
  EXPECT_TRUE(run({4}, 0).empty());     // need 254
}

TEST_F(Search, CompletionsAreTriangulationsInIndexOrder) {
  // Every completion of the closed 12-gon, once, in lexicographic order of chord (lo, hi).
  std::vector<std::string> lines = run(upTo(12), 0);
  ASSERT_EQ(lines.size(), 16796u);
  std::vector<std::vector<std::pair<int, int>>> sets;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::vector<std::pair<int, int>> chords;
    for (int lo, hi; in >> lo >> hi;) chords.emplace_back(lo, hi);
    ASSERT_EQ(chords.size(), 9u);
    sets.push_back(chords);
  }
  for (size_t i = 1; i < sets.size(); ++i) ASSERT_LT(sets[i - 1], sets[i]);
}

TEST_F(Search, OpenChainIncludesItsClosingChord) {
  // The polygon left of apex 5: open chain 1 .. 5 then N, its last vertex taking no part; every
  // completion holds the closing chord (1,5), its quadrilaterals at positions 1 and 2 taken whole.
  EXPECT_EQ(run({1, 2, 3, 4, 5, 9}, 1),
            (std::vector<std::string>{"    1 3    1 4    1 5", "    1 3    1 5    3 5",
                                      "    1 4    1 5    2 4", "    1 5    2 4    2 5",
                                      "    1 5    2 5    3 5"}));
}

// The chords of each completion's text, as (lo, hi) pairs, each number moved by `shift`.
std::vector<std::vector<std::pair<int, int>>> chordsOf(const std::vector<std::string>& lines,
                                                       int shift) {
  std::vector<std::vector<std::pair<int, int>>> result;
  for (const std::string& line : lines) {
    std::istringstream in(line);
    result.emplace_back();
    for (int lo, hi; in >> lo >> hi;) result.back().emplace_back(lo + shift, hi + shift);
  }
  return result;
}

TEST_F(Search, NumbersPastNineTakeTheSameCompletions) {
  // The closed list 6 .. 12: the heptagon's completions, renumbered. Its texts differ in length
  // where a chord's hi passes 9, so the quadrilateral 7 .. 10, (7,9) (7,10) against (7,10)
  // (8,10), is walked chord by chord; position 5 has no quadrilateral, position 6 no triangle.
  // The heptagon runs next, with no reset: a list of the same size has its candidates and its
  // memo made anew.
  const std::vector<std::string> shifted = run({6, 7, 8, 9, 10, 11, 12}, 0);
  EXPECT_EQ(chordsOf(shifted, 0), chordsOf(run(upTo(7), 0), 5));
  EXPECT_EQ(shifted.size(), 42u);
}

TEST_F(Search, EveryPrefixLengthHeadsTheSameCompletions) {
  // The lines of a block take their head (the prefix and the chords before the chain) in copies
  // of 64, 96 or 128 bytes and their suffixes in copies of 32, 64 or 128: prefixes on either
  // side of each size, the first run keeping the inner search as one block (no chain's block
  // begins meanwhile), the second writing it, its head the prefix. Each line is the prefix and the
  // same completion as with no prefix.
  struct Case {
    unsigned prefix;
    int m;
  };
  // Each prefix with its polygon: the prefix and the polygon's chords within 120 characters.
  const Case cases[] = {{16, 11}, {31, 10}, {32, 10}, {33, 10}, {63, 8},  {64, 8},
                        {65, 8},  {95, 5},  {96, 5},  {97, 5},  {104, 5}, {112, 4}};
  for (const Case& c : cases) {
    SetUp();
    const std::vector<std::string> plain = run(upTo(c.m), 0);
    SetUp();
    const std::string prefix(c.prefix, 'p');
    state.prefixLine.length = static_cast<uint8_t>(c.prefix);
    std::memcpy(state.prefixLine.data, prefix.data(), c.prefix);
    for (int pass = 1; pass <= 2; ++pass) {
      const std::vector<std::string> lines = run(upTo(c.m), 0);
      ASSERT_EQ(lines.size(), plain.size()) << "prefix " << c.prefix << ", pass " << pass;
      for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i], prefix + plain[i]) << "prefix " << c.prefix << ", pass " << pass;
    }
  }
}

TEST_F(Search, ABlockWrittenIntoACaptureKeepsALongSuffixWhole) {
  // A chain's block met while a capture is under way is written suffix by suffix through the
  // track's line, each suffix copied in a fixed size. The runs of the program meet no suffix of
  // more than 56 characters there, but nothing bounds it below the longest suffix: one of 72,
  // past the 64-byte copy, is put in the block of the chain with nothing left (key 0). The walk
  // meets it after vertex 1's full fan, then wherever it leaves nothing to triangulate: inside
  // the inner search kept whole, and inside the captures of the outer chains. Each line is then
  // the same, or the same and the suffix.
  const std::string suffix(72, 'x');
  for (const uint8_t openChain : {0, 1}) {
    SCOPED_TRACE(openChain == 0 ? "inner, closed" : "outer, open");
    SetUp();
    const std::vector<std::string> plain = run(upTo(8), openChain);
    const SearchSide side = openChain == 0 ? SearchSide::Inner : SearchSide::Outer;
    CompletionMemo& memo = state.memo[static_cast<int>(side)];
    resetMemo(side, state.built[static_cast<int>(side)].chords.polygonSize);
    const uint32_t length = static_cast<uint32_t>(suffix.size());
    const BlockHead head = {1, length,
                            uint32_t{sizeof(BlockHead)} + SuffixRecord::tailLength(length)};
    std::memcpy(memo.pool, &head, sizeof head);
    char* const tail = memo.pool + sizeof head;
    std::memcpy(tail, suffix.data(), length);
    std::memcpy(tail + length, lineEnd, lineEndLength);
    memo.pool[head.lengthsAt] = static_cast<char>(length);
    memo.used = sizeof head + SuffixRecord::size(length);
    memo.at[0] = firstBlock;
    const std::vector<std::string> lines = run(upTo(8), openChain);
    ASSERT_EQ(lines.size(), plain.size());
    EXPECT_EQ(lines[0], plain[0] + suffix);
    for (size_t i = 1; i < lines.size(); ++i) {
      EXPECT_TRUE(lines[i] == plain[i] || lines[i] == plain[i] + suffix) << lines[i];
    }
  }
}

// The lines the file has been given, counted at each hand-over: the cut line is counted as
// written, the rest of it going with the next part.
std::vector<std::pair<uint64_t, uint64_t>> handOvers;  // lines written, line ends handed over
void noteHandOver(uint64_t linesWritten) {
  const std::string& bytes = MemoryFile::bytes();
  handOvers.emplace_back(linesWritten, std::count(bytes.begin(), bytes.end(), '\n'));
}

TEST_F(Search, EachHandOverCountsTheLinesItEnds) {
  // The 12-gon's 16796 lines under a prefix of 40 characters, in parts of 64 KiB: 27
  // hand-overs, most inside a block's lines.
  handOvers.clear();
  state.onHandOver = noteHandOver;
  state.prefixLine.length = 40;
  std::memset(state.prefixLine.data, 'p', 40);
  ASSERT_EQ(run(upTo(12), 0, smallOutput).size(), 16796u);
  ASSERT_GE(handOvers.size(), 10u);
  for (const auto& [lines, ends] : handOvers) EXPECT_EQ(lines, ends + 1);
}

}  // namespace
}  // namespace vornel
