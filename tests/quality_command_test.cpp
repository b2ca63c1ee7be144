// rngcmp quality end to end: the real program's figures against facts from
// outside the code (published spectral figures, brute force on small moduli,
// periods by walking, the selections' edge values worked by hand), its
// usage errors, one run in every format read back and against its golden
// files, Ctrl-C, and its SVG rendered. The analysis of the four selections'
// whole periods (FourSelections) runs with the exhaustive checks.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/child_process.hpp"
#include "tests/golden_files.hpp"

namespace {

using nlohmann::json;
using testing_support::ChildResult;
using testing_support::program_path;
using testing_support::rngcmp;
using testing_support::run_program_with_arguments;

json quality_json(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "quality");
  arguments.insert(arguments.end(), {"--format", "json"});
  const ChildResult result = rngcmp(arguments);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return json::parse(result.out);
}

const json& dimension(const json& generator, int t) {
  for (const json& d : generator.at("spectral_test").at("dimensions")) {
    if (d.at("t") == t) return d;
  }
  throw std::runtime_error("no dimension " + std::to_string(t));
}

// --- Brute force, independent of the program -----------------------------------

// a^k x mod m by plain multiplication; m < 2^32.
std::uint64_t step(std::uint64_t x, std::uint64_t a, std::uint64_t m) {
  return x * a % m;
}

// The period of x <- a x mod m from `start`, by walking.
std::uint64_t walked_period(std::uint64_t a, std::uint64_t m, std::uint64_t start) {
  std::uint64_t x = step(start, a, m), n = 1;
  while (x != start) x = step(x, a, m), ++n;
  return n;
}

// nu_t^2 of the lattice of a modulo m, t = 2 or 3, by trying every s2 (and
// s3) up to the bound nu_t <= gamma_t^(1/2) m^(1/t) (gamma_2^2 = 4/3,
// gamma_3^3 = 2), each with the nearest s1 = -(s2 a + s3 a^2) mod m.
std::uint64_t brute_nu_squared(std::int64_t a, std::int64_t m, int t) {
  const auto bound =
      static_cast<std::int64_t>(
          std::ceil(std::sqrt(t == 2 ? 4.0 / 3 : std::cbrt(2.0)) * std::pow(double(m), 1.0 / t))) +
      1;
  std::uint64_t best = static_cast<std::uint64_t>(m) * static_cast<std::uint64_t>(m);  // (m, 0, 0)
  const std::int64_t a2 = a * a % m;
  const std::int64_t s3_bound = t == 3 ? bound : 0;
  for (std::int64_t s3 = -s3_bound; s3 <= s3_bound; ++s3) {
    for (std::int64_t s2 = -bound; s2 <= bound; ++s2) {
      if (s2 == 0 && s3 == 0) continue;
      std::int64_t s1 = -((s2 * a + s3 * a2) % m) % m;
      if (s1 > m / 2) s1 -= m;
      if (s1 < -m / 2) s1 += m;
      for (const std::int64_t c : {s1, s1 + m, s1 - m}) {
        const auto length = static_cast<std::uint64_t>(c * c + s2 * s2 + s3 * s3);
        best = std::min(best, length);
      }
    }
  }
  return best;
}

// --- Published and worked facts ----------------------------------------------------

TEST(QualityFacts, RanduHasItsFifteenPlanes) {
  // 65539 modulo 2^31: every triple on 15 planes, nu_3^2 = 118 from the
  // vector (9, -6, 1) (x_(n+2) = 6 x_(n+1) - 9 x_n mod 2^31); the period
  // from an odd start is 2^29. 65539 = 3 mod 8 is not 5 mod 8: its own
  // lattice is tested.
  const json document =
      quality_json({"--multiplier", "65539", "--modulus", "2147483648", "--dimensions", "3"});
  const json& randu = document.at("generators").at(0);
  EXPECT_EQ(randu.at("period").at("length"), 536870912);
  EXPECT_EQ(dimension(randu, 3).at("nu_squared"), 118);
  EXPECT_EQ(dimension(randu, 3).at("hyperplanes"), 15);
  EXPECT_EQ(randu.at("spectral_test").at("lattice"), "full modulus");
  EXPECT_EQ(randu.at("spectral_test").at("rating"), "failed");
}

