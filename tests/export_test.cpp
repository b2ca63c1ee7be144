// The exports of one fixed result, byte for byte against the golden files
// in tests/golden/exports (fixed.txt, .csv, .json, .md, .svg), with their
// numbers checked against the values the fixture was built from; the JSON
// read back into the same result; the warnings on fixed sets of runs; the
// progress bar's line at every width.
//
// RNGCMP_UPDATE_GOLDEN=1 writes the golden files afresh from the program:
// read the difference before committing it.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/comparison.hpp"
#include "cli/export/exports.hpp"
#include "cli/export/json_schema.hpp"
#include "cli/export/svg_canvas.hpp"
#include "cli/generator_choice.hpp"
#include "cli/progress.hpp"
#include "cli/result_texts.hpp"
#include "cli/text_wrap.hpp"
#include "cli/utf8.hpp"
#include "cli/warnings.hpp"
#include "tests/generator_choices.hpp"
#include "tests/golden_files.hpp"

namespace {

using test_choices::choice;
using test_choices::choices;

using cli::ExportFormat;
using cli::Results;

// A comparison of 10000 numbers per run, stopped by Ctrl-C before selection
// 4's first run, on a described machine at a fixed date. Per number:
//   selection 1: 1, 2, 3, 4, 5 ns      mean 3, sd sqrt(2.5), median 3
//   selection 2: 6 ns five times      mean 6, sd 0: relative 2
//   selection 3: 10, 10.1, 9.9, 10, 30 mean 14, median 10; the 30 is an
//                                      outlier (MAD 0.1, score 134.9, +200 %)
//   selection 4: no finished run
// The outcomes are the dialogue's for 10000 numbers.
Results fixed_result() {
  Results results;
  results.command = "compare";
  results.command_line = {"rngcmp", "compare", "-n", "1e4", "--runs", "5"};
  results.date = "2026-01-02T03:04:05Z";
  results.version = "1.1.0";
  results.commit = "0123456789ab";
  results.plan = cli::ComparisonPlan{choices({1, 2, 3, 4}), 10000, 5, 1};
  results.machine.os = "Debian GNU/Linux 12 (bookworm)";
  results.machine.kernel = "Linux 6.1.0-18-amd64";
  results.machine.architecture = "x86-64";
  results.machine.cpu = "Example Processor 9000 @ 3.00GHz";
  results.machine.cpu_family = 6;
  results.machine.logical_cpus = 8;
  results.machine.compiler = "GNU 12.2.0";
  results.machine.flags = "-O3 -DNDEBUG -ffp-contract=off -fno-fast-math";
  results.machine.build_type = "Release";
  results.result.interrupted = true;
  for (const std::int32_t selection : {1, 2, 3, 4}) {
    results.result.selections.push_back(cli::selection_row(choice(selection)));
  }
  auto& rows = results.result.selections;
  rows[0].runs = {{10000, 9000}, {20000, 19000}, {30000, 29000}, {40000, 39000}, {50000, 49000}};
  rows[1].runs = {{60000, 60000}, {60000, 60000}, {60000, 60000}, {60000, 60000}, {60000, 60000}};
  rows[2].runs = {
      {100000, 99000}, {101000, 100000}, {99000, 98000}, {100000, 99000}, {300000, 299000}};
  rows[0].outcome = {driver::DoubleExtremes{std::bit_cast<double>(0x3FEFFF3470BFFE69u),
                                            std::bit_cast<double>(0x3F247B480028F694u)},
                     driver::IntegerState{1907523137}};
  rows[1].outcome = {driver::DoubleExtremes{std::bit_cast<double>(0x3FEFFFFFE2E00000u),
                                            std::bit_cast<double>(0x3ED05F8000105F80u)},
                     driver::IntegerState{1043618065}};
  rows[2].outcome = {driver::DoubleExtremes{std::bit_cast<double>(0x3FEFFFFFE3000000u),
                                            std::bit_cast<double>(0x3ED05F800020BF00u)},
                     driver::RealState{1043618065.0}};
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  return results;
}

const struct {
  ExportFormat format;
  const char* file;
} golden_exports[] = {
    {ExportFormat::text, "exports/fixed.txt"},  {ExportFormat::csv, "exports/fixed.csv"},
    {ExportFormat::json, "exports/fixed.json"}, {ExportFormat::markdown, "exports/fixed.md"},
    {ExportFormat::svg, "exports/fixed.svg"},
};

TEST(Exports, EachFormatAsItsGoldenFile) {
  const Results results = fixed_result();
  const bool update = std::getenv("RNGCMP_UPDATE_GOLDEN") != nullptr;
  for (const auto& golden : golden_exports) {
    SCOPED_TRACE(golden.file);
    const std::string written = cli::export_results(golden.format, results);
    if (update) {
      std::ofstream(testing_support::golden_directory / golden.file, std::ios::binary) << written;
    }
    EXPECT_EQ(written, testing_support::golden(golden.file, "(missing)"));
  }
}

std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, ',');) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

