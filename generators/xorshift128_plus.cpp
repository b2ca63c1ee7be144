#include "generators/xorshift128_plus.hpp"

namespace generators {

const Gf2Jump<2>& xorshift128_jumps() {
  static const Gf2Jump<2> jumps(&xorshift128_step);
  return jumps;
}

void Xorshift128Plus::discard(std::uint64_t n) {
  if (n <= Gf2Jump<2>::degree) {
    for (std::uint64_t i = 0; i < n; ++i) state_ = xorshift128_step(state_);
  } else {
    state_ = xorshift128_jumps().jump(state_, n);
  }
}

void Xorshift128Plus::jump(std::uint64_t n) {
  const std::uint64_t in_block =
      n < static_cast<std::uint64_t>(left_) ? n : static_cast<std::uint64_t>(left_);
  left_ -= static_cast<int>(in_block);
  n -= in_block;
  if (n == 0) return;
  discard(n / block_size * block_size);
  if (n % block_size != 0) {
    refill();
    left_ -= static_cast<int>(n % block_size);
  }
}

}  // namespace generators
