// numpy's SeedSequence for a whole-number seed (numpy.random.SeedSequence,
// after O'Neill's seed_seq_fe): the seed's 32-bit words, least significant
// first, hashed into a pool of four 32-bit words, and the pool hashed
// again into as many words of state as a bit generator asks for. A seed N
// of rngcmp's numpy generators is numpy's PCG64(N), PCG64DXSM(N),
// SFC64(N) or Philox(N).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace generators {

// SeedSequence(seed).generate_state(count, numpy.uint64).
std::vector<std::uint64_t> seed_sequence_words(std::uint64_t seed, std::size_t count);

}  // namespace generators
