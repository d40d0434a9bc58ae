// The built program run as a user runs it: files, console line, reports and exit statuses.
#include "driver/program_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "harness.h"
#include "reading_cases.h"

namespace {

using testing_support::inFolder;
using testing_support::ReadCase;
using testing_support::readingCases;
using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::runUntilCountLine;
using testing_support::ScratchFolder;

// Blanks, an optional minus, digits, a point, one digit, a line end.
bool isTimeLine(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '-') ++i;
  const size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  return i > digits && text.size() == i + 4 && text[i] == '.' &&
         std::isdigit(static_cast<unsigned char>(text[i + 1])) && text.substr(i + 2) == "\r\n";
}

TEST(ProgramRun, CountLineAndListingForEveryN) {
  for (int n = 3; n <= 14; ++n) {
    ScratchFolder folder;
    folder.write("vornel.in", std::to_string(n) + "\r\n");
    auto result = runBinary(folder);
    EXPECT_EQ(result.status, 0) << "N=" << n;
    EXPECT_TRUE(isTimeLine(result.console)) << result.console;
    EXPECT_TRUE(result.output == referenceListing(n)) << "N=" << n;
    EXPECT_EQ(result.diagnostics, "");
  }
}

// The count lines of N = 3 .. 18.
const char* const counts[] = {"1",      "2",       "5",       "14",      "42",    "132",
                              "429",    "1430",    "4862",    "16796",   "58786", "208012",
                              "742900", "2674440", "9694845", "35357670"};

TEST(ProgramRun, CountLineForEveryN) {
  // The listings of the larger N run to gigabytes: each run is ended once its count line is in.
  for (int n = 3; n <= 18; ++n) {
    ScratchFolder folder;
    folder.write("vornel.in", std::to_string(n) + "\r\n");
    EXPECT_EQ(runUntilCountLine(folder), counts[n - 3]) << "N=" << n;
  }
}

TEST(ProgramRun, ReadingCasesOnTheBuiltProgram) {
  // The reader's cases end to end: a number from 3 to 18 gives its count line, another 201 and
  // a token that is no number 106, both with an empty vornel.out.
  for (const ReadCase& c : readingCases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("vornel.in", c.input);
    if (c.error == 0 && c.value >= 3 && c.value <= 18) {
      EXPECT_EQ(runUntilCountLine(folder), counts[c.value - 3]);
      continue;
    }
    const int status = c.error != 0 ? c.error : 201;
    auto result = runBinary(folder);
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.console, "Runtime error " + std::to_string(status) + " at 0001:0004.\r\n");
    EXPECT_EQ(result.output, std::string());
  }
}

TEST(ProgramRun, CountLineForTheLargerN) {
  // Only the count line is read back here; the whole listing of these is checked by the bench.
  for (int n = 14; n <= 15; ++n) {
    ScratchFolder folder;
    folder.write("vornel.in", std::to_string(n));
    auto result = runBinary(folder);
    ASSERT_EQ(result.status, 0);
    ASSERT_TRUE(result.output.has_value());
    EXPECT_EQ(result.output->substr(0, result.output->find("\r\n")), counts[n - 3]);
  }
}

struct ReportCase {
  const char* name;
  const char* input;  // nullptr: no vornel.in
  int status;
  const char* report;
  bool outputEmpty;      // else: no vornel.out at all
  std::string sentence;  // on standard error, "{folder}" the run's folder
};

