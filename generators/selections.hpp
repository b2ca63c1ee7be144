// The table of the four selections: how the dialogue's menu shows each, the
// name the command line knows it by, and what its sample and state are.
// Every place that lists, names or reports a selection reads this table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "generators/congruential.hpp"
#include "generators/engine.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"

namespace generators {

// The kind of number a selection draws: RANPS's singles, the others' doubles.
enum class Sample { double_precision, single_precision };

// The variable that holds a selection's state, and so its final state.
enum class StateVariable { MSEED, ISEED, DSEED };

struct Selection {
  std::int32_t number;         // the menu's number, 1 to 4
  std::string_view routine;    // the generator routine: "RANPI"
  std::string_view name;       // the command line's name: "minstd-int"
  std::string_view menu_line;  // the dialogue's menu line, byte for byte
  std::string_view label;      // for tables: "PARK double/int", at most 18 columns, no comma
  std::string_view summary;    // modulus, multiplier, arithmetic, result; at most 60 columns
  Sample sample;
  StateVariable state;

  // The menu line without its number: "PARK - DBLE PRECISION, INTEGER ARITHMETIC".
  constexpr std::string_view description() const { return menu_line.substr(5); }

  friend constexpr bool operator==(const Selection&, const Selection&) = default;
};

inline constexpr std::array<Selection, 4> selections = {{
    {1, "RANMC", "mcg32", "   1 ZEMK - DOUBLE PRECISION VERSION", "ZEMK double",
     "x <- 663608941 x mod 2^32, 32-bit integers, double result", Sample::double_precision,
     StateVariable::MSEED},
    {2, "RANPI", "minstd-int", "   2 PARK - DBLE PRECISION, INTEGER ARITHMETIC", "PARK double/int",
     "x <- 16807 x mod 2^31-1, Schrage (32-bit), double result", Sample::double_precision,
     StateVariable::ISEED},
    {3, "RANPR", "minstd-real", "   3 PARK - DBLE PRECISION, DBLE PRECISION ARITHMETIC",
     "PARK double/double", "x <- 16807 x mod 2^31-1, double arithmetic, double result",
     Sample::double_precision, StateVariable::DSEED},
    {4, "RANPS", "minstd-single", "   4 PARK - SNGLE PRECISION, INTEGER ARITHMETIC",
     "PARK single/int", "x <- 16807 x mod 2^31-1, Schrage (32-bit), single result",
     Sample::single_precision, StateVariable::ISEED},
}};

// What the dialogue does with a nonzero selection: 1 to 4 their own entries;
// any other value draws as 3 but reports MSEED, the untouched congruential
// state, as its seed.
constexpr Selection dialogue_selection(std::int32_t number) {
  if (number >= 1 && number <= 4) return selections[static_cast<std::size_t>(number - 1)];
  Selection unlisted = selections[2];
  unlisted.number = number;
  unlisted.state = StateVariable::MSEED;
  return unlisted;
}

static_assert(CongruentialEngine<Ranmc> && CongruentialEngine<Ranpi> && CongruentialEngine<Ranpr> &&
              CongruentialEngine<Ranps>);

// Calls f with the engine of a selection at the dialogue's first state
// (every seed 1) and returns what f returns: the one place that turns a
// selection into its generator. 1 RANMC, 2 RANPI, 4 RANPS, any other number
// RANPR, as the dialogue draws an unlisted selection.
template <typename F>
decltype(auto) with_engine(const Selection& selection, F&& f) {
  switch (selection.number) {
    case 1:
      return f(Ranmc{});
    case 2:
      return f(Ranpi{});
    case 4:
      return f(Ranps{});
    default:
      return f(Ranpr{});
  }
}

}  // namespace generators
