#include "cli/export/svg_canvas.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "cli/utf8.hpp"

namespace cli {

std::string svg_escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

long svg_text_width(std::string_view text, int size) {
  long twentieths_of_em = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = utf8_sequence_length(text, i);
    i += length == 0 ? 1 : length;
    if (c >= 0x80 ||
        std::string_view("mwMW@%").find(static_cast<char>(c)) != std::string_view::npos) {
      twentieths_of_em += 22;  // 1.1 em
    } else if (std::string_view(" .,:;'!|()[]/\\-ijlrtf").find(static_cast<char>(c)) !=
               std::string_view::npos) {
      twentieths_of_em += 10;  // 0.5 em
    } else if (c >= 'A' && c <= 'Z') {
      twentieths_of_em += 18;  // 0.9 em
    } else {
      twentieths_of_em += 15;  // 0.75 em
    }
  }
  return twentieths_of_em * size;
}

namespace {

// The start of the last character of `text` (not empty).
std::size_t last_character(std::string_view text) {
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return end;
}

// A word that is an operator on its own, which no line break may separate
// from its neighbours.
bool is_operator(std::string_view word) {
  for (const std::string_view op : {"=", "\u2212", "+", "\u00d7", "<-", "->"}) {
    if (word == op) return true;
  }
  return false;
}

// The words of `text`, each glued to an operator beside it: "t = 2..8; v"
// -> "t = 2..8;", "v".
std::vector<std::string> units_of(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  std::vector<std::string> units;
  bool glue = false;
  for (const std::string& word : words) {
    const bool op = is_operator(word);
    if (!units.empty() && (glue || op)) {
      units.back() += " " + word;
    } else {
      units.push_back(word);
    }
    glue = op;
  }
  return units;
}

}  // namespace

std::vector<std::string> svg_wrapped(std::string_view text, int size, int width) {
  const long room = twentieths(width);
  std::vector<std::string> lines;
  std::string line;
  for (std::string unit : units_of(text)) {
    const std::string joined = line.empty() ? unit : line + " " + unit;
    if (svg_text_width(joined, size) <= room) {
      line = joined;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    if (svg_text_width(unit, size) > room) unit = svg_fitted(unit, size, room);
    line = unit;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string svg_fitted(std::string_view text, int size, long room) {
  if (svg_text_width(text, size) <= room) return std::string(text);
  std::string cut(text);
  while (!cut.empty()) {
    cut.resize(last_character(cut));
    if (svg_text_width(cut + "…", size) <= room) return cut + "…";
  }
  return {};
}

void SvgCanvas::text(double x, double y, int size, std::string_view content, Anchor anchor,
                     std::string_view attributes) {
  const double width = static_cast<double>(svg_text_width(content, size)) / 20;
  const double left = anchor == Anchor::end      ? x - width
                      : anchor == Anchor::middle ? x - width / 2
                                                 : x;
  right_ = std::max(right_, left + width);
  bottom_ = std::max(bottom_, y + size * 0.3);
  const char* anchor_name = anchor == Anchor::end      ? " text-anchor=\"end\""
                            : anchor == Anchor::middle ? " text-anchor=\"middle\""
                                                       : "";
  body_ += fmt::format("<text x=\"{:.1f}\" y=\"{:.1f}\" font-size=\"{}\"{}{}>{}</text>\n", x, y,
                       size, anchor_name, attributes, svg_escaped(content));
}

double SvgCanvas::paragraph(double x, double y, int size, std::string_view content, int width,
                            std::string_view attributes) {
  for (const std::string& line : svg_wrapped(content, size, width)) {
    text(x, y, size, line, Anchor::start, attributes);
    y += std::round(size * 1.35);
  }
  return y;
}

void SvgCanvas::element(const std::string& svg, double right, double bottom) {
  right_ = std::max(right_, right);
  bottom_ = std::max(bottom_, bottom);
  body_ += svg;
}

std::string SvgCanvas::finish(int width, int height) const {
  return fmt::format(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" "
             "viewBox=\"0 0 {0} {1}\" font-family=\"sans-serif\">\n"
             "<rect width=\"{0}\" height=\"{1}\" fill=\"white\"/>\n",
             width, height) +
         body_ + "</svg>\n";
}

std::string SvgCanvas::finish_grown(int margin) const {
  return finish(static_cast<int>(std::ceil(right_)) + margin,
                static_cast<int>(std::ceil(bottom_)) + margin);
}

}  // namespace cli
