// A 128-bit unsigned integer from two 64-bit halves, for the exact products
// and quotients of the extended format. Portable to hosts without __int128.
#pragma once

#include <cstdint>

namespace support {

struct UInt128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend constexpr bool operator==(const UInt128&, const UInt128&) = default;
};

// The full product of two 64-bit values.
UInt128 multiply_64x64(std::uint64_t a, std::uint64_t b);

// The high 64 bits of a b, inline for loops that divide by a constant
// through its reciprocal: one instruction where the compiler has a 128-bit
// type, the schoolbook product of 32-bit halves elsewhere.
//   multiply_high(2^63, 6) -> 3, multiply_high(2^64 - 1, 2^64 - 1) -> 2^64 - 2.
constexpr std::uint64_t multiply_high(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using Wide = unsigned __int128;
  return static_cast<std::uint64_t>((static_cast<Wide>(a) * b) >> 64);
#else
  const std::uint64_t a_low = a & 0xFFFFFFFFu;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t middle =
      ((a_low * b_low) >> 32) + (low_high & 0xFFFFFFFFu) + (high_low & 0xFFFFFFFFu);
  return a_high * b_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32);
#endif
}

// Number of leading zero bits; 128 for zero.
int count_leading_zeros(UInt128 value);

UInt128 shift_left(UInt128 value, int count);   // requires 0 <= count < 128
UInt128 shift_right(UInt128 value, int count);  // requires 0 <= count < 128
UInt128 add(UInt128 a, UInt128 b);              // modulo 2^128
UInt128 subtract(UInt128 a, UInt128 b);         // modulo 2^128
bool less(UInt128 a, UInt128 b);

// Shifts right by `count` (any count >= 0) and ORs every bit shifted out into
// the lowest bit, so rounding still sees that the value was inexact.
UInt128 shift_right_sticky(UInt128 value, int count);

}  // namespace support