TEST(QualityFacts, MinimalStandardAsPublished) {
  // 16807 modulo 2^31 - 1 in the table of the spectral test (TAOCP vol. 2,
  // 3.3.4): nu_2^2 = 282475250 = 16807^2 + 1, nu_3^2 = 408197,
  // nu_4^2 = 21682, nu_5^2 = 4439, nu_6^2 = 895. The same for selection 2,
  // the parameters, mcg:16807:2147483647 and std::minstd_rand0.
  const std::uint64_t published[] = {282475250, 408197, 21682, 4439, 895};
  const json by_selection = quality_json(
      {"-s", "2,std-minstd-rand0,mcg:16807:2147483647", "--no-value-scan", "--dimensions", "6"});
  const json by_parameters =
      quality_json({"--multiplier", "16807", "--modulus", "2147483647", "--dimensions", "6"});
  std::vector<json> generators(by_selection.at("generators").begin(),
                               by_selection.at("generators").end());
  generators.push_back(by_parameters.at("generators").at(0));
  ASSERT_EQ(generators.size(), 4u);
  for (const json& generator : generators) {
    EXPECT_EQ(generator.at("period").at("length"), 2147483646) << generator.at("name");
    for (int t = 2; t <= 6; ++t) {
      EXPECT_EQ(dimension(generator, t).at("nu_squared"), published[t - 2]) << generator.at("name");
      EXPECT_TRUE(dimension(generator, t).at("nu_squared").is_number_unsigned());
    }
    EXPECT_EQ(generator.at("spectral_test").at("worst_dimension"), 2);
  }
}

TEST(QualityFacts, SmallModuliByBruteForce) {
  // Primes, a composite and a power of two whose multiplier is 5 mod 8
  // (tested on m/4, where the states' differences lie).
  const struct {
    std::uint64_t a, m, start;
  } cases[] = {
      {12, 101, 1},  {2, 101, 5},  {17, 997, 1},  {5, 1999, 3},  {1000, 1999, 1},
      {21, 1000, 3}, {7, 1024, 1}, {13, 1024, 1}, {37, 2048, 3},
  };
  for (const auto& c : cases) {
    const json document =
        quality_json({"--multiplier", std::to_string(c.a), "--modulus", std::to_string(c.m),
                      "--start", std::to_string(c.start), "--dimensions", "3"});
    const json& generator = document.at("generators").at(0);
    const std::string name = generator.at("name");
    EXPECT_EQ(generator.at("period").at("length"), walked_period(c.a, c.m, c.start)) << name;
    const bool quarter = (c.m & (c.m - 1)) == 0 && c.a % 8 == 5;
    const std::uint64_t m = quarter ? c.m / 4 : c.m;
    EXPECT_EQ(generator.at("spectral_test").at("modulus"), m) << name;
    EXPECT_EQ(generator.at("spectral_test").at("lattice"),
              quarter ? "quarter modulus" : "full modulus")
        << name;
    for (int t = 2; t <= 3; ++t) {
      EXPECT_EQ(
          dimension(generator, t).at("nu_squared"),
          brute_nu_squared(static_cast<std::int64_t>(c.a % m), static_cast<std::int64_t>(m), t))
          << name << " t=" << t;
    }
  }
}

