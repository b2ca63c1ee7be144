// rngcmp stream end to end: the real program's bytes read back against the
// dialogue's own loop, the formats against each other, jumps against the
// periods, the reference generators against their libraries' documented
// outputs, and the endings (a reader that goes away, a full device, Ctrl-C,
// usage errors).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "driver/run_state.hpp"
#include "driver/timed_run.hpp"
#include "generators/congruential.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "tests/child_process.hpp"

namespace {

using testing_support::ChildResult;
using testing_support::program_path;
using testing_support::Redirection;
using testing_support::rngcmp;
using testing_support::run_program_with_arguments;

std::vector<std::uint64_t> words64(const std::string& bytes) {
  std::vector<std::uint64_t> words(bytes.size() / 8);
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::uint64_t word = 0;
    for (int b = 7; b >= 0; --b) word = word << 8 | static_cast<unsigned char>(bytes[8 * i + b]);
    words[i] = word;
  }
  return words;
}

std::vector<std::uint32_t> words32(const std::string& bytes) {
  std::vector<std::uint32_t> words(bytes.size() / 4);
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::uint32_t word = 0;
    for (int b = 3; b >= 0; --b) word = word << 8 | static_cast<unsigned char>(bytes[4 * i + b]);
    words[i] = word;
  }
  return words;
}

std::vector<double> doubles_of(const std::string& bytes) {
  std::vector<double> values;
  for (const std::uint64_t word : words64(bytes)) values.push_back(std::bit_cast<double>(word));
  return values;
}

// The next number of `selection` after `state`, through its routine.
double next_number(std::int32_t selection, driver::RunState state) {
  switch (selection) {
    case 1:
      return generators::RANMC(state.MSEED);
    case 2:
      return generators::RANPI(state.ISEED);
    case 3: {
      generators::RanprState ranpr(state.DSEED);
      return generators::RANPR(ranpr);
    }
    default:
      return generators::RANPS(state.ISEED);
  }
}

TEST(Stream, TheNumbersAreTheDialoguesAndEndInTheRunsState) {
  constexpr std::int32_t count = 10000;
  for (std::int32_t selection = 1; selection <= 4; ++selection) {
    const ChildResult streamed =
        rngcmp({"stream", "-s", std::to_string(selection), "-n", "10000", "--as", "f64"});
    ASSERT_EQ(streamed.status, 0) << streamed.err;
    const std::vector<double> numbers = doubles_of(streamed.out);
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(count));

    driver::RunState state{};
    driver::draw_numbers(selection, count, state);
    double largest = 0.5, smallest = 0.5;
    for (const double u : numbers) {
      largest = u > largest ? u : largest;
      smallest = u < smallest ? u : smallest;
    }
    if (selection == 4) {
      EXPECT_EQ(largest, double{state.YMAX});
      EXPECT_EQ(smallest, double{state.YMIN});
    } else {
      EXPECT_EQ(largest, state.ZMAX) << selection;
      EXPECT_EQ(smallest, state.ZMIN) << selection;
    }
    // The next number after the stream's last is the one after the run's
    // final state.
    const ChildResult after = rngcmp(
        {"stream", "-s", std::to_string(selection), "--skip", "10000", "-n", "1", "--as", "f64"});
    ASSERT_EQ(doubles_of(after.out).size(), 1u);
    EXPECT_EQ(doubles_of(after.out)[0], next_number(selection, state)) << selection;
  }
}

