// The one writer of JSON text: compare's results and quality's report are
// both written through it, so that their strings are escaped alike and their
// numbers written alike.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <string_view>

#include "cli/export/exports.hpp"

namespace cli {

// Collects the document and hands it to the sink in pieces of about 64 KiB.
class JsonWriter {
 public:
  explicit JsonWriter(const ExportSink& sink) : sink_(sink) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  // Text of the document as it is: punctuation, names, line ends.
  void raw(std::string_view text);

  // A JSON string: " \ and the control characters escaped, valid UTF-8 kept,
  // any byte that is not part of valid UTF-8 replaced by U+FFFD, so that
  // every reader takes the document. The replacement is written as its
  // UTF-8 bytes, as a reader gives it back, so that writing a document read
  // back gives the same bytes again.
  //   a"b -> "a\"b",  tab -> "\t",  0x01 -> "\u0001",  0xFF -> "\xEF\xBF\xBD" (U+FFFD)
  void string(std::string_view text);

  // A string, or null when it is empty (what is unknown).
  void string_or_null(std::string_view text);

  // The shortest decimal that reads back to the same double, always with a
  // point or an exponent, plain from 10^-4 up: 0.1 -> 0.1, 3.0 -> 3.0,
  // 0.0001 -> 0.0001, 1e-10 -> 1e-10; null for an infinity or a NaN, which
  // JSON cannot hold.
  void number(double value);

  void integer(std::int64_t value);
  void unsigned_integer(std::uint64_t value);
  void boolean(bool value) { raw(value ? "true" : "false"); }
  void null() { raw("null"); }

  // Hands what is left to the sink.
  void finish();

 private:
  static constexpr std::size_t piece_size = 1 << 16;

  void flush_when_full();

  const ExportSink& sink_;
  fmt::memory_buffer buffer_;
};

}  // namespace cli