// The golden CSV holds the fixture's own statistics in the named columns.
TEST(Exports, CsvColumnsHoldTheirOwnValues) {
  std::istringstream lines(cli::export_results(ExportFormat::csv, fixed_result()));
  std::string line;
  std::getline(lines, line);
  const std::vector<std::string> header = fields_of(line);
  std::vector<std::vector<std::string>> rows;
  while (std::getline(lines, line)) rows.push_back(fields_of(line));
  ASSERT_EQ(rows.size(), 4u);
  const auto at = [&](std::size_t row, const std::string& column) {
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == column) return rows[row].at(i);
    }
    ADD_FAILURE() << "no column " << column;
    return std::string();
  };
  EXPECT_EQ(at(0, "name"), "mcg32");
  EXPECT_EQ(at(0, "runs"), "5");
  EXPECT_EQ(at(0, "mean_ns"), "3");
  EXPECT_EQ(at(0, "sd_ns"), "1.5811388300841898");  // sqrt(2.5)
  EXPECT_EQ(at(0, "median_ns"), "3");
  EXPECT_EQ(at(0, "min_ns"), "1");
  EXPECT_EQ(at(0, "max_ns"), "5");
  EXPECT_EQ(at(0, "cpu_mean_ns"), "2.9");
  EXPECT_EQ(at(0, "numbers_per_second"), "333333333.3333333");
  EXPECT_EQ(at(0, "relative"), "1");
  EXPECT_EQ(at(0, "relative_uncertainty"), "0");
  EXPECT_EQ(at(1, "relative"), "2");
  // 2 x the relative uncertainty of selection 1's median,
  // sqrt(pi / 2) sqrt(2.5) / (sqrt(5) 3) = sqrt(pi / 2) sqrt(0.5) / 3.
  EXPECT_EQ(at(1, "relative_uncertainty").substr(0, 10), "0.59081795");
  // From the medians: selection 3's is 10 ns (its mean 14).
  EXPECT_EQ(at(2, "relative"), "3.3333333333333335");
  EXPECT_EQ(at(2, "numbers_per_second"), "1e+08");
  EXPECT_EQ(at(2, "mean_ns"), "14");
  EXPECT_EQ(at(2, "median_ns"), "10");
  EXPECT_EQ(at(2, "min_ns"), "9.9");
  EXPECT_EQ(at(2, "max_ns"), "30");
  EXPECT_EQ(at(2, "outliers_slower"), "1");
  EXPECT_EQ(at(2, "outliers_faster"), "0");
  // DSEED as the integer it is, in a column of integers.
  EXPECT_EQ(at(2, "state"), "1043618065");
  EXPECT_EQ(at(1, "state"), "1043618065");
  EXPECT_EQ(at(1, "sd_ns"), "0");  // five equal runs
  // What was run, when and where, on every row.
  for (std::size_t row = 0; row < 4; ++row) {
    EXPECT_EQ(at(row, "count"), "10000");
    EXPECT_EQ(at(row, "warmup"), "1");
    EXPECT_EQ(at(row, "date"), "2026-01-02T03:04:05Z");
    EXPECT_EQ(at(row, "cpu"), "Example Processor 9000 @ 3.00GHz");
    EXPECT_EQ(at(row, "next_word"), "");
  }
  EXPECT_EQ(at(0, "largest"), "9.999029352329220E-001");
  // Without a finished run: empty fields, not zeros.
  EXPECT_EQ(at(3, "runs"), "0");
  for (const char* column : {"mean_ns", "relative", "largest", "state", "outliers_slower"}) {
    EXPECT_EQ(at(3, column), "") << column;
  }
  EXPECT_EQ(at(3, "interrupted"), "1");
}

