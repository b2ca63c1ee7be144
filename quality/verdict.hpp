// The one-line verdict on a generator, from the facts of its analysis,
// written so that the lines of several generators compare at a glance:
//   RANPS (minstd-single): period 2147483646 (the longest); only 75497471
//   distinct values (3.5% of the period, up to 129 states each); spectral
//   test poor (worst S_2 = 0.338); every bit has the full period, but bit
//   k = 0..7 is 0 for every u from 2^(k-8) up ...
#pragma once

#include <cstdint>
#include <string>

namespace quality {

struct GeneratorAnalysis;

// The ratings of a worst figure of merit S_t: "good" from 0.75 (Knuth's
// threshold of a generator that passes), "fair" from 0.5, "poor" from 0.1,
// "failed" below (RANDU's S_3 is 0.012).
inline constexpr double good_figure_of_merit = 0.75;
inline constexpr double fair_figure_of_merit = 0.5;
inline constexpr double poor_figure_of_merit = 0.1;
const char* spectral_rating(double worst_figure_of_merit);
// The range of S_t a rating stands for: 0.6 -> "0.5 to 0.75", 0.8 -> "from
// 0.75", 0.05 -> "below 0.1".
const char* rating_range(double worst_figure_of_merit);

// A period below 2^24 (16777216 numbers, half a second of drawing) repeats
// within any real use, and a lattice of so few points can score well by
// chance (x <- 5 x mod 8 is "fair"): such a generator is judged by its size
// first, "too small", whatever its lattice.
inline constexpr std::uint64_t smallest_judged_period = std::uint64_t{1} << 24;
bool judged_by_size(const GeneratorAnalysis& analysis);

// The thresholds above in one sentence, for every output that gives a
// verdict: "Spectral ratings of the worst S_t: good from 0.75 ...".
std::string rating_thresholds_note();

// What the bit periods leave out for a selection that returns singles
// (RANPS), whose low bits are mostly 0 though each has the full period:
// "bit k = 0..7 is 0 for every u from 2^(k-8) up ..."; empty for the others.
std::string zero_bits_note(const GeneratorAnalysis& analysis);

std::string verdict(const GeneratorAnalysis& analysis);

}  // namespace quality
