// The menu dialogue: the program's outer loop.
#pragma once

namespace driver {

// Shows the menu, reads a selection and a count, resets every generator and
// extreme, and runs the timed run, over and over; 0 at either prompt stops
// the program. Never returns.
[[noreturn]] void menu_dialogue();

}  // namespace driver