// The whole analysis of the four: the value scan of every state takes a few
// seconds (minutes under an emulator), so one run serves every check, with
// the exhaustive checks.
TEST(FourSelections, PeriodsValuesAndLowBits) {
  const json document = quality_json({"--dimensions", "2"});
  const json& generators = document.at("generators");
  ASSERT_EQ(generators.size(), 4u);
  // The command line's names, the routines' beside them.
  const char* const names[] = {"mcg32", "minstd-int", "minstd-real", "minstd-single"};
  const char* const labels[] = {"RANMC", "RANPI", "RANPR", "RANPS"};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(generators.at(i).at("name"), names[i]);
    EXPECT_EQ(generators.at(i).at("label"), labels[i]);
  }
  EXPECT_EQ(document.at("schema_version"), 1);

  // Periods from the group structure. Modulo 2^32 with a multiplier 5 mod 8
  // from an odd start: 2^30, tested on the lattice of modulus 2^30; the
  // minimal standard generator: 2^31 - 2, every nonzero state.
  EXPECT_EQ(generators.at(0).at("period").at("length"), std::uint64_t{1} << 30);
  EXPECT_EQ(generators.at(0).at("spectral_test").at("lattice"), "quarter modulus");
  EXPECT_EQ(generators.at(0).at("spectral_test").at("modulus"), std::uint64_t{1} << 30);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(generators.at(i).at("period").at("length"), 2147483646);
    EXPECT_EQ(generators.at(i).at("period").at("is_longest"), true);
  }

  // The routines' own edge states (tests/generators_test.cpp's tables):
  // RANMC 2^-63 from 0x80000001 and 1 - 2^-31 from 2^31 - 3; RANPI
  // 2^-31 (1 + 2^-32) from 1 and 1 - 3 2^-32 from 2^31 - 2; RANPR
  // 2^-31 (1 + 2^-31) and 1 - 2^-31; RANPS 0x2FFFFFFD from 1 and
  // 0x3F7FFFFD (1 - 3 2^-24), from every state 2147483584 .. 2147483646:
  // RANPS rounds 16777213 s to a single, whose step near 2^55 is 2^31, and
  // 2^55 - 3 2^31 is nearest for every s from (2^55 - 3.5 2^31) / 16777213
  // = 2^31 - 2^30 / (2^24 - 3) = 2147483583.99999.. up: 63 states.
  const struct {
    double smallest;
    std::int64_t smallest_state;
    std::uint64_t smallest_states;
    double largest;
    std::int64_t largest_state;
    std::uint64_t largest_states;
  } expected[] = {
      {0x1p-63, -2147483647, 1, 1 - 0x1p-31, 2147483645, 1},
      {0x1.00000001p-31, 1, 1, 1 - 3 * 0x1p-32, 2147483646, 1},
      {0x1.00000002p-31, 1, 1, 1 - 0x1p-31, 2147483646, 1},
      {0x1.fffffap-32, 1, 1, 0x1.fffffap-1, 2147483584, 63},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    const json& values = generators.at(i).at("values");
    EXPECT_EQ(values.at("smallest").get<double>(), expected[i].smallest) << i;
    EXPECT_EQ(values.at("smallest_state"), expected[i].smallest_state) << i;
    EXPECT_EQ(values.at("largest").get<double>(), expected[i].largest) << i;
    EXPECT_EQ(values.at("largest_state"), expected[i].largest_state) << i;
    EXPECT_EQ(values.at("smallest_states"), expected[i].smallest_states) << i;
    EXPECT_EQ(values.at("largest_states"), expected[i].largest_states) << i;
    EXPECT_EQ(values.at("zero_occurs"), false);
    EXPECT_EQ(values.at("one_occurs"), false);
    EXPECT_EQ(values.at("complete"), true);
  }
  // The doubles are one-to-one with the states; RANPS's singles are not.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(generators.at(i).at("values").at("distinct"),
              generators.at(i).at("values").at("states"));
  }
  EXPECT_LT(generators.at(3).at("values").at("distinct"),
            generators.at(3).at("values").at("states"));
  EXPECT_GT(generators.at(3).at("values").at("most_states_per_value"), 1);

  // RANMC's bits k >= 2 are the state's, whose bit k repeats after 2^(k-1)
  // steps (x = 1 mod 4, a = 5 mod 8).
  const json& periods = generators.at(0).at("low_bits").at("periods");
  for (int k = 2; k < 32; ++k) EXPECT_EQ(periods.at(k), std::uint64_t{1} << (k - 1)) << k;
}

TEST(QualityFacts, TheSmallestModuliRunThroughTheBattery) {
  // x <- 2 x mod 3 alternates 1/3 and 2/3; x <- 3 x mod 4 1/4 and 3/4: the
  // exact figures by hand (period 2; nu_2^2 = 2 from s = (1, 1), as 1 + 2 = 3
  // and 1 + 3 = 4), and a battery whose tests fail rather than end it.
  const struct {
    const char* multiplier;
    const char* modulus;
    std::uint64_t nu_squared;
  } cases[] = {{"2", "3", 2}, {"3", "4", 2}};
  for (const auto& c : cases) {
    const json document = quality_json({"--multiplier", c.multiplier, "--modulus", c.modulus,
                                        "--dimensions", "2", "--tests", "small"});
    const json& generator = document.at("generators").at(0);
    EXPECT_EQ(generator.at("period").at("length"), 2) << c.modulus;
    EXPECT_EQ(dimension(generator, 2).at("nu_squared"), c.nu_squared) << c.modulus;
    EXPECT_EQ(generator.at("battery").at("pass"), 0) << c.modulus;
    const json& gap = document.at("battery").at("tests").at(4);
    EXPECT_EQ(gap.at("test"), "gap");
    EXPECT_EQ(gap.at("results").at(0).at("verdict"), "fail");
  }
}

