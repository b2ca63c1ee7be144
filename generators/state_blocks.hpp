// The shared state blocks: the states of RANPI, RANPS and RANPR between
// runs. The driver resets and reports them; a run hands each to its
// generator and stores the advanced state back.
#pragma once

#include <cstdint>

namespace generators {

// State of RANPI and RANPS; 1 <= ISEED <= 2147483646 once reset.
extern std::int32_t ISEED;

// State of RANPR; a whole number from 1 to 2147483646 once reset.
extern double DSEED;

}  // namespace generators
