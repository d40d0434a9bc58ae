/*
 * Turns the reason recorded in createRefusal into advice for the user. It has to run after
 * outputCreate was refused and before the failure is reported, as runProgram does.
 */
#include "driver/refused_output.h"

#include "driver/sentence.h"
#include "platform/fatal_error.h"

namespace vornel {
namespace {

// Static: the failure's sentence is written after this call returns.
Sentence text;

}  // namespace

void explainRefusedOutput() {
  text = Sentence{};
  switch (createRefusal.why) {
    case Refusal::none:
      // Without a recorded reason no detail is set.
      return;
    case Refusal::heldByAnotherRun:
      // Holder 0 means no process number is known, so the sentence names none and allows for
      // another program.
      if (createRefusal.holder != 0) {
        addText(text, "another run of vornel (process ");
        addNumber(text, static_cast<int32_t>(createRefusal.holder));
        addText(text, ") is writing it: wait until that run ends");
      } else {
        addText(text, "another run of vornel or another program is writing it: wait until it ends");
      }
      addText(text, ", or run this one in another folder");
      break;
    case Refusal::isStandardOutput:
      addText(text,
              "standard output goes into it too, where the time line would overwrite the count "
              "line: send standard output elsewhere");
      break;
  }
  setFailureDetail({nullptr, finished(text)});
}

}  // namespace vornel
