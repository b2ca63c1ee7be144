// The words of congruential generators on the command line: one grammar for
// the numbers of their parameters, the word mcg:A:M[:X], and one wording of
// what is wrong with parameters, wherever they are given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "generators/parametric_mcg.hpp"

namespace cli {

// The forms of a parameter's number, for helps and messages.
inline constexpr std::string_view parameter_number_forms =
    "decimal digits, 0x and hex digits, 2^k or 2^k-c";

// A parameter's number, or a one-line message saying why the text is none.
//   "65539" -> 65539, "0x10001" -> 65537, "2^31" -> 2147483648,
//   "2^31-1" -> 2147483647, "0007" -> 7 (leading zeros are digits);
//   "7e0", "+5", " 5", "", "2^", "2^3-", "0x" -> "'7e0' is not a number: write ...";
//   "2^64", "18446744073709551616" -> "'2^64' is larger than 2^64-1".
struct ParameterNumber {
  std::optional<std::uint64_t> value;
  std::string error;  // empty when value holds one
};
ParameterNumber parse_parameter_number(std::string_view text);

// The one-line description of what is wrong with parameters, and the part
// it is about, or none:
//   {1, 7, 1} -> multiplier, "the multiplier must be 2 to 6 for the modulus 7, not 1";
//   {1, 2, 1} -> modulus, "the modulus 2 leaves no multiplier (it must be 2 to M-1); ...".
struct ParameterMessage {
  generators::ParameterField field;
  std::string text;
};
std::optional<ParameterMessage> parameter_message(
    const generators::CongruentialParameters& parameters);

// The option that gives a part of the parameters: "--multiplier" ..
std::string_view parameter_option(generators::ParameterField field);

// Whether a word starts as an mcg generator does ("mcg:"), so that its
// errors are told from parse_mcg rather than as an unknown name.
constexpr bool looks_like_mcg(std::string_view word) {
  return word.substr(0, 4) == "mcg:";
}

// The parameters of the word mcg:A:M[:X] (X the start, 1 when left out),
// each field a parameter's number, or a one-line message:
//   "mcg:65539:2^31"          -> a 65539, m 2^31, x 1 (RANDU)
//   "mcg:16807:2147483647:42" -> a 16807, m 2^31 - 1, x 42
//   "mcg:1:7"  -> "generator 'mcg:1:7': the multiplier must be 2 to 6 for the modulus 7, not 1"
struct McgParse {
  std::optional<generators::CongruentialParameters> parameters;
  std::string error;  // empty when parameters holds a value
};
McgParse parse_mcg(std::string_view word);

}  // namespace cli
