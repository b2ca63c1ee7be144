// The one check of UTF-8 that every output uses: messages, JSON strings and
// the pictures' text measure.
#pragma once

#include <cstddef>
#include <string_view>

namespace cli {

// The length of the valid UTF-8 sequence at `text[position]`: 1 for an ASCII
// byte, 2 to 4 for a valid multi-byte sequence, 0 for a byte that begins none
// (a continuation byte, an overlong form, a surrogate, anything above
// U+10FFFF, a sequence cut short). Requires position < text.size().
//   "a" -> 1, "µ" (C2 B5) -> 2, "€" (E2 82 AC) -> 3, C0 AF -> 0, ED A0 80 -> 0
std::size_t utf8_sequence_length(std::string_view text, std::size_t position);

// The number of characters of `text`, each invalid byte counted as one.
//   "a±b" -> 3
std::size_t utf8_characters(std::string_view text);

}  // namespace cli