TEST(Exports, JsonHoldsNumbersAsNumbersAndOneTypePerField) {
  std::string text;
  cli::export_json(fixed_result(), [&text](std::string_view piece) { text += piece; });
  const nlohmann::json document = nlohmann::json::parse(text);
  EXPECT_EQ(document.at("schema_version"), cli::json_schema_version);
  EXPECT_EQ(document.at("date"), "2026-01-02T03:04:05Z");
  EXPECT_EQ(document.at("command_line").size(), 6u);
  const auto& rows = document.at("selections");
  const auto& wall = rows[0].at("wall_ns_per_number");
  EXPECT_EQ(wall.at("mean"), 3.0);
  EXPECT_EQ(wall.at("min"), 1.0);
  EXPECT_EQ(wall.at("max"), 5.0);
  EXPECT_EQ(wall.at("standard_deviation"), 1.5811388300841898);
  // A double reads as one even where it is whole (3.0, not 3), so that a
  // field holds one type in every document.
  for (const char* field : {"mean", "median", "min", "max"}) {
    EXPECT_TRUE(wall.at(field).is_number_float()) << field;
  }
  EXPECT_EQ(rows[2].at("wall_ns_per_number").at("outliers_slower"), 1);
  // Every state an integer, selection 3's DSEED as well.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(rows[i].at("state").is_number_integer()) << i;
  EXPECT_EQ(rows[2].at("state"), 1043618065);
  EXPECT_EQ(rows[2].at("state_layout"), "1.043618065000000E+009");
  EXPECT_EQ(std::bit_cast<std::uint64_t>(rows[0].at("largest").get<double>()), 0x3FEFFF3470BFFE69u);
  // Without a finished run: null statistics and outcome, not zeros.
  for (const char* field : {"wall_ns_per_number", "cpu_ns_per_number", "numbers_per_second",
                            "relative", "relative_uncertainty", "largest", "state"}) {
    EXPECT_TRUE(rows[3].at(field).is_null()) << field;
  }
  EXPECT_EQ(rows[3].at("runs").at("wall_ns").size(), 0u);
  EXPECT_EQ(rows[0].at("runs").at("wall_ns")[4], 50000);
}

TEST(Exports, JsonComesInPiecesForAMillionRuns) {
  Results results = fixed_result();
  results.result.selections[1].runs.assign(1000000, {60000, 60000});
  results.plan.runs = 1000000;
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  std::size_t pieces = 0;
  std::size_t largest = 0;
  std::size_t bytes = 0;
  cli::export_json(results, [&](std::string_view piece) {
    ++pieces;
    largest = std::max(largest, piece.size());
    bytes += piece.size();
  });
  EXPECT_GT(bytes, 14000000u);  // "60000, " x 2 x 10^6
  EXPECT_GT(pieces, 100u);
  EXPECT_LT(largest, 70000u);
}

TEST(Exports, JsonReadsBackIntoTheSameResult) {
  const Results results = fixed_result();
  const std::string json = cli::export_results(ExportFormat::json, results);
  const Results read = cli::read_json_results(json);
  for (const auto& golden : golden_exports) {
    EXPECT_EQ(cli::export_results(golden.format, read), cli::export_results(golden.format, results))
        << golden.file;
  }
  // A single's shortest decimal reads back to the same single.
  Results single = results;
  single.result.selections[3].runs = {{50000, 50000}};
  single.result.selections[3].outcome = {
      driver::SingleExtremes{std::bit_cast<float>(0x3F7FFFFCu), std::bit_cast<float>(0x3682FBFEu)},
      driver::IntegerState{1043618065}};
  single.summaries = cli::summarise_comparison(single.plan, single.result);
  const Results single_read =
      cli::read_json_results(cli::export_results(ExportFormat::json, single));
  EXPECT_EQ(single_read.result.selections[3].outcome, single.result.selections[3].outcome);
}

