// The platform services on Windows, on the Win32 API. Every byte goes out as given: the files
// and the standard handles are written with WriteFile, with no text-mode translation.
#include <windows.h>

#include <atomic>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/platform.h"

namespace vornel {
namespace {

// Kernel handles keep to 32 bits, so they fit a FileHandle in a 64-bit process too.
HANDLE toHandle(FileHandle handle) {
  return LongToHandle(handle);
}

Status lastError(IoKind kind) {
  return statusFromWin32(GetLastError(), kind);
}

// Without backup semantics CreateFileA refuses a folder with access denied, as DOS does.
Status openFile(const char* name, DWORD access, DWORD share, DWORD disposition, IoKind kind,
                FileHandle* handle) {
  const HANDLE file =
      CreateFileA(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return lastError(kind);
  *handle = HandleToLong(file);
  return Status{};
}

Status openReadWin32(const char* name, FileHandle* handle) {
  return openFile(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                  IoKind::open, handle);
}

// The length and links of a file, which the handles of one file agree on.
bool sameStandardInfo(HANDLE a, HANDLE b) {
  FILE_STANDARD_INFO first;
  FILE_STANDARD_INFO second;
  return GetFileInformationByHandleEx(a, FileStandardInfo, &first, sizeof first) &&
         GetFileInformationByHandleEx(b, FileStandardInfo, &second, sizeof second) &&
         first.EndOfFile.QuadPart == second.EndOfFile.QuadPart &&
         first.NumberOfLinks == second.NumberOfLinks;
}

// Whether two handles are of one file: the same volume and file number. FileIdInfo asks no
// access of the handle (wine gives standard handles too little for the older call); a file
// system without it is asked the older way. Wine tells no volume (0) for a handle it was given
// by the shell: the file number then goes with the length and the links.
bool sameFile(HANDLE a, HANDLE b) {
  FILE_ID_INFO first;
  FILE_ID_INFO second;
  if (GetFileInformationByHandleEx(a, FileIdInfo, &first, sizeof first) &&
      GetFileInformationByHandleEx(b, FileIdInfo, &second, sizeof second)) {
    if (std::memcmp(&first.FileId, &second.FileId, sizeof first.FileId) != 0) return false;
    if (first.VolumeSerialNumber == second.VolumeSerialNumber) return true;
    return (first.VolumeSerialNumber == 0 || second.VolumeSerialNumber == 0) &&
           sameStandardInfo(a, b);
  }
  BY_HANDLE_FILE_INFORMATION one;
  BY_HANDLE_FILE_INFORMATION other;
  return GetFileInformationByHandle(a, &one) && GetFileInformationByHandle(b, &other) &&
         one.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
         one.nFileIndexHigh == other.nFileIndexHigh && one.nFileIndexLow == other.nFileIndexLow;
}

// True when the file `name` exists and is the disk file `other` has open (a pipe or the console
// is no file a name in the folder can be). Looked at before the file is created, which would
// empty it.
bool namesFileOf(const char* name, HANDLE other) {
  if (other == nullptr || other == INVALID_HANDLE_VALUE || GetFileType(other) != FILE_TYPE_DISK) {
    return false;
  }
  const HANDLE file = CreateFileA(name, FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool same = sameFile(file, other);
  CloseHandle(file);
  return same;
}

// The run's thread, for the interrupt's handler to stop a call the system keeps waiting.
HANDLE runThread = nullptr;

// The console event that came, plus one; the handler runs on a thread of its own and only
// notes it. Lock-free, so the note is seen by the run's thread at its next look.
std::atomic<int> interruptCame{0};
static_assert(std::atomic<int>::is_always_lock_free);

void lookBeforeCall(HANDLE handle, uint32_t written) {
  handOverIfInterrupted(interruptCame.load() != 0, HandleToLong(handle), written);
}

// Shared for reading only: while this run writes the file, no other may open it to write, and
// a run that finds it held is refused before anything is emptied. So is a name for vornel.in
// or for the file standard output writes.
Status createWriteWin32(const char* name, FileHandle* handle) {
  lookBeforeCall(INVALID_HANDLE_VALUE, 0);
  Status refused{dos::accessDenied};
  refused.refusal.standardOutputToo = namesFileOf(name, GetStdHandle(STD_OUTPUT_HANDLE));
  if (protectedInput != -1 && namesFileOf(name, toHandle(protectedInput))) {
    refused.refusal.why = Refusal::isInput;
    return refused;
  }
  if (refused.refusal.standardOutputToo) {
    refused.refusal.why = Refusal::isStandardOutput;
    return refused;
  }
  if (namesFileOf(name, GetStdHandle(STD_ERROR_HANDLE))) {
    refused.refusal.why = Refusal::isStandardError;
    return refused;
  }
  Status created =
      openFile(name, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, IoKind::create, handle);
  if (created.error == dos::accessDenied && GetLastError() == ERROR_SHARING_VIOLATION) {
    created.refusal.why = Refusal::held;
  }
  return created;
}

Status readFileWin32(FileHandle handle, char* buffer, uint32_t size, uint32_t* got) {
  DWORD n = 0;
  lookBeforeCall(toHandle(handle), 0);
  if (!ReadFile(toHandle(handle), buffer, size, &n, nullptr)) {
    lookBeforeCall(toHandle(handle), 0);  // stopped by the interrupt's handler
    // A pipe whose writer has gone is at its end, as on POSIX.
    if (GetLastError() != ERROR_BROKEN_PIPE) return lastError(IoKind::read);
    n = 0;
  }
  *got = n;
  return Status{};
}

// Writes everything or fails; a write that stores nothing is a full disk.
Status writeAllWin32(HANDLE handle, const char* data, uint32_t size) {
  uint32_t written = 0;
  while (written < size) {
    lookBeforeCall(handle, written);
    DWORD n = 0;
    if (!WriteFile(handle, data + written, size - written, &n, nullptr)) {
      lookBeforeCall(handle, written + n);  // stopped by the interrupt's handler
      return lastError(IoKind::write);
    }
    if (n == 0) return Status{dos::diskWriteError};
    written += n;
  }
  return Status{};
}

Status writeFileWin32(FileHandle handle, const char* data, uint32_t size) {
  return writeAllWin32(toHandle(handle), data, size);
}

Status closeFileWin32(FileHandle handle) {
  return CloseHandle(toHandle(handle)) ? Status{} : lastError(IoKind::close);
}

// A standard handle that is missing is null: WriteFile fails with invalid handle, as on POSIX.
Status writeStandardOutputWin32(const char* data, uint32_t size) {
  return writeAllWin32(GetStdHandle(STD_OUTPUT_HANDLE), data, size);
}

// The diagnostics are UTF-8. A console is handed them as UTF-16, which it shows whatever its
// code page; a file or a pipe gets the bytes as they are.
void writeDiagnosticWin32(const char* data, uint32_t size) {
  const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) {
    (void)writeAllWin32(handle, data, size);
    return;
  }
  // In pieces that end where a character does; static, as the failure report may run with
  // little stack left.
  static wchar_t wide[1024];
  while (size > 0) {
    uint32_t piece = size < 1024 ? size : 1024;
    while (piece < size && piece > 0 && (static_cast<unsigned char>(data[piece]) & 0xC0) == 0x80)
      --piece;
    const int length = MultiByteToWideChar(CP_UTF8, 0, data, static_cast<int>(piece), wide, 1024);
    DWORD written = 0;
    if (length <= 0 || !WriteConsoleW(handle, wide, static_cast<DWORD>(length), &written, nullptr))
      return;
    data += piece;
    size -= piece;
  }
}

bool diagnosticIsTerminalWin32() {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

uint32_t tickCountWin32() {
  return static_cast<uint32_t>(GetTickCount64() / 55u);
}

// The lowest pages of the stack are its guard: touching them is already the overflow.
constexpr ULONG_PTR stackGuardRoom = 16 * 1024;

uintptr_t stackLowLimitWin32() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  GetCurrentThreadStackLimits(&low, &high);
  return low != 0 ? low + stackGuardRoom : 1;  // unknown: the guard never fires
}

[[noreturn]] void endProcessWin32(int status) {
  ExitProcess(static_cast<UINT>(status));
}

BOOL WINAPI noteInterrupt(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  // A second interrupt while the first waits for the run is left to the system, which ends the
  // process at once, should the run be stuck.
  int none = 0;
  if (!interruptCame.compare_exchange_strong(none, static_cast<int>(event) + 1)) return FALSE;
  // A read, write or open the system keeps waiting (a pipe nobody reads) fails at once.
  if (runThread != nullptr) CancelSynchronousIo(runThread);
  // The system ends the process once this returns from a console's close: wait here until the
  // run has ended it (the system's grace is some seconds).
  if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);
  return TRUE;
}

int pendingInterruptWin32() {
  return interruptCame.load();
}

// The status Windows gives a process that Ctrl-C ended.
[[noreturn]] void endInterruptedWin32(int) {
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

uint32_t diagnosticWidthWin32() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return 0;
  return static_cast<uint32_t>(info.srWindow.Right - info.srWindow.Left + 1);
}

// Read in UTF-16 and given as UTF-8, so that a name outside the code page is shown as it is.
uint32_t currentFolderWin32(char* out, uint32_t size) {
  static wchar_t wide[MAX_PATH * 8];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH * 8, wide);
  if (length == 0 || length >= MAX_PATH * 8) return 0;  // the room it would need: unknown
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide, static_cast<int>(length), out,
                                        static_cast<int>(size), nullptr, nullptr);
  return bytes > 0 ? static_cast<uint32_t>(bytes) : 0;
}

