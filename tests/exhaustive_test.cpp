// Every state of every generator, checked against exact integer references:
// the whole period of RANMC (2^30 states) and all 2147483646 states of the
// minimal standard generator through RANPI, RANPS and RANPR; and every clock
// reading of a day, each hundredth of a second. Each check runs in one
// thread per core over slices of the states.
//
// The references use integer arithmetic only. A value n x 2^k, n a whole
// number, is rounded to nearest with ties to even by keeping the top bits of
// n and looking at the bits cut off; the double or single is then assembled
// from its bit fields. Nothing here goes through the extended arithmetic, so
// the references share no code with the generators they check.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <thread>
#include <vector>

#include "driver/clock_reading.hpp"
#include "generators/congruential.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "support/uint128.hpp"

namespace {

constexpr std::uint64_t minstd_modulus = 2147483647;         // 2^31 - 1
constexpr std::uint64_t minstd_states = minstd_modulus - 1;  // 1 .. 2147483646
constexpr std::uint64_t congruential_period = std::uint64_t{1} << 30;

// ---------------------------------------------------------------------------
// Exact references

// significand x 2^exponent.
struct Binary {
  std::uint64_t significand;
  int exponent;
};

// x rounded to `bits` significant bits, nearest with ties to even; requires
// x.significand > 0 and 1 <= bits <= 63.
// {0b1011, 0} to 3 bits -> {0b110, 1} (11 -> 12, the tie goes to even).
Binary round_to_bits(Binary x, int bits) {
  const int cut = static_cast<int>(std::bit_width(x.significand)) - bits;
  if (cut <= 0) return x;
  std::uint64_t kept = x.significand >> cut;
  const std::uint64_t rest = x.significand & ((std::uint64_t{1} << cut) - 1);
  const std::uint64_t half = std::uint64_t{1} << (cut - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // A carry into a new leading bit: 0b111|1 -> 0b1000 -> 0b100 x 2.
  if (static_cast<int>(std::bit_width(kept)) > bits) return {kept >> 1, x.exponent + cut + 1};
  return {kept, x.exponent + cut};
}

// The bit pattern of x in a binary format with `fraction_bits` stored bits
// and exponent `bias`, for x exact in it and normal; 0, the pattern of no
// number the generators may return, for any other x.
// {1, 0} -> 0x3FF0000000000000 for double (52, 1023).
std::uint64_t normal_bits(Binary x, int fraction_bits, int bias) {
  const int width = static_cast<int>(std::bit_width(x.significand));
  const int shift = fraction_bits + 1 - width;  // moves the leading 1 to its place
  const int biased = x.exponent - shift + fraction_bits + bias;
  if (width == 0 || shift < 0 || biased <= 0 || biased >= 2 * bias + 1) return 0;
  const std::uint64_t aligned = x.significand << shift;
  return static_cast<std::uint64_t>(biased) << fraction_bits |
         (aligned & ((std::uint64_t{1} << fraction_bits) - 1));
}

// Bits of the double nearest to n x 2^exponent.
std::uint64_t nearest_double_bits(std::uint64_t n, int exponent) {
  return normal_bits(round_to_bits({n, exponent}, 53), 52, 1023);
}

// Bits of the single nearest to n x 2^exponent, rounded once.
std::uint32_t nearest_single_bits(std::uint64_t n, int exponent) {
  return static_cast<std::uint32_t>(normal_bits(round_to_bits({n, exponent}, 24), 23, 127));
}

// Bits of the single reached by rounding n x 2^exponent to double first.
std::uint32_t single_through_double_bits(std::uint64_t n, int exponent) {
  return static_cast<std::uint32_t>(
      normal_bits(round_to_bits(round_to_bits({n, exponent}, 53), 24), 23, 127));
}

// Bits of the double nearest to n / 100; requires n < 2^24. n / 100 is
// n x 2^k / 25 x 2^-(k+2): with n x 2^k just below 2^63 the quotient has at
// least 57 bits, and one more bit below them, set when the division leaves a
// remainder, stands for everything cut off. 114 / 100 -> 0x3FF23D70A3D70A3D.
std::uint64_t nearest_double_bits_of_hundredths(std::uint64_t n) {
  if (n == 0) return 0;
  const int k = 63 - static_cast<int>(std::bit_width(n));
  const std::uint64_t scaled = n << k;
  const std::uint64_t quotient = scaled / 25;
  const std::uint64_t sticky = scaled % 25 != 0 ? 1 : 0;
  return nearest_double_bits(quotient << 1 | sticky, -k - 3);
}

// floor(P x reciprocal) when the product of P and 2147483649 / 2^62 is
// formed with a `bits`-bit significand: 53 in double precision, 64 in the
// extended format. Requires P < 2^46, so the exact product is below 2^77.
std::uint64_t truncated_quotient(std::uint64_t product, int bits) {
  const support::UInt128 exact = support::multiply_64x64(product, 2147483649u);
  const int width =
      exact.high != 0 ? 128 - std::countl_zero(exact.high) : 64 - std::countl_zero(exact.low);
  const int cut = std::max(width - bits, 0);  // 0 .. 24
  if (cut == 0) return exact.low >> 62;       // exact, and below 2^64
  std::uint64_t kept = exact.low >> cut | exact.high << (64 - cut);
  const std::uint64_t rest = exact.low & ((std::uint64_t{1} << cut) - 1);
  const std::uint64_t half = std::uint64_t{1} << (cut - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) {
    // A carry out of 64 bits leaves 2^64 x 2^cut.
    if (++kept == 0) return std::uint64_t{1} << (cut + 2);
  }
  return kept >> (62 - cut);
}

// base^exponent modulo `modulus`, by squaring; requires modulus <= 2^32, so
// no product leaves 64 bits.
std::uint64_t power_modulo(std::uint64_t base, std::uint64_t exponent, std::uint64_t modulus) {
  std::uint64_t result = 1 % modulus;
  base %= modulus;
  for (; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = result * base % modulus;
    base = base * base % modulus;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Findings of one slice, merged in slice order

// How many states failed a check, and the first of them.
struct Failures {
  std::uint64_t count = 0;
  std::int64_t first_state = 0;

  void note(bool failed, std::int64_t state) {
    if (failed && count++ == 0) first_state = state;
  }
  void merge(const Failures& other) {
    if (count == 0) first_state = other.first_state;
    count += other.count;
  }
};

// The smallest and largest number drawn, by bit pattern (both positive, so
// the patterns order as the numbers), and the states that gave them. Where
// several states give the same number (singles near 1 cover about 128 states
// each), the smallest goes to the first state noted and the largest to the
// last: in increasing order of the states, the lowest and the highest.
struct Extremes {
  std::uint64_t smallest_bits = ~std::uint64_t{0};
  std::uint64_t largest_bits = 0;
  std::int64_t smallest_state = 0;
  std::int64_t largest_state = 0;

  void note(std::uint64_t bits, std::int64_t state) {
    if (bits < smallest_bits) smallest_bits = bits, smallest_state = state;
    if (bits >= largest_bits) largest_bits = bits, largest_state = state;
  }
  void merge(const Extremes& other) {
    note(other.smallest_bits, other.smallest_state);
    note(other.largest_bits, other.largest_state);
  }
};

// Runs work(first, last) over slices of [0, count), one thread per core, and
// returns the findings in slice order.
template <typename Findings, typename Work>
std::vector<Findings> in_slices(std::uint64_t count, const Work& work) {
  const std::uint64_t slices = std::max(1u, std::thread::hardware_concurrency());
  std::vector<Findings> findings(slices);
  std::vector<std::thread> workers;
  for (std::uint64_t i = 0; i < slices; ++i) {
    workers.emplace_back(
        [&, i] { findings[i] = work(count * i / slices, count * (i + 1) / slices); });
  }
  for (std::thread& worker : workers) worker.join();
  return findings;
}

std::uint64_t bits_of(double x) {
  return std::bit_cast<std::uint64_t>(x);
}
std::uint32_t bits_of(float x) {
  return std::bit_cast<std::uint32_t>(x);
}

// True when 0 < x < 1.
bool strictly_inside_unit(double x) {
  return x > 0.0 && x < 1.0;
}
bool strictly_inside_unit(float x) {
  return x > 0.0f && x < 1.0f;
}

// ---------------------------------------------------------------------------
// RANMC over its whole period

struct CongruentialFindings {
  Failures wrong_value;    // Z differs from the double nearest to (2^62 + 2147483649 s) / 2^63
  Failures outside_unit;   // Z is not strictly between 0 and 1
  Failures not_one_mod_4;  // a state outside the residue class of 1
  Failures early_return;   // back at 1 before 2^30 steps
  Extremes extremes;
  std::int32_t last_state = 0;  // the state after the slice's last step
};

// Steps k in [first, last) of the sequence from MSEED = 1, starting at the
// state 663608941^first mod 2^32. The slices overlap in nothing, and each
// must end where the next one starts: that ties every slice to the sequence
// the generator itself produces, not just to the power.
TEST(Ranmc, WholePeriodOfTwoToTheThirty) {
  const auto findings = in_slices<CongruentialFindings>(
      congruential_period, [](std::uint64_t first, std::uint64_t last) {
        CongruentialFindings f;
        auto seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(
            power_modulo(generators::congruential_multiplier, first, std::uint64_t{1} << 32)));
        for (std::uint64_t step = first; step < last; ++step) {
          const double z = generators::RANMC(seed);
          const auto numerator =
              static_cast<std::uint64_t>((std::int64_t{1} << 62) + std::int64_t{2147483649} * seed);
          f.wrong_value.note(bits_of(z) != nearest_double_bits(numerator, -63), seed);
          f.outside_unit.note(!strictly_inside_unit(z), seed);
          f.not_one_mod_4.note((static_cast<std::uint32_t>(seed) & 3u) != 1u, seed);
          f.early_return.note(seed == 1 && step + 1 != congruential_period, seed);
          f.extremes.note(bits_of(z), seed);
        }
        f.last_state = seed;
        return f;
      });

  CongruentialFindings all;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const CongruentialFindings& f = findings[i];
    all.wrong_value.merge(f.wrong_value);
    all.outside_unit.merge(f.outside_unit);
    all.not_one_mod_4.merge(f.not_one_mod_4);
    all.early_return.merge(f.early_return);
    all.extremes.merge(f.extremes);
    const std::uint64_t next_start = congruential_period * (i + 1) / findings.size();
    EXPECT_EQ(static_cast<std::uint32_t>(f.last_state),
              power_modulo(generators::congruential_multiplier, next_start, std::uint64_t{1} << 32))
        << "slice " << i;
  }
  EXPECT_EQ(all.wrong_value.count, 0u) << "first at state " << all.wrong_value.first_state;
  EXPECT_EQ(all.outside_unit.count, 0u) << "first at state " << all.outside_unit.first_state;
  EXPECT_EQ(all.not_one_mod_4.count, 0u) << "first at state " << all.not_one_mod_4.first_state;
  EXPECT_EQ(all.early_return.count, 0u);
  // Back at 1 after exactly 2^30 steps, never before: with every state
  // congruent to 1 mod 4, all 2^30 of them were visited once.
  EXPECT_EQ(findings.back().last_state, 1);
  // 2^-63 at the smallest state, 1 - 2^-31 at the largest.
  EXPECT_EQ(all.extremes.smallest_bits, 0x3C00000000000000u);
  EXPECT_EQ(all.extremes.smallest_state, -2147483647);
  EXPECT_EQ(all.extremes.largest_bits, 0x3FEFFFFFFFC00000u);
  EXPECT_EQ(all.extremes.largest_state, 2147483645);
}

// ---------------------------------------------------------------------------
// The minimal standard generator over all its states

// The successor 16807 s mod 2147483647, exactly.
std::uint64_t exact_successor(std::uint64_t state) {
  return state * 16807 % minstd_modulus;
}

struct SchrageFindings {
  Failures wrong_successor;  // the Schrage step differs from 16807 s mod 2147483647
  Failures wrong_value;      // RANPI's Z differs from the double nearest to 4294967297 s / 2^63
  Failures outside_unit;
  Failures early_return;  // back at 1 before 2147483646 steps
  Extremes extremes;
  std::int32_t last_state = 0;
};

// The orbit of 1, step k in [first, last) from 16807^first mod 2147483647.
// Every step is checked against the exact successor, so the states visited
// are those of the exact orbit; the first return to 1 after 2147483646 steps
// then shows that the orbit holds every state once.
TEST(Ranpi, EveryStateOfTheOrbitOfOne) {
  const auto findings =
      in_slices<SchrageFindings>(minstd_states, [](std::uint64_t first, std::uint64_t last) {
        SchrageFindings f;
        auto seed = static_cast<std::int32_t>(power_modulo(16807, first, minstd_modulus));
        for (std::uint64_t step = first; step < last; ++step) {
          const std::int32_t next = generators::minstd_step(seed);
          f.wrong_successor.note(
              static_cast<std::uint64_t>(next) != exact_successor(static_cast<std::uint64_t>(seed)),
              seed);
          seed = next;
          const double z = generators::ranpi_value(seed);
          f.wrong_value.note(bits_of(z) != nearest_double_bits(
                                               static_cast<std::uint64_t>(seed) * 4294967297u, -63),
                             seed);
          f.outside_unit.note(!strictly_inside_unit(z), seed);
          f.early_return.note(seed == 1 && step + 1 != minstd_states, seed);
          f.extremes.note(bits_of(z), seed);
        }
        f.last_state = seed;
        return f;
      });

  SchrageFindings all;
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const SchrageFindings& f = findings[i];
    all.wrong_successor.merge(f.wrong_successor);
    all.wrong_value.merge(f.wrong_value);
    all.outside_unit.merge(f.outside_unit);
    all.early_return.merge(f.early_return);
    all.extremes.merge(f.extremes);
    const std::uint64_t next_start = minstd_states * (i + 1) / findings.size();
    EXPECT_EQ(static_cast<std::uint64_t>(f.last_state),
              power_modulo(16807, next_start, minstd_modulus))
        << "slice " << i;
  }
  EXPECT_EQ(all.wrong_successor.count, 0u)
      << "first from state " << all.wrong_successor.first_state;
  EXPECT_EQ(all.wrong_value.count, 0u) << "first at state " << all.wrong_value.first_state;
  EXPECT_EQ(all.outside_unit.count, 0u) << "first at state " << all.outside_unit.first_state;
  EXPECT_EQ(all.early_return.count, 0u);
  EXPECT_EQ(findings.back().last_state, 1);
  EXPECT_EQ(all.extremes.smallest_bits, 0x3E00000000100000u);
  EXPECT_EQ(all.extremes.smallest_state, 1);
  EXPECT_EQ(all.extremes.largest_bits, 0x3FEFFFFFFFA00000u);
  EXPECT_EQ(all.extremes.largest_state, 2147483646);
}

struct SingleFindings {
  Failures wrong_value;  // Y differs from the single nearest to 16777213 s / 2^55
  Failures outside_unit;
  Extremes extremes;
  // The states where rounding the exact product through double would give
  // another single; only a few are expected.
  std::vector<std::int32_t> double_rounding_differs;
};

TEST(Ranps, EveryState) {
  const auto findings =
      in_slices<SingleFindings>(minstd_states, [](std::uint64_t first, std::uint64_t last) {
        SingleFindings f;
        for (std::uint64_t i = first; i < last; ++i) {
          const auto seed = static_cast<std::int32_t>(i + 1);
          const std::uint64_t product = std::uint64_t{16777213} * (i + 1);  // below 2^55
          const float y = generators::ranps_value(seed);
          const std::uint32_t expected = nearest_single_bits(product, -55);
          f.wrong_value.note(bits_of(y) != expected, seed);
          f.outside_unit.note(!strictly_inside_unit(y), seed);
          f.extremes.note(bits_of(y), seed);
          if (single_through_double_bits(product, -55) != expected) {
            f.double_rounding_differs.push_back(seed);
          }
        }
        return f;
      });

  SingleFindings all;
  for (const SingleFindings& f : findings) {
    all.wrong_value.merge(f.wrong_value);
    all.outside_unit.merge(f.outside_unit);
    all.extremes.merge(f.extremes);
    all.double_rounding_differs.insert(all.double_rounding_differs.end(),
                                       f.double_rounding_differs.begin(),
                                       f.double_rounding_differs.end());
  }
  EXPECT_EQ(all.wrong_value.count, 0u) << "first at state " << all.wrong_value.first_state;
  EXPECT_EQ(all.outside_unit.count, 0u) << "first at state " << all.outside_unit.first_state;
  EXPECT_EQ(all.extremes.smallest_bits, 0x2FFFFFFDu);
  EXPECT_EQ(all.extremes.smallest_state, 1);
  EXPECT_EQ(all.extremes.largest_bits, 0x3F7FFFFDu);
  EXPECT_EQ(all.extremes.largest_state, 2147483646);
  // Exactly three states over the whole range; the generator gets them right
  // (wrong_value above), a product rounded to double first would not.
  EXPECT_EQ(all.double_rounding_differs,
            (std::vector<std::int32_t>{1012225365, 1549096277, 2024450730}));
}

struct RealFindings {
  Failures wrong_state;           // the new DSEED differs from 16807 s mod 2147483647
  Failures differs_from_schrage;  // ... or from the successor RANPI and RANPS take
  Failures wrong_quotient;        // P x reciprocal truncated is not floor(P / 2147483647)
  Failures wrong_value;           // Z differs from the double nearest to 2147483649 t / 2^62
  Failures outside_unit;
  Extremes extremes;
};

// RANPR from every state s: P = 16807 s, K = P x reciprocal truncated, the
// new state t = P - K x 2147483647, Z = t x reciprocal. The new state is
// exactly P - K x 2147483647, so a right state is a right K: the routine's
// own quotient is floor(P / 2147483647) for every state. The quotient is
// checked as well for the product rounded to double and to the extended
// format, the two ways a host may form it.
TEST(Ranpr, EveryState) {
  const auto findings =
      in_slices<RealFindings>(minstd_states, [](std::uint64_t first, std::uint64_t last) {
        RealFindings f;
        for (std::uint64_t i = first; i < last; ++i) {
          const std::uint64_t seed = i + 1;
          const auto state = static_cast<std::int64_t>(seed);
          generators::RanprState step(static_cast<double>(seed));
          const double value = generators::RANPR(step);
          const std::uint64_t successor = exact_successor(seed);
          f.wrong_state.note(step.seed() != static_cast<double>(successor), state);
          f.differs_from_schrage.note(step.seed() != static_cast<double>(generators::minstd_step(
                                                         static_cast<std::int32_t>(seed))),
                                      state);
          const std::uint64_t product = seed * 16807;
          const std::uint64_t quotient = product / minstd_modulus;
          f.wrong_quotient.note(truncated_quotient(product, 53) != quotient ||
                                    truncated_quotient(product, 64) != quotient,
                                state);
          f.wrong_value.note(bits_of(value) != nearest_double_bits(successor * 2147483649u, -62),
                             state);
          f.outside_unit.note(!strictly_inside_unit(value), state);
          f.extremes.note(bits_of(value), static_cast<std::int64_t>(successor));
        }
        return f;
      });

  RealFindings all;
  for (const RealFindings& f : findings) {
    all.wrong_state.merge(f.wrong_state);
    all.differs_from_schrage.merge(f.differs_from_schrage);
    all.wrong_quotient.merge(f.wrong_quotient);
    all.wrong_value.merge(f.wrong_value);
    all.outside_unit.merge(f.outside_unit);
    all.extremes.merge(f.extremes);
  }
  EXPECT_EQ(all.wrong_state.count, 0u) << "first from state " << all.wrong_state.first_state;
  EXPECT_EQ(all.differs_from_schrage.count, 0u)
      << "first from state " << all.differs_from_schrage.first_state;
  EXPECT_EQ(all.wrong_quotient.count, 0u) << "first from state " << all.wrong_quotient.first_state;
  EXPECT_EQ(all.wrong_value.count, 0u) << "first from state " << all.wrong_value.first_state;
  EXPECT_EQ(all.outside_unit.count, 0u) << "first from state " << all.outside_unit.first_state;
  // The smallest and largest numbers, at the new states 1 and 2147483646.
  EXPECT_EQ(all.extremes.smallest_bits, 0x3E00000000200000u);
  EXPECT_EQ(all.extremes.smallest_state, 1);
  EXPECT_EQ(all.extremes.largest_bits, 0x3FEFFFFFFFC00000u);
  EXPECT_EQ(all.extremes.largest_state, 2147483646);
}

// ---------------------------------------------------------------------------
// Every clock reading of a day

// Each of the 8 640 000 readings from 00:00:00.00 to 23:59:59.99 is the
// double nearest to its value in seconds since midnight: the one rounding
// of the extended sum of the whole seconds and the hundredths.
TEST(ClockReading, EveryHundredthOfADayIsTheNearestDouble) {
  constexpr std::uint64_t readings = std::uint64_t{24} * 3600 * 100;
  EXPECT_EQ(nearest_double_bits_of_hundredths(114), 0x3FF23D70A3D70A3Du);  // 1.14
  EXPECT_EQ(nearest_double_bits_of_hundredths(readings - 1), bits_of(86399.99));
  const auto findings = in_slices<Failures>(readings, [](std::uint64_t first, std::uint64_t last) {
    Failures wrong;
    for (std::uint64_t n = first; n < last; ++n) {
      const auto whole = static_cast<std::int32_t>(n / 100);
      const double reading = driver::seconds_since_midnight(
          {whole / 3600, whole / 60 % 60, whole % 60, static_cast<std::int32_t>(n % 100)});
      wrong.note(bits_of(reading) != nearest_double_bits_of_hundredths(n),
                 static_cast<std::int64_t>(n));
    }
    return wrong;
  });
  Failures all;
  for (const Failures& f : findings) all.merge(f);
  EXPECT_EQ(all.count, 0u) << "first at hundredth " << all.first_state;
}

}  // namespace
