#include "cli/generator_choice.hpp"

#include <fmt/format.h>

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

#include "cli/parameter_words.hpp"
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

namespace {

// The selection a word names: its number or its name, exactly ("2" or
// "minstd-int"); nothing for any other text ("02", "0x2", " 2", "").
const generators::Selection* find_selection(std::string_view word) {
  for (const generators::Selection& selection : generators::selections) {
    if (word == selection.name) return &selection;
    if (word.size() == 1 && word[0] == static_cast<char>('0' + selection.number)) return &selection;
  }
  return nullptr;
}

}  // namespace

ChoiceParse parse_generator_choice(std::string_view word) {
  if (const generators::Selection* selection = find_selection(word)) {
    return {GeneratorChoice(*selection), ""};
  }
  for (const generators::ReferenceRow& row : generators::reference_rows()) {
    if (row.name == word) return {GeneratorChoice(row.make()), ""};
  }
  if (looks_like_mcg(word)) {
    McgParse parsed = parse_mcg(word);
    if (!parsed.parameters) return {std::nullopt, std::move(parsed.error)};
    return {GeneratorChoice(generators::Reference{std::in_place_type<generators::ParametricMcg>,
                                                  *parsed.parameters}),
            ""};
  }
#if !RNGCMP_RANDOM123
  if (word == "philox4x32-10" || word == "philox4x64-10" || word == "threefry4x64-20") {
    return {std::nullopt,
            fmt::format("generator '{}': this build has no Random123 (it needs librandom123-dev)",
                        word)};
  }
#endif
#if !RNGCMP_PCG
  if (word == "pcg32" || word == "pcg64") {
    return {std::nullopt,
            fmt::format("generator '{}': this build has no PCG (it needs libpcg-cpp-dev)", word)};
  }
#endif
  return {std::nullopt,
          fmt::format("'{}' is not a generator: 1 to 4 or a name that 'rngcmp list' shows", word)};
}

}  // namespace cli
