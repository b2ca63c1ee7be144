// The command-line mode end to end: the real program with arguments, its
// exact first lines and exit statuses, its results against the dialogue's,
// and every export format read back.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/number_layout.hpp"
#include "tests/child_process.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::program_path;
using testing_support::Redirection;
using testing_support::run_program_with_arguments;

ChildResult rngcmp(const std::vector<std::string>& arguments, const Redirection& redirection = {}) {
  return run_program_with_arguments(program_path(), arguments, "", redirection);
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> fields_of(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::istringstream stream(line);
  for (std::string field; std::getline(stream, field, separator);) fields.push_back(field);
  return fields;
}

// A directory of its own for the output files of one test, removed after it.
class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/rngcmp-cli-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }
  std::string path(const std::string& name) const { return (directory_ / name).string(); }
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory_)) {
      found.push_back(entry.path().filename().string());
    }
    return found;
  }
  static std::string contents(const std::string& file) {
    std::ifstream stream(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
  }
  std::filesystem::path directory_;
};

// --- Options -----------------------------------------------------------------

TEST(CommandLineOptions, StatusAndFirstLine) {
  const std::string usage_pointer = "(see 'rngcmp compare --help')";
  const struct {
    std::vector<std::string> arguments;
    int status;
    bool on_stdout;          // the line is on standard output, else on standard error
    std::string first_line;  // a regular expression for the whole first line
  } cases[] = {
      // Help and version
      {{"--help"}, 0, true, "rngcmp compares the cost of four pseudo-random number generators."},
      {{"-h"}, 0, true, "rngcmp compares the cost of four pseudo-random number generators."},
      {{"compare", "--help"}, 0, true, "Repeated timed runs of the selections.*"},
      {{"run", "-h"}, 0, true, "One timed run of one selection.*"},
      {{"--version"}, 0, true, R"(rngcmp [0-9]+\.[0-9]+(\.[0-9]+)?)"},
      {{"-V"}, 0, true, R"(rngcmp [0-9]+\.[0-9]+(\.[0-9]+)?)"},
      // Unknown commands and options
      {{"foo"}, 2, false, "rngcmp: unknown command 'foo'.*--help.*"},
      {{"--frobnicate"}, 2, false, "rngcmp: .*--frobnicate.*--help.*"},
      {{"compare", "-n", "10", "--frobnicate"},
       2,
       false,
       "rngcmp: .*--frobnicate.*compare --help.*"},
      {{"compare"}, 2, false, "rngcmp: --count.* is required.*compare --help.*"},
      {{"run", "-n", "10"}, 2, false, "rngcmp: --selection.* is required.*run --help.*"},
      {{"compare", "-n"}, 2, false, "rngcmp: .*--count.*compare --help.*"},
      // Counts
      {{"compare", "-n", "0"},
       2,
       false,
       "rngcmp: --count: '0' is not a count from 1 to 2147483647.*"},
      {{"compare", "-n", "-5"}, 2, false, "rngcmp: .*"},
      {{"compare", "-n", "2147483648"}, 2, false, ".*from 1 to 2147483647.*"},
      {{"compare", "-n", "2.5"}, 2, false, ".*'2.5' is not a count from 1 to 2147483647.*"},
      {{"compare", "-n", "1e-3"}, 2, false, ".*'1e-3' is not a count from 1 to 2147483647.*"},
      {{"run", "-s", "1", "-n", "lots"}, 2, false, ".*'lots' is not a count.*run --help.*"},
      // Selections, runs, formats
      {{"run", "-s", "5", "-n", "10"}, 2, false, "rngcmp: --selection.*"},
      {{"run", "-s", "0", "-n", "10"}, 2, false, "rngcmp: --selection.*"},
      {{"compare", "-n", "10", "-s", "1,5"}, 2, false, "rngcmp: --selections.*"},
      {{"compare", "-n", "10", "-s", "2,2"},
       2,
       false,
       "rngcmp: --selections: selection 2 is given twice.*"},
      {{"compare", "-n", "10", "--runs", "0"}, 2, false, "rngcmp: --runs.*"},
      {{"compare", "-n", "10", "--warmup", "-1"}, 2, false, "rngcmp: --warmup.*"},
      {{"compare", "-n", "10", "--format", "xml"}, 2, false, "rngcmp: --format.*"},
      {{"compare", "-n", "10", "--progress", "sometimes"}, 2, false, "rngcmp: --progress.*"},
      // Valid lines
      {{"run", "-s", "2", "-n", "10"}, 0, true, "rngcmp .* run: 10 numbers per run, 1 run"},
      {{"compare", "-n", "1_000", "--runs", "2", "--warmup", "0"},
       0,
       true,
       "rngcmp .* compare: 1000 numbers per run, 2 runs"},
      {{"compare", "-n", "1e3", "-s", "3,1", "--runs", "1"},
       0,
       true,
       "rngcmp .* compare: 1000 numbers per run, 1 run after 1 warm-up"},
      {{"compare", "--count=1'000", "--selections=4", "--format", "csv"}, 0, true, "selection,.*"},
  };
  for (const auto& c : cases) {
    std::string line_of_arguments;
    for (const auto& argument : c.arguments) line_of_arguments += " " + argument;
    SCOPED_TRACE("rngcmp" + line_of_arguments);
    const ChildResult result = rngcmp(c.arguments);
    EXPECT_EQ(result.status, c.status);
    const std::string& shown = c.on_stdout ? result.out : result.err;
    EXPECT_TRUE(std::regex_match(first_line(shown), std::regex(c.first_line))) << shown;
    if (c.status == 2) {
      // A usage error is one line on standard error, and nothing is run.
      EXPECT_EQ(result.out, "");
      EXPECT_EQ(lines_of(result.err).size(), 1u) << result.err;
    }
    EXPECT_EQ(shown.find('\r'), std::string::npos);
  }
}

