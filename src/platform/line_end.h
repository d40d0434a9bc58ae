// The line end of the lines whose bytes are fixed: vornel.out's count line and listing lines,
// the time line and the report. The help and the sentences end their lines with LF alone; the
// DOS program writes those with this line end too, DOS's own.
#pragma once
#include <cstdint>
#include <cstring>

namespace vornel {

constexpr char lineEnd[] = {'\r', '\n'};
constexpr uint32_t lineEndLength = sizeof lineEnd;

// Puts the line end at `at`, in one store; returns its length.
inline uint32_t putLineEnd(char* at) {
  std::memcpy(at, lineEnd, lineEndLength);
  return lineEndLength;
}

}  // namespace vornel
