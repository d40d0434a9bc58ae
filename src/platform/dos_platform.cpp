// The platform services on MS-DOS, through INT 21h in real mode. DOS's own error numbers are
// the program's, so every failure is passed on as DOS gives it. The program is a small-model
// .EXE: its data and stack share one segment (DS = SS), so a pointer is a 16-bit offset there.
#include <cstdint>

#include "platform/dos_ticks.h"
#include "platform/line_end.h"
#include "platform/platform.h"

extern "C" {
void dosHookInterrupts();
void dosRestoreInterrupts();
extern volatile uint8_t dosInterruptCame;  // 0x23 Ctrl-C, 0x1B Ctrl-Break; set by the handlers
extern char __stack_limit[];               // the end of the data: the stack may grow down to it
[[noreturn]] void _Exit(int status);
}

namespace vornel {
namespace {

// The registers of one INT 21h call, in and out.
struct DosCall {
  uint16_t ax;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t si = 0;
};

// Makes the call; true when DOS set the carry, AX then holding the error number.
bool callDos(DosCall& call) {
  bool failed = false;
  asm volatile("int $0x21"
               : "+a"(call.ax), "+b"(call.bx), "+c"(call.cx), "+d"(call.dx), "=@ccc"(failed)
               : "S"(call.si)
               : "memory");
  return failed;
}

uint16_t offsetOf(const void* data) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(data));
}

Status openReadDos(const char* name, FileHandle* handle) {
  DosCall call{.ax = 0x3D00, .dx = offsetOf(name)};  // open, read access, compatibility sharing
  if (callDos(call)) return Status{call.ax};
  *handle = call.ax;
  return Status{};
}

// DOS can tell neither another run holding the file nor standard output being it: those
// refusals are the other systems' only.
Status createWriteDos(const char* name, FileHandle* handle) {
  DosCall call{.ax = 0x3C00, .cx = 0, .dx = offsetOf(name)};  // create or truncate, no attributes
  if (callDos(call)) return Status{call.ax};
  *handle = call.ax;
  return Status{};
}

// One call moves at most this much: a word-sized count, kept a multiple of the sector.
constexpr uint32_t largestTransfer = 32 * 1024;

Status readFileDos(FileHandle handle, char* buffer, uint32_t size, uint32_t* got) {
  DosCall call{.ax = 0x3F00,
               .bx = static_cast<uint16_t>(handle),
               .cx = static_cast<uint16_t>(size < largestTransfer ? size : largestTransfer),
               .dx = offsetOf(buffer)};
  if (callDos(call)) return Status{call.ax};
  *got = call.ax;
  return Status{};
}

// A count of 0 would truncate the file there, so none is ever asked. DOS stores what fits and
// says how much: fewer bytes than asked is a full disk, the file keeping what was stored.
Status writeAllDos(uint16_t handle, const char* data, uint32_t size) {
  while (size > 0) {
    const uint32_t piece = size < largestTransfer ? size : largestTransfer;
    DosCall call{
        .ax = 0x4000, .bx = handle, .cx = static_cast<uint16_t>(piece), .dx = offsetOf(data)};
    if (callDos(call)) return Status{call.ax};
    if (call.ax < piece) return Status{dos::diskWriteError, ErrorCause::diskFull};
    data += piece;
    size -= piece;
  }
  return Status{};
}

Status writeFileDos(FileHandle handle, const char* data, uint32_t size) {
  return writeAllDos(static_cast<uint16_t>(handle), data, size);
}

Status closeFileDos(FileHandle handle) {
  DosCall call{.ax = 0x3E00, .bx = static_cast<uint16_t>(handle)};
  return callDos(call) ? Status{call.ax} : Status{};
}

constexpr uint16_t standardOutput = 1;
constexpr uint16_t standardError = 2;

// DOS's text lines end with CR LF, on its console as in its files: a line of the program's own
// texts that ends with LF alone (the help, a sentence) is written with the line end.
Status writeTextDos(uint16_t handle, const char* data, uint32_t size) {
  uint32_t start = 0;
  for (uint32_t i = 0; i < size; ++i) {
    if (data[i] != '\n' || (i > 0 && data[i - 1] == '\r')) continue;
    Status written = writeAllDos(handle, data + start, i - start);
    if (written.error == dos::ok) written = writeAllDos(handle, lineEnd, lineEndLength);
    if (written.error != dos::ok) return written;
    start = i + 1;
  }
  return writeAllDos(handle, data + start, size - start);
}

Status writeStandardOutputDos(const char* data, uint32_t size) {
  return writeTextDos(standardOutput, data, size);
}

void writeDiagnosticDos(const char* data, uint32_t size) {
  (void)writeTextDos(standardError, data, size);
}

// No progress line on DOS: its console has no line of its own to redraw while the listing is
// written, and each redraw would cost the run a console call.
bool diagnosticIsTerminalDos() {
  return false;
}

