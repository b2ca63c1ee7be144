// The reference generators a user would pick today, beside the program's
// four: the C++ standard library's engines, PCG (when the build has
// libpcg-cpp-dev) and any multiplicative congruential generator by its
// parameters. Each is an engine (generators/engine.hpp) with its state
// inside: next() is the number in [0, 1) as the engine's users get one,
// next_u32() the 32-bit word of a raw stream (rngcmp stream --as u32),
// jump(n) the state after n calls of next(); discard(n), where there is
// one, is the engine's own n outputs ahead (a standard engine's
// jumps_by_squaring says whether in O(log n) or in n steps). A loop is
// chosen once by std::visit on a Reference outside the loop, so that
// nothing is dispatched per number.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#if RNGCMP_PCG
#include <pcg_random.hpp>
#endif

#include "generators/canonical_double.hpp"
#include "generators/chacha.hpp"
#include "generators/engine.hpp"
#include "generators/parametric_mcg.hpp"
#include "generators/pcg64_dxsm.hpp"
#include "generators/sfc64.hpp"
#include "generators/word_of.hpp"
#if RNGCMP_RANDOM123
#include "generators/philox4x32.hpp"
#include "generators/philox4x64.hpp"
#include "generators/threefry4x64.hpp"
#endif
#include "generators/splitmix64.hpp"
#include "generators/xoroshiro128_plus.hpp"
#include "generators/xorshift128_plus.hpp"
#include "generators/xoshiro256.hpp"

namespace generators {

// How an engine's 32-bit word for a raw stream is formed.
enum class WordForm {
  native,         // the engine's own 32-bit output
  low_then_high,  // a 64-bit output split in two words, the low half first
  canonical,      // floor(u 2^32) of the canonical double u (outputs narrower than 32 bits)
};

// A standard engine default-seeded (or from a given engine value), its
// double from std::generate_canonical<double, 53>'s combination formed
// exactly (canonical_double.hpp).
template <typename Std, WordForm form>
class StandardEngine {
 public:
  using engine_type = Std;
  using result_type = double;
  using state_type = Std;
  static constexpr int outputs_per_double = canonical_shape<Std>().outputs;
  // Whether jump and discard go by repeated squaring, in O(log n) (the
  // congruential engines); the others step n times, in O(n).
  static constexpr bool jumps_by_squaring = [] {
    if constexpr (requires {
                    Std::multiplier;
                    Std::increment;
                    Std::modulus;
                  }) {
      return Std::increment == 0 && Modulus::valid(Std::modulus);
    } else {
      return false;
    }
  }();

  StandardEngine() = default;
  explicit StandardEngine(const Std& engine) : engine_(engine) {}

  const Std& engine() const { return engine_; }
  const Std& state() const { return engine_; }

  double next() { return canonical_double(engine_); }

  std::uint32_t next_u32() {
    if constexpr (form == WordForm::native) {
      return static_cast<std::uint32_t>(engine_());
    } else if constexpr (form == WordForm::low_then_high) {
      if (high_pending_) {
        high_pending_ = false;
        return high_half_;
      }
      const std::uint64_t output = engine_();
      high_half_ = static_cast<std::uint32_t>(output >> 32);
      high_pending_ = true;
      return static_cast<std::uint32_t>(output);
    } else {
      return word_of(next());
    }
  }

  // n outputs of the engine ahead. The congruential engines (minstd_rand0,
  // minstd_rand) jump by repeated squaring, in O(log n); std's discard of
  // the others steps n times, in O(n).
  void discard(std::uint64_t n) {
    if constexpr (jumps_by_squaring) {
      if (n == 0) return;
      // The engine keeps x, not shown; its next output is a x, and the
      // state n steps on is a^(n-1) (a x).
      const std::uint64_t next = engine_();
      engine_.seed(static_cast<typename Std::result_type>(
          Modulus(Std::modulus).jump(next, Std::multiplier, n - 1)));
    } else {
      engine_.discard(n);
    }
  }

  // The state after n calls of next (n k outputs, k per double).
  void jump(std::uint64_t n) {
    for (int i = 0; i < outputs_per_double; ++i) discard(n);
  }

  friend bool operator==(const StandardEngine&, const StandardEngine&) = default;

 private:
  Std engine_{};
  std::uint32_t high_half_ = 0;  // the word after the low half, when pending
  bool high_pending_ = false;
};

using StdMinstdRand0 = StandardEngine<std::minstd_rand0, WordForm::canonical>;
using StdMinstdRand = StandardEngine<std::minstd_rand, WordForm::canonical>;
using StdMt19937 = StandardEngine<std::mt19937, WordForm::native>;
using StdMt19937_64 = StandardEngine<std::mt19937_64, WordForm::low_then_high>;
using StdRanlux24 = StandardEngine<std::ranlux24, WordForm::canonical>;
using StdRanlux48 = StandardEngine<std::ranlux48, WordForm::canonical>;
using StdKnuthB = StandardEngine<std::knuth_b, WordForm::canonical>;

#if RNGCMP_PCG
// pcg32 (XSH-RR, 64-bit state, 32-bit output), default-constructed: seed
// 0xcafef00dd15ea5e5 on the default stream (increment 1442695040888963407).
class Pcg32 {
 public:
  using result_type = double;
  using state_type = pcg32;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period =
      "2^64 outputs on each of 2^63 streams (a full-period 64-bit LCG)";

