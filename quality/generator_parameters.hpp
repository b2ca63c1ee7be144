// What the analysis is about: the program's four selections and any
// multiplicative congruential generator x <- a x mod m given by its
// multiplier, modulus and start, with the checks of user parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "generators/parametric_mcg.hpp"
#include "generators/selections.hpp"

namespace quality {

using generators::CongruentialParameters;

// The recurrence behind a selection's engine, from the dialogue's start 1.
// RANMC's signed 32-bit state is read as its unsigned pattern, modulo 2^32:
//   RANMC -> {663608941, 4294967296, 1}, RANPI -> {16807, 2147483647, 1}.
CongruentialParameters selection_parameters(const generators::Selection& selection);

// The dimensions of the spectral test: 2 .. 8, by default all of them.
inline constexpr int smallest_dimension = 2;
inline constexpr int largest_dimension = 8;

// A one-line message for the largest dimension of the spectral test out of
// range, or none.
std::optional<std::string> dimension_error(int dimensions);

}  // namespace quality
