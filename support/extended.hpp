// The 80-bit extended format as an exact software type: 1 sign bit, a 15-bit
// exponent with bias 16383 and a 64-bit significand with an explicit integer
// bit. Every operation forms the exact result and rounds it once to 64 bits,
// to nearest with ties to even; storing to double or single rounds again.
// Nothing here depends on the host's long double or floating-point unit.
//
// Invalid operations, division by zero and overflow end the program with the
// math report; underflow, denormal operands and inexact results are silent.
#pragma once

#include <compare>
#include <cstdint>

namespace support {

class Extended {
 public:
  static constexpr int exponent_bias = 16383;
  static constexpr int max_biased_exponent = 0x7FFF;  // infinities and NaNs
  static constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;

  constexpr Extended() = default;  // +0

  // Exact loads.
  static Extended from_int32(std::int32_t value);
  static Extended from_int64(std::int64_t value);
  static Extended from_double(double value);
  static Extended from_float(float value);

  // The raw fields, as the 80-bit register holds them. A significand without
  // its integer bit and a biased exponent of 0 is a denormal.
  static constexpr Extended from_fields(bool negative, int biased_exponent,
                                        std::uint64_t significand) {
    Extended result;
    result.negative_ = negative;
    result.biased_exponent_ = static_cast<std::uint16_t>(biased_exponent);
    result.significand_ = significand;
    return result;
  }

  constexpr bool negative() const { return negative_; }
  constexpr int biased_exponent() const { return biased_exponent_; }
  constexpr std::uint64_t significand() const { return significand_; }

  constexpr bool is_zero() const { return biased_exponent_ == 0 && significand_ == 0; }
  constexpr bool is_nan() const {
    return biased_exponent_ == max_biased_exponent && (significand_ << 1) != 0;
  }
  constexpr bool is_infinite() const {
    return biased_exponent_ == max_biased_exponent && (significand_ << 1) == 0;
  }

  // Stores: a second rounding, to 53 or 24 significand bits with the
  // destination's exponent range. A result beyond that range is an overflow.
  double to_double() const;
  float to_float() const;

  Extended operator-() const {
    Extended result = *this;
    result.negative_ = !negative_;
    return result;
  }

  friend Extended operator+(const Extended& a, const Extended& b);
  friend Extended operator-(const Extended& a, const Extended& b);
  friend Extended operator*(const Extended& a, const Extended& b);
  friend Extended operator/(const Extended& a, const Extended& b);

  // Exact comparison; +0 and -0 are equal. A NaN operand is an invalid
  // operation, so the result is always ordered.
  friend std::weak_ordering operator<=>(const Extended& a, const Extended& b);
  friend bool operator==(const Extended& a, const Extended& b) { return (a <=> b) == 0; }

  // Bit-for-bit identity (distinguishes +0 from -0).
  constexpr bool same_bits(const Extended& other) const {
    return negative_ == other.negative_ && biased_exponent_ == other.biased_exponent_ &&
           significand_ == other.significand_;
  }

 private:
  bool negative_ = false;
  std::uint16_t biased_exponent_ = 0;
  std::uint64_t significand_ = 0;
};

}  // namespace support
