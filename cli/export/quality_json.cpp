#include <fmt/format.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "cli/build_info.hpp"
#include "cli/export/json_writer.hpp"
#include "cli/export/quality_exports.hpp"
#include "cli/export/quality_figures.hpp"
#include "quality/verdict.hpp"

namespace cli {

namespace {

using json = nlohmann::ordered_json;

// Figures in floating point from exact integers keep 6 significant digits,
// p-values 4: the same text on every target (see rounded).
constexpr int figure_digits = 6;

// 1: the first to carry a version; generators named as the command line
// names them ("minstd-int"), the routine's name beside it as "label".
// Earlier files have no schema_version and name the four "RANMC" .. "RANPS".
constexpr int quality_json_schema_version = 1;
constexpr int p_digits = 4;

const char* rule_name(quality::PeriodRule rule) {
  switch (rule) {
    case quality::PeriodRule::prime_modulus:
      return "prime modulus";
    case quality::PeriodRule::power_of_two_modulus:
      return "power-of-two modulus";
    case quality::PeriodRule::composite_modulus:
      break;
  }
  return "composite modulus";
}

json period_json(const quality::GeneratorAnalysis& a) {
  json factors = json::array();
  for (const quality::PrimePower& factor : a.period.length_factors) {
    factors.push_back({{"prime", factor.prime}, {"exponent", factor.exponent}});
  }
  json period = {{"length", a.period.length},        {"factors", factors},
                 {"rule", rule_name(a.period.rule)}, {"orbit_modulus", a.period.modulus_of_orbit},
                 {"longest", a.period.largest},      {"is_longest", a.period.is_largest()}};
  // The walk's thread count is the machine's, left out so that the figures
  // are the same everywhere.
  if (a.walk) {
    period["walk"] = {
        {"steps", a.walk->steps},
        {"confirmed", a.walk->confirmed()},
        {"stopped", a.walk->stopped},
        {"pieces_joined", a.walk->pieces_joined},
        {"returned_to_start", a.walk->returned_to_start},
        {"early_return", a.walk->early_return ? json(*a.walk->early_return) : json()}};
  }
  return period;
}

json values_json(const quality::ValueScan& scan) {
  return {{"states", scan.states},
          {"distinct", scan.distinct_values},
          {"smallest", scan.smallest},
          {"smallest_state", scan.smallest_state},
          {"largest", scan.largest},
          {"largest_state", scan.largest_state},
          {"smallest_states", scan.smallest_states},
          {"largest_states", scan.largest_states},
          {"zero_occurs", scan.zero_occurs},
          {"one_occurs", scan.one_occurs},
          {"largest_gap", scan.largest_gap},
          {"gap_from", scan.gap_from},
          {"most_states_per_value", scan.most_states_per_value},
          {"most_shared_value", scan.most_shared_value},
          {"monotone", scan.monotone},
          {"steps_matched", scan.steps_matched},
          {"complete", scan.complete()}};
}

json low_bits_json(const quality::LowBitPeriods& bits) {
  json periods = json::array();
  for (const std::uint64_t period : bits.period) periods.push_back(period);
  return {
      {"sequence_period", bits.sequence_period}, {"periods", periods}, {"complete", !bits.stopped}};
}

json spectral_json(const quality::SpectralTest& test) {
  json dimensions = json::array();
  for (const quality::LatticeDimension& d : test.dimensions) {
    dimensions.push_back({{"t", d.dimension},
                          {"nu_squared", d.nu_squared},
                          {"shortest_vector", d.shortest_vector},
                          {"hyperplanes", d.hyperplanes},
                          {"distance", rounded(d.distance, figure_digits)},
                          {"figure_of_merit", rounded(d.figure_of_merit, figure_digits)},
                          {"mu", rounded(d.mu, figure_digits)}});
  }
  return {{"multiplier", test.multiplier},
          {"modulus", test.modulus},
          {"lattice", test.lattice == quality::LatticeKind::quarter_modulus ? "quarter modulus"
                                                                            : "full modulus"},
          {"dimensions", dimensions},
          {"worst_dimension", test.worst_dimension},
          {"worst_figure_of_merit", rounded(test.worst_figure_of_merit, figure_digits)},
          {"rating", quality::spectral_rating(test.worst_figure_of_merit)},
          {"rating_range", quality::rating_range(test.worst_figure_of_merit)}};
}

json generator_json(const QualityReport& report, std::size_t index) {
  const QualityEntry& entry = report.entries[index];
  json generator = {{"name", entry.subject.name},
                    {"label", entry.subject.label},
                    {"description", entry.subject.description},
                    {"congruential", entry.subject.parameters.has_value()}};
  if (entry.subject.parameters) {
    generator["multiplier"] = entry.subject.parameters->multiplier;
    generator["modulus"] = entry.subject.parameters->modulus;
    generator["start"] = entry.subject.parameters->start;
  }
  if (!entry.subject.known_period.empty()) generator["known_period"] = entry.subject.known_period;
  if (entry.subject.input) {
    // Another program's words: what was read, and whether it was enough.
    generator["input"] = {
        {"file",
         entry.subject.input->file.empty() ? json(nullptr) : json(entry.subject.input->file)},
        {"numbers_read", report.input_words},
        {"ended", report.input_ended},
        {"leftover_bytes", report.input_leftover_bytes},
        {"exact_analysis", "not applicable"}};
  }
  if (entry.analysis) {
    const quality::GeneratorAnalysis& a = *entry.analysis;
    generator["verdict"] = a.verdict;
    generator["too_small"] = quality::judged_by_size(a);
    generator["period"] = period_json(a);
    if (a.values) generator["values"] = values_json(*a.values);
    if (a.low_bits.sequence_period != 0) generator["low_bits"] = low_bits_json(a.low_bits);
    generator["spectral_test"] = spectral_json(a.spectral);
  }
  if (report.battery) {
    const VerdictCounts counts = verdict_counts(*report.battery, index);
    generator["battery"] = {{"pass", counts.pass},
                            {"suspect", counts.suspect},
                            {"fail", counts.fail},
                            {"not_finished", counts.missing}};
  }
  return generator;
}

json battery_json(const QualityReport& report) {
  const battery::BatteryReport& battery = *report.battery;
  json tests = json::array();
  for (std::size_t row = 0; row < battery.rows.size(); ++row) {
    json results = json::array();
    json first;
    for (std::size_t g = 0; g < battery.generators.size(); ++g) {
      const auto& result = battery.results[row][g];
      if (!result) {
        results.push_back(nullptr);
        continue;
      }
      if (first.is_null()) {
        first = {{"test", result->test},
                 {"parameters", result->parameters},
                 {"numbers", result->numbers},
                 {"distribution", battery::describe(result->distribution)}};
      }
      results.push_back({{"generator", battery.generators[g]},
                         {"statistic", result->statistic},
                         {"p_value", rounded(result->p_value, p_digits)},
                         {"p_left", rounded(result->p_left, p_digits)},
                         {"verdict", battery::verdict_name(result->verdict)}});
    }
    if (first.is_null()) first = {{"test", test_label(battery, row)}};
    first["results"] = results;
    tests.push_back(first);
  }
  return {
      {"level", battery::level_name(*report.plan.tests)},
      {"numbers_per_generator", battery::battery_numbers(battery.rows)},
      {"thresholds", {{"fail", battery::fail_threshold}, {"suspect", battery::suspect_threshold}}},
      {"complete", battery.complete},
      {"tests", tests}};
}

// The document built above, written through the one JSON writer, laid out
// as objects and arrays of two-space steps, one member or element a line.
void write_value(JsonWriter& out, const json& value, int depth) {
  const auto indent = [&](int level) { out.raw(fmt::format("\n{:{}}", "", 2 * level)); };
  switch (value.type()) {
    case json::value_t::object: {
      if (value.empty()) {
        out.raw("{}");
        return;
      }
      out.raw("{");
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (!first) out.raw(",");
        first = false;
        indent(depth + 1);
        out.string(key);
        out.raw(": ");
        write_value(out, member, depth + 1);
      }
      indent(depth);
      out.raw("}");
      return;
    }
    case json::value_t::array: {
      if (value.empty()) {
        out.raw("[]");
        return;
      }
      out.raw("[");
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (i > 0) out.raw(",");
        indent(depth + 1);
        write_value(out, value[i], depth + 1);
      }
      indent(depth);
      out.raw("]");
      return;
    }
    case json::value_t::string:
      out.string(value.get_ref<const std::string&>());
      return;
    case json::value_t::boolean:
      out.boolean(value.get<bool>());
      return;
    case json::value_t::number_integer:
      out.integer(value.get<std::int64_t>());
      return;
    case json::value_t::number_unsigned:
      out.unsigned_integer(value.get<std::uint64_t>());
      return;
    case json::value_t::number_float:
      out.number(value.get<double>());
      return;
    case json::value_t::null:
    case json::value_t::binary:
    case json::value_t::discarded:
      break;
  }
  out.null();
}

}  // namespace

