// Fuzzes the reading of N: the input is served in blocks of fuzzer-chosen sizes, and the result
// is checked against the reading rules computed on the whole input at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "driver/read_number.h"
#include "platform/platform.h"

namespace {

const uint8_t* input;
size_t inputSize;
size_t position;
size_t blockLimit;
size_t largestBlock;

vornel::Status serve(vornel::FileHandle, char* buffer, uint32_t size, uint32_t* got) {
  size_t n = size < blockLimit ? size : blockLimit;
  if (n > inputSize - position) n = inputSize - position;
  for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<char>(input[position + i]);
  position += n;
  if (size > largestBlock) largestBlock = size;
  *got = static_cast<uint32_t>(n);
  return vornel::Status{};
}

struct Expected {
  vornel::DosError error;
  int32_t value;
  size_t lineEnd;  // where reading may stop: the end of the token's line
};

bool isHex(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

Expected rules(const uint8_t* data, size_t size) {
  size_t i = 0;
  while (i < size && data[i] <= 32 && data[i] != 26) ++i;
  if (i == size || data[i] == 26) return {0, 0, i};
  size_t end = i;
  while (end < size && data[end] > 32) ++end;
  std::string token(reinterpret_cast<const char*>(data + i), end - i > 32 ? 32 : end - i);
  size_t lineEnd = end;
  while (lineEnd < size && data[lineEnd] != '\r' && data[lineEnd] != '\n' && data[lineEnd] != 26)
    ++lineEnd;
  size_t k = 0;
  bool negative = false;
  if (k < token.size() && (token[k] == '+' || token[k] == '-')) negative = token[k++] == '-';
  bool hex = k < token.size() && token[k] == '$';
  if (hex) ++k;
  if (k == token.size()) return {106, 0, lineEnd};
  __int128 magnitude = 0;
  for (; k < token.size(); ++k) {
    int c = static_cast<unsigned char>(token[k]);
    if (hex ? !isHex(c) : !(c >= '0' && c <= '9')) return {106, 0, lineEnd};
    int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
  }
  __int128 value = negative ? -magnitude : magnitude;
  if (value > INT32_MAX || value < INT32_MIN) return {106, 0, lineEnd};
  return {0, static_cast<int32_t>(value), lineEnd};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  blockLimit = 1 + data[0] % 64;  // the first byte picks how much each read returns
  input = data + 1;
  inputSize = size - 1;
  position = 0;
  largestBlock = 0;
  vornel::platform.readFile = serve;
  int32_t value = -1;
  const vornel::DosError error = vornel::readVertexCount(0, &value).error;
  Expected expected = rules(input, inputSize);
  if (error != expected.error) std::abort();
  if (error == 0 && value != expected.value) std::abort();
  // Streamed: small reads, and nothing read past the token's line beyond one block.
  if (largestBlock > 4096) std::abort();
  if (position > expected.lineEnd + blockLimit) std::abort();
  return 0;
}
