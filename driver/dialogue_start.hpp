// The dialogue's start: the arithmetic environment, the clock and the
// console made ready in order, then the menu dialogue.
#pragma once

namespace driver {

// Start-up, in order: the arithmetic environment with its fault handlers,
// then the time of day, then the console (which registers the routine that
// closes it at exit); then the menu dialogue. Never returns.
[[noreturn]] void start_dialogue();

}  // namespace driver
