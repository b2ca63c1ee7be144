#include "cli/block_writer.hpp"

#include <cassert>

namespace cli {

using support::platform::WriteOutcome;

BlockWriter::BlockWriter(std::size_t capacity, std::size_t buffers)
    : buffers_(buffers, std::vector<char>(capacity)), sizes_(buffers, 0) {
  assert(buffers >= 2);
  writer_ = std::thread([this] { write_blocks(); });
}

BlockWriter::~BlockWriter() {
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
  if (outcome_ != WriteOutcome::written) return false;
  sizes_[filling_] = bytes;
  ++pending_;
  filling_ = (filling_ + 1) % buffers_.size();
  lock.unlock();
  changed_.notify_all();
  lock.lock();
  // The next buffer is free once fewer than all of them wait: the writer
  // takes them in the order they were filled.
  changed_.wait(lock, [this] { return pending_ < buffers_.size(); });
  return outcome_ == WriteOutcome::written;
}

WriteOutcome BlockWriter::finish() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return pending_ == 0; });
  return outcome_;
}

void BlockWriter::write_blocks() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ > 0 || stopping_; });
    if (pending_ == 0) return;
    const char* bytes = buffers_[writing_].data();
    const std::size_t count = sizes_[writing_];
    lock.unlock();
    // After a failure the rest is dropped, not written.
    const WriteOutcome outcome =
        outcome_ == WriteOutcome::written
            ? support::platform::write_all(support::platform::standard_output, bytes, count)
            : outcome_;
    lock.lock();
    if (outcome_ == WriteOutcome::written) outcome_ = outcome;
    writing_ = (writing_ + 1) % buffers_.size();
    --pending_;
    changed_.notify_all();
  }
}

}  // namespace cli
