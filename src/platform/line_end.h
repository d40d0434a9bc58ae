// The line end of every line the program writes: vornel.out's count line and listing lines,
// the time line and the report on standard output.
#pragma once
#include <cstdint>

namespace vornel {

constexpr char lineEnd[] = {'\r', '\n'};
constexpr uint32_t lineEndLength = sizeof lineEnd;

}  // namespace vornel
