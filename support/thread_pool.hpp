// The program's one pool of threads: work items handed out one at a time to
// threads of which the calling thread is one, and the split of a range of
// work into contiguous slices for it. How many threads "0" means is decided
// here alone (thread_count).
#pragma once

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace support {

// A half-open range [begin, end) of work items.
struct Slice {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// `count` items cut into `pieces` contiguous slices whose lengths differ by
// at most one, in order; requires pieces >= 1. Empty slices are kept, so
// the number of slices is always `pieces`.
//   slices(10, 3) -> [0,4) [4,7) [7,10).
std::vector<Slice> slices(std::uint64_t count, unsigned pieces);

// The number of threads to use: `requested`, or every core the host reports
// when `requested` is 0 (at least 1).
unsigned thread_count(unsigned requested);

// Starts a thread running `body`. The pool's own starts a std::jthread; a
// test passes one that fails as the system does when it has no thread to
// give (std::system_error).
using ThreadStarter = std::function<std::jthread(std::function<void()> body)>;
std::jthread start_thread(std::function<void()> body);

// Runs work(item) once for every item in [0, items) on at most
// thread_count(threads) threads, never more than there are items, the
// calling thread among them; each thread takes the next item not yet taken,
// and all have ended when it returns. No item is handed out any more once
// `stop` (looked at before every item; none: never) returns true, or once an
// item has thrown: the first exception is thrown again here. A thread that
// cannot be started is done without, so the items run on the threads there
// are, at least the caller's. Returns the number of threads that ran.
unsigned run_items(std::uint64_t items, unsigned threads,
                   const std::function<void(std::uint64_t item)>& work,
                   const std::function<bool()>& stop = {},
                   const ThreadStarter& starter = start_thread);

// Runs work(i, slice i) for every slice of `count` items cut into
// thread_count(threads) slices, one item of run_items each.
void run_slices(std::uint64_t count, unsigned threads,
                const std::function<void(unsigned index, Slice slice)>& work);

}  // namespace support