// A reference generator beside the four: its whole name in every format,
// never cut; its next 32-bit word named for what it is, never shown as a
// state; one run without a standard deviation.
TEST(Exports, AReferenceRowShowsItsWholeNameAndItsNextWord) {
  Results results = fixed_result();
  const cli::ChoiceParse parsed = cli::parse_generator_choice("mcg:65539:2147483648:1");
  ASSERT_TRUE(parsed.choice);
  results.plan.selections.push_back(*parsed.choice);
  cli::SelectionRuns row = cli::selection_row(*parsed.choice);
  row.runs = {{40000, 40000}};
  // The word 3661979958 = 2^32 - 632987338, kept as its bits.
  row.outcome = {driver::DoubleExtremes{0.75, 0.25}, driver::IntegerState{-632987338}};
  results.result.selections.push_back(row);
  results.summaries = cli::summarise_comparison(results.plan, results.result);

  EXPECT_EQ(row.label, "mcg:65539:2147483648:1");
  const std::string text = cli::export_results(ExportFormat::text, results);
  EXPECT_NE(text.find("\nmcg:65539:2147483648:1   4.000 ± –        4.000"), std::string::npos)
      << text;
  EXPECT_NE(text.find("state (reference: next word)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("2.500000000000000E-001  next word 3661979958\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("-632987338"), std::string::npos) << text;

  const std::string csv = cli::export_results(ExportFormat::csv, results);
  EXPECT_NE(csv.find("\n,mcg:65539:2147483648:1,mcg:65539:2147483648:1,1,4,,4,4,4,4,2.5e+08,"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("2.500000000000000E-001,,1,3661979958,10000,1,"), std::string::npos) << csv;

  const nlohmann::json document =
      nlohmann::json::parse(cli::export_results(ExportFormat::json, results));
  const auto& json_row = document.at("selections")[4];
  EXPECT_EQ(json_row.at("label"), "mcg:65539:2147483648:1");
  EXPECT_EQ(json_row.at("next_word"), 3661979958u);
  EXPECT_TRUE(json_row.at("state").is_null());
  EXPECT_TRUE(json_row.at("state_held_in").is_null());
  EXPECT_TRUE(json_row.at("wall_ns_per_number").at("standard_deviation").is_null());
  EXPECT_TRUE(document.at("selections")[0].at("next_word").is_null());

  // Read back, every format is the same again.
  const Results read = cli::read_json_results(cli::export_results(ExportFormat::json, results));
  for (const auto& golden : golden_exports) {
    EXPECT_EQ(cli::export_results(golden.format, read), cli::export_results(golden.format, results))
        << golden.file;
  }
}

// A result written by the version before (schema_version 1) is still read:
// its rows are those of today's fixed result. Version 1 held a reference
// generator's next word as a signed state, which is read as that word.
TEST(Exports, AResultOfSchemaVersionOneIsStillRead) {
  const Results read = cli::read_json_results(testing_support::golden("exports/fixed_v1.json", ""));
  const Results results = fixed_result();
  for (const auto& golden : golden_exports) {
    if (golden.format == ExportFormat::json) continue;
    EXPECT_EQ(cli::export_results(golden.format, read), cli::export_results(golden.format, results))
        << golden.file;
  }
  std::string reference = testing_support::golden("exports/fixed_v1.json", "");
  const std::size_t rows = reference.find("\"selections\": [") + 15;
  reference.insert(rows, R"(
    {"selection": null, "name": "pcg32", "label": "pcg32", "generator": "pcg32",
     "runs_finished": 1, "wall_ns_per_number": null, "cpu_ns_per_number": null,
     "numbers_per_second": null, "relative": null, "relative_uncertainty": null,
     "precision": "double", "largest": 0.75, "smallest": 0.25, "state": -632987338,
     "state_held_in": "int32", "largest_layout": "7.500000000000000E-001",
     "smallest_layout": "2.500000000000000E-001", "state_layout": "-632987338",
     "runs": {"wall_ns": [40000], "cpu_ns": [40000]}},)");
  const Results with_reference = cli::read_json_results(reference);
  ASSERT_EQ(with_reference.result.selections.size(), 5u);
  EXPECT_EQ(cli::next_word(with_reference.result.selections[0]), 3661979958u);
}

TEST(Exports, RunsTooShortForTheClockHaveNoRelativeSpeed) {
  // Every run 0 ns, as a clock coarser than the runs reads them.
  Results results = fixed_result();
  for (cli::SelectionRuns& row : results.result.selections) {
    for (cli::TimedRun& run : row.runs) run = {0, 0};
  }
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  const nlohmann::json document =
      nlohmann::json::parse(cli::export_results(ExportFormat::json, results));
  for (int i = 0; i < 3; ++i) {
    const auto& row = document.at("selections")[i];
    EXPECT_EQ(row.at("wall_ns_per_number").at("mean"), 0) << i;
    EXPECT_TRUE(row.at("numbers_per_second").is_null()) << i;
    EXPECT_TRUE(row.at("relative").is_null()) << i;
    EXPECT_TRUE(row.at("relative_uncertainty").is_null()) << i;
  }
  EXPECT_NE(
      cli::export_results(ExportFormat::text, results)
          .find("1 ZEMK double                          –       5         0               –\n"),
      std::string::npos);
}

TEST(Exports, MarkdownEscapesACellsBar) {
  Results results = fixed_result();
  results.result.selections[0].label = "a|b";
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  const std::string table = cli::export_results(ExportFormat::markdown, results);
  EXPECT_NE(table.find("\n| 1 a\\|b | 3.000 ± 1.581 |"), std::string::npos) << table;
}

// A backslash before a bar would escape it: the backslash is escaped too.
TEST(Exports, MarkdownEscapesACellsBackslash) {
  Results results = fixed_result();
  results.result.selections[0].label = "a\\|";
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  const std::string table = cli::export_results(ExportFormat::markdown, results);
  EXPECT_NE(table.find("\n| 1 a\\\\\\| | 3.000 ± 1.581 |"), std::string::npos) << table;
}

// A name or label with a comma or a quote (as a JSON file may give) is one
// quoted field; the other fields stay in their columns.
TEST(Exports, CsvQuotesATextFieldWithACommaOrAQuote) {
  Results results = fixed_result();
  results.result.selections[0].name = "mcg,32";
  results.result.selections[0].label = "ZEMK \"double\"";
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  const std::string csv = cli::export_results(ExportFormat::csv, results);
  EXPECT_NE(csv.find("\n1,\"mcg,32\",\"ZEMK \"\"double\"\"\",5,3,"), std::string::npos) << csv;
}

TEST(Exports, JsonStringsAreEscapedAndAlwaysValidUtf8) {
  // An argument may hold any bytes: quotes, control characters, valid UTF-8
  // ("µ", "€", "𝄞") and bytes that are no UTF-8 at all (a lone 0xFF, a cut
  // sequence, an overlong "/", a surrogate), which become U+FFFD.
  Results results = fixed_result();
  results.command_line = {
      "a\"b\\c",     "tab\tline\nend\x01", "\xC2\xB5 \xE2\x82\xAC \xF0\x9D\x84\x9E",
      "\xFF",        "\xE2\x82",           "\xC0\xAF",
      "\xED\xA0\x80"};
  const std::string json = cli::export_results(ExportFormat::json, results);
  EXPECT_NE(json.find(R"(["a\"b\\c", "tab\tline\nend\u0001", "µ € 𝄞", "�", "��", "��", )"
                      R"("���"])"),
            std::string::npos)
      << json.substr(0, 400);
  const nlohmann::json document = nlohmann::json::parse(json);  // throws on invalid UTF-8
  EXPECT_EQ(document.at("command_line")[0], "a\"b\\c");
  EXPECT_EQ(document.at("command_line")[3], "\xEF\xBF\xBD");
  // Read back, the replaced form stays as it is.
  EXPECT_EQ(cli::export_results(ExportFormat::json, cli::read_json_results(json)), json);
}

// The one text measure of the pictures counts characters, not bytes: "±"
// is one character, as wide as the widest, and a text of n such characters
// is as wide as n "m"; a line break never stands beside an operator.
TEST(SvgCanvas, MeasuresCharactersAndWrapsBetweenWords) {
  EXPECT_EQ(cli::svg_text_width("ab", 10), 300);
  EXPECT_EQ(cli::svg_text_width("\u00b1", 10), cli::svg_text_width("m", 10));
  EXPECT_EQ(cli::svg_text_width("\u2212 \u00b1", 13), cli::svg_text_width("m m", 13));
  EXPECT_EQ(cli::utf8_characters("a\u00b1b\u20ac\xff"), 5u);
  // The width of a text at 13 pixels, in whole pixels.
  const auto pixels = [](std::string_view text) {
    return static_cast<int>(cli::svg_text_width(text, 13) / 20) + 1;
  };
  const struct {
    const char* text;
    int width;
    std::vector<std::string> lines;
  } cases[] = {
      // Room for "spectral test t" but not "t = 2..8": the phrase moves whole.
      {"battery; spectral test t = 2..8",
       pixels("battery; spectral test t ="),
       {"battery; spectral test", "t = 2..8"}},
      {"lines \u22123399u \u2212 44488v = k",
       pixels("\u22123399u \u2212 44488v = k"),
       {"lines", "\u22123399u \u2212 44488v = k"}},
      {"a b c", 1000, {"a b c"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::svg_wrapped(c.text, 13, c.width), c.lines) << c.text;
  }
  // A word longer than a line is cut, at a character's start.
  const std::vector<std::string> cut = cli::svg_wrapped("\u00b1\u00b1\u00b1\u00b1\u00b1", 10, 40);
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0], "\u00b1\u00b1\u2026");
}

