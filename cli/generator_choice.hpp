// A generator as the command line names it: one of the dialogue's four
// selections (by number or name), or a reference generator beside them (the
// standard library's engines, PCG, mcg:A:M[:X]).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "generators/reference_engines.hpp"

namespace cli {

struct GeneratorChoice {
  GeneratorChoice() = default;
  // One of the four, by its number (1 to 4): a selection number names a
  // generator wherever one is asked for.
  GeneratorChoice(std::int32_t number);  // NOLINT(google-explicit-constructor)
  // A reference generator from its start.
  explicit GeneratorChoice(generators::Reference generator);

  std::int32_t selection = 0;                      // 1 to 4; 0 for a reference generator
  std::optional<generators::Reference> reference;  // default-seeded, or mcg from its X
  std::string name;  // "minstd-int", "std-mt19937", "mcg:65539:2147483648:1"

  bool is_selection() const { return selection != 0; }
  // For tables: the selection's label, or the reference's whole name (each
  // table fits it to its column where it shows it).
  std::string label() const;
  // One line: the menu's description, or the reference's.
  std::string description() const;
};

// The generator a command-line word names, or a one-line message:
//   "2", "minstd-int" -> selection 2; "pcg32" -> the reference;
//   "0x2", "7", "" -> "'0x2' is not a generator: 1 to 4 or a name that 'rngcmp list' shows".
struct ChoiceParse {
  std::optional<GeneratorChoice> choice;
  std::string error;
};
ChoiceParse parse_generator_choice(std::string_view word);

}  // namespace cli