TEST(Stream, TheFormatsAgree) {
  for (const char* selection : {"1", "2", "3", "4"}) {
    const std::vector<double> numbers =
        doubles_of(rngcmp({"stream", "-s", selection, "-n", "5000", "--as", "f64"}).out);
    const std::vector<std::uint32_t> words =
        words32(rngcmp({"stream", "-s", selection, "-n", "5000"}).out);
    const std::string text = rngcmp({"stream", "-s", selection, "-n", "5000", "--as", "text"}).out;
    ASSERT_EQ(words.size(), numbers.size());
    std::size_t position = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      // u32 is floor(u 2^32): u 2^32 is exact, so compare in doubles.
      EXPECT_EQ(static_cast<double>(words[i]), std::floor(numbers[i] * 4294967296.0)) << i;
      const std::size_t end = text.find('\n', position);
      ASSERT_NE(end, std::string::npos);
      const std::string line = text.substr(position, end - position);
      position = end + 1;
      if (std::string(selection) == "4") {
        float value = 0;
        std::from_chars(line.data(), line.data() + line.size(), value);
        EXPECT_EQ(double{value}, numbers[i]) << line;
      } else {
        double value = 0;
        std::from_chars(line.data(), line.data() + line.size(), value);
        EXPECT_EQ(value, numbers[i]) << line;
      }
    }
    EXPECT_EQ(position, text.size());
  }
  // Selection 4's singles as singles: the same numbers, four bytes each.
  const std::vector<std::uint32_t> singles =
      words32(rngcmp({"stream", "-s", "4", "-n", "100", "--as", "f32"}).out);
  const std::vector<double> widened =
      doubles_of(rngcmp({"stream", "-s", "4", "-n", "100", "--as", "f64"}).out);
  ASSERT_EQ(singles.size(), 100u);
  for (std::size_t i = 0; i < singles.size(); ++i) {
    EXPECT_EQ(double{std::bit_cast<float>(singles[i])}, widened[i]);
  }
}

TEST(Stream, JumpsAndStartsLandWhereTheSequenceIs) {
  const auto bytes = [](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "stream");
    const ChildResult result = rngcmp(arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    return result.out;
  };
  // A jump over a whole period lands on the start again: 2^30 for
  // selection 1 from 1, 2^31 - 2 for the minimal standard generator.
  EXPECT_EQ(bytes({"-s", "1", "--skip", "1073741824", "-n", "8"}), bytes({"-s", "1", "-n", "8"}));
  for (const char* selection : {"2", "3", "4"}) {
    EXPECT_EQ(bytes({"-s", selection, "--skip", "2147483646", "-n", "8"}),
              bytes({"-s", selection, "-n", "8"}));
    // 16807 is the state after one step from 1.
    EXPECT_EQ(bytes({"-s", selection, "--start", "16807", "-n", "7"}),
              bytes({"-s", selection, "-n", "8"}).substr(4));
  }
  // A short jump is the tail of the longer stream.
  EXPECT_EQ(bytes({"-s", "2", "--skip", "1000", "-n", "10"}),
            bytes({"-s", "2", "-n", "1010"}).substr(4000));
  // Selection 1 takes any odd 32-bit value, signed or not, in every form
  // of a parameter's number.
  EXPECT_EQ(bytes({"-s", "1", "--start", "-1", "-n", "4"}),
            bytes({"-s", "1", "--start", "4294967295", "-n", "4"}));
  EXPECT_EQ(bytes({"-s", "1", "--start", "2^32-1", "-n", "4"}),
            bytes({"-s", "1", "--start", "0xFFFFFFFF", "-n", "4"}));
  EXPECT_EQ(bytes({"-s", "1", "--start", "-1", "-n", "4"}),
            bytes({"-s", "1", "--start", "0xffffffff", "-n", "4"}));
  EXPECT_EQ(bytes({"-s", "2", "--start", "0x41A7", "-n", "7"}),
            bytes({"-s", "2", "-n", "8"}).substr(4));
}

TEST(Stream, ReferenceGeneratorsGiveTheirLibrariesOutputs) {
  // The 10000th output that the C++ standard requires of each engine.
  const struct {
    const char* name;
    std::uint64_t output;
  } cases[] = {
      {"std-mt19937", 4123659995u},
  };
  for (const auto& c : cases) {
    const ChildResult result = rngcmp({"stream", "-s", c.name, "--skip", "9999", "-n", "1"});
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(words32(result.out).size(), 1u);
    EXPECT_EQ(words32(result.out)[0], c.output) << c.name;
  }
  // std::mt19937_64's 10000th output, as its low half then its high half.
  const std::vector<std::uint32_t> halves =
      words32(rngcmp({"stream", "-s", "std-mt19937-64", "--skip", "19998", "-n", "2"}).out);
  ASSERT_EQ(halves.size(), 2u);
  EXPECT_EQ(std::uint64_t{halves[1]} << 32 | halves[0], 9981545732273789042u);
  // RANDU's first states, as words: x 2^32 / 2^31 = 2x.
  EXPECT_EQ(words32(rngcmp({"stream", "-s", "mcg:65539:2147483648", "-n", "3"}).out),
            (std::vector<std::uint32_t>{2 * 65539u, 2 * 393225u, 2 * 1769499u}));
}

