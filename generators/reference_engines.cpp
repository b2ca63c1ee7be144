#include "generators/reference_engines.hpp"

#include <array>

#include "generators/seed_sequence.hpp"

namespace generators {

namespace {

template <typename Engine>
Reference make_default() {
  return Reference{std::in_place_type<Engine>};
}

// The descriptions: the recurrence or algorithm, the state and its default
// seed, how the double and the 32-bit word are formed, the cost of a jump.
// "canonical" is std::generate_canonical<double, 53>'s combination of k
// outputs, S / R^k, rounded once to nearest.
constexpr std::array rows {
  ReferenceRow{"std-minstd-rand0",
               "std::minstd_rand0: x <- 16807 x mod 2^31-1, 31-bit state, seed 1; "
               "libstdc++'s std::default_random_engine; double canonical of 2 outputs; u32 "
               "floor(u 2^32); jump O(log n)",
               make_default<StdMinstdRand0>},
      ReferenceRow{"std-minstd-rand",
                   "std::minstd_rand: x <- 48271 x mod 2^31-1, 31-bit state, seed 1; double "
                   "canonical of 2 outputs; u32 floor(u 2^32); jump O(log n)",
                   make_default<StdMinstdRand>},
      ReferenceRow{"std-mt19937",
                   "std::mt19937: Mersenne Twister, 19937-bit state (624 words), seed 5489; the "
                   "generator of Python's random and numpy's RandomState (seeded their own ways); "
                   "double canonical of 2 outputs; u32 its output; jump O(n)",
                   make_default<StdMt19937>},
      ReferenceRow{"std-mt19937-64",
                   "std::mt19937_64: 64-bit Mersenne Twister, 19937-bit state (312 words), seed "
                   "5489; double canonical of 1 output; u32 low half then high half; jump O(n)",
                   make_default<StdMt19937_64>},
      ReferenceRow{"std-ranlux24",
                   "std::ranlux24: 24-bit subtract-with-carry (24 words) keeping 23 of 223, seed "
                   "19780503; double canonical of 3 outputs; u32 floor(u 2^32); jump O(n)",
                   make_default<StdRanlux24>},
      ReferenceRow{"std-ranlux48",
                   "std::ranlux48: 48-bit subtract-with-carry (12 words) keeping 11 of 389, seed "
                   "19780503; double canonical of 2 outputs; u32 floor(u 2^32); jump O(n)",
                   make_default<StdRanlux48>},
      ReferenceRow{"std-knuth-b",
                   "std::knuth_b: minstd_rand0 (seed 1) through a 256-entry shuffle table; double "
                   "canonical of 2 outputs; u32 floor(u 2^32); jump O(n)",
                   make_default<StdKnuthB>},
#if RNGCMP_PCG
      ReferenceRow{"pcg32",
                   "pcg32: PCG XSH-RR, 64-bit LCG state, seed 0xcafef00dd15ea5e5, default stream; "
                   "double output 2^-32; u32 its output; jump O(log n)",
                   make_default<Pcg32>},
      ReferenceRow{"pcg64",
                   "pcg64: PCG XSL-RR, 128-bit LCG state, seed 0xcafef00dd15ea5e5, default "
                   "stream (S: numpy's PCG64(S)); numpy's default_rng; double top 53 bits 2^-53; "
                   "u32 low half then high half; jump O(log n)",
                   make_default<Pcg64>},
#endif
      ReferenceRow{"splitmix64",
                   "splitmix64: Weyl sequence x <- x + 0x9e3779b97f4a7c15 through a 64-bit mix, "
                   "period 2^64, seed 0 (x = S); Java's SplittableRandom(S); double top 53 bits "
                   "2^-53; u32 low half then high half; jump O(1)",
                   make_default<SplitMix64>},
      ReferenceRow{"xoshiro256**",
                   "xoshiro256**: Blackman-Vigna, 256-bit linear state, period 2^256-1, seed 0 "
                   "(words from splitmix64(S)); Lua 5.4's math.random, .NET's unseeded Random; "
                   "double top 53 bits 2^-53; u32 low half then high half; jump O(log n)",
                   make_default<Xoshiro256StarStar>},
      ReferenceRow{"xoshiro256++",
                   "xoshiro256++: Blackman-Vigna, 256-bit linear state, period 2^256-1, seed 0 "
                   "(words from splitmix64(S)); Julia's default, Rust rand's SmallRng on 64-bit; "
                   "double top 53 bits 2^-53; u32 low half then high half; jump O(log n)",
                   make_default<Xoshiro256PlusPlus>},
      ReferenceRow{"xoroshiro128+",
                   "xoroshiro128+: Blackman-Vigna 1.0 (24, 16, 37), 128-bit linear state, period "
                   "2^128-1, seed 0 (words from splitmix64(S)); double top 53 bits 2^-53; u32 low "
                   "half then high half; jump O(log n)",
                   make_default<Xoroshiro128Plus>},
      ReferenceRow{"xorshift128+",
                   "xorshift128+: Vigna's (23, 17, 26) as V8 runs it for JavaScript's "
                   "Math.random, period 2^128-1, seed 0 (V8's --random_seed=S); double V8's, "
                   "(s0 >> 12) 2^-52, 64 at a time last first; u32 the sum's low half then high "
                   "half; jump O(log n)",
                   make_default<Xorshift128Plus>},
      ReferenceRow{"pcg64-dxsm",
                   "pcg64-dxsm: numpy's PCG64DXSM, 128-bit LCG (multiplier 0xda942042e4dd58b5) "
                   "with the DXSM output, period 2^128, seed 0 (numpy's PCG64DXSM(S)); double top "
                   "53 bits 2^-53; u32 low half then high half; jump O(log n)",
                   make_default<Pcg64Dxsm>},
      ReferenceRow{"sfc64",
                   "sfc64: numpy's SFC64, Doty-Humphrey's chaotic generator, 192 bits and a 64-bit "
                   "counter, period at least 2^64, seed 0 (numpy's SFC64(S)); double top 53 bits "
                   "2^-53; u32 low half then high half; jump O(n)",
                   make_default<Sfc64>},
      ReferenceRow{"chacha8",
                   "chacha8: RFC 8439's block function with 8 rounds in Bernstein's layout (64-bit "
                   "counter, 64-bit stream), 2^68 words per key, seed 0 (key S, little-endian); "
                   "Go's runtime source runs 8 rounds in a layout of its own; double 2 words as 64 "
                   "bits (first low), top 53 bits 2^-53; u32 its word; jump O(1)",
                   make_default<ChaCha8>},
      ReferenceRow{"chacha12",
                   "chacha12: RFC 8439's block function with 12 rounds in Bernstein's layout, "
                   "2^68 words per key, seed 0 (key S, little-endian); Rust's StdRng, "
                   "ChaCha12Rng::from_seed of the key; double 2 words as 64 bits (first low), top "
                   "53 bits 2^-53 as Rust's; u32 its word; jump O(1)",
                   make_default<ChaCha12>},
      ReferenceRow{"chacha20",
                   "chacha20: RFC 8439's block function (20 rounds) in Bernstein's layout, 2^68 "
                   "words per key, seed 0 (key S, little-endian); Rust's ChaCha20Rng; double 2 "
                   "words as 64 bits (first low), top 53 bits 2^-53; u32 its word; jump O(1)",
                   make_default<ChaCha20>},
#if RNGCMP_RANDOM123
      ReferenceRow{"philox4x32-10",
                   "philox4x32-10: Random123's Philox, 128-bit counter under a 64-bit key, 2^130 "
                   "words per key, seed 0 (key S); TensorFlow's default; double 2 words as 64 "
                   "bits (first low), top 53 bits 2^-53; u32 its word; jump O(1)",
                   make_default<Philox4x32>},
      ReferenceRow{"philox4x64-10",
                   "philox4x64-10: numpy's Philox, Random123's block function, 256-bit counter "
                   "under a 128-bit key, 2^258 words per key, seed 0 (numpy's Philox(S)); double "
                   "top 53 bits 2^-53; u32 low half then high half; jump O(1)",
                   make_default<Philox4x64>},
      ReferenceRow{"threefry4x64-20",
                   "threefry4x64-20: Random123's Threefry, 256-bit counter under a 256-bit key, "
                   "2^258 words per key, seed 0 (key S, 0, 0, 0); double top 53 bits 2^-53; u32 "
                   "low half then high half; jump O(1)",
                   make_default<Threefry4x64>},
#endif
};

// The row of a generator held in a Reference: rows follow the variant's
// alternatives, and the parametric generator, last, has none.
const ReferenceRow* row_of(const Reference& generator) {
  const std::size_t index = generator.index();
  return index < rows.size() ? &rows[index] : nullptr;
}
static_assert(std::variant_size_v<Reference> == rows.size() + 1,
              "one row per fixed alternative of Reference, the parametric one last");

}  // namespace

#if RNGCMP_PCG
Pcg64 Pcg64::seeded(std::uint64_t seed) {
  const std::vector<std::uint64_t> words = seed_sequence_words(seed, 4);
  using pcg_extras::pcg128_t;
  return Pcg64(
      pcg64(PCG_128BIT_CONSTANT(words[0], words[1]), PCG_128BIT_CONSTANT(words[2], words[3])));
}
#endif

std::span<const ReferenceRow> reference_rows() {
  return rows;
}

std::string reference_name(const Reference& generator) {
  if (const ReferenceRow* row = row_of(generator)) return std::string(row->name);
  return mcg_name(std::get<ParametricMcg>(generator).parameters());
}

std::string reference_description(const Reference& generator) {
  if (const ReferenceRow* row = row_of(generator)) return std::string(row->description);
  return mcg_description(std::get<ParametricMcg>(generator).parameters());
}

std::optional<Reference> reference_seeded(const Reference& generator, std::uint64_t seed) {
  return std::visit(
      [seed](const auto& engine) -> std::optional<Reference> {
        using Engine = std::decay_t<decltype(engine)>;
        if constexpr (requires { Engine::seeded(seed); }) {
          return Reference{Engine::seeded(seed)};
        } else {
          return std::nullopt;
        }
      },
      generator);
}

std::string_view known_period(const Reference& generator) {
  return std::visit(
      [](const auto& engine) -> std::string_view {
        using Engine = std::decay_t<decltype(engine)>;
        if constexpr (requires { Engine::known_period; }) {
          return Engine::known_period;
        } else {
          return {};
        }
      },
      generator);
}

int native_bits(const Reference& generator) {
  return std::visit(
      [](auto& engine) {
        using Engine = std::decay_t<decltype(engine)>;
        if constexpr (requires(Engine e) { e.next_native(); }) {
          return static_cast<int>(8 * sizeof(std::declval<Engine&>().next_native()));
        } else {
          return 0;
        }
      },
      generator);
}

void jump(Reference& generator, std::uint64_t n) {
  std::visit([n](auto& engine) { engine.jump(n); }, generator);
}

}  // namespace generators
