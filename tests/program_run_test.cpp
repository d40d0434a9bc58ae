// The built program run as a user runs it: files, time line, reports and exit statuses.
#include "driver/program_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#include "driver/options.h"
#include "harness.h"
#include "platform/failure_advice.h"
#include "reading_cases.h"

namespace {

using testing_support::inFolder;
using testing_support::ReadCase;
using testing_support::readingCases;
using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::runBinaryIn;
using testing_support::RunResult;
using testing_support::runUntilCountLine;
using testing_support::ScratchFolder;
#ifndef _WIN32
using testing_support::runUnderStrace;
using testing_support::straceWorks;
#endif

// Blanks, an optional minus, digits, a point, one digit, a line end.
bool isTimeLine(const std::string& text) {
  // One index walks the text from left to right, and each part of the form starts where the one
  // before it stopped.
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && text[i] == '-') ++i;
  // Remembers where the digits begin, so that the return can demand at least one: ".5" leaves i
  // equal to digits and fails.
  const size_t digits = i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
  // With "  12.3\r\n" i is 4 after the digits and the size is 8, the four being the point, one
  // digit and the line end. The size is tested before the characters are looked at, which keeps i
  // + 1 and i + 2 inside the text.
  return i > digits && text.size() == i + 4 && text[i] == '.' &&
         std::isdigit(static_cast<unsigned char>(text[i + 1])) && text.substr(i + 2) == "\r\n";
}

TEST(ProgramRun, CountLineAndListingForEveryN) {
  // The built program against the literal search, byte for byte, for every N up to 14; the
  // README's checksums cover the larger N (the checksums test, up to 15).
  for (int n = 3; n <= 14; ++n) {
    ScratchFolder folder;
    folder.write("vornel.in", std::to_string(n) + "\r\n");
    auto result = runBinary(folder);
    EXPECT_EQ(result.status, 0) << "N=" << n;
    EXPECT_TRUE(isTimeLine(result.standardOutput)) << result.standardOutput;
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
    // The table starts at N = 3, so N = 3 takes counts[0], "1", and N = 18 takes counts[15],
    // "35357670".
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
    EXPECT_EQ(result.standardOutput,
              "Runtime error " + std::to_string(status) + " at 0001:0004.\r\n");
    EXPECT_EQ(result.output, std::string());
  }
}

// One failing run: what vornel.in holds, and the three places where the failure shows, namely the
// exit status, the report on the console and the sentence on standard error.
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
    EXPECT_EQ(result.standardOutput, c.report);
    EXPECT_EQ(result.diagnostics, inFolder(c.sentence, folder.path()));
    if (c.outputEmpty) {
      EXPECT_EQ(result.output, std::string());
    } else {
      EXPECT_FALSE(result.output.has_value());
    }
  }
}

// How a row's cause is made real, or injected from outside the program.
enum class Making {
  input,       // vornel.in as given, nothing more
  subfolder,   // the run in the folder `how` (a UTF-8 name), with no vornel.in there
  heldOutput,  // vornel.out held open, unshared, by another program (Windows)
  prefix,      // shell commands run before the program (POSIX)
  launcher,    // strace's fault injection, `how` its options (POSIX)
};

// One cause with its expected outcome. What `how` means depends on `making`: a folder name, shell
// commands or strace options; it is empty for the ways that need nothing more.
struct SentenceCase {
  const char* name;
  // A std::string and not a char pointer, because the UTF-16 row contains zero bytes; nullopt
  // means that no file is written.
  std::optional<std::string> input;  // vornel.in
  Making making;
  const char* how;
  int status;
  const char* report;
  std::string sentence;  // on standard error, "{folder}" the run's folder
};

#ifdef _WIN32
constexpr char separator = '\\';

