// The shared state blocks: the driver resets and reports these states, and
// the generator routines that take no argument read and advance them in place.
#pragma once

#include <cstdint>

namespace generators {

// State of RANPI and RANPS; 1 <= ISEED <= 2147483646 once reset.
extern std::int32_t ISEED;

// State of RANPR; a whole number from 1 to 2147483646 once reset.
extern double DSEED;

}  // namespace generators