// The generators libraries default to now, by seed: their native words,
// their 32-bit words and their doubles against the published values.
TEST(Stream, SeedsAndNativeWordsGiveThePublishedOutputs) {
  // splitmix64.c from state 1477776061723855037: its first outputs.
  EXPECT_EQ(words64(rngcmp({"stream", "-s", "splitmix64", "--seed", "1477776061723855037", "--as",
                            "native", "-n", "3"})
                        .out),
            (std::vector<std::uint64_t>{1985237415132408290u, 2979275885539914483u,
                                        13511426838097143398u}));
  // Blocks of 64-bit words, each the low and the high half of the u32
  // stream: a block of them once overran the writer's buffer.
  const std::string native =
      rngcmp({"stream", "-s", "splitmix64", "--as", "native", "-n", "1000000"}).out;
  ASSERT_EQ(native.size(), 8000000u);
  EXPECT_EQ(native, rngcmp({"stream", "-s", "splitmix64", "-n", "2000000"}).out);
  // The same output as two words, the low half first.
  EXPECT_EQ(
      words32(
          rngcmp({"stream", "-s", "splitmix64", "--seed", "1477776061723855037", "-n", "2"}).out),
      (std::vector<std::uint32_t>{1985237415132408290u & 0xffffffff, 1985237415132408290u >> 32}));
  // Math.random() under node --random_seed=42, then its 65th (the next
  // block of V8's 64).
  const std::string doubles =
      rngcmp({"stream", "-s", "xorshift128+", "--seed", "42", "--as", "text", "-n", "65"}).out;
  EXPECT_EQ(doubles.substr(0, doubles.find('\n')), "0.7939112874678715");
  EXPECT_NE(doubles.find("\n0.4706713645501157\n"), std::string::npos) << doubles;
  // RFC 8439 A.1's second block (key and nonce 0, block counter 1),
  // reached by --skip: its first bytes 9f 07 e7 be.
  EXPECT_EQ(
      words32(
          rngcmp({"stream", "-s", "chacha20", "--as", "native", "--skip", "16", "-n", "1"}).out),
      (std::vector<std::uint32_t>{0xbee7079f}));
  // --skip in words jumps: an odd count leaves the high half of an output
  // first (splitmix64's third output, 13511426838097143398, its high half
  // then the fourth's low half); chacha20's words are its own, so that u32
  // and native jump alike, 2^62 words being 2^58 blocks.
  EXPECT_EQ(
      words32(rngcmp({"stream", "-s", "splitmix64", "--seed", "1477776061723855037", "--skip", "5",
                      "-n", "2"})
                  .out),
      (std::vector<std::uint32_t>{13511426838097143398u >> 32, 8488337342461049707u & 0xffffffff}));
  const ChildResult far =
      rngcmp({"stream", "-s", "chacha20", "--skip", "4611686018427387904", "-n", "3"});
  ASSERT_EQ(far.status, 0) << far.err;
  EXPECT_EQ(far.out, rngcmp({"stream", "-s", "chacha20", "--as", "native", "--skip",
                             "4611686018427387904", "-n", "3"})
                         .out);
  // Random123's philox4x32-10 known answer for counter and key 0.
  const ChildResult philox = rngcmp({"stream", "-s", "philox4x32-10", "--as", "native", "-n", "4"});
  if (philox.status == 0) {
    EXPECT_EQ(words32(philox.out),
              (std::vector<std::uint32_t>{0x6627e8d5, 0xe169c58d, 0xbc57ac4c, 0x9b00dbd8}));
  }
}

