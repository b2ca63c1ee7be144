#include "generators/parametric_mcg.hpp"

namespace generators {

std::string mcg_name(const CongruentialParameters& parameters) {
  return "mcg:" + std::to_string(parameters.multiplier) + ":" + std::to_string(parameters.modulus) +
         ":" + std::to_string(parameters.start);
}

std::string mcg_description(const CongruentialParameters& parameters) {
  const std::string m = std::to_string(parameters.modulus);
  return "multiplicative congruential x <- " + std::to_string(parameters.multiplier) + " x mod " +
         m + " from " + std::to_string(parameters.start) + ", one residue of state; double x/" + m +
         " rounded to nearest; u32 floor(x 2^32/" + m + "); jump by repeated squaring";
}

}  // namespace generators
