// Text laid out in lines of a fixed width, broken between words: the
// warnings, the help and the listing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// The width of the program's text output and of its messages.
inline constexpr std::size_t text_columns = 80;

// The columns a UTF-8 text takes: one per character ("±" is one).
std::size_t text_width(std::string_view text);

// `text` in lines of at most `columns`, broken at blanks: the first line
// after `first`, the others after `rest`; every line ends in "\n". A word
// longer than a line stands alone on its line. Runs of blanks count as one.
//   ("", "  ", "warning: a b c", 12) -> "warning: a b\n  c\n"
std::string wrap_words(std::string_view first, std::string_view rest, std::string_view text,
                       std::size_t columns = text_columns);

// `text` broken at blanks into lines of at most `width` columns, as
// wrap_words breaks it, without a line end after the last line: the help's
// descriptions and the listing's entries.
//   ("one two three", 7) -> "one two\nthree", ("a verylongword b", 4) -> "a\nverylongword\nb"
std::string wrapped(std::string_view text, std::size_t width);

}  // namespace cli
