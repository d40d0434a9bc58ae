#include "driver/interrupts.h"

#include <cstdlib>
#include <cstring>

#include "driver/progress.h"
#include "driver/sentence.h"
#include "enumeration/enum_state.h"
#include "platform/fatal_error.h"
#include "platform/line_end.h"

namespace vornel {
namespace {

// How far the run is, for what an interrupt leaves.
enum class Stage : uint8_t { beforeOutput, beforeCountLine, listing };

Stage stage;
int32_t total;
uint64_t linesInFile;  // handed over, so in the file
Sentence text;

[[noreturn]] void endWith(const char* sentence, int interrupt) {
  progressEnd();
  platform.writeDiagnostic(sentence, static_cast<uint32_t>(std::strlen(sentence)));
  platform.endInterrupted(interrupt);
  std::_Exit(128 + interrupt);  // an end-of-process service that returned
}

// "vornel: interrupted: vornel.out holds only the first 1234 of 58786 lines"
[[noreturn]] void endWithLines(uint64_t lines, int interrupt) {
  text = Sentence{};
  addText(text, "vornel: interrupted: vornel.out holds only the first ");
  addNumber(text, static_cast<uint32_t>(lines));
  addText(text, " of ");
  addNumber(text, static_cast<uint32_t>(total));
  addText(text, " lines\n");
  endWith(finished(text), interrupt);
}

[[noreturn]] void endInterrupted(int interrupt) {
  // Every part handed over has been written, and the line the last one cut is ended: the file
  // is exactly the lines counted. Where that end cannot be written the cut line is not counted.
  if (outputEndCutLine(state.outputFile).error != dos::ok && linesInFile > 0) --linesInFile;
  endWithLines(linesInFile, interrupt);
}

// A write of the buffer's first `written` bytes to vornel.out, stopped by the interrupt: a
// hand-over or the last part at the close. Those bytes begin with the rest of the line the
// last part cut (`cutRest` bytes, counted among linesInFile), so the file holds the lines
// before it, less that one, and one more for each line end written. The line written into is
// ended where that goes without waiting, else the file ends inside it.
// For example: 9 lines in the file, a cut rest of 20 bytes, 700 bytes written with 12 line
// ends in them and the 700th byte inside a line: 9 - 1 + 12 = 20 lines, 21 once it is ended.
// A line end is counted by its last byte, which no text of a line holds.
[[noreturn]] void endInsidePart(uint32_t written, int interrupt) {
  constexpr char lineEndLast = lineEnd[lineEndLength - 1];
  OutputFile& file = state.outputFile;
  uint64_t lines = linesInFile - (file.cutRest > 0 ? 1 : 0);
  for (uint32_t i = 0; i < written; ++i) lines += file.buffer[i] == lineEndLast ? 1 : 0;
  if (file.buffer[written - 1] != lineEndLast) {
    const char* rest = file.buffer + written;
    const auto* end = static_cast<const char*>(std::memchr(rest, lineEndLast, file.next - rest));
    const auto size = static_cast<uint32_t>(end + 1 - rest);
    if (end != nullptr && platform.writeFile(file.handle, rest, size).error == dos::ok) ++lines;
  }
  endWithLines(lines, interrupt);
}

// The platform's call where an operation found an interrupt: before vornel.out is written to,
// it ends with what it is; during the listing as at a look, or inside the part being written.
void interruptedIn(FileHandle handle, uint32_t written) {
  const int interrupt = platform.pendingInterrupt();
  switch (stage) {
    case Stage::beforeOutput:
      endWith("vornel: interrupted before vornel.out was opened: it is as it was\n", interrupt);
    case Stage::beforeCountLine:
      endWith(
          "vornel: interrupted before the count line: vornel.out holds nothing (an old file "
          "there was emptied)\n",
          interrupt);
    case Stage::listing:
      break;
  }
  if (handle == state.outputFile.handle && written > 0) endInsidePart(written, interrupt);
  endInterrupted(interrupt);
}

}  // namespace

void watchInterrupts() {
  stage = Stage::beforeOutput;
  interruptedOperation = interruptedIn;
}

void noteOutputOpen() {
  stage = Stage::beforeCountLine;
}

void startWatchingInterrupts(int32_t totalLines) {
  total = totalLines;
  stage = Stage::listing;
  lookForInterrupt(0);
}

void lookForInterrupt(uint64_t linesHandedOver) {
  linesInFile = linesHandedOver;
  const int interrupt = platform.pendingInterrupt();
  if (interrupt == 0) return;
  interruptedOperation = nullptr;  // the last words are written with plain operations
  endInterrupted(interrupt);
}

void lookForInterruptAtClose() {
  lookForInterrupt(linesInFile);
}

}  // namespace vornel
