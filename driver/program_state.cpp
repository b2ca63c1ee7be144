#include "driver/program_state.hpp"

namespace driver {

std::int32_t IGEN;
std::int32_t NRAN;
std::int32_t MSEED;
double ZMAX;
double ZMIN;
float YMAX;
float YMIN;

}  // namespace driver
