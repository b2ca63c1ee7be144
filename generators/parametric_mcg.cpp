#include "generators/parametric_mcg.hpp"

#include <numeric>

#include "generators/shown_text.hpp"

namespace generators {

namespace {

// A field of decimal digits, or nothing when it is empty, holds anything
// else, or exceeds 2^32 (so that nothing overflows: ten digits and more
// are compared against the limit as they are read).
//   "65539" -> 65539, "" / "+5" / "0x10" / "1e3" / "99999999999" -> nothing
std::optional<std::uint64_t> decimal_field(std::string_view field) {
  if (field.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > largest_jump_modulus) return std::nullopt;
  }
  return value;
}

// Whether the sequence from x reaches 0: a^n x is a multiple of m for some
// n exactly when m / gcd(m, x) has no prime factor that a lacks.
bool reaches_zero(std::uint64_t multiplier, std::uint64_t modulus, std::uint64_t start) {
  std::uint64_t rest = modulus / std::gcd(modulus, start);
  for (std::uint64_t common = std::gcd(rest, multiplier); common != 1;
       common = std::gcd(rest, multiplier)) {
    rest /= common;
  }
  return rest == 1;
}

}  // namespace

McgParse parse_mcg(std::string_view text) {
  const std::string shown = shown_text(text);
  const auto fail = [&](const std::string& why) {
    return McgParse{std::nullopt, "generator '" + shown + "': " + why};
  };
  if (!looks_like_mcg(text)) return fail("an mcg generator is written mcg:A:M[:X]");

  // The fields after "mcg:", split at every colon.
  std::string_view rest = text.substr(4);
  std::string_view fields[4];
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
    const auto value = decimal_field(fields[i]);
    if (!value) {
      if (fields[i].empty()) return fail(std::string(roles[i]) + " is empty");
      const bool digits_only = fields[i].find_first_not_of("0123456789") == std::string_view::npos;
      return fail(std::string(roles[i]) +
                  (digits_only ? " is larger than 4294967296" : " must be decimal digits alone"));
    }
    values[i] = *value;
  }
  const CongruentialParameters parameters{values[0], values[1], values[2]};
  const std::uint64_t m = parameters.modulus;
  if (m < 2 || m > largest_jump_modulus) {
    return fail("the modulus M must be 2 to 4294967296, not " + std::to_string(m));
  }
  if (parameters.multiplier < 2 || parameters.multiplier >= m) {
    if (m == 2) return fail("the modulus 2 leaves no multiplier; M must be at least 3");
    return fail("the multiplier A must be 2 to " + std::to_string(m - 1) + ", not " +
                std::to_string(parameters.multiplier));
  }
  if (parameters.start < 1 || parameters.start >= m) {
    return fail("the start X must be 1 to " + std::to_string(m - 1) + ", not " +
                std::to_string(parameters.start));
  }
  if (reaches_zero(parameters.multiplier, m, parameters.start)) {
    return fail("the state reaches 0 and stays there (" + std::to_string(m) +
                " divides A^n X); choose A or X with fewer factors in common with M");
  }
  return McgParse{parameters, {}};
}

std::string mcg_name(const CongruentialParameters& parameters) {
  return "mcg:" + std::to_string(parameters.multiplier) + ":" + std::to_string(parameters.modulus) +
         ":" + std::to_string(parameters.start);
}

std::string mcg_description(const CongruentialParameters& parameters) {
  const std::string m = std::to_string(parameters.modulus);
  return "multiplicative congruential x <- " + std::to_string(parameters.multiplier) + " x mod " +
         m + " from " + std::to_string(parameters.start) + ", one residue of state; double x/" + m +
         " rounded to nearest; u32 floor(x 2^32/" + m + "); jump by repeated squaring";
}

}  // namespace generators
