#include "driver/input_sentences.h"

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
  int32_t ignored = 0;
  const NumberForm form = readWholeNumber(token.text, token.length, &ignored);
  if (token.length == 0) {
    addText(text, "vornel.in holds no number");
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