// The chart's axis: linear for the fixed result (its means 3 to 14 ns), and
// logarithmic, labelled so, where the slowest mean is over 20 times the
// fastest; the CPU time's bars and the warnings on the chart too.
TEST(SvgCanvas, TheCompareChartTurnsLogarithmicOverTwentyTimes) {
  Results results = fixed_result();
  const std::string linear = cli::export_results(ExportFormat::svg, results);
  EXPECT_NE(linear.find(">ns per number (lower is faster)</text>"), std::string::npos);
  EXPECT_NE(linear.find("fill=\"#e69f00\""), std::string::npos);  // the CPU bars
  EXPECT_NE(linear.find(">Warnings:</text>"), std::string::npos);
  EXPECT_NE(linear.find("3.000 ns, CPU 2.900"), std::string::npos);
  // Selection 2 at 140 ns beside selection 1's 3 ns: 47 times.
  for (cli::TimedRun& run : results.result.selections[1].runs) run = {1400000, 1400000};
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  const std::string logarithmic = cli::export_results(ExportFormat::svg, results);
  EXPECT_NE(logarithmic.find(">ns per number, logarithmic scale (lower is faster)</text>"),
            std::string::npos);
  for (const char* tick : {">1</text>", ">10</text>", ">100</text>", ">1000</text>"}) {
    EXPECT_NE(logarithmic.find(tick), std::string::npos) << tick;
  }
}

