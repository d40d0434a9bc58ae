#include "counting/count.h"

#include <gtest/gtest.h>

namespace vornel {
namespace {

TEST(Binomial, SmallValues) {
  EXPECT_EQ(binomial(0, 0), 1);
  EXPECT_EQ(binomial(5, 5), 1);
  EXPECT_EQ(binomial(5, 0), 1);
  EXPECT_EQ(binomial(4, 2), 6);
  EXPECT_EQ(binomial(8, 4), 70);
  // The binomial behind the largest count below: 601080390 / 17 = 35357670, the triangulations of
  // 18 vertices.
  EXPECT_EQ(binomial(32, 16), 601080390);
  EXPECT_EQ(binomial(3, 5), 0);  // k above n: no recursion that never ends
}

TEST(CountTriangulations, CatalanNumbersForEveryRunnableN) {
  const int32_t expected[] = {1,    2,     5,     14,     42,     132,     429,     1430,
                              4862, 16796, 58786, 208012, 742900, 2674440, 9694845, 35357670};
  // The table starts at the triangle, so n = 3 reads expected[0] and n = 18 reads expected[15],
  // its last entry.
  for (uint16_t n = 3; n <= 18; ++n)
    EXPECT_EQ(countTriangulations(n), expected[n - 3]) << "N=" << n;
}

}  // namespace
}  // namespace vornel
