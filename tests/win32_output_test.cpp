// vornel.out is one run's on Windows: while another handle writes it, or standard output goes
// into it, a run is refused with 5 and leaves it as it was.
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
  EXPECT_EQ(result.console, "Runtime error 005 at 0001:0003.\r\n");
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

TEST(ExclusiveOutput, StandardOutputIntoVornelOut) {
  // Refused before the listing: only the report, which goes to standard output, is in the file.
  const std::string report = "Runtime error 005 at 0001:0003.\r\n";
  const std::pair<const char*, std::string> cases[] = {{">vornel.out", report},
                                                       {">>vornel.out", "old\r\n" + report}};
  for (const auto& [redirection, output] : cases) {
    SCOPED_TRACE(redirection);
    ScratchFolder folder;
    folder.write("vornel.in", "9");
    folder.write("vornel.out", "old\r\n");
    auto result = runBinary(folder, "", redirection);
    EXPECT_EQ(result.status, 5);
    EXPECT_EQ(result.diagnostics,
              inFolder("vornel: cannot create vornel.out in {folder}: access denied; standard "
                       "output goes into it too, where the time line would overwrite the count "
                       "line: send standard output elsewhere\n",
                       folder.path()));
    EXPECT_EQ(result.output, output);
  }
  ScratchFolder folder;  // another file as standard output: the run as always
  folder.write("vornel.in", "9");
  auto result = runBinary(folder, "", ">other.txt");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.output == referenceListing(9));
}

}  // namespace
