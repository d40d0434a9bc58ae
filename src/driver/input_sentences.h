// The sentences of a vornel.in that gives no N to run: they show what was read and say what to
// write instead. Each is built in `text`, which the caller keeps, and is the detail of the
// failure that follows at once.
#pragma once
#include "driver/read_number.h"
#include "driver/sentence.h"
#include "platform/fatal_error.h"

namespace vornel {

// vornel.in is missing.
FailureDetail explainMissingInput(Sentence& text);

// The token read is no whole number of 32 bits, or N is outside the range.
FailureDetail explainVertexCount(const Token& token, Sentence& text);

}  // namespace vornel
