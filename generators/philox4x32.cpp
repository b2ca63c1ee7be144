#include "generators/philox4x32.hpp"

#include <Random123/philox.h>

#include "generators/counter_blocks.hpp"

namespace generators {

std::array<std::uint32_t, 4> philox4x32_block(const std::array<std::uint32_t, 4>& counter,
                                              const std::array<std::uint32_t, 2>& key) {
  philox4x32_ctr_t in = {{counter[0], counter[1], counter[2], counter[3]}};
  philox4x32_key_t k = {{key[0], key[1]}};
  const philox4x32_ctr_t out = philox4x32_R(10, in, k);
  return {out.v[0], out.v[1], out.v[2], out.v[3]};
}

void Philox4x32::advance_counter(std::uint64_t blocks) {
  add_blocks(state_.counter, blocks);
  block_ = philox4x32_block(state_.counter, state_.key);
}

void Philox4x32::discard(std::uint64_t n) {
  if (n == 0) return;
  const BlockMove move = move_by(state_.used, n, 4);
  state_.used = move.used;
  if (move.blocks != 0) advance_counter(move.blocks);
}

}  // namespace generators
