#include "battery/battery.hpp"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "battery/word_feed.hpp"
#include "support/thread_pool.hpp"

namespace battery {

namespace {

// A job counts a run of consecutive blocks of one row for one generator; runs
// of about this many numbers keep every core busy to the end without making
// the jobs' set-up (one jump, one tally) noticeable.
constexpr std::uint64_t job_numbers = std::uint64_t{1} << 20;

struct Job {
  std::size_t row;
  std::size_t generator;
  std::uint64_t first_block;
  std::uint64_t blocks;
};

// The summed counts of one row for one generator.
struct Tally {
  std::mutex lock;
  std::vector<std::uint64_t> counts;
  std::uint64_t blocks = 0;
};

}  // namespace

std::uint64_t row_numbers(const BatteryRow& row) {
  return row.blocks * block_numbers(row.test);
}

std::vector<std::uint64_t> row_offsets(std::span<const BatteryRow> rows) {
  std::vector<std::uint64_t> offsets;
  std::uint64_t offset = 0;
  for (const auto& row : rows) {
    offsets.push_back(offset);
    offset += row_numbers(row);
  }
  return offsets;
}

std::uint64_t battery_numbers(std::span<const BatteryRow> rows) {
  std::uint64_t total = 0;
  for (const auto& row : rows) total += row_numbers(row);
  return total;
}

std::vector<BatteryGenerator> selection_generators() {
  std::vector<BatteryGenerator> four;
  for (const generators::Selection& selection : generators::selections) {
    four.push_back({std::string(selection.routine), selection_source(selection)});
  }
  return four;
}

BatteryReport run_battery(std::span<const BatteryRow> rows,
                          std::span<const BatteryGenerator> generators, unsigned threads,
                          support::WorkMeter* meter) {
  for (const auto& row : rows) {
    validate(row.test);
    if (row.blocks == 0) throw std::invalid_argument("battery: a row reads at least one block");
  }
  const std::vector<std::uint64_t> offsets = row_offsets(rows);

  // The jobs, in table order; their split depends on the table alone.
  std::vector<Job> jobs;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    const std::uint64_t per_block = block_numbers(rows[row].test);
    const std::uint64_t per_job = std::max<std::uint64_t>(1, job_numbers / per_block);
    for (std::uint64_t first = 0; first < rows[row].blocks; first += per_job) {
      const std::uint64_t count = std::min(per_job, rows[row].blocks - first);
      for (std::size_t generator = 0; generator < generators.size(); ++generator) {
        jobs.push_back({row, generator, first, count});
      }
    }
  }

  std::vector<Tally> tallies(rows.size() * generators.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t generator = 0; generator < generators.size(); ++generator) {
      tallies[row * generators.size() + generator].counts.assign(tally_size(rows[row].test), 0);
    }
  }

  // Between jobs the pool looks at the stop; within a job, every block.
  std::atomic<bool> stopped{false};
  const auto stop = [&] {
    if (meter != nullptr && meter->stop_requested()) stopped.store(true);
    return stopped.load();
  };

  // The generators drawn in order: each its feed, whose stretches are its
  // jobs in job order, one after the other from offset 0. Where the system
  // has no thread to give for one, its jobs are placed as the others are.
  std::vector<std::unique_ptr<WordFeed>> feeds(generators.size());
  std::vector<std::size_t> stretch_of(jobs.size(), 0);
  for (std::size_t generator = 0; generator < generators.size(); ++generator) {
    if (!generators[generator].stepped_in_order) continue;
    std::vector<std::uint64_t> lengths;
    [[maybe_unused]] std::uint64_t next_offset = 0;  // read by the assertion alone
    for (std::size_t index = 0; index < jobs.size(); ++index) {
      const Job& job = jobs[index];
      if (job.generator != generator) continue;
      const std::uint64_t per_block = block_numbers(rows[job.row].test);
      assert(offsets[job.row] + job.first_block * per_block == next_offset);
      stretch_of[index] = lengths.size();
      lengths.push_back(job.blocks * per_block);
      next_offset += job.blocks * per_block;
    }
    try {
      feeds[generator] =
          std::make_unique<WordFeed>(generators[generator].source(0), lengths, [&stopped, meter] {
            return stopped.load() || (meter != nullptr && meter->stop_requested());
          });
    } catch (const std::system_error&) {
      feeds[generator].reset();
    }
  }

  const auto run_job = [&](std::uint64_t index) {
    const Job& job = jobs[static_cast<std::size_t>(index)];
    const TestParameters& test = rows[job.row].test;
    const std::uint64_t per_block = block_numbers(test);
    std::vector<std::uint64_t> counts(tally_size(test), 0);
    WordFeed* const feed = feeds[job.generator].get();
    auto source =
        feed != nullptr
            ? feed->reader(stretch_of[static_cast<std::size_t>(index)])
            : generators[job.generator].source(offsets[job.row] + job.first_block * per_block);
    std::uint64_t done = 0;
    for (; done < job.blocks && !stop(); ++done) {
      tally_block(test, *source, counts);
      if (meter != nullptr) meter->advance(per_block);
    }
    source.reset();
    // A feed that stopped may have given zeros for real words.
    if (feed != nullptr && feed->stopped()) done = 0;
    Tally& tally = tallies[job.row * generators.size() + job.generator];
    const std::lock_guard<std::mutex> hold(tally.lock);
    // A job cut short adds nothing: its row stays incomplete.
    if (done == job.blocks) {
      for (std::size_t i = 0; i < counts.size(); ++i) tally.counts[i] += counts[i];
      tally.blocks += done;
    }
  };
  // A failed job stops the pool; the feeds, then told to stop, end before
  // its failure is thrown again.
  try {
    support::run_items(jobs.size(), threads, run_job, stop);
  } catch (...) {
    stopped.store(true);
    throw;
  }
  for (const auto& feed : feeds) {
    if (feed != nullptr) feed->rethrow_failure();
  }
  feeds.clear();

  BatteryReport report;
  report.rows.assign(rows.begin(), rows.end());
  for (const auto& generator : generators) report.generators.push_back(generator.name);
  report.results.resize(rows.size());
  for (std::size_t row = 0; row < rows.size(); ++row) {
    report.results[row].resize(generators.size());
    for (std::size_t generator = 0; generator < generators.size(); ++generator) {
      const Tally& tally = tallies[row * generators.size() + generator];
      if (tally.blocks == rows[row].blocks) {
        report.results[row][generator] = evaluate(rows[row].test, tally.counts, tally.blocks);
      } else {
        report.complete = false;
      }
    }
  }
  return report;
}

}  // namespace battery