// --- Usage errors ------------------------------------------------------------

TEST(QualityUsage, OneLineAndStatusTwo) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"--multiplier", "65539"}, "--multiplier and --modulus go together"},
      {{"--start", "3"}, "--multiplier and --modulus go together"},
      // Each error about a parameter is prefixed by its own option.
      {{"--multiplier", "3", "--modulus", "1"},
       "--modulus: the modulus must be 2 to 2^32 (4294967296), not 1"},
      {{"--multiplier", "3", "--modulus", "4294967297"},
       "--modulus: the modulus must be 2 to 2^32 (4294967296), not 4294967297"},
      {{"--multiplier", "1", "--modulus", "2"},
       "--modulus: the modulus 2 leaves no multiplier (it must be 2 to M-1)"},
      {{"--multiplier", "1", "--modulus", "101"},
       "--multiplier: the multiplier must be 2 to 100 for the modulus 101, not 1"},
      {{"--multiplier", "101", "--modulus", "101"},
       "--multiplier: the multiplier must be 2 to 100 for the modulus 101, not 101"},
      {{"--multiplier", "6", "--modulus", "9"},
       "--multiplier: the multiplier 6 shares the factor 3 with the modulus 9"},
      {{"--multiplier", "5", "--modulus", "7", "--start", "0"},
       "--start: the start must be 1 to 6 for the modulus 7, not 0"},
      {{"--multiplier", "5", "--modulus", "7", "--start", "7"},
       "--start: the start must be 1 to 6 for the modulus 7, not 7"},
      // A start sharing a factor with the modulus: from 2, 5 x mod 8 stays 2.
      {{"--multiplier", "5", "--modulus", "8", "--start", "2"},
       "--start: the start 2 shares the factor 2 with the modulus 8"},
      {{"--multiplier", "x", "--modulus", "7"},
       "--multiplier: 'x' is not a number: write decimal digits, 0x and hex digits, 2^k or 2^k-c"},
      {{"--multiplier", "5", "--modulus", "7e0"}, "--modulus: '7e0' is not a number"},
      {{"--multiplier", "5", "--modulus", "7", "--start", "1e0"}, "--start: '1e0' is not a number"},
      // -s mcg: in the same words.
      {{"-s", "mcg:5:8:2"},
       "--selection: generator 'mcg:5:8:2': the start 2 shares the factor 2 with the modulus 8"},
      {{"-s", "mcg:1:2"}, "the modulus 2 leaves no multiplier (it must be 2 to M-1)"},
      {{"--dimensions", "1"}, "the largest dimension must lie in 2 .. 8, not 1"},
      {{"--dimensions", "9"}, "the largest dimension must lie in 2 .. 8, not 9"},
      {{"--dimensions", "two"}, "'two' is not 2 to 8"},
      {{"--tests", "huge"}, "'huge' is not small, standard or large"},
      {{"--tests-only"}, "--tests-only needs --tests small|standard|large"},
      {{"--tests", "small", "--tests-only", "--verify"}, "--tests-only leaves out"},
      {{"-s", "2,2"}, "--selection: RANPI is given twice"},
      // The long name compare and quality had before, still read.
      {{"--selections", "2,2"}, "--selection: RANPI is given twice"},
      {{"-s", "5"}, "'5' is not a generator"},
      {{"-s", "1,,2"}, "'' is not a generator"},
      {{"-s", "mt19937"}, "'mt19937' is not a generator"},
      {{"-s", "mcg:6:9"}, "the multiplier 6 shares the factor 3 with the modulus 9"},
      {{"--threads", "0"}, "'0' is not a count from 1 to 1024"},
      // A flag takes no value: the parser would read "--verify=false" as
      // --verify, and "--verify=x" ended the process with status 134.
      {{"--verify=false"}, "--verify takes no value"},
      {{"--no-value-scan=x"}, "--no-value-scan takes no value"},
      {{"--tests", "small", "--tests-only=maybe"}, "--tests-only takes no value"},
      {{"--format", "xml"}, "'xml' is not text, csv, json, markdown or svg"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"quality"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ChildResult result = rngcmp(arguments);
    const std::string shown = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(result.status, 2) << shown;
    EXPECT_EQ(result.out, "") << shown;
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << shown << result.err;
    EXPECT_EQ(result.err.rfind("rngcmp: ", 0), 0u) << shown << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << shown << result.err;
  }
}

