// The command line: --help and --version answer without touching a file; any other argument is
// ignored with one sentence, and the run goes on as without it.
#include "driver/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "harness.h"

namespace {

using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::ScratchFolder;

// The folder's names, sizes and change times: what a run that touches no file leaves alone.
std::string folderState(const ScratchFolder& folder) {
  std::string state;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    struct stat info;
    // lstat describes a link itself and not its target, so a link put in place of a file shows up
    // as well.
    lstat(entry.path().c_str(), &info);
    // The change time with its nanoseconds catches a file rewritten with the same bytes, which
    // name and size alone would miss.
    state += entry.path().filename().string() + " " + std::to_string(info.st_size) + " " +
             std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) +
             "\n";
  }
  return state;
}

TEST(Options, HelpAndVersionAnswerAndTouchNoFile) {
  const std::pair<const char*, std::string> cases[] = {
      {"--help", vornel::helpText()},
      {"--version", "vornel " VORNEL_VERSION "\n"},
      {"7 --version --help", "vornel " VORNEL_VERSION "\n"},  // the first of the two answers
      {"-h", vornel::helpText()},
      {"-V", "vornel " VORNEL_VERSION "\n"},
  };
  for (const auto& [arguments, text] : cases) {
    SCOPED_TRACE(arguments);
    ScratchFolder folder;
    folder.write("vornel.in", "5");
    folder.write("vornel.out", "old contents\r\n");
    const std::string before = folderState(folder);
    auto result = runBinary(folder, "", "", arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standardOutput, text);
    EXPECT_EQ(result.diagnostics, "");
    EXPECT_EQ(folderState(folder), before);
  }
  // No output file appears where there was none, and no input is needed.
  ScratchFolder empty;
  auto result = runBinary(empty, "", "", "--help");
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(result.output.has_value());
}

TEST(Options, HelpTellsTheRangeTheFilesAndTheStatuses) {
  const std::string help = vornel::helpText();
  for (const char* part :
       {"vornel.in", "vornel.out", "3 to 18", "4.17 GB", "Runtime error NNN",
        "201 N is out of range", "--version", "C(34, 17) = 2333606220", "vornel(1)"}) {
    EXPECT_NE(help.find(part), std::string::npos) << part;
  }
  // `end` stops at the newline, which is not counted: a line of 80 characters passes, one of 81
  // fails.
  size_t start = 0;
  for (size_t end = help.find('\n'); end != std::string::npos; end = help.find('\n', start)) {
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(Options, HelpOnAFullStandardOutputIsAFailure) {
  ScratchFolder folder;
  auto result = runBinary(folder, "", ">/dev/full", "--help");
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.diagnostics.rfind("vornel: cannot write to standard output: disk write", 0), 0u)
      << result.diagnostics;
}

TEST(Options, OtherArgumentsAreIgnoredWithOneSentence) {
  const std::pair<const char*, const char*> cases[] = {
      {"7", "vornel: the argument \"7\" is ignored: N is read from vornel.in\n"},
      {"-x", "vornel: the argument \"-x\" is ignored: N is read from vornel.in\n"},
      {"'/?'", "vornel: the argument \"/?\" is ignored: N is read from vornel.in\n"},
      {"'' x y", "vornel: the arguments \"\" and 2 more are ignored: N is read from vornel.in\n"},
      {"\"$(printf 'a\\033b')\"",
       "vornel: the argument \"a\\x1Bb\" is ignored: N is read from vornel.in\n"},
  };
  for (const auto& [arguments, sentence] : cases) {
    SCOPED_TRACE(arguments);
    ScratchFolder folder;
    folder.write("vornel.in", "6");
    auto result = runBinary(folder, "", "", arguments);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.diagnostics, sentence);
    EXPECT_TRUE(result.output == referenceListing(6));
    EXPECT_EQ(result.standardOutput.substr(result.standardOutput.size() - 2), "\r\n");
    EXPECT_EQ(result.standardOutput.find('\n'),
              result.standardOutput.size() - 1);  // the time line alone
  }
}

}  // namespace
