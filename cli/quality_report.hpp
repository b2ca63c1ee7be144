// What rngcmp quality computes: for each generator asked for, the exact
// facts of its structure where it is a multiplicative congruential
// generator (the four selections, std-minstd-rand0, std-minstd-rand,
// mcg:A:M[:X], --multiplier/--modulus), and the built-in battery of
// empirical tests for all of them. A typed record that each export format
// prints (cli/export/quality_*.cpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "battery/battery.hpp"
#include "battery/input_words.hpp"
#include "generators/reference_engines.hpp"
#include "quality/analysis.hpp"
#include "quality/lattice_square.hpp"
#include "support/work_meter.hpp"

namespace cli {

// Words that another program wrote: -s stdin32|stdin64, from standard input
// or --input FILE.
struct QualityInput {
  battery::InputWidth width = battery::InputWidth::words32;
  std::string file;  // empty: standard input
};

// One generator of the command.
struct QualitySubject {
  // The name the command line takes, which every data format holds:
  // "mcg32", "minstd-int", "std-minstd-rand", "mcg:65539:2147483648:1".
  std::string name;
  // Beside it, the routine's own name for the four ("RANMC" .. "RANPS");
  // the name again for the others.
  std::string label;
  std::string description;  // one line: "selection 1, x <- 663608941 x mod 2^32, double result"
  std::optional<generators::Selection> selection;
  std::optional<generators::Reference> reference;  // default-seeded, or mcg from its X
  // The recurrence of a congruential generator, which the exact analysis
  // takes; none for the others (battery only).
  std::optional<quality::CongruentialParameters> parameters;
  // For a generator that is not analysed here, its period as its
  // construction gives it ("2^256 - 1 outputs (...)"); empty where none is
  // said.
  std::string known_period;
  // For words read from an input, where they come from: no parameters, and
  // the exact analysis does not apply.
  std::optional<QualityInput> input;

  // The two together for a reader: "RANPI (minstd-int)"; "pcg32".
  std::string shown_name() const;
};

struct QualityPlan {
  std::vector<QualitySubject> subjects;
  int dimensions = quality::largest_dimension;  // T of the spectral test
  bool verify = false;                          // walk every period
  bool scan_values = true;                      // the value scan of the selections
  bool exact = true;                            // the exact facts (false: --tests-only)
  std::optional<battery::BatteryLevel> tests;   // the battery, when asked for
  bool pictures = false;                        // the pairs in a square (for the SVG)
  quality::Square square;                       // where the pairs are shown
  unsigned threads = 0;                         // 0: every core
};

// The subject for a selection 1 .. 4, and for a generator given by
// parameters (which must have no generators::parameter_problem).
QualitySubject selection_subject(const generators::Selection& selection);
QualitySubject parameters_subject(const quality::CongruentialParameters& parameters);
// The subject of a reference generator, congruential or not.
QualitySubject reference_subject(const generators::Reference& reference);
// The subject of words read from an input: "stdin32", "stdin64".
QualitySubject input_subject(const QualityInput& input);

struct QualityEntry {
  QualitySubject subject;
  std::optional<quality::GeneratorAnalysis> analysis;  // congruential subjects, when exact
  std::optional<quality::LatticeSquare> square;        // with pictures, where one can be drawn
};

struct QualityReport {
  QualityPlan plan;
  std::vector<QualityEntry> entries;  // in the plan's order
  // The battery's rows and results[row][entry]; absent without --tests, or
  // when the command was stopped before it began.
  std::optional<battery::BatteryReport> battery;
  bool interrupted = false;  // stopped by Ctrl-C: partial results, marked
  // For an input subject: the 32-bit words read, and whether the input
  // ended before the battery had all it needs.
  std::uint64_t input_words = 0;
  bool input_ended = false;
  std::size_t input_leftover_bytes = 0;  // too few at its end for a word
};

// The steps a progress bar should expect: the analyses' and every number
// the battery draws.
std::uint64_t quality_work(const QualityPlan& plan);

// One meter for both parts: the analyses' steps and the battery's numbers
// advance it alike, and one answer stops both.
using QualityMeter = support::WorkMeter;

// Runs the plan (whose subjects pass the parser's checks; an input subject
// is the only one); the meter, if any, hears of the progress and can stop
// the work, and whatever was finished before is kept in the report, marked
// interrupted. Throws battery::InputError when the input cannot be read, or
// ends before the battery's first test has all it needs.
QualityReport run_quality(const QualityPlan& plan, QualityMeter* meter);

}  // namespace cli
