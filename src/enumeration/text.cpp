#include "enumeration/text.h"

#include <cstring>

namespace vornel {

uint32_t formatNumber(char* out, uint32_t value, uint32_t width) {
  char digits[numberDigitsRoom];
  uint32_t count = 0;
  uint32_t rest = value;
  do {
    digits[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  } while (rest != 0);
  uint32_t length = 0;
  while (length + count < width) out[length++] = ' ';
  while (count > 0) out[length++] = digits[--count];
  return length;
}

void setNumberText(Text& text, uint32_t value, uint32_t width) {
  char scratch[maxPrefix + 10];
  uint32_t length = formatNumber(scratch, value, width > maxPrefix ? maxPrefix : width);
  text.length = 0;
  appendText(text, scratch, length);
}

void appendText(Text& text, const char* data, uint32_t length) {
  // Unsigned, so text.length must not exceed maxPrefix.
  uint32_t room = maxPrefix - text.length;
  if (length > room) length = room;
  std::memcpy(text.data + text.length, data, length);
  text.length = static_cast<uint8_t>(text.length + length);
}

uint32_t formatChord(char* out, int16_t lo, int16_t hi) {
  uint32_t length = formatNumber(out, static_cast<uint32_t>(lo), chordLoWidth);
  out[length++] = ' ';
  return length + formatNumber(out + length, static_cast<uint32_t>(hi), 0);
}

}  // namespace vornel
