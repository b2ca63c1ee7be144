#include "support/thread_pool.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <exception>
#include <mutex>
#include <system_error>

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

std::jthread start_thread(std::function<void()> body) {
  return std::jthread(std::move(body));
}

unsigned run_items(std::uint64_t items, unsigned threads,
                   const std::function<void(std::uint64_t item)>& work,
                   const std::function<bool()>& stop, const ThreadStarter& starter) {
  const auto wanted = static_cast<unsigned>(
      std::min<std::uint64_t>(thread_count(threads), std::max<std::uint64_t>(items, 1)));
  std::atomic<std::uint64_t> next_item{0};
  std::atomic<bool> halted{false};
  std::mutex failure_lock;
  std::exception_ptr failure;

  const std::function<void()> take_items = [&] {
    try {
      while (!halted.load()) {
        if (stop && stop()) {
          halted.store(true);
          return;
        }
        const std::uint64_t item = next_item.fetch_add(1);
        if (item >= items) return;
        work(item);
      }
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failure_lock);
      if (!failure) failure = std::current_exception();
      halted.store(true);
    }
  };

  unsigned running = 1;
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(wanted - 1);
    for (unsigned i = 1; i < wanted; ++i) {
      try {
        helpers.push_back(starter(take_items));
      } catch (const std::system_error&) {
        break;  // no more threads to be had: the ones there are share the items
      }
      ++running;
    }
    take_items();
  }  // every helper joins here
  if (failure) std::rethrow_exception(failure);
  return running;
}

void run_slices(std::uint64_t count, unsigned threads,
                const std::function<void(unsigned index, Slice slice)>& work) {
  const std::vector<Slice> parts = slices(count, thread_count(threads));
  run_items(parts.size(), static_cast<unsigned>(parts.size()), [&](std::uint64_t item) {
    work(static_cast<unsigned>(item), parts[static_cast<std::size_t>(item)]);
  });
}

}  // namespace support
