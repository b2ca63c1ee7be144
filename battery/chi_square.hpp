// Pearson's chi-square statistic of observed counts against expected cell
// probabilities, computed the same way on every host: a fixed order of
// operations, every intermediate rounded to double as it is formed.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace battery {

// The smallest expected count of a cell that keeps the chi-square law a good
// approximation (the usual rule of thumb).
inline constexpr double smallest_expected_count = 5.0;

struct PearsonStatistic {
  double statistic = 0;
  double degrees_of_freedom = 0;  // cells after pooling, less one
};

// Pearson's statistic sum (O - E)^2 / E over the cells, E = total x p. Cells
// are pooled in order, each group growing until its expected count reaches
// smallest_expected_count (a short last group joins the one before), so the
// grouping depends on the probabilities and the total alone. Requires as many
// probabilities as counts, summing to 1, and a total that leaves at least two
// groups.
PearsonStatistic pearson(std::span<const std::uint64_t> counts,
                         std::span<const double> probabilities);

// Pearson's statistic for `counts` equally likely cells whose total is a
// multiple of their number (E a whole number): sum (O - E)^2 formed exactly
// in integers, and one division. Requires at least two cells.
PearsonStatistic pearson_equiprobable(std::span<const std::uint64_t> counts);

}  // namespace battery
