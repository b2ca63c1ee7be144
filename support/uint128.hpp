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
