#include "driver/program_state.hpp"

#include "generators/state_blocks.hpp"

namespace driver {

std::int32_t IGEN;
std::int32_t NRAN;
std::int32_t MSEED;
double ZMAX;
double ZMIN;
float YMAX;
float YMIN;

void reset_generators() {
  MSEED = 1;
  generators::DSEED = 1.0;
  generators::ISEED = 1;
  ZMAX = 0.5;
  YMAX = 0.5f;
  ZMIN = 0.5;
  YMIN = 0.5f;
}

}  // namespace driver
