// Fuzz target: one read statement of a 32-bit integer over arbitrary bytes as
// standard input, after a prompt record as in the dialogue.
//
// The first byte of an input chooses how the system behaves, the rest is
// what standard input holds:
//   bit 0     standard input is a terminal (one line per read)
//   bit 1     standard output is a terminal (with bit 0: one shared record)
//   bit 2     past its last byte the input fails to read instead of ending
//   bits 3-7  not a terminal: the size of the pieces a pipe hands over, 1-32
//
// Every run must end in one of three ways: a value stored, a null value
// (nothing stored), or a numbered read error report with status 1; never a
// crash, a sanitizer finding, a read past a buffer or a hang. Input that is
// not a terminal is read twice, as a regular file and as a pipe in pieces:
// both must give the same outcome and the same bytes, unless the input holds
// a Ctrl-Z or a zero byte (whose meaning depends on where a read ends) or
// ends in a failed read (met sooner by a file read, which takes 132 bytes at
// once, than by a pipe handing over a few).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/console_state.hpp"
#include "console/reader.hpp"
#include "console/record_writer.hpp"
#include "support/error_numbers.hpp"
#include "tests/fuzz/fake_platform.hpp"

namespace {

using support::RunTimeError;

// A failed check: the input is a finding.
void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "read_statement_fuzzer: %s\n", what);
  std::abort();
}

// The errors a read statement may raise.
bool is_read_error(unsigned number) {
  switch (static_cast<RunTimeError>(number)) {
    case RunTimeError::integer_overflow:
    case RunTimeError::invalid_integer:
    case RunTimeError::base_after_base:
    case RunTimeError::base_out_of_range:
    case RunTimeError::record_too_long:
    case RunTimeError::read_failed:
    case RunTimeError::end_of_file:
    case RunTimeError::zero_repeat_count:
    case RunTimeError::second_repeat_count:
    case RunTimeError::quoted_integer:
      return true;
    default:
      return false;
  }
}

// What one run ended in, and the bytes it wrote before any report.
struct Outcome {
  bool reported = false;
  unsigned error = 0;      // the report's number
  bool stored = false;     // a value was stored (no report)
  std::int32_t value = 0;  // the value stored
  std::string output;      // standard output up to the report
  std::string report;      // standard error
};

// Marks a target that no read has stored into; a read may store this value
// too, which then counts as null: the outcome stays the same either way.
constexpr std::int32_t untouched = 0x5EED5EED;

void write_prompt() {
  console::Record{}.text("PROMPT").end();
}

// The report of `number` exactly as the program frames it:
// CR LF "run-time error F6101: READ(CON)" CR LF "- " message CR LF.
std::string read_report(unsigned number) {
  std::string text = "\r\nrun-time error F" + std::to_string(number) + ": READ(CON)\r\n";
  const std::string_view message = support::message_text(static_cast<RunTimeError>(number));
  require(!message.empty(), "a read error without a message");
  return text + "- " + std::string(message) + "\r\n";
}

Outcome run_once(const fuzzing::FakeSystem& system) {
  fuzzing::start_run(system);
  console::open_console();
  write_prompt();
  std::int32_t target = untouched;
  Outcome outcome;
  try {
    console::read_integer(target);
  } catch (const fuzzing::ProcessEnded& ended) {
    // A report: status 1, its exact frame and a number a read may raise.
    require(ended.status == 1, "a read ended with a status other than 1");
    const std::string_view report = fuzzing::standard_error();
    constexpr std::string_view opening = "\r\nrun-time error F";
    require(report.size() > opening.size() + 4 && report.substr(0, opening.size()) == opening,
            "a report without its opening");
    const std::string digits(report.substr(opening.size(), 4));
    require(digits.find_first_not_of("0123456789") == std::string::npos,
            "a report number that is not four digits");
    outcome.reported = true;
    outcome.error = static_cast<unsigned>(std::stoul(digits));
    require(is_read_error(outcome.error), "a report number a read may not raise");
    require(report == read_report(outcome.error), "a report not in its frame");
    // A value is stored only once it has converted; what follows it on its
    // line may still meet the end of the input or a failed read.
    const bool input_failed = outcome.error == static_cast<unsigned>(RunTimeError::end_of_file) ||
                              outcome.error == static_cast<unsigned>(RunTimeError::read_failed);
    require(target == untouched || input_failed, "a value stored, then refused");
    outcome.output = fuzzing::standard_output().substr(0, fuzzing::standard_output_before_report());
    outcome.report = report;
    return outcome;
  }
  // The statement returned: a value or a null value, and its line is done.
  require(fuzzing::standard_error().empty(), "a read wrote to standard error and went on");
  // In the shared arrangement the typed line ends the prompt's line; in the
  // separate one the prompt's line stays owed to the next record.
  const bool shared = system.input_is_terminal && system.output_is_terminal;
  require(console::output_line_owed() != shared,
          "a read left the prompt's line in the wrong state");
  if (system.input_is_terminal && console::input_line().end != -1) {
    // A parenthesised value goes on over lines, and the end of its first
    // line already counts as the end of the statement's line: "(2" then
    // "*/ 7" is a null value that leaves " 7" to the next read. Only such a
    // value may leave a line behind. (Its first line may also end where a
    // full terminal read ends in dropped zero bytes, so only the parenthesis
    // itself is looked for.)
    const std::string_view delivered(reinterpret_cast<const char*>(system.input.data()),
                                     fuzzing::input_delivered());
    require(delivered.find('(') != std::string_view::npos, "a terminal line left in the buffer");
  }
  outcome.stored = target != untouched;
  outcome.value = target;
  outcome.output = fuzzing::standard_output();
  return outcome;
}

bool same(const Outcome& a, const Outcome& b) {
  return a.reported == b.reported && a.error == b.error && a.stored == b.stored &&
         a.value == b.value && a.output == b.output && a.report == b.report;
}

void describe(const char* name, const Outcome& outcome) {
  std::fprintf(stderr, "  %s: %s %u, %s %d, %zu bytes on standard output\n", name,
               outcome.reported ? "report" : "no report", outcome.error,
               outcome.stored ? "stored" : "null", outcome.value, outcome.output.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t mode = data[0];
  fuzzing::FakeSystem system;
  system.input = {data + 1, size - 1};
  system.input_is_terminal = (mode & 1) != 0;
  system.output_is_terminal = (mode & 2) != 0;
  system.read_fails_at_end = (mode & 4) != 0;
  if (system.input_is_terminal) {
    (void)run_once(system);
    return 0;
  }
  const Outcome from_file = run_once(system);
  system.pipe_piece = static_cast<std::size_t>(mode >> 3) + 1;
  const Outcome from_pipe = run_once(system);
  bool position_dependent = system.read_fails_at_end;
  for (const std::uint8_t byte : system.input) position_dependent |= byte == 0x00 || byte == 0x1A;
  if (!position_dependent && !same(from_file, from_pipe)) {
    describe("from a file", from_file);
    describe("from a pipe", from_pipe);
    require(false, "a pipe handing over pieces changed what was read");
  }
  return 0;
}
