// The 32-bit integer operations of the program, with two's-complement
// wrap-around and no undefined behaviour, and the stores that round a value
// held with excess precision to its declared format.
#pragma once

#include <cfloat>
#include <cstdint>

namespace support {

// The low 32 bits of the product: 663608941 * 663608941 -> -78431639.
constexpr std::int32_t mul32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// p := mul32(p, b); returns the new value.
constexpr std::int32_t mul32_in_place(std::int32_t& p, std::int32_t b) {
  p = mul32(p, b);
  return p;
}

// The 32-bit sum and difference with wrap-around.
constexpr std::int32_t add32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
constexpr std::int32_t sub32(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// Forces a value computed with excess precision (the x87 unit, where
// FLT_EVAL_METHOD is 2) to its declared format, as storing it to memory does.
// Where the host evaluates in the declared format this is the identity.
inline double store_double(double value) {
#if FLT_EVAL_METHOD == 0 || FLT_EVAL_METHOD == 1
  return value;
#else
  volatile double stored = value;
  return stored;
#endif
}
inline float store_single(float value) {
#if FLT_EVAL_METHOD == 0
  return value;
#else
  volatile float stored = value;
  return stored;
#endif
}

}  // namespace support
