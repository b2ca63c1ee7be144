// Fuzz target: a generator as the command line names it (-s WORD), read by
// parse_generator_choice: the four selections, the fixed reference names and
// the parametric forms with their parameter numbers.
//
// The whole input is the word. Every word gives a generator or a message,
// never both and never neither. A generator's name is its canonical word: it
// reads back to the same generator in the same state, and reads back to
// itself; its label is the selection's or the whole name; its description is
// one line. A parametric generator's parameters lie in their stated bounds
// and its state never reaches 0.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <string_view>
#include <variant>

#include "cli/generator_choice.hpp"
#include "generators/engine.hpp"
#include "generators/selections.hpp"

namespace {

// A failed check: the input is a finding.
void require(bool holds, const char* what, std::string_view word) {
  if (holds) return;
  std::fprintf(stderr, "generator_word_fuzzer: %s for the word '", what);
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", byte);
    }
  }
  std::fputs("'\n", stderr);
  std::abort();
}

// Printable ASCII only, and none of `excluded`.
bool printable(std::string_view text, std::string_view excluded = "") {
  for (const char c : text) {
    if (c < 0x20 || c >= 0x7F || excluded.find(c) != std::string_view::npos) return false;
  }
  return true;
}

bool same_generator(const cli::GeneratorChoice& a, const cli::GeneratorChoice& b) {
  return a.generator == b.generator && a.name == b.name;
}

// A parametric generator: its bounds, and a state that stays off 0. If a^n x
// is a multiple of m for some n, it is for n = 32 already, since no prime
// divides m = 2^32 or less more than 32 times. A jump is the steps it
// stands for, and with a multiplier prime to the modulus a step back undoes
// a step.
void check_parameters(const generators::ParametricMcg& engine, std::string_view word) {
  const std::uint64_t m = engine.modulus().value();
  require(m >= 2 && m <= std::uint64_t{1} << 32, "a modulus out of its bounds", word);
  require(engine.multiplier() >= 2 && engine.multiplier() < m, "a multiplier out of its bounds",
          word);
  require(engine.state() >= 1 && engine.state() < m, "a start out of its bounds", word);
  generators::ParametricMcg walked = engine;
  for (int i = 0; i < 32; ++i) (void)walked.next();
  require(walked.state() != 0, "a state that reaches 0", word);
  generators::ParametricMcg jumped = engine;
  jumped.jump(32);
  require(jumped == walked, "a jump other than the steps", word);
  if (std::gcd(engine.multiplier(), m) == 1) {
    generators::ParametricMcg back = engine.predecessor();
    (void)back.next();
    require(back == engine, "a step back that a step does not undo", word);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view word(reinterpret_cast<const char*>(data), size);
  const cli::ChoiceParse parsed = cli::parse_generator_choice(word);
  require(parsed.choice.has_value() != !parsed.error.empty(),
          parsed.choice ? "a generator with a message" : "neither a generator nor a message", word);
  if (!parsed.choice) return 0;
  const cli::GeneratorChoice& choice = *parsed.choice;

  // A selection is its number or its name, exactly.
  require(choice.is_selection() != (choice.reference() != nullptr),
          "a selection and a reference at once", word);
  if (const generators::Selection* selection = choice.selection()) {
    require(selection->number >= 1 && selection->number <= 4, "a selection out of 1 to 4", word);
    const generators::Selection& entry =
        generators::selections[static_cast<std::size_t>(selection->number - 1)];
    require(*selection == entry, "a selection other than its row of the table", word);
    require(word == entry.name || word == std::string(1, static_cast<char>('0' + entry.number)),
            "a selection named otherwise than by its number or name", word);
  }

  // The name reads back to the same generator, and to itself.
  require(!choice.name.empty() && printable(choice.name, " ,"),
          "a name that is not printable without blanks and commas", word);
  const cli::ChoiceParse again = cli::parse_generator_choice(choice.name);
  require(again.choice.has_value(), "a name that does not read back", word);
  require(same_generator(*again.choice, choice), "a name that reads back to another generator",
          word);
  require(again.choice->name == choice.name, "a name that is not its own canonical word", word);

  // What tables and lists show of it.
  // A selection's label fits a table's column; a reference's is its whole
  // name, which each table fits to its column.
  const std::string label = choice.label();
  require(choice.is_selection() ? !label.empty() && label.size() <= 18 && printable(label, ",")
                                : label == choice.name,
          "a label other than the selection's or the whole name", word);
  require(printable(choice.description()), "a description that is not one printable line", word);

  if (const generators::Reference* reference = choice.reference()) {
    if (const auto* engine = std::get_if<generators::ParametricMcg>(reference)) {
      check_parameters(*engine, word);
    }
    // A few numbers, each in [0, 1).
    generators::Reference generator = *reference;
    std::visit(
        [word](auto& engine) {
          for (int i = 0; i < 4; ++i) {
            const double u = generators::next_double(engine);
            require(u >= 0.0 && u < 1.0, "a number outside [0, 1)", word);
            (void)engine.next_u32();
          }
        },
        generator);
  }
  return 0;
}
