#include "cli/text_wrap.hpp"

#include <algorithm>

namespace cli {

std::size_t text_width(std::string_view text) {
  // Every byte but a UTF-8 continuation byte (10xxxxxx) starts a character.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

std::string wrap_words(std::string_view first, std::string_view rest, std::string_view text,
                       std::size_t columns) {
  std::string out(first);
  std::size_t line_width = text_width(first);
  bool line_empty = true;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t end = std::min(text.find(' ', position), text.size());
    const std::string_view word = text.substr(position, end - position);
    position = end + 1;
    if (word.empty()) continue;
    const std::size_t width = text_width(word);
    if (!line_empty && line_width + 1 + width > columns) {
      out += '\n';
      out += rest;
      line_width = text_width(rest);
      line_empty = true;
    }
    if (!line_empty) {
      out += ' ';
      ++line_width;
    }
    out += word;
    line_width += width;
    line_empty = false;
  }
  return out + "\n";
}

std::string wrapped(std::string_view text, std::size_t width) {
  std::string lines = wrap_words("", "", text, width);
  lines.pop_back();  // the last line's end
  return lines;
}

}  // namespace cli
