// Fuzz target: the words of counts, states and limits on the command line
// (parse_whole_number, parse_count), against a second reading of the same
// grammar written here without the parser's shortcuts.
//
// The first byte of an input chooses the largest value allowed, from the
// limits the options use and the edges between them; the rest is the word.
// Every word must give the same answer from both readings; a value read
// lies from 0 to the largest, a count from 1 to 2147483647, and the value
// written in plain digits reads back as itself.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cli/count_argument.hpp"

namespace {

// A failed check: the input is a finding.
void require(bool holds, const char* what, std::string_view word) {
  if (holds) return;
  std::fprintf(stderr, "count_word_fuzzer: %s for the word '", what);
  for (const char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      std::fputc(c, stderr);
    } else {
      std::fprintf(stderr, "\\x%02X", byte);
    }
  }
  std::fputs("'\n", stderr);
  std::abort();
}

constexpr std::uint64_t most = UINT64_MAX;

// The options' limits (a count, --runs 1000, --max-dimension 1024, a state
// up to 2^32, a skip up to 2^64 - 1) and their neighbours.
constexpr std::array<std::uint64_t, 16> limits = {
    0,
    1,
    9,
    10,
    1000,
    1024,
    2147483646,
    2147483647,
    2147483648,
    4294967295,
    4294967296,
    999999999999999999,
    1000000000000000000,
    most / 10,
    most - 1,
    most,
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The grammar read symbol by symbol, the value exact in 128 bits:
//   word      := mantissa [ ('e' | 'E') ['+'] digit [digit] ]
//   mantissa  := digits { ('_' | '\'') digits }      -- groups
//              | digits '.' digits                   -- only before a power
// The value is the mantissa's digits times 10^(power - digits after the
// point); it must be whole and at most `largest`. A mantissa of more than
// 40 digits is refused whatever its value (the parser keeps 40; a count
// needs at most 20, with leading zeros).
std::optional<std::uint64_t> second_reading(std::string_view word, std::uint64_t largest) {
  std::size_t at = 0;
  std::string digits;
  int fraction_digits = 0;
  bool point = false;
  // The mantissa.
  bool after_digit = false;
  while (at < word.size() && word[at] != 'e' && word[at] != 'E') {
    const char c = word[at++];
    if (is_digit(c)) {
      digits += c;
      if (point) ++fraction_digits;
      after_digit = true;
    } else if ((c == '_' || c == '\'') && after_digit && !point) {
      after_digit = false;
    } else if (c == '.' && after_digit && !point) {
      point = true;
      after_digit = false;
    } else {
      return std::nullopt;
    }
  }
  if (!after_digit) return std::nullopt;
  const bool grouped = digits.size() + (point ? 1 : 0) < at;
  if (point && grouped) return std::nullopt;
  // The power of ten.
  int power = 0;
  if (at < word.size()) {
    ++at;  // the 'e'
    if (at < word.size() && word[at] == '+') ++at;
    const std::size_t power_digits = word.size() - at;
    if (power_digits < 1 || power_digits > 2) return std::nullopt;
    for (; at < word.size(); ++at) {
      if (!is_digit(word[at])) return std::nullopt;
      power = power * 10 + (word[at] - '0');
    }
  } else if (point) {
    return std::nullopt;
  }
  if (digits.size() > 40) return std::nullopt;
  // The digits beyond the units must be zeros.
  int exponent = power - fraction_digits;
  while (exponent < 0) {
    if (digits.back() != '0') return std::nullopt;
    digits.pop_back();
    ++exponent;
  }
  // Exact: every partial value past 2^64 is refused at once, so 128 bits
  // never overflow (below 2^64 times 10, plus 9).
  unsigned __int128 value = 0;
  for (const char c : digits) {
    value = value * 10 + static_cast<unsigned>(c - '0');
    if (value > largest) return std::nullopt;
  }
  for (; exponent > 0 && value != 0; --exponent) {
    value *= 10;
    if (value > largest) return std::nullopt;
  }
  return static_cast<std::uint64_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint64_t largest = limits[data[0] % limits.size()];
  const std::string_view word(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::optional<std::uint64_t> value = cli::parse_whole_number(word, largest);
  const std::optional<std::uint64_t> expected = second_reading(word, largest);
  require(value.has_value() == expected.has_value(),
          value ? "a word read that the grammar refuses" : "a word refused that the grammar reads",
          word);
  if (value) {
    require(*value == *expected, "a value other than the grammar's", word);
    require(*value <= largest, "a value beyond the largest", word);
    const std::string plain = std::to_string(*value);
    require(cli::parse_whole_number(plain, largest) == value, "plain digits not read back", word);
    // A larger limit reads the same value.
    require(cli::parse_whole_number(word, most) == value, "a larger limit changed the value", word);
  }

  const std::optional<std::int32_t> count = cli::parse_count(word);
  const std::optional<std::uint64_t> whole = second_reading(word, 2147483647);
  if (count) {
    require(*count >= 1 && *count <= cli::largest_count, "a count out of its range", word);
    require(whole == static_cast<std::uint64_t>(*count), "a count other than the grammar's", word);
  } else {
    require(!whole || *whole == 0, "a count refused that the grammar reads", word);
  }
  return 0;
}
