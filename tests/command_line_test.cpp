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
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "console/number_layout.hpp"
#include "tests/child_process.hpp"
#include "tests/golden_files.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::program_path;
using testing_support::Redirection;
using testing_support::rngcmp;
using testing_support::run_program_with_arguments;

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
      {{"--help"},
       0,
       true,
       "rngcmp compares what pseudo-random number generators cost and are worth."},
      {{"-h"}, 0, true, "rngcmp compares what pseudo-random number generators cost and are worth."},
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
      {{"compare", "-n", "10", "-s", "1,5"}, 2, false, "rngcmp: --selection: '5' .*"},
      {{"compare", "-n", "10", "-s", "2,2"},
       2,
       false,
       "rngcmp: --selection: selection 2 is given twice.*"},
      // -s is --selection in every command; --selections, the name compare and
      // quality had before, is still read, and the messages name --selection.
      {{"compare", "-n", "10", "--selections", "2,2"},
       2,
       false,
       "rngcmp: --selection: selection 2 is given twice.*"},
      {{"--selections=1"}, 2, false, "rngcmp: --selection is an option of run, compare.*"},
      {{"--runs=3"},
       2,
       false,
       R"(rngcmp: --runs is an option of compare, e\.g\. rngcmp compare --runs \.\.\. .*)"},
      {{"run", "--selections", "9", "-n", "10"}, 2, false, "rngcmp: --selection: '9' .*"},
      {{"show", "--selections", "2", "f.json"}, 2, false, "rngcmp: .*--selection.*show --help.*"},
      {{"compare", "-n", "10", "--runs", "0"}, 2, false, "rngcmp: --runs.*"},
      {{"compare", "-n", "10", "--warmup", "-1"}, 2, false, "rngcmp: --warmup.*"},
      // --runs and --warmup are counts in the forms of -n, and nothing else.
      {{"compare", "-n", "10", "--runs", "1e3x"},
       2,
       false,
       "rngcmp: --runs: '1e3x' is not a count from 1 to 1000000 .*"},
      {{"compare", "-n", "10", "--runs", "1000001"},
       2,
       false,
       "rngcmp: --runs: '1000001' is not a count from 1 to 1000000 .*"},
      {{"compare", "-n", "10", "--warmup", "0x10"},
       2,
       false,
       "rngcmp: --warmup: '0x10' is not a count from 0 to 1000000 .*"},
      {{"compare", "-n", "10", "--runs", "1e1", "--warmup", "0_0"},
       0,
       true,
       "rngcmp .* compare: 10 numbers per run, 10 runs"},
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
      {{"compare", "--count=1'000", "--selection=4", "--format", "csv"}, 0, true, "selection,.*"},
      {{"run", "--count=1'000", "--selection=4", "--format", "csv"}, 0, true, "selection,.*"},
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

TEST(CommandLineOptions, EveryHelpAndTheListingFit80Columns) {
  const std::vector<std::vector<std::string>> commands = {
      {"--help"},         {"run", "--help"},  {"compare", "--help"}, {"stream", "--help"},
      {"list", "--help"}, {"show", "--help"}, {"quality", "--help"}, {"list"}};
  for (const auto& arguments : commands) {
    const ChildResult result = rngcmp(arguments);
    EXPECT_EQ(result.status, 0) << arguments[0];
    for (const std::string& line : lines_of(result.out)) {
      EXPECT_LE(line.size(), 80u) << arguments[0] << ": " << line;
    }
  }
  // "rngcmp -s 1": an option of the commands, not of rngcmp itself.
  const ChildResult misplaced = rngcmp({"-s", "1"});
  EXPECT_EQ(misplaced.status, 2);
  EXPECT_EQ(misplaced.err.rfind("rngcmp: -s is an option of run, compare, stream and quality", 0),
            0u)
      << misplaced.err;
}

