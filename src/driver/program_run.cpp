#include "driver/program_run.h"

#include <cstdlib>
#include <cstring>

#include "counting/count.h"
#include "driver/apex_passes.h"
#include "driver/input_sentences.h"
#include "driver/interrupts.h"
#include "driver/listing_size.h"
#include "driver/progress.h"
#include "driver/read_number.h"
#include "driver/refused_output.h"
#include "driver/sentence.h"
#include "enumeration/enum_state.h"
#include "enumeration/text.h"
#include "platform/fatal_error.h"
#include "platform/line_end.h"
#include "platform/stack_guard.h"

namespace vornel {

// The largest N read is the largest the count computes exactly: one limit, which the help text
// and the range's sentence name.
static_assert(maxVertexCount == maxCountedVertexCount);

namespace {

void check(const Status& status, uint32_t location) {
  if (status.error != dos::ok) fatalError(status, location);
}

// The failures whose sentence says more than the step and the status. The sentence is built
// in the failing procedure's frame, which the run never returns to; out of line, so that the
// run's own frame keeps no room for it.
[[noreturn, gnu::noinline]] void failOpeningInput(const Status& opened) {
  Sentence text;
  fatalError(opened, locOpenInput,
             opened.error == dos::fileNotFound ? explainMissingInput(text) : FailureDetail{});
}

[[noreturn, gnu::noinline]] void failCreatingOutput(const Status& created) {
  Sentence text;
  fatalError(created, locCreateOutput,
             created.error == dos::accessDenied ? explainRefusedOutput(created.refusal, text)
                                                : FailureDetail{});
}

[[noreturn, gnu::noinline]] void failVertexCount(const Status& read, const Token& token) {
  Sentence text;
  fatalError(read, locReadInput, explainVertexCount(token, text));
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
  length += formatNumber(text + length, static_cast<uint32_t>(magnitude / 10), 0);
  text[length++] = '.';
  text[length++] = static_cast<char>('0' + magnitude % 10);
  uint32_t n = 0;
  while (n + length < 3) out[n++] = ' ';
  for (uint32_t i = 0; i < length; ++i) out[n++] = text[i];
  return n + putLineEnd(out + n);
}

void runProgram() {
  initStackGuard();
  const uint32_t startTicks = platform.tickCount();

  watchInterrupts();

  FileHandle input = -1;
  const Status opened = platform.openRead("vornel.in", &input);
  if (opened.error != dos::ok) failOpeningInput(opened);
  protectedInput = input;
  const Status created = outputCreate(state.outputFile, "vornel.out");
  if (created.error != dos::ok) failCreatingOutput(created);
  noteOutputOpen();

  int32_t value = 0;
  Token token{};
  const Status read = readVertexCount(input, &value, &token);
  if (read.error == dos::invalidNumber) failVertexCount(read, token);
  check(read, locReadInput);
  // Outside 3 .. 18 the count overflows, the work list overflows or the count never ends.
  if (value < minVertexCount || value > maxVertexCount) {
    failVertexCount(Status{dos::rangeCheck}, token);
  }
  state.vertexCount = static_cast<uint16_t>(value);

  const int32_t count = countTriangulations(state.vertexCount);
  char line[16];
  static_assert(numberDigitsRoom + lineEndLength <= sizeof line,
                "a 32-bit count's digits and the line end");
  uint32_t length = formatNumber(line, static_cast<uint32_t>(count), 0);
  length += putLineEnd(line + length);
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
  check(platform.writeStandardOutput(timeLine, formatElapsed(timeLine, elapsed)), locTimeLine);

  check(platform.closeFile(input), locCloseInput);
  check(outputClose(state.outputFile), locCloseOutput);
  platform.endProcess(0);
  std::_Exit(0);  // an end-of-process service that returned
}

}  // namespace vornel