// A generator that is not congruential has its period from its
// construction said as known, in every format: xoshiro256**'s 2^256 - 1
// (Blackman and Vigna), ChaCha's 2^64 blocks of 16 words.
TEST(QualityKnownPeriods, PeriodsKnownFromTheConstructionInEveryFormat) {
  const std::vector<std::string> arguments = {"quality", "-s", "xoshiro256**,chacha20"};
  const struct {
    const char* format;
    std::vector<std::string> expected;
  } cases[] = {
      {"text",
       {"period      2^256 - 1 outputs (a primitive characteristic polynomial of degree\n"
        "            256), known from the construction, not computed.",
        "period      2^68 words for each key and stream (2^64 blocks of 16), known from\n"}},
      {"csv",
       {"xoshiro256**,xoshiro256**,period,known,,2^256 - 1 outputs (a primitive "
        "characteristic polynomial of degree 256)\n",
        "chacha20,chacha20,period,known,,2^68 words for each key and stream (2^64 blocks of "
        "16)\n"}},
      {"json",
       {"\"known_period\": \"2^256 - 1 outputs (a primitive characteristic polynomial of "
        "degree 256)\""}},
      {"markdown",
       {"| xoshiro256** | 2^256 - 1 outputs (a primitive characteristic polynomial of degree "
        "256), known | | | | not a congruential generator | |"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> with_format = arguments;
    with_format.insert(with_format.end(), {"--format", c.format});
    const ChildResult result = rngcmp(with_format);
    ASSERT_EQ(result.status, 0) << result.err;
    for (const std::string& expected : c.expected) {
      EXPECT_NE(result.out.find(expected), std::string::npos) << c.format << "\n" << result.out;
    }
  }
}

// --- One run in every format ----------------------------------------------------

// A run with every part: the exact facts of three selections, of RANDU, of
// std::minstd_rand0 and of a reference generator that has none, and the
// small battery, on three threads. The text goes to standard output, every
// other format to its export file, so that one run serves the checks of
// every format; its bytes are the golden files tests/golden/quality/
// every_part.* (written with --threads 1, so they also show that the
// battery's segments, placed by jumps, give the same figures however the
// work is split). RNGCMP_UPDATE_GOLDEN=1 writes them afresh from this run:
// read the difference before committing it.
const std::vector<std::string> every_part = {
    "quality",
    "-s",
    "1,2,4,mcg:65539:2147483648,std-minstd-rand0,std-mt19937",
    "--no-value-scan",
    "--dimensions",
    "4",
    "--tests",
    "small",
    "--threads",
    "3"};

// The fields of one CSV line, with quoted fields.
std::vector<std::string> csv_fields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

void check_text(const std::string& text) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  for (const char* expected :
       {"RANMC (mcg32): period 1073741824 (the longest)", "std-mt19937: std::mt19937",
        "not a congruential generator", "worst S_3 = 0.0075: failed (below 0.1)",
        "good from 0.75 (Knuth's threshold)", "below 1e-10 or above 1 - 1e-10",
        "outside [0.0001, 1 - 0.0001]", "std-mt19937: 10 pass, 0 suspect, 0 fail."}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  // The battery's columns are headed by the labels, broken after a "-" or a
  // ":", never inside a word: "std-" over "mt19937".
  EXPECT_NE(text.find("        std-\n"), std::string::npos) << text;
  EXPECT_NE(text.find("     mt19937\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("mt1993\n"), std::string::npos) << text;
}

void check_json(const std::string& text) {
  const json document = json::parse(text);
  EXPECT_EQ(document.at("interrupted"), false);
  const json& generators = document.at("generators");
  ASSERT_EQ(generators.size(), 6u);
  EXPECT_EQ(generators.at(5).at("congruential"), false);
  EXPECT_FALSE(generators.at(5).contains("spectral_test"));
  EXPECT_TRUE(generators.at(0).at("period").at("length").is_number_unsigned());
  EXPECT_TRUE(dimension(generators.at(3), 3).at("figure_of_merit").is_number_float());
  const json& battery = document.at("battery");
  EXPECT_EQ(battery.at("thresholds").at("fail"), 1e-10);
  EXPECT_EQ(battery.at("thresholds").at("suspect"), 1e-4);
  ASSERT_EQ(battery.at("tests").size(), 10u);
  for (const json& test : battery.at("tests")) {
    ASSERT_EQ(test.at("results").size(), 6u);
    for (const json& r : test.at("results")) {
      EXPECT_TRUE(r.at("p_value").is_number());
      const double p = r.at("p_value"), left = r.at("p_left");
      const std::string verdict = r.at("verdict");
      const double tail = std::min(p, left);
      EXPECT_EQ(verdict, tail < 1e-10  ? "fail"
                         : tail < 1e-4 ? "suspect"
                                       : "pass")
          << test.at("test") << " " << r.at("generator");
    }
  }
  // Known outcomes: RANDU's triples lie on 15 planes, so the serial test on
  // triples fails; mt19937 passes every test of the small battery.
  EXPECT_EQ(battery.at("tests").at(3).at("test"), "serial triples");
  EXPECT_EQ(battery.at("tests").at(3).at("results").at(3).at("verdict"), "fail");
  EXPECT_EQ(generators.at(5).at("battery").at("fail"), 0);
  EXPECT_EQ(generators.at(5).at("battery").at("suspect"), 0);
}

void check_csv(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "generator,label,section,figure,key,value");
  int nu_squared = 0, gap_rows = 0;
  while (std::getline(lines, line)) {
    const std::vector<std::string> fields = csv_fields(line);
    ASSERT_EQ(fields.size(), 6u) << line;
    if (fields[3] == "nu_squared" && fields[0] == "mcg:65539:2147483648:1" && fields[4] == "3") {
      EXPECT_EQ(fields[1], "mcg:65539:2147483648:1");
      EXPECT_EQ(fields[5], "118");
      ++nu_squared;
    }
    if (fields[0] == "mcg32") {
      EXPECT_EQ(fields[1], "RANMC") << line;
    }
    // The gap test's parameters hold a comma: quoted, read back whole.
    if (fields[4] == "gap [0, 0.125) longest=64") ++gap_rows;
  }
  EXPECT_EQ(nu_squared, 1);
  EXPECT_EQ(gap_rows, 6 * 4);
  // The ratings' thresholds stand beside the ratings.
  for (const char* row :
       {"\n,,ratings,good_from,,0.75\n", "\n,,ratings,fair_from,,0.5\n",
        "\n,,ratings,poor_from,,0.1\n", "\n,,ratings,too_small_below_period,,16777216\n"}) {
    EXPECT_NE(text.find(row), std::string::npos) << row;
  }
}

void check_markdown(const std::string& text) {
  std::istringstream lines(text);
  std::size_t columns = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] != '|') {
      columns = 0;
      continue;
    }
    std::size_t pipes = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
      pipes += line[i] == '|' && (i == 0 || line[i - 1] != '\\');
    if (columns == 0) columns = pipes;
    EXPECT_EQ(pipes, columns) << line;
  }
  EXPECT_NE(text.find("| serial triples bits=5 t=3 | chi-square(31744) |"), std::string::npos);
}

