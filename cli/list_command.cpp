#include "cli/list_command.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <string_view>

#include "cli/exit_status.hpp"
#include "cli/messages.hpp"
#include "cli/output_target.hpp"
#include "cli/text_wrap.hpp"
#include "generators/reference_engines.hpp"
#include "generators/selections.hpp"

namespace cli {

namespace {

// One entry: the name in a column of 17, the description wrapped at word
// boundaries to 80 columns beside and beneath it.
std::string entry(std::string_view name, std::string_view description) {
  constexpr std::size_t indent = 19;
  constexpr std::size_t width = 80;
  std::string text = fmt::format("  {:<17}", name);
  for (const char c : wrapped(description, width - indent)) {
    text += c;
    if (c == '\n') text.append(indent, ' ');
  }
  return text + "\n";
}

}  // namespace

std::string selection_list() {
  std::string text = "The dialogue's generators, by number or name (-s 2 or -s minstd-int):\n";
  for (const generators::Selection& selection : generators::selections) {
    text += fmt::format("  {}  {:<14} {}\n", selection.number, selection.name, selection.summary);
  }
  text += "\nReference generators beside them, by name (not in the dialogue's menu):\n";
  for (const generators::ReferenceRow& row : generators::reference_rows()) {
    text += entry(row.name, row.description);
  }
  text += entry(generators::mcg_syntax, generators::mcg_summary);
  return text;
}

int list_command() {
  try {
    OutputTarget target;
    target.write_all_and_commit(selection_list());
  } catch (const OutputError& error) {
    write_error_line(error.what());
    return exit_status::output_failed;
  }
  return exit_status::done;
}

}  // namespace cli