TEST(Exports, JsonThatIsNoResultIsRejectedWithWhere) {
  const std::string good = cli::export_results(ExportFormat::json, fixed_result());
  const auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"", "not an rngcmp result: parse error at line 1, column 1"},
      {"[1, 2]", "not an rngcmp result: the document is not an object"},
      {replaced("\"schema_version\": 2", "\"schema_version\": 3"),
       "the result has schema_version 3; this rngcmp reads versions 1 to 2"},
      {replaced("\"schema_version\": 2", "\"schema_version\": 0"),
       "the result has schema_version 0; this rngcmp reads versions 1 to 2"},
      {replaced("\"count\": 10000", "\"count\": 0"), "not an rngcmp result: count is out of range"},
      // A number beyond the doubles stops the JSON parser otherwise than a
      // syntax error does.
      {replaced("\"count\": 10000", "\"count\": 1e400"),
       "not an rngcmp result: number overflow parsing '1e400'"},
      {replaced("\"cpu_ns\": [9000, ", "\"cpu_ns\": ["),
       "not an rngcmp result: selections[0].runs.cpu_ns holds 4 times for 5 runs"},
      {replaced("\"wall_ns\": [10000,", "\"wall_ns\": [-1,"),
       "not an rngcmp result: selections[0].runs[0] is out of range"},
      {replaced("\"precision\": \"double\"", "\"precision\": \"half\""),
       "not an rngcmp result: selections[0].precision is neither \"single\" nor \"double\""},
  };
  for (const auto& c : cases) {
    try {
      cli::read_json_results(c.text);
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const cli::ResultFormatError& error) {
      EXPECT_EQ(std::string(error.what()).substr(0, c.message.size()), c.message);
    }
  }
}

// --- Warnings on fixed sets of runs -------------------------------------------

// A result of one selection with `ns` per number for its runs, 2e6 numbers a
// run (over 10 ms at 5 ns a number).
Results runs_of(const std::vector<double>& ns, std::int32_t count = 2000000) {
  Results results;
  results.plan = cli::ComparisonPlan{choices({2}), count, static_cast<int>(ns.size()), 0};
  results.result.selections = {cli::selection_row(choice(2))};
  for (const double x : ns) {
    const auto wall = static_cast<std::int64_t>(x * count);
    results.result.selections[0].runs.push_back({wall, wall});
  }
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  return results;
}

