#include "support/arithmetic.hpp"

namespace support {

std::int32_t truncate_to_int32(const Extended& x) {
  // The fraction is discarded exactly; only the low 32 bits of the 64-bit
  // integer are kept, read as a signed value.
  const auto bits = static_cast<std::uint64_t>(x.truncate_to_int64());
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

const Extended& max_real(const Extended& a, const Extended& b) {
  return b >= a ? b : a;
}

const Extended& min_real(const Extended& a, const Extended& b) {
  return b < a ? b : a;
}

}  // namespace support
