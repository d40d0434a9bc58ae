// The sentence of a vornel.out that this run may not have: another run writes it, or standard
// output goes into it. Built in `text`, which the caller keeps, as the detail of the failure
// that follows at once.
#pragma once
#include "driver/sentence.h"
#include "platform/fatal_error.h"

namespace vornel {

// After a create refused with access denied: says why, where the platform told (`refusal`);
// no detail where it told nothing.
FailureDetail explainRefusedOutput(const CreateRefusal& refusal, Sentence& text);

}  // namespace vornel