TEST(Warnings, OnlyWhenRunsAreFarAndTheDifferenceMatters) {
  const struct {
    const char* why;
    std::vector<double> ns;
    std::vector<std::string> starts;  // the start of each warning, in order
  } cases[] = {
      {"agreeing runs", {5.80, 5.81, 5.79, 5.80, 5.82, 5.78}, {}},
      // 0.7 % apart and a robust score of 6: far, but it does not matter.
      {"a tight set with a run 0.7 % off", {5.800, 5.801, 5.799, 5.800, 5.802, 5.798, 5.841}, {}},
      {"one run slower by 50 %",
       {5.80, 5.81, 5.79, 5.80, 5.82, 5.78, 8.70},
       {"warning: 1 of 7 runs of selection 2 (PARK double/int) was slower than the median by "
        "more than 5 % and 3.5 robust deviations: another program"}},
      {"two runs faster by 30 %",
       {5.80, 5.81, 5.79, 5.80, 5.82, 5.78, 4.06, 4.07},
       {"warning: 2 of 8 runs of selection 2 (PARK double/int) were faster than the median by "
        "more than 5 % and 3.5 robust deviations: the processor's clock speed"}},
      // Two groups 21 % apart: no run stands out, the spread does (sd
      // 0.5613 of the mean 5.5275, 10.2 %, by Python's statistics.stdev).
      {"a bimodal set",
       {5.0, 5.0, 5.01, 6.05, 6.05, 6.06, 5.0, 6.05},
       {"warning: the runs of selection 2 (PARK double/int) spread widely, their standard "
        "deviation 10.2 % of the mean (from 5.000 to 6.060 ns per number)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::vector<std::string> warnings = cli::result_warnings(runs_of(c.ns));
    ASSERT_EQ(warnings.size(), c.starts.size());
    for (std::size_t i = 0; i < warnings.size(); ++i) {
      EXPECT_EQ(warnings[i].substr(0, c.starts[i].size()), c.starts[i]) << warnings[i];
    }
  }
}

// A result of one selection from runs given as {wall ns, CPU ns} per number,
// 2e6 numbers a run.
Results timed_runs_of(const std::vector<std::pair<double, double>>& ns) {
  constexpr std::int32_t count = 2000000;
  Results results;
  results.plan = cli::ComparisonPlan{choices({2}), count, static_cast<int>(ns.size()), 0};
  results.result.selections = {cli::selection_row(choice(2))};
  for (const auto& [wall, cpu] : ns) {
    results.result.selections[0].runs.push_back(
        {static_cast<std::int64_t>(wall * count), static_cast<std::int64_t>(cpu * count)});
  }
  results.summaries = cli::summarise_comparison(results.plan, results.result);
  return results;
}

TEST(Warnings, WallTimeWellAboveCpuTimeNamesTheSharedMachine) {
  const struct {
    const char* why;
    std::vector<std::pair<double, double>> ns;
    std::vector<std::string> warnings;  // whole, in order
  } cases[] = {
      {"wall within a few per cent of CPU", {{5.9, 5.8}, {5.8, 5.8}, {6.0, 5.8}}, {}},
      {"one run 2.5 times its CPU time",
       {{5.8, 5.8}, {14.5, 5.8}, {5.8, 5.8}},
       {"warning: 1 of 3 runs of selection 2 (PARK double/int) took 2.5 times its CPU time in "
        "wall time: the machine is shared, and other work took the processor while it ran. Read "
        "the CPU column, close other programs, or pin the run to an idle core (taskset -c N)."}},
      // The held-up runs are also outliers and spread the set: the one
      // cause is named, not a change of the processor's speed as well.
      {"three runs 2.2 to 4 times their CPU time among agreeing ones",
       {{5.8, 5.8}, {5.81, 5.8}, {12.76, 5.8}, {5.79, 5.8}, {23.2, 5.8}, {5.8, 5.8}, {17.4, 5.8}},
       {"warning: 3 of 7 runs of selection 2 (PARK double/int) took 2.2 to 4.0 times their CPU "
        "time in wall time: the machine is shared, and other work took the processor while they "
        "ran. Read the CPU column, close other programs, or pin the run to an idle core "
        "(taskset -c N)."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(cli::result_warnings(timed_runs_of(c.ns)), c.warnings);
  }
}

// Runs under 10 ms are judged by that alone: their spread and their
// outliers are the clock's, and no second warning blames the machine.
TEST(Warnings, ShortRunsGetOneWarningOnly) {
  const std::vector<std::string> warnings =
      cli::result_warnings(runs_of({1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 3.0, 5.0}, 1000));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].substr(0, 40), "warning: a run of selection 2 (PARK doub");
}

// Laid out in lines of the width given, broken between words, one line
// where a warning fits.
TEST(Warnings, WrappedBetweenWordsOneLineWhereTheyFit) {
  const std::string short_warning = "warning: a short one that fits.";
  EXPECT_EQ(cli::warning_lines(short_warning, 72), std::vector<std::string>{short_warning});
  const std::string long_warning =
      "warning: a run of selection 2 (PARK double/int) lasts 0.0058 ms, under 10 ms, where the "
      "clock's resolution and the start of the run weigh in its time. Give a larger count, e.g. "
      "-n 2000000.";
  const std::vector<std::string> lines = cli::warning_lines(long_warning, 72);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "warning: a run of selection 2 (PARK double/int) lasts 0.0058 ms, under",
                       "  10 ms, where the clock's resolution and the start of the run weigh in",
                       "  its time. Give a larger count, e.g. -n 2000000."}));
  for (const std::string& warning : cli::result_warnings(
           timed_runs_of({{5.8, 5.8}, {14.5, 5.8}, {5.8, 5.8}, {5.8, 5.8}, {5.8, 5.8}}))) {
    for (const std::string& line : cli::warning_lines(warning, 72)) {
      EXPECT_LE(cli::text_width(line), 72u) << line;
      EXPECT_NE(line.back(), ' ') << line;
    }
  }
}

