#include "cli/generator_choice.hpp"

#include <fmt/format.h>

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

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
  if (native_words) return "↳ native words";
  return name;
}

std::string GeneratorChoice::description() const {
  if (is_selection()) return std::string(entry_of(selection).description());
  if (native_words) {
    const std::string engine = name.substr(0, name.find('/'));
    return fmt::format(
        "{}'s own outputs alone, one per number; each of its doubles takes {} and their exact "
        "conversion",
        engine, outputs_per_double(*this));
  }
  return generators::reference_description(*reference);
}

bool is_standard_engine(const GeneratorChoice& generator) {
  if (!generator.reference) return false;
  return std::visit(
      [](const auto& engine) {
        return requires { typename std::decay_t<decltype(engine)>::engine_type; };
      },
      *generator.reference);
}

GeneratorChoice native_words_of(const GeneratorChoice& engine) {
  assert(is_standard_engine(engine) && !engine.native_words);
  GeneratorChoice words = engine;
  words.native_words = true;
  words.name += "/native";
  return words;
}

int outputs_per_double(const GeneratorChoice& generator) {
  if (!generator.reference) return 1;
  return std::visit(
      [](const auto& engine) { return std::decay_t<decltype(engine)>::outputs_per_double; },
      *generator.reference);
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
