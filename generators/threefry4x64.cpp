#include "generators/threefry4x64.hpp"

#include <Random123/threefry.h>

#include "generators/counter_blocks.hpp"

namespace generators {

std::array<std::uint64_t, 4> threefry4x64_block(const std::array<std::uint64_t, 4>& counter,
                                                const std::array<std::uint64_t, 4>& key) {
  threefry4x64_ctr_t in = {{counter[0], counter[1], counter[2], counter[3]}};
  threefry4x64_key_t k = {{key[0], key[1], key[2], key[3]}};
  const threefry4x64_ctr_t out = threefry4x64_R(20, in, k);
  return {out.v[0], out.v[1], out.v[2], out.v[3]};
}

void Threefry4x64::advance_counter(std::uint64_t blocks) {
  add_blocks(state_.counter, blocks);
  block_ = threefry4x64_block(state_.counter, state_.key);
}

void Threefry4x64::discard(std::uint64_t n) {
  if (n == 0) return;
  const BlockMove move = move_by(state_.used, n, 4);
  state_.used = move.used;
  if (move.blocks != 0) advance_counter(move.blocks);
}

}  // namespace generators
