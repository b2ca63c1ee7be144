// Writes blocks of bytes to standard output on a thread of its own, while
// the caller fills the next blocks: a ring of buffers, so that drawing
// numbers and copying them into a pipe overlap rather than add up, and a
// reader that takes the pipe's bytes in bursts does not hold the drawing up.
// Where the system has no thread to give, each block is written as it is
// handed over.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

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
  // the next buffer is free (every buffer but that one may still wait to be
  // written). Returns false once a write has failed: finish then says why,
  // and nothing more is written.
  bool submit(std::size_t bytes);

  // Waits for every block handed over; 0 when all were written, else the
  // system's reason for the first write that failed (an errno value: EPIPE
  // for a reader that has gone, EBADF for a handle not open for writing).
  int finish();

 private:
  void write_blocks();
  // Writes the oldest pending block outside the lock, held again after.
  void write_oldest(std::unique_lock<std::mutex>& lock);

  std::vector<std::vector<char>> buffers_;
  std::vector<std::size_t> sizes_;  // the bytes handed over in each pending buffer
  std::size_t filling_ = 0;         // the buffer being filled
  std::size_t writing_ = 0;         // the oldest pending buffer, when pending_ > 0
  std::size_t pending_ = 0;         // buffers handed over, not yet written
  std::mutex mutex_;
  std::condition_variable changed_;
  bool stopping_ = false;
  int error_ = 0;
  std::jthread writer_;  // none: the caller writes each block itself
};

}  // namespace cli
