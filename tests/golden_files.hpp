// The golden files of the end-to-end tests (tests/golden): <name>.in is a
// dialogue's standard input and <name>.out the exact bytes of its standard
// output, lines ended in CR LF as the program writes them, with every
// SECONDS value masked: "SECONDS = <masked>" where the program wrote
// "SECONDS = " and its number. <name>.err holds standard error and
// <name>.status the exit status, where they are not empty and 0.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace testing_support {

inline const std::filesystem::path golden_directory = RNGCMP_GOLDEN_DIR;

// The bytes of a golden file; `fallback` when it does not exist.
inline std::string golden(const std::string& file, const std::string& fallback = "") {
  std::ifstream stream(golden_directory / file, std::ios::binary);
  if (!stream) return fallback;
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Standard output with each SECONDS value masked, after checking that the
// value fills its 24-column field as a double does.
inline std::string mask_seconds(const std::string& out) {
  static const std::regex seconds("SECONDS = [^\r]*");
  static const std::regex field(
      R"(^SECONDS = ( *-?[0-9]\.[0-9]{15}E[+-][0-9]{3}| *-?[0-9]{1,8}\.[0-9]{15})$)");
  for (auto match = std::sregex_iterator(out.begin(), out.end(), seconds);
       match != std::sregex_iterator(); ++match) {
    EXPECT_TRUE(match->length() == 34 && std::regex_match(match->str(), field))
        << "'" << match->str() << "'";
  }
  return std::regex_replace(out, seconds, "SECONDS = <masked>");
}

// The six menu records with their line ends and the count prompt with its
// own, as the dialogue stopped at the first prompt and at the count prompt
// show them through a pipe.
inline std::string golden_menu() {
  const std::string stop = golden("stop_at_first_prompt.out");
  return stop.substr(0, stop.find("Stop - Program terminated."));
}
// The same without the line end of its last record, as a dialogue shows it
// while its first read waits.
inline std::string golden_menu_before_read() {
  const std::string lines = golden_menu();
  return lines.substr(0, lines.size() - 2);
}
inline std::string golden_count_prompt() {
  const std::string count_zero = golden("count_zero_stops.out");
  const std::size_t start = golden_menu().size();
  return count_zero.substr(start, count_zero.find("Stop - Program terminated.") - start);
}

}  // namespace testing_support
