#include "platform/fatal_error.h"

#include <cstdlib>
#include <cstring>

#include "platform/capacities.h"
#include "platform/failure_advice.h"
#include "platform/line_end.h"

namespace vornel {

void (*beforeFailureReport)() = nullptr;

namespace {

const char* stepText(uint32_t location) {
  switch (location) {
    case locOptionText:
      return "cannot write to standard output";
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
    case locCount:
      return "the triangulation count";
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
      return "not a whole number";
    case dos::rangeCheck:
      return "out of range";
    case dos::stackOverflow:
      return "stack overflow";
    default:
      return "error";
  }
}

// What a step is on, for the words of its advice.
StepTarget stepTarget(uint32_t location) {
  switch (location) {
    case locOptionText:
    case locTimeLine:
      return StepTarget::standardOutput;
    case locOpenInput:
    case locReadInput:
    case locCloseInput:
      return StepTarget::input;
    case locCreateOutput:
    case locCountLine:
    case locCloseOutput:
    case locEmitter:
      return StepTarget::output;
    default:
      return StepTarget::other;
  }
}

void append(char* out, uint32_t& length, const char* text) {
  uint32_t n = static_cast<uint32_t>(std::strlen(text));
  std::memcpy(out + length, text, n);
  length += n;
}

// A folder's name as the terminal can show it on one line: a control character (a line end,
// an escape) is shown escaped, so "a\nb" shows as a\x0Ab. Other bytes go as they are, so that
// names in UTF-8 read as they are.
void appendShown(char* out, uint32_t& length, const char* text, uint32_t size) {
  for (uint32_t i = 0; i < size; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c != 127) {
      out[length++] = static_cast<char>(c);
    } else {
      length += formatEscaped(out + length, c);
    }
  }
}

// Room for the longest folder path, each byte perhaps shown as four, and the texts around it;
// static, since fatalError may run with little stack left.
char folder[folderNameCapacity];
char sentence[4 * sizeof folder + 512];

uint32_t formatSentence(uint16_t code, uint32_t location, ErrorCause cause, FailureDetail detail) {
  uint32_t n = 0;
  append(sentence, n, "vornel: ");
  if (detail.sentence != nullptr) {
    append(sentence, n, detail.sentence);
  } else {
    append(sentence, n, stepText(location));
    // A step on a file of the current folder names the folder.
    const StepTarget target = stepTarget(location);
    const bool onAFile = target == StepTarget::input || target == StepTarget::output;
    const uint32_t folderLength =
        onAFile && code != dos::stackOverflow ? platform.currentFolder(folder, sizeof folder) : 0;
    if (folderLength > 0) {
      append(sentence, n, " in ");
      appendShown(sentence, n, folder, folderLength);
    }
    append(sentence, n, ": ");
    append(sentence, n, errorText(code));
    // A known cause comes first: the caller knows the step, only the system why it failed.
    const char* advice =
        cause != ErrorCause::unknown ? failureAdvice(code, cause, target) : nullptr;
    if (advice == nullptr) advice = detail.advice;
    if (advice == nullptr) advice = failureAdvice(code, ErrorCause::unknown, target);
    if (advice != nullptr) {
      append(sentence, n, "; ");
      append(sentence, n, advice);
    }
  }
  append(sentence, n, "\n");
  return n;
}

}  // namespace

uint32_t formatEscaped(char* out, unsigned char byte) {
  static const char hex[] = "0123456789ABCDEF";
  out[0] = '\\';
  out[1] = 'x';
  out[2] = hex[byte >> 4];
  out[3] = hex[byte & 15];
  return 4;
}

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
  out[length++] = '.';
  return length + putLineEnd(out + length);
}

void fatalError(const Status& status, uint32_t location, FailureDetail detail) {
  const uint16_t code = status.error;
  interruptedOperation = nullptr;  // the failure is reported as it is, interrupt or not
  if (beforeFailureReport != nullptr) beforeFailureReport();
  // What is still buffered for the file is not written: the file holds what had reached it.
  char report[48];
  uint32_t length = formatErrorReport(report, code, location);
  // A failing standard output is not reported again: the diagnostic and the status still tell.
  // Where standard output is vornel.out itself the report would land in that file: it goes to
  // standard error instead.
  if (status.refusal.standardOutputToo) {
    platform.writeDiagnostic(report, length);
  } else {
    (void)platform.writeStandardOutput(report, length);
  }
  platform.writeDiagnostic(sentence, formatSentence(code, location, status.cause, detail));
  platform.endProcess(code % 256);
  std::_Exit(code % 256);  // an end-of-process service that returned
}

}  // namespace vornel
