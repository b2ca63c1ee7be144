#include "cli/block_writer.hpp"

#include <cassert>
#include <system_error>

#include "support/platform.hpp"
#include "support/thread_pool.hpp"

namespace cli {

BlockWriter::BlockWriter(std::size_t capacity, std::size_t buffers)
    : buffers_(buffers, std::vector<char>(capacity)), sizes_(buffers, 0) {
  assert(buffers >= 2);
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
    changed_.wait(lock, [this] { return pending_ == 0; });
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

bool BlockWriter::submit(std::size_t bytes) {
  std::unique_lock lock(mutex_);
  if (error_ != 0) return false;
  sizes_[filling_] = bytes;
  ++pending_;
  filling_ = (filling_ + 1) % buffers_.size();
  if (!writer_.joinable()) {
    write_oldest(lock);
    return error_ == 0;
  }
  lock.unlock();
  changed_.notify_all();
  lock.lock();
  // The next buffer is free once fewer than all of them wait: the writer
  // takes them in the order they were filled.
  changed_.wait(lock, [this] { return pending_ < buffers_.size(); });
  return error_ == 0;
}

int BlockWriter::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_ == 0; });
  return error_;
}

void BlockWriter::write_oldest(std::unique_lock<std::mutex>& lock) {
  const char* bytes = buffers_[writing_].data();
  const std::size_t count = sizes_[writing_];
  // After a failure the rest is dropped, not written.
  const bool failed = error_ != 0;
  lock.unlock();
  const int error =
      failed ? 0
             : support::platform::write_output(support::platform::standard_output, bytes, count);
  lock.lock();
  if (error_ == 0) error_ = error;
  writing_ = (writing_ + 1) % buffers_.size();
  --pending_;
}

void BlockWriter::write_blocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ > 0 || stopping_; });
    if (pending_ == 0) return;
    write_oldest(lock);
    changed_.notify_all();
  }
}

}  // namespace cli
