// The variables of the comparison driver. All are static, zero-filled when
// the program starts and live for the whole run.
#pragma once

#include <cstdint>

namespace driver {

extern std::int32_t IGEN;   // the selection read from the menu
extern std::int32_t NRAN;   // the count of numbers requested
extern std::int32_t MSEED;  // state of RANMC, passed to it by reference
extern double ZMAX;         // largest and smallest double sample of a run
extern double ZMIN;
extern float YMAX;  // largest and smallest single sample of a run
extern float YMIN;

// Every generator state and extreme back to its start: MSEED, DSEED and
// ISEED to 1, the four extremes to 0.5. The dialogue does this before it asks
// for the count; the command-line mode before each run.
void reset_generators();

}  // namespace driver