TEST(TextWrap, BetweenWordsWithHangingLines) {
  const struct {
    const char* first;
    const char* rest;
    const char* text;
    std::size_t columns;
    const char* wrapped;
  } cases[] = {
      {"", "  ", "warning: a b c", 12, "warning: a b\n  c\n"},
      {"", "  ", "fits exactly", 12, "fits exactly\n"},
      {"", "  ", "", 12, "\n"},
      {"", "  ", "one  two   three", 80, "one two three\n"},  // runs of blanks count as one
      {"", "  ", "averyveryverylongword next", 8, "averyveryverylongword\n  next\n"},
      // "±" and "↳" are one column each, two and three bytes.
      {"", "", "\u00b1\u00b1\u00b1 \u21b3\u21b3", 6, "\u00b1\u00b1\u00b1 \u21b3\u21b3\n"},
      {"> ", "  ", "a b c d", 5, "> a b\n  c d\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::wrap_words(c.first, c.rest, c.text, c.columns), c.wrapped) << c.text;
  }
}

TEST(Warnings, RunsTooShortToMeasure) {
  // 1000 numbers at 5.8 ns: 5.8 us a run; 10 ms need 1724138, so 2e6.
  const std::vector<std::string> short_runs = cli::result_warnings(runs_of({5.8, 5.8, 5.8}, 1000));
  ASSERT_EQ(short_runs.size(), 1u);
  EXPECT_EQ(short_runs[0],
            "warning: a run of selection 2 (PARK double/int) lasts 0.0058 ms, under 10 ms, where "
            "the clock's resolution and the start of the run weigh in its time. Give a larger "
            "count, e.g. -n 2000000.");
  // 2e6 numbers at 5.8 ns: 11.6 ms, long enough.
  EXPECT_TRUE(cli::result_warnings(runs_of({5.8, 5.8, 5.8}, 2000000)).empty());
  const struct {
    double ns;
    std::int64_t count;
  } counts[] = {
      {5.8, 2000000}, {1.0, 10000000}, {0.7, 20000000},    {100, 100000},
      {1e7, 1},       {3e6, 5},        {1e-3, 2147483647}, {0, 2147483647},
  };
  for (const auto& c : counts) EXPECT_EQ(cli::suggested_count(c.ns), c.count) << c.ns;
}

// --- The progress bar's line ------------------------------------------------------

std::size_t columns_of(const std::string& text) {
  std::size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

TEST(ProgressLine, FitsEveryWidthAndKeepsTheTimeLeftLongest) {
  const cli::ProgressState state{2, "", false, 3, 10, 42, 100, 12, ""};
  const struct {
    int columns;
    std::string line;
  } cases[] = {
      {120, "selection 2, run 3 of 10  [########------------]   42%  0:12 left"},
      {80, "selection 2, run 3 of 10  [########------------]   42%  0:12 left"},
      {60, "selection 2, run 3 of 10  [#####---------]   42%  0:12 left"},
      {50, "sel 2 run 3/10  [#####---------]   42%  0:12 left"},
      {40, "2: 3/10  [####-------]   42%  0:12 left"},
      {32, "[#####-------]   42%  0:12 left"},
      // The time left goes before the bar and the label.
      {25, "[######----------]   42%"},
      {16, "42%"},
      {10, "42%"},
      {3, "42"},
      {0, "4"},
  };
  for (const auto& c : cases) {
    const std::string line = cli::progress_line(state, c.columns);
    EXPECT_EQ(line, c.line) << c.columns;
    EXPECT_LT(columns_of(line), static_cast<std::size_t>(std::max(c.columns, 2))) << c.columns;
  }
  // Every width from 1 to 200, with hours left and a long label.
  const cli::ProgressState long_one{4, "", true, 999999, 1000000, 7, 10, 3 * 3600 + 62, ""};
  for (int columns = 1; columns <= 200; ++columns) {
    EXPECT_LT(columns_of(cli::progress_line(long_one, columns)),
              static_cast<std::size_t>(std::max(columns, 2)))
        << columns;
  }
  EXPECT_EQ(cli::progress_line(long_one, 80),
            "selection 4, warm-up 999999 of 1000000  [###########------]   70%  3:01:02 left");
}

}  // namespace
