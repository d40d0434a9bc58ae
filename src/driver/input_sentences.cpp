#include "driver/input_sentences.h"

#include <algorithm>
#include <cstring>

#include "enumeration/enum_state.h"

namespace vornel {
namespace {

void addRange(Sentence& sentence) {
  addNumber(sentence, minVertexCount);
  addText(sentence, " to ");
  addNumber(sentence, maxVertexCount);
}

struct Mark {
  const char* bytes;
  uint32_t length;
  const char* encoding;
};

// The byte-order marks that editors and PowerShell write first, and what they mean.
constexpr Mark marks[] = {
    {"\xEF\xBB\xBF", 3, "UTF-8 with a signature"},
    {"\xFF\xFE", 2, "UTF-16"},
    {"\xFE\xFF", 2, "UTF-16 big-endian"},
};

// The mark a token starts with; null when there is none.
const Mark* markOf(const Token& token) {
  for (const Mark& mark : marks) {
    if (token.length >= mark.length && std::memcmp(token.text, mark.bytes, mark.length) == 0) {
      return &mark;
    }
  }
  return nullptr;
}

// The number a file saved with a mark or as UTF-16 held: its token after the mark and the rest
// of the line, the NULs left out ("\xFF\xFE1" and "\x002\x00": "12"). Empty when that is no
// row of digits.
uint32_t heldNumber(const Token& token, uint32_t markLength, char (&out)[2 * tokenLimit]) {
  uint32_t length = 0;
  auto take = [&](const char* bytes, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) {
      if (bytes[i] != 0) out[length++] = bytes[i];
    }
  };
  take(token.text + markLength, token.length - markLength);
  take(token.rest, token.restLength);
  const bool digits = length > 0 && length <= 10 &&
                      std::all_of(out, out + length, [](char c) { return c >= '0' && c <= '9'; });
  return digits ? length : 0;
}

// "vornel.in is saved as UTF-16 (it starts with a byte-order mark), which vornel does not
// read: save it as plain text, for example with echo 12 > vornel.in"; in PowerShell's words on
// Windows. True when the token is of such a file.
bool explainEncoding(Sentence& sentence, const Token& token) {
  const Mark* mark = markOf(token);
  if (mark == nullptr && !token.endedByNul) return false;
  if (mark != nullptr) {
    addText(sentence, "vornel.in is saved as ");
    addText(sentence, mark->encoding);
    addText(sentence, " (it starts with a byte-order mark)");
  } else {
    addText(sentence, "vornel.in looks saved as UTF-16 (a NUL byte follows its first character)");
  }
  addText(sentence, ", which vornel does not read: save it as plain text");
  char number[2 * tokenLimit];
  const uint32_t length = heldNumber(token, mark != nullptr ? mark->length : 0, number);
  if (length == 0) return true;
  number[length] = 0;
#ifdef _WIN32
  addText(sentence, ", for example with Set-Content vornel.in ");
  addText(sentence, number);
  addText(sentence, " -Encoding ascii in PowerShell");
#else
  addText(sentence, ", for example with echo ");
  addText(sentence, number);
  addText(sentence, " > vornel.in");
#endif
  return true;
}

}  // namespace

FailureDetail explainMissingInput(Sentence& text) {
  text = Sentence{};
  addText(text, "write N (");
  addRange(text);
  addText(text, ") into it");
  return {nullptr, finished(text)};
}

FailureDetail explainVertexCount(const Token& token, Sentence& text) {
  text = Sentence{};
  // The reading rules stand: a mark or a NUL is no number. The sentence says where it came from.
  if (explainEncoding(text, token)) return {finished(text), nullptr};
  int32_t ignored = 0;
  const NumberForm form = readWholeNumber(token.text, token.length, &ignored);
  if (token.length == 0) {
    addText(text, "vornel.in holds no number");
  } else if (form == NumberForm::tooLarge) {
    addText(text, "N = ");
    addShown(text, token.text, token.length, token.cut);
    addText(text, token.text[0] == '-' ? " in vornel.in is too small to read"
                                       : " in vornel.in is too large to read");
  } else if (form == NumberForm::notANumber) {
    addQuoted(text, token.text, token.length, token.cut);
    addText(text, " in vornel.in is not a whole number");
  } else {
    addText(text, "N = ");
    addShown(text, token.text, token.length, token.cut);  // a number's characters, as written
    addText(text, " in vornel.in is out of range");
  }
  addText(text, ": write a whole number from ");
  addRange(text);
  if (token.length == 0) addText(text, " into it");
  return {finished(text), nullptr};
}

}  // namespace vornel
