#include "counting/count.h"

namespace vornel {
namespace {

BinomialTable known;

}  // namespace

int32_t binomial(uint8_t n, uint8_t k) {
  return binomialIn(known, n, k);
}

int32_t countTriangulations(uint16_t vertexCount) {
  return countTriangulationsIn(known, vertexCount);
}

}  // namespace vornel
