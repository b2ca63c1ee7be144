#include "battery/number_source.hpp"

#include <cassert>
#include <random>
#include <stdexcept>

#include "generators/congruential.hpp"
#include "generators/jump_ahead.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "generators/selections.hpp"

namespace battery {

namespace {

// The dialogue's start state of every selection.
constexpr std::int32_t start_seed = 1;

// One selection's words through its own routine, which advances the state
// of the loop's form (`State`, as the timed loop keeps it) and returns the
// number; the state carries on from one fill to the next.
template <typename State, auto routine>
class RoutineSource final : public NumberSource {
 public:
  explicit RoutineSource(State state) : state_(state) {}
  void fill(std::span<std::uint32_t> words) override {
    State state = state_;
    for (auto& word : words) word = word_of(routine(state));
    state_ = state;
  }

 private:
  State state_;
};

class CongruentialSource final : public NumberSource {
 public:
  CongruentialSource(std::uint64_t multiplier, std::uint64_t modulus, std::uint64_t state)
      : multiplier_(multiplier), modulus_(modulus), state_(state) {}
  void fill(std::span<std::uint32_t> words) override {
    std::uint64_t state = state_;
    for (auto& word : words) {
      state = state * multiplier_ % modulus_;  // both below 2^32: no overflow
      // x < m <= 2^32, so x 2^32 < 2^64 and the quotient is below 2^32.
      word = static_cast<std::uint32_t>((state << 32) / modulus_);
    }
    state_ = state;
  }

 private:
  std::uint64_t multiplier_;
  std::uint64_t modulus_;
  std::uint64_t state_;
};

class Mt19937Source final : public NumberSource {
 public:
  Mt19937Source(std::uint64_t seed, std::uint64_t offset) {
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32),
                           static_cast<std::uint32_t>(offset),
                           static_cast<std::uint32_t>(offset >> 32)};
    engine_.seed(sequence);
  }
  void fill(std::span<std::uint32_t> words) override {
    for (auto& word : words) word = static_cast<std::uint32_t>(engine_() >> 32);
  }

 private:
  std::mt19937_64 engine_;
};

}  // namespace

SourceFactory ranmc_source() {
  return [](std::uint64_t offset) {
    return std::make_unique<RoutineSource<std::int32_t, generators::RANMC>>(
        generators::ranmc_jump(start_seed, offset));
  };
}
SourceFactory ranpi_source() {
  return [](std::uint64_t offset) {
    return std::make_unique<RoutineSource<std::int32_t, generators::RANPI>>(
        generators::minstd_jump(start_seed, offset));
  };
}
SourceFactory ranpr_source() {
  return [](std::uint64_t offset) {
    return std::make_unique<RoutineSource<generators::RanprState, generators::RANPR>>(
        generators::RanprState(static_cast<double>(generators::minstd_jump(start_seed, offset))));
  };
}
SourceFactory ranps_source() {
  return [](std::uint64_t offset) {
    return std::make_unique<RoutineSource<std::int32_t, generators::RANPS>>(
        generators::minstd_jump(start_seed, offset));
  };
}

SourceFactory selection_source(int selection) {
  switch (selection) {
    case 1:
      return ranmc_source();
    case 2:
      return ranpi_source();
    case 3:
      return ranpr_source();
    case 4:
      return ranps_source();
  }
  throw std::invalid_argument("selection_source: the selections are 1 to 4");
}

const char* selection_name(int selection) {
  if (selection < 1 || selection > 4) {
    throw std::invalid_argument("selection_name: the selections are 1 to 4");
  }
  // The routine's name from the table of selections: "RANMC" .. "RANPS".
  return generators::selections[static_cast<std::size_t>(selection - 1)].routine.data();
}

SourceFactory congruential_source(std::uint64_t multiplier, std::uint64_t modulus,
                                  std::uint64_t seed) {
  if (modulus < 2 || modulus > generators::largest_jump_modulus || multiplier == 0 ||
      multiplier >= modulus || seed == 0 || seed >= modulus) {
    throw std::invalid_argument("congruential_source: requires 0 < a, seed < m <= 2^32");
  }
  return [=](std::uint64_t offset) {
    return std::make_unique<CongruentialSource>(
        multiplier, modulus, generators::congruential_jump(seed, multiplier, modulus, offset));
  };
}

SourceFactory mt19937_64_source(std::uint64_t seed) {
  return [=](std::uint64_t offset) { return std::make_unique<Mt19937Source>(seed, offset); };
}

}  // namespace battery
