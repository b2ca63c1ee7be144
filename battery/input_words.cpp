#include "battery/input_words.hpp"

#include <algorithm>
#include <cassert>

namespace battery {

namespace {

// Bytes read at a time: 64 KiB, a pipe's usual capacity.
constexpr std::size_t read_capacity = std::size_t{1} << 16;

}  // namespace

std::size_t words_from_bytes(std::span<const std::uint8_t> bytes, std::span<std::uint32_t> words) {
  const std::size_t count = bytes.size() / 4;
  assert(words.size() >= count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* b = bytes.data() + 4 * i;
    words[i] = std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
               std::uint32_t{b[3]} << 24;
  }
  return count;
}

InputWords::InputWords(ReadBytes read, InputWidth width)
    : read_(std::move(read)), width_(width), bytes_(read_capacity), decoded_(read_capacity / 4) {}

std::size_t InputWords::read(std::span<std::uint32_t> words) {
  const std::size_t unit = unit_bytes(width_);
  const std::size_t per_unit = unit / 4;
  std::size_t done = 0;
  // The high half of a 64-bit word whose low half ended the last read.
  if (spare_ && !words.empty()) {
    words[done++] = *spare_;
    spare_.reset();
  }
  while (done < words.size() && !ended_) {
    // The bytes of the whole input words that hold the words still asked
    // for, after those pending.
    const std::size_t wanted = (words.size() - done + per_unit - 1) / per_unit * unit;
    std::copy(pending_.begin(), pending_.end(), bytes_.begin());
    const std::size_t held = pending_.size();
    const std::size_t capacity = std::min(bytes_.size() - held, wanted - held);
    const std::size_t got = read_(bytes_.data() + held, capacity);
    assert(got <= capacity);
    if (got == 0) {
      ended_ = true;
      break;
    }
    const std::size_t available = held + got;
    const std::size_t whole = available / unit * unit;
    const std::size_t decoded = words_from_bytes(
        std::span<const std::uint8_t>(bytes_.data(), whole), std::span<std::uint32_t>(decoded_));
    // At most one word more than asked for: a 64-bit word's high half.
    const std::size_t taken = std::min(decoded, words.size() - done);
    std::copy_n(decoded_.begin(), taken, words.begin() + static_cast<std::ptrdiff_t>(done));
    done += taken;
    if (taken < decoded) spare_ = decoded_[taken];
    pending_.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(whole),
                    bytes_.begin() + static_cast<std::ptrdiff_t>(available));
  }
  words_read_ += done;
  return done;
}

}  // namespace battery
