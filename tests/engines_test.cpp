// What every engine promises, checked once for all of them: the program's
// four, the reference generators and the parametric congruential generator.
// A new engine joins by a line in the lists below.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <type_traits>
#include <variant>

#include "generators/engine.hpp"
#include "generators/reference_engines.hpp"
#include "generators/selections.hpp"

namespace {

using namespace generators;

// How each engine is made for the tests, and how its 32-bit word follows
// from the number drawn by the same step, as its documentation says.
enum class WordRule { floor_of_number, own_output, exact_quotient };

// By default an engine is made default-seeded and its word is its own
// output; the cases below say otherwise.
template <typename E>
struct Case {
  static E make() { return E{}; }
  static constexpr WordRule rule = WordRule::own_output;
};
template <>
struct Case<Ranmc> {
  static Ranmc make() { return Ranmc{}; }
  static constexpr WordRule rule = WordRule::floor_of_number;
};
template <>
struct Case<Ranpi> {
  static Ranpi make() { return Ranpi{}; }
  static constexpr WordRule rule = WordRule::floor_of_number;
};
template <>
struct Case<Ranpr> {
  static Ranpr make() { return Ranpr{}; }
  static constexpr WordRule rule = WordRule::floor_of_number;
};
template <>
struct Case<Ranps> {
  static Ranps make() { return Ranps{}; }
  static constexpr WordRule rule = WordRule::floor_of_number;
};
template <typename Std, WordForm form>
struct Case<StandardEngine<Std, form>> {
  static StandardEngine<Std, form> make() { return {}; }
  static constexpr WordRule rule =
      form == WordForm::canonical ? WordRule::floor_of_number : WordRule::own_output;
};
template <>
struct Case<ParametricMcg> {
  // RANDU, whose modulus is a power of two and whose words are its states.
  static ParametricMcg make() { return ParametricMcg({65539, std::uint64_t{1} << 31, 1}); }
  static constexpr WordRule rule = WordRule::exact_quotient;
};

// The four and every alternative of Reference: an engine added there is
// tested here with no change.
template <typename Variant>
struct WithTheFour;
template <typename... References>
struct WithTheFour<std::variant<References...>> {
  using type = testing::Types<Ranmc, Ranpi, Ranpr, Ranps, References...>;
};

template <typename E>
class EveryEngine : public testing::Test {};
using Engines = WithTheFour<Reference>::type;
TYPED_TEST_SUITE(EveryEngine, Engines);

template <typename E>
class EveryCongruentialEngine : public testing::Test {};
using CongruentialEngines = testing::Types<Ranmc, Ranpi, Ranpr, Ranps, ParametricMcg>;
TYPED_TEST_SUITE(EveryCongruentialEngine, CongruentialEngines);

// A jump of n lands where n steps do, from the start and from a state
// reached by stepping; the next numbers agree bit for bit.
TYPED_TEST(EveryEngine, JumpOfNIsNSteps) {
  static_assert(Engine<TypeParam>);
  for (const std::uint64_t from : {0u, 17u}) {
    for (const std::uint64_t n : {0u, 1u, 2u, 7u, 1000u, 65537u}) {
      TypeParam stepped = Case<TypeParam>::make();
      for (std::uint64_t i = 0; i < from; ++i) stepped.next();
      TypeParam jumped = stepped;
      for (std::uint64_t i = 0; i < n; ++i) stepped.next();
      jumped.jump(n);
      ASSERT_TRUE(jumped == stepped) << "from " << from << ", n " << n;
      for (int i = 0; i < 3; ++i) ASSERT_EQ(jumped.next(), stepped.next());
    }
  }
}

// A copy is a value of its own: it draws what the original draws, and
// stepping one leaves the other.
TYPED_TEST(EveryEngine, CopiesDrawTheSameNumbers) {
  TypeParam original = Case<TypeParam>::make();
  TypeParam copy = original;
  EXPECT_TRUE(copy == original);
  const auto first = copy.next();
  EXPECT_FALSE(copy == original);
  EXPECT_EQ(original.next(), first);
  EXPECT_TRUE(copy == original);
}

// The number lies in [0, 1], its double is the number widened, and the
// word is what the engine's documentation says it is: floor(u 2^32) of the
// number drawn by the same step, the engine's own output, or
// floor(x 2^32 / m) for a congruential state x.
TYPED_TEST(EveryEngine, WordAndDoubleAgreeWithTheDocumentedOutputs) {
  TypeParam engine = Case<TypeParam>::make();
  for (int i = 0; i < 20000; ++i) {
    TypeParam same_step = engine;
    const auto number = same_step.next();
    TypeParam widened = engine;
    const double u = next_double(widened);
    ASSERT_EQ(u, static_cast<double>(number));
    ASSERT_TRUE(u >= 0.0 && u <= 1.0) << u;
    const std::uint32_t word = engine.next_u32();
    if constexpr (Case<TypeParam>::rule == WordRule::floor_of_number) {
      ASSERT_EQ(word, static_cast<std::uint32_t>(std::floor(std::ldexp(u, 32)))) << i;
      ASSERT_TRUE(engine == same_step) << "the word took another step than the number";
    } else if constexpr (Case<TypeParam>::rule == WordRule::exact_quotient) {
      // 0 <= x 2^32 - w m < m; with x < m <= 2^32 and w < 2^32 every
      // term stays below 2^64.
      const std::uint64_t scaled = engine.residue() << 32;
      const std::uint64_t m = engine.modulus().value();
      const std::uint64_t below = std::uint64_t{word} * m;
      ASSERT_LE(below, scaled) << i;
      ASSERT_LT(scaled - below, m) << i;
      ASSERT_TRUE(engine == same_step);
    }
    // An engine's own output is checked against the engine alone below.
  }
}

// The states a congruential engine visits are residues, one step back is
// the inverse of one step on, and at() places the engine on any residue.
TYPED_TEST(EveryCongruentialEngine, PredecessorOfTheSuccessorIsTheState) {
  static_assert(CongruentialEngine<TypeParam>);
  TypeParam engine = Case<TypeParam>::make();
  const std::uint64_t m = engine.modulus().value();
  for (int i = 0; i < 20000; ++i) {
    const TypeParam before = engine;
    ASSERT_EQ(engine.at(engine.residue()), engine);
    engine.next();
    ASSERT_EQ(engine.residue(), before.residue() * engine.multiplier() % m) << i;
    ASSERT_EQ(engine.predecessor(), before) << i;
    TypeParam back = before.predecessor();
    back.next();
    ASSERT_EQ(back, before) << i;
  }
}

// The own outputs of the engines whose word is their output, against the
// underlying engine stepped alone.
TEST(OwnOutputs, AreTheUnderlyingEnginesOutputs) {
  StdMt19937 mt;
  std::mt19937 plain_mt;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(mt.next_u32(), plain_mt());
  StdMt19937_64 mt64;
  std::mt19937_64 plain_mt64;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t output = plain_mt64();
    ASSERT_EQ(mt64.next_u32(), static_cast<std::uint32_t>(output));
    ASSERT_EQ(mt64.next_u32(), static_cast<std::uint32_t>(output >> 32));
  }
#if RNGCMP_PCG
  Pcg32 pcg;
  pcg32 plain_pcg;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(pcg.next_u32(), plain_pcg());
  Pcg64 pcg_wide;
  pcg64 plain_pcg_wide;
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t output = plain_pcg_wide();
    ASSERT_EQ(pcg_wide.next_u32(), static_cast<std::uint32_t>(output));
    ASSERT_EQ(pcg_wide.next_u32(), static_cast<std::uint32_t>(output >> 32));
  }
#endif
}

// The four engines' multipliers and moduli are the published ones, and the
// visitor gives each selection its engine at the dialogue's start.
TEST(SelectionEngines, AreThePublishedRecurrences) {
  const struct {
    std::uint64_t a, m;
  } published[] = {{663608941, std::uint64_t{1} << 32},
                   {16807, 2147483647},
                   {16807, 2147483647},
                   {16807, 2147483647}};
  for (const Selection& selection : selections) {
    with_engine(selection, [&](auto engine) {
      const auto& expected = published[selection.number - 1];
      EXPECT_EQ(engine.multiplier(), expected.a) << selection.routine;
      EXPECT_EQ(engine.modulus().value(), expected.m) << selection.routine;
      EXPECT_EQ(engine.residue(), 1u) << selection.routine;
    });
  }
  // An unlisted selection draws as RANPR.
  EXPECT_TRUE(with_engine(dialogue_selection(9),
                          [](auto engine) { return std::is_same_v<decltype(engine), Ranpr>; }));
}

}  // namespace
