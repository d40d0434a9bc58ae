#include "driver/program_run.h"

#include <cstdlib>

#include "counting/count.h"
#include "driver/apex_passes.h"
#include "driver/input_sentences.h"
#include "driver/interrupts.h"
#include "driver/listing_size.h"
#include "driver/progress.h"
#include "driver/read_number.h"
#include "driver/refused_output.h"
#include "enumeration/enum_state.h"
#include "enumeration/text.h"
#include "platform/fatal_error.h"
#include "platform/stack_guard.h"

namespace vornel {
namespace {

void check(DosError error, uint32_t location) {
  if (error != dos::ok) fatalError(error, location);
}

// After each buffer of the listing handed over: an interrupt ends the run there; else the
// progress line.
void afterHandOver(uint64_t linesWritten) {
  lookForInterrupt(linesWritten);
  progressUpdate(linesWritten);
}

}  // namespace

uint32_t formatElapsed(char* out, int32_t elapsedTicks) {
  auto milliseconds = static_cast<int32_t>(static_cast<uint32_t>(elapsedTicks) * 55u);
  // Tenths, halfway rounded away from zero; computed exactly rather than through a real number.
  int64_t ms = milliseconds;
  int64_t tenths = ms >= 0 ? (ms + 50) / 100 : -((-ms + 50) / 100);
  char text[24];
  uint32_t length = 0;
  if (tenths < 0) text[length++] = '-';
  int64_t magnitude = tenths < 0 ? -tenths : tenths;
  length += formatNumber(text + length, static_cast<int32_t>(magnitude / 10), 0);
  text[length++] = '.';
  text[length++] = static_cast<char>('0' + magnitude % 10);
  uint32_t n = 0;
  while (n + length < 3) out[n++] = ' ';
  for (uint32_t i = 0; i < length; ++i) out[n++] = text[i];
  out[n++] = '\r';
  out[n++] = '\n';
  return n;
}

void runProgram() {
  initStackGuard();
  const uint32_t startTicks = platform.tickCount();

  watchInterrupts();

  FileHandle input = -1;
  const DosError opened = platform.openRead("vornel.in", &input);
  if (opened == dos::fileNotFound) explainMissingInput();
  check(opened, locOpenInput);
  protectedInput = input;
  const DosError created = outputCreate(state.outputFile, "vornel.out");
  if (created == dos::accessDenied) explainRefusedOutput();
  check(created, locCreateOutput);
  noteOutputOpen();

  int32_t value = 0;
  Token token{};
  const DosError read = readVertexCount(input, &value, &token);
  if (read == dos::invalidNumber) explainVertexCount(token);
  check(read, locReadInput);
  // Outside 3 .. 18 the count overflows, the work list overflows or the count never ends.
  if (value < minVertexCount || value > maxVertexCount) {
    explainVertexCount(token);
    fatalError(dos::rangeCheck, locReadInput);
  }
  state.vertexCount = static_cast<uint16_t>(value);

  const int32_t count = countTriangulations(state.vertexCount);
  char line[16];
  uint32_t length = formatNumber(line, count, 0);
  line[length++] = '\r';
  line[length++] = '\n';
  check(outputWrite(state.outputFile, line, length), locCountLine);
  check(outputFlush(state.outputFile), locCountLine);
  outputExpect(state.outputFile, listingBytes(state.vertexCount));

  progressStart(count);
  startWatchingInterrupts(count);
  state.onHandOver = afterHandOver;
  runApexPasses();
  progressEnd();
  lookForInterruptAtClose();

  const auto elapsed = static_cast<int32_t>(platform.tickCount() - startTicks);
  char timeLine[32];
  check(platform.writeConsole(timeLine, formatElapsed(timeLine, elapsed)), locTimeLine);

  check(platform.closeFile(input), locCloseInput);
  check(outputClose(state.outputFile), locCloseOutput);
  platform.endProcess(0);
  std::_Exit(0);  // an end-of-process service that returned
}

}  // namespace vornel
