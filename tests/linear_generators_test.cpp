// splitmix64 and the linear generators over GF(2) (xoshiro256** and ++,
// xoroshiro128+, xorshift128+): their outputs against the values the
// authors' reference implementations give (as quoted by Rust's
// rand_xoshiro, from xoshiro.di.unimi.it), their jump polynomials against
// the published jump constants, and xorshift128+'s doubles against V8's
// Math.random.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "generators/engine.hpp"
#include "generators/splitmix64.hpp"
#include "generators/xoroshiro128_plus.hpp"
#include "generators/xorshift128_plus.hpp"
#include "generators/xoshiro256.hpp"

namespace {

using generators::SplitMix64;
using generators::Xoroshiro128Plus;
using generators::Xorshift128Plus;
using generators::Xoshiro256PlusPlus;
using generators::Xoshiro256StarStar;

static_assert(generators::Engine<SplitMix64> && generators::Engine<Xoshiro256StarStar> &&
              generators::Engine<Xoshiro256PlusPlus> && generators::Engine<Xoroshiro128Plus> &&
              generators::Engine<Xorshift128Plus>);

template <typename Engine>
std::vector<std::uint64_t> first_outputs(Engine engine, std::size_t count) {
  std::vector<std::uint64_t> outputs(count);
  for (auto& output : outputs) output = engine.next_native();
  return outputs;
}

// ---------------------------------------------------------------------------
// Basic: the reference implementations' first outputs.

TEST(ReferenceOutputs, SplitMix64) {
  // splitmix64.c from state 1477776061723855037.
  const std::vector<std::uint64_t> expected = {
      1985237415132408290u,  2979275885539914483u,  13511426838097143398u, 8488337342461049707u,
      15141737807933549159u, 17093170987380407015u, 16389528042912955399u, 13177319091862933652u,
      10841969400225389492u, 17094824097954834098u};
  EXPECT_EQ(first_outputs(SplitMix64(1477776061723855037u), 10), expected);
}

TEST(ReferenceOutputs, Xoshiro256StarStar) {
  // xoshiro256starstar.c from the words 1, 2, 3, 4.
  const std::vector<std::uint64_t> expected = {11520u,
                                               0u,
                                               1509978240u,
                                               1215971899390074240u,
                                               1216172134540287360u,
                                               607988272756665600u,
                                               16172922978634559625u,
                                               8476171486693032832u,
                                               10595114339597558777u,
                                               2904607092377533576u};
  EXPECT_EQ(first_outputs(Xoshiro256StarStar({1, 2, 3, 4}), 10), expected);
}

TEST(ReferenceOutputs, Xoshiro256PlusPlus) {
  // xoshiro256plusplus.c from the words 1, 2, 3, 4.
  const std::vector<std::uint64_t> expected = {41943041u,
                                               58720359u,
                                               3588806011781223u,
                                               3591011842654386u,
                                               9228616714210784205u,
                                               9973669472204895162u,
                                               14011001112246962877u,
                                               12406186145184390807u,
                                               15849039046786891736u,
                                               10450023813501588000u};
  EXPECT_EQ(first_outputs(Xoshiro256PlusPlus({1, 2, 3, 4}), 10), expected);
}

TEST(ReferenceOutputs, Xoroshiro128Plus) {
  // xoroshiro128plus.c (1.0) from the words 1, 2.
  const std::vector<std::uint64_t> expected = {3u,
                                               412333834243u,
                                               2360170716294286339u,
                                               9295852285959843169u,
                                               2797080929874688578u,
                                               6019711933173041966u,
                                               3076529664176959358u,
                                               3521761819100106140u,
                                               7493067640054542992u,
                                               920801338098114767u};
  EXPECT_EQ(first_outputs(Xoroshiro128Plus({1, 2}), 10), expected);
}

// ---------------------------------------------------------------------------
// Seeds: the state words are splitmix64's outputs from the seed, in order
// (the first four of the reference sequence above).

TEST(Seeds, WordsFromSplitMix64) {
  const std::uint64_t seed = 1477776061723855037u;
  const generators::Xoshiro256Words words = {1985237415132408290u, 2979275885539914483u,
                                             13511426838097143398u, 8488337342461049707u};
  EXPECT_EQ(Xoshiro256StarStar::seeded(seed).state(), words);
  EXPECT_EQ(Xoshiro256PlusPlus::seeded(seed).state(), words);
  EXPECT_EQ(Xoroshiro128Plus::seeded(seed).state(),
            (generators::Xoroshiro128Words{words[0], words[1]}));
  // The default is seed 0.
  EXPECT_EQ(Xoshiro256StarStar{}, Xoshiro256StarStar::seeded(0));
  EXPECT_EQ(Xoroshiro128Plus{}, Xoroshiro128Plus::seeded(0));
}

// ---------------------------------------------------------------------------
// Jumps: x^(2^k) mod the characteristic polynomial found from the step is
// the published constant, and a jump of n is n steps.

TEST(JumpPolynomials, ArePublishedConstants) {
  const auto& xoshiro = generators::xoshiro256_jumps();
  EXPECT_EQ(xoshiro.power_of_two(128), generators::xoshiro256_jump_2_128);
  EXPECT_EQ(xoshiro.power_of_two(192), generators::xoshiro256_jump_2_192);
  const auto& xoroshiro = generators::xoroshiro128_jumps();
  EXPECT_EQ(xoroshiro.power_of_two(64), generators::xoroshiro128_jump_2_64);
  EXPECT_EQ(xoroshiro.power_of_two(96), generators::xoroshiro128_jump_2_96);
  // A full period, 2^256 - 1 steps, is no step: x^(2^256) = x, as p is
  // primitive.
  generators::Xoshiro256Words x = {2, 0, 0, 0};
  EXPECT_EQ(xoshiro.power_of_two(256), x);
  EXPECT_EQ(generators::xorshift128_jumps().power_of_two(128),
            (generators::Xoroshiro128Words{2, 0}));
}

template <typename Engine>
void expect_jumps_are_steps(Engine start) {
  // Around the degree (stepped below it, by the polynomial above), a
  // power of two, and a long one.
  for (const std::uint64_t n : {0u, 1u, 127u, 128u, 129u, 255u, 256u, 257u, 1024u, 100000u}) {
    Engine jumped = start;
    jumped.discard(n);
    Engine stepped = start;
    for (std::uint64_t i = 0; i < n; ++i) stepped.next_native();
    EXPECT_EQ(jumped.state(), stepped.state()) << n;
  }
}

TEST(JumpPolynomials, JumpOfNIsNSteps) {
  expect_jumps_are_steps(Xoshiro256StarStar::seeded(42));
  expect_jumps_are_steps(Xoshiro256PlusPlus::seeded(7));
  expect_jumps_are_steps(Xoroshiro128Plus::seeded(42));
  expect_jumps_are_steps(Xorshift128Plus::seeded(42));
  SplitMix64 jumped(5);
  jumped.discard(1000);
  SplitMix64 stepped(5);
  for (int i = 0; i < 1000; ++i) stepped.next_native();
  EXPECT_EQ(jumped.state(), stepped.state());
}

TEST(JumpPolynomials, PublishedJumpsComposeFromSmallerOnes) {
  // jump_2_128() is 2^128 steps: two jumps of 2^127, each of them built from
  // x^(2^127) by the same polynomial arithmetic.
  const auto& xoshiro = generators::xoshiro256_jumps();
  Xoshiro256StarStar published = Xoshiro256StarStar::seeded(1);
  published.jump_2_128();
  const auto half = xoshiro.power_of_two(127);
  EXPECT_EQ(published.state(),
            xoshiro.apply(half, xoshiro.apply(half, Xoshiro256StarStar::seeded(1).state())));
}

// ---------------------------------------------------------------------------
// xorshift128+ as V8 runs it: Math.random() under node --random_seed=S
// (node v20.20.2), the values at the positions given, which straddle V8's
// blocks of 64.

TEST(V8MathRandom, DoublesFromSeed) {
  struct Case {
    std::uint64_t seed;
    std::array<double, 8> values;  // at positions 0, 1, 63, 64, 65, 127, 128, 129
  };
  const Case cases[] = {
      {42,
       {0.7939112874678715, 0.5254990606499601, 0.08156904043271651, 0.4706713645501157,
        0.2603201442309373, 0.8220546914183824, 0.4620928683779777, 0.22660586183432097}},
      {1,
       {0.147205063401058, 0.2741339589710077, 0.22860071259159165, 0.38106233616011886,
        0.725696727147541, 0.19438025892951005, 0.31359777704163605, 0.9880925805517533}},
      {12345,
       {0.9044192244068718, 0.5645421251397142, 0.2063818287503807, 0.3141187814286084,
        0.33793103351307496, 0.8802173425135491, 0.06718601670747915, 0.3054036755616345}},
  };
  const std::array<int, 8> positions = {0, 1, 63, 64, 65, 127, 128, 129};
  for (const Case& c : cases) {
    Xorshift128Plus engine = Xorshift128Plus::seeded(c.seed);
    std::vector<double> drawn(130);
    for (double& u : drawn) u = engine.next();
    for (std::size_t i = 0; i < positions.size(); ++i) {
      EXPECT_EQ(drawn[static_cast<std::size_t>(positions[i])], c.values[i])
          << "seed " << c.seed << " position " << positions[i];
    }
    // A jump of n doubles lands where n draws do, within and across blocks.
    for (const int n : {1, 63, 64, 65, 129}) {
      Xorshift128Plus jumped = Xorshift128Plus::seeded(c.seed);
      jumped.next();
      jumped.jump(static_cast<std::uint64_t>(n - 1));
      EXPECT_EQ(jumped.next(), drawn[static_cast<std::size_t>(n)]) << n;
    }
  }
}

}  // namespace
