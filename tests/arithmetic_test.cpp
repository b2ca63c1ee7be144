// Truncation, the extremes' tie rules, the 32-bit integer operations and the
// time-of-day service.

#include "support/arithmetic.hpp"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/time_of_day.hpp"
#include "tests/child_process.hpp"

namespace {

using support::Extended;

TEST(TruncateToInt32, KeepsTheLow32BitsOfTheIntegerPart) {
  const struct {
    double x;
    std::int32_t expected;
  } cases[] = {
      {-0.5, 0},
      {2147483647.9, 2147483647},
      {-2147483648.7, INT32_MIN},
      {2147483648.0, INT32_MIN},  // beyond 32 bits: modulo 2^32
      {-2147483649.0, 2147483647},
      {4294967296.5, 0},
      {16806.999999, 16806},  // the largest quotient of the real generator
  };
  for (const auto& c : cases) {
    EXPECT_EQ(support::truncate_to_int32(Extended::from_double(c.x)), c.expected) << c.x;
  }
}

TEST(Extremes, TieRulesPickTheSpecifiedOperand) {
  const Extended plus_zero = Extended::from_double(0.0);
  const Extended minus_zero = Extended::from_double(-0.0);
  // max_real returns the second operand on a tie, min_real the first.
  EXPECT_EQ(&support::max_real(plus_zero, minus_zero), &minus_zero);
  EXPECT_EQ(&support::min_real(plus_zero, minus_zero), &plus_zero);
  const Extended small = Extended::from_double(0.25);
  const Extended large = Extended::from_double(0.75);
  EXPECT_EQ(&support::max_real(small, large), &large);
  EXPECT_EQ(&support::max_real(large, small), &large);
  EXPECT_EQ(&support::min_real(small, large), &small);
  EXPECT_EQ(&support::min_real(large, small), &small);
}

TEST(Integer32, WrapsWithoutReport) {
  EXPECT_EQ(support::mul32(663608941, 663608941), -78431639);
  EXPECT_EQ(support::mul32(2147483647, 2), -2);
  std::int32_t seed = 1;
  EXPECT_EQ(support::mul32_in_place(seed, 663608941), 663608941);
  EXPECT_EQ(seed, 663608941);
}

TEST(Integer32, DivisionTruncatesTowardZero) {
  const struct {
    std::int32_t a, b, quotient, remainder;
  } cases[] = {
      {-7, 2, -3, -1},
      {7, -2, -3, 1},
      {7, 2, 3, 1},
      {INT32_MIN, -1, INT32_MIN, 0},  // 2^31 unnegated reads as -2^31, no report
      {INT32_MIN, 1, INT32_MIN, 0},
      {2147483646, 127773, 16807, 2835},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(support::div32(c.a, c.b), c.quotient) << c.a << " / " << c.b;
    EXPECT_EQ(support::rem32(c.a, c.b), c.remainder) << c.a << " rem " << c.b;
  }
}

TEST(Integer32, ZeroDivisorEndsWithTheIntegerDivideReport) {
  for (auto operation : {+[](std::int32_t d) { return support::div32(1, d); },
                         +[](std::int32_t d) { return support::rem32(1, d); }}) {
    const auto result = testing_support::run_in_child([&] { (void)operation(0); });
    EXPECT_EQ(result.err, "\r\nrun-time error R6003\r\n- integer divide by 0\r\n");
    EXPECT_EQ(result.status, 255);
  }
}

TEST(TimeOfDay, WritesOnlyTheLowHalves) {
  std::int32_t hour = 0x7FFF0000, minute = 0, second = 0, hundredths = 0;
  support::get_time_of_day(&hour, &minute, &second, &hundredths);
  EXPECT_EQ(hour & 0xFFFF0000, 0x7FFF0000);
  EXPECT_LE(hour & 0xFFFF, 23);
  EXPECT_LE(minute, 59);
  EXPECT_LE(second, 59);
  EXPECT_LE(hundredths, 99);
}

}  // namespace