  Pcg32() = default;
  explicit Pcg32(const pcg32& engine) : engine_(engine) {}
  const pcg32& engine() const { return engine_; }
  const pcg32& state() const { return engine_; }

  // The output x 2^-32: exact.
  double next() { return static_cast<double>(engine_()) * 0x1p-32; }
  std::uint32_t next_u32() { return engine_(); }
  std::uint32_t next_native() { return engine_(); }
  void discard(std::uint64_t n) { engine_.advance(n); }  // O(log n)
  void jump(std::uint64_t n) { discard(n); }

  friend bool operator==(const Pcg32&, const Pcg32&) = default;

 private:
  pcg32 engine_{};
};

// pcg64 (XSL-RR, 128-bit state, 64-bit output), default-constructed: seed
// 0xcafef00dd15ea5e5 on the default stream.
class Pcg64 {
 public:
  using result_type = double;
  using state_type = pcg64;
  static constexpr int outputs_per_double = 1;
  static constexpr std::string_view known_period =
      "2^128 outputs on each of 2^127 streams (a full-period 128-bit LCG)";

  Pcg64() = default;
  explicit Pcg64(const pcg64& engine) : engine_(engine) {}
  // numpy.random.PCG64(seed): four words of SeedSequence(seed), the
  // initial state from the first two (high, low), the stream from the
  // last two.
  static Pcg64 seeded(std::uint64_t seed);
  const pcg64& engine() const { return engine_; }
  const pcg64& state() const { return engine_; }

  // The top 53 bits of the output x 2^-53: exact.
  double next() { return static_cast<double>(engine_() >> 11) * 0x1p-53; }
  std::uint64_t next_native() { return engine_(); }

  // Each output in two words, the low half first.
  std::uint32_t next_u32() {
    if (high_pending_) {
      high_pending_ = false;
      return high_half_;
    }
    const std::uint64_t output = engine_();
    high_half_ = static_cast<std::uint32_t>(output >> 32);
    high_pending_ = true;
    return static_cast<std::uint32_t>(output);
  }

  void discard(std::uint64_t n) { engine_.advance(pcg_extras::pcg128_t(n)); }  // O(log n)
  void jump(std::uint64_t n) { discard(n); }

  friend bool operator==(const Pcg64& a, const Pcg64& b) {
    return a.engine_ == b.engine_ && a.high_half_ == b.high_half_ &&
           a.high_pending_ == b.high_pending_;
  }

 private:
  pcg64 engine_{};
  std::uint32_t high_half_ = 0;
  bool high_pending_ = false;
};
#endif

// Any of them, as the command line holds a generator chosen by name.
using Reference = std::variant<StdMinstdRand0, StdMinstdRand, StdMt19937, StdMt19937_64,
                               StdRanlux24, StdRanlux48, StdKnuthB,
#if RNGCMP_PCG
                               Pcg32, Pcg64,
#endif
                               SplitMix64, Xoshiro256StarStar, Xoshiro256PlusPlus, Xoroshiro128Plus,
                               Xorshift128Plus, Pcg64Dxsm, Sfc64, ChaCha8, ChaCha12, ChaCha20,
#if RNGCMP_RANDOM123
                               Philox4x32, Philox4x64, Threefry4x64,
#endif
                               ParametricMcg>;

static_assert(
    []<typename... Engines>(std::variant<Engines...>*) {
      return (Engine<Engines> && ...);
    }(static_cast<Reference*>(nullptr)),
    "every reference generator is an engine");
static_assert(CongruentialEngine<ParametricMcg>);

// A reference generator with a fixed name, in the order rngcmp list shows.
struct ReferenceRow {
  std::string_view name;         // e.g. "std-mt19937"
  std::string_view description;  // one line: algorithm, state, the double, the word, the jump
  Reference (*make)();           // default-seeded
};

// Every fixed name of this build (the PCG rows only with RNGCMP_PCG).
std::span<const ReferenceRow> reference_rows();

// The parametric family's row for rngcmp list: its syntax and one line.
inline constexpr std::string_view mcg_syntax = "mcg:A:M[:X]";
inline constexpr std::string_view mcg_summary =
    "any multiplicative congruential x <- A x mod M, 2 <= M <= 2^32, from X (default 1), A and "
    "X prime to M; "
    "double x/M; u32 floor(x 2^32/M); jump by repeated squaring";

// The name that the command line reads back to the same generator kind:
// the row's name, or mcg:A:M:X with the current state as X.
std::string reference_name(const Reference& generator);

// The one-line description of reference_rows(), or mcg_description.
std::string reference_description(const Reference& generator);

// The same kind of generator from `seed`, as its row describes (the
// numpy generators as numpy seeds them, the xoshiro family from
// splitmix64, ...); none for a generator without a seed of its own (the
// standard engines, pcg32, mcg:A:M:X, which takes its start as X).
std::optional<Reference> reference_seeded(const Reference& generator, std::uint64_t seed);

// The period the generator's construction gives (a full-period LCG, a
// primitive polynomial, a counter's width), where it is known without
// computing it; empty where it is not said here.
std::string_view known_period(const Reference& generator);

// The width of the generator's own output word, 32 or 64 bits, for a raw
// stream of native words; 0 for a generator without one here.
int native_bits(const Reference& generator);

// The state after n calls of next, whichever the generator.
void jump(Reference& generator, std::uint64_t n);

}  // namespace generators
