// The sentences of a vornel.in that gives no N to run: they show what was read and say what to
// write instead. Each is set as the detail of the failure that follows at once.
#pragma once
#include "driver/read_number.h"

namespace vornel {

// vornel.in is missing.
void explainMissingInput();

// The token read is no whole number of 32 bits, or N is outside the range.
void explainVertexCount(const Token& token);

}  // namespace vornel
