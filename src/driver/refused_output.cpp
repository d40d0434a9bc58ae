#include "driver/refused_output.h"

namespace vornel {
namespace {

constexpr const char* waitOrMove = ": wait until it ends, or run vornel in another folder";

// "another run of vornel (process 4321) is writing it: ...", as far as the lock tells.
void addHolder(Sentence& sentence, const CreateRefusal& refusal) {
  const uint32_t process = refusal.holderProcess;
  if (process == 0) {
    addText(sentence,
            "another run of vornel or another program is writing it: wait until it "
            "ends, or run this one in another folder");
    return;
  }
  switch (refusal.holder) {
    case Holder::vornelRun:
      addText(sentence, "another run of vornel (process ");
      addNumber(sentence, static_cast<uint32_t>(process));
      addText(sentence,
              ") is writing it: wait until that run ends, or run this one in another "
              "folder");
      return;
    case Holder::otherProgram:
      addText(sentence, "another program (process ");
      break;
    case Holder::unknown:
      addText(sentence, "another run of vornel or another program (process ");
      break;
  }
  addNumber(sentence, static_cast<uint32_t>(process));
  addText(sentence, ") holds a lock on vornel.out");
  addText(sentence, waitOrMove);
}

}  // namespace

FailureDetail explainRefusedOutput(const CreateRefusal& refusal, Sentence& text) {
  text = Sentence{};
  switch (refusal.why) {
    case Refusal::none:
      return {};
    case Refusal::held:
      addHolder(text, refusal);
      // The report goes to standard error then; the next try would be refused for this too.
      if (refusal.standardOutputToo) {
        addText(text, "; standard output goes into it too: send standard output elsewhere");
      }
      break;
    case Refusal::isStandardOutput:
      addText(text,
              "standard output goes into it too, where the time line would be written into the "
              "file: send standard output elsewhere");
      break;
    case Refusal::isStandardOutputStream:
      addText(text,
              "standard output goes into it too, where the time line would be spliced into the "
              "listing: send standard output elsewhere");
      break;
    case Refusal::isStandardError:
      addText(text,
              "standard error goes into it too, where the sentence of a failure or an interrupt "
              "would be spliced into the listing: send standard error elsewhere");
      break;
    case Refusal::isInput:
      addText(text,
              "vornel.out is vornel.in under another name (a link), which the listing would "
              "overwrite: make vornel.out a file of its own");
      break;
  }
  return {nullptr, finished(text)};
}

}  // namespace vornel
