#include "cli/generator_choice.hpp"

#include <fmt/format.h>

#include <utility>

#include "generators/parametric_mcg.hpp"
#include "generators/selections.hpp"

namespace cli {

GeneratorChoice::GeneratorChoice(const generators::Selection& selection)
    : generator(selection), name(selection.name) {}

GeneratorChoice::GeneratorChoice(generators::Reference reference)
    : generator(std::move(reference)), name(generators::reference_name(*this->reference())) {}

std::string GeneratorChoice::label() const {
  if (const generators::Selection* chosen = selection()) return std::string(chosen->label);
  return name;
}

std::string GeneratorChoice::description() const {
  if (const generators::Selection* chosen = selection()) {
    return std::string(chosen->description());
  }
  return generators::reference_description(*reference());
}

ChoiceParse parse_generator_choice(std::string_view word) {
  if (const std::optional<generators::Selection> selection = generators::find_selection(word)) {
    return {GeneratorChoice(*selection), ""};
  }
  generators::ReferenceParse parsed = generators::parse_reference(word);
  if (parsed.generator) return {GeneratorChoice(std::move(*parsed.generator)), ""};
  if (generators::looks_like_mcg(word)) return {std::nullopt, parsed.error};
  return {std::nullopt,
          fmt::format("'{}' is not a generator: 1 to 4 or a name that 'rngcmp list' shows", word)};
}

}  // namespace cli
