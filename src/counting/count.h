// The number of triangulations of a convex N-gon: C(2(N-2), N-2) div (N-1).
#pragma once
#include <cstdint>

namespace vornel {

// C(n, k) by the addition rule, each value computed once; 0 when k > n. Signed 32-bit results,
// wrapping as 32-bit arithmetic does where the value does not fit.
int32_t binomial(uint8_t n, uint8_t k);

// The Catalan number of index N - 2; 0 for N = 1, whose divisor is 0.
int32_t countTriangulations(uint16_t vertexCount);

}  // namespace vornel
