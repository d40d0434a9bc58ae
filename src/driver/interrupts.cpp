#include "driver/interrupts.h"

#include <cstdlib>

#include "driver/progress.h"
#include "driver/sentence.h"
#include "enumeration/enum_state.h"
#include "platform/fatal_error.h"

namespace vornel {
namespace {

int32_t total;
uint64_t linesInFile;  // handed over, so in the file
Sentence text;

// "vornel: interrupted: vornel.out holds only the first 1234 of 58786 lines"
[[noreturn]] void endInterrupted(int interrupt) {
  progressEnd();
  // Every part handed over has been written, and the line the last one cut is ended: the file
  // is exactly the lines counted. Where that end cannot be written the cut line is not counted.
  if (outputEndCutLine(state.outputFile) != dos::ok && linesInFile > 0) --linesInFile;
  text = Sentence{};
  addText(text, "vornel: interrupted: vornel.out holds only the first ");
  addNumber(text, static_cast<int32_t>(linesInFile));
  addText(text, " of ");
  addNumber(text, total);
  addText(text, " lines\n");
  platform.writeDiagnostic(text.text, text.length);
  platform.endInterrupted(interrupt);
  std::_Exit(128 + interrupt);  // an end-of-process service that returned
}

}  // namespace

void startWatchingInterrupts(int32_t totalLines) {
  total = totalLines;
  lookForInterrupt(0);
}

void lookForInterrupt(uint64_t linesHandedOver) {
  linesInFile = linesHandedOver;
  const int interrupt = platform.pendingInterrupt();
  if (interrupt != 0) endInterrupted(interrupt);
}

void lookForInterruptAtClose() {
  lookForInterrupt(linesInFile);
}

}  // namespace vornel
