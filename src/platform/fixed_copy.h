// Copies of a size the compiler knows, chosen by the length at hand from a few sizes: a copy of
// a known size is a few wide moves, one of a length known only when it runs a call. A copy may
// read and write up to its size, so both sides need room for the largest size chosen.
#pragma once
#include <cstdint>
#include <cstring>

namespace vornel {

// withFixedSize, past the sizes below `shortest`.
template <uint32_t longest, uint32_t shortest, uint32_t size, uint32_t... larger, typename Use>
[[gnu::always_inline]] inline void withFixedSizeFrom(uint32_t length, Use& use) {
  if constexpr (size >= longest || sizeof...(larger) == 0) {
    static_assert(size >= longest, "the largest size holds the longest length");
    use.template operator()<size, shortest>();
  } else if (length <= size) {
    use.template operator()<size, shortest>();
  } else {
    withFixedSizeFrom<longest, size + 1, larger...>(length, use);
  }
}

// Calls `use.template operator()<size, shortest>()` with the first of `sizes` (rising) that
// holds `length`, and the shortest length that size is chosen for. `longest` is the most any
// caller passes: the first size that holds it is taken without a test, and no larger one is
// built. Sizes 16, 64 and 128 with longest 100: 16 up to 16, 64 for 17 .. 64, else 128.
template <uint32_t longest, uint32_t... sizes, typename Use>
[[gnu::always_inline]] inline void withFixedSize(uint32_t length, Use&& use) {
  withFixedSizeFrom<longest, 0, sizes...>(length, use);
}

// Copies `length` bytes, at most `longest`, in the first of `sizes` that holds them.
template <uint32_t longest, uint32_t... sizes>
[[gnu::always_inline]] inline void copyFixed(char* to, const char* from, uint32_t length) {
  withFixedSize<longest, sizes...>(length,
                                   [&]<uint32_t size, uint32_t>() { std::memcpy(to, from, size); });
}

}  // namespace vornel
