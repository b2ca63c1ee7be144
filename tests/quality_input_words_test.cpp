// Another program's words: little-endian bytes to words from explicit bit
// patterns, 64-bit words split low half first, reads of any size, and the
// battery on those words giving what it gives the generator itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "battery/battery.hpp"
#include "battery/input_battery.hpp"
#include "battery/input_words.hpp"
#include "battery/word_reader.hpp"

namespace {

using battery::InputWidth;
using battery::InputWords;

// A reader over `bytes` that gives at most `step` bytes a read.
battery::ReadBytes reader_of(const std::vector<std::uint8_t>& bytes, std::size_t step) {
  auto next = std::make_shared<std::size_t>(0);
  return [&bytes, step, next](std::uint8_t* buffer, std::size_t capacity) {
    const std::size_t count = std::min({capacity, step, bytes.size() - *next});
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(*next), count, buffer);
    *next += count;
    return count;
  };
}

// Every word of `input`, asked for `ask` at a time.
std::vector<std::uint32_t> all_words(InputWords& input, std::size_t ask) {
  std::vector<std::uint32_t> words, part(ask);
  for (;;) {
    const std::size_t got = input.read(part);
    words.insert(words.end(), part.begin(), part.begin() + static_cast<std::ptrdiff_t>(got));
    if (got < ask) return words;
  }
}

// --- Basic -------------------------------------------------------------------

TEST(InputWords, LittleEndianWordsFromBytes) {
  const struct {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> words;
  } cases[] = {
      {{0x01, 0x02, 0x03, 0x04}, {0x04030201}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}, {0xFFFFFFFF, 0x80000000}},
      // A trailing 1 to 3 bytes are not a word.
      {{0x01, 0x00, 0x00, 0x00, 0xAA, 0xBB, 0xCC}, {1}},
      {{0xAA}, {}},
      {{}, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> words(c.bytes.size() / 4);
    EXPECT_EQ(battery::words_from_bytes(c.bytes, words), c.words.size());
    EXPECT_EQ(words, c.words);
  }
}

TEST(InputWords, SixtyFourBitWordsLowHalfFirst) {
  // 0x1122334455667788 then 0x99AABBCCDDEEFF00, little-endian.
  const std::vector<std::uint8_t> bytes = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,
                                           0x00, 0xFF, 0xEE, 0xDD, 0xCC, 0xBB, 0xAA, 0x99};
  const std::vector<std::uint32_t> expected = {0x55667788, 0x11223344, 0xDDEEFF00, 0x99AABBCC};
  // One word at a time leaves a high half over from each read.
  for (const std::size_t ask : {1u, 2u, 3u, 64u}) {
    for (const std::size_t step : {1u, 5u, 4096u}) {
      InputWords input(reader_of(bytes, step), InputWidth::words64);
      EXPECT_EQ(all_words(input, ask), expected) << ask << " " << step;
      EXPECT_EQ(input.words_read(), 4u);
      EXPECT_TRUE(input.ended());
      EXPECT_EQ(input.leftover_bytes(), 0u);
    }
  }
}

// --- Reads of any size ----------------------------------------------------------

TEST(InputWords, TheSameWordsForAnyReadSize) {
  std::vector<std::uint8_t> bytes(4 * 70000 + 3);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  std::vector<std::uint32_t> expected(70000);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const std::uint8_t* b = bytes.data() + 4 * i;
    expected[i] = b[0] + (b[1] << 8) + (b[2] << 16) + (std::uint32_t{b[3]} << 24);
  }
  for (const std::size_t step : {1u, 3u, 65536u, 1000000u}) {
    for (const std::size_t ask : {1u, 4096u, 100000u}) {
      InputWords input(reader_of(bytes, step), InputWidth::words32);
      EXPECT_EQ(all_words(input, ask), expected) << step << " " << ask;
      EXPECT_EQ(input.leftover_bytes(), 3u);
    }
  }
}

TEST(InputWords, SixtyFourBitInputEndsOnAWholeWord) {
  // Three 32-bit words: the third is half a 64-bit word, not read.
  const std::vector<std::uint8_t> bytes = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
  InputWords input(reader_of(bytes, 4096), InputWidth::words64);
  EXPECT_EQ(all_words(input, 16), (std::vector<std::uint32_t>{1, 2}));
  EXPECT_EQ(input.leftover_bytes(), 4u);
}

