#include "cli/progress.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "support/platform.hpp"

namespace cli {

namespace {

using Clock = std::chrono::steady_clock;

// A few redraws a second, and in automatic mode no bar for what ends within
// about a second: it is judged once a quarter of a second has passed.
constexpr auto redraw_interval = std::chrono::milliseconds(200);
constexpr auto first_judgement = std::chrono::milliseconds(250);
constexpr auto worth_a_bar = std::chrono::seconds(1);

// "\r" back to the start of the line, "\x1b[K" erases what is left of it.
constexpr std::string_view line_start = "\r";
constexpr std::string_view erase_rest = "\x1b[K";

void write_to_standard_error(std::string_view text) {
  support::platform::write_ignoring_errors(support::platform::standard_error, text.data(),
                                           text.size());
}

}  // namespace

Progress::Progress(ProgressMode mode, bool terminal, std::int64_t total_numbers)
    : enabled_(mode == ProgressMode::always || (mode == ProgressMode::automatic && terminal)),
      always_(mode == ProgressMode::always),
      total_(std::max<std::int64_t>(total_numbers, 1)),
      start_(Clock::now()),
      last_draw_(start_ - redraw_interval) {}

bool Progress::interrupted() {
  return support::platform::interrupt_requested();
}

void Progress::begin_run(const GeneratorChoice& generator, bool warmup, int index, int of) {
  selection_ = generator.is_selection() ? generator.selection()->number : 0;
  name_ = generator.name;
  warmup_ = warmup;
  index_ = index;
  of_ = of;
  if (enabled_) redraw_when_due();
}

void Progress::show_label(std::string_view label) {
  label_ = label.substr(0, 36);
  if (enabled_) redraw_when_due();
}

void Progress::redraw_when_due() {
  const Clock::time_point now = Clock::now();
  // A change of the terminal's width is drawn at once, so that the old line,
  // now too long, does not stay wrapped.
  const bool resized = visible_ && current_columns() != columns_;
  if (now - last_draw_ < redraw_interval && !resized) return;
  const Clock::duration elapsed = now - start_;
  if (!visible_ && !always_) {
    if (elapsed < first_judgement || done_ == 0) return;
    // The whole command at the rate so far: elapsed x total / done.
    const double expected = std::chrono::duration<double>(elapsed).count() *
                            static_cast<double>(total_) / static_cast<double>(done_);
    if (expected < std::chrono::duration<double>(worth_a_bar).count()) return;
  }
  last_draw_ = now;
  draw(elapsed);
}

namespace {

// "1:02:03 left", "0:12 left".
std::string time_left(std::int64_t seconds) {
  if (seconds >= 3600) {
    return fmt::format("{}:{:02}:{:02} left", seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  return fmt::format("{}:{:02} left", seconds / 60, seconds % 60);
}

}  // namespace

std::string progress_line(const ProgressState& state, int columns) {
  // Never the last column: a character there leaves some terminals waiting
  // to wrap, and the next "\r" would then go to the start of a new line.
  const auto room = static_cast<std::size_t>(std::max(columns, 2) - 1);
  const std::int64_t total = std::max<std::int64_t>(state.total, 1);
  const std::int64_t done = std::clamp<std::int64_t>(state.done, 0, total);
  const std::string percent = fmt::format("{:3}%", done * 100 / total);
  const std::string left = state.seconds_left >= 0 ? time_left(state.seconds_left) : "";
  const char* const kind = state.warmup ? "warm-up" : "run";

  // The labels from the longest to the shortest, then none:
  //   "selection 2, run 3 of 10", "sel 2 run 3/10", "2: 3/10".
  // A reference generator by its name: "pcg32, run 3 of 10", "pcg32 run 3/10".
  const std::string full =
      state.selection != 0 ? fmt::format("selection {}", state.selection) : state.name;
  const std::string brief =
      state.selection != 0 ? fmt::format("sel {}", state.selection) : state.name;
  const std::string tiny = state.selection != 0 ? fmt::format("{}", state.selection) : state.name;
  // A command that names its work itself ("value scan of RANPI") shows that
  // label in place of the run's, then none.
  const std::string labels[] = {
      state.label.empty() ? fmt::format("{}, {} {} of {}", full, kind, state.index, state.of)
                          : state.label,
      state.label.empty()
          ? fmt::format("{} {} {}/{}", brief, state.warmup ? "warm" : "run", state.index, state.of)
          : state.label.substr(0, 20),
      state.label.empty() ? fmt::format("{}: {}/{}", tiny, state.index, state.of) : std::string(),
      std::string()};
  // What follows the bar: "  42%  0:12 left", then without the time left.
  const std::string tails[] = {left.empty() ? "  " + percent : "  " + percent + "  " + left,
                               "  " + percent};
  for (const std::string& tail : tails) {
    for (const std::string& label : labels) {
      const std::size_t gap = label.empty() ? 0 : 2;
      const std::size_t fixed = label.size() + gap + 2 + tail.size();  // 2: the brackets
      if (fixed + min_bar_width > room) continue;
      const std::size_t width = std::min<std::size_t>(room - fixed, max_bar_width);
      const auto filled = static_cast<std::size_t>(done * static_cast<std::int64_t>(width) / total);
      std::string line = label;
      if (gap > 0) line += "  ";
      line += '[';
      line.append(filled, '#');
      line.append(width - filled, '-');
      line += ']';
      line += tail;
      return line;
    }
  }
  // Too narrow for any bar: the percentage alone, cut to the room.
  return std::string(percent.substr(percent.find_first_not_of(' '))).substr(0, room);
}

void Progress::draw(Clock::duration elapsed) {
  // "selection 2, run 3 of 10  [########------------]  42%  0:12 left",
  // shortened to fit the terminal's width as it is now.
  ProgressState state{selection_, name_, warmup_, index_, of_, std::min(done_, total_),
                      total_,     -1,    label_};
  if (state.done > 0) {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    state.seconds_left = static_cast<std::int64_t>(
        seconds * static_cast<double>(total_ - state.done) / static_cast<double>(state.done));
  }
  columns_ = current_columns();
  const std::string line = progress_line(state, columns_);
  std::string text;
  text.reserve(line.size() + line_start.size() + erase_rest.size());
  text += line_start;
  text += line;
  text += erase_rest;
  write_to_standard_error(text);
  visible_ = true;
}

int Progress::current_columns() const {
  const int columns = support::platform::terminal_columns(support::platform::standard_error);
  return columns > 0 ? columns : default_columns;
}

void Progress::erase() {
  if (!visible_) return;
  write_to_standard_error(line_start);
  write_to_standard_error(erase_rest);
  visible_ = false;
}

}  // namespace cli