// compare measures the reference generators beside the four, each row named
// as given, with the extremes of exactly the numbers the stream gives.
TEST(CompareReferences, RowsBesideTheFourWithTheStreamsExtremes) {
  const ChildResult result =
      rngcmp({"compare", "-n", "20000", "--runs", "2", "--warmup", "0", "-s",
              "2,std-mt19937,mcg:65539:2147483648", "--format", "csv", "--progress", "never"});
  ASSERT_EQ(result.status, 0) << result.err;
  // One row per generator, in the order given: the selection's number, or
  // nothing for a reference, then its name; a standard engine's native
  // words right after it.
  const std::vector<std::string> expected_starts = {
      "2,minstd-int,", ",std-mt19937,", ",std-mt19937/native,", ",mcg:65539:2147483648:1,"};
  std::vector<std::string> rows;
  std::size_t position = result.out.find('\n') + 1;  // after the header
  while (position < result.out.size()) {
    const std::size_t end = result.out.find('\n', position);
    rows.push_back(result.out.substr(position, end - position));
    position = end + 1;
  }
  ASSERT_EQ(rows.size(), expected_starts.size()) << result.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].rfind(expected_starts[i], 0), 0u) << rows[i];
  }
  // The reference's extremes are those of its stream's doubles, from the
  // same seed where one is given (numpy's PCG64DXSM(42), whose stream the
  // numpy cross-check reads).
  const std::vector<std::vector<std::string>> seeds = {{}, {}, {"--seed", "42"}};
  const char* const names[] = {"std-mt19937", "mcg:65539:2147483648", "pcg64-dxsm"};
  for (std::size_t k = 0; k < seeds.size(); ++k) {
    const char* name = names[k];
    std::vector<std::string> stream = {"stream", "-s", name, "-n", "20000", "--as", "f64"};
    stream.insert(stream.end(), seeds[k].begin(), seeds[k].end());
    const std::vector<double> numbers = doubles_of(rngcmp(stream).out);
    ASSERT_EQ(numbers.size(), 20000u);
    double largest = 0.5, smallest = 0.5;
    for (const double u : numbers) {
      largest = u > largest ? u : largest;
      smallest = u < smallest ? u : smallest;
    }
    std::vector<std::string> compare = {"compare",  "-n",         "20000", "--runs", "1",
                                        "--warmup", "0",          "-s",    name,     "--format",
                                        "json",     "--progress", "never"};
    compare.insert(compare.end(), seeds[k].begin(), seeds[k].end());
    const ChildResult json = rngcmp(compare);
    ASSERT_EQ(json.status, 0) << json.err;
    char text[64];
    std::snprintf(text, sizeof text, "\"largest\": %.17g", largest);
    const std::string shortest_largest = [&] {
      char shortest[32];
      return std::string(shortest, std::to_chars(shortest, shortest + 32, largest).ptr);
    }();
    const std::string shortest_smallest = [&] {
      char shortest[32];
      return std::string(shortest, std::to_chars(shortest, shortest + 32, smallest).ptr);
    }();
    EXPECT_NE(json.out.find("\"largest\": " + shortest_largest), std::string::npos)
        << name << " " << shortest_largest;
    EXPECT_NE(json.out.find("\"smallest\": " + shortest_smallest), std::string::npos)
        << name << " " << shortest_smallest;
  }
}

TEST(CompareReferences, UnknownNamesAndRepeatsAreUsageErrors) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"compare", "-n", "10", "-s", "2,mt19937"},
        std::vector<std::string>{"compare", "-n", "10", "-s", "pcg32,pcg32"},
        std::vector<std::string>{"compare", "-n", "10", "-s", "mcg:65539:1"},
        std::vector<std::string>{"run", "-n", "10", "-s", "std-mt19937x"}}) {
    const ChildResult result = rngcmp(arguments);
    EXPECT_EQ(result.status, 2) << arguments[4];
    EXPECT_EQ(result.out, "");
  }
}

