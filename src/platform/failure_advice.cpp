#include "platform/failure_advice.h"

#include <cstddef>

namespace vornel {
namespace {

// `anyTarget` rows fit a step on any target; a row with the cause unknown fits only the
// number alone. The first row that fits is taken.
constexpr auto anyTarget = StepTarget::other;

struct AdviceRow {
  DosError error;
  ErrorCause cause;
  StepTarget target;
  const char* text;
};

#if defined(VORNEL_DOS) || defined(_WIN32)
// Where the stack's size is fixed in the program itself.
constexpr const char* builtStackAdvice =
    "the program's stack is set when it is built, so this is a fault of vornel's: please "
    "report it";
#endif

// The rows whose words are the system's own.
constexpr AdviceRow systemRows[] = {
#if defined(VORNEL_DOS)
    {dos::tooManyOpenFiles, ErrorCause::unknown, anyTarget,
     "raise FILES= in CONFIG.SYS, restart the computer and run vornel again"},
    {dos::stackOverflow, ErrorCause::unknown, anyTarget, builtStackAdvice},
    // DOSBox gives 2 for a file of the host it cannot create: one that is read-only, a folder.
    {dos::fileNotFound, ErrorCause::unknown, StepTarget::output,
     "check that the folder exists and, in DOSBox, that vornel.out is no folder and not "
     "read-only"},
#elif defined(_WIN32)
    {dos::accessDenied, ErrorCause::fileInUse, StepTarget::input,
     "another program has vornel.in open: close it there and run vornel again"},
    // A run holds vornel.out as any other program would: the system does not tell which.
    {dos::accessDenied, ErrorCause::fileInUse, StepTarget::output,
     "another run of vornel or another program has vornel.out open: wait until it ends or "
     "close it there, or run this one in another folder"},
    {dos::diskWriteError, ErrorCause::fileSystemLimit, anyTarget,
     "the file is larger than its drive's filesystem allows (FAT32 holds at most 4 GB): run "
     "vornel on an NTFS drive"},
    {dos::tooManyOpenFiles, ErrorCause::unknown, anyTarget,
     "close some programs or files and run vornel again"},
    {dos::stackOverflow, ErrorCause::unknown, anyTarget, builtStackAdvice},
#else
    {dos::diskWriteError, ErrorCause::fileSizeLimit, anyTarget,
     "raise the file size limit (ulimit -f)"},
    {dos::diskWriteError, ErrorCause::fileSystemLimit, anyTarget,
     "the file is larger than its filesystem allows (FAT32 holds at most 4 GB): run vornel on "
     "another filesystem"},
    {dos::tooManyOpenFiles, ErrorCause::unknown, anyTarget,
     "close some files or raise the limit (ulimit -n)"},
    {dos::stackOverflow, ErrorCause::unknown, anyTarget, "raise the stack limit (ulimit -s)"},
#endif
};

// Shared by the rows for errors 2 and 3, since a deleted folder can be reported under either
// number.
constexpr const char* folderGoneAdvice =
    "the current folder has been deleted: change to a folder that exists and run vornel there";
constexpr const char* folderMissingAdvice =
    "check that the folder still exists and that no link on the way is broken";

constexpr const char* beyondOffsetsAdvice =
    "the file is larger than this system's file offsets reach: remove it or run vornel in "
    "another folder";

constexpr AdviceRow commonRows[] = {
    {dos::fileNotFound, ErrorCause::folderGone, anyTarget, folderGoneAdvice},
    {dos::pathNotFound, ErrorCause::folderGone, anyTarget, folderGoneAdvice},
    {dos::diskWriteError, ErrorCause::readerEnded, StepTarget::standardOutput,
     "the program reading standard output ended early"},
    {dos::diskWriteError, ErrorCause::readerEnded, anyTarget,
     "the program reading vornel.out ended early"},
    {dos::diskWriteError, ErrorCause::noFreeEntries, anyTarget,
     "no free file entries on that filesystem"},
    {dos::diskWriteError, ErrorCause::diskFull, StepTarget::standardOutput,
     "free space on the disk standard output goes to"},
    {dos::diskWriteError, ErrorCause::diskFull, anyTarget, "free space on the disk"},
    {dos::diskWriteError, ErrorCause::quotaFull, anyTarget,
     "free space within your disk quota or ask for a larger one"},
    {dos::diskReadError, ErrorCause::beyondFileOffsets, anyTarget, beyondOffsetsAdvice},
    {dos::diskWriteError, ErrorCause::beyondFileOffsets, anyTarget, beyondOffsetsAdvice},
    {dos::accessDenied, ErrorCause::readOnlyFilesystem, anyTarget,
     "its filesystem is mounted read-only: run vornel in a folder you may write"},
    {dos::accessDenied, ErrorCause::programRunning, anyTarget,
     "vornel.out is the program of a process that is running: end it, or run vornel in another "
     "folder"},
    {dos::fileNotFound, ErrorCause::unknown, anyTarget, folderMissingAdvice},
    {dos::pathNotFound, ErrorCause::unknown, anyTarget, folderMissingAdvice},
    {dos::accessDenied, ErrorCause::unknown, StepTarget::standardOutput,
     "check that you may write where it goes"},
    {dos::accessDenied, ErrorCause::unknown, StepTarget::input,
     "check that vornel.in is a file, not a folder, and that you may read it"},
    {dos::accessDenied, ErrorCause::unknown, anyTarget,
     "check that vornel.out is no folder and that you may write it and its folder"},
    {dos::invalidHandle, ErrorCause::unknown, StepTarget::standardOutput,
     "run vornel with standard output open"},
    {dos::invalidHandle, ErrorCause::unknown, anyTarget,
     "run vornel again: its file was closed under it"},
    {dos::notEnoughMemory, ErrorCause::unknown, anyTarget, "free some memory and run vornel again"},
    {dos::invalidAccess, ErrorCause::unknown, anyTarget, "check the file and the disk it is on"},
    {dos::diskReadError, ErrorCause::unknown, anyTarget, "check the file and the disk it is on"},
    {dos::diskWriteError, ErrorCause::unknown, StepTarget::standardOutput,
     "check where standard output goes: a full disk, or a program reading it that ended early"},
    {dos::diskWriteError, ErrorCause::unknown, StepTarget::input,
     "check the disk vornel.in is on: it may be failing"},
    {dos::diskWriteError, ErrorCause::unknown, anyTarget,
     "check the disk vornel.out is on: it may be full or failing"},
};

// `count` is deduced from the array, so one search serves both tables, whatever their lengths.
template <std::size_t count>
const char* findRow(const AdviceRow (&rows)[count], DosError error, ErrorCause cause,
                    StepTarget target) {
  for (const AdviceRow& row : rows) {
    // A step whose own target is `other` equals anyTarget, so it can match only the general rows.
    if (row.error == error && row.cause == cause &&
        (row.target == anyTarget || row.target == target)) {
      return row.text;
    }
  }
  // No row fits, as for invalidNumber (106), which neither table lists.
  return nullptr;
}

}  // namespace

// A system row wins over a common one with the same key, even a more general one over a row for
// the exact target. The result points to a string literal, so it stays valid for the whole run and
// must not be freed.
const char* failureAdvice(DosError error, ErrorCause cause, StepTarget target) {
  const char* text = findRow(systemRows, error, cause, target);
  return text != nullptr ? text : findRow(commonRows, error, cause, target);
}

}  // namespace vornel
