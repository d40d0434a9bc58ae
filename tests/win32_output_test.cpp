// vornel.out is one run's on Windows: while another handle writes it, a run is refused with 5
// and leaves it as it was.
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
                     "vornel or another program is writing it: wait until it ends, or run this "
                     "one in another folder\n",
                     folder.path()));
  EXPECT_EQ(result.output, std::string("another run's text\r\n"));
  CloseHandle(held);
  auto after = runBinary(folder);
  EXPECT_EQ(after.status, 0);
  EXPECT_TRUE(after.output == referenceListing(9));
}

}  // namespace
