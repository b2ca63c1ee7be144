#include "quality/value_scan.hpp"

#include <algorithm>
#include <cassert>
#include <vector>

#include "support/thread_pool.hpp"

namespace quality {
namespace {

// The summary of consecutive scanned states, as it merges with its
// neighbours. The values are taken to rise with the state, as the flag
// `monotone` checks: the smallest is then the first and the largest the
// last, and equal values form one run.
struct Summary {
  std::uint64_t count = 0;
  double first = 0, last = 0;
  std::int64_t first_state = 0, last_state = 0;
  std::uint64_t distinct = 0;
  double largest_gap = 0, gap_from = 0;          // no gap yet: 0
  std::uint64_t prefix_run = 0, suffix_run = 0;  // equal values at the start and at the end
  std::uint64_t most = 0;
  double most_value = 0;
  bool monotone = true, matched = true, stopped = false;

  // Accounts for the values of n consecutive states, the first `state`.
  void add_block(const double* values, std::size_t n, std::int64_t state, std::int64_t state_step) {
    if (n == 0) return;
    std::size_t i = 0;
    if (count == 0) {
      first = last = most_value = values[0];
      first_state = state;
      distinct = suffix_run = most = 1;
      i = 1;
    }
    // The common block, whose neighbours all differ, in one pass of
    // comparisons without branches: a fall, an equal pair, a gap above the
    // largest so far. Only the last, which is rare, needs another look to
    // find where.
    if (i < n) {
      const double bar = largest_gap;
      const double first_gap = values[i] - (i == 0 ? last : values[i - 1]);
      int falls = first_gap < 0 ? 1 : 0;
      int equal = first_gap == 0 ? 1 : 0;
      int over = first_gap > bar ? 1 : 0;
      for (std::size_t k = i + 1; k < n; ++k) {
        const double gap = values[k] - values[k - 1];
        falls |= gap < 0 ? 1 : 0;
        equal += gap == 0 ? 1 : 0;
        over |= gap > bar ? 1 : 0;
      }
      if (equal == 0) {
        if (distinct == 1) prefix_run = count + i;
        distinct += n - i;
        monotone &= falls == 0;
        if (over != 0) {
          for (std::size_t k = i; k < n; ++k) {
            const double before = k == 0 ? last : values[k - 1];
            if (values[k] - before > largest_gap) {
              largest_gap = values[k] - before;
              gap_from = before;
            }
          }
        }
        last = values[n - 1];
        suffix_run = 1;
        count += n;
        last_state = state + static_cast<std::int64_t>(n - 1) * state_step;
        return;
      }
    }
    double previous = last;
    std::uint64_t run = suffix_run;
    bool rising = true;
    for (; i < n; ++i) {
      const double value = values[i];
      const double gap = value - previous;
      rising &= gap >= 0;
      if (gap != 0) {
        if (distinct == 1) prefix_run = count + i;  // the first change ends the first run
        ++distinct;
        if (gap > largest_gap) {
          largest_gap = gap;
          gap_from = previous;
        }
        run = 1;
      } else if (++run > most) {
        most = run;
        most_value = value;
      }
      previous = value;
    }
    monotone &= rising;
    last = previous;
    suffix_run = run;
    count += n;
    last_state = state + static_cast<std::int64_t>(n - 1) * state_step;
  }

  // The run at the start: every value when all are equal.
  std::uint64_t first_run() const { return distinct == 1 ? count : prefix_run; }

