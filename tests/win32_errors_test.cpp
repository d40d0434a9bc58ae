// Win32's codes as the numbers POSIX gives for the same fault; the faults that wine cannot make
// (a link into a missing folder, a loop of links) are checked here through the mapping.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/dos_errors.h"

namespace {

using vornel::IoKind;

TEST(Win32Errors, SameNumbersAsOnPosix) {
  const struct {
    const char* name;
    DWORD code;
    IoKind kind;
    vornel::DosError error;
    vornel::ErrorCause cause = vornel::ErrorCause::unknown;
  } cases[] = {
      {"vornel.in missing", ERROR_FILE_NOT_FOUND, IoKind::open, 2},
      {"creating: a missing folder on the way (a link into one)", ERROR_FILE_NOT_FOUND,
       IoKind::create, 3},
      {"a loop of links, opening", ERROR_CANT_RESOLVE_FILENAME, IoKind::open, 3},
      {"a loop of links, creating", ERROR_CANT_RESOLVE_FILENAME, IoKind::create, 3},
      {"held by another program", ERROR_SHARING_VIOLATION, IoKind::create, 5,
       vornel::ErrorCause::fileInUse},
      {"another error of a create", ERROR_GEN_FAILURE, IoKind::create, 12},
  };
  for (const auto& c : cases) {
    const vornel::Status status = vornel::statusFromWin32(c.code, c.kind);
    EXPECT_EQ(status.error, c.error) << c.name;
    EXPECT_EQ(status.cause, c.cause) << c.name;
  }
}

}  // namespace
