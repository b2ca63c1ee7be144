// The two ways a 64-bit generator's output becomes the numbers rngcmp
// draws: its 32-bit words, the low half first as numpy and PCG's users
// read them, and its double from the top 53 bits.
#pragma once

#include <cstdint>

namespace generators {

// (x >> 11) 2^-53: a multiple of 2^-53 in [0, 1), exact.
constexpr double top_53_bits_double(std::uint64_t x) {
  return static_cast<double>(x >> 11) * 0x1p-53;
}

// A 64-bit output handed out as two 32-bit words, the low half first.
class SplitWords {
 public:
  // The next word: the pending high half, or the low half of draw().
  template <typename Draw>
  std::uint32_t next(Draw&& draw) {
    if (high_pending_) {
      high_pending_ = false;
      return high_half_;
    }
    const std::uint64_t output = draw();
    high_half_ = static_cast<std::uint32_t>(output >> 32);
    high_pending_ = true;
    return static_cast<std::uint32_t>(output);
  }

  friend bool operator==(const SplitWords&, const SplitWords&) = default;

 private:
  std::uint32_t high_half_ = 0;
  bool high_pending_ = false;
};

}  // namespace generators