  // This summary followed by `next`.
  void append(const Summary& next) {
    if (next.count == 0) return;
    if (count == 0) {
      *this = next;
      return;
    }
    const bool equal = last == next.first;
    if (next.first < last) monotone = false;
    if (equal) {
      const std::uint64_t joined = suffix_run + next.first_run();
      if (joined > most) {
        most = joined;
        most_value = last;
      }
    } else if (next.first - last > largest_gap) {
      largest_gap = next.first - last;
      gap_from = last;
    }
    if (next.largest_gap > largest_gap) {
      largest_gap = next.largest_gap;
      gap_from = next.gap_from;
    }
    if (next.most > most) {
      most = next.most;
      most_value = next.most_value;
    }
    const std::uint64_t own_first_run = first_run();
    suffix_run = equal && next.distinct == 1 ? suffix_run + next.count : next.suffix_run;
    distinct += next.distinct - (equal ? 1 : 0);
    prefix_run = own_first_run == count && equal ? count + next.first_run() : own_first_run;
    last = next.last;
    last_state = next.last_state;
    monotone &= next.monotone;
    matched &= next.matched;
    stopped |= next.stopped;
    count += next.count;
  }
};

// States per block: their values are computed first, then summarised.
constexpr std::size_t block_states = 512;

// States between looks at the meter.
constexpr std::uint64_t chunk_states = std::uint64_t{1} << 20;

// Tells the meter of the states scanned since it last heard, once a chunk
// has gathered and at the end of the slice; true when it asks to stop.
bool tell_meter(support::WorkMeter* meter, std::uint64_t& since_look, bool slice_done) {
  if (since_look < chunk_states && !slice_done) return false;
  support::advance(meter, since_look);
  since_look = 0;
  return support::stop_requested(meter);
}

// The residues of a block's predecessors, from the first one's: neighbours
// in the order are `stride` apart, so their predecessors are stride a^-1
// apart, and the j-th is the first plus j stride a^-1 (mod m), one
// addition each with no chain through the block. In 32 bits: the modulus
// is 2^32, where the sum wraps as it should, or at most 2^31, where it
// stays below 2^32 and one subtraction reduces it.
class PredecessorSteps {
 public:
  // a^-1 is the residue of the engine's step back from 1.
  template <generators::CongruentialEngine Engine>
  PredecessorSteps(const Engine& start, const ScanOrder& order)
      : modulus_(start.modulus().value()), wraps_(modulus_ == generators::Modulus::largest) {
    assert(wraps_ || modulus_ <= std::uint64_t{1} << 31);
    const generators::Modulus m = start.modulus();
    const std::uint64_t inverse = start.at(1).predecessor().residue();
    const std::uint64_t step =
        m.multiply(static_cast<std::uint64_t>(order.stride) % m.value(), inverse);
    for (std::size_t j = 0; j < block_states; ++j) {
      offset_[j] = static_cast<std::uint32_t>(m.multiply(j % m.value(), step));
    }
    block_step_ = m.multiply(block_states % m.value(), step);
  }

  // The predecessors of n neighbours, the first `first`.
  void fill(std::uint64_t first, std::size_t n, std::uint32_t* predecessors) const {
    const auto base = static_cast<std::uint32_t>(first);
    if (wraps_) {
      for (std::size_t j = 0; j < n; ++j) predecessors[j] = base + offset_[j];
    } else {
      const auto m = static_cast<std::uint32_t>(modulus_);
      for (std::size_t j = 0; j < n; ++j) {
        const std::uint32_t p = base + offset_[j];  // below 2 m <= 2^32
        predecessors[j] = p >= m ? p - m : p;
      }
    }
  }

  // The first predecessor of the next block.
  std::uint64_t next_block(std::uint64_t first) const {
    const std::uint64_t next = first + block_step_;
    return next >= modulus_ ? next - modulus_ : next;
  }

