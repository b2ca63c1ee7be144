// The built-in battery: one table of rows, whose blocks each level scales.
#include "battery/battery.hpp"

namespace battery {

std::vector<BatteryRow> battery_table(BatteryLevel level) {
  // Each generator draws about 34.5 x 2^20 numbers at scale 1 (the maximum
  // of t reads 4 numbers fewer); the large level 56 times as many, about
  // 1932 x 2^20, below 2^31 - 2: nearly a whole period of the minimal
  // standard generator, and almost two of RANMC's (2^30), whose later rows
  // so read the numbers of earlier ones again.
  std::uint64_t scale = 1;
  switch (level) {
    case BatteryLevel::small:
      scale = 1;
      break;
    case BatteryLevel::standard:
      scale = 48;
      break;
    case BatteryLevel::large:
      scale = 56;
      break;
  }
  constexpr std::uint64_t block = std::uint64_t{1} << 20;
  return {
      // The top 8 bits, and bits 1..8: the lowest of a 31-bit generator's
      // word, and the short-period low bits of a generator modulo 2^32.
      {FrequencyTest{24, 8, block}, 4 * scale},
      {FrequencyTest{1, 8, block}, 4 * scale},
      // Overlapping pairs in 2^16 cells and triples in 2^15.
      {SerialTest{8, 2, block}, 4 * scale},
      {SerialTest{5, 3, block}, 4 * scale},
      // Marks in [0, 1/8), gaps up to 64.
      {GapTest{0, std::uint64_t{1} << 29, 64, block}, 4 * scale},
      {RunsUpTest{block}, 4 * scale},
      // The largest of 5 top-8-bit values.
      {MaximumOfTTest{8, 5, block / 5}, 4 * scale},
      // 2^16 balls in 2^24 urns from pairs of 12-bit values: 128 collisions
      // expected a block.
      {CollisionTest{12, 2, std::uint64_t{1} << 16}, 4 * scale},
      // 2^20 birthdays in 2^56 days from pairs of 28-bit values: mean
      // 2^60 / 2^58 = 4 a block.
      {BirthdaySpacingsTest{28, 2, block}, 2 * scale},
      {BinaryRankTest{block / 32}, 2 * scale},
  };
}

}  // namespace battery