std::string quality_json(const QualityReport& report) {
  const QualityPlan& plan = report.plan;
  json names = json::array();
  for (const QualitySubject& subject : plan.subjects) names.push_back(subject.name);
  json document = {{"schema_version", quality_json_schema_version},
                   {"command", "quality"},
                   {"version", build_info::version},
                   {"interrupted", report.interrupted},
                   {"options",
                    {{"generators", names},
                     {"exact", plan.exact},
                     {"dimensions", plan.dimensions},
                     {"verify", plan.verify},
                     {"value_scan", plan.scan_values},
                     {"tests", plan.tests ? json(battery::level_name(*plan.tests)) : json()}}}};
  json generators = json::array();
  for (std::size_t i = 0; i < report.entries.size(); ++i) {
    generators.push_back(generator_json(report, i));
  }
  document["generators"] = generators;
  document["ratings"] = {{"good", quality::good_figure_of_merit},
                         {"fair", quality::fair_figure_of_merit},
                         {"poor", quality::poor_figure_of_merit},
                         {"too_small_below_period", quality::smallest_judged_period},
                         {"note", quality::rating_thresholds_note()}};
  if (report.battery) document["battery"] = battery_json(report);
  std::string text;
  const ExportSink sink = [&text](std::string_view piece) { text += piece; };
  JsonWriter out(sink);
  write_value(out, document, 0);
  out.raw("\n");
  out.finish();
  return text;
}

}  // namespace cli
