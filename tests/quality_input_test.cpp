// rngcmp quality -s stdin32|stdin64 end to end: a generator's words written
// by rngcmp stream and read back through a pipe or a file get the same
// battery results as the generator built in; input too short for the first
// test is an error; an input that ends early says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/child_process.hpp"

namespace {

using nlohmann::json;
using testing_support::ChildResult;
using testing_support::program_path;
using testing_support::rngcmp;
using testing_support::run_program_with_arguments;

// The numbers the small battery draws from each generator (its rows' sum,
// as the JSON gives it).
constexpr std::uint64_t small_battery_numbers = 36175868;
// The first row: 4 blocks of 2^20 numbers.
constexpr std::uint64_t first_test_numbers = 4 << 20;

// The bytes of `rngcmp stream ARGUMENTS`.
std::string stream_bytes(const std::vector<std::string>& arguments) {
  std::vector<std::string> all = {"stream"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  const ChildResult result = rngcmp(all);
  EXPECT_EQ(result.status, 0) << result.err;
  return result.out;
}

// quality ARGUMENTS --format json with `input` on standard input.
json quality_json(const std::vector<std::string>& arguments, const std::string& input = "") {
  std::vector<std::string> all = {"quality"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  all.insert(all.end(), {"--format", "json"});
  const ChildResult result = run_program_with_arguments(program_path(), all, input);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  return json::parse(result.out);
}

// Every row's figures, without the generator's name.
void expect_same_battery(const json& read, const json& built_in, const std::string& what) {
  const json& a = read.at("battery").at("tests");
  const json& b = built_in.at("battery").at("tests");
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t row = 0; row < a.size(); ++row) {
    for (const char* key : {"test", "parameters", "numbers", "distribution"}) {
      EXPECT_EQ(a[row].at(key), b[row].at(key)) << what << " row " << row;
    }
    const json& x = a[row].at("results").at(0);
    const json& y = b[row].at("results").at(0);
    for (const char* key : {"statistic", "p_value", "p_left", "verdict"}) {
      EXPECT_EQ(x.at(key), y.at(key)) << what << " row " << row << " " << key;
    }
  }
}

std::string temporary_file(const std::string& name, const std::string& bytes) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("rngcmp_input_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + name);
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  return path.string();
}

// --- The same as built in --------------------------------------------------------

TEST(QualityInput, AGeneratorThroughAPipeGetsItsOwnResults) {
  // minstd-int fails two tests at small, pcg32 passes all: both verdicts
  // and every p-value must survive the pipe.
  for (const char* generator : {"minstd-int", "pcg32"}) {
    const std::string words =
        stream_bytes({"-s", generator, "--as", "u32", "-n", std::to_string(small_battery_numbers)});
    ASSERT_EQ(words.size(), 4 * small_battery_numbers);
    const json read = quality_json({"-s", "stdin32", "--tests", "small"}, words);
    const json built_in = quality_json({"-s", generator, "--tests", "small", "--tests-only"});
    expect_same_battery(read, built_in, generator);
    const json& input = read.at("generators").at(0).at("input");
    EXPECT_EQ(input.at("numbers_read"), small_battery_numbers);
    EXPECT_EQ(input.at("ended"), false);
    EXPECT_EQ(read.at("battery").at("complete"), true);
  }
}

TEST(QualityInput, SixtyFourBitWordsSplitLowHalfFirstAsTheStreamDoes) {
  // pcg64's own 64-bit outputs read as stdin64 are its u32 stream (low
  // half, then high half) read as stdin32.
  const std::string count = std::to_string(small_battery_numbers / 2 + 1);
  const std::string native = stream_bytes({"-s", "pcg64", "--as", "native", "-n", count});
  const std::string halves =
      stream_bytes({"-s", "pcg64", "--as", "u32", "-n", std::to_string(small_battery_numbers)});
  expect_same_battery(quality_json({"-s", "stdin64"}, native),
                      quality_json({"-s", "stdin32"}, halves), "pcg64");
}

TEST(QualityInput, AFileGivesWhatThePipeGives) {
  const std::string words =
      stream_bytes({"-s", "minstd-int", "-n", std::to_string(small_battery_numbers)});
  const std::string file = temporary_file("words.u32", words);
  const json from_file = quality_json({"--input", file});
  const json built_in = quality_json({"-s", "minstd-int", "--tests", "small", "--tests-only"});
  expect_same_battery(from_file, built_in, "--input");
  EXPECT_EQ(from_file.at("generators").at(0).at("input").at("file"), file);
  std::filesystem::remove(file);
}

// --- What is said --------------------------------------------------------------

TEST(QualityInput, TheExactAnalysisIsNotApplicable) {
  const std::string words =
      stream_bytes({"-s", "pcg32", "-n", std::to_string(small_battery_numbers)});
  const ChildResult text =
      run_program_with_arguments(program_path(), {"quality", "-s", "stdin32"}, words);
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("rngcmp "), std::string::npos);
  EXPECT_NE(text.out.find("quality: stdin32; battery small\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("not applicable: words read from an input have no parameters"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("Read 36175868 numbers.\n"), std::string::npos) << text.out;
  const json document = quality_json({"-s", "stdin32"}, words);
  EXPECT_EQ(document.at("generators").at(0).at("input").at("exact_analysis"), "not applicable");
  EXPECT_EQ(document.at("generators").at(0).at("congruential"), false);
}

TEST(QualityInput, AnInputThatEndsEarlySaysWhereAndKeepsWhatFinished) {
  // All of the first test and part of the second.
  const std::uint64_t count = first_test_numbers + 1000;
  const std::string words = stream_bytes({"-s", "pcg32", "-n", std::to_string(count)});
  const json document = quality_json({"-s", "stdin32"}, words);
  const json& input = document.at("generators").at(0).at("input");
  EXPECT_EQ(input.at("numbers_read"), count);
  EXPECT_EQ(input.at("ended"), true);
  EXPECT_EQ(document.at("interrupted"), false);
  const json& tests = document.at("battery").at("tests");
  EXPECT_EQ(tests.at(0).at("results").at(0).at("verdict"), "pass");
  for (std::size_t row = 1; row < tests.size(); ++row) {
    EXPECT_TRUE(tests[row].at("results").at(0).is_null()) << row;
  }
  EXPECT_EQ(input.at("leftover_bytes"), 0);
  // Three bytes more are too few for a word.
  const ChildResult text =
      run_program_with_arguments(program_path(), {"quality", "-s", "stdin32"}, words + "abc");
  EXPECT_EQ(text.status, 0);
  // The note as one line, without the text's line breaks.
  std::string note = text.out;
  std::replace(note.begin(), note.end(), '\n', ' ');
  EXPECT_NE(note.find("The input ended after 4195304 numbers, before the battery had all it "
                      "needs: the tests it did not reach have no result. The last 3 bytes, too "
                      "few for a word, were not read."),
            std::string::npos)
      << text.out;
}

// --- Errors --------------------------------------------------------------------

TEST(QualityInput, InputTooShortForTheFirstTestIsAnError) {
  const std::string short_input = stream_bytes({"-s", "pcg32", "-n", "1000"});
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    std::string message;
  } cases[] = {
      {{"-s", "stdin32"},
       short_input,
       "rngcmp: standard input ended after 1000 numbers; the battery's first test needs 4194304 "
       "numbers\n"},
      {{"-s", "stdin64"},
       short_input,
       "rngcmp: standard input ended after 1000 numbers; the battery's first test needs 4194304 "
       "numbers\n"},
      {{"-s", "stdin32"},
       "",
       "rngcmp: standard input ended after 0 numbers; the battery's first "
       "test needs 4194304 numbers\n"},
      {{"--input", "/nonexistent/words.u32"},
       "",
       "rngcmp: cannot read /nonexistent/words.u32: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> all = {"quality"};
    all.insert(all.end(), c.arguments.begin(), c.arguments.end());
    const ChildResult result = run_program_with_arguments(program_path(), all, c.input);
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.message);
  }
}

TEST(QualityInput, UsageErrors) {
  const struct {
    std::vector<std::string> arguments;
    std::string message;
  } cases[] = {
      {{"-s", "stdin32,pcg32"}, "words read from an input are judged alone"},
      {{"-s", "stdin32,stdin64"}, "one input only: stdin32 or stdin64"},
      {{"--input", "x", "--multiplier", "3", "--modulus", "7"},
       "words read from an input are judged alone"},
      {{"-s", "stdin32", "--seed", "1"}, "words read from an input take no seed"},
      {{"-s", "stdin32", "--verify"}, "which words read from an input do not have"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> all = {"quality"};
    all.insert(all.end(), c.arguments.begin(), c.arguments.end());
    const ChildResult result = rngcmp(all);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
