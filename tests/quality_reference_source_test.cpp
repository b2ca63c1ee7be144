// The battery's sources of reference generators: each placed at its offset
// gives the words of the doubles drawn one after another from the start,
// whatever order the sources are made in and wherever earlier ones ended.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "battery/reference_source.hpp"

namespace {

// floor(u 2^32) of the first n doubles, drawn in order from the start.
template <typename Engine>
std::vector<std::uint32_t> drawn_in_order(Engine engine, std::size_t n) {
  std::vector<std::uint32_t> words(n);
  for (auto& word : words) word = battery::word_of(engine.next());
  return words;
}

std::vector<std::uint32_t> from_source(const battery::SourceFactory& factory, std::uint64_t offset,
                                       std::size_t n) {
  std::vector<std::uint32_t> words(n);
  factory(offset)->fill(words);
  return words;
}

template <typename Engine>
void check_positions(const char* name) {
  constexpr std::size_t total = 30000;
  const std::vector<std::uint32_t> expected = drawn_in_order(Engine{}, total);
  const battery::SourceFactory factory = battery::reference_source(generators::Reference{Engine{}});
  // Later first, then an offset just where a source ended, then earlier ones,
  // then a few at once from several threads.
  const std::uint64_t offsets[] = {20000, 1000, 0, 1000 + 700, 19999, 5};
  for (const std::uint64_t offset : offsets) {
    const std::size_t n = offset == 1000 ? 700 : 300;
    const std::vector<std::uint32_t> got = from_source(factory, offset, n);
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin() + offset))
        << name << " " << offset;
  }
  std::vector<std::thread> threads;
  std::vector<std::vector<std::uint32_t>> results(4);
  for (std::size_t i = 0; i < 4; ++i) {
    threads.emplace_back([&, i] { results[i] = from_source(factory, 8000 + 3000 * i, 100); });
  }
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(
        std::equal(results[i].begin(), results[i].end(), expected.begin() + 8000 + 3000 * i))
        << name << " thread " << i;
  }
}

TEST(ReferenceSource, EveryOffsetIsThatOfTheSequence) {
  check_positions<generators::StdMt19937>("std-mt19937");
  check_positions<generators::StdRanlux24>("std-ranlux24");
  check_positions<generators::StdKnuthB>("std-knuth-b");
  check_positions<generators::StdMinstdRand0>("std-minstd-rand0");
}

TEST(ReferenceSource, McgWordsAreExactQuotients) {
  // floor(x 2^32 / m) from the integers, not through the double x / m.
  const generators::ParametricMcg mcg({48271, 2147483647, 12345});
  const battery::SourceFactory factory = battery::reference_source(generators::Reference{mcg});
  const std::vector<std::uint32_t> got = from_source(factory, 1000, 50);
  std::uint64_t x = 12345;
  for (int i = 0; i < 1000; ++i) x = x * 48271 % 2147483647;
  for (const std::uint32_t word : got) {
    x = x * 48271 % 2147483647;
    EXPECT_EQ(word, (x << 32) / 2147483647);
  }
}

TEST(ReferenceSource, AStopLeavesNoMisplacedCheckpoint) {
  // A stop during a long jump gives a source the caller must not use; the
  // sources made afterwards are placed right.
  bool stop = true;
  const battery::SourceFactory factory = battery::reference_source(
      generators::Reference{generators::StdMt19937{}}, [&] { return stop; });
  factory(1 << 20);  // given up on the way
  stop = false;
  const std::vector<std::uint32_t> expected =
      drawn_in_order(generators::StdMt19937{}, (1 << 20) + 10);
  const std::vector<std::uint32_t> got = from_source(factory, 1 << 20, 10);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin() + (1 << 20)));
}

}  // namespace
