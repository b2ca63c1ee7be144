// The reference generators: each against the values its own library
// documents, the exact canonical double against exact rational arithmetic
// and against std::generate_canonical, the parametric generator against
// the program's own selections and brute force, and the names the command
// line reads.

#include <gtest/gtest.h>

#include <bit>
#include <boost/multiprecision/cpp_int.hpp>
#include <cfenv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "generators/canonical_double.hpp"
#include "generators/congruential.hpp"
#include "generators/minstd_int.hpp"
#include "generators/parametric_mcg.hpp"
#include "generators/reference_engines.hpp"

namespace {

using boost::multiprecision::cpp_int;
using boost::multiprecision::uint256_t;
using generators::CongruentialParameters;
using generators::ParametricMcg;

// Whether d is the double nearest to numerator / denominator (ties to
// even), in exact integers: with d = q 2^-e, q a 53-bit whole number,
// |numerator 2^e - q denominator| <= denominator / 2. Requires 0 < d < 1
// or d = 0 for a zero numerator.
::testing::AssertionResult is_nearest(double d, const cpp_int& numerator,
                                      const cpp_int& denominator) {
  if (numerator == 0) {
    return d == 0.0 ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << d;
  }
  int exponent = 0;
  const double fraction = std::frexp(d, &exponent);  // d = fraction 2^exponent
  const auto q = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  const int e = 53 - exponent;
  const cpp_int scaled = numerator << e;
  const cpp_int product = cpp_int(q) * denominator;
  const cpp_int gap = scaled > product ? cpp_int(scaled - product) : cpp_int(product - scaled);
  // The lower neighbour of a power of two is half a unit nearer: checking q
  // against both neighbours on its own scale covers it, as the nearest of
  // all doubles lies within half a unit of this scale.
  if (2 * gap < denominator) return ::testing::AssertionSuccess();
  if (2 * gap == denominator && q % 2 == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << std::hexfloat << d << " is not nearest to " << numerator << " / " << denominator;
}

// ---------------------------------------------------------------------------
// Basic: the 10000th output of each default-seeded standard engine, which
// the C++ standard requires ([rand.predef]), through the reference's own
// operations.

template <typename Reference>
typename Reference::engine_type::result_type ten_thousandth(Reference reference) {
  reference.discard(9999);
  auto engine = reference.engine();
  return engine();
}

TEST(StandardEngines, TenThousandthOutputs) {
  // minstd_rand0 and minstd_rand jump by repeated squaring here, not
  // through std's own discard.
  EXPECT_EQ(ten_thousandth(generators::StdMinstdRand0{}), 1043618065u);
  EXPECT_EQ(ten_thousandth(generators::StdMinstdRand{}), 399268537u);
  EXPECT_EQ(ten_thousandth(generators::StdMt19937{}), 4123659995u);
  EXPECT_EQ(ten_thousandth(generators::StdMt19937_64{}), 9981545732273789042u);
  EXPECT_EQ(ten_thousandth(generators::StdRanlux24{}), 9901578u);
  EXPECT_EQ(ten_thousandth(generators::StdRanlux48{}), 249142670248501u);
  EXPECT_EQ(ten_thousandth(generators::StdKnuthB{}), 1112339016u);
}

TEST(StandardEngines, NativeAndSplitWords) {
  // mt19937's word is its output; mt19937_64's words are each output's low
  // half, then its high half.
  generators::StdMt19937 mt;
  for (int i = 0; i < 9999; ++i) mt.next_u32();
  EXPECT_EQ(mt.next_u32(), 4123659995u);

  generators::StdMt19937_64 mt64;
  for (int i = 0; i < 2 * 9999; ++i) mt64.next_u32();
  const std::uint64_t low = mt64.next_u32();
  const std::uint64_t high = mt64.next_u32();
  EXPECT_EQ(high << 32 | low, 9981545732273789042u);
}

TEST(StandardEngines, NarrowOutputsGiveTheCanonicalDoublesTopBits) {
  // minstd (31 bits), ranlux24 (24) and knuth_b: the word is floor(u 2^32)
  // of the double the same state would give.
  const auto check = [](auto reference) {
    for (int i = 0; i < 1000; ++i) {
      auto copy = reference;
      const double u = copy.next();
      const std::uint32_t word = reference.next_u32();
      ASSERT_EQ(word, static_cast<std::uint32_t>(std::floor(std::ldexp(u, 32))));
      ASSERT_TRUE(copy == reference);
    }
  };
  check(generators::StdMinstdRand0{});
  check(generators::StdMinstdRand{});
  check(generators::StdRanlux24{});
  check(generators::StdRanlux48{});
  check(generators::StdKnuthB{});
}

// ---------------------------------------------------------------------------
// Selection 2's states: std::minstd_rand0, mcg:16807:2147483647 and RANPI
// step through the same sequence, and jump alike.

TEST(SelectionTwo, SameStatesAsRanpiAndMinstdRand0) {
  ParametricMcg mcg(CongruentialParameters{16807, 2147483647, 1});
  std::minstd_rand0 standard;
  std::int32_t seed = 1;
  for (int i = 0; i < 200000; ++i) {
    generators::RANPI(seed);
    mcg.next();
    const auto output = standard();
    ASSERT_EQ(mcg.state(), static_cast<std::uint64_t>(seed)) << i;
    ASSERT_EQ(output, static_cast<std::uint64_t>(seed)) << i;
  }
  generators::Ranpi jumped;
  jumped.jump(200000);
  EXPECT_EQ(mcg.state(), static_cast<std::uint64_t>(jumped.state()));
}

TEST(SelectionTwo, JumpsAgreeWithStepping) {
  // Jumps of several lengths from a stepped state, against stepping.
  for (const std::uint64_t n : {0u, 1u, 2u, 9999u, 65536u, 123457u}) {
    generators::StdMinstdRand0 jumped;
    jumped.discard(17);
    generators::StdMinstdRand0 stepped = jumped;
    auto engine = stepped.engine();
    for (std::uint64_t i = 0; i < n; ++i) engine();
    jumped.discard(n);
    EXPECT_TRUE(jumped.engine() == engine) << n;
  }
  // A jump past the period (2147483646 steps) comes back to the same state.
  generators::StdMinstdRand0 around;
  around.discard(std::uint64_t{2147483646} * 3 + 5);
  generators::StdMinstdRand0 five;
  five.discard(5);
  EXPECT_TRUE(around.engine() == five.engine());
}

// RANMC's states, read as unsigned, are mcg:663608941:4294967296's: the
// modulus 2^32 at its upper end.
TEST(SelectionOne, SameStatesAsRanmc) {
  ParametricMcg mcg(CongruentialParameters{663608941u, 4294967296u, 1u});
  std::int32_t seed = 1;
  for (int i = 0; i < 100000; ++i) {
    generators::RANMC(seed);
    const std::uint32_t word = mcg.next_u32();
    ASSERT_EQ(mcg.state(), static_cast<std::uint32_t>(seed)) << i;
    ASSERT_EQ(word, static_cast<std::uint32_t>(seed)) << i;  // floor(x 2^32 / 2^32) = x
  }
}

// ---------------------------------------------------------------------------
// PCG: the first outputs its own check programs print for seed 42 on
// stream 54 (round 1), and again after going back six steps.

#if RNGCMP_PCG
TEST(Pcg, DocumentedFirstOutputs32) {
  generators::Pcg32 generator{pcg32(42u, 54u)};
  const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                    0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (const std::uint32_t value : expected) EXPECT_EQ(generator.next_u32(), value);
  // The period is 2^64: a jump of 2^64 - 6 goes back six steps.
  generator.discard(~std::uint64_t{0} - 5);
  for (const std::uint32_t value : expected) {
    EXPECT_EQ(generator.next(), std::ldexp(static_cast<double>(value), -32));
  }
}

TEST(Pcg, DocumentedFirstOutputs64) {
  const std::uint64_t expected[] = {0x86b1da1d72062b68, 0x1304aa46c9853d39, 0xa3670e9e0dd50358,
                                    0xf9090e529a7dae00, 0xc85b9fd837996f2c, 0x606121f8e3919196};
  generators::Pcg64 words{pcg64(42u, 54u)};
  generators::Pcg64 doubles = words;
  for (const std::uint64_t value : expected) {
    const std::uint64_t low = words.next_u32();
    const std::uint64_t high = words.next_u32();
    EXPECT_EQ(high << 32 | low, value);
    EXPECT_EQ(doubles.next(), std::ldexp(static_cast<double>(value >> 11), -53));
  }
}

TEST(Pcg, DefaultSeedIsTheDocumentedOne) {
  // Default construction seeds 0xcafef00dd15ea5e5 on the default stream.
  EXPECT_TRUE(generators::Pcg32{}.engine() == pcg32(0xcafef00dd15ea5e5u));
  EXPECT_TRUE(generators::Pcg64{}.engine() == pcg64(0xcafef00dd15ea5e5u));
}
#endif

// ---------------------------------------------------------------------------
// Every reference: a jump of n doubles is n draws, and names read back.

std::vector<generators::Reference> every_reference() {
  std::vector<generators::Reference> all;
  for (const auto& row : generators::reference_rows()) all.push_back(row.make());
  for (const CongruentialParameters& parameters :
       {CongruentialParameters{65539, 2147483648, 1}, CongruentialParameters{16807, 2147483647, 42},
        CongruentialParameters{3, 7, 1}}) {
    all.push_back(generators::Reference{std::in_place_type<ParametricMcg>, parameters});
  }
  return all;
}

TEST(EveryReference, DoublesInUnitInterval) {
  for (auto generator : every_reference()) {
    std::visit(
        [](auto& engine) {
          for (int i = 0; i < 100000; ++i) {
            const double u = engine.next();
            ASSERT_TRUE(u >= 0.0 && u < 1.0) << u;
          }
        },
        generator);
  }
}

TEST(Names, EveryRowReadsBack) {
  std::vector<std::string> expected = {"std-minstd-rand0", "std-minstd-rand", "std-mt19937",
                                       "std-mt19937-64",   "std-ranlux24",    "std-ranlux48",
                                       "std-knuth-b"};
#if RNGCMP_PCG
  expected.push_back("pcg32");
  expected.push_back("pcg64");
#endif
  for (const char* name :
       {"splitmix64", "xoshiro256**", "xoshiro256++", "xoroshiro128+", "xorshift128+", "pcg64-dxsm",
        "sfc64", "chacha8", "chacha12", "chacha20"}) {
    expected.emplace_back(name);
  }
#if RNGCMP_RANDOM123
  for (const char* name : {"philox4x32-10", "philox4x64-10", "threefry4x64-20"}) {
    expected.emplace_back(name);
  }
#endif
  std::vector<std::string> names;
  for (const auto& row : generators::reference_rows()) {
    names.emplace_back(row.name);
    const generators::Reference made = row.make();
    EXPECT_EQ(generators::reference_name(made), row.name);
    EXPECT_EQ(generators::reference_description(made), row.description);
    EXPECT_EQ(row.description.find('\n'), std::string_view::npos);
  }
  EXPECT_EQ(names, expected);
  const generators::Reference randu{std::in_place_type<ParametricMcg>,
                                    CongruentialParameters{65539, 2147483648, 1}};
  EXPECT_EQ(generators::reference_name(randu), "mcg:65539:2147483648:1");
}

// A row that says "seed 0" starts from its own seed 0; the rows without
// one have no seed to take (pcg64's default is pcg-cpp's, its seed
// numpy's).
TEST(Names, TheDefaultIsTheSeedTheRowSays) {
  for (const auto& row : generators::reference_rows()) {
    const std::optional<generators::Reference> seeded = generators::reference_seeded(row.make(), 0);
    const bool says_seed_0 = row.description.find("seed 0 (") != std::string_view::npos;
    EXPECT_EQ(seeded.has_value(), says_seed_0 || row.name == "pcg64") << row.name;
    if (says_seed_0 && seeded) {
      EXPECT_TRUE(*seeded == row.make()) << row.name;
    }
  }
}

// ---------------------------------------------------------------------------
// The parametric generator.

TEST(Mcg, RanduFirstStates) {
  // RANDU from 1: 65539, 393225, 1769499, 7077969, 26542323, as published.
  ParametricMcg randu(CongruentialParameters{65539, 2147483648, 1});
  for (const std::uint64_t expected : {65539u, 393225u, 1769499u, 7077969u, 26542323u}) {
    const double u = randu.next();
    EXPECT_EQ(randu.state(), expected);
    EXPECT_EQ(u, std::ldexp(static_cast<double>(expected), -31));  // exact for m = 2^31
    EXPECT_EQ(randu.word(), expected * 2);
  }
}

TEST(Mcg, SmallGeneratorsAgainstBruteForce) {
  // Each step, the double, the word and every jump from the start against
  // plain arithmetic, for moduli prime and composite.
  const CongruentialParameters cases[] = {
      {3, 7, 1}, {5, 8, 3}, {2, 9, 4}, {7, 1000, 13}, {40692, 2147483399, 5}};
  for (const CongruentialParameters& p : cases) {
    ParametricMcg generator(p);
    std::uint64_t x = p.start;
    for (std::uint64_t n = 1; n <= 2000; ++n) {
      x = p.multiplier * x % p.modulus;
      const double u = generator.next();
      ASSERT_EQ(generator.state(), x);
      ASSERT_TRUE(is_nearest(u, cpp_int(x), cpp_int(p.modulus)));
      ASSERT_EQ(generator.word(), (cpp_int(x) << 32) / p.modulus);
      ParametricMcg jumped(p);
      jumped.discard(n);
      ASSERT_EQ(jumped.state(), x) << n;
    }
  }
}

// ---------------------------------------------------------------------------
// The canonical double.

// An engine that gives the outputs it is told, with the range of another.
template <typename Shape>
struct ScriptedEngine {
  using result_type = typename Shape::result_type;
  static constexpr result_type min() { return Shape::min(); }
  static constexpr result_type max() { return Shape::max(); }
  std::vector<result_type> outputs;
  std::size_t next = 0;
  result_type operator()() { return outputs[next++]; }
};

TEST(CanonicalDouble, ShapesOfTheStandardEngines) {
  EXPECT_EQ(generators::canonical_shape<std::minstd_rand0>().outputs, 2);
  EXPECT_EQ(generators::canonical_shape<std::knuth_b>().outputs, 2);
  EXPECT_EQ(generators::canonical_shape<std::mt19937>().outputs, 2);
  EXPECT_EQ(generators::canonical_shape<std::mt19937_64>().outputs, 1);
  EXPECT_EQ(generators::canonical_shape<std::ranlux24>().outputs, 3);
  EXPECT_EQ(generators::canonical_shape<std::ranlux48>().outputs, 2);
}

TEST(CanonicalDouble, CorrectlyRoundedForEveryEngine) {
  // The double of k outputs against S / R^k in exact integers.
  const auto check = [](auto engine) {
    using Engine = decltype(engine);
    constexpr auto shape = generators::canonical_shape<Engine>();
    const cpp_int range = shape.range == 0 ? cpp_int(1) << 64 : cpp_int(shape.range);
    for (int i = 0; i < 20000; ++i) {
      Engine copy = engine;
      cpp_int sum = 0;
      cpp_int place = 1;
      for (int k = 0; k < shape.outputs; ++k) {
        sum += cpp_int(copy() - Engine::min()) * place;
        place *= range;
      }
      const double u = generators::canonical_double(engine);
      ASSERT_TRUE(engine == copy);
      ASSERT_TRUE(is_nearest(u, sum, place)) << i;
    }
  };
  check(std::minstd_rand0{});
  check(std::minstd_rand{});
  check(std::mt19937{});
  check(std::mt19937_64{});
  check(std::ranlux24{});
  check(std::ranlux48{});
  check(std::knuth_b{});
}

#if FLT_EVAL_METHOD == 0
// Where doubles are evaluated as doubles, the standard library's own
// generate_canonical rounds a power-of-two range's sum once, as here: the
// same bits. (For minstd's range, 2147483646, it rounds a product, a sum,
// R^2 and the quotient each, so it may differ from the nearest double by a
// unit in the last place: within one unit here.)
TEST(CanonicalDouble, SameAsTheStandardLibraryOnThisHost) {
  const auto same = [](auto engine) {
    auto theirs = engine;
    for (int i = 0; i < 100000; ++i) {
      ASSERT_EQ(generators::canonical_double(engine), (std::generate_canonical<double, 53>(theirs)))
          << i;
    }
  };
  same(std::mt19937{});
  same(std::mt19937_64{});
  same(std::ranlux24{});
  same(std::ranlux48{});

  const auto near = [](auto engine) {
    auto theirs = engine;
    for (int i = 0; i < 100000; ++i) {
      const double ours = generators::canonical_double(engine);
      const double standard = std::generate_canonical<double, 53>(theirs);
      ASSERT_LE(std::fabs(ours - standard), std::ldexp(1.0, -53)) << i;
    }
  };
  near(std::minstd_rand0{});
  near(std::minstd_rand{});
  near(std::knuth_b{});
}

TEST(CanonicalDouble, ExtremeSumsAsTheStandardLibrary) {
  // The largest sums round up to 1, and both give 1 - 2^-53 instead.
  using Mt = ScriptedEngine<std::mt19937>;
  const Mt mt_cases[] = {{{0xFFFFFFFF, 0xFFFFFFFF}},
                         {{0, 0}},
                         {{0xFFFFFC00, 0xFFFFFFFF}},
                         {{0x400, 0}},
                         {{0x401, 0}},
                         {{0xC00, 0}}};
  for (Mt ours : mt_cases) {
    Mt theirs = ours;
    EXPECT_EQ(generators::canonical_double(ours), (std::generate_canonical<double, 53>(theirs)));
  }
  using Minstd = ScriptedEngine<std::minstd_rand0>;
  Minstd largest{{2147483646, 2147483646}};
  EXPECT_EQ(generators::canonical_double(largest), generators::largest_below_one);
  Minstd smallest{{1, 1}};
  EXPECT_EQ(generators::canonical_double(smallest), 0.0);
}
#endif

TEST(CanonicalDouble, NearestQuotientAndScaledCases) {
  struct Quotient {
    std::uint64_t numerator, denominator;
  };
  const std::uint64_t two53 = std::uint64_t{1} << 53;
  const Quotient quotients[] = {
      {1, 3},
      {2, 3},
      {1, 2},
      {two53 + 1, two53 * 2},                        // a tie: 1/2 + 2^-54 rounds to even, 1/2
      {two53 + 3, two53 * 2},                        // a tie rounding up to 1/2 + 2^-52
      {4611686009837453315u, 4611686009837453316u},  // rounds to 1
      {1, 4611686009837453316u},
      {(std::uint64_t{1} << 63) - 2, (std::uint64_t{1} << 63) - 1},
      {1, (std::uint64_t{1} << 63) - 1},
      {123456789, 4294967291},
  };
  for (const Quotient& q : quotients) {
    EXPECT_TRUE(is_nearest(generators::nearest_quotient(q.numerator, q.denominator),
                           cpp_int(q.numerator), cpp_int(q.denominator)))
        << q.numerator << " / " << q.denominator;
  }
  EXPECT_EQ(generators::nearest_quotient(two53 + 1, two53 * 2), 0.5);
  EXPECT_EQ(generators::nearest_quotient(two53 + 3, two53 * 2), 0.5 + std::ldexp(1.0, -52));

  struct Scaled {
    std::uint64_t high, low;
    int bits;
  };
  const Scaled scaled[] = {
      {0, 1, 64},
      {0, ~std::uint64_t{0}, 64},      // rounds to 1
      {0xFF, 0x8000000000000000, 72},  // 2^63 + 2^71 - ...: ties
      {0x80, 0x0000000000000400, 72},  // a tie between 2^71 and its next
      {0x80, 0x0000000000000401, 72},  // just above the tie
      {0xFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 96},
      {1, 0, 96},
      {0x7FFFFFFFFFFFFFFF, 0x123456789ABCDEF0, 127},
  };
  for (const Scaled& s : scaled) {
    const cpp_int value = (cpp_int(s.high) << 64) + s.low;
    EXPECT_TRUE(
        is_nearest(generators::nearest_scaled(s.high, s.low, s.bits), value, cpp_int(1) << s.bits))
        << s.high << " " << s.low;
  }
}

// The double nearest to numerator / denominator, computed apart from the
// program in 256-bit integers: the significand q = round(n 2^e / d), ties
// to even, on the scale e that puts n 2^e / d in [2^52, 2^53), then q 2^-e;
// a quotient that rounds to 1 gives 1 - 2^-53, as the canonical double
// does. Requires numerator < denominator < 2^127.
double expected_canonical(const uint256_t& numerator, const uint256_t& denominator) {
  if (numerator == 0) return 0.0;
  int e = 52 + static_cast<int>(msb(denominator)) - static_cast<int>(msb(numerator));
  const uint256_t lowest = denominator << 52;
  while ((numerator << e) < lowest) ++e;
  while ((numerator << e) >= (lowest << 1)) --e;
  const uint256_t scaled = numerator << e;
  uint256_t q = scaled / denominator;
  const uint256_t remainder = scaled - q * denominator;
  if (2 * remainder > denominator || (2 * remainder == denominator && (q & 1) != 0)) ++q;
  const double u = std::ldexp(static_cast<double>(q.convert_to<std::uint64_t>()), -e);
  return u < 1.0 ? u : generators::largest_below_one;
}

// S and R^k of an engine's next k outputs, in 256-bit integers.
template <typename Engine>
std::pair<uint256_t, uint256_t> canonical_fraction(Engine& engine) {
  constexpr auto shape = generators::canonical_shape<Engine>();
  const uint256_t range = shape.range == 0 ? uint256_t(1) << 64 : uint256_t(shape.range);
  uint256_t sum = 0;
  uint256_t place = 1;
  for (int k = 0; k < shape.outputs; ++k) {
    sum += uint256_t(static_cast<std::uint64_t>(engine() - Engine::min())) * place;
    place *= range;
  }
  return {sum, place};
}

// Long prefixes of every standard engine from its default seed: each double
// bit for bit as the independent computation gives it. Between them they
// cover every path of the rounding: the low significand estimate that the
// remainder corrects (some 1 in 500 quotients), the carry of a rounding
// into the next binade, sums of 64 to 96 bits and their sticky bits.
TEST(CanonicalDouble, LongPrefixesAgainstMultiprecision) {
  const auto check = [](auto engine, int count) {
    using Engine = decltype(engine);
    Engine theirs = engine;
    for (int i = 0; i < count; ++i) {
      const auto [sum, denominator] = canonical_fraction(theirs);
      const double u = generators::canonical_double(engine);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(u),
                std::bit_cast<std::uint64_t>(expected_canonical(sum, denominator)))
          << std::hexfloat << u << " at double " << i;
    }
    ASSERT_TRUE(engine == theirs);
  };
  check(std::minstd_rand0{}, 1000000);
  check(std::minstd_rand{}, 1000000);
  check(std::knuth_b{}, 1000000);
  check(std::mt19937{}, 1000000);
  check(std::mt19937_64{}, 1000000);
  check(std::ranlux24{}, 200000);
  check(std::ranlux48{}, 100000);
}

// The sums at the edges of minstd's range, R = 2147483646, R^2 = D: S = 0,
// the smallest and largest sums, the sums either side of every power of two
// times D (the binades' edges), and the sums nearest the midpoints between
// doubles (where the rounding decides), as the engine's two outputs.
TEST(CanonicalDouble, EdgesOfMinstdsRange) {
  using Minstd = ScriptedEngine<std::minstd_rand0>;
  const std::uint64_t range = 2147483646;
  const uint256_t denominator = uint256_t(range) * range;
  std::vector<uint256_t> sums = {0,
                                 1,
                                 2,
                                 3,
                                 denominator - 1,
                                 denominator - 2,
                                 denominator / 2,
                                 denominator / 2 - 1,
                                 denominator / 2 + 1};
  for (int power = 1; power <= 61; ++power) {
    const uint256_t edge = denominator >> power;  // D 2^-power, rounded down
    for (int k = 0; k <= 2; ++k) sums.push_back(edge - 1 + k);
  }
  // Midpoints: (2j + 1) 2^-(54 + b) D for sample j on binades b, and the
  // sums next to them.
  std::mt19937_64 source(71);
  for (int binade = 0; binade <= 60; binade += 3) {
    for (int i = 0; i < 20; ++i) {
      const uint256_t odd = (uint256_t(source() >> 11) | (uint256_t(1) << 52)) * 2 + 1;
      const uint256_t midpoint = (odd * denominator) >> (54 + binade);
      for (int k = 0; k <= 3; ++k) {
        if (midpoint - 1 + k < denominator) sums.push_back(midpoint - 1 + k);
      }
    }
  }
  for (const uint256_t& sum : sums) {
    const auto low = static_cast<std::uint_fast32_t>((sum % range).convert_to<std::uint64_t>());
    const auto high = static_cast<std::uint_fast32_t>((sum / range).convert_to<std::uint64_t>());
    Minstd engine{{low + 1, high + 1}};
    EXPECT_EQ(generators::canonical_double(engine), expected_canonical(sum, denominator))
        << "S = " << sum;
  }
}

// The reciprocal against 2^(g+62) / d in exact integers, for the divisors
// at the ends of the range and the standard engines' own.
TEST(CanonicalDouble, ExactDivisors) {
  const std::uint64_t divisors[] = {1,
                                    2,
                                    3,
                                    4,
                                    7,
                                    2147483647,
                                    4611686009837453316u,  // minstd's R^2
                                    std::uint64_t{1} << 62,
                                    (std::uint64_t{1} << 62) + 1,
                                    (std::uint64_t{1} << 63) - 1};
  for (const std::uint64_t d : divisors) {
    const generators::ExactDivisor divisor = generators::exact_divisor(d);
    EXPECT_EQ(divisor.value, d);
    EXPECT_EQ(divisor.width, std::bit_width(d));
    EXPECT_EQ(cpp_int(divisor.reciprocal), (cpp_int(1) << (divisor.width + 62)) / d) << d;
  }
}

// The quotients at the ends of the divisors' range, where the remainder's
// arithmetic modulo 2^64 has the least room: d near 2^63, n near d.
TEST(CanonicalDouble, NearestQuotientAtTheEnds) {
  const std::uint64_t divisors[] = {2,
                                    3,
                                    5,
                                    (std::uint64_t{1} << 62) - 1,
                                    std::uint64_t{1} << 62,
                                    (std::uint64_t{1} << 63) - 25,
                                    (std::uint64_t{1} << 63) - 1};
  for (const std::uint64_t d : divisors) {
    for (const std::uint64_t n : {std::uint64_t{1}, d / 3, d / 2, d / 2 + 1, d - 2, d - 1}) {
      if (n == 0 || n >= d) continue;
      EXPECT_TRUE(is_nearest(generators::nearest_quotient(n, d), cpp_int(n), cpp_int(d)))
          << n << " / " << d;
    }
  }
}

// The words and significands the rounding is built of, by their bits.
TEST(CanonicalDouble, WordsAndSignificands) {
  const std::uint64_t two52 = std::uint64_t{1} << 52;
  EXPECT_EQ(generators::from_significand(two52, 0), 1.0);
  EXPECT_EQ(generators::from_significand(2 * two52, -1), 1.0);  // a rounding's carry
  EXPECT_EQ(generators::from_significand(2 * two52 - 1, -1), generators::largest_below_one);
  EXPECT_EQ(generators::from_significand(two52 + 1, -1022), 0x1.0000000000001p-1022);

  EXPECT_EQ(generators::nearest_scaled_word(0, 64), 0.0);
  EXPECT_EQ(generators::nearest_scaled_word(1, 64), 0x1p-64);
  EXPECT_EQ(generators::nearest_scaled_word(~std::uint64_t{0}, 64), 1.0);   // rounds up to 1
  EXPECT_EQ(generators::nearest_scaled_word(0x0020000000000001, 54), 0.5);  // a tie, to even
  EXPECT_EQ(generators::nearest_scaled_word(0x0020000000000003, 54), 0x1.0000000000002p-1);
  EXPECT_EQ(generators::nearest_scaled_word(0xFFFFFFFFFFFFFC00, 64), 1.0);  // a tie, up to even
  EXPECT_EQ(generators::nearest_scaled_word(0xFFFFFFFFFFFFFBFF, 64), generators::largest_below_one);
  EXPECT_EQ(generators::nearest_scaled_word(0xFFFFFFFFFFFFF400, 64), 0x1.ffffffffffffep-1);
  EXPECT_EQ(generators::nearest_scaled_word(0x8000000000000C00, 64), 0x1.0000000000002p-1);
  EXPECT_EQ(generators::nearest_scaled_word(0x8000000000000BFF, 64), 0x1.0000000000001p-1);
  // The bits below a wider sum's top 64 decide a tie of those 64: 2^-1 +
  // 2^-54 is a tie (to even, 2^-1), 2^-1 + 2^-54 + 2^-72 is not.
  EXPECT_EQ(generators::nearest_scaled(1, 0x0000000000000400, 72), 0x1p-8);
  EXPECT_EQ(generators::nearest_scaled(0x80, 0x0000000000040000, 72), 0x1p-1);
  EXPECT_EQ(generators::nearest_scaled(0x80, 0x0000000000040001, 72), 0x1.0000000000001p-1);
  EXPECT_EQ(generators::nearest_scaled(0x80, 0x00000000000C0000, 72), 0x1.0000000000002p-1);
}

#if defined(FE_TOWARDZERO) && defined(FE_UPWARD) && defined(FE_DOWNWARD)
// The doubles are integer arithmetic throughout: under every rounding mode
// the same bits as under rounding to nearest.
TEST(CanonicalDouble, SameUnderEveryRoundingMode) {
  const auto draws = [] {
    std::vector<double> numbers;
    std::minstd_rand0 minstd;
    std::mt19937 twister;
    std::ranlux24 ranlux;
    for (int i = 0; i < 20000; ++i) {
      numbers.push_back(generators::canonical_double(minstd));
      numbers.push_back(generators::canonical_double(twister));
      numbers.push_back(generators::canonical_double(ranlux));
      numbers.push_back(generators::nearest_quotient(static_cast<std::uint64_t>(i) * 40503 + 1,
                                                     (std::uint64_t{1} << 62) + 12345));
    }
    return numbers;
  };
  const std::vector<double> nearest = draws();
  for (const int mode : {FE_TOWARDZERO, FE_UPWARD, FE_DOWNWARD}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    const std::vector<double> numbers = draws();
    std::fesetround(FE_TONEAREST);
    ASSERT_EQ(numbers, nearest) << "rounding mode " << mode;
  }
}
#endif

TEST(CanonicalDouble, NearestQuotientRandomAgainstExact) {
  std::mt19937_64 source(20240601);
  for (int i = 0; i < 100000; ++i) {
    std::uint64_t d = source() >> (1 + source() % 62);
    if (d < 2) d = 2;
    const std::uint64_t n = source() % d;
    ASSERT_TRUE(is_nearest(generators::nearest_quotient(n, d), cpp_int(n), cpp_int(d)));
  }
}

}  // namespace