void check_svg_text(const std::string& text) {
  EXPECT_EQ(text.rfind("<svg ", 0), 0u);
  EXPECT_NE(text.find("Figures of merit S_t"), std::string::npos);
  EXPECT_NE(text.find("red: 1/nu_2 = 5.95e-05"), std::string::npos);  // 1/sqrt(282475250)
  // The lines as an equation is written: a true minus, no unit coefficient.
  EXPECT_NE(text.find("lines \u221216807u + v = k,"), std::string::npos);
  EXPECT_EQ(text.find(" u + "), std::string::npos);
  EXPECT_NE(text.find("Battery small: p-values"), std::string::npos);
  // The ratings' thresholds beside the figures of merit; the grid's verdicts
  // as symbols, and each generator's counts in a last row.
  EXPECT_NE(text.find("good from 0.75"), std::string::npos);
  EXPECT_NE(text.find(">\u2717 0</text>"), std::string::npos);
  EXPECT_NE(text.find(">\u2713 0."), std::string::npos);
  EXPECT_NE(text.find(">pass / suspect / fail</text>"), std::string::npos);
  EXPECT_NE(text.find(">10 / 0 / 0</text>"), std::string::npos);  // std-mt19937
  // The 0.001 squares' ticks.
  EXPECT_NE(text.find(">0.0005</text>"), std::string::npos);
}