// The run while the test holds vornel.out open for writing and shares it with no one.
RunResult runHoldingOutput(const ScratchFolder& folder) {
  const HANDLE held = CreateFileA(folder.file("vornel.out").c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(held, INVALID_HANDLE_VALUE);
  RunResult result = runBinary(folder);
  CloseHandle(held);
  return result;
}
#else
constexpr char separator = '/';
#endif

// One number, many causes: each sentence says what its cause is and what to do about it.
TEST(ProgramRun, EachSentenceFitsItsCause) {
  const std::string write = ": write a whole number from 3 to 18\n";
  // The advice in the system's words, with the number the file held.
  const auto plainText = [](const std::string& number) {
    return std::string(", which vornel does not read: save it as plain text, for example with ") +
#ifdef _WIN32
           "Set-Content vornel.in " + number + " -Encoding ascii in PowerShell\n";
#else
           "echo " + number + " > vornel.in\n";
#endif
  };
  const std::string marked = " (it starts with a byte-order mark)";
  const std::string missing = ": file not found; write N (3 to 18) into it\n";
  const char* const numberReport = "Runtime error 106 at 0001:0004.\r\n";
  const SentenceCase cases[] = {
      {"too large for 32 bits", "99999999999", Making::input, "", 106, numberReport,
       "vornel: N = 99999999999 in vornel.in is too large to read" + write},
      {"too large for 32 bits, in hexadecimal", "$80000000", Making::input, "", 106, numberReport,
       "vornel: N = $80000000 in vornel.in is too large to read" + write},
      {"saved by PowerShell 5.1: UTF-16",
       std::string("\xFF\xFE"
                   "1\0"
                   "0\0\r\0\n\0",
                   10),
       Making::input, "", 106, numberReport,
       "vornel: vornel.in is saved as UTF-16" + marked + plainText("10")},
      {"UTF-16 big-endian",
       std::string("\xFE\xFF\0"
                   "1\0"
                   "7\0\n",
                   8),
       Making::input, "", 106, numberReport,
       "vornel: vornel.in is saved as UTF-16 big-endian" + marked + plainText("17")},
      {"UTF-8 with a signature",
       "\xEF\xBB\xBF"
       "12\r\n",
       Making::input, "", 106, numberReport,
       "vornel: vornel.in is saved as UTF-8 with a signature" + marked + plainText("12")},
      // Without a mark the first character reads as N.
      {"UTF-16 without a mark",
       std::string("1\0"
                   "2\0\r\0\n\0",
                   8),
       Making::input, "", 201, "Runtime error 201 at 0001:0004.\r\n",
       "vornel: vornel.in looks saved as UTF-16 (a NUL byte follows its first character)" +
           plainText("12")},
      {"a folder name beyond ASCII", std::nullopt, Making::subfolder, "caf\xC3\xA9", 2,
       "Runtime error 002 at 0001:0002.\r\n",
       std::string("vornel: cannot open vornel.in in {folder}") + separator + "caf\xC3\xA9" +
           missing},
      {"a folder name outside any code page", std::nullopt, Making::subfolder,
       "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2, "Runtime error 002 at 0001:0002.\r\n",
       std::string("vornel: cannot open vornel.in in {folder}") + separator +
           "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E" + missing},
#ifdef _WIN32
      {"vornel.out held open by another program", "12", Making::heldOutput, "", 5,
       "Runtime error 005 at 0001:0003.\r\n",
       "vornel: cannot create vornel.out in {folder}: access denied; another run of vornel or "
       "another program has vornel.out open: wait until it ends or close it there, or run this "
       "one in another folder\n"},
#else
      {"the current folder deleted", std::nullopt, Making::prefix,
       "mkdir gone && cd gone && rmdir ../gone;", 2, "Runtime error 002 at 0001:0002.\r\n",
       "vornel: cannot open vornel.in: file not found; the current folder has been deleted: "
       "change to a folder that exists and run vornel there\n"},
      {"the reader of vornel.out ended", "12", Making::launcher,
       "-P {folder}/vornel.out -e trace=write -e inject=write:error=EPIPE:when=1", 101,
       "Runtime error 101 at 0001:0005.\r\n",
       "vornel: cannot write the count line to vornel.out in {folder}: disk write error; the "
       "program reading vornel.out ended early\n"},
      {"the reader of standard output ended", "5", Making::launcher,
       "-P {folder}.stdout -e trace=write -e inject=write:error=EPIPE:when=1", 101,
       "Runtime error 101 at 0001:0007.\r\n",
       "vornel: cannot write the elapsed time to standard output: disk write error; the program "
       "reading standard output ended early\n"},
      {"no free file entries for vornel.out", "12", Making::launcher,
       "-P vornel.out -e trace=openat -e inject=openat:error=ENOSPC", 101,
       "Runtime error 101 at 0001:0003.\r\n",
       "vornel: cannot create vornel.out in {folder}: disk write error; no free file entries on "
       "that filesystem\n"},
      {"disk quota used up", "12", Making::launcher,
       "-P {folder}/vornel.out -e trace=write -e inject=write:error=EDQUOT:when=1", 101,
       "Runtime error 101 at 0001:0005.\r\n",
       "vornel: cannot write the count line to vornel.out in {folder}: disk write error; free "
       "space within your disk quota or ask for a larger one\n"},
      // No limit set: the file system's largest file is reached.
      {"the largest file of the file system", "12", Making::launcher,
       "-P {folder}/vornel.out -e trace=write -e inject=write:error=EFBIG:when=2", 101,
       "Runtime error 101 at 0002:0005.\r\n",
       "vornel: cannot write the listing to vornel.out in {folder}: disk write error; the file is "
       "larger than its filesystem allows (FAT32 holds at most 4 GB): run vornel on another "
       "filesystem\n"},
      // 512 bytes: room for the files of standard output and error, not for the listing.
      {"file size limit", "12", Making::prefix, "ulimit -f 1;", 101,
       "Runtime error 101 at 0002:0005.\r\n",
       "vornel: cannot write the listing to vornel.out in {folder}: disk write error; raise the "
       "file size limit (ulimit -f)\n"},
#endif
  };
  std::vector<std::string> untraced;  // the names of the cases not run
  for (const SentenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    if (c.input) folder.write("vornel.in", *c.input);
    RunResult result;
    switch (c.making) {
      case Making::input:
        result = runBinary(folder);
        break;
      case Making::subfolder:
        result = runBinaryIn(folder, c.how);
        break;
#ifdef _WIN32
      case Making::heldOutput:
        result = runHoldingOutput(folder);
        break;
      default:
        ADD_FAILURE() << "no shell on Windows";
        continue;
#else
      case Making::prefix:
        result = runBinary(folder, c.how);
        break;
      case Making::launcher: {
        if (!straceWorks()) {
          untraced.push_back(c.name);
          continue;
        }
        folder.write("vornel.out", "");  // strace's -P wants a file that exists
        bool injected = false;
        result = runUnderStrace(folder, inFolder(c.how, folder.path()), &injected);
        EXPECT_TRUE(injected) << "no fault injected: no call the program makes here fits " << c.how;
        // strace's word on how it took a relative path
        if (result.diagnostics.starts_with("strace: ")) {
          result.diagnostics.erase(0, result.diagnostics.find('\n') + 1);
        }
        break;
      }
      default:
        ADD_FAILURE() << "no other program holds files here";
        continue;
#endif
    }
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.standardOutput, c.report);
    EXPECT_EQ(result.diagnostics, inFolder(c.sentence, folder.path()));
  }
  // The rows that need strace are not run where it cannot trace: said, never passed.
  if (!untraced.empty()) {
    std::string names;
    for (const std::string& name : untraced) names += "\n  " + name;
    GTEST_SKIP() << "strace cannot trace here; these cases did not run:" << names;
  }
}