// The note on the dialogue ends the program's own help and no command's.
TEST(CommandLineOptions, OnlyTheProgramsHelpSpeaksOfTheDialogue) {
  const std::string note =
      "Without arguments rngcmp runs its interactive dialogue, whose SECONDS is the\n"
      "difference of two local times of day in hundredths of a second.\n";
  EXPECT_TRUE(rngcmp({"--help"}).out.ends_with(note));
  for (const char* command : {"run", "compare", "show", "list", "stream", "quality"}) {
    const ChildResult help = rngcmp({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_EQ(help.out.find("dialogue, whose SECONDS"), std::string::npos) << command;
  }
}

// The help, the manual page and the README say the same: the manual's NAME is
// the help's first line, each synopsis lists every command once, and every
// option a command's help shows is in both documents under the same name.
TEST(CommandLineOptions, HelpManualPageAndReadmeAgree) {
  const std::filesystem::path source =
      testing_support::golden_directory.parent_path().parent_path();
  const auto text_of = [](const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    EXPECT_TRUE(stream) << file;
    return std::string(std::istreambuf_iterator<char>(stream), {});
  };
  // The manual page as its words read: troff writes a hyphen as "\-".
  const std::string manual =
      std::regex_replace(text_of(source / "doc" / "rngcmp.1.in"), std::regex(R"(\\-)"), "-");
  const std::string readme = text_of(source / "README.md");
  // The synopses: the manual's section, the README's block of command lines.
  const auto between = [](const std::string& text, const std::string& from, const std::string& to) {
    const std::size_t start = text.find(from);
    EXPECT_NE(start, std::string::npos) << from;
    return start == std::string::npos ? std::string()
                                      : text.substr(start, text.find(to, start) - start);
  };
  const std::string manual_synopsis = between(manual, ".SH SYNOPSIS\n", ".SH DESCRIPTION\n");
  const std::string readme_synopsis = between(readme, "\n    rngcmp run ", "\n    OUTPUT:");
  const auto count_of = [](const std::string& text, const std::string& pattern) {
    const std::regex expression(pattern, std::regex::multiline);
    return std::distance(std::sregex_iterator(text.begin(), text.end(), expression),
                         std::sregex_iterator());
  };

  // "rngcmp compares what ... worth." beside "rngcmp - compare what ... worth".
  const std::string help = rngcmp({"--help"}).out;
  const std::string summary = first_line(help);
  ASSERT_TRUE(summary.starts_with("rngcmp compares ") && summary.ends_with(".")) << summary;
  const std::string what = summary.substr(16, summary.size() - 17);
  EXPECT_NE(manual.find(".SH NAME\nrngcmp - compare " + what + "\n"), std::string::npos) << what;

  std::vector<std::string> commands;
  const std::string listing = help.substr(help.find("Subcommands:\n"));
  static const std::regex command_line(R"(\n  ([a-z]+) +[A-Z])");
  for (auto match = std::sregex_iterator(listing.begin(), listing.end(), command_line);
       match != std::sregex_iterator(); ++match) {
    commands.push_back((*match)[1]);
  }
  EXPECT_EQ(commands.size(), 6u) << help;
  // An option word stands alone: "-s" is not the start of "--start".
  const auto alone = [](const std::string& word) { return "(^|[^-\\w])" + word + "(?![-\\w])"; };
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    EXPECT_EQ(count_of(manual_synopsis, "^\\.B rngcmp " + command + "$"), 1);
    EXPECT_EQ(count_of(readme_synopsis, "^    rngcmp " + command + "( |$)"), 1);
    const std::string options = rngcmp({command, "--help"}).out;
    static const std::regex option_line(R"(\n  (-[A-Za-z],)?(--[a-z][a-z0-9-]*))");
    for (auto match = std::sregex_iterator(options.begin(), options.end(), option_line);
         match != std::sregex_iterator(); ++match) {
      if ((*match)[2] == "--help") continue;
      for (const std::string& name : {(*match)[1].str(), (*match)[2].str()}) {
        if (name.empty()) continue;
        const std::string word = name.ends_with(",") ? name.substr(0, name.size() - 1) : name;
        EXPECT_GT(count_of(manual, alone(word)), 0) << word << " is not in the manual page";
        EXPECT_GT(count_of(readme, alone(word)), 0) << word << " is not in the README";
      }
    }
  }

  // The words an option takes, as the parser names them when it refuses one
  // ("'?' is not never, always or auto"), are in both documents as a list
  // "never|always|auto" (the manual may write "never | always | auto").
  const std::string manual_lists = std::regex_replace(manual, std::regex(" \\| "), "|");
  const std::vector<std::vector<std::string>> named_options = {
      {"compare", "-n", "1", "--format", "?"},
      {"compare", "-n", "1", "--progress", "?"},
      {"stream", "-s", "1", "--as", "?"},
      {"quality", "--tests", "?"},
  };
  for (const auto& arguments : named_options) {
    SCOPED_TRACE(arguments[arguments.size() - 2]);
    const ChildResult refused = rngcmp(arguments);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(refused.err, match, std::regex(R"('\?' is not ([^(]+) \()")))
        << refused.err;
    // "never, always or auto" -> "never|always|auto"
    const std::string list = std::regex_replace(match[1].str(), std::regex("(, | or )"), "|");
    EXPECT_NE(manual_lists.find(list), std::string::npos) << list << " is not in the manual page";
    EXPECT_NE(readme.find(list), std::string::npos) << list << " is not in the README";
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
    // The CSV's state is an integer: DSEED, a whole number in the dialogue's
    // real layout, as that integer.
    std::vector<std::string> expected = dialogue_values(c.selection, c.count);
    if (c.selection == 3) {
      expected[2] = std::to_string(static_cast<std::int64_t>(std::stod(expected[2])));
    }
    EXPECT_EQ(values, expected);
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

// A double of the export, a JSON number, whose layout in the dialogue's
// field is the layout shown beside it.
double checked_double(const nlohmann::json& number, const nlohmann::json& layout,
                      const console::RealField& field) {
  EXPECT_TRUE(number.is_number_float() || number.is_number_integer()) << number;
  const double value = number.get<double>();
  char text[console::max_number_text];
  EXPECT_EQ(std::string(text, console::format_real(value, field, text)), layout) << value;
  return value;
}

TEST(CommandLineExports, JsonReadsBackExactly) {
  const ChildResult result =
      rngcmp({"compare", "-n", "10000", "--runs", "3", "--warmup", "1", "--format", "json"});
  ASSERT_EQ(result.status, 0) << result.err;
  const nlohmann::json document = nlohmann::json::parse(result.out);

  EXPECT_EQ(document.at("schema_version"), 2);
  EXPECT_EQ(document.at("tool").at("name"), "rngcmp");
  EXPECT_TRUE(std::regex_match(std::string(document.at("tool").at("version")),
                               std::regex(R"([0-9]+\.[0-9]+(\.[0-9]+)?)")));
  const auto& commit = document.at("tool").at("commit");
  EXPECT_TRUE(commit.is_null() ||
              std::regex_match(std::string(commit), std::regex("[0-9a-f]{12}(-modified)?")))
      << commit;
  const std::vector<std::string> words = {
      program_path(), "compare", "-n", "10000", "--runs", "3", "--warmup", "1", "--format", "json"};
  // Under an emulator (qemu, Wine) the program's own name is the emulator's
  // view of it ("Z:\\work\\...\\rngcmp.exe"); the arguments are the same.
  if (!testing_support::program_runs_under_emulator()) {
    EXPECT_EQ(document.at("command_line"), words);
  }
  EXPECT_TRUE(std::regex_match(
      std::string(document.at("date")),
      std::regex(R"(20[0-9]{2}-[01][0-9]-[0-3][0-9]T[0-2][0-9]:[0-5][0-9]:[0-6][0-9]Z)")));
  const auto& machine = document.at("machine");
  EXPECT_FALSE(std::string(machine.at("compiler")).empty());
  for (const char* field : {"os", "kernel", "architecture", "cpu", "cpu_family", "logical_cpus",
                            "flags", "build_type"}) {
    EXPECT_TRUE(machine.contains(field)) << field;
  }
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

    // Extremes and state, exact, as numbers; the layouts beside them.
    const double largest =
        checked_double(selection.at("largest"), selection.at("largest_layout"), field);
    const double smallest =
        checked_double(selection.at("smallest"), selection.at("smallest_layout"), field);
    EXPECT_EQ(selection.at("precision"), single ? "single" : "double");
    if (single) {
      // The shortest decimal of the single, read as a single.
      float read = 0;
      const std::string text = selection.at("largest").dump();
      std::from_chars(text.data(), text.data() + text.size(), read);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(read), expected[i].largest) << text;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(smallest)), expected[i].smallest);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(largest)), expected[i].largest);
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(largest), expected[i].largest);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(smallest), expected[i].smallest);
    }
    // An integer for every selection, DSEED included.
    EXPECT_TRUE(selection.at("state").is_number_integer());
    EXPECT_EQ(selection.at("state"), expected[i].state);
    EXPECT_EQ(selection.at("state_held_in"), i == 2 ? "double" : "int32");
    if (i == 2) {
      EXPECT_EQ(selection.at("state_layout"), "1.043618065000000E+009");
    }

    // The statistics recomputed from the runs' own times.
    const auto& wall_ns = selection.at("runs").at("wall_ns");
    const auto& cpu_ns = selection.at("runs").at("cpu_ns");
    ASSERT_EQ(wall_ns.size(), 3u);
    ASSERT_EQ(cpu_ns.size(), 3u);
    std::vector<double> per_number;
    for (std::size_t run = 0; run < 3; ++run) {
      EXPECT_GT(wall_ns[run].get<std::int64_t>(), 0);
      EXPECT_GE(cpu_ns[run].get<std::int64_t>(), 0);
      // Stored, so that x87 excess precision is rounded away as in the program.
      const volatile double quotient = wall_ns[run].get<double>() / 10000;
      per_number.push_back(static_cast<double>(quotient));
    }
    std::sort(per_number.begin(), per_number.end());
    const auto& wall = selection.at("wall_ns_per_number");
    EXPECT_EQ(wall.at("min").get<double>(), per_number[0]);
    EXPECT_EQ(wall.at("median").get<double>(), per_number[1]);
    EXPECT_EQ(wall.at("max").get<double>(), per_number[2]);
    const double mean = wall.at("mean").get<double>();
    EXPECT_NEAR(mean, (per_number[0] + per_number[1] + per_number[2]) / 3, 1e-12 * mean);
    EXPECT_TRUE(wall.at("standard_deviation").is_number());
    EXPECT_TRUE(selection.at("cpu_ns_per_number").at("mean").is_number());
    // From the median, which a run held up by other work moves least.
    const double median = per_number[1];
    EXPECT_NEAR(selection.at("numbers_per_second").get<double>(), 1e9 / median,
                1e-6 * (1e9 / median));
    EXPECT_GE(selection.at("relative").get<double>(), 1.0);
    EXPECT_GE(selection.at("relative_uncertainty").get<double>(), 0.0);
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
  for (const char* column :
       {"name", "mean_ns", "sd_ns", "median_ns", "min_ns", "max_ns", "cpu_mean_ns",
        "numbers_per_second", "relative", "relative_uncertainty", "largest", "smallest", "state"}) {
    EXPECT_NE(std::find(header.begin(), header.end(), column), header.end()) << column;
  }
  // One row per selection in the order given, plain numbers.
  for (std::size_t row = 1; row < lines.size(); ++row) {
    const std::vector<std::string> fields = fields_of(lines[row], ',');
    ASSERT_EQ(fields.size(), header.size()) << lines[row];
    EXPECT_EQ(fields[0], row == 1 ? "4" : "2");
    EXPECT_EQ(fields[1], row == 1 ? "minstd-single" : "minstd-int");
    EXPECT_EQ(fields[3], "2");  // runs
    for (std::size_t i = 4; i <= 12; ++i) read_double(fields[i]);
  }
}