 private:
  std::uint64_t modulus_;
  bool wraps_;
  std::uint32_t offset_[block_states];
  std::uint64_t block_step_ = 0;
};

// The states at positions slice.begin .. slice.end - 1 of the order, each
// reached by one call of the engine's routine on its predecessor, in three
// passes per block that the compiler can run on vectors where the routine
// allows: the predecessors, the calls, the check of the states reached.
template <generators::CongruentialEngine Engine>
Summary scan_slice(const Engine& start, const ScanOrder& order, support::Slice slice,
                   support::WorkMeter* meter) {
  const PredecessorSteps steps(start, order);
  Summary summary;
  double values[block_states];
  std::uint32_t predecessors[block_states];
  std::uint32_t reached[block_states];
  std::uint64_t predecessor = start.at(order.residue(slice.begin)).predecessor().residue();
  std::uint64_t since_look = 0;
  for (std::uint64_t done = slice.begin; done < slice.end;) {
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_states, slice.end - done));
    steps.fill(predecessor, n, predecessors);
    for (std::size_t j = 0; j < n; ++j) {
      Engine engine = start.at(predecessors[j]);
      values[j] = generators::next_double(engine);
      reached[j] = static_cast<std::uint32_t>(engine.residue());
    }
    const auto first = static_cast<std::uint32_t>(order.residue(done));
    const auto stride = static_cast<std::uint32_t>(order.stride);
    std::uint32_t mismatches = 0;
    for (std::size_t j = 0; j < n; ++j) {
      mismatches |= reached[j] ^ (first + stride * static_cast<std::uint32_t>(j));
    }
    summary.matched &= mismatches == 0;
    summary.add_block(values, n, order.state(done), order.stride);
    predecessor = steps.next_block(predecessor);
    done += n;
    since_look += n;
    if (tell_meter(meter, since_look, done == slice.end)) {
      summary.stopped = true;
      break;
    }
  }
  return summary;
}

}  // namespace

ScanOrder scan_order(const generators::Selection& selection) {
  return generators::with_engine(selection, [](auto engine) { return scan_order(engine); });
}

std::uint64_t scan_state_count(const generators::Selection& selection) {
  return scan_order(selection).count;
}

std::int64_t scan_state(const generators::Selection& selection, std::uint64_t index) {
  const ScanOrder order = scan_order(selection);
  assert(index < order.count);
  return order.state(index);
}

ValueScan scan_value_range(const generators::Selection& selection, std::uint64_t first,
                           std::uint64_t count, unsigned threads, support::WorkMeter* meter) {
  const ScanOrder order = scan_order(selection);
  assert(first + count <= order.count);
  const unsigned pieces = count < (std::uint64_t{1} << 16) ? 1 : support::thread_count(threads);
  std::vector<Summary> parts(pieces);
  generators::with_engine(selection, [&](auto start) {
    support::run_slices(count, pieces, [&](unsigned index, support::Slice slice) {
      parts[index] = scan_slice(start, order, {first + slice.begin, first + slice.end}, meter);
    });
  });
  Summary total;
  for (const Summary& part : parts) total.append(part);

  ValueScan scan;
  scan.selection = selection;
  scan.states = total.count;
  scan.distinct_values = total.distinct;
  // Rising values: the first is the smallest, the last the largest, first
  // reached at the start of the last run.
  const std::int64_t state_step = order.stride;
  if (total.count == 0) return scan;
  scan.smallest = total.first;
  scan.smallest_state = total.first_state;
  scan.largest = total.last;
  scan.largest_state =
      total.last_state - static_cast<std::int64_t>(total.suffix_run - 1) * state_step;
  scan.smallest_states = total.first_run();
  scan.largest_states = total.suffix_run;
  scan.zero_occurs = total.first == 0;
  scan.one_occurs = total.last == 1;
  scan.largest_gap = total.largest_gap;
  scan.gap_from = total.gap_from;
  scan.most_states_per_value = total.most;
  scan.most_shared_value = total.most_value;
  scan.monotone = total.monotone;
  scan.steps_matched = total.matched;
  scan.stopped = total.stopped;
  return scan;
}

ValueScan scan_values(const generators::Selection& selection, unsigned threads,
                      support::WorkMeter* meter) {
  return scan_value_range(selection, 0, scan_state_count(selection), threads, meter);
}

}  // namespace quality
