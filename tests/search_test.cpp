#include "enumeration/search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "enumeration/chords.h"
#include "enumeration/enum_state.h"
#include "memory_file.h"
#include "platform/stack_guard.h"
#include "text_checks.h"

namespace vornel {
namespace {

using testing_support::MemoryFile;

// Completions of an inner search over a list, each as the text of its chords.
class Search : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&state, 0, sizeof state);
    state.innerActive = 1;
    stackLowBound = 0;
  }

  std::vector<std::string> run(std::vector<int> vertices, uint8_t openChain) {
    VertexList list{};
    MemoryFile::bytes().clear();
    EXPECT_EQ(outputCreate(state.outputFile, "x"), dos::ok);
    for (size_t i = 0; i < vertices.size(); ++i)
      list.entry[i + 1] = static_cast<uint8_t>(vertices[i]);
    runSearch(SearchSide::Inner, static_cast<uint8_t>(vertices.size()), list, openChain);
    EXPECT_EQ(outputFlush(state.outputFile), dos::ok);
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
  // The polygon left of apex 5: open chain 1 .. 5 then N; every completion holds (1,5).
  std::vector<std::string> lines = run({1, 2, 3, 4, 5, 9}, 1);
  ASSERT_EQ(lines.size(), 5u);
  for (const std::string& line : lines) EXPECT_NE(line.find("    1 5"), std::string::npos) << line;
}

}  // namespace
}  // namespace vornel
