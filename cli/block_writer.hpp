// Writes blocks of bytes to standard output on a thread of its own, while
// the caller fills the next block: two buffers taking turns, so that drawing
// numbers and copying them into a pipe overlap rather than add up. Where the
// system has no thread to give, each block is written as it is handed over.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>
#include <vector>

namespace cli {

class BlockWriter {
 public:
  // Two buffers of `capacity` bytes each, allocated once.
  explicit BlockWriter(std::size_t capacity);
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;
  // Waits for the block being written, then ends the thread.
  ~BlockWriter();

  // The buffer to fill next.
  char* buffer() { return buffers_[filling_].data(); }

  // Hands the filled buffer's first `bytes` to the writer and waits until the
  // other buffer is free. Returns false once a write has failed: finish then
  // says why, and nothing more is written.
  bool submit(std::size_t bytes);

  // Waits for every block handed over; 0 when all were written, else the
  // system's reason for the first write that failed (an errno value: EPIPE
  // for a reader that has gone, EBADF for a handle not open for writing).
  int finish();

 private:
  void write_blocks();
  void write_pending(std::unique_lock<std::mutex>& lock);

  std::vector<char> buffers_[2];
  int filling_ = 0;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t pending_bytes_ = 0;  // of buffers_[pending_], when has_pending_
  int pending_ = 0;
  bool has_pending_ = false;
  bool stopping_ = false;
  int error_ = 0;
  std::jthread writer_;  // none: the caller writes each block itself
};

}  // namespace cli
