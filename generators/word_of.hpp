// The 32-bit word of a returned number, as raw test batteries read one:
// floor(u 2^32) for 0 <= u < 1. The scaling by a power of two is exact and
// the conversion truncates, so this is the word exactly:
//   0.5 -> 0x80000000, 0x1.fffffffep-1 -> 0xFFFFFFFF, 2^-32 -> 1, 2^-33 -> 0.
// It is defined for every value, so that no number outside [0, 1) reaches
// a conversion it would overflow: 1 and above give 0xFFFFFFFF, the largest
// word; below 0 (and a NaN) 0. No start the program accepts draws such a
// number, but a state given from outside could.
#pragma once

#include <cstdint>

namespace generators {

inline std::uint32_t word_of(double u) {
  // Written so that a NaN fails the first test.
  if (!(u >= 0.0)) return 0;
  if (u >= 1.0) return 0xFFFFFFFFu;
  return static_cast<std::uint32_t>(u * 0x1p32);
}

// A single widened exactly first.
inline std::uint32_t word_of(float u) {
  return word_of(static_cast<double>(u));
}

}  // namespace generators
