#include "driver/read_number.h"

namespace vornel {
namespace {

// Outside 0 to 255, the range nextChar returns for real characters.
constexpr int endOfInput = -1;
constexpr char endOfFileMark = 26;

struct InputStream {
  FileHandle handle;
  uint32_t position;
  uint32_t length;
  bool ended;
  char block[512];
};

// The next character, or endOfInput; a failed read leaves its status in `read`.
int nextChar(InputStream& in, Status& read) {
  if (in.position == in.length) {
    if (in.ended) return endOfInput;
    uint32_t got = 0;
    read = platform.readFile(in.handle, in.block, sizeof in.block, &got);
    if (read.error != dos::ok || got == 0) {
      in.ended = true;
      return endOfInput;
    }
    in.position = 0;
    in.length = got;
  }
  return static_cast<unsigned char>(in.block[in.position++]);
}

int digitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

NumberForm readWholeNumber(const char* token, uint32_t length, int32_t* value) {
  uint32_t i = 0;
  bool negative = false;
  if (i < length && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  bool hex = i < length && token[i] == '$';
  if (hex) ++i;
  if (i == length) return NumberForm::notANumber;
  // The negative side reaches one further: -2147483648 is whole, 2147483648 is tooLarge.
  const uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  uint64_t magnitude = 0;
  bool fits = true;
  for (; i < length; ++i) {
    int digit = digitValue(token[i], hex);
    if (digit < 0) return NumberForm::notANumber;
    // Once past the limit the value no longer matters, only whether the digits go on.
    if (fits) magnitude = magnitude * (hex ? 16 : 10) + static_cast<uint64_t>(digit);
    // Digits are added only while the magnitude is within the limit, so the 64-bit product cannot
    // overflow.
    fits = fits && magnitude <= limit;
  }
  if (!fits) return NumberForm::tooLarge;
  *value = negative ? static_cast<int32_t>(0 - magnitude) : static_cast<int32_t>(magnitude);
  return NumberForm::whole;
}

Status readVertexCount(FileHandle input, int32_t* value, Token* token) {
  InputStream in{input, 0, 0, false, {}};
  Status read = Status{};
  *value = 0;
  if (token != nullptr) *token = Token{};
  int c = nextChar(in, read);
  while (c != endOfInput && c <= ' ' && c != endOfFileMark) c = nextChar(in, read);
  if (read.error != dos::ok) return read;
  if (c == endOfInput || c == endOfFileMark) return read;

  Token taken{};
  while (c != endOfInput && c > ' ') {
    if (taken.length < tokenLimit) {
      taken.text[taken.length++] = static_cast<char>(c);
    } else {
      taken.cut = true;
    }
    c = nextChar(in, read);
  }
  if (c == 0) {
    taken.endedByNul = true;
    c = nextChar(in, read);
    while (c != endOfInput && c != '\r' && c != '\n' && c != endOfFileMark) {
      if (taken.restLength < tokenLimit) taken.rest[taken.restLength++] = static_cast<char>(c);
      c = nextChar(in, read);
    }
  }
  if (token != nullptr) *token = taken;
  if (read.error != dos::ok) return read;
  if (!parseWholeNumber(taken.text, taken.length, value)) {
    *value = 0;
    return Status{dos::invalidNumber};
  }
  // The rest of the token's line is skipped; nothing after it is read.
  while (c != endOfInput && c != '\r' && c != '\n' && c != endOfFileMark) c = nextChar(in, read);
  return read;
}

}  // namespace vornel
