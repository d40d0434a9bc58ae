// The number of triangulations of a convex N-gon: C(2(N-2), N-2) div (N-1).
#pragma once
#include <cstdint>

namespace vornel {

// The largest N whose count signed 32-bit arithmetic computes exactly: C(32, 16) div 17. Its
// binomial's recursion meets only C(n, k) with k and n - k both at most N - 2, the sides of the
// table of values kept.
constexpr unsigned maxCountedVertexCount = 18;
constexpr unsigned binomialSide = maxCountedVertexCount - 2;

// C(n, k) by the addition rule, each value computed once; 0 when k > n. For k <= n, both k and
// n - k are at most binomialSide. Signed 32-bit results, wrapping as 32-bit arithmetic does
// where the value does not fit.
int32_t binomial(uint8_t n, uint8_t k);

// The Catalan number of index N - 2, for N in 3 .. maxCountedVertexCount.
int32_t countTriangulations(uint16_t vertexCount);

}  // namespace vornel