// Each standard engine's exact doubles and, right after them, its own
// outputs alone, named as such and explained under the text's tables; no
// such row for PCG or the program's selections.
TEST(CommandLineExports, AStandardEnginesNativeWordsRowFollowsItsDoubles) {
  const ChildResult csv = rngcmp({"compare", "-n", "1000", "--runs", "2", "-s",
                                  "std-knuth-b,2,std-ranlux24", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  const std::vector<std::string> lines = lines_of(csv.out);
  ASSERT_EQ(lines.size(), 6u);
  const char* const names[] = {"std-knuth-b", "std-knuth-b/native", "minstd-int", "std-ranlux24",
                               "std-ranlux24/native"};
  for (std::size_t row = 1; row < lines.size(); ++row) {
    EXPECT_EQ(fields_of(lines[row], ',')[1], names[row - 1]) << lines[row];
  }

  const ChildResult text = rngcmp({"compare", "-n", "1000", "--runs", "2", "-s", "std-ranlux24,2"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\n\u21b3 native words "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("  \u21b3 native words: std-ranlux24's own outputs alone, one per "
                          "number; each of its\n    doubles takes 3 and their exact conversion.\n"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\nstd-ranlux24/native  "), std::string::npos) << text.out;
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

// --- One measurement, several exports, and rngcmp show -------------------------------

TEST_F(OutputFiles, OneMeasurementInEveryFormatAndShowGivesTheSameBytes) {
  const ChildResult result =
      rngcmp({"compare", "-n", "1e4", "--runs", "3", "-s", "2,1", "--export-json", path("r.json"),
              "--export-csv", path("r.csv"), "--export-markdown", path("r.md"), "--export-svg",
              path("r.svg")});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out.rfind("rngcmp ", 0), 0u);  // the table on standard output
  const nlohmann::json document = nlohmann::json::parse(contents(path("r.json")));
  // The CSV holds the very numbers of the JSON: one measurement.
  const std::vector<std::string> csv = lines_of(contents(path("r.csv")));
  ASSERT_EQ(csv.size(), 3u);
  EXPECT_EQ(fields_of(csv[1], ',')[4],
            document.at("selections")[0].at("wall_ns_per_number").at("mean").dump());
  const struct {
    const char* format;
    std::string expected;
  } shown[] = {
      {"json", contents(path("r.json"))},
      {"csv", contents(path("r.csv"))},
      {"markdown", contents(path("r.md"))},
      {"svg", contents(path("r.svg"))},
      {"text", result.out},
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.format);
    const ChildResult again = rngcmp({"show", path("r.json"), "--format", c.format});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, c.expected);
    EXPECT_EQ(again.err, "");
  }
  // Standard input, and -o - as standard output.
  Redirection from_file;
  const std::string json_path = path("r.json");
  from_file.input_path = json_path.c_str();
  const ChildResult piped = rngcmp({"show", "-", "--format", "csv", "-o", "-"}, from_file);
  EXPECT_EQ(piped.out, contents(path("r.csv"))) << piped.err;
}

TEST(CommandLineShow, ReproducesTheGoldenExports) {
  const std::string json = (testing_support::golden_directory / "exports/fixed.json").string();
  const struct {
    const char* format;
    const char* golden;
  } cases[] = {{"json", "exports/fixed.json"},
               {"csv", "exports/fixed.csv"},
               {"markdown", "exports/fixed.md"},
               {"svg", "exports/fixed.svg"},
               {"text", "exports/fixed.txt"}};
  for (const auto& c : cases) {
    const ChildResult result = rngcmp({"show", json, "--format", c.format});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, testing_support::golden(c.golden, "(missing)")) << c.format;
  }
}

TEST_F(OutputFiles, ShowOfWhatIsNoResultIsOneLineAndStatus1) {
  {
    std::ofstream(path("bad.json")) << "{\"schema_version\": 1, \"tool\": 3}";
    std::ofstream(path("text.json")) << "rngcmp 1.1.0 compare\n";
  }
  const struct {
    std::string file;
    std::string line;
  } cases[] = {
      {path("none.json"),
       "rngcmp: cannot read " + path("none.json") + ": No such file or directory\n"},
      {path("bad.json"),
       "rngcmp: " + path("bad.json") + ": not an rngcmp result: tool is not an object\n"},
      {path("text.json"), "rngcmp: " + path("text.json") +
                              ": not an rngcmp result: parse error at line 1, column 1: .*\n"},
      // Windows refuses to open a directory as a file at all (EACCES).
      {directory_.string(),
       "rngcmp: cannot read " + directory_.string() + ": (Is a directory|Permission denied)\n"},
  };
  for (const auto& c : cases) {
    const ChildResult result = rngcmp({"show", c.file});
    EXPECT_EQ(result.status, 1) << c.file;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::regex_match(result.err, std::regex(c.line))) << result.err;
  }
}

