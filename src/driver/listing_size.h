// The listing's size, known before it is made, so that its space can be reserved ahead.
#pragma once
#include <cstdint>

namespace vornel {

// The bytes of the listing's lines of the convex N-gon, the count line not among them, for N
// in 3 .. 18.
uint64_t listingBytes(uint16_t vertexCount);

}  // namespace vornel
