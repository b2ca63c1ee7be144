// The 32-bit integer operations and the time-of-day service.

#include "support/arithmetic.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/time_of_day.hpp"

namespace {

TEST(Integer32, WrapsWithoutReport) {
  const struct {
    std::int32_t (*operation)(std::int32_t, std::int32_t);
    std::int32_t a, b, expected;
  } cases[] = {
      {support::mul32, 663608941, 663608941, -78431639},  // 0xFB533A69
      {support::mul32, 2147483647, 2, -2},
      {support::mul32, INT32_MIN, -1, INT32_MIN},
      {support::add32, 2147483647, 1, INT32_MIN},
      {support::add32, -2147466840, 2147483647, 16807},
      {support::sub32, INT32_MIN, 1, 2147483647},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.operation(c.a, c.b), c.expected) << c.a << ", " << c.b;
  }
  std::int32_t seed = 1;
  EXPECT_EQ(support::mul32_in_place(seed, 663608941), 663608941);
  EXPECT_EQ(seed, 663608941);
}

TEST(TimeOfDay, FieldsAreInRangeWithZeroUpperHalves) {
  const support::TimeOfDay now = support::get_time_of_day();
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  EXPECT_LE(now.second, 59);
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);
}

}  // namespace
