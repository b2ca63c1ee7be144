#include "generators/seed_sequence.hpp"

#include <array>

namespace generators {

namespace {

// The constants of the hash and of the mix.
constexpr std::uint32_t init_a = 0x43b0d7e5;
constexpr std::uint32_t mult_a = 0x931e8875;
constexpr std::uint32_t init_b = 0x8b51f9dd;
constexpr std::uint32_t mult_b = 0x58f38ded;
constexpr std::uint32_t mix_mult_l = 0xca01f9dd;
constexpr std::uint32_t mix_mult_r = 0x4973f715;
constexpr int xshift = 16;
constexpr std::size_t pool_size = 4;

// One word through the running hash; the hash's multiplier moves on.
std::uint32_t hashmix(std::uint32_t value, std::uint32_t& hash_const) {
  value ^= hash_const;
  hash_const *= mult_a;
  value *= hash_const;
  return value ^ (value >> xshift);
}

std::uint32_t mix(std::uint32_t x, std::uint32_t y) {
  const std::uint32_t result = mix_mult_l * x - mix_mult_r * y;
  return result ^ (result >> xshift);
}

// The seed's 32-bit words, least significant first; 0 is one word.
//   42 -> {42}, 2^32 -> {0, 1}
std::vector<std::uint32_t> entropy_words(std::uint64_t seed) {
  std::vector<std::uint32_t> words;
  do {
    words.push_back(static_cast<std::uint32_t>(seed));
    seed >>= 32;
  } while (seed != 0);
  return words;
}

std::array<std::uint32_t, pool_size> pool_of(const std::vector<std::uint32_t>& entropy) {
  std::array<std::uint32_t, pool_size> pool{};
  std::uint32_t hash_const = init_a;
  // 1. The entropy into the pool, padded with zeros.
  for (std::size_t i = 0; i < pool_size; ++i) {
    pool[i] = hashmix(i < entropy.size() ? entropy[i] : 0, hash_const);
  }
  // 2. Every word of the pool mixed into every other.
  for (std::size_t source = 0; source < pool_size; ++source) {
    for (std::size_t target = 0; target < pool_size; ++target) {
      if (source != target) pool[target] = mix(pool[target], hashmix(pool[source], hash_const));
    }
  }
  // 3. Entropy beyond the pool's size mixed into each word.
  for (std::size_t source = pool_size; source < entropy.size(); ++source) {
    for (std::size_t target = 0; target < pool_size; ++target) {
      pool[target] = mix(pool[target], hashmix(entropy[source], hash_const));
    }
  }
  return pool;
}

}  // namespace

std::vector<std::uint64_t> seed_sequence_words(std::uint64_t seed, std::size_t count) {
  const std::array<std::uint32_t, pool_size> pool = pool_of(entropy_words(seed));
  std::uint32_t hash_const = init_b;
  std::vector<std::uint64_t> words(count);
  // The pool's words in turn, each through the second hash; two 32-bit
  // words make each 64-bit one, the first low.
  for (std::size_t i = 0; i < 2 * count; ++i) {
    std::uint32_t value = pool[i % pool_size] ^ hash_const;
    hash_const *= mult_b;
    value *= hash_const;
    value ^= value >> xshift;
    words[i / 2] |= std::uint64_t{value} << (32 * (i % 2));
  }
  return words;
}

}  // namespace generators
