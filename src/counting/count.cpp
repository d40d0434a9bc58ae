#include "counting/count.h"

#include "platform/stack_guard.h"

namespace vornel {
namespace {

// The results already computed, by k and n - k; 0 marks one not yet known (no C(n, k) with
// k <= n is 0).
int32_t known[binomialSide + 1][binomialSide + 1];

}  // namespace

// The room one call's frame takes, with some to spare; the calls go at most n deep.
constexpr uintptr_t binomialFrameRoom = 128;

int32_t binomial(uint8_t n, uint8_t k) {
  checkStack(binomialFrameRoom, locCount);
  if (k > n) return 0;
  if (n == k || k == 0) return 1;
  int32_t& result = known[k][n - k];
  if (result == 0) {
    uint32_t sum =
        static_cast<uint32_t>(binomial(static_cast<uint8_t>(n - 1), static_cast<uint8_t>(k - 1))) +
        static_cast<uint32_t>(binomial(static_cast<uint8_t>(n - 1), k));
    result = static_cast<int32_t>(sum);
  }
  return result;
}

int32_t countTriangulations(uint16_t vertexCount) {
  const auto side = static_cast<uint8_t>(vertexCount - 2);
  return binomial(static_cast<uint8_t>(2 * side), side) / static_cast<int32_t>(vertexCount - 1);
}

}  // namespace vornel