TEST(CommandLineOptions, HelpNamesTheClocks) {
  for (const char* command : {"run", "compare"}) {
    const ChildResult result = rngcmp({command, "--help"});
    EXPECT_NE(result.out.find("std::chrono::steady_clock"), std::string::npos) << command;
    EXPECT_NE(result.out.find("CPU clock"), std::string::npos) << command;
    for (const std::string& line : lines_of(result.out)) EXPECT_LE(line.size(), 80u) << line;
  }
}

// --- run against the dialogue ------------------------------------------------

// The values after the dialogue's labels ZMAX/YMAX, ZMIN/YMIN and SEED.
std::vector<std::string> dialogue_values(int selection, const std::string& count) {
  const ChildResult result = testing_support::run_program(
      program_path(), std::to_string(selection) + "\n" + count + "\n0\n");
  EXPECT_EQ(result.status, 0);
  std::vector<std::string> values;
  static const std::regex value(R"((?:[ZY]MAX|[ZY]MIN|SEED) = +(\S+))");
  for (auto match = std::sregex_iterator(result.out.begin(), result.out.end(), value);
       match != std::sregex_iterator(); ++match) {
    values.push_back((*match)[1]);
  }
  return values;
}

TEST(CommandLineRun, SameExtremesAndStateAsTheDialogue) {
  const struct {
    int selection;
    std::string count;
  } cases[] = {
      {1, "1"},
      {2, "1"},
      {3, "1"},
      {4, "1"},
      {1, "5"},
      {2, "5"},
      {3, "5"},
      {4, "5"},
      {1, "10000"},
      {2, "10000"},
      {3, "10000"},
      {4, "10000"},
      // Across the boundary of the blocks the loop runs in (2^24 numbers).
      {1, "16777217"},
      {3, "16777216"},
      {4, "33554433"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("selection " + std::to_string(c.selection) + ", count " + c.count);
    const ChildResult result =
        rngcmp({"run", "-s", std::to_string(c.selection), "-n", c.count, "--format", "csv"});
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = lines_of(result.out);
    ASSERT_EQ(lines.size(), 2u);
    const std::vector<std::string> header = fields_of(lines[0], ',');
    const std::vector<std::string> row = fields_of(lines[1], ',');
    ASSERT_EQ(row.size(), header.size());
    std::vector<std::string> values;
    for (std::size_t i = 0; i < header.size(); ++i) {
      if (header[i] == "largest" || header[i] == "smallest" || header[i] == "state") {
        values.push_back(row[i]);
      }
    }
    EXPECT_EQ(values, dialogue_values(c.selection, c.count));
  }
}

TEST(CommandLineRun, TextShowsTheValuesOfTheDialogue) {
  const ChildResult result = rngcmp({"run", "-s", "4", "-n", "10000"});
  ASSERT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("4   9.999998E-01            3.903638E-06            1043618065\n"),
            std::string::npos)
      << result.out;
  for (const std::string& line : lines_of(result.out)) EXPECT_LE(line.size(), 80u) << line;
}

