#include "driver/dialogue_start.hpp"

#include "console/console_state.hpp"
#include "driver/menu_dialogue.hpp"
#include "support/floating_environment.hpp"
#include "support/time_of_day.hpp"

namespace driver {

void start_dialogue() {
  support::establish_floating_environment();
  support::prepare_time_of_day();
  console::open_console();
  menu_dialogue();
}

}  // namespace driver
