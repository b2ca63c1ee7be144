#include "support/parallel_slices.hpp"

#include <cassert>
#include <thread>

namespace support {

std::vector<Slice> slices(std::uint64_t count, unsigned pieces) {
  assert(pieces >= 1);
  std::vector<Slice> result;
  result.reserve(pieces);
  const std::uint64_t base = count / pieces;
  const std::uint64_t longer = count % pieces;  // the first `longer` slices get one more
  std::uint64_t begin = 0;
  for (unsigned i = 0; i < pieces; ++i) {
    const std::uint64_t length = base + (i < longer ? 1 : 0);
    result.push_back({begin, begin + length});
    begin += length;
  }
  return result;
}

unsigned thread_count(unsigned requested) {
  if (requested != 0) return requested;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

void run_slices(std::uint64_t count, unsigned threads,
                const std::function<void(unsigned index, Slice slice)>& work) {
  const std::vector<Slice> parts = slices(count, thread_count(threads));
  std::vector<std::thread> workers;
  workers.reserve(parts.size() - 1);
  for (unsigned i = 1; i < parts.size(); ++i) workers.emplace_back(work, i, parts[i]);
  work(0, parts[0]);
  for (std::thread& worker : workers) worker.join();
}

}  // namespace support