// No reservation ahead of the listing: none was measured to pay on Windows.
Reservation reserveSpaceWin32(FileHandle, uint64_t) {
  return Reservation::notHere;
}

void releaseSpaceWin32(FileHandle) {}

}  // namespace

PlatformOps systemPlatform() {
  return PlatformOps{
      .openRead = openReadWin32,
      .createWrite = createWriteWin32,
      .readFile = readFileWin32,
      .writeFile = writeFileWin32,
      .closeFile = closeFileWin32,
      .writeStandardOutput = writeStandardOutputWin32,
      .writeDiagnostic = writeDiagnosticWin32,
      .diagnosticIsTerminal = diagnosticIsTerminalWin32,
      .tickCount = tickCountWin32,
      .stackLowLimit = stackLowLimitWin32,
      .endProcess = endProcessWin32,
      .diagnosticWidth = diagnosticWidthWin32,
      .currentFolder = currentFolderWin32,
      .pendingInterrupt = pendingInterruptWin32,
      .endInterrupted = endInterruptedWin32,
      .reserveSpace = reserveSpaceWin32,
      .releaseSpace = releaseSpaceWin32,
  };
}

PlatformOps platform = systemPlatform();
FileHandle protectedInput = -1;
void (*interruptedOperation)(FileHandle, uint32_t) = nullptr;

void preparePlatform() {
  // A drive that fails is an error number for the operation, not a dialog waiting for a user.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  runThread = OpenThread(THREAD_TERMINATE, FALSE, GetCurrentThreadId());
  SetConsoleCtrlHandler(noteInterrupt, TRUE);
}

}  // namespace vornel
