// Developer tool: prints the text format_real gives for IEEE bit patterns,
// for bulk checks and fuzzing of the number layout.
//
// Each line of standard input is "double HHHHHHHHHHHHHHHH" or
// "single HHHHHHHH" (the bits in hexadecimal); each gives one line on standard
// output with the text, without blank fill:
//   double 3FF0000000000000  ->  1.000000000000000
//   single 3F7FFFFC          ->  9.999998E-01
// A line of any other shape is named on standard error and gives no output
// line; the exit status is then 1.
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/number_layout.hpp"

namespace {

// Parses exactly `digits` hexadecimal digits, optionally followed by blanks
// and a line end; returns false for anything else.
bool parse_hex(const char* text, int digits, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const char c = text[i];
    int nibble = 0;
    if (c >= '0' && c <= '9') {
      nibble = c - '0';
    } else if (c >= 'A' && c <= 'F') {
      nibble = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      nibble = c - 'a' + 10;
    } else {
      return false;
    }
    value = value << 4 | static_cast<std::uint64_t>(nibble);
  }
  for (const char* rest = text + digits; *rest != '\0'; ++rest) {
    if (std::isspace(static_cast<unsigned char>(*rest)) == 0) return false;
  }
  return true;
}

void print_text(double value, const console::RealField& field) {
  char text[console::max_number_text + 1];
  const std::size_t length = console::format_real(value, field, text);
  text[length] = '\n';
  std::fwrite(text, 1, length + 1, stdout);
}

}  // namespace

int main() {
  char line[256];
  int status = 0;
  for (long number = 1; std::fgets(line, sizeof line, stdin) != nullptr; ++number) {
    std::uint64_t bits = 0;
    if (std::strncmp(line, "double ", 7) == 0 && parse_hex(line + 7, 16, bits)) {
      print_text(std::bit_cast<double>(bits), console::double_field);
    } else if (std::strncmp(line, "single ", 7) == 0 && parse_hex(line + 7, 8, bits)) {
      const auto single = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
      print_text(static_cast<double>(single), console::single_field);
    } else {
      std::fprintf(stderr,
                   "number_layout_probe: line %ld is not 'double' or 'single' with hex bits\n",
                   number);
      status = 1;
    }
  }
  return status;
}
