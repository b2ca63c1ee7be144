// Breaking text into lines at its blanks: the help's and the listing's lines.

#include "cli/text_wrap.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WrappedText, LinesEndWhereTheNextWordWouldNotFit) {
  const struct {
    const char* text;
    std::size_t width;
    const char* lines;
  } cases[] = {
      // Basic
      {"one two three", 7, "one two\nthree"},
      {"one two three", 13, "one two three"},
      {"one two three", 12, "one two\nthree"},
      // Extremes: a line exactly `width` long stays whole; a word longer
      // than the width has a line of its own; an empty text is no line.
      {"abcd efgh", 9, "abcd efgh"},
      {"abcd efgh", 8, "abcd\nefgh"},
      {"a verylongword b", 4, "a\nverylongword\nb"},
      {"verylongword", 4, "verylongword"},
      {"", 10, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::wrapped(c.text, c.width), c.lines) << c.text << " in " << c.width;
  }
}

}  // namespace
