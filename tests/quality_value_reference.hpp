// The selections' values from their definitions by exact integer rounding,
// for the tests of the value scan: no code is shared with the generators.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

#include "generators/selections.hpp"

namespace quality_reference {

// n 2^-scale rounded to `bits` significant bits, nearest with ties to even,
// by integer arithmetic; requires 0 < n < 2^64 and a result that is a
// normal number.
inline double nearest(std::uint64_t n, int scale, int bits) {
  const int width = std::bit_width(n);
  const int cut = width - bits;
  if (cut <= 0) return std::ldexp(static_cast<double>(n), -scale);
  std::uint64_t kept = n >> cut;
  const std::uint64_t rest = n & ((std::uint64_t{1} << cut) - 1);
  const std::uint64_t half = std::uint64_t{1} << (cut - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return std::ldexp(static_cast<double>(kept), cut - scale);  // kept <= 2^bits: exact
}

// Each selection's value of a state, from its definition:
//   RANMC: (2^62 + 2147483649 s) / 2^63 to double (s signed, = 1 mod 4);
//   RANPI: s 4294967297 / 2^63 to double;
//   RANPR: s 2147483649 / 2^62 to double (s times the double nearest 1/m);
//   RANPS: s 16777213 / 2^55 to single.
inline double reference_value(const generators::Selection& selection, std::int64_t s) {
  switch (selection.number) {
    case 1:
      return nearest(static_cast<std::uint64_t>((std::int64_t{1} << 62) + 2147483649 * s), 63, 53);
    case 2:
      return nearest(static_cast<std::uint64_t>(s) * 4294967297u, 63, 53);
    case 3:
      return nearest(static_cast<std::uint64_t>(s) * 2147483649u, 62, 53);
    case 4:
      return nearest(static_cast<std::uint64_t>(s) * 16777213u, 55, 24);
  }
  return 0;
}

}  // namespace quality_reference
