// Fuzz target: a whole argument list as the command line's parser reads it
// (parse_command_line), every option's value checked as the user typed it.
//
// The input is the arguments after the program's name, each ended by a zero
// byte (the last one's may be left out). The parse is all that runs: a
// command it returns is never started. Every list ends in one of three ways:
//   a command to run, and nothing written;
//   help or the version on standard output, status 0, nothing on standard
//     error;
//   a usage error: status 2, nothing on standard output, and one line on
//     standard error, "rngcmp: " and the message, without a control byte.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/parser.hpp"
#include "tests/fuzz/fake_platform.hpp"

namespace {

// A failed check: the input is a finding.
void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "command_line_fuzzer: %s\n", what);
  std::abort();
}

// Whether `text` is one line: printable but for its final line feed (bytes
// from 0x80 on are UTF-8, which the message writer passes whole).
bool one_line(std::string_view text) {
  if (text.empty() || text.back() != '\n') return false;
  text.remove_suffix(1);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

// More arguments than any real command line holds add nothing but time.
constexpr std::size_t most_arguments = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words = {"rngcmp"};
  for (std::size_t start = 0; start < input.size();) {
    const std::size_t end = input.find('\0', start);
    words.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos || words.size() > most_arguments) break;
    start = end + 1;
  }
  std::vector<char*> pointers;
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);

  fuzzing::start_run(fuzzing::FakeSystem{});
  // The parser's help and version go to std::cout.
  std::ostringstream help;
  std::streambuf* const terminal = std::cout.rdbuf(help.rdbuf());
  const cli::ParsedCommandLine parsed =
      cli::parse_command_line(static_cast<int>(words.size()), pointers.data());
  std::cout.rdbuf(terminal);

  const std::string_view errors = fuzzing::standard_error();
  const bool wrote_output = !help.str().empty() || !fuzzing::standard_output().empty();
  if (parsed.command) {
    require(errors.empty() && !wrote_output, "a command returned after writing");
  } else if (parsed.status == 0) {
    require(errors.empty(), "help or the version with a message");
    require(wrote_output, "status 0 without a command, help or the version");
  } else {
    require(parsed.status == 2, "a parse that ended with a status other than 0 or 2");
    require(!wrote_output, "a usage error with output");
    require(errors.substr(0, 8) == "rngcmp: " && one_line(errors),
            "a usage error other than one line");
  }
  return 0;
}