// --- Exports -------------------------------------------------------------------

// The bits of a shortest decimal, read back.
double read_double(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  EXPECT_EQ(error, std::errc()) << text;
  EXPECT_EQ(end, text.data() + text.size()) << text;
  return value;
}

// A double of the export: its shortest form reads back to a value whose
// layout in the dialogue's field is the layout shown.
double checked_double(const nlohmann::json& number, const console::RealField& field) {
  const std::string shortest = number.at("shortest");
  const std::string layout = number.at("layout");
  const double value = read_double(shortest);
  char text[console::max_number_text];
  EXPECT_EQ(std::string(text, console::format_real(value, field, text)), layout) << shortest;
  return value;
}

TEST(CommandLineExports, JsonReadsBackExactly) {
  const ChildResult result =
      rngcmp({"compare", "-n", "10000", "--runs", "3", "--warmup", "1", "--format", "json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const nlohmann::json document = nlohmann::json::parse(result.out);

  EXPECT_EQ(document.at("tool").at("name"), "rngcmp");
  EXPECT_TRUE(std::regex_match(std::string(document.at("tool").at("version")),
                               std::regex(R"([0-9]+\.[0-9]+(\.[0-9]+)?)")));
  EXPECT_FALSE(std::string(document.at("machine").at("compiler")).empty());
  EXPECT_TRUE(document.at("machine").contains("flags"));
  EXPECT_TRUE(document.at("machine").contains("cpu"));
  EXPECT_EQ(document.at("count"), 10000);
  EXPECT_EQ(document.at("runs"), 3);
  EXPECT_EQ(document.at("warmup"), 1);
  EXPECT_EQ(document.at("interrupted"), false);

  // The dialogue's values for the count 10000 (bits as the report defines them).
  const struct {
    std::uint64_t largest, smallest;
    std::int64_t state;
  } expected[] = {
      {0x3FEFFF3470BFFE69u, 0x3F247B480028F694u, 1907523137},
      {0x3FEFFFFFE2E00000u, 0x3ED05F8000105F80u, 1043618065},
      {0x3FEFFFFFE3000000u, 0x3ED05F800020BF00u, 1043618065},
      {0x3F7FFFFCu, 0x3682FBFEu, 1043618065},  // singles
  };
  const auto& selections = document.at("selections");
  ASSERT_EQ(selections.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    const auto& selection = selections[i];
    SCOPED_TRACE("selection " + std::to_string(i + 1));
    EXPECT_EQ(selection.at("selection"), i + 1);
    EXPECT_EQ(selection.at("runs_finished"), 3);
    const bool single = i == 3;
    const console::RealField field = single ? console::single_field : console::double_field;

    // Extremes and state, exact.
    const double largest = read_double(selection.at("largest").at("shortest"));
    const double smallest = read_double(selection.at("smallest").at("shortest"));
    if (single) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(largest)), expected[i].largest);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(smallest)), expected[i].smallest);
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(largest), expected[i].largest);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(smallest), expected[i].smallest);
    }
    checked_double(selection.at("largest"), field);
    checked_double(selection.at("smallest"), field);
    if (i == 2) {
      EXPECT_EQ(checked_double(selection.at("state"), console::double_field), 1043618065.0);
    } else {
      EXPECT_EQ(selection.at("state"), expected[i].state);
    }

    // Every run: its times, and the same extremes and state as the others.
    const auto& runs = selection.at("runs");
    ASSERT_EQ(runs.size(), 3u);
    double sum = 0;
    for (const auto& run : runs) {
      EXPECT_GT(run.at("wall_ns").get<std::int64_t>(), 0);
      EXPECT_GE(run.at("cpu_ns").get<std::int64_t>(), 0);
      const double per_number = checked_double(run.at("wall_ns_per_number"), console::double_field);
      // Stored, so that x87 excess precision is rounded away as in the program.
      const volatile double quotient = run.at("wall_ns").get<double>() / 10000;
      EXPECT_EQ(per_number, quotient);
      sum += per_number;
      EXPECT_EQ(run.at("largest"), selection.at("largest"));
      EXPECT_EQ(run.at("smallest"), selection.at("smallest"));
      EXPECT_EQ(run.at("state"), selection.at("state"));
    }

    // The statistics of those runs.
    const auto& wall = selection.at("wall_ns_per_number");
    const double mean = checked_double(wall.at("mean"), console::double_field);
    EXPECT_NEAR(mean, sum / 3, 1e-9 * mean);
    const double minimum = checked_double(wall.at("min"), console::double_field);
    const double maximum = checked_double(wall.at("max"), console::double_field);
    const double median = checked_double(wall.at("median"), console::double_field);
    EXPECT_LE(minimum, median);
    EXPECT_LE(median, maximum);
    checked_double(wall.at("standard_deviation"), console::double_field);
    checked_double(selection.at("cpu_ns_per_number").at("mean"), console::double_field);
    EXPECT_NEAR(checked_double(selection.at("numbers_per_second"), console::double_field),
                1e9 / mean, 1e-6 * (1e9 / mean));
    EXPECT_GE(checked_double(selection.at("relative"), console::double_field), 1.0);
  }
}

