// Text broken into lines at its spaces, for the help and the listing.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

// `text` with a line end in place of each space where the next word would
// take the line past `width` columns (one byte a column); a word longer than
// `width` has a line of its own.
//   ("one two three", 7) -> "one two\nthree", ("a verylongword b", 4) -> "a\nverylongword\nb"
std::string wrapped(std::string_view text, std::size_t width);

}  // namespace cli
