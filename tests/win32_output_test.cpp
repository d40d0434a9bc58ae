// vornel.out is one run's on Windows: while another handle writes it, or while it is vornel.in or
// standard output by another name, a run is refused with 5 and leaves it as it was.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "harness.h"

namespace {

using testing_support::inFolder;
using testing_support::referenceListing;
using testing_support::runBinary;
using testing_support::ScratchFolder;

TEST(ExclusiveOutput, HeldFileRefusedAndUntouched) {
  ScratchFolder folder;
  folder.write("vornel.in", "9");
  folder.write("vornel.out", "another run's text\r\n");
  // Opened as a run opens it: for writing, shared for reading only.
  const HANDLE held = CreateFileA(folder.file("vornel.out").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  auto result = runBinary(folder);
  EXPECT_EQ(result.status, 5);
  EXPECT_EQ(result.standardOutput, "Runtime error 005 at 0001:0003.\r\n");
  EXPECT_EQ(result.diagnostics,
            inFolder("vornel: cannot create vornel.out in {folder}: access denied; another run of "
                     "vornel or another program has vornel.out open: wait until it ends or close "
                     "it there, or run this one in another folder\n",
                     folder.path()));
  EXPECT_EQ(result.output, std::string("another run's text\r\n"));
  CloseHandle(held);
  auto after = runBinary(folder);
  EXPECT_EQ(after.status, 0);
  EXPECT_TRUE(after.output == referenceListing(9));
}

TEST(ExclusiveOutput, EveryAliasOfTheInputOrStandardOutput) {
  // vornel.out as vornel.in (a hard link) or as the file standard output writes, compared by
  // volume and file number: refused with 5 before anything is emptied, vornel.in as it was, and
  // the report on standard error where standard output is vornel.out itself.
  const std::string report = "Runtime error 005 at 0001:0003.\r\n";
  const std::string start = "vornel: cannot create vornel.out in {folder}: access denied; ";
  const std::string isFile =
      "standard output goes into it too, where the time line would be written into the file: "
      "send standard output elsewhere\n";
  const struct {
    const char* name;
    bool linkToInput;
    const char* redirection;
    std::string output;
    bool reportOnConsole;
    std::string sentence;
  } cases[] = {
      {"a hard link to vornel.in", true, "", "9\n", true,
       start + "vornel.out is vornel.in under another name (a link), which the listing would "
               "overwrite: make vornel.out a file of its own\n"},
      {"standard output replaced by it", false, ">vornel.out", "", false, start + isFile},
      {"standard output appended to it", false, ">>vornel.out", "old\r\n", false, start + isFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    folder.write("vornel.in", "9\n");
    if (c.linkToInput) {
      ASSERT_TRUE(CreateHardLinkA(folder.file("vornel.out").c_str(),
                                  folder.file("vornel.in").c_str(), nullptr));
    } else {
      folder.write("vornel.out", "old\r\n");
    }
    auto result = runBinary(folder, "", c.redirection);
    EXPECT_EQ(result.status, 5);
    const std::string sentence = inFolder(c.sentence, folder.path());
    EXPECT_EQ(result.standardOutput, c.reportOnConsole ? report : "");
    EXPECT_EQ(result.diagnostics, c.reportOnConsole ? sentence : report + sentence);
    EXPECT_EQ(folder.read("vornel.in"), std::string("9\n"));
    EXPECT_EQ(result.output, c.output);
  }
  ScratchFolder folder;  // another file as standard output: the run as always
  folder.write("vornel.in", "9");
  auto result = runBinary(folder, "", ">other.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.output == referenceListing(9));
}

}  // namespace
