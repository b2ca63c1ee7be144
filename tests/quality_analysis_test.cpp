// The analysis record and its verdict line, from facts established by hand
// or by the other tests' references: RANDU's period 2^29 and nu_3^2 = 118,
// and the selections' periods.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "generators/minstd_int.hpp"
#include "quality/analysis.hpp"
#include "quality/verdict.hpp"
#include "tests/selection_names.hpp"

namespace {

using quality::AnalysisOptions;

TEST(Analysis, RanduVerdict) {
  AnalysisOptions options;
  options.largest_dimension = 3;
  options.verify = true;
  const quality::GeneratorAnalysis randu = quality::analyse(
      quality::CongruentialParameters{65539, std::uint64_t{1} << 31, 1}, options, nullptr);
  // S_3 = sqrt(118) / (2^(1/6) 2^(31/3)) = 0.0075; w = 2 x, so bit 0 is 0.
  EXPECT_EQ(randu.verdict,
            "x <- 65539 x mod 2147483648: period 536870912 (the longest), walked; spectral test "
            "failed (worst S_3 = 0.008); bit 0 is constant");
  ASSERT_TRUE(randu.walk);
  EXPECT_TRUE(randu.walk->confirmed());
  EXPECT_FALSE(randu.stopped);
}

TEST(Analysis, SelectionsWithoutTheScan) {
  AnalysisOptions options;
  options.scan_values = false;
  const std::vector<quality::GeneratorAnalysis> all = quality::analyse_selections(options, nullptr);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].name, "RANMC");
  EXPECT_EQ(all[0].period.length, std::uint64_t{1} << 30);
  EXPECT_EQ(all[0].spectral.lattice, quality::LatticeKind::quarter_modulus);
  EXPECT_EQ(all[0].spectral.dimensions.size(), 7u);
  // RANMC's bit 2 is its state's bit 2, which alternates (states 1, 5 mod 8).
  EXPECT_NE(all[0].verdict.find("bit 2 repeats after 2 steps"), std::string::npos)
      << all[0].verdict;
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(all[i].period.length, 2147483646u);
    EXPECT_NE(all[i].verdict.find("period 2147483646 (the longest)"), std::string::npos);
    EXPECT_FALSE(all[i].values);
  }
  // The three minimal standard versions share one lattice: 16807's S_2 =
  // 0.3375 as published (quality_hyperplanes_test.cpp) is their worst.
  EXPECT_NE(all[1].verdict.find("spectral test poor (worst S_2 = 0.338)"), std::string::npos)
      << all[1].verdict;
}

// Generators of every kind of modulus, from the smallest to the largest the
// arithmetic takes: each bit's period divides the sequence's (w_n repeats
// with it), and every spectral dimension is there.
TEST(Analysis, CustomGeneratorsOfEveryKind) {
  const quality::CongruentialParameters cases[] = {
      {2, 3, 1},                                // the smallest prime modulus
      {3, 4, 1},                                // the smallest power of two with a multiplier
      {3, 4294967291, 7},                       // the largest prime below 2^32
      {5, std::uint64_t{1} << 32, 3},           // the largest modulus
      {4294967295, std::uint64_t{1} << 32, 1},  // -1: period 2
      {7, 1000000000, 1},                       // composite
      {65539, std::uint64_t{1} << 31, 7},       // RANDU from another start
      {48271, 2147483647, 12345},
  };
  for (const quality::CongruentialParameters& p : cases) {
    ASSERT_FALSE(generators::parameter_problem(p));
    const quality::GeneratorAnalysis a = quality::analyse(p, AnalysisOptions{}, nullptr);
    SCOPED_TRACE(a.verdict);
    EXPECT_FALSE(a.stopped);
    EXPECT_EQ(a.spectral.dimensions.size(), 7u);
    EXPECT_EQ(a.low_bits.sequence_period, a.period.length);
    for (int k = 0; k < 32; ++k) EXPECT_EQ(a.period.length % a.low_bits.period[k], 0u) << k;
  }
}

TEST(Analysis, Ratings) {
  EXPECT_STREQ(quality::spectral_rating(0.75), "good");
  EXPECT_STREQ(quality::spectral_rating(0.7499), "fair");
  EXPECT_STREQ(quality::spectral_rating(0.5), "fair");
  EXPECT_STREQ(quality::spectral_rating(0.3375), "poor");
  EXPECT_STREQ(quality::spectral_rating(0.0075), "failed");
}

TEST(Analysis, OptionsAndWork) {
  AnalysisOptions options;
  EXPECT_FALSE(quality::options_error(options));
  options.largest_dimension = 9;
  EXPECT_EQ(quality::options_error(options).value_or(""),
            "the largest dimension must lie in 2 .. 8, not 9");
  options.largest_dimension = 8;
  EXPECT_EQ(quality::expected_work(test_selections::ranmc, options), std::uint64_t{1} << 30);
  options.verify = true;
  EXPECT_EQ(quality::expected_work(test_selections::ranps, options), 2u * 2147483646u);
}

