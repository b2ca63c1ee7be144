// The collision test: n balls thrown into k = 2^(bits t) urns, each ball's
// urn from the top `bits` bits of t consecutive words; a ball that lands in
// an urn already taken is a collision. The number of collisions C has an
// exact law (collision_law), and the sum over R blocks the R-fold
// convolution of it; p-values from that law. Too few collisions fail as
// surely as too many: a generator whose t-tuples spread too evenly is as far
// from random as one whose tuples crowd.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "battery/number_source.hpp"
#include "battery/result.hpp"

namespace battery {

struct CollisionTest {
  unsigned bits = 12;             // per word
  unsigned dimension = 2;         // t; 1 <= bits t <= 26
  std::uint64_t balls = 1 << 16;  // n per block, 2 <= n <= k
};

// The law of the collisions of n balls in k urns: law[c] = P(C = c) for
// c = 0 .. law.size() - 1, the probabilities beyond the end below 1e-300.
// The recursion over the balls: the (i+1)-th ball collides with probability
// (i - c) / k when the first i gave c collisions (i - c urns taken).
//   n = 2, k = 4: P(0) = 3/4, P(1) = 1/4.
std::vector<double> collision_law(std::uint64_t balls, std::uint64_t urns);

void validate(const CollisionTest& test);
std::uint64_t block_numbers(const CollisionTest& test);  // n t
std::size_t tally_size(const CollisionTest& test);       // 1: the sum of C
void tally_block(const CollisionTest& test, NumberSource& source, std::span<std::uint64_t> tally);
TestResult evaluate(const CollisionTest& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks);

}  // namespace battery
