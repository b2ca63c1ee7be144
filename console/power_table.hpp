// The powers of ten that scale a real value into the decimal conversion's
// working range, and the two constants of its digit step.
//
// Each power is the extended value (64-bit significand) nearest to the exact
// power; none of them lies halfway between two extended values. Derived with
// exact integer arithmetic: 10^k is rounded to its leading 64 bits, and 10^-k
// is 2^(63 + L) / 10^k rounded to an integer, L being the bit length of 10^k,
// with the exponent -L. tests/power_table_test.cpp derives them again.
//
// The table holds 10^(a x 8^place) for the octal digit a of a decimal
// exponent at the given place: 10^1..10^7, 10^8..10^56 in steps of 8, and
// 10^64..10^320 in steps of 64. The third place stops at digit 5: the three
// places then reach 10^383, beyond the 10^323 that the smallest double needs.
#pragma once

#include <cassert>
#include <cstdint>

#include "support/extended.hpp"

namespace console {

inline constexpr int power_table_size = 19;
inline constexpr int power_table_places = 3;
inline constexpr int power_table_max_exponent = 5 * 64 + 7 * 8 + 7;  // 383, octal 577

// Decimal exponent k of entry i, in the order of power_table_index.
inline constexpr int power_table_exponents[power_table_size] = {
    1,  2,   3,   4,   5,   6,  7,   // lowest octal place
    8,  16,  24,  32,  40,  48, 56,  // second place
    64, 128, 192, 256, 320,          // third place
};

// Index of 10^(a x 8^place); requires 0 <= place < 3, 1 <= a <= 7 (a <= 5 at
// place 2). Example: 10^24 is digit 3 at place 1, entry 9.
constexpr int power_table_index(int place, int digit) {
  assert(place >= 0 && place < power_table_places);
  assert(digit >= 1 && digit <= (place == 2 ? 5 : 7));
  return place * 7 + digit - 1;
}

// 10^k, nearest extended value. Up to 10^27 the powers are exact (5^27 has 63
// bits), so the first entries are plain binary shifts of 5^k.
inline constexpr support::Extended positive_powers_of_ten[power_table_size] = {
    support::Extended::from_fields(false, 0x4002, 0xA000000000000000),  // 10^1
    support::Extended::from_fields(false, 0x4005, 0xC800000000000000),  // 10^2
    support::Extended::from_fields(false, 0x4008, 0xFA00000000000000),  // 10^3
    support::Extended::from_fields(false, 0x400C, 0x9C40000000000000),  // 10^4
    support::Extended::from_fields(false, 0x400F, 0xC350000000000000),  // 10^5
    support::Extended::from_fields(false, 0x4012, 0xF424000000000000),  // 10^6
    support::Extended::from_fields(false, 0x4016, 0x9896800000000000),  // 10^7
    support::Extended::from_fields(false, 0x4019, 0xBEBC200000000000),  // 10^8
    support::Extended::from_fields(false, 0x4034, 0x8E1BC9BF04000000),  // 10^16
    support::Extended::from_fields(false, 0x404E, 0xD3C21BCECCEDA100),  // 10^24
    support::Extended::from_fields(false, 0x4069, 0x9DC5ADA82B70B59E),  // 10^32
    support::Extended::from_fields(false, 0x4083, 0xEB194F8E1AE525FD),  // 10^40
    support::Extended::from_fields(false, 0x409E, 0xAF298D050E4395D7),  // 10^48
    support::Extended::from_fields(false, 0x40B9, 0x82818F1281ED44A0),  // 10^56
    support::Extended::from_fields(false, 0x40D3, 0xC2781F49FFCFA6D5),  // 10^64
    support::Extended::from_fields(false, 0x41A8, 0x93BA47C980E98CE0),  // 10^128
    support::Extended::from_fields(false, 0x427C, 0xE070F78D3927556B),  // 10^192
    support::Extended::from_fields(false, 0x4351, 0xAA7EEBFB9DF9DE8E),  // 10^256
    support::Extended::from_fields(false, 0x4426, 0x81842F29F2CCE376),  // 10^320
};

// 10^-k, nearest extended value; none is exact.
inline constexpr support::Extended negative_powers_of_ten[power_table_size] = {
    support::Extended::from_fields(false, 0x3FFB, 0xCCCCCCCCCCCCCCCD),  // 10^-1
    support::Extended::from_fields(false, 0x3FF8, 0xA3D70A3D70A3D70A),  // 10^-2
    support::Extended::from_fields(false, 0x3FF5, 0x83126E978D4FDF3B),  // 10^-3
    support::Extended::from_fields(false, 0x3FF1, 0xD1B71758E219652C),  // 10^-4
    support::Extended::from_fields(false, 0x3FEE, 0xA7C5AC471B478423),  // 10^-5
    support::Extended::from_fields(false, 0x3FEB, 0x8637BD05AF6C69B6),  // 10^-6
    support::Extended::from_fields(false, 0x3FE7, 0xD6BF94D5E57A42BC),  // 10^-7
    support::Extended::from_fields(false, 0x3FE4, 0xABCC77118461CEFD),  // 10^-8
    support::Extended::from_fields(false, 0x3FC9, 0xE69594BEC44DE15B),  // 10^-16
    support::Extended::from_fields(false, 0x3FAF, 0x9ABE14CD44753B53),  // 10^-24
    support::Extended::from_fields(false, 0x3F94, 0xCFB11EAD453994BA),  // 10^-32
    support::Extended::from_fields(false, 0x3F7A, 0x8B61313BBABCE2C6),  // 10^-40
    support::Extended::from_fields(false, 0x3F5F, 0xBB127C53B17EC159),  // 10^-48
    support::Extended::from_fields(false, 0x3F44, 0xFB158592BE068D2F),  // 10^-56
    support::Extended::from_fields(false, 0x3F2A, 0xA87FEA27A539E9A5),  // 10^-64
    support::Extended::from_fields(false, 0x3E55, 0xDDD0467C64BCE4A1),  // 10^-128
    support::Extended::from_fields(false, 0x3D81, 0x91FF83775423CC06),  // 10^-192
    support::Extended::from_fields(false, 0x3CAC, 0xC0314325637A193A),  // 10^-256
    support::Extended::from_fields(false, 0x3BD7, 0xFD00B897478238D1),  // 10^-320
};

// Added to the digit fraction before the digits are taken: 922 x 2^-64 =
// 4.998e-17, just under half a unit of the 16th digit (0.5e-16 x 2^64 =
// 922.34), so the 16 digits taken without rounding come out rounded to
// nearest, with an exact half going down: 0.12359999999999999 -> 1236.
inline constexpr std::uint64_t digit_bias = 922;  // in units of 2^-64

// 1 - 922 x 2^-64: significand 2^64 - 922, exponent -1 (value sig x 2^-64).
// A scaled value at or above it would reach 1 once the bias is added, so it is
// moved down one decade first.
inline constexpr support::Extended scaled_limit =
    support::Extended::from_fields(false, 0x3FFE, 0xFFFFFFFFFFFFFC66);

// One tenth: 0xCCCCCCCCCCCCCCCD x 2^-67, the nearest extended value to 0.1
// (2^67 / 10 = ...641292.8 rounds up), the same as the table's 10^-1.
inline constexpr support::Extended one_tenth =
    support::Extended::from_fields(false, 0x3FFB, 0xCCCCCCCCCCCCCCCD);

}  // namespace console
