// Writes blocks of bytes to standard output on a thread of its own, while
// the caller fills the next blocks: a ring of buffers, so that drawing
// numbers and copying them into a pipe overlap rather than add up, and a
// reader that takes the pipe's bytes in bursts does not hold the drawing up.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

#include "support/platform.hpp"

namespace cli {

class BlockWriter {
 public:
  // `buffers` buffers of `capacity` bytes each (at least two), allocated once.
  BlockWriter(std::size_t capacity, std::size_t buffers);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  // Waits for the blocks handed over, then ends the thread.
  ~BlockWriter();

  // The buffer to fill next.
  char* buffer() { return buffers_[filling_].data(); }

  // Hands the filled buffer's first `bytes` to the writer and waits until
  // the next buffer is free (every buffer but this one may still wait to be
  // written). Returns false once a write has failed: the outcome then says
  // how, and nothing more is written.
  bool submit(std::size_t bytes);

  // Waits for every block handed over; the outcome of the writes.
  support::platform::WriteOutcome finish();

 private:
  void write_blocks();

  std::vector<std::vector<char>> buffers_;
  std::vector<std::size_t> sizes_;  // the bytes handed over in each pending buffer
  std::size_t filling_ = 0;         // the buffer being filled
  std::size_t writing_ = 0;         // the oldest pending buffer, when pending_ > 0
  std::size_t pending_ = 0;         // buffers handed over, not yet written
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  support::platform::WriteOutcome outcome_ = support::platform::WriteOutcome::written;
  std::thread writer_;
};

}  // namespace cli
