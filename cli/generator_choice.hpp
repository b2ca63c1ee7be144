// A generator as the command line names it: one of the dialogue's four
// selections (by number or name), or a reference generator beside them (the
// standard library's engines, PCG, mcg:A:M[:X]).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "generators/reference_engines.hpp"
#include "generators/selections.hpp"

namespace cli {

struct GeneratorChoice {
  GeneratorChoice() = default;
  // One of the four: a selection names a generator wherever one is asked for.
  GeneratorChoice(const generators::Selection& selection);  // NOLINT(google-explicit-constructor)
  // A reference generator from its start.
  explicit GeneratorChoice(generators::Reference generator);

  // One of the four (the first when nothing was chosen), or a reference
  // generator, default-seeded or mcg from its X.
  std::variant<generators::Selection, generators::Reference> generator{generators::selections[0]};
  std::string name;  // "minstd-int", "std-mt19937", "mcg:65539:2147483648:1"
  // A standard engine's own outputs, one per number, in place of its exact
  // double: the row beside the double's that shows what the engine costs
  // and what the conversion does ("std-mt19937/native").
  bool native_words = false;

  // The selection, or none for a reference generator.
  const generators::Selection* selection() const { return std::get_if<0>(&generator); }
  // The reference generator, or none for a selection.
  const generators::Reference* reference() const { return std::get_if<1>(&generator); }
  bool is_selection() const { return selection() != nullptr; }
  // For tables: the selection's label, or the reference's whole name (each
  // table fits it to its column where it shows it).
  std::string label() const;
  // One line: the menu's description, or the reference's.
  std::string description() const;
};

// Whether the generator is a standard engine, whose double is an exact
// conversion of several outputs: minstd_rand0, mt19937, ranlux24, ...
bool is_standard_engine(const GeneratorChoice& generator);

// The row of a standard engine's own outputs; requires is_standard_engine.
GeneratorChoice native_words_of(const GeneratorChoice& engine);

// The outputs that one double of a reference generator takes (2 for
// minstd_rand0 and mt19937, 3 for ranlux24); 1 for a selection.
int outputs_per_double(const GeneratorChoice& generator);

// The generator a command-line word names, or a one-line message:
//   "2", "minstd-int" -> selection 2; "pcg32" -> the reference;
//   "0x2", "7", "" -> "'0x2' is not a generator: 1 to 4 or a name that 'rngcmp list' shows".
struct ChoiceParse {
  std::optional<GeneratorChoice> choice;
  std::string error;
};
ChoiceParse parse_generator_choice(std::string_view word);

}  // namespace cli
