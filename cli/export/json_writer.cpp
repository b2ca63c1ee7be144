#include "cli/export/json_writer.hpp"

#include <cmath>
#include <iterator>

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
  raw(shortest_double(value));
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
