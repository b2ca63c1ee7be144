// Fixtures of the battery's tests: a source that plays back given words.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "battery/number_source.hpp"

namespace quality_fixtures {

// Plays back `words` from `offset` on, and fails the test that reads past them.
class WordListSource final : public battery::NumberSource {
 public:
  explicit WordListSource(std::vector<std::uint32_t> words, std::size_t offset = 0)
      : words_(std::move(words)), next_(offset) {}
  void fill(std::span<std::uint32_t> words) override {
    for (auto& word : words) {
      if (next_ >= words_.size()) throw std::out_of_range("WordListSource: read past the words");
      word = words_[next_++];
    }
  }

 private:
  std::vector<std::uint32_t> words_;
  std::size_t next_;
};

// Words whose top `bits` bits are the given values, the rest zero.
inline std::vector<std::uint32_t> top_bits(std::vector<std::uint32_t> values, unsigned bits) {
  for (auto& value : values) value <<= 32 - bits;
  return values;
}

}  // namespace quality_fixtures