TEST_F(OutputFiles, TwoOutputsToOnePlaceAreAUsageError) {
  const struct {
    std::vector<std::string> arguments;
    std::string line;
  } cases[] = {
      {{"--export-json", "-"},
       "rngcmp: --export-json: standard output would write the same as the table (-o) does; "
       "give each output a file of its own (see 'rngcmp compare --help')\n"},
      {{"--export-csv", path("a"), "--export-svg", path("a")},
       "rngcmp: --export-svg: '" + path("a") +
           "' would write the same as --export-csv does; "
           "give each output a file of its own (see 'rngcmp compare --help')\n"},
      {{"--export-csv", ""},
       "rngcmp: --export-csv: the file name is empty (see 'rngcmp compare --help')\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"compare", "-n", "10"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ChildResult result = rngcmp(arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.line);
  }
  EXPECT_TRUE(names().empty());
  // One export on standard output with the table in a file is fine.
  const ChildResult fine =
      rngcmp({"run", "-s", "1", "-n", "1e6", "-o", path("table.txt"), "--export-csv", "-"});
  EXPECT_EQ(fine.status, 0) << fine.err;
  EXPECT_EQ(fine.out.rfind("selection,", 0), 0u);
  EXPECT_EQ(contents(path("table.txt")).rfind("rngcmp ", 0), 0u);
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
