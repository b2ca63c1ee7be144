#include "quality/generator_parameters.hpp"

#include "quality/factorization.hpp"

namespace quality {

CongruentialParameters selection_parameters(const generators::Selection& selection) {
  return generators::with_engine(selection, [](auto engine) {
    return CongruentialParameters{engine.multiplier(), engine.modulus().value(), engine.residue()};
  });
}

std::optional<std::string> parameter_error(const CongruentialParameters& parameters) {
  const std::uint64_t m = parameters.modulus;
  const std::uint64_t a = parameters.multiplier;
  const std::uint64_t x = parameters.start;
  if (m < 2) return "the modulus must be at least 2, not " + std::to_string(m);
  if (m > largest_modulus) {
    return "the modulus must be at most 4294967296 (2^32), not " + std::to_string(m);
  }
  // A modulus of 2 leaves no multiplier between 2 and m - 1.
  if (a < 2 || a > m - 1) {
    return "the multiplier must lie in 2 .. " + std::to_string(m - 1) + " for the modulus " +
           std::to_string(m) + ", not " + std::to_string(a);
  }
  if (x < 1 || x > m - 1) {
    return "the start must lie in 1 .. " + std::to_string(m - 1) + " for the modulus " +
           std::to_string(m) + ", not " + std::to_string(x);
  }
  // With a common factor the map x -> a x is not one to one, and the states
  // run into a cycle that need not hold the start: 3 x mod 6 from 1 gives
  // 1, 3, 3, 3, ...
  const std::uint64_t common = greatest_common_divisor(a, m);
  if (common != 1) {
    return "the multiplier " + std::to_string(a) + " shares the factor " + std::to_string(common) +
           " with the modulus " + std::to_string(m) + "; it must be prime to the modulus";
  }
  return std::nullopt;
}

std::optional<std::string> dimension_error(int dimensions) {
  if (dimensions < smallest_dimension || dimensions > largest_dimension) {
    return "the largest dimension must lie in 2 .. 8, not " + std::to_string(dimensions);
  }
  return std::nullopt;
}

}  // namespace quality
