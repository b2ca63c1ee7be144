#include "cli/block_writer.hpp"

#include <system_error>

#include "support/platform.hpp"
#include "support/thread_pool.hpp"

namespace cli {

BlockWriter::BlockWriter(std::size_t capacity)
    : buffers_{std::vector<char>(capacity), std::vector<char>(capacity)} {
  try {
    writer_ = support::start_thread([this] { write_blocks(); });
  } catch (const std::system_error&) {
    // No thread to be had: submit writes each block in the caller's turn.
  }
}

BlockWriter::~BlockWriter() {
  if (!writer_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !has_pending_; });
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

bool BlockWriter::submit(std::size_t bytes) {
  std::unique_lock lock(mutex_);
  // The block before this one must be out before its buffer is reused.
  changed_.wait(lock, [this] { return !has_pending_; });
  if (error_ != 0) return false;
  pending_ = filling_;
  pending_bytes_ = bytes;
  has_pending_ = true;
  filling_ = 1 - filling_;
  if (!writer_.joinable()) {
    write_pending(lock);
    return error_ == 0;
  }
  lock.unlock();
  changed_.notify_all();
  return true;
}

int BlockWriter::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !has_pending_; });
  return error_;
}

// Writes the pending block outside the lock, which it holds again after.
void BlockWriter::write_pending(std::unique_lock<std::mutex>& lock) {
  const char* bytes = buffers_[pending_].data();
  const std::size_t count = pending_bytes_;
  lock.unlock();
  const int error =
      support::platform::write_output(support::platform::standard_output, bytes, count);
  lock.lock();
  if (error_ == 0) error_ = error;
  has_pending_ = false;
}

void BlockWriter::write_blocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return has_pending_ || stopping_; });
    if (!has_pending_) return;
    write_pending(lock);
    changed_.notify_all();
  }
}

}  // namespace cli
