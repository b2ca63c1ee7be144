#include "support/uint128.hpp"

namespace support {

UInt128 multiply_64x64(std::uint64_t a, std::uint64_t b) {
  // Schoolbook product of 32-bit halves; every partial sum fits in 64 bits.
  const std::uint64_t a_low = a & 0xFFFFFFFFu;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu;
  const std::uint64_t b_high = b >> 32;

  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t high_high = a_high * b_high;

  const std::uint64_t middle =
      (low_low >> 32) + (low_high & 0xFFFFFFFFu) + (high_low & 0xFFFFFFFFu);
  UInt128 result;
  result.low = (middle << 32) | (low_low & 0xFFFFFFFFu);
  result.high = high_high + (low_high >> 32) + (high_low >> 32) + (middle >> 32);
  return result;
}

static int count_leading_zeros_64(std::uint64_t value) {
  if (value == 0) return 64;
  int count = 0;
  while ((value & (std::uint64_t{1} << 63)) == 0) {
    value <<= 1;
    ++count;
  }
  return count;
}

int count_leading_zeros(UInt128 value) {
  return value.high != 0 ? count_leading_zeros_64(value.high)
                         : 64 + count_leading_zeros_64(value.low);
}

UInt128 shift_left(UInt128 value, int count) {
  if (count == 0) return value;
  if (count >= 64) return UInt128{value.low << (count - 64), 0};
  return UInt128{(value.high << count) | (value.low >> (64 - count)), value.low << count};
}

UInt128 shift_right(UInt128 value, int count) {
  if (count == 0) return value;
  if (count >= 64) return UInt128{0, value.high >> (count - 64)};
  return UInt128{value.high >> count, (value.low >> count) | (value.high << (64 - count))};
}

UInt128 add(UInt128 a, UInt128 b) {
  UInt128 sum{a.high + b.high, a.low + b.low};
  if (sum.low < a.low) ++sum.high;
  return sum;
}

UInt128 subtract(UInt128 a, UInt128 b) {
  UInt128 difference{a.high - b.high, a.low - b.low};
  if (a.low < b.low) --difference.high;
  return difference;
}

bool less(UInt128 a, UInt128 b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

UInt128 shift_right_sticky(UInt128 value, int count) {
  if (count <= 0) return value;
  if (count >= 128) return UInt128{0, (value.high | value.low) != 0 ? 1u : 0u};
  const UInt128 kept = shift_right(value, count);
  const bool lost = !(shift_left(kept, count) == value);
  return UInt128{kept.high, kept.low | (lost ? 1u : 0u)};
}

}  // namespace support
