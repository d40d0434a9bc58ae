#include "driver/sentence.h"

#include "enumeration/text.h"
#include "platform/fatal_error.h"

namespace vornel {
namespace {

constexpr uint32_t quotedLimit = 40;

void addChar(Sentence& sentence, char c) {
  // One byte stays free for the end mark: `length` stops at 319 of 320, where `finished` still
  // writes inside the array.
  if (sentence.length + 1 < sizeof sentence.text) sentence.text[sentence.length++] = c;
}

}  // namespace

void addText(Sentence& sentence, const char* text) {
  for (; *text != 0; ++text) addChar(sentence, *text);
}

void addNumber(Sentence& sentence, uint32_t value) {
  char digits[numberDigitsRoom];
  const uint32_t length = formatNumber(digits, value, 0);
  for (uint32_t i = 0; i < length; ++i) addChar(sentence, digits[i]);
}

void addShown(Sentence& sentence, const char* data, uint32_t size, bool cut) {
  const uint32_t shown = size < quotedLimit ? size : quotedLimit;
  for (uint32_t i = 0; i < shown; ++i) {
    const auto byte = static_cast<unsigned char>(data[i]);
    if (byte >= ' ' && byte < 127) {
      addChar(sentence, static_cast<char>(byte));
    } else {
      char escaped[4];
      const uint32_t length = formatEscaped(escaped, byte);
      for (uint32_t k = 0; k < length; ++k) addChar(sentence, escaped[k]);
    }
  }
  // A size of 41 shows 40 bytes and the dots; exactly 40 without `cut` shows no dots.
  if (cut || size > shown) addText(sentence, "...");
}

void addQuoted(Sentence& sentence, const char* data, uint32_t size, bool cut) {
  addChar(sentence, '"');
  addShown(sentence, data, size, cut);
  addChar(sentence, '"');
}

const char* finished(Sentence& sentence) {
  sentence.text[sentence.length] = 0;
  return sentence.text;
}

}  // namespace vornel
