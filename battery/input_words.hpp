// Words that another program wrote: little-endian 32-bit words, or 64-bit
// words split into two 32-bit words, low half first (as `rngcmp stream`
// writes a 64-bit engine's output), read from any reader of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace battery {

enum class InputWidth { words32, words64 };

// The bytes of one whole input word: 4 or 8.
constexpr std::size_t unit_bytes(InputWidth width) {
  return width == InputWidth::words32 ? 4 : 8;
}

// The 32-bit words of `bytes`, 4 bytes each, the first byte the lowest:
// 01 02 03 04 -> 0x04030201. Writes bytes.size() / 4 words (requires as
// many in `words`) and returns that count; a trailing 1 to 3 bytes are not
// read.
std::size_t words_from_bytes(std::span<const std::uint8_t> bytes, std::span<std::uint32_t> words);

// A read of the input that failed, with the one line that says why.
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads at most `capacity` bytes into `buffer`: the count, 0 at the end of
// the input; throws InputError when the read fails.
using ReadBytes = std::function<std::size_t(std::uint8_t* buffer, std::size_t capacity)>;

// The words of an input, in order, as many at a time as asked.
class InputWords {
 public:
  InputWords(ReadBytes read, InputWidth width);

  // Fills `words` from the input; returns the count written, fewer than
  // words.size() only at the end of the input. A 64-bit input ends on a
  // whole 64-bit word: its words come in pairs, and a pair's high half
  // left over from one read is the first word of the next.
  std::size_t read(std::span<std::uint32_t> words);

  // The 32-bit words given so far.
  std::uint64_t words_read() const { return words_read_; }
  // True once the input has ended.
  bool ended() const { return ended_; }
  // The bytes at the end too few for a whole word (1 to 7), not read.
  std::size_t leftover_bytes() const { return ended_ ? pending_.size() : 0; }

 private:
  ReadBytes read_;
  InputWidth width_;
  std::vector<std::uint8_t> pending_;   // bytes of a word not yet whole
  std::vector<std::uint8_t> bytes_;     // the read buffer
  std::vector<std::uint32_t> decoded_;  // its words
  std::optional<std::uint32_t> spare_;  // a high half not yet given
  std::uint64_t words_read_ = 0;
  bool ended_ = false;
};

}  // namespace battery