TEST(Stream, UsageErrors) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;  // the start of the one line after "rngcmp: "
  } cases[] = {
      {{"stream"}, "--selection is required"},
      {{"stream", "-s", "5"}, "--selection: '5' is not a generator"},
      {{"stream", "-s", "mt19937"}, "--selection: 'mt19937' is not a generator"},
      // The user's bytes are shown one way in every message: valid UTF-8 as
      // it is, control bytes escaped once.
      {{"stream", "-s", "caf\xc3\xa9"}, "--selection: 'caf\xc3\xa9' is not a generator"},
      {{"stream", "-s", "mcg:\xc3\xa9:7"},
       "--selection: generator 'mcg:\xc3\xa9:7': the multiplier A: '\xc3\xa9' is not a number"},
      {{"stream", "-s", "mcg:\x1b[2J:7"},
       "--selection: generator 'mcg:\\e[2J:7': the multiplier A: '\\e[2J' is not a number"},
      {{"stream", "-s", "2", "--as", "f32"}, "--as: f32 is for selection 4's singles"},
      {{"stream", "-s", "2", "--as", "hex"}, "--as: 'hex' is not u32, f64, f32, text or native"},
      {{"stream", "-s", "2", "--as", "native"}, "--as: native is for a reference generator"},
      {{"stream", "-s", "std-knuth-b", "--as", "native"}, "--as: native is for a reference"},
      {{"stream", "-s", "2", "--seed", "5"}, "--seed: --seed is for reference generators"},
      {{"stream", "-s", "std-mt19937", "--seed", "5"}, "--seed: std-mt19937 takes no seed"},
      {{"stream", "-s", "sfc64", "--seed", "-1"}, "--seed: '-1' is not a seed"},
      {{"stream", "-s", "sfc64", "--seed", "18446744073709551616"},
       "--seed: '18446744073709551616'"},
      {{"stream", "-s", "2", "--start", "0"}, "--start: selection 2's state is 1 to 2147483646"},
      {{"stream", "-s", "3", "--start", "2147483647"}, "--start: selection 3's state"},
      {{"stream", "-s", "1", "--start", "4294967296"},
       "--start: selection 1's state is any odd 32-bit value, not 4294967296"},
      {{"stream", "-s", "1", "--start", "-2147483649"},
       "--start: selection 1's state is any odd 32-bit value, not -2147483649"},
      // An even state shares a factor with 2^32; 0 would stay 0.
      {{"stream", "-s", "1", "--start", "0x10"},
       "--start: selection 1's state is any odd 32-bit value, not 16"},
      {{"stream", "-s", "1", "--start", "0"},
       "--start: selection 1's state is any odd 32-bit value, not 0"},
      {{"stream", "-s", "1", "--start", "2^40"}, "--start: '2^40' is larger than any state"},
      {{"stream", "-s", "1", "--start", "1e3"}, "--start: '1e3' is not a number"},
      {{"stream", "-s", "pcg32", "--start", "5"}, "--start: pcg32 starts from its own seed"},
      {{"stream", "-s", "xoshiro256**", "--start", "5"},
       "--start: xoshiro256** starts from its seed: give it as --seed S"},
      {{"stream", "-s", "1", "-n", "0"}, "--count: '0' is not a count"},
      {{"stream", "-s", "1", "--skip", "-1"}, "--skip: '-1' is not a count"},
  };
  for (const auto& c : cases) {
    const ChildResult result = rngcmp(c.arguments);
    EXPECT_EQ(result.status, 2) << c.message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind(std::string("rngcmp: ") + c.message, 0), 0u) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
  }
}

TEST(Stream, AReaderThatGoesAwayEndsItQuietly) {
  Redirection gone;
  gone.output_reader_gone = true;
  const ChildResult result = rngcmp({"stream", "-s", "1"}, gone);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
}

TEST(Stream, AFullDeviceIsOneLineAndStatus1) {
  Redirection full;
  full.output_path = "/dev/full";
  const ChildResult result = rngcmp({"stream", "-s", "2", "-n", "100"}, full);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "rngcmp: cannot write standard output: No space left on device\n");
}

// A signal during an endless stream into a pipe that is being read: Ctrl-C
// ends it with 130, a request to end by that signal.
int status_after_signal(int signal_number) {
  int output[2];
  if (::pipe(output) != 0) return -1;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    ::dup2(output[1], 1);
    ::close(output[0]);
    ::close(output[1]);
    testing_support::exec_program(program_path(), {"stream", "-s", "2"});
  }
  ::close(output[1]);
  char buffer[1 << 16];
  std::size_t received = 0;
  while (received < (1u << 20)) {
    const ssize_t got = ::read(output[0], buffer, sizeof buffer);
    if (got <= 0) return -1;
    received += static_cast<std::size_t>(got);
  }
  ::kill(child, signal_number);
  while (::read(output[0], buffer, sizeof buffer) > 0) {
  }
  ::close(output[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Stream, SignalsEndItAsTheyEndAnyProgram) {
  EXPECT_EQ(status_after_signal(SIGINT), 130);
  EXPECT_EQ(status_after_signal(SIGTERM), 128 + SIGTERM);
  EXPECT_EQ(status_after_signal(SIGHUP), 128 + SIGHUP);
}

}  // namespace
