// Splitting a range of work into contiguous slices, one thread each.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace support {

// A half-open range [begin, end) of work items.
struct Slice {
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// `count` items cut into `pieces` contiguous slices whose lengths differ by
// at most one, in order; requires pieces >= 1. Empty slices are kept, so
// slice i always belongs to thread i.
//   slices(10, 3) -> [0,4) [4,7) [7,10).
std::vector<Slice> slices(std::uint64_t count, unsigned pieces);

// The number of threads to use: `requested`, or every core the host reports
// when `requested` is 0 (at least 1).
unsigned thread_count(unsigned requested);

// Runs work(i, slice i) for every slice of `count` items on its own thread
// (the calling thread takes slice 0) and waits for all of them.
void run_slices(std::uint64_t count, unsigned threads,
                const std::function<void(unsigned index, Slice slice)>& work);

}  // namespace support
