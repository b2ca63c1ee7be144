// The whole analysis of one generator, as the quality command shows it: a
// record of typed results that an exporter prints, computed with one meter
// for progress and cancelling.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "quality/generator_parameters.hpp"
#include "quality/hyperplanes.hpp"
#include "quality/low_bits.hpp"
#include "quality/period.hpp"
#include "quality/period_walk.hpp"
#include "quality/value_scan.hpp"
#include "support/work_meter.hpp"

namespace quality {

struct AnalysisOptions {
  int largest_dimension = quality::largest_dimension;  // of the spectral test, 2 .. 8
  bool verify = false;                                 // also walk the whole period
  bool scan_values = true;                             // scan every value (selections only)
  unsigned threads = 0;                                // 0: every core
};

struct GeneratorAnalysis {
  std::string name;  // "RANMC", or "x <- 48271 x mod 2147483647"
  std::optional<generators::Selection> selection;
  CongruentialParameters parameters;
  Period period;
  std::optional<PeriodWalk> walk;  // with verify
  SpectralTest spectral;
  std::optional<ValueScan> values;  // selections, with scan_values
  LowBitPeriods low_bits;
  std::string verdict;   // one line, see verdict.hpp
  bool stopped = false;  // the meter asked to stop: some results are partial
};

// The analysis of a selection; requires options that pass options_error.
GeneratorAnalysis analyse(const generators::Selection& selection, const AnalysisOptions& options,
                          support::WorkMeter* meter);

// The analysis of a generator given by parameters that have no generators::parameter_problem.
GeneratorAnalysis analyse(const CongruentialParameters& parameters, const AnalysisOptions& options,
                          support::WorkMeter* meter);

// The four selections in menu order.
std::vector<GeneratorAnalysis> analyse_selections(const AnalysisOptions& options,
                                                  support::WorkMeter* meter);

// A one-line message for options out of range, or none.
std::optional<std::string> options_error(const AnalysisOptions& options);

// The steps the meter will be advanced by (the value scan's states and the
// verify walk's steps; the short walks of the low bits are not counted), for
// a progress bar's total.
std::uint64_t expected_work(const generators::Selection& selection, const AnalysisOptions& options);
std::uint64_t expected_work(const CongruentialParameters& parameters,
                            const AnalysisOptions& options);

}  // namespace quality
