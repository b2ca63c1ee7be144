#include "quality/generator_parameters.hpp"

namespace quality {

CongruentialParameters selection_parameters(const generators::Selection& selection) {
  return generators::with_engine(selection, [](auto engine) {
    return CongruentialParameters{engine.multiplier(), engine.modulus().value(), engine.residue()};
  });
}

std::optional<std::string> dimension_error(int dimensions) {
  if (dimensions < smallest_dimension || dimensions > largest_dimension) {
    return "the largest dimension must lie in 2 .. 8, not " + std::to_string(dimensions);
  }
  return std::nullopt;
}

}  // namespace quality
