// The periods of the low-order bits against brute force over whole periods
// of small generators, and the state-bit periods of the selections derived
// by hand. That RANMC's bits 2 .. 31 are its state's is proven for every
// state in quality_exhaustive_test.cpp.

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "quality/low_bits.hpp"
#include "quality/period.hpp"
#include "tests/selection_names.hpp"

namespace {

using quality::CongruentialParameters;

// Each bit's least period, from the words floor(x_n 2^32 / m) of one whole
// period; a bit's period d is the least divisor of the period with
// w_(n+d) = w_n in that bit for every n (cyclically).
std::vector<std::uint64_t> brute_force_periods(const CongruentialParameters& p) {
  std::vector<std::uint32_t> words;
  std::uint64_t x = p.start;
  do {
    x = p.multiplier * x % p.modulus;
    words.push_back(static_cast<std::uint32_t>((x << 32) / p.modulus));
  } while (x != p.start);
  const std::uint64_t length = words.size();
  std::vector<std::uint64_t> periods(32, length);
  for (int k = 0; k < 32; ++k) {
    for (std::uint64_t d = 1; d <= length; ++d) {
      if (length % d != 0) continue;
      bool repeats = true;
      for (std::uint64_t n = 0; n < length && repeats; ++n) {
        repeats = ((words[n] ^ words[(n + d) % length]) >> k & 1) == 0;
      }
      if (repeats) {
        periods[k] = d;
        break;
      }
    }
  }
  return periods;
}

void expect_brute_force(const CongruentialParameters& p) {
  const quality::LowBitPeriods result = quality::low_bit_periods(p, 3, nullptr);
  const std::vector<std::uint64_t> expected = brute_force_periods(p);
  EXPECT_EQ(result.sequence_period, quality::period_of(p).length);
  for (int k = 0; k < 32; ++k) {
    ASSERT_EQ(result.period[k], expected[k])
        << "a " << p.multiplier << " m " << p.modulus << " x " << p.start << " bit " << k;
  }
}

TEST(LowBitsBruteForce, PowerOfTwoModuli) {
  // Every residue class of the multiplier mod 8 that is a unit, odd and even starts.
  for (const int e : {2, 3, 4, 5, 8, 11, 16}) {
    const std::uint64_t m = std::uint64_t{1} << e;
    for (const std::uint64_t a : {3u, 5u, 7u, 9u, 13u, 65539u, 69069u, 663608941u}) {
      if (a % m < 2) continue;
      for (const std::uint64_t x : {1u, 3u, 2u, 12u}) {
        if (x % m == 0) continue;
        expect_brute_force({a % m, m, x % m});
      }
    }
  }
}

TEST(LowBitsBruteForce, PrimeAndCompositeModuli) {
  const CongruentialParameters cases[] = {
      {3, 7, 1},
      {2, 11, 1},
      {10, 11, 3},
      {16807, 65521, 1},
      {48271, 65521, 7},
      {2, 65521, 1},
      {3, 1000, 1},
      {7, 1000, 3},
      {3, 99991, 1},
      {69621, 100003, 1},
      {12345, 1 << 20 | 1, 1},  // 2^20 + 1 = 17 61681
  };
  for (const CongruentialParameters& p : cases) expect_brute_force(p);
}

// RANMC's multiplier is 5 mod 8, so a^(2^(k-1)) = 1 mod 2^(k+1) but not
// a^(2^(k-2)) (Knuth 3.2.1.2): bit k of the states 1 mod 4 repeats every
// 2^(k-1) steps for k >= 2; bits 0 and 1 are constant. RANDU's 65539 is
// 3 mod 8: x_n mod 8 alternates 1, 3 (bit 0 constant, bit 1 period 2, bit 2
// constant 0), and a^2 = 2^32 + 6 2^16 + 9 = 1 + 8 (1 + 3 2^14) mod 2^31, so
// x_n mod 2^(j+1) has period 2^(j-1) for j >= 3, as has bit j.
TEST(LowBitsStructure, StateBitsByHand) {
  for (int k = 0; k < 32; ++k) {
    const std::uint64_t expected = k < 2 ? 1 : std::uint64_t{1} << (k - 1);
    EXPECT_EQ(quality::state_bit_period(663608941, 32, 1, k), expected) << k;
  }
  for (int j = 0; j < 31; ++j) {
    const std::uint64_t expected = j == 0 || j == 2 ? 1 : j == 1 ? 2 : std::uint64_t{1} << (j - 1);
    EXPECT_EQ(quality::state_bit_period(65539, 31, 1, j), expected) << j;
  }
}

TEST(LowBitsSelections, Ranmc) {
  const quality::LowBitPeriods ranmc = quality::low_bit_periods(test_selections::ranmc, 0, nullptr);
  EXPECT_FALSE(ranmc.stopped);
  for (int k = 2; k < 32; ++k) {
    EXPECT_EQ(ranmc.period[k], std::uint64_t{1} << (k - 1)) << k;
    EXPECT_EQ(ranmc.source[k], quality::BitPeriodSource::state_bit);
  }
  // Bits 0 and 1 of floor(u 2^32) are not the state's: with u = (2^62 +
  // 2147483649 s) / 2^63 rounded, floor(u 2^32) = s + 2^31 - [s < 0] except
  // where the rounding carries, as at s = -3 (to s + 2^31) and s = 2^31 - 3
  // (to s + 2^31 + 1, so bit 1 is set): bit 1 is not constant.
  EXPECT_GT(ranmc.period[1], 1u);
  EXPECT_EQ(ranmc.source[1], quality::BitPeriodSource::walked);
}

TEST(LowBits, StopsWhenAsked) {
  support::CountingMeter meter;
  meter.request_stop();
  const quality::LowBitPeriods result =
      quality::low_bit_periods(CongruentialParameters{16807, 2147483647, 1}, 2, &meter);
  EXPECT_TRUE(result.stopped);
}

}  // namespace
