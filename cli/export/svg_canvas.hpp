// The one canvas every picture is drawn on (compare's chart, quality's
// figures), with one measure of text, so that every text is fitted, wrapped
// or the canvas grown by the same rule, and escaped alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Text for an SVG element or attribute: & < > and " as entities.
//   "a<b & \"c\"" -> "a&lt;b &amp; &quot;c&quot;"
std::string svg_escaped(std::string_view text);

// An upper bound of the width of `text` in a sans-serif font of `size`
// pixels, bold or not, in twentieths of a pixel. The advances in em are at
// least those of DejaVu Sans Bold, the widest common sans-serif face (its
// "m" 1.04 em, its digits 0.70 em, its capitals up to 0.90 em), so a text
// measured here never takes more room on any renderer that falls back to
// such a face. Each UTF-8 character counts once ("±" is one character); one
// outside ASCII counts as the widest. Integers, so that every host fits the
// same texts.
//   ("ab", 10) -> 2 x 15 x 10 = 300, i.e. 15 px
long svg_text_width(std::string_view text, int size);

// A width of whole pixels in the units of svg_text_width.
constexpr long twentieths(int pixels) {
  return 20L * pixels;
}

// `text` in lines of at most `width` pixels, broken between words but never
// beside an operator standing alone ("=", "−", "+", "×", "<-"), so that
// "t = 2..8" and "−3399u − 44488v = k" stay whole; a word longer than a line
// is cut with "…".
std::vector<std::string> svg_wrapped(std::string_view text, int size, int width);

// `text` cut with "…" to at most `room` twentieths of a pixel.
std::string svg_fitted(std::string_view text, int size, long room);

// The drawing so far and the extent it needs: every text widens it to hold
// the text as measured above.
class SvgCanvas {
 public:
  enum class Anchor { start, middle, end };

  // One line of text at (x, y), its baseline; `attributes` as written into
  // the element (" font-weight=\"bold\"", " fill=\"#b00000\"").
  void text(double x, double y, int size, std::string_view content, Anchor anchor = Anchor::start,
            std::string_view attributes = "");
  // A paragraph from (x, y) down, wrapped to `width` pixels; returns the
  // baseline below its last line.
  double paragraph(double x, double y, int size, std::string_view content, int width,
                   std::string_view attributes = "");
  // Drawn SVG that reaches to (right, bottom).
  void element(const std::string& svg, double right, double bottom);
  // Drawn SVG inside the extent already reached.
  void raw(const std::string& svg) { body_ += svg; }

  double right() const { return right_; }
  double bottom() const { return bottom_; }

  // The document on a white ground of the given size.
  std::string finish(int width, int height) const;
  // The document grown to its drawing and a margin of `margin` pixels.
  std::string finish_grown(int margin) const;

 private:
  std::string body_;
  double right_ = 0;
  double bottom_ = 0;
};

}  // namespace cli
