// The one failure policy: a fixed report on standard output, a plain sentence on standard
// error, and the error number as the exit status.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace vornel {

// A failing step: subsystem in the high 16 bits, step in the low 16 bits, printed as SSSS:TTTT.
enum Location : uint32_t {
  locOpenInput = 0x00010002,
  locCreateOutput = 0x00010003,
  locReadInput = 0x00010004,
  locCountLine = 0x00010005,
  locTimeLine = 0x00010007,
  locCloseInput = 0x00010008,
  locCloseOutput = 0x00010009,
  locSearch = 0x00020004,
  locEmitter = 0x00020005,
};

// "Runtime error NNN at SSSS:TTTT." and a line end; returns its length (at most 40).
uint32_t formatErrorReport(char* out, uint16_t code, uint32_t location);

[[noreturn]] void fatalError(uint16_t code, uint32_t location);

}  // namespace vornel
