// Sentences for standard error, built in fixed room: no heap on any path.
#pragma once
#include <cstdint>

namespace vornel {

struct Sentence {
  char text[320];
  uint32_t length;
};

// Appends, dropping what no longer fits.
void addText(Sentence& sentence, const char* text);
void addNumber(Sentence& sentence, uint32_t value);
// Appends `data` as the user typed it: a byte that is no printable ASCII character shown as
// \xNN, and beyond 40 bytes, or with `cut`, "..." at the end.
void addShown(Sentence& sentence, const char* data, uint32_t size, bool cut);
// The same in double quotes.
void addQuoted(Sentence& sentence, const char* data, uint32_t size, bool cut);
// The sentence's end mark, so that its text can be handed on as one string.
const char* finished(Sentence& sentence);

}  // namespace vornel
