// The forms of rngcmp quality's figures that every export format shares, so
// that the text, CSV, JSON, Markdown and SVG agree to the character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "battery/result.hpp"
#include "cli/quality_report.hpp"
#include "quality/factorization.hpp"

namespace cli {

// The heading: "rngcmp 1.1.0 quality: RANMC, RANPI; spectral test t = 2..8; value scan; battery
// small".
std::string quality_heading(const QualityReport& report);

// "Interrupted: only what finished before Ctrl-C is shown." (empty when not).
std::string interrupted_note(const QualityReport& report);

// The battery's thresholds in one sentence, with the marks of the text, or
// those given: ("\u2717", "?") for the SVG's grid.
std::string thresholds_note(std::string_view fail_mark = "X", std::string_view suspect_mark = "?");

// A figure computed in floating point from exact integers (S_t, mu_t,
// 1/nu_t, p-values) rounded to `digits` significant digits, so that the
// exports are the same on every target whatever the last bit of its
// library's pow or the distributions; exact figures are never rounded.
//   (0.123456789, 4) -> 0.1235, (0, 4) -> 0.
double rounded(double value, int digits);

// The shortest decimal that reads back to the double, as every format
// writes a number the generator returns:  2^-31 -> "4.656612873077393e-10".
std::string exact_text(double value);

// A rounded figure in fixed or exponent form, whichever is shorter:
// (0.338, 4) -> "0.338", (1.5e-12, 2) -> "1.5e-12".
std::string figure_text(double value, int digits);

// A p-value as the tables show it: "0.4485"; "3.2e-12" near 0; near 1 its
// left tail, "1-3.1e-07" (P(X <= statistic) = 3.1e-07).
std::string p_text(const battery::TestResult& result);

// The mark of a verdict in the tables: "" pass, "?" suspect, "X" fail.
const char* verdict_mark(battery::Verdict verdict);

// "frequency bits 24..31": the test and its parameters; of a row no
// generator finished, "row 3 (not finished)".
std::string test_label(const battery::BatteryReport& battery, std::size_t row);

// The verdict counts of one generator over the battery's finished rows.
struct VerdictCounts {
  int pass = 0;
  int suspect = 0;
  int fail = 0;
  int missing = 0;  // rows not finished
};
VerdictCounts verdict_counts(const battery::BatteryReport& battery, std::size_t generator);

// "2147483646 = 2 * 3^2 * 7 * 11 * 31 * 151 * 331"; "1073741824 = 2^30".
std::string factored(std::uint64_t n, const std::vector<quality::PrimePower>& factors);

// How the period was derived, in a few words.
std::string period_rule_text(const quality::GeneratorAnalysis& analysis);

// The lattice the spectral test took: "x <- 663608941 x mod 1073741824 (m/4: ...)".
std::string lattice_text(const quality::SpectralTest& test);

// The states that give one extreme value of a scan, the lowest `first` and
// `count` of them in the scan's increasing order: "state 1"; "63 states,
// 2147483584 .. 2147483646"; RANMC's "2 states, -5 .. -1 in steps of 4".
std::string states_text(const quality::ValueScan& scan, std::int64_t first, std::uint64_t count);

// "1 step", "64 steps".
std::string steps_text(std::uint64_t steps);

}  // namespace cli