TEST(Analysis, StopsEarly) {
  support::CountingMeter meter;
  meter.request_stop();
  const quality::GeneratorAnalysis stopped =
      quality::analyse(test_selections::ranpi, AnalysisOptions{}, &meter);
  EXPECT_TRUE(stopped.stopped);
  EXPECT_NE(stopped.verdict.find("(stopped early)"), std::string::npos);
}

}  // namespace

namespace {

// A generator this small is judged by its size first, whatever its lattice:
// x <- 5 x mod 8 from 1 runs 1, 5 (period 2, by hand), and its S_t are
// high only because so few points make a lattice.
TEST(Verdict, ATinyGeneratorIsJudgedByItsSizeFirst) {
  const quality::GeneratorAnalysis tiny =
      quality::analyse(quality::CongruentialParameters{5, 8, 1}, AnalysisOptions{}, nullptr);
  EXPECT_EQ(tiny.period.length, 2u);
  EXPECT_TRUE(quality::judged_by_size(tiny));
  EXPECT_EQ(tiny.verdict.rfind("x <- 5 x mod 8: too small, judged by its size first (period "
                               "below 2^24); period 2",
                               0),
            0u)
      << tiny.verdict;
  // 16807 modulo 2^31 - 1 is not: its period is 2^31 - 2.
  AnalysisOptions options;
  options.largest_dimension = 2;
  const quality::GeneratorAnalysis minstd =
      quality::analyse(quality::CongruentialParameters{16807, 2147483647, 1}, options, nullptr);
  EXPECT_FALSE(quality::judged_by_size(minstd));
  EXPECT_EQ(minstd.verdict.find("too small"), std::string::npos);
}

TEST(Verdict, RatingsFollowTheirStatedThresholds) {
  const struct {
    double figure;
    const char* rating;
    const char* range;
  } cases[] = {
      {1.0, "good", "from 0.75"},      {0.75, "good", "from 0.75"},
      {0.7499, "fair", "0.5 to 0.75"}, {0.5, "fair", "0.5 to 0.75"},
      {0.338, "poor", "0.1 to 0.5"},   {0.1, "poor", "0.1 to 0.5"},
      {0.0075, "failed", "below 0.1"},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(quality::spectral_rating(c.figure), c.rating) << c.figure;
    EXPECT_STREQ(quality::rating_range(c.figure), c.range) << c.figure;
  }
  // The note that every output gives beside the verdicts says the same.
  const std::string note = quality::rating_thresholds_note();
  for (const char* words : {"good from 0.75", "fair from 0.5", "poor from 0.1", "failed below",
                            "below 2^24 (16777216) is too small"}) {
    EXPECT_NE(note.find(words), std::string::npos) << words;
  }
}

// What RANPS's verdict says of its low bits, checked on its own numbers: bit
// k = 0..7 of floor(u 2^32) is 0 for every u >= 2^(k-8), and each such bit
// is 1 for some smaller u (so its period is still the full one).
TEST(Verdict, RanpsLowBitsAreZeroWhereItsVerdictSays) {
  std::array<bool, 8> set_below{};
  // States spread over the period, and the first ones, whose values are the
  // smallest (state s gives about s / 2^31).
  for (std::int64_t step : {1, 4093, 524287}) {
    for (std::int64_t s = 1; s < 2147483647; s += step) {
      if (step == 1 && s > 20000000) break;
      const float u = generators::ranps_value(static_cast<std::int32_t>(s));
      const auto word = static_cast<std::uint32_t>(static_cast<double>(u) * 0x1p32);
      for (int k = 0; k < 8; ++k) {
        const bool bit = (word >> k) & 1u;
        if (static_cast<double>(u) >= std::ldexp(1.0, k - 8)) {
          ASSERT_FALSE(bit) << "state " << s << " bit " << k;
        } else if (bit) {
          set_below[static_cast<std::size_t>(k)] = true;
        }
      }
    }
  }
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(set_below[static_cast<std::size_t>(k)]) << k;

  AnalysisOptions options;
  options.scan_values = false;
  options.largest_dimension = 2;
  const quality::GeneratorAnalysis ranps =
      quality::analyse(test_selections::ranps, options, nullptr);
  EXPECT_NE(ranps.verdict.find("every bit has the full period, but bit k = 0..7 is 0 for every u "
                               "from 2^(k-8) up"),
            std::string::npos)
      << ranps.verdict;
  const quality::GeneratorAnalysis ranpi =
      quality::analyse(test_selections::ranpi, options, nullptr);
  EXPECT_TRUE(quality::zero_bits_note(ranpi).empty());
}

}  // namespace