// --- Errors --------------------------------------------------------------------

TEST(InputWords, AFailedReadIsThrown) {
  InputWords input(
      [](std::uint8_t*, std::size_t) -> std::size_t {
        throw battery::InputError("cannot read standard input: the system refused the read");
      },
      InputWidth::words32);
  std::vector<std::uint32_t> words(4);
  EXPECT_THROW(input.read(words), battery::InputError);
}

// --- The battery on input words ------------------------------------------------

// A small table of every kind of block size: rows of many blocks, and one
// whose blocks (5 x 3277 numbers) are not a power of two.
std::vector<battery::BatteryRow> small_table() {
  return {
      {battery::FrequencyTest{24, 8, 1 << 14}, 40},
      {battery::SerialTest{4, 3, 1 << 14}, 3},
      {battery::MaximumOfTTest{8, 5, 3277}, 7},
      {battery::BirthdaySpacingsTest{16, 2, 1 << 10}, 300},
      {battery::BinaryRankTest{1 << 8}, 100},
  };
}

// The first `count` words of selection 2 (x <- 16807 x mod 2^31 - 1 from 1)
// as little-endian bytes.
std::vector<std::uint8_t> selection_bytes(std::uint64_t count) {
  auto source = battery::selection_source(generators::selections[1])(0);
  std::vector<std::uint8_t> bytes;
  battery::read_words(*source, count, [&bytes](std::span<const std::uint32_t> words) {
    for (const std::uint32_t w : words) {
      for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(w >> shift));
    }
  });
  return bytes;
}

TEST(InputBattery, TheSameResultsAsTheGeneratorOnAnyNumberOfThreads) {
  const auto rows = small_table();
  const std::vector<battery::BatteryGenerator> built_in = {
      {"RANPI", battery::selection_source(generators::selections[1])}};
  const battery::BatteryReport expected = battery::run_battery(rows, built_in, 2);
  const std::vector<std::uint8_t> bytes = selection_bytes(battery::battery_numbers(rows));
  // Segments of one block (or less), of three, and the whole row.
  const struct {
    unsigned threads;
    std::uint64_t segment_words;
  } cases[] = {{1, 1}, {3, 3 << 14}, {16, 3 << 14}, {3, battery::input_segment_words}};
  for (const auto [threads, segment_words] : cases) {
    InputWords input(reader_of(bytes, 65536), InputWidth::words32);
    const battery::InputBatteryReport run =
        battery::run_input_battery(rows, "stdin32", input, threads, nullptr, segment_words);
    EXPECT_FALSE(run.input_ended);
    EXPECT_TRUE(run.battery.complete);
    EXPECT_EQ(run.words_read, battery::battery_numbers(rows));
    for (std::size_t row = 0; row < rows.size(); ++row) {
      ASSERT_TRUE(run.battery.results[row][0] && expected.results[row][0]) << row;
      EXPECT_EQ(run.battery.results[row][0]->statistic, expected.results[row][0]->statistic)
          << row << " on " << threads << " in " << segment_words;
      EXPECT_EQ(run.battery.results[row][0]->p_value, expected.results[row][0]->p_value) << row;
    }
  }
}

TEST(InputBattery, AnInputThatEndsLeavesTheRowsItDidNotReach) {
  const auto rows = small_table();
  // All of row 1 and half of row 2.
  const std::uint64_t count = battery::row_numbers(rows[0]) + battery::row_numbers(rows[1]) / 2;
  const std::vector<std::uint8_t> bytes = selection_bytes(count);
  InputWords input(reader_of(bytes, 65536), InputWidth::words32);
  const battery::InputBatteryReport run = battery::run_input_battery(rows, "stdin32", input, 3);
  EXPECT_TRUE(run.input_ended);
  EXPECT_FALSE(run.battery.complete);
  EXPECT_EQ(run.words_read, count);
  EXPECT_TRUE(run.battery.results[0][0].has_value());
  for (std::size_t row = 1; row < rows.size(); ++row) {
    EXPECT_FALSE(run.battery.results[row][0].has_value()) << row;
  }
}

}  // namespace
