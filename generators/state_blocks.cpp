#include "generators/state_blocks.hpp"

namespace generators {

std::int32_t ISEED;
double DSEED;

}  // namespace generators