TEST(ProgramRun, ReportsAndTheirSentences) {
  const std::string write = ": write a whole number from 3 to 18\n";
  const std::string range = " in vornel.in is out of range" + write;
  const std::string notNumber = " in vornel.in is not a whole number" + write;
  const char* const readReport = "Runtime error 201 at 0001:0004.\r\n";
  const char* const numberReport = "Runtime error 106 at 0001:0004.\r\n";
  const ReportCase cases[] = {
      {"missing input", nullptr, 2, "Runtime error 002 at 0001:0002.\r\n", false,
       "vornel: cannot open vornel.in in {folder}: file not found; write N (3 to 18) into it\n"},
      {"letters", "abc\r\n", 106, numberReport, true, "vornel: \"abc\"" + notNumber},
      {"bytes beyond ASCII", "f\xC3\xBCnf", 106, numberReport, true,
       "vornel: \"f\\xC3\\xBCnf\"" + notNumber},
      {"a long token, cut at 32", "abcdefghijklmnopqrstuvwxyz0123456789", 106, numberReport, true,
       "vornel: \"abcdefghijklmnopqrstuvwxyz012345...\"" + notNumber},
      {"too large for 32 bits", "99999999999", 106, numberReport, true,
       "vornel: N = 99999999999 in vornel.in is too large to read" + write},
      {"too small for 32 bits", "-$80000001", 106, numberReport, true,
       "vornel: N = -$80000001 in vornel.in is too small to read" + write},
      {"empty file gives 0", "", 201, readReport, true,
       "vornel: vornel.in holds no number: write a whole number from 3 to 18 into it\n"},
      {"zero", "0", 201, readReport, true, "vornel: N = 0" + range},
      {"one", "1", 201, readReport, true, "vornel: N = 1" + range},
      {"two", "2", 201, readReport, true, "vornel: N = 2" + range},
      {"nineteen", "19", 201, readReport, true, "vornel: N = 19" + range},
      {"negative", "-5", 201, readReport, true, "vornel: N = -5" + range},
      {"aliases 3 modulo 65536", "65539", 201, readReport, true, "vornel: N = 65539" + range},
      {"largest 32-bit", "$7FFFFFFF", 201, readReport, true, "vornel: N = $7FFFFFFF" + range},
  };
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.input != nullptr) folder.write("vornel.in", c.input);
    auto result = runBinary(folder);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.console, c.report);
    EXPECT_EQ(result.diagnostics, inFolder(c.sentence, folder.path()));
    if (c.outputEmpty) {
      EXPECT_EQ(result.output, std::string());
    } else {
      EXPECT_FALSE(result.output.has_value());
    }
  }
}

TEST(ProgramRun, FoldersInPlaceOfTheFiles) {
  struct FolderCase {
    const char* folderName;
    int status;
    const char* report;
    bool outputFolder;  // else: no vornel.out at all
    std::string sentence;
  };
  const FolderCase cases[] = {
      {"vornel.out", 5, "Runtime error 005 at 0001:0003.\r\n", true,
       "vornel: cannot create vornel.out in {folder}: access denied; check that vornel.out is no "
       "folder and that you may write it and its folder\n"},
      {"vornel.in", 5, "Runtime error 005 at 0001:0002.\r\n", false,
       "vornel: cannot open vornel.in in {folder}: access denied; check that vornel.in is a file, "
       "not a folder, and that you may read it\n"},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.folderName);
    ScratchFolder folder;
    const bool input = std::string(c.folderName) != "vornel.in";
    if (input) folder.write("vornel.in", "12\r\n");
    ASSERT_TRUE(std::filesystem::create_directory(folder.file(c.folderName)));
    auto result = runBinary(folder);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.console, c.report);
    EXPECT_EQ(result.diagnostics, inFolder(c.sentence, folder.path()));
    EXPECT_EQ(std::filesystem::exists(folder.file("vornel.out")), c.outputFolder);
    EXPECT_FALSE(result.output.has_value());  // vornel.out, if there, is still the folder
    if (input) {
      EXPECT_EQ(folder.read("vornel.in"), std::string("12\r\n"));  // the input is never changed
    }
  }
}

TEST(ProgramRun, MissingInputLeavesAnOldOutputUntouched) {
  ScratchFolder folder;
  folder.write("vornel.out", "old contents\r\n");
  auto result = runBinary(folder);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "old contents\r\n");
}

TEST(ProgramRun, ReadingRulesEndToEnd) {
  const std::pair<const char*, const char*> cases[] = {
      {"\r\n\r\n   5 and the rest\r\nsecond line", "5"},
      {"+$6", "14"},
      {"00000000000000000000000000000004XYZ", "2"},  // 31 zeros and 4: the rest is cut
  };
  for (const auto& [input, count] : cases) {
    ScratchFolder folder;
    folder.write("vornel.in", input);
    auto result = runBinary(folder);
    ASSERT_EQ(result.status, 0) << input;
    EXPECT_EQ(result.output->substr(0, result.output->find("\r\n")), count) << input;
    EXPECT_EQ(folder.read("vornel.in"), std::string(input));  // the input is never changed
  }
}

TEST(ElapsedLine, Format) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0.0\r\n"},  {20, "1.1\r\n"},   {200, "11.0\r\n"},
      {10, "0.6\r\n"},  // 550 ms: halfway rounds up
      {1, "0.1\r\n"},  {-20, "-1.1\r\n"}, {39045157, "2147483.6\r\n"}};
  for (const auto& [ticks, text] : cases) {
    char out[32];
    uint32_t n = vornel::formatElapsed(out, ticks);
    EXPECT_EQ(std::string(out, n), text) << ticks;
  }
}

}  // namespace
