#include "driver/input_sentences.h"

#include <cstring>

#include "driver/sentence.h"
#include "enumeration/enum_state.h"
#include "platform/fatal_error.h"

namespace vornel {
namespace {

// Static: the failure's sentence is written after these calls return.
Sentence text;

void addRange(Sentence& sentence) {
  addNumber(sentence, minVertexCount);
  addText(sentence, " to ");
  addNumber(sentence, maxVertexCount);
}

// The text encoding a token's first bytes mark, as editors and PowerShell write them; null
// when there is no mark.
const char* markedEncoding(const Token& token) {
  struct Mark {
    const char* bytes;
    uint32_t length;
    const char* encoding;
  };
  static constexpr Mark marks[] = {
      {"\xEF\xBB\xBF", 3, "UTF-8 with a signature"},
      {"\xFF\xFE", 2, "UTF-16"},
      {"\xFE\xFF", 2, "UTF-16 (big-endian)"},
  };
  for (const Mark& mark : marks) {
    if (token.length >= mark.length && std::memcmp(token.text, mark.bytes, mark.length) == 0) {
      return mark.encoding;
    }
  }
  return nullptr;
}

}  // namespace

void explainMissingInput() {
  text = Sentence{};
  addText(text, "write N (");
  addRange(text);
  addText(text, ") into it");
  setFailureDetail({nullptr, finished(text)});
}

void explainVertexCount(const Token& token) {
  text = Sentence{};
  const char* encoding = markedEncoding(token);
  if (encoding != nullptr) {
    // The reading rules stand: the mark is no number. The sentence says where it came from.
    addText(text, "vornel.in is saved as ");
    addText(text, encoding);
    addText(text,
            " (it starts with a byte-order mark), which vornel does not read: save it as "
            "plain text, for example with Set-Content vornel.in 10 -Encoding ascii in "
            "PowerShell");
    setFailureDetail({finished(text), nullptr});
    return;
  }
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
  setFailureDetail({finished(text), nullptr});
}

}  // namespace vornel
