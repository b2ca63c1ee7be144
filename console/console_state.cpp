#include "console/console_state.hpp"

#include "support/platform.hpp"
#include "support/termination.hpp"

namespace console {

namespace {

// records[0] serves writes, and reads too in the shared arrangement;
// records[1] serves reads in the separate arrangement.
ConsoleState records[2];
Arrangement arrangement = Arrangement::separate;
bool exit_routine_registered = false;

// The exit routine that closes the unit: a line the last record left open
// gets its CR LF on standard output. Closing raises no error, so the outcome
// of the write is ignored.
void close_console() {
  support::statement_kind = support::StatementKind::close;
  constexpr char line_end[] = {'\r', '\n'};
  // A record shared by both directions writes on standard output again.
  records[0].handle = support::platform::standard_output;
  for (ConsoleState& state : records) {
    if (state.pending_line_end) {
      support::platform::write_ignoring_errors(support::platform::standard_output, line_end,
                                               sizeof line_end);
      state.pending_line_end = false;
    }
  }
}

// Whether the stop owes the console a line end before its text.
bool output_line_pending() {
  return output_console().pending_line_end;
}

// How standard input delivers its bytes, asked of the system once.
InputDevice standard_input_device() {
  switch (support::platform::terminal_input(support::platform::standard_input)) {
    case support::platform::TerminalInput::lines:
      return InputDevice::line_terminal;
    case support::platform::TerminalInput::keys:
      return InputDevice::key_terminal;
    case support::platform::TerminalInput::none:
      break;
  }
  return InputDevice::stream;
}

void start_console(Arrangement chosen, InputDevice input_device) {
  support::statement_kind = support::StatementKind::console_startup;
  // A file-size limit makes a write fail as a full device (F6422).
  support::platform::fail_writes_beyond_size_limit();
  arrangement = chosen;
  records[0] = ConsoleState{};
  records[0].handle = support::platform::standard_output;
  records[1] = ConsoleState{};
  records[1].handle = support::platform::standard_input;
  input_console().input_device = input_device;
  if (!exit_routine_registered) {
    // The table of exit routines is empty at start-up, so this cannot fail.
    exit_routine_registered = support::register_exit_routine(close_console);
  }
  support::set_pending_line_probe(output_line_pending);
}

}  // namespace

void open_console() {
  support::statement_kind = support::StatementKind::console_startup;
  // The system is asked here, once: every read later goes by the answer.
  const InputDevice input_device = standard_input_device();
  const bool both_terminals =
      input_device != InputDevice::stream &&
      support::platform::is_character_device(support::platform::standard_output);
  start_console(both_terminals ? Arrangement::shared : Arrangement::separate, input_device);
}

void open_console(Arrangement chosen) {
  start_console(chosen, standard_input_device());
}

ConsoleState& output_console() {
  return records[0];
}

ConsoleState& input_console() {
  return arrangement == Arrangement::shared ? records[0] : records[1];
}

void raise_error(ConsoleState& state, support::RunTimeError error) {
  if (arrangement == Arrangement::shared) {
    state.position = 0;
    state.end = -1;
  }
  state.end_of_file_met = false;
  state.unwritten_bytes = false;
  state.error_number = static_cast<std::uint16_t>(error);
  support::report_io_error(error, state.name);
}

}  // namespace console