TEST(CommandLineExports, CsvShape) {
  const ChildResult result =
      rngcmp({"compare", "-n", "1000", "--runs", "2", "-s", "4,2", "--format", "csv"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find('\r'), std::string::npos);
  ASSERT_EQ(result.out.back(), '\n');
  const std::vector<std::string> lines = lines_of(result.out);
  ASSERT_EQ(lines.size(), 3u);
  const std::vector<std::string> header = fields_of(lines[0], ',');
  EXPECT_EQ(header.front(), "selection");
  for (const char* column : {"mean_ns", "sd_ns", "median_ns", "min_ns", "max_ns", "cpu_mean_ns",
                             "numbers_per_second", "relative", "largest", "smallest", "state"}) {
    EXPECT_NE(std::find(header.begin(), header.end(), column), header.end()) << column;
  }
  // One row per selection in the order given, plain numbers.
  for (std::size_t row = 1; row < lines.size(); ++row) {
    const std::vector<std::string> fields = fields_of(lines[row], ',');
    ASSERT_EQ(fields.size(), header.size()) << lines[row];
    EXPECT_EQ(fields[0], row == 1 ? "4" : "2");
    EXPECT_EQ(fields[2], "2");  // runs
    for (std::size_t i = 3; i <= 10; ++i) read_double(fields[i]);
  }
}

TEST(CommandLineExports, MarkdownShape) {
  const ChildResult result =
      rngcmp({"compare", "-n", "1000", "--runs", "2", "--format", "markdown"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find('\r'), std::string::npos);
  std::vector<std::string> table;
  for (const std::string& line : lines_of(result.out)) {
    if (!line.empty() && line.front() == '|') table.push_back(line);
  }
  ASSERT_EQ(table.size(), 6u);  // header, alignment, four selections
  EXPECT_TRUE(std::regex_match(table[1], std::regex(R"((\|:?-+:?)+\|)"))) << table[1];
  const auto columns = [](const std::string& line) {
    return std::count(line.begin(), line.end(), '|');
  };
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(columns(table[i]), columns(table[0])) << table[i];
    if (i >= 2) {
      EXPECT_EQ(table[i].substr(0, 4), "| " + std::to_string(i - 1) + " ");
    }
  }
}

TEST(CommandLineExports, TextFitsEightyColumns) {
  const ChildResult result = rngcmp({"compare", "-n", "1e4", "--runs", "3"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.find('\r'), std::string::npos);
  // Columns, not bytes: "±" is two bytes in UTF-8, one a continuation byte.
  for (const std::string& line : lines_of(result.out)) {
    const auto columns = std::count_if(line.begin(), line.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    EXPECT_LE(columns, 80) << line;
  }
  for (const char* name : {"1 ZEMK", "2 PARK", "3 PARK", "4 PARK"}) {
    EXPECT_NE(result.out.find(name), std::string::npos) << name;
  }
}

TEST_F(OutputFiles, SvgRendersWithRsvgConvert) {
  if (std::string(RNGCMP_RSVG_CONVERT).empty()) GTEST_SKIP() << "rsvg-convert not found";
  const std::string svg = path("chart.svg");
  const ChildResult result =
      rngcmp({"compare", "-n", "1e4", "--runs", "3", "--format", "svg", "-o", svg});
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string text = contents(svg);
  EXPECT_EQ(text.rfind("<svg ", 0), 0u);
  EXPECT_NE(text.find("10000 numbers per run"), std::string::npos);
  EXPECT_NE(text.find("Compiler:"), std::string::npos);
  const std::string png = path("chart.png");
  const std::string command =
      std::string(RNGCMP_RSVG_CONVERT) + " -o '" + png + "' '" + svg + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(contents(png).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// --- Output files ----------------------------------------------------------------

TEST_F(OutputFiles, WrittenWholeAndNothingElseLeft) {
  const std::string file = path("results.json");
  {
    std::ofstream old(file);
    old << "an older result\n";
  }
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "5", "--format", "json", "-o", file});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(nlohmann::json::parse(contents(file)).at("count"), 5);
  EXPECT_EQ(names(), std::vector<std::string>{"results.json"});
}

TEST_F(OutputFiles, FailuresAreOneLineAndLeaveNothing) {
  const std::string missing_directory = path("no/such/dir/x.csv");
  const struct {
    std::string target;
    std::string line;
  } cases[] = {
      {"/nonexistent/x", "rngcmp: cannot write /nonexistent/x: No such file or directory\n"},
      {"/dev/full", "rngcmp: cannot write /dev/full: No space left on device\n"},
      {missing_directory,
       "rngcmp: cannot write " + missing_directory + ": No such file or directory\n"},
      {directory_.string(), "rngcmp: cannot write " + directory_.string() + ": .*\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const ChildResult result = rngcmp({"run", "-s", "1", "-n", "5", "-o", c.target});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::regex_match(result.err, std::regex(c.line))) << result.err;
  }
  EXPECT_TRUE(names().empty());
}

TEST(CommandLineOutput, FullStandardOutput) {
  Redirection full;
  full.output_path = "/dev/full";
  const ChildResult result = rngcmp({"run", "-s", "1", "-n", "5"}, full);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "rngcmp: cannot write standard output: No space left on device\n");
}

TEST_F(OutputFiles, FileSizeLimitIsAFailedWrite) {
  if (!std::string(RNGCMP_EMULATOR).empty()) GTEST_SKIP() << "the program runs under an emulator";
  const std::string file = path("runs.json");
  {
    std::ofstream old(file);
    old << "kept\n";
  }
  // 4 KiB at most per file: the JSON of 300 runs is far longer.
  const ChildResult result = testing_support::run_in_child([&] {
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string program = program_path();
    const char* const arguments[] = {program.c_str(), "compare",  "-n",   "10", "--runs",
                                     "300",           "--format", "json", "-o", file.c_str(),
                                     nullptr};
    ::execv(program.c_str(), const_cast<char* const*>(arguments));
  });
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "rngcmp: cannot write " + file + ": File too large\n");
  EXPECT_EQ(contents(file), "kept\n");
  EXPECT_EQ(names(), std::vector<std::string>{"runs.json"});
}

TEST_F(OutputFiles, UsageErrorCreatesNoFile) {
  const ChildResult result = rngcmp({"compare", "-n", "0", "-o", path("x")});
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(names().empty());
}

}  // namespace
