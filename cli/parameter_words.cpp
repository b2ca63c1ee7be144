#include "cli/parameter_words.hpp"

#include <fmt/format.h>

#include <numeric>

namespace cli {

namespace {

// Digits of `base` (10 or 16) making a number below 2^64, or nothing: none
// at all, another character anywhere, or digits alone but too many for 64
// bits (`overflow` set only then: "99999999999999999999x" is no number).
std::optional<std::uint64_t> digits(std::string_view text, unsigned base, bool& overflow) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  bool too_many = false;
  for (const char c : text) {
    unsigned digit = 0;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a') + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A') + 10;
    } else {
      return std::nullopt;
    }
    if (too_many || value > (UINT64_MAX - digit) / base) {
      too_many = true;
      continue;
    }
    value = value * base + digit;
  }
  if (too_many) {
    overflow = true;
    return std::nullopt;
  }
  return value;
}

}  // namespace

ParameterNumber parse_parameter_number(std::string_view text) {
  const auto not_a_number = [&] {
    return ParameterNumber{
        std::nullopt, fmt::format("'{}' is not a number: write {}", text, parameter_number_forms)};
  };
  const auto too_large = [&] {
    return ParameterNumber{std::nullopt, fmt::format("'{}' is larger than 2^64-1", text)};
  };
  bool overflow = false;
  std::optional<std::uint64_t> value;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    // 0x10001 -> 65537
    value = digits(text.substr(2), 16, overflow);
  } else if (text.starts_with("2^")) {
    // 2^31 -> 2147483648, 2^31-1 -> 2147483647
    const std::string_view rest = text.substr(2);
    const std::size_t minus = rest.find('-');
    bool k_overflow = false;
    bool c_overflow = false;
    const std::optional<std::uint64_t> k = digits(rest.substr(0, minus), 10, k_overflow);
    std::optional<std::uint64_t> c = std::uint64_t{0};
    if (minus != std::string_view::npos) c = digits(rest.substr(minus + 1), 10, c_overflow);
    // Too large only where both are digits: "2^99999999999999999999-x" is no number.
    if ((k || k_overflow) && (c || c_overflow)) overflow = k_overflow || c_overflow;
    if (k && c) {
      if (*k > 63 && !(*k == 64 && *c >= 1)) return too_large();
      // 2^64 - c for c >= 1 fits; so does every 2^k - c with c <= 2^k.
      const std::uint64_t power = *k == 64 ? 0 : std::uint64_t{1} << *k;
      if (*k < 64 && *c > power) return not_a_number();
      value = power - *c;  // modulo 2^64: exact for k = 64
    }
  } else {
    value = digits(text, 10, overflow);
  }
  if (overflow) return too_large();
  if (!value) return not_a_number();
  return ParameterNumber{value, {}};
}

std::optional<ParameterMessage> parameter_message(
    const generators::CongruentialParameters& parameters) {
  using generators::ParameterProblem;
  const std::optional<ParameterProblem> problem = generators::parameter_problem(parameters);
  if (!problem) return std::nullopt;
  const std::uint64_t a = parameters.multiplier;
  const std::uint64_t m = parameters.modulus;
  const std::uint64_t x = parameters.start;
  std::string text;
  switch (*problem) {
    case ParameterProblem::modulus_out_of_range:
      text = fmt::format("the modulus must be 2 to 2^32 (4294967296), not {}", m);
      break;
    case ParameterProblem::no_multiplier:
      text =
          "the modulus 2 leaves no multiplier (it must be 2 to M-1); the modulus must be at "
          "least 3";
      break;
    case ParameterProblem::multiplier_out_of_range:
      text = fmt::format("the multiplier must be 2 to {} for the modulus {}, not {}", m - 1, m, a);
      break;
    case ParameterProblem::multiplier_shares_factor:
      text = fmt::format(
          "the multiplier {} shares the factor {} with the modulus {}; it must be prime to the "
          "modulus",
          a, std::gcd(a, m), m);
      break;
    case ParameterProblem::start_out_of_range:
      text = fmt::format("the start must be 1 to {} for the modulus {}, not {}", m - 1, m, x);
      break;
    case ParameterProblem::start_shares_factor:
      text = fmt::format(
          "the start {} shares the factor {} with the modulus {}; it must be prime to the modulus",
          x, std::gcd(x, m), m);
      break;
  }
  return ParameterMessage{generators::field_of(*problem), std::move(text)};
}

std::string_view parameter_option(generators::ParameterField field) {
  switch (field) {
    case generators::ParameterField::multiplier:
      return "--multiplier";
    case generators::ParameterField::modulus:
      return "--modulus";
    case generators::ParameterField::start:
      break;
  }
  return "--start";
}

McgParse parse_mcg(std::string_view word) {
  const auto fail = [&](std::string_view why) {
    return McgParse{std::nullopt, fmt::format("generator '{}': {}", word, why)};
  };
  if (!looks_like_mcg(word)) return fail("an mcg generator is written mcg:A:M[:X]");

  // The fields after "mcg:", split at every colon.
  std::string_view rest = word.substr(4);
  std::string_view fields[3];
  int count = 0;
  for (;;) {
    const std::size_t colon = rest.find(':');
    if (count == 3) return fail("too many fields; an mcg generator is written mcg:A:M[:X]");
    fields[count++] = rest.substr(0, colon);
    if (colon == std::string_view::npos) break;
    rest = rest.substr(colon + 1);
  }
  if (count < 2) return fail("the modulus is missing; an mcg generator is written mcg:A:M[:X]");

  static constexpr const char* roles[] = {"the multiplier A", "the modulus M", "the start X"};
  std::uint64_t values[3] = {0, 0, 1};
  for (int i = 0; i < count; ++i) {
    if (fields[i].empty()) return fail(fmt::format("{} is empty", roles[i]));
    const ParameterNumber number = parse_parameter_number(fields[i]);
    if (!number.value) return fail(fmt::format("{}: {}", roles[i], number.error));
    values[i] = *number.value;
  }
  const generators::CongruentialParameters parameters{values[0], values[1], values[2]};
  if (const std::optional<ParameterMessage> message = parameter_message(parameters)) {
    return fail(message->text);
  }
  return McgParse{parameters, {}};
}

}  // namespace cli
