#include "driver/menu_dialogue.hpp"

#include <cstdint>
#include <string_view>

#include "console/reader.hpp"
#include "console/record_writer.hpp"
#include "console/statement_descriptor.hpp"
#include "driver/program_state.hpp"
#include "driver/timed_run.hpp"
#include "generators/state_blocks.hpp"
#include "support/termination.hpp"

namespace driver {

namespace {

using console::Argument;
using console::StatementDescriptor;
namespace item = console::item;

constexpr std::string_view menu_lines[] = {
    " ENTER INTEGER TO SELECT GENERATOR",
    "   0      - TO STOP",
    "   1 ZEMK - DOUBLE PRECISION VERSION",
    "   2 PARK - DBLE PRECISION, INTEGER ARITHMETIC",
    "   3 PARK - DBLE PRECISION, DBLE PRECISION ARITHMETIC",
    "   4 PARK - SNGLE PRECISION, INTEGER ARITHMETIC",
};
constexpr std::string_view count_prompt = "ENTER NUMBER OF RANDOM NUMBERS";

// A record whose only item is a character constant of `length` characters.
struct TextRecord {
  std::uint8_t bytes[5];
};
constexpr TextRecord text_record(std::string_view text) {
  return TextRecord{{0x00, item::character_constant, item::length_in_next_byte,
                     static_cast<std::uint8_t>(text.size()), item::end_of_statement}};
}

void write_text(std::string_view text) {
  const TextRecord record = text_record(text);
  const Argument arguments[] = {Argument::of_address(text.data())};
  console::write_statement(StatementDescriptor{record.bytes}, arguments);
}

// One free-format read of a 32-bit integer into `variable`; a null value
// leaves it as it was.
void read_integer(std::int32_t& variable) {
  constexpr std::uint8_t bytes[] = {0x00, item::integer_address, item::end_of_statement};
  const void* const addresses[] = {&variable};
  console::read_statement(StatementDescriptor{bytes, addresses});
}

}  // namespace

void menu_dialogue() {
  for (;;) {
    // 1-3. The menu and the selection; 0 stops.
    for (const std::string_view line : menu_lines) write_text(line);
    read_integer(IGEN);
    if (IGEN == 0) support::stop_program();

    // 4. Every generator and extreme back to its start, whatever the selection.
    MSEED = 1;
    generators::DSEED = 1.0;
    generators::ISEED = 1;
    ZMAX = 0.5;
    YMAX = 0.5f;
    ZMIN = 0.5;
    YMIN = 0.5f;

    // 5-7. The count; 0 stops.
    write_text(count_prompt);
    read_integer(NRAN);
    if (NRAN == 0) support::stop_program();

    // 8-9. DSEED is reset once more, then the run and its report.
    generators::DSEED = 1.0;
    timed_run(IGEN, NRAN);
  }
}

}  // namespace driver
