// What a failure's sentence says to do, by the error number, its cause and what the failing
// step was on; the words fit the system the program runs on.
#pragma once
#include "platform/platform.h"
#include "platform/status.h"

namespace vornel {

enum class StepTarget : uint8_t { other, input, output, standardOutput };

// The advice for `error` with `cause` at a step on `target`; null when there is none. The
// advice for ErrorCause::unknown is the one for the number alone.
const char* failureAdvice(DosError error, ErrorCause cause, StepTarget target);

}  // namespace vornel
