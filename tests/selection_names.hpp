// The four selections by their routines' names, for tests that name one.
#pragma once

#include "generators/selections.hpp"

namespace test_selections {

inline const generators::Selection& ranmc = generators::selections[0];
inline const generators::Selection& ranpi = generators::selections[1];
inline const generators::Selection& ranpr = generators::selections[2];
inline const generators::Selection& ranps = generators::selections[3];

}  // namespace test_selections
