// Choices of the four selections by their menu numbers, for tests of the
// command line's plans: choices({4, 2}).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "cli/generator_choice.hpp"
#include "generators/selections.hpp"

namespace test_choices {

// Requires 1 <= number <= 4.
inline cli::GeneratorChoice choice(std::int32_t number) {
  return cli::GeneratorChoice(generators::selections[static_cast<std::size_t>(number - 1)]);
}

inline std::vector<cli::GeneratorChoice> choices(std::initializer_list<std::int32_t> numbers) {
  std::vector<cli::GeneratorChoice> chosen;
  for (const std::int32_t number : numbers) chosen.push_back(choice(number));
  return chosen;
}

}  // namespace test_choices