// Reads a word or a double word of the BIOS data area (segment 0040h).
uint32_t biosDataDword(uint16_t offset) {
  uint32_t value = 0;
  asm volatile(
      "push %%es\n\t"
      "mov $0x40, %%ax\n\t"
      "mov %%ax, %%es\n\t"
      "mov %%es:(%%bx), %%eax\n\t"
      "pop %%es"
      : "=&a"(value)
      : "b"(offset)
      : "memory");
  return value;
}

DayTicks ticksSeen{};

// The BIOS's count at 0040:006C, read with the timer held off so that its four bytes are of
// one tick.
uint32_t tickCountDos() {
  asm volatile("cli");
  const uint32_t now = biosDataDword(0x6C);
  asm volatile("sti");
  return continuousTicks(ticksSeen, now);
}

uintptr_t stackLowLimitDos() {
  return reinterpret_cast<uintptr_t>(__stack_limit);
}

[[noreturn]] void endProcessDos(int status) {
  _Exit(status);
}

// The columns of the screen, as the BIOS keeps them (0040:004A).
uint32_t diagnosticWidthDos() {
  return biosDataDword(0x4A) & 0xFFFF;
}

// "C:\WORK": the drive, then the folder DOS gives without its drive and first backslash.
uint32_t currentFolderDos(char* out, uint32_t size) {
  static char path[64];
  DosCall drive{.ax = 0x1900};
  callDos(drive);
  DosCall folder{.ax = 0x4700, .dx = 0, .si = offsetOf(path)};  // dl 0: the current drive
  if (callDos(folder)) return 0;
  char whole[3 + sizeof path];
  uint32_t length = 0;
  whole[length++] = static_cast<char>('A' + (drive.ax & 0xFF));
  whole[length++] = ':';
  whole[length++] = '\\';
  for (uint32_t i = 0; i < sizeof path && path[i] != 0; ++i) whole[length++] = path[i];
  if (length > size) return 0;
  for (uint32_t i = 0; i < length; ++i) out[i] = whole[i];
  return length;
}

// DOS sees Ctrl-C only while a console call or, with BREAK ON, any call is made; a run that
// only writes its file is told by the keyboard: a Ctrl-C waiting first there is taken.
constexpr uint8_t controlC = 3;

int pendingInterruptDos() {
  if (dosInterruptCame == 0) {
    uint16_t key = 0x0100;  // INT 16h 01h: is a key waiting? (zero flag clear if so)
    bool none = true;
    asm volatile("int $0x16" : "+a"(key), "=@ccz"(none) : : "memory");
    if (!none && (key & 0xFF) == controlC) {
      uint16_t take = 0x0000;  // INT 16h 00h: take it
      asm volatile("int $0x16" : "+a"(take) : : "memory");
      dosInterruptCame = 0x23;
    }
  }
  return dosInterruptCame;
}

// DOS gives a program it ends for Ctrl-C no status a batch file can tell from success (its
// ERRORLEVEL is 0): the run ends with 130 instead, as a POSIX shell shows a run Ctrl-C ended.
constexpr int interruptedStatus = 130;

[[noreturn]] void endInterruptedDos(int) {
  _Exit(interruptedStatus);
}

// No reservation ahead of the listing: DOS has no such service.
Reservation reserveSpaceDos(FileHandle, uint64_t) {
  return Reservation::notHere;
}

void releaseSpaceDos(FileHandle) {}

}  // namespace

PlatformOps systemPlatform() {
  return PlatformOps{
      .openRead = openReadDos,
      .createWrite = createWriteDos,
      .readFile = readFileDos,
      .writeFile = writeFileDos,
      .closeFile = closeFileDos,
      .writeStandardOutput = writeStandardOutputDos,
      .writeDiagnostic = writeDiagnosticDos,
      .diagnosticIsTerminal = diagnosticIsTerminalDos,
      .tickCount = tickCountDos,
      .stackLowLimit = stackLowLimitDos,
      .endProcess = endProcessDos,
      .diagnosticWidth = diagnosticWidthDos,
      .currentFolder = currentFolderDos,
      .pendingInterrupt = pendingInterruptDos,
      .endInterrupted = endInterruptedDos,
      .reserveSpace = reserveSpaceDos,
      .releaseSpace = releaseSpaceDos,
  };
}

PlatformOps platform = systemPlatform();
// DOS's file systems keep one name per file and no links, so vornel.out in the same folder is
// never vornel.in under another name: nothing here compares them.
FileHandle protectedInput = -1;
// A DOS call never waits on another program, so no operation has to be cut short.
void (*interruptedOperation)(FileHandle, uint32_t) = nullptr;

// Ctrl-C and Ctrl-Break are noted, not obeyed at once; a failing drive fails the call.
void preparePlatform() {
  dosHookInterrupts();
}

}  // namespace vornel
