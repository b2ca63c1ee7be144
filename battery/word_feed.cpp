#include "battery/word_feed.hpp"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <span>
#include <utility>

#include "support/thread_pool.hpp"

namespace battery {

// Reads one stretch's chunks in order, freeing each slot once read; at its
// end it gives up what it did not read, so that the window moves on.
class WordFeed::Reader final : public NumberSource {
 public:
  Reader(WordFeed& feed, std::size_t first, std::size_t end)
      : feed_(feed), next_chunk_(first), end_chunk_(end) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() override {
    if (words_ != nullptr) feed_.release(next_chunk_ - 1);
    feed_.abandon(next_chunk_, end_chunk_);
  }

  void fill(std::span<std::uint32_t> words) override {
    std::size_t written = 0;
    while (written < words.size()) {
      if (words_ == nullptr || position_ == words_->size()) {
        if (words_ != nullptr) feed_.release(next_chunk_ - 1);
        words_ = next_chunk_ < end_chunk_ ? feed_.wait_for(next_chunk_) : nullptr;
        if (words_ == nullptr) {
          // Past the stretch, or the feed stopped: zeros, never counted.
          std::fill(words.begin() + static_cast<std::ptrdiff_t>(written), words.end(), 0u);
          return;
        }
        ++next_chunk_;
        position_ = 0;
      }
      const std::size_t count = std::min(words.size() - written, words_->size() - position_);
      std::copy_n(words_->begin() + static_cast<std::ptrdiff_t>(position_), count,
                  words.begin() + static_cast<std::ptrdiff_t>(written));
      position_ += count;
      written += count;
    }
  }

 private:
  WordFeed& feed_;
  std::size_t next_chunk_;
  std::size_t end_chunk_;
  const std::vector<std::uint32_t>* words_ = nullptr;  // chunk next_chunk_ - 1, being read
  std::size_t position_ = 0;
};

WordFeed::WordFeed(std::unique_ptr<NumberSource> source, const std::vector<std::uint64_t>& lengths,
                   std::function<bool()> stop)
    : source_(std::move(source)), stop_(std::move(stop)), slots_(window_chunks) {
  for (const std::uint64_t length : lengths) {
    first_chunk_.push_back(chunk_sizes_.size());
    for (std::uint64_t done = 0; done < length; done += chunk_words) {
      chunk_sizes_.push_back(std::min(chunk_words, length - done));
    }
  }
  first_chunk_.push_back(chunk_sizes_.size());
  abandoned_.assign(chunk_sizes_.size(), 0);
  // Throws std::system_error where the system has no thread to give.
  producer_ = support::start_thread([this] { produce(); });
}

WordFeed::~WordFeed() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  producer_.join();
}

std::unique_ptr<NumberSource> WordFeed::reader(std::size_t stretch) {
  assert(stretch + 1 < first_chunk_.size());
  return std::make_unique<Reader>(*this, first_chunk_[stretch], first_chunk_[stretch + 1]);
}

bool WordFeed::stopped() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return stopped_;
}

void WordFeed::rethrow_failure() const {
  const std::lock_guard<std::mutex> hold(lock_);
  if (failure_) std::rethrow_exception(failure_);
}

void WordFeed::produce() {
  // A stop is noticed between chunks and, while the window is full, within
  // a few milliseconds.
  constexpr auto poll = std::chrono::milliseconds(5);
  try {
    for (std::size_t chunk = 0; chunk < chunk_sizes_.size(); ++chunk) {
      Slot& slot = slots_[chunk % window_chunks];
      {
        std::unique_lock<std::mutex> hold(lock_);
        while (slot.filled && !ending_) {
          if (stop_ && stop_()) break;
          changed_.wait_for(hold, poll);
        }
        if (ending_ || slot.filled) {
          stopped_ = true;
          break;
        }
      }
      if (stop_ && stop_()) {
        const std::lock_guard<std::mutex> hold(lock_);
        stopped_ = true;
        break;
      }
      // The slot is the producer's until it is marked filled.
      slot.words.resize(chunk_sizes_[chunk]);
      source_->fill(slot.words);
      {
        // A chunk whose reader gave it up is drawn (the sequence goes on)
        // and its slot stays free.
        const std::lock_guard<std::mutex> hold(lock_);
        slot.chunk = chunk;
        slot.filled = abandoned_[chunk] == 0;
      }
      changed_.notify_all();
    }
  } catch (...) {
    const std::lock_guard<std::mutex> hold(lock_);
    failure_ = std::current_exception();
    stopped_ = true;
  }
  changed_.notify_all();
}

const std::vector<std::uint32_t>* WordFeed::wait_for(std::size_t chunk) {
  Slot& slot = slots_[chunk % window_chunks];
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [&] { return (slot.filled && slot.chunk == chunk) || stopped_; });
  if (slot.filled && slot.chunk == chunk) return &slot.words;
  return nullptr;
}

void WordFeed::abandon(std::size_t first, std::size_t end) {
  if (first >= end) return;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    for (std::size_t chunk = first; chunk < end; ++chunk) {
      abandoned_[chunk] = 1;
      Slot& slot = slots_[chunk % window_chunks];
      if (slot.filled && slot.chunk == chunk) slot.filled = false;
    }
  }
  changed_.notify_all();
}

void WordFeed::release(std::size_t chunk) {
  Slot& slot = slots_[chunk % window_chunks];
  {
    const std::lock_guard<std::mutex> hold(lock_);
    assert(slot.filled && slot.chunk == chunk);
    slot.filled = false;
  }
  changed_.notify_all();
}

}  // namespace battery
