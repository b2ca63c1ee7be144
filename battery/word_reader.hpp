// Reads a source's words in buffered chunks, for the tests' counting loops.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "battery/number_source.hpp"

namespace battery {

// Calls visit(std::span<const std::uint32_t>) on the next `count` words of
// `source`, in chunks of at most word_chunk words.
inline constexpr std::size_t word_chunk = 4096;

template <class Visit>
void read_words(NumberSource& source, std::uint64_t count, Visit&& visit) {
  std::array<std::uint32_t, word_chunk> buffer;
  while (count > 0) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(count, word_chunk));
    const std::span<std::uint32_t> words(buffer.data(), size);
    source.fill(words);
    visit(std::span<const std::uint32_t>(words));
    count -= size;
  }
}

}  // namespace battery
