// Writes a selection's words, little-endian 32-bit, on standard output until
// the reader goes away or the count is reached, then the number of words
// written on standard error: the input of dieharder -g 200 for
// bench/compare_dieharder.sh (which ignores SIGPIPE, so that a reader going
// away ends the writes with an error rather than the program).
//   selection_words SELECTION [COUNT]
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "battery/number_source.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: selection_words SELECTION(1-4) [COUNT]\n");
    return 2;
  }
  const int selection = std::atoi(argv[1]);
  if (selection < 1 || selection > 4) {
    std::fprintf(stderr, "selection_words: the selections are 1 to 4\n");
    return 2;
  }
  unsigned long long left = argc == 3 ? std::strtoull(argv[2], nullptr, 10) : ~0ull;
  auto source =
      battery::selection_source(generators::selections[static_cast<std::size_t>(selection - 1)])(0);
  std::vector<std::uint32_t> words(1 << 16);
  std::vector<unsigned char> bytes(words.size() * 4);
  unsigned long long written = 0;
  while (left > 0) {
    const std::size_t count = left < words.size() ? static_cast<std::size_t>(left) : words.size();
    source->fill(std::span(words).first(count));
    for (std::size_t i = 0; i < count; ++i) {
      for (int b = 0; b < 4; ++b)
        bytes[4 * i + b] = static_cast<unsigned char>(words[i] >> (8 * b));
    }
    const std::size_t done = std::fwrite(bytes.data(), 4, count, stdout);
    written += done;
    if (done != count) break;  // the reader is done
    left -= count;
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%llu words\n", written);
  return 0;
}
