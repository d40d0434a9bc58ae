// Short texts of at most 255 characters, and the number and chord texts built from them.
#pragma once
#include <cstdint>

#include "enumeration/enum_state.h"

namespace vornel {

// The most digits a 32-bit value takes in decimal.
constexpr uint32_t numberDigitsRoom = 10;

// Writes `value` in decimal, right-aligned by spaces to `width` (0: no padding); returns the
// length. A number wider than its field is written whole. `out` needs room for
// numberDigitsRoom + width.
uint32_t formatNumber(char* out, uint32_t value, uint32_t width);

void setNumberText(Text& text, uint32_t value, uint32_t width);
// Appends, keeping at most the first 255 characters.
void appendText(Text& text, const char* data, uint32_t length);
inline void appendText(Text& text, const Text& tail) {
  appendText(text, tail.data, tail.length);
}

// A chord in chord text: lo in chordLoWidth columns, a space, hi unpadded. Returns the length.
uint32_t formatChord(char* out, int16_t lo, int16_t hi);

}  // namespace vornel
