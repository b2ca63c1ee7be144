#include "cli/messages.hpp"

#include <array>

#include "cli/utf8.hpp"
#include "support/platform.hpp"

namespace cli {

std::size_t escaped_byte(std::string_view text, std::size_t position, char out[4]) {
  const auto byte = static_cast<unsigned char>(text[position]);
  const auto put_hex = [&] {
    constexpr char digits[] = "0123456789abcdef";
    out[0] = '\\';
    out[1] = 'x';
    out[2] = digits[byte >> 4];
    out[3] = digits[byte & 0xf];
    return std::size_t{4};
  };
  const auto put_letter = [&](char letter) {
    out[0] = '\\';
    out[1] = letter;
    return std::size_t{2};
  };
  switch (byte) {
    case '\n':
      return put_letter('n');
    case '\r':
      return put_letter('r');
    case '\t':
      return put_letter('t');
    case 0x1b:
      return put_letter('e');
    default:
      break;
  }
  if (byte < 0x20 || byte == 0x7f) return put_hex();
  if (byte < 0x80) return 0;
  // C1 controls: "\xc2\x9b" is CSI, as ESC [ is.
  if (byte == 0xc2 && position + 1 < text.size() &&
      static_cast<unsigned char>(text[position + 1]) <= 0x9f &&
      static_cast<unsigned char>(text[position + 1]) >= 0x80) {
    return put_hex();
  }
  return utf8_sequence_length(text, position) != 0 ? 0 : put_hex();
}

void write_error_line(std::string_view line) {
  // Pieces of a fixed buffer: no allocation, and a long line still whole.
  std::array<char, 1024> buffer{};
  std::size_t used = 0;
  const auto flush = [&] {
    support::platform::write_ignoring_errors(support::platform::standard_error, buffer.data(),
                                             used);
    used = 0;
  };
  const auto append = [&](const char* bytes, std::size_t count) {
    if (used + count > buffer.size()) flush();
    for (std::size_t i = 0; i < count; ++i) buffer[used++] = bytes[i];
  };
  constexpr std::string_view prefix = "rngcmp: ";
  append(prefix.data(), prefix.size());
  for (std::size_t i = 0; i < line.size();) {
    char escape[4];
    if (const std::size_t length = escaped_byte(line, i, escape); length != 0) {
      append(escape, length);
      ++i;
      continue;
    }
    // A printed character goes whole: a multi-byte one is not split.
    const std::size_t length =
        static_cast<unsigned char>(line[i]) < 0x80 ? 1 : utf8_sequence_length(line, i);
    append(line.data() + i, length);
    i += length;
  }
  append("\n", 1);
  flush();
}

}  // namespace cli
