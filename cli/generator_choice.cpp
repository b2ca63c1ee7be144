#include "cli/generator_choice.hpp"

#include <fmt/format.h>

#include <cassert>
#include <utility>

#include "generators/parametric_mcg.hpp"
#include "generators/selections.hpp"

namespace cli {

namespace {

const generators::Selection& entry_of(std::int32_t number) {
  assert(number >= 1 && number <= static_cast<std::int32_t>(generators::selections.size()));
  return generators::selections[static_cast<std::size_t>(number - 1)];
}

}  // namespace

GeneratorChoice::GeneratorChoice(std::int32_t number)
    : selection(number), name(entry_of(number).name) {}

GeneratorChoice::GeneratorChoice(generators::Reference generator)
    : reference(std::move(generator)), name(generators::reference_name(*reference)) {}

std::string GeneratorChoice::label() const {
  if (is_selection()) return std::string(entry_of(selection).label);
  return name;
}

std::string GeneratorChoice::description() const {
  if (is_selection()) return std::string(entry_of(selection).description());
  return generators::reference_description(*reference);
}

ChoiceParse parse_generator_choice(std::string_view word) {
  if (const std::optional<generators::Selection> selection = generators::find_selection(word)) {
    return {GeneratorChoice(selection->number), ""};
  }
  generators::ReferenceParse parsed = generators::parse_reference(word);
  if (parsed.generator) return {GeneratorChoice(std::move(*parsed.generator)), ""};
  if (generators::looks_like_mcg(word)) return {std::nullopt, parsed.error};
  return {std::nullopt,
          fmt::format("'{}' is not a generator: 1 to 4 or a name that 'rngcmp list' shows", word)};
}

}  // namespace cli
