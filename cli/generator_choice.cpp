#include "cli/generator_choice.hpp"

#include <fmt/format.h>

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

#include "generators/parametric_mcg.hpp"
#include "generators/selections.hpp"

namespace cli {

GeneratorChoice::GeneratorChoice(const generators::Selection& selection)
    : generator(selection), name(selection.name) {}

GeneratorChoice::GeneratorChoice(generators::Reference reference)
    : generator(std::move(reference)), name(generators::reference_name(*this->reference())) {}

std::string GeneratorChoice::label() const {
  if (const generators::Selection* chosen = selection()) return std::string(chosen->label);
  if (native_words) return "↳ native words";
  return name;
}

std::string GeneratorChoice::description() const {
  if (const generators::Selection* chosen = selection()) {
    return std::string(chosen->description());
  }
  if (native_words) {
    const std::string engine = name.substr(0, name.find('/'));
    return fmt::format(
        "{}'s own outputs alone, one per number; each of its doubles takes {} and their exact "
        "conversion",
        engine, outputs_per_double(*this));
  }
  return generators::reference_description(*reference());
}

bool is_standard_engine(const GeneratorChoice& generator) {
  const generators::Reference* reference = generator.reference();
  if (reference == nullptr) return false;
  return std::visit(
      [](const auto& engine) {
        return requires {
          typename std::decay_t<decltype(engine)>::engine_type;
        };
      },
      *reference);
}

GeneratorChoice native_words_of(const GeneratorChoice& engine) {
  assert(is_standard_engine(engine) && !engine.native_words);
  GeneratorChoice words = engine;
  words.native_words = true;
  words.name += "/native";
  return words;
}

int outputs_per_double(const GeneratorChoice& generator) {
  const generators::Reference* reference = generator.reference();
  if (reference == nullptr) return 1;
  return std::visit(
      [](const auto& engine) { return std::decay_t<decltype(engine)>::outputs_per_double; },
      *reference);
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
