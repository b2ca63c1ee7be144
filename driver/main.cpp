// rngcmp: compares the cost of four pseudo-random number generators.

#include "console/console_state.hpp"
#include "driver/menu_dialogue.hpp"
#include "support/floating_environment.hpp"
#include "support/time_of_day.hpp"

int main() {
  // Start-up, in order: the arithmetic environment with its fault handlers,
  // then the console (which registers the routine that closes it at exit).
  support::establish_floating_environment();
  support::prepare_time_of_day();
  console::open_console();
  driver::menu_dialogue();
}
