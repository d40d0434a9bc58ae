// The one failure policy: a fixed report on standard output, a plain sentence on standard
// error, and the error number as the exit status.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace vornel {

// A failing step: subsystem in the high 16 bits, step in the low 16 bits, printed as SSSS:TTTT.
enum Location : uint32_t {
  locOptionText = 0x00010001,
  locOpenInput = 0x00010002,
  locCreateOutput = 0x00010003,
  locReadInput = 0x00010004,
  locCountLine = 0x00010005,
  locTimeLine = 0x00010007,
  locCloseInput = 0x00010008,
  locCloseOutput = 0x00010009,
  locSearch = 0x00020004,
  locEmitter = 0x00020005,
  locCount = 0x00030001,
};

// A byte that the terminal must not see as it is, as the four characters \xNN (0x1B: \x1B).
uint32_t formatEscaped(char* out, unsigned char byte);

// "Runtime error NNN at SSSS:TTTT." and a line end; returns its length (at most 40).
uint32_t formatErrorReport(char* out, uint16_t code, uint32_t location);

// What a caller that knows more than the step and the status (the value read, what to write
// instead) hands to fatalError with them. `sentence` replaces the whole sentence on standard
// error, `advice` only what it says to do; null where the caller has none.
struct FailureDetail {
  const char* sentence = nullptr;
  const char* advice = nullptr;
};

// Called by fatalError before it writes anything, so that a line drawn on the terminal (the
// progress line) is gone before the report; null when there is none.
extern void (*beforeFailureReport)();

// Ends the run for the failed `status` at the step `location`: its report, and the sentence that
// its error number, its cause and `detail` make.
[[noreturn]] void fatalError(const Status& status, uint32_t location, FailureDetail detail = {});

}  // namespace vornel
