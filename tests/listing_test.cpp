// The listing as the program writes it: fixtures and properties that do not restate the engine.
// The built program against the literal search is ProgramRun.CountLineAndListingForEveryN.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "text_checks.h"

namespace {

using testing_support::runWithInput;
using testing_support::ScratchFolder;
using testing_support::splitLines;

std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string listingOf(int n) {
  ScratchFolder folder;
  auto result = runWithInput(folder, std::to_string(n) + "\r\n");
  EXPECT_EQ(result.status, 0) << "N=" << n;
  return result.output.value_or("");
}

TEST(Listing, SmallFixtures) {
  EXPECT_EQ(listingOf(3), crlf({"1"}));
  EXPECT_EQ(listingOf(4), crlf({"2", "    2 4", "    1 3"}));
  EXPECT_EQ(listingOf(5), crlf({"5", "    2 5    2 4", "    2 5    3 5", "    3 5    1 3",
                                "    1 4    1 3", "    1 4    2 4"}));
  EXPECT_EQ(listingOf(6),
            crlf({"14", "    2 6    2 4    2 5", "    2 6    2 4    4 6", "    2 6    2 5    3 5",
                  "    2 6    3 5    3 6", "    2 6    3 6    4 6", "    3 6    1 3    3 5",
                  "    3 6    1 3    4 6", "    4 6    1 3    1 4", "    4 6    1 4    2 4",
                  "    1 5    1 3    1 4", "    1 5    1 3    3 5", "    1 5    1 4    2 4",
                  "    1 5    2 4    2 5", "    1 5    2 5    3 5"}));
}

struct Chord {
  int lo, hi;
  bool operator<(const Chord& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
};

bool cross(const Chord& a, const Chord& b) {
  return (a.lo < b.lo && b.lo < a.hi && a.hi < b.hi) || (b.lo < a.lo && a.lo < b.hi && b.hi < a.hi);
}

// Parses chord text strictly: lo in 5 columns, a space, hi, then the next chord at once.
std::vector<Chord> parseLine(const std::string& line) {
  std::vector<Chord> chords;
  size_t at = 0;
  while (at < line.size()) {
    int lo = std::stoi(line.substr(at, 5));
    EXPECT_EQ(line.substr(at, 5),
              std::string(5 - std::to_string(lo).size(), ' ') + std::to_string(lo));
    EXPECT_EQ(line[at + 5], ' ');
    at += 6;
    size_t end = at;
    while (end < line.size() && line[end] != ' ') ++end;
    chords.push_back({lo, std::stoi(line.substr(at, end - at))});
    at = end;
  }
  return chords;
}

TEST(Listing, EveryLineIsADistinctTriangulationInPassOrder) {
  for (int n = 4; n <= 12; ++n) {
    std::string text = listingOf(n);
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.substr(text.size() - 2), "\r\n") << "N=" << n;
    std::vector<std::string> lines = splitLines(text);
    const long count = std::stol(lines[0]);
    ASSERT_EQ(static_cast<long>(lines.size()) - 1, count) << "N=" << n;
    std::set<std::vector<Chord>> seen;
    int previousApex = 2;
    std::vector<Chord> previous;
    for (size_t i = 1; i < lines.size(); ++i) {
      std::vector<Chord> chords = parseLine(lines[i]);
      ASSERT_EQ(static_cast<int>(chords.size()), n - 3) << lines[i];
      for (const Chord& c : chords) {
        ASSERT_TRUE(1 <= c.lo && c.lo < c.hi && c.hi <= n && c.hi - c.lo >= 2 &&
                    !(c.lo == 1 && c.hi == n))
            << lines[i];
      }
      for (size_t a = 0; a < chords.size(); ++a) {
        for (size_t b = a + 1; b < chords.size(); ++b)
          ASSERT_FALSE(cross(chords[a], chords[b])) << lines[i];
      }
      // The pass: the first chord is the apex triangle's, (apex, N) or, last, (1, N-1).
      const Chord& first = chords[0];
      int apex = first.hi == n ? first.lo : n - 1;
      ASSERT_TRUE(first.hi == n || (first.lo == 1 && first.hi == n - 1)) << lines[i];
      ASSERT_GE(apex, previousApex) << lines[i];
      // Within a pass: outer chords in index order, then inner chords in index order, the whole
      // after the pass chord rising from line to line.
      std::vector<Chord> rest(chords.begin() + 1, chords.end());
      if (apex == previousApex && i > 1) {
        ASSERT_TRUE(previous < rest) << lines[i];
      }
      previousApex = apex;
      previous = rest;
      std::vector<Chord> sorted = chords;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_TRUE(seen.insert(sorted).second) << "twice: " << lines[i];
    }
  }
}

}  // namespace
