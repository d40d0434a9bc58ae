// The number of triangulations of a convex N-gon: C(2(N-2), N-2) div (N-1). The one computation
// of it in the program: the run's count line, and at compile time the sizes that depend on it.
#pragma once
#include <cstdint>
#include <type_traits>

#include "platform/stack_guard.h"

namespace vornel {

// The largest N whose count signed 32-bit arithmetic computes exactly: C(32, 16) div 17. Its
// binomial's recursion meets only C(n, k) with k and n - k both at most N - 2, the sides of the
// table of values kept.
constexpr unsigned maxCountedVertexCount = 18;
constexpr unsigned binomialSide = maxCountedVertexCount - 2;

// The results already computed, by k and n - k; 0 marks one not yet known (no C(n, k) with
// k <= n is 0).
struct BinomialTable {
  int32_t known[binomialSide + 1][binomialSide + 1];
};

// The room one call's frame takes, with some to spare; the calls go at most n deep.
constexpr uintptr_t binomialFrameRoom = 128;

// C(n, k) by the addition rule, each value computed once into `table`; 0 when k > n. For
// k <= n, both k and n - k are at most binomialSide. Signed 32-bit results, wrapping as 32-bit
// arithmetic does where the value does not fit. At compile time the stack is the compiler's,
// and is not checked.
constexpr int32_t binomialIn(BinomialTable& table, uint8_t n, uint8_t k) {
  if (!std::is_constant_evaluated()) checkStack(binomialFrameRoom, locCount);
  if (k > n) return 0;
  if (n == k || k == 0) return 1;
  int32_t& result = table.known[k][n - k];
  if (result == 0) {
    uint32_t sum = static_cast<uint32_t>(binomialIn(table, static_cast<uint8_t>(n - 1),
                                                    static_cast<uint8_t>(k - 1))) +
                   static_cast<uint32_t>(binomialIn(table, static_cast<uint8_t>(n - 1), k));
    result = static_cast<int32_t>(sum);
  }
  return result;
}

// The Catalan number of index N - 2, for N in 3 .. maxCountedVertexCount.
constexpr int32_t countTriangulationsIn(BinomialTable& table, uint16_t vertexCount) {
  const auto side = static_cast<uint8_t>(vertexCount - 2);
  return binomialIn(table, static_cast<uint8_t>(2 * side), side) /
         static_cast<int32_t>(vertexCount - 1);
}

// The same at compile time, in a table of its own.
constexpr int32_t triangulationCount(uint16_t vertexCount) {
  BinomialTable table{};
  return countTriangulationsIn(table, vertexCount);
}

// The same for the run, in one table kept for the run: binomial for k and n - k at most
// binomialSide (or k > n), countTriangulations for N in 3 .. maxCountedVertexCount.
int32_t binomial(uint8_t n, uint8_t k);
int32_t countTriangulations(uint16_t vertexCount);

}  // namespace vornel
