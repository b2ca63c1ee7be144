// The thread pool: every item once on any number of threads, a thread the
// system does not give done without, a stop between items, and a failing
// item's exception.

#include "support/thread_pool.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using support::Slice;

TEST(Slices, LengthsDifferByAtMostOneInOrder) {
  const struct {
    std::uint64_t count;
    unsigned pieces;
    std::vector<std::uint64_t> ends;
  } cases[] = {
      {10, 3, {4, 7, 10}},
      {10, 1, {10}},
      {2, 4, {1, 2, 2, 2}},  // empty slices are kept
      {0, 2, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    const std::vector<Slice> parts = support::slices(c.count, c.pieces);
    ASSERT_EQ(parts.size(), c.ends.size());
    std::uint64_t begin = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].begin, begin);
      EXPECT_EQ(parts[i].end, c.ends[i]);
      begin = parts[i].end;
    }
  }
}

TEST(ThreadCount, ZeroIsEveryCore) {
  EXPECT_EQ(support::thread_count(3), 3u);
  EXPECT_EQ(support::thread_count(0), std::max(1u, std::thread::hardware_concurrency()));
}

// Runs `items` items, counting how often each ran and on which threads.
struct Tally {
  explicit Tally(std::size_t items) : runs(items) {}
  void run(std::uint64_t item) {
    runs[static_cast<std::size_t>(item)].fetch_add(1);
    const std::lock_guard<std::mutex> hold(lock);
    threads.insert(std::this_thread::get_id());
  }
  std::vector<std::atomic<int>> runs;
  std::mutex lock;
  std::set<std::thread::id> threads;
};

TEST(RunItems, EveryItemOnceOnAnyNumberOfThreads) {
  for (const unsigned threads : {1u, 2u, 8u, 200u}) {
    SCOPED_TRACE(threads);
    Tally tally(100);
    const unsigned ran =
        support::run_items(100, threads, [&](std::uint64_t item) { tally.run(item); });
    EXPECT_EQ(ran, std::min(threads, 100u));  // never more threads than items
    for (const auto& runs : tally.runs) EXPECT_EQ(runs.load(), 1);
    EXPECT_LE(tally.threads.size(), ran);
  }
  EXPECT_EQ(support::run_items(0, 4, [](std::uint64_t) { FAIL(); }), 1u);
}

TEST(RunItems, AThreadTheSystemDoesNotGiveIsDoneWithout) {
  // The system gives `given` threads, then none (as under ulimit -u).
  for (const int given : {0, 1, 3}) {
    SCOPED_TRACE(given);
    int started = 0;
    const support::ThreadStarter starter = [&](std::function<void()> body) {
      if (started == given) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      }
      ++started;
      return support::start_thread(std::move(body));
    };
    Tally tally(1000);
    const unsigned ran = support::run_items(
        1000, 8, [&](std::uint64_t item) { tally.run(item); }, {}, starter);
    EXPECT_EQ(ran, static_cast<unsigned>(given) + 1);
    for (const auto& runs : tally.runs) EXPECT_EQ(runs.load(), 1);
  }
}

TEST(RunItems, AStopEndsTheHandingOutBetweenItems) {
  // One thread: the items before the stop run whole, none after it.
  std::vector<std::uint64_t> ran;
  support::run_items(
      100, 1, [&](std::uint64_t item) { ran.push_back(item); }, [&] { return ran.size() == 5; });
  EXPECT_EQ(ran, (std::vector<std::uint64_t>{0, 1, 2, 3, 4}));

  // Several: once the stop is seen, no item starts.
  std::atomic<bool> stop{false};
  std::atomic<int> after_stop{0};
  support::run_items(
      100000, 4,
      [&](std::uint64_t item) {
        if (stop.load()) after_stop.fetch_add(1);
        if (item == 10) stop.store(true);
      },
      [&] { return stop.load(); });
  // At most the items already taken when the stop came, one a thread.
  EXPECT_LE(after_stop.load(), 4);
}

TEST(RunItems, TheFirstFailureIsThrownAfterEveryThreadHasEnded) {
  std::atomic<int> running{0};
  std::atomic<int> started{0};
  EXPECT_THROW(support::run_items(100000, 4,
                                  [&](std::uint64_t item) {
                                    running.fetch_add(1);
                                    started.fetch_add(1);
                                    if (item == 3) {
                                      running.fetch_sub(1);
                                      throw std::runtime_error("item 3");
                                    }
                                    running.fetch_sub(1);
                                  }),
               std::runtime_error);
  EXPECT_EQ(running.load(), 0);
  EXPECT_LT(started.load(), 100000);  // no more were handed out
}

TEST(RunSlices, EverySliceOnceWithItsIndex) {
  std::vector<Slice> seen(5);
  std::atomic<std::uint64_t> total{0};
  support::run_slices(103, 5, [&](unsigned index, Slice slice) {
    seen[index] = slice;
    total.fetch_add(slice.end - slice.begin);
  });
  EXPECT_EQ(total.load(), 103u);
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_EQ(seen[i].begin, support::slices(103, 5)[i].begin);
    EXPECT_EQ(seen[i].end, support::slices(103, 5)[i].end);
  }
}

}  // namespace