TEST(ProgramRun, AdviceInTheSystemsOwnWords) {
  // Every number, cause and step: Windows has no ulimit, and a stack overflow there is the
  // program's own fault; elsewhere the limits are the cure.
  for (int error = 0; error < 256; ++error) {
    for (int cause = 0; cause < static_cast<int>(vornel::ErrorCause::count); ++cause) {
      for (int target = 0; target <= static_cast<int>(vornel::StepTarget::standardOutput);
           ++target) {
        const char* text = vornel::failureAdvice(static_cast<vornel::DosError>(error),
                                                 static_cast<vornel::ErrorCause>(cause),
                                                 static_cast<vornel::StepTarget>(target));
        if (text == nullptr) continue;
#ifdef _WIN32
        EXPECT_EQ(std::string(text).find("ulimit"), std::string::npos) << text;
#else
        EXPECT_EQ(std::string(text).find("report"), std::string::npos) << text;
#endif
      }
    }
  }
  const std::string stack = vornel::failureAdvice(
      vornel::dos::stackOverflow, vornel::ErrorCause::unknown, vornel::StepTarget::other);
#ifdef _WIN32
  EXPECT_NE(stack.find("please report it"), std::string::npos) << stack;
#else
  EXPECT_EQ(stack, "raise the stack limit (ulimit -s)");
#endif
}

