#include "quality/analysis.hpp"

#include "quality/verdict.hpp"

namespace quality {

std::optional<std::string> options_error(const AnalysisOptions& options) {
  return dimension_error(options.largest_dimension);
}

GeneratorAnalysis analyse(const generators::Selection& selection, const AnalysisOptions& options,
                          support::WorkMeter* meter) {
  GeneratorAnalysis result;
  result.name = std::string(selection.routine);
  result.selection = selection;
  result.parameters = selection_parameters(selection);
  result.period = period_of(result.parameters);
  result.spectral = spectral_test_of(result.parameters, options.largest_dimension);
  if (options.scan_values) {
    result.values = scan_values(selection, options.threads, meter);
    result.stopped |= result.values->stopped;
  }
  if (!result.stopped) {
    result.low_bits = low_bit_periods(selection, options.threads, meter);
    result.stopped |= result.low_bits.stopped;
  }
  if (options.verify && !result.stopped) {
    result.walk = walk_selection_period(selection, result.period.length, options.threads, meter);
    result.stopped |= result.walk->stopped;
  }
  result.verdict = verdict(result);
  return result;
}

GeneratorAnalysis analyse(const CongruentialParameters& parameters, const AnalysisOptions& options,
                          support::WorkMeter* meter) {
  GeneratorAnalysis result;
  result.name = "x <- " + std::to_string(parameters.multiplier) + " x mod " +
                std::to_string(parameters.modulus);
  result.parameters = parameters;
  result.period = period_of(parameters);
  result.spectral = spectral_test_of(parameters, options.largest_dimension);
  result.low_bits = low_bit_periods(parameters, options.threads, meter);
  result.stopped |= result.low_bits.stopped;
  if (options.verify && !result.stopped) {
    result.walk = walk_period(parameters, result.period.length, options.threads, meter);
    result.stopped |= result.walk->stopped;
  }
  result.verdict = verdict(result);
  return result;
}

std::vector<GeneratorAnalysis> analyse_selections(const AnalysisOptions& options,
                                                  support::WorkMeter* meter) {
  std::vector<GeneratorAnalysis> results;
  for (const generators::Selection& selection : generators::selections) {
    results.push_back(analyse(selection, options, meter));
    if (results.back().stopped) break;
  }
  return results;
}

std::uint64_t expected_work(const generators::Selection& selection,
                            const AnalysisOptions& options) {
  std::uint64_t work = options.scan_values ? scan_state_count(selection) : 0;
  if (options.verify) work += period_of(selection_parameters(selection)).length;
  return work;
}

std::uint64_t expected_work(const CongruentialParameters& parameters,
                            const AnalysisOptions& options) {
  return options.verify ? period_of(parameters).length : 0;
}

}  // namespace quality
