#include "cli/export/json_writer.hpp"

#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <system_error>

#include "cli/result_texts.hpp"
#include "cli/utf8.hpp"

namespace cli {

namespace {

constexpr std::string_view replacement_character = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

void JsonWriter::raw(std::string_view text) {
  buffer_.append(text.data(), text.data() + text.size());
  flush_when_full();
}

void JsonWriter::string(std::string_view text) {
  const auto put = [&](std::string_view piece) {
    buffer_.append(piece.data(), piece.data() + piece.size());
  };
  buffer_.push_back('"');
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8_sequence_length(text, i);
      if (length == 0) {
        put(replacement_character);
        ++i;
      } else {
        put(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        put("\\\"");
        break;
      case '\\':
        put("\\\\");
        break;
      case '\n':
        put("\\n");
        break;
      case '\r':
        put("\\r");
        break;
      case '\t':
        put("\\t");
        break;
      default:
        if (c < 0x20) {
          fmt::format_to(std::back_inserter(buffer_), "\\u{:04x}", c);
        } else {
          buffer_.push_back(static_cast<char>(c));
        }
    }
    ++i;
  }
  buffer_.push_back('"');
  flush_when_full();
}

void JsonWriter::string_or_null(std::string_view text) {
  if (text.empty()) {
    null();
  } else {
    string(text);
  }
}

void JsonWriter::number(double value) {
  if (!std::isfinite(value)) {
    null();
    return;
  }
  // The shortest digits; std::to_chars takes the shorter form, and a value
  // from 10^-4 up to 0.1 is written plain, as is usual (0.0001 rather than
  // 1e-04), while 3.24314e-05 and 1e-10 keep their exponent.
  const std::string scientific = shortest_double(value);
  const std::size_t e = scientific.find('e');
  if (e != std::string::npos && scientific.compare(e, 3, "e-0") == 0 &&
      e + 4 == scientific.size() && scientific[e + 3] >= '1' && scientific[e + 3] <= '4') {
    // Room for any such plain form: its digits and at most five zeros.
    char text[32];
    const std::to_chars_result fixed =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (fixed.ec == std::errc()) {
      raw(std::string_view(text, static_cast<std::size_t>(fixed.ptr - text)));
      return;
    }
  }
  // A double always reads as one: 3 -> 3.0, so that a field holds one type
  // in every document (1e+20 has its exponent).
  if (scientific.find_first_of(".e") == std::string::npos) {
    raw(scientific + ".0");
    return;
  }
  raw(scientific);
}

void JsonWriter::integer(std::int64_t value) {
  fmt::format_to(std::back_inserter(buffer_), "{}", value);
  flush_when_full();
}

void JsonWriter::unsigned_integer(std::uint64_t value) {
  fmt::format_to(std::back_inserter(buffer_), "{}", value);
  flush_when_full();
}

void JsonWriter::finish() {
  if (buffer_.size() > 0) sink_(std::string_view(buffer_.data(), buffer_.size()));
  buffer_.clear();
}

void JsonWriter::flush_when_full() {
  if (buffer_.size() >= piece_size) finish();
}

}  // namespace cli
