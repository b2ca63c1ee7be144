// rngcmp stream: a selection's numbers on standard output, for test
// batteries that read raw words, and for reading back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cli/command_options.hpp"
#include "cli/generator_choice.hpp"

namespace cli {

// How each number is written.
enum class StreamFormat {
  u32,     // floor(u 2^32), a little-endian 32-bit word: what raw batteries read
  f64,     // the double's IEEE bits, little-endian (a single widened exactly)
  f32,     // the single's IEEE bits, little-endian (selection 4 only)
  text,    // the shortest decimal that reads back to the same value, one a line
  native,  // a reference generator's own output word, little-endian, 32 or 64 bits
};

// The formats by their names on the command line (--as), with what each
// writes; u32, the default, first.
struct StreamFormatName {
  std::string_view name;
  StreamFormat format;
  std::string_view writes;
};
inline constexpr std::array<StreamFormatName, 5> stream_formats = {{
    {"u32", StreamFormat::u32,
     "floor(u 2^32), little-endian 32-bit words, the bits of u below 2^-32 dropped"},
    {"f64", StreamFormat::f64, "the double's bits, little-endian, exact"},
    {"f32", StreamFormat::f32, "selection 4's singles, exact"},
    {"text", StreamFormat::text, "one number a line, shortest exact decimal"},
    {"native", StreamFormat::native,
     "a reference generator's own output words, little-endian, 32 or 64 bits as it has them"},
}};

struct StreamPlan {
  GeneratorChoice generator;
  std::optional<std::uint64_t> count;  // none: without end
  StreamFormat format = StreamFormat::u32;
  std::optional<std::int64_t> start;  // the state to start from; none: the dialogue's, 1
  std::uint64_t skip = 0;             // numbers (u32 of a reference: words) jumped over first
};

// Writes the plan's numbers to standard output; returns the exit status: 0
// when they are written or the reader went away, 1 for any other failed
// write, 130 after Ctrl-C.
int stream_numbers(const StreamPlan& plan);

}  // namespace cli
