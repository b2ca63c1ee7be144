// The battery's number source for a reference generator (a standard
// library engine, PCG, or mcg:A:M[:X]): the words floor(u 2^32) of the
// doubles u its users draw, placed anywhere in its sequence.
#pragma once

#include <functional>

#include "battery/number_source.hpp"
#include "generators/reference_engines.hpp"

namespace battery {

// A factory of sources along `generator`'s sequence of doubles from its
// current state: the source at offset n gives the word of the (n + 1)-th
// double drawn.
//
// mcg:A:M:X draws exactly as congruential_source, w = floor(x 2^32 / M)
// (rounding x / M to a double first could cross a whole number), and jumps
// by repeated squaring. The other engines are placed from the nearest
// earlier position the factory has already reached: a checkpoint kept for
// every source it made. For the congruential standard engines and PCG that
// jump is O(log n); for mt19937, ranlux and knuth_b, whose jump steps the
// engine, each source costs the steps since the previous checkpoint, about
// one job of the battery's (a source wanted past a position being reached
// waits for it), so the whole battery steps each engine about twice over its
// sample, and any number of threads gives the same words.
//
// `stop`, if given, is asked between long stretches of stepping: once it is
// true a source may be misplaced, which is safe for a caller that asks the
// same question before drawing (the battery asks its meter before every
// block, and a job cut short adds nothing).
SourceFactory reference_source(const generators::Reference& generator,
                               std::function<bool()> stop = {});

// Whether the generator's jump steps it one number at a time: the standard
// engines but the two congruential ones (mt19937, mt19937_64, ranlux24,
// ranlux48, knuth_b). The battery draws these once, in order
// (BatteryGenerator::stepped_in_order).
bool jumps_by_stepping(const generators::Reference& generator);

}  // namespace battery
