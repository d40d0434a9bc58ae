// The listing's size known ahead: the bytes of vornel.out for every N (the README's table)
// less its count line.
#include "driver/listing_size.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "counting/count.h"

namespace {

TEST(ListingSize, EveryVertexCountLessItsCountLine) {
  const uint64_t fileBytes[] = {3,        21,        83,         326,       1264,    4889,
                                18881,    74938,     296146,     1162467,   4551043, 17799484,
                                69600456, 272209806, 1065070809, 4169530405};
  for (uint16_t n = 3; n <= 18; ++n) {
    SCOPED_TRACE(n);
    const uint64_t countLine = std::to_string(vornel::countTriangulations(n)).size() + 2;
    EXPECT_EQ(vornel::listingBytes(n), fileBytes[n - 3] - countLine);
  }
}

}  // namespace