TEST(ProgramRun, HelpSpellingsUsersType) {
  std::vector<std::pair<const char*, std::string>> cases = {
      {"-h", vornel::helpText()},
      {"-V", vornel::versionText()},
#ifdef _WIN32
      {"/?", vornel::helpText()},
#endif
  };
#ifdef _WIN32
  const char* more = "More in README.txt";
#else
  const char* more = "vornel(1)";
#endif
  EXPECT_NE(std::string(vornel::helpText()).find(more), std::string::npos);
  for (const auto& [argument, text] : cases) {
    SCOPED_TRACE(argument);
    ScratchFolder folder;
    folder.write("vornel.in", "18");  // a run would take a while and 4 GB
    auto result = runBinary(folder, "", "", argument);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.standardOutput, text);
    EXPECT_EQ(result.diagnostics, "");
    EXPECT_FALSE(result.output.has_value());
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
    EXPECT_EQ(result.standardOutput, c.report);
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
  // Status 2 comes from opening vornel.in, which has to happen before vornel.out is created: the
  // other way round, the old contents would be lost to a run that had no input.
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "old contents\r\n");
}

TEST(ProgramRun, ReadingRulesEndToEnd) {
  // The count tells which N was read. Line ends and blanks before the 5 are skipped and the blank
  // after it ends the token; "+$6" is hexadecimal 6 with a sign, giving 14; the last token is cut
  // after 32 characters, so XYZ is not seen and N = 4 gives 2.
  const std::pair<const char*, const char*> cases[] = {
      {"\r\n\r\n   5 and the rest\r\nsecond line", "5"},
      {"+$6", "14"},
      {"00000000000000000000000000000004XYZ", "2"},  // 31 zeros and 4: the rest is cut
  };
  for (const auto& [input, count] : cases) {
    ScratchFolder folder;
    folder.write("vornel.in", input);
    auto result = runBinary(folder);
    // The ASSERT guards the dereference in the next line; it also ends the whole test, so later
    // rows do not run after a failure.
    ASSERT_EQ(result.status, 0) << input;
    EXPECT_EQ(result.output->substr(0, result.output->find("\r\n")), count) << input;
    EXPECT_EQ(folder.read("vornel.in"), std::string(input));  // the input is never changed
  }
}

TEST(ElapsedLine, Format) {
  // A tick counts as 55 ms: 20 ticks are 1100 ms, shown as 1.1, and 1 tick is rounded up to 0.1.
  // 39045157 ticks are 2147483635 ms, the largest count whose milliseconds still fit in a signed
  // 32-bit number. Negative counts keep their sign.
  const std::pair<int32_t, const char*> cases[] = {
      {0, "0.0\r\n"},  {20, "1.1\r\n"},   {200, "11.0\r\n"},
      {10, "0.6\r\n"},  // 550 ms: halfway rounds up
      {1, "0.1\r\n"},  {-20, "-1.1\r\n"}, {39045157, "2147483.6\r\n"}};
  for (const auto& [ticks, text] : cases) {
    char out[32];
    uint32_t n = vornel::formatElapsed(out, ticks);
    // The text is taken by the returned length, so the test does not rely on a terminating zero in
    // the buffer.
    EXPECT_EQ(std::string(out, n), text) << ticks;
  }
}

}  // namespace
