// The periods of the low-order bits: for each bit k = 0 .. 31 of
// w_n = floor(u_n 2^32), u_n the number returned, the least d with
// w_(n+d) = w_n in bit k for every n. Each divides the sequence's period P.
//
// Two exact ways. From structure where the bit is a bit of the state: for a
// power-of-two modulus 2^e (u = x / 2^e, so w = x 2^(32-e)), and for RANMC's
// bits 2 .. 31, which are those of the state with bit 31 inverted (the
// rounding of the scaling reaches only bits 0 and 1; proven for every state
// by the exhaustive test). Bit j of a state x_n = a^n x mod 2^e repeats with
// the period of x_n mod 2^(j+1) when that is longer than the period of
// x_n mod 2^j, and the short periods are walked. Otherwise by walking: bit k
// has period P / q^i only if w_n and w_(n+P/q) agree in bit k for every n,
// so two walkers P/q apart look for a difference (a witness) for each prime q
// of the current candidate, and the candidate descends where none exists.
#pragma once

#include <array>
#include <cstdint>

#include "quality/generator_parameters.hpp"
#include "support/work_meter.hpp"

namespace quality {

enum class BitPeriodSource {
  state_bit,  // the bit is a bit of the state: the period from the group structure
  walked,     // witnesses and full comparisons along the sequence
};

struct LowBitPeriods {
  std::uint64_t sequence_period = 0;       // P
  std::array<std::uint64_t, 32> period{};  // bit 0 (lowest) .. 31
  std::array<BitPeriodSource, 32> source{};
  std::uint64_t steps_walked = 0;  // generator steps spent walking
  bool stopped = false;            // the meter asked to stop: periods incomplete
};

// The bit periods of a selection's returned numbers; threads 0: every core.
LowBitPeriods low_bit_periods(const generators::Selection& selection, unsigned threads,
                              support::WorkMeter* meter);

// The bit periods of u_n = x_n / m for a generator given by its parameters,
// which must have no generators::parameter_problem.
LowBitPeriods low_bit_periods(const CongruentialParameters& parameters, unsigned threads,
                              support::WorkMeter* meter);

// The period of bit j of the states x_n = a^n x mod 2^e; requires
// 0 <= j < e <= 32 and a odd.
//   (663608941, 32, 1, j) -> 2^(j-1) for j >= 2, 1 for j = 0, 1.
std::uint64_t state_bit_period(std::uint64_t a, int e, std::uint64_t x, int j);

}  // namespace quality
