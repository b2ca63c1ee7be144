// One generator's words drawn once, in order, by a thread of their own, for
// the battery's jobs that read consecutive stretches of them on the tests'
// threads. For an engine that can only step (mt19937, ranlux, knuth_b) this
// costs its stepping once, beside the tests, where placing a source for
// every job would step it again to each job's start.
//
// The words come in pieces ("chunks") of at most chunk_words, cut where the
// jobs' stretches begin, so that every chunk belongs to one job; a window of
// window_chunks chunks is held at a time. The producer fills the next chunk
// once its slot is free; a reader waits for its chunk and frees the slot when
// it has read it. The job that holds the oldest chunk is always running (the
// jobs are taken in order), so the window always moves on.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "battery/number_source.hpp"

namespace battery {

inline constexpr std::uint64_t chunk_words = std::uint64_t{1} << 16;
inline constexpr std::size_t window_chunks = 32;  // 8 MiB of words

class WordFeed {
 public:
  // Draws from `source` (placed at the start of the first stretch) the
  // stretches of `lengths` words, one after the other, until they are all
  // drawn or `stop` says so (asked between chunks). Starts the producer;
  // throws std::system_error where the system has no thread to give.
  WordFeed(std::unique_ptr<NumberSource> source, const std::vector<std::uint64_t>& lengths,
           std::function<bool()> stop);
  WordFeed(const WordFeed&) = delete;
  WordFeed& operator=(const WordFeed&) = delete;
  // Stops the producer and waits for it.
  ~WordFeed();

  // A source of stretch `stretch`'s words, read in order from its start;
  // each stretch is read by at most one source, and its words beyond the
  // stretch's length are not to be asked for.
  std::unique_ptr<NumberSource> reader(std::size_t stretch);

  // True once the producer stopped before drawing everything (asked to, or
  // failed): a reader then gives zeros for what it was not given, and no
  // job that read from the feed since may be counted.
  bool stopped() const;
  // The producer's failure, if any, thrown again.
  void rethrow_failure() const;

 private:
  class Reader;
  struct Slot {
    std::vector<std::uint32_t> words;
    std::size_t chunk = 0;  // the chunk it holds, once filled
    bool filled = false;    // the chunk is in it, to be read
  };

  void produce();
  // Waits for `chunk` and returns its words; nullptr once stopped.
  const std::vector<std::uint32_t>* wait_for(std::size_t chunk);
  void release(std::size_t chunk);
  // Chunks [first, end) will not be read.
  void abandon(std::size_t first, std::size_t end);

  std::unique_ptr<NumberSource> source_;
  std::function<bool()> stop_;
  std::vector<std::uint64_t> chunk_sizes_;  // every chunk's words, in order
  std::vector<std::size_t> first_chunk_;    // each stretch's first chunk; one more at the end
  std::vector<Slot> slots_;                 // chunk c in slot c % window_chunks
  std::vector<char> abandoned_;             // per chunk: its reader gave it up
  mutable std::mutex lock_;
  std::condition_variable changed_;
  bool stopped_ = false;
  bool ending_ = false;
  std::exception_ptr failure_;
  std::jthread producer_;
};

}  // namespace battery
