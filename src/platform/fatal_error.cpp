#include "platform/fatal_error.h"

#include <cstdlib>
#include <cstring>

namespace vornel {
namespace {

const char* stepText(uint32_t location) {
  switch (location) {
    case locOpenInput:
      return "cannot open vornel.in";
    case locCreateOutput:
      return "cannot create vornel.out";
    case locReadInput:
      return "cannot read N from vornel.in";
    case locCountLine:
      return "cannot write the count line to vornel.out";
    case locTimeLine:
      return "cannot write the elapsed time to standard output";
    case locCloseInput:
      return "cannot close vornel.in";
    case locCloseOutput:
      return "cannot finish writing vornel.out";
    case locSearch:
      return "the selection search";
    case locEmitter:
      return "cannot write the listing to vornel.out";
    default:
      return "run failed";
  }
}

const char* errorText(uint16_t code) {
  switch (code) {
    case dos::fileNotFound:
      return "file not found";
    case dos::pathNotFound:
      return "path not found";
    case dos::tooManyOpenFiles:
      return "too many open files";
    case dos::accessDenied:
      return "access denied";
    case dos::invalidHandle:
      return "invalid handle";
    case dos::notEnoughMemory:
      return "not enough memory";
    case dos::invalidAccess:
      return "invalid file access";
    case dos::diskReadError:
      return "disk read error";
    case dos::diskWriteError:
      return "disk write error";
    case dos::invalidNumber:
      return "the first token is not a whole number of 32 bits";
    case dos::rangeCheck:
      return "N must be from 3 to 18";
    case dos::stackOverflow:
      return "stack overflow";
    default:
      return "error";
  }
}

void append(char* out, uint32_t& length, const char* text) {
  uint32_t n = static_cast<uint32_t>(std::strlen(text));
  std::memcpy(out + length, text, n);
  length += n;
}

}  // namespace

uint32_t formatErrorReport(char* out, uint16_t code, uint32_t location) {
  static const char hex[] = "0123456789ABCDEF";
  uint32_t length = 0;
  append(out, length, "Runtime error ");
  unsigned shown = code % 1000u;
  out[length++] = static_cast<char>('0' + shown / 100);
  out[length++] = static_cast<char>('0' + shown / 10 % 10);
  out[length++] = static_cast<char>('0' + shown % 10);
  append(out, length, " at ");
  for (int shift = 28; shift >= 0; shift -= 4) {
    out[length++] = hex[(location >> shift) & 0xF];
    if (shift == 16) out[length++] = ':';
  }
  append(out, length, ".\r\n");
  return length;
}

void fatalError(uint16_t code, uint32_t location) {
  // A buffer already handed to the file is let finish, so the file holds a definite part of
  // the text; what is still buffered is not written.
  (void)platform.finishWrite();
  char report[48];
  uint32_t length = formatErrorReport(report, code, location);
  // A failing console is not reported again: the diagnostic and the status still tell.
  (void)platform.writeConsole(report, length);
  char sentence[160];
  uint32_t n = 0;
  append(sentence, n, "vornel: ");
  append(sentence, n, stepText(location));
  append(sentence, n, ": ");
  append(sentence, n, errorText(code));
  append(sentence, n, "\n");
  platform.writeDiagnostic(sentence, n);
  platform.endProcess(code % 256);
  std::_Exit(code % 256);  // an end-of-process service that returned
}

}  // namespace vornel
