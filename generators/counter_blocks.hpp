// The arithmetic of a counter-based generator: a counter of several words
// (the least significant first) that moves by whole blocks, and where a
// jump of n outputs leaves the block in hand.
#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace generators {

// counter + blocks modulo 2^(bits of the whole counter), carried word by word.
template <typename Word, std::size_t N>
constexpr void add_blocks(std::array<Word, N>& counter, std::uint64_t blocks) {
  constexpr int bits = std::numeric_limits<Word>::digits;
  static_assert(bits == 32 || bits == 64);
  std::uint64_t carry = blocks;  // what is still to add, in units of the current word
  for (auto& word : counter) {
    if (carry == 0) return;
    if constexpr (bits == 64) {
      word += carry;
      carry = word < carry ? 1 : 0;
    } else {
      const std::uint64_t sum = std::uint64_t{word} + (carry & 0xffffffff);
      word = static_cast<Word>(sum);
      carry = (carry >> 32) + (sum >> 32);
    }
  }
}

// Where n more outputs leave a generator whose block in hand of `size`
// outputs has `used` of them handed out (0 <= used <= size, n >= 1): q blocks
// on, with r of that block's outputs used, 1 <= r <= size, so that
// used + n = size q + r. Written so that no sum overflows.
struct BlockMove {
  std::uint64_t blocks;
  int used;
};
constexpr BlockMove move_by(int used, std::uint64_t n, int size) {
  const auto s = static_cast<std::uint64_t>(size);
  const std::uint64_t within = (n - 1) % s + static_cast<std::uint64_t>(used);  // < 2 size
  return BlockMove{(n - 1) / s + within / s, static_cast<int>(within % s) + 1};
}

}  // namespace generators
