// Fuzz target: the numbers on the command line, each against a second
// reading of its grammar written here without the parser's shortcuts:
//   counts, states and limits (parse_whole_number, parse_count): 1e6, 2_000;
//   the parameters of congruential generators (parse_parameter_number):
//     0x10001, 2^31-1.
//
// The first byte of an input chooses the grammar and the rest is the word.
// From 0x00 to 0x7F it is a whole number, and the byte chooses the largest
// value allowed, from the limits the options use and the edges between them;
// from 0x80 on, a parameter's number. Every word must give the same answer
// from both readings. A whole number read lies from 0 to the largest, a
// count from 1 to 2147483647; a parameter's number refused has a message
// that names the word. A value read, written again in the grammar's other
// forms, reads back as itself.

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "cli/count_argument.hpp"
#include "cli/parameter_words.hpp"

namespace {

// A failed check: the input is a finding.
void require(bool holds, const char* what, std::string_view word) {
  if (holds) return;
  std::fprintf(stderr, "number_word_fuzzer: %s for the word '", what);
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

// A parameter's number read again: what it stands for, or why not.
enum class Reading { value, not_a_number, too_large };
struct ParameterReading {
  Reading reading = Reading::not_a_number;
  std::uint64_t value = 0;
};

// Whether `text` is one or more digits of `base` (10 or 16).
bool all_digits(std::string_view text, unsigned base) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool hexadecimal = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!is_digit(c) && !(base == 16 && hexadecimal)) return false;
  }
  return true;
}

// The value of digits of `base`, or nothing from 2^64 on.
std::optional<std::uint64_t> value_of(std::string_view text, unsigned base) {
  unsigned __int128 value = 0;
  for (const char c : text) {
    const unsigned digit = is_digit(c)              ? static_cast<unsigned>(c - '0')
                           : (c >= 'a' && c <= 'f') ? static_cast<unsigned>(c - 'a' + 10)
                                                    : static_cast<unsigned>(c - 'A' + 10);
    value = value * base + digit;
    if (value > most) return std::nullopt;
  }
  return static_cast<std::uint64_t>(value);
}

// The grammar first, then the value:
//   number := digits | ('0x' | '0X') hex-digits | '2^' k ['-' c]
// with k and c decimal digits. A word of the grammar is too large when one
// of its numbers is 2^64 or more, or 2^k - c is; it is no number when
// 2^k - c is below 0.
ParameterReading parameter_reading(std::string_view word) {
  ParameterReading read;
  const auto too_large = [&read] {
    read.reading = Reading::too_large;
    return read;
  };
  const auto number = [&read](std::uint64_t value) {
    read.reading = Reading::value;
    read.value = value;
    return read;
  };
  if (word.substr(0, 2) == "0x" || word.substr(0, 2) == "0X") {
    if (!all_digits(word.substr(2), 16)) return read;
    const auto value = value_of(word.substr(2), 16);
    return value ? number(*value) : too_large();
  }
  if (word.substr(0, 2) == "2^") {
    const std::string_view rest = word.substr(2);
    const std::size_t minus = rest.find('-');
    const std::string_view k_digits = rest.substr(0, minus);
    const std::string_view c_digits =
        minus == std::string_view::npos ? std::string_view("0") : rest.substr(minus + 1);
    if (!all_digits(k_digits, 10) || !all_digits(c_digits, 10)) return read;
    const auto k = value_of(k_digits, 10);
    const auto c = value_of(c_digits, 10);
    if (!k || !c) return too_large();
    // From k = 65 on, 2^k - c >= 2^65 - 2^64 = 2^64.
    if (*k >= 65) return too_large();
    const unsigned __int128 power = static_cast<unsigned __int128>(1) << *k;
    if (*c > power) return read;
    const unsigned __int128 value = power - *c;
    return value > most ? too_large() : number(static_cast<std::uint64_t>(value));
  }
  if (!all_digits(word, 10)) return read;
  const auto value = value_of(word, 10);
  return value ? number(*value) : too_large();
}

void check_parameter_number(std::string_view word) {
  const cli::ParameterNumber number = cli::parse_parameter_number(word);
  require(number.value.has_value() != !number.error.empty(),
          number.value ? "a number with a message" : "neither a number nor a message", word);
  const ParameterReading expected = parameter_reading(word);
  if (!number.value) {
    require(expected.reading != Reading::value, "a number refused that the grammar reads", word);
    const std::string named = "'" + std::string(word) + "' ";
    require(number.error.substr(0, named.size()) == named, "a message that does not name the word",
            word);
    // What follows the word, which may hold any words itself.
    const bool says_too_large = number.error.substr(named.size()) == "is larger than 2^64-1";
    require(says_too_large == (expected.reading == Reading::too_large),
            says_too_large ? "too large, for a word that is no number"
                           : "no number, for a word too large",
            word);
    return;
  }
  require(expected.reading == Reading::value, "a number read that the grammar refuses", word);
  require(*number.value == expected.value, "a value other than the grammar's", word);
  const std::uint64_t value = *number.value;
  require(cli::parse_parameter_number(std::to_string(value)).value == value,
          "decimal digits not read back", word);
  char hexadecimal[24];
  std::snprintf(hexadecimal, sizeof hexadecimal, "0x%llx", static_cast<unsigned long long>(value));
  require(cli::parse_parameter_number(hexadecimal).value == value,
          "hexadecimal digits not read back", word);
  if (value != 0) {
    // The power of two at or above the value, less the difference.
    const int k = value > (std::uint64_t{1} << 63) ? 64 : std::bit_width(value - 1);
    const std::uint64_t below = k == 64 ? 0 - value : (std::uint64_t{1} << k) - value;
    const std::string power = "2^" + std::to_string(k) + "-" + std::to_string(below);
    require(cli::parse_parameter_number(power).value == value,
            "a power of two less c not read back", word);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view word(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] >= 0x80) {
    check_parameter_number(word);
    return 0;
  }
  const std::uint64_t largest = limits[data[0] % limits.size()];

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
