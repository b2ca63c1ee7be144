#include "driver/report.hpp"

#include <cstdint>

#include "console/record_writer.hpp"
#include "console/statement_descriptor.hpp"
#include "driver/program_state.hpp"
#include "generators/state_blocks.hpp"

namespace driver {

namespace {

using console::Argument;
using console::StatementDescriptor;
namespace item = console::item;

// The number of the failed range check, as the record shows it.
float Y;
// The temporary that holds TEND - TSTART for its record.
double elapsed;

// " YMAX = " / " YMIN = " with a single; " ZMAX = ", " ZMIN = ", " SEED = "
// with a double; the address of the number is kept in the descriptor.
constexpr std::uint8_t single_record[] = {0x00, item::character_constant, item::length_in_next_byte,
                                          8,    item::single_address,     item::end_of_statement};
constexpr std::uint8_t double_record[] = {0x00, item::character_constant, item::length_in_next_byte,
                                          8,    item::double_address,     item::end_of_statement};
// " SEED = " with a 32-bit value from the argument list.
constexpr std::uint8_t integer_record[] = {
    0x00, item::character_constant, item::length_in_next_byte,
    8,    item::integer_value,      item::end_of_statement};
// "SECONDS = " with the address of the temporary from the argument list.
constexpr std::uint8_t seconds_record[] = {
    0x00, item::character_constant,  item::length_in_next_byte,
    10,   item::double_list_address, item::end_of_statement};
// "N, Y =" with N by value and the address of Y in the descriptor.
constexpr std::uint8_t range_failure_record[] = {0x00,
                                                 item::character_constant,
                                                 item::length_in_next_byte,
                                                 6,
                                                 item::integer_value,
                                                 item::single_address,
                                                 item::end_of_statement};

void write_real(const char* label, const std::uint8_t (&bytes)[6], void* number) {
  const void* const addresses[] = {number};
  const Argument arguments[] = {Argument::of_address(label)};
  console::write_statement(StatementDescriptor{bytes, addresses}, arguments);
}

void write_integer(const char* label, std::int32_t value) {
  const Argument arguments[] = {Argument::of_address(label), Argument::of_value(value)};
  console::write_statement(StatementDescriptor{integer_record}, arguments);
}

}  // namespace

void write_report(std::int32_t selection, double seconds) {
  if (selection == 4) {
    write_real(" YMAX = ", single_record, &YMAX);
    write_real(" YMIN = ", single_record, &YMIN);
  } else {
    write_real(" ZMAX = ", double_record, &ZMAX);
    write_real(" ZMIN = ", double_record, &ZMIN);
  }
  if (selection == 3) {
    write_real(" SEED = ", double_record, &generators::DSEED);
  } else if (selection == 2 || selection == 4) {
    write_integer(" SEED = ", generators::ISEED);
  } else {
    write_integer(" SEED = ", MSEED);  // 1 and every unlisted selection
  }
  elapsed = seconds;
  const Argument arguments[] = {Argument::of_address("SECONDS = "), Argument::of_address(&elapsed)};
  console::write_statement(StatementDescriptor{seconds_record}, arguments);
}

void write_range_failure(std::int32_t n, float y) {
  Y = y;
  const void* const addresses[] = {&Y};
  const Argument arguments[] = {Argument::of_address("N, Y ="), Argument::of_value(n)};
  console::write_statement(StatementDescriptor{range_failure_record, addresses}, arguments);
}

}  // namespace driver
