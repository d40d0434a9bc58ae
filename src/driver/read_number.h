// Reading N: the first token of vornel.in, read as a stream in small blocks.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace vornel {

constexpr uint32_t tokenLimit = 32;  // only the first 32 characters of the token count

// The token as read, kept for the sentence of a failure.
struct Token {
  char text[tokenLimit];
  uint32_t length;  // 0: the file holds no token
  bool cut;         // the token ran on past tokenLimit characters
  // A NUL byte ended the token, as one follows each character of a file saved as UTF-16: the
  // rest of its line (its first tokenLimit bytes) is kept, so a sentence can show what it held.
  bool endedByNul;
  char rest[tokenLimit];
  uint32_t restLength;
};

enum class NumberForm { whole, notANumber, tooLarge };

// `whole` when `token` is an optional sign followed by decimal digits, or by "$" and
// hexadecimal digits, whose value fits a signed 32-bit integer; `tooLarge` when only the value
// does not fit.
NumberForm readWholeNumber(const char* token, uint32_t length, int32_t* value);

inline bool parseWholeNumber(const char* token, uint32_t length, int32_t* value) {
  return readWholeNumber(token, length, value) == NumberForm::whole;
}

// Skips characters 0 to 32 (26 ends the input), takes the token, skips the rest of its line.
// No token gives 0. Returns the read's status, or 106 for a token that is no number.
// The token read goes to `token` when one is given.
Status readVertexCount(FileHandle input, int32_t* value, Token* token = nullptr);

}  // namespace vornel