// --- Ctrl-C --------------------------------------------------------------------

// Runs the program, sends SIGINT after `delay`, and collects its output.
ChildResult interrupted(const std::vector<std::string>& arguments,
                        std::chrono::milliseconds delay) {
  int out[2], err[2];
  EXPECT_EQ(::pipe(out), 0);
  EXPECT_EQ(::pipe(err), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (const int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
    testing_support::exec_program(program_path(), arguments);
  }
  ::close(out[1]);
  ::close(err[1]);
  std::this_thread::sleep_for(delay);
  ::kill(child, SIGINT);
  ChildResult result;
  char buffer[1 << 16];
  for (ssize_t got; (got = ::read(out[0], buffer, sizeof buffer)) > 0;)
    result.out.append(buffer, got);
  for (ssize_t got; (got = ::read(err[0], buffer, sizeof buffer)) > 0;)
    result.err.append(buffer, got);
  ::close(out[0]);
  ::close(err[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST(QualityInterrupt, CtrlCWritesWhatFinishedMarkedInterrupted) {
  // During the walks of the periods, and during a battery far too long to end.
  const std::vector<std::string> cases[] = {
      {"quality", "--verify", "--format", "json", "--threads", "2"},
      {"quality", "-s", "std-ranlux24", "--tests", "large", "--tests-only", "--format", "json"},
  };
  for (const auto& arguments : cases) {
    const ChildResult result = interrupted(arguments, std::chrono::milliseconds(700));
    EXPECT_EQ(result.status, 130) << result.err;
    EXPECT_EQ(result.err, "rngcmp: interrupted; what finished before Ctrl-C is written\n");
    const json document = json::parse(result.out);
    EXPECT_EQ(document.at("interrupted"), true);
    if (document.contains("battery")) {
      EXPECT_EQ(document.at("battery").at("complete"), false);
    } else {
      // The first selection's exact figures are there even when its walk stopped.
      EXPECT_EQ(document.at("generators").at(0).at("period").at("length"), std::uint64_t{1} << 30);
    }
  }
}

TEST(QualityProgress, TheBarNamesTheCommand) {
  const ChildResult result = rngcmp({"quality", "-s", "2", "--dimensions", "2", "--no-value-scan",
                                     "--progress", "always", "--format", "csv"});
  ASSERT_EQ(result.status, 0);
  EXPECT_NE(result.err.find("\rquality  ["), std::string::npos) << result.err;
  EXPECT_EQ(result.out.rfind("generator,label,section", 0), 0u);
}

// --- The SVG -------------------------------------------------------------------

// The pixels of an 8-bit RGBA PNG, as rsvg-convert writes it.
struct Image {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  std::uint8_t alpha(std::uint32_t x, std::uint32_t y) const {
    return rgba[(y * width + x) * 4 + 3];
  }
};

std::uint32_t big_endian(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

Image decode_png(const std::string& png) {
  Image image;
  std::string compressed;
  for (std::size_t at = 8; at + 8 <= png.size();) {
    const std::uint32_t length = big_endian(png, at);
    const std::string type = png.substr(at + 4, 4);
    if (type == "IHDR") {
      image.width = big_endian(png, at + 8);
      image.height = big_endian(png, at + 12);
      EXPECT_EQ(png[at + 16], 8);  // bits per sample
      EXPECT_EQ(png[at + 17], 6);  // RGBA
    } else if (type == "IDAT") {
      compressed += png.substr(at + 8, length);
    }
    at += 12 + length;
  }
  const std::size_t stride = std::size_t{image.width} * 4;
  std::vector<std::uint8_t> raw((stride + 1) * image.height);
  uLongf raw_size = raw.size();
  EXPECT_EQ(::uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(compressed.data()),
                         compressed.size()),
            Z_OK);
  image.rgba.assign(stride * image.height, 0);
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const std::uint8_t filter = raw[y * (stride + 1)];
    const std::uint8_t* in = &raw[y * (stride + 1) + 1];
    std::uint8_t* line = &image.rgba[y * stride];
    const std::uint8_t* up = y > 0 ? &image.rgba[(y - 1) * stride] : nullptr;
    for (std::size_t i = 0; i < stride; ++i) {
      const int a = i >= 4 ? line[i - 4] : 0, b = up ? up[i] : 0, c = up && i >= 4 ? up[i - 4] : 0;
      int predicted = 0;
      switch (filter) {
        case 1:
          predicted = a;
          break;
        case 2:
          predicted = b;
          break;
        case 3:
          predicted = (a + b) / 2;
          break;
        case 4: {
          const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
          predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
          break;
        }
        default:
          break;
      }
      line[i] = static_cast<std::uint8_t>(in[i] + predicted);
    }
  }
  return image;
}

class QualityFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rngcmp-quality-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  static std::string contents(const std::string& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }

  // The pixels drawn outside the canvas: the SVG rendered, its overflow
  // shown, on a page 30 pixels larger on every side.
  int pixels_outside(const std::string& svg_file) {
    const std::string svg = contents(svg_file);
    const auto number_after = [&](const std::string& key) {
      return std::stoi(svg.substr(svg.find(key) + key.size()));
    };
    const int width = number_after("width=\""), height = number_after("height=\"");
    const std::string css = path("visible.css"), png = path("page.png");
    std::ofstream(css) << "svg { overflow: visible; }\n";
    const std::string command = fmt_command(css, width + 60, height + 60, png, svg_file);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    const Image image = decode_png(contents(png));
    int outside = 0;
    for (std::uint32_t y = 0; y < image.height; ++y) {
      for (std::uint32_t x = 0; x < image.width; ++x) {
        const bool inside = x >= 30 && y >= 30 && x < 30u + width && y < 30u + height;
        if (!inside && image.alpha(x, y) != 0) ++outside;
      }
    }
    return outside;
  }
  static std::string fmt_command(const std::string& css, int width, int height,
                                 const std::string& png, const std::string& svg) {
    return std::string(RNGCMP_RSVG_CONVERT) + " -s '" + css + "' --page-width " +
           std::to_string(width) + " --page-height " + std::to_string(height) +
           " --left 30 --top 30 -o '" + png + "' '" + svg + "' 2>&1";
  }
  std::filesystem::path directory_;
};

TEST_F(QualityFiles, TheSpillingCheckSeesATextPastTheEdge) {
  if (std::string(RNGCMP_RSVG_CONVERT).empty()) GTEST_SKIP() << "rsvg-convert not found";
  const std::string spilling = path("spilling.svg");
  std::ofstream(spilling) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
                             "height=\"40\"><text x=\"60\" y=\"20\">too long a text</text></svg>\n";
  EXPECT_GT(pixels_outside(spilling), 0);
}

// The one run of every part: each format's own checks, the bytes of each
// against its golden file, and the SVG rendered (long names, every part,
// the square and the grid) with every text on the canvas.
TEST_F(QualityFiles, OneRunInEveryFormatAsItsGoldenFile) {
  std::vector<std::string> arguments = every_part;
  const struct {
    const char* format;
    const char* golden;
    void (*check)(const std::string&);
  } exports[] = {
      {"json", "quality/every_part.json", check_json},
      {"csv", "quality/every_part.csv", check_csv},
      {"markdown", "quality/every_part.md", check_markdown},
      {"svg", "quality/every_part.svg", check_svg_text},
  };
  for (const auto& e : exports) {
    arguments.push_back(std::string("--export-") + e.format);
    arguments.push_back(path(e.format));
  }
  const ChildResult result = rngcmp(arguments);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const bool update = std::getenv("RNGCMP_UPDATE_GOLDEN") != nullptr;
  const auto against_golden = [&](const std::string& written, const char* golden) {
    SCOPED_TRACE(golden);
    if (update) {
      std::ofstream(testing_support::golden_directory / golden, std::ios::binary) << written;
    }
    EXPECT_EQ(written, testing_support::golden(golden, "(missing)"));
  };
  {
    SCOPED_TRACE("text");
    check_text(result.out);
    against_golden(result.out, "quality/every_part.txt");
  }
  for (const auto& e : exports) {
    SCOPED_TRACE(e.format);
    const std::string written = contents(path(e.format));
    e.check(written);
    against_golden(written, e.golden);
  }
  if (std::string(RNGCMP_RSVG_CONVERT).empty()) GTEST_SKIP() << "rsvg-convert not found";
  EXPECT_EQ(pixels_outside(path("svg")), 0);
}

}  // namespace
