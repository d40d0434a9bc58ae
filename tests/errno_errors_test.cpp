// POSIX errors as the DOS numbers and the causes that choose the advice, for each kind of
// operation; the faults no test folder can make (a file larger than the file offsets reach, the
// largest file of a filesystem) are checked here through the mapping.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cerrno>

#include "platform/dos_errors.h"
#include "platform/error_cause.h"

namespace {

using vornel::ErrorCause;
using vornel::IoKind;

struct ErrnoCase {
  const char* name;
  int posixError;
  IoKind kind;
  vornel::DosError error;
  ErrorCause cause = ErrorCause::unknown;
};

void expectMapped(const ErrnoCase& c) {
  EXPECT_EQ(vornel::dosErrorFromErrno(c.posixError, c.kind), c.error) << c.name;
  EXPECT_EQ(vornel::errorCause(c.error), c.cause) << c.name;
}

TEST(ErrnoErrors, NumbersAndCauses) {
  const ErrnoCase cases[] = {
      {"vornel.in missing", ENOENT, IoKind::open, 2},
      {"creating: a missing folder on the way", ENOENT, IoKind::create, 3},
      {"a file name on the way", ENOTDIR, IoKind::open, 3},
      {"a name too long", ENAMETOOLONG, IoKind::create, 3},
      {"a loop of links", ELOOP, IoKind::open, 3},
      {"the process's files all open", EMFILE, IoKind::create, 4},
      {"the system's files all open", ENFILE, IoKind::open, 4},
      {"no permission", EACCES, IoKind::create, 5},
      {"not permitted", EPERM, IoKind::create, 5},
      {"a read-only filesystem", EROFS, IoKind::create, 5, ErrorCause::readOnlyFilesystem},
      {"a folder", EISDIR, IoKind::create, 5},
      {"a running program", ETXTBSY, IoKind::create, 5, ErrorCause::programRunning},
      {"a bad handle", EBADF, IoKind::write, 6},
      {"no memory", ENOMEM, IoKind::open, 8},
      {"disk full", ENOSPC, IoKind::write, 101, ErrorCause::diskFull},
      {"no free file entries", ENOSPC, IoKind::create, 101, ErrorCause::noFreeEntries},
      {"quota used up", EDQUOT, IoKind::write, 101, ErrorCause::quotaFull},
      {"the reader ended", EPIPE, IoKind::write, 101, ErrorCause::readerEnded},
      {"vornel.in beyond the file offsets", EOVERFLOW, IoKind::open, 100,
       ErrorCause::beyondFileOffsets},
      {"vornel.out beyond the file offsets", EOVERFLOW, IoKind::create, 101,
       ErrorCause::beyondFileOffsets},
      {"another error of an open", EIO, IoKind::open, 12},
      {"another error of a create", EIO, IoKind::create, 12},
      {"another error of a read", EIO, IoKind::read, 100},
      {"another error of a write", EIO, IoKind::write, 101},
      {"another error of a close", EIO, IoKind::close, 101},
  };
  for (const ErrnoCase& c : cases) expectMapped(c);
}

// The advice for a file grown too large: the process's file-size limit where one is set, the
// filesystem's largest file where none is. The limit is set for the test's process and put back.
TEST(ErrnoErrors, FileTooLargeByTheLimitSetOrNone) {
  rlimit before;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limit = before;
  limit.rlim_cur = before.rlim_max == RLIM_INFINITY ? rlim_t{1} << 30 : before.rlim_max / 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  expectMapped({"a limit set", EFBIG, IoKind::write, 101, ErrorCause::fileSizeLimit});
  limit.rlim_cur = RLIM_INFINITY;
  const bool unlimited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  if (unlimited) {
    expectMapped({"no limit", EFBIG, IoKind::write, 101, ErrorCause::fileSystemLimit});
  }
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  if (!unlimited) GTEST_SKIP() << "a hard file-size limit is set here: no run without a limit";
}

}  // namespace
