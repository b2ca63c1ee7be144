#include "quality/value_scan.hpp"

#include <algorithm>
#include <cassert>
#include <vector>

#include "generators/congruential.hpp"
#include "generators/jump_ahead.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "support/thread_pool.hpp"

namespace quality {
namespace {

constexpr std::uint64_t minstd_m = generators::minstd_modulus;
constexpr std::uint64_t two_to_32 = std::uint64_t{1} << 32;

// The inverses of the multipliers: 16807 1407677000 = 1 mod 2^31 - 1 and
// 663608941 1321261925 = 1 mod 2^32.
constexpr std::uint64_t minstd_inverse =
    generators::inverse_mod(generators::minstd_multiplier, minstd_m);
constexpr std::uint64_t ranmc_inverse = generators::inverse_mod(
    static_cast<std::uint32_t>(generators::congruential_multiplier), two_to_32);
static_assert(minstd_inverse == 1407677000 && ranmc_inverse == 1321261925);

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

// The minimal standard selections: state s = 1 + index, predecessor
// p = s 1407677000 mod (2^31 - 1), and p grows by 1407677000 (mod m) from
// one state to the next.
// The predecessors of a block's states, from the first one's: the offsets
// j 1407677000 mod m for j < block_states, so that each is one addition
// and no chain runs through the block.
struct PredecessorOffsets {
  std::uint32_t offset[block_states];
  PredecessorOffsets() {
    for (std::size_t j = 0; j < block_states; ++j) {
      offset[j] = static_cast<std::uint32_t>(j * minstd_inverse % minstd_m);
    }
  }
};

// Tells the meter of the states scanned since it last heard, once a chunk
// has gathered and at the end of the slice; true when it asks to stop.
bool tell_meter(support::WorkMeter* meter, std::uint64_t& since_look, bool slice_done) {
  if (since_look < chunk_states && !slice_done) return false;
  support::advance(meter, since_look);
  since_look = 0;
  return support::stop_requested(meter);
}

template <typename Call>
Summary scan_minstd(support::Slice slice, Call call, support::WorkMeter* meter) {
  static const PredecessorOffsets offsets;
  constexpr std::uint64_t block_step = block_states * minstd_inverse % minstd_m;
  Summary summary;
  auto state = static_cast<std::int32_t>(slice.begin + 1);
  std::uint64_t predecessor =
      generators::multiply_mod(static_cast<std::uint64_t>(state), minstd_inverse, minstd_m);
  double values[block_states];
  std::int32_t seeds[block_states];
  std::uint64_t since_look = 0;
  for (std::uint64_t done = slice.begin; done < slice.end;) {
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_states, slice.end - done));
    // Three passes the compiler can run on vectors where the routine allows:
    // the predecessors, the calls, the check of the states reached.
    const auto first = static_cast<std::uint32_t>(predecessor);
    for (std::size_t j = 0; j < n; ++j) {
      const std::uint32_t p = first + offsets.offset[j];  // below 2 m < 2^32
      seeds[j] = static_cast<std::int32_t>(p >= minstd_m ? p - minstd_m : p);
    }
    for (std::size_t j = 0; j < n; ++j) values[j] = call(seeds[j]);
    std::int32_t mismatches = 0;
    for (std::size_t j = 0; j < n; ++j) {
      mismatches |= seeds[j] ^ (state + static_cast<std::int32_t>(j));
    }
    summary.matched &= mismatches == 0;
    summary.add_block(values, n, state, 1);
    state += static_cast<std::int32_t>(n);
    predecessor += block_step;
    if (predecessor >= minstd_m) predecessor -= minstd_m;
    done += n;
    since_look += n;
    if (tell_meter(meter, since_look, done == slice.end)) {
      summary.stopped = true;
      break;
    }
  }
  return summary;
}

// RANMC: state s = -2^31 + 1 + 4 index (signed), predecessor s 1321261925
// mod 2^32, growing by 4 1321261925 mod 2^32 from one state to the next.
Summary scan_ranmc(support::Slice slice, support::WorkMeter* meter) {
  Summary summary;
  auto state = static_cast<std::uint32_t>(scan_state(Selection::ranmc, slice.begin));
  auto predecessor = static_cast<std::uint32_t>(state * ranmc_inverse);
  constexpr auto predecessor_step = static_cast<std::uint32_t>(4 * ranmc_inverse);
  double values[block_states];
  std::uint64_t since_look = 0;
  for (std::uint64_t done = slice.begin; done < slice.end;) {
    const auto n =
        static_cast<std::size_t>(std::min<std::uint64_t>(block_states, slice.end - done));
    const auto block_state = static_cast<std::int32_t>(state);
    bool matched = true;
    for (std::size_t j = 0; j < n; ++j) {
      std::int32_t seed = static_cast<std::int32_t>(predecessor);
      values[j] = generators::RANMC(seed);
      matched &= static_cast<std::uint32_t>(seed) == state;
      state += 4;
      predecessor += predecessor_step;
    }
    summary.matched &= matched;
    summary.add_block(values, n, block_state, 4);
    done += n;
    since_look += n;
    if (tell_meter(meter, since_look, done == slice.end)) {
      summary.stopped = true;
      break;
    }
  }
  return summary;
}

Summary scan_slice(Selection selection, support::Slice slice, support::WorkMeter* meter) {
  switch (selection) {
    case Selection::ranmc:
      return scan_ranmc(slice, meter);
    case Selection::ranpi:
      return scan_minstd(
          slice, [](std::int32_t& seed) { return generators::RANPI(seed); }, meter);
    case Selection::ranpr:
      return scan_minstd(
          slice,
          [](std::int32_t& seed) {
            generators::RanprState state(seed);
            const double value = generators::RANPR(state);
            // A state that is no whole number in range matches no scanned state.
            const double next = state.seed();
            const bool whole = next >= 1 && next < 2147483647.0 &&
                               static_cast<double>(static_cast<std::int32_t>(next)) == next;
            seed = whole ? static_cast<std::int32_t>(next) : 0;
            return value;
          },
          meter);
    case Selection::ranps:
      return scan_minstd(
          slice, [](std::int32_t& seed) { return static_cast<double>(generators::RANPS(seed)); },
          meter);
  }
  return {};
}

}  // namespace

std::uint64_t scan_state_count(Selection selection) {
  return selection == Selection::ranmc ? std::uint64_t{1} << 30 : minstd_m - 1;
}

std::int64_t scan_state(Selection selection, std::uint64_t index) {
  assert(index < scan_state_count(selection));
  if (selection == Selection::ranmc) {
    return -std::int64_t{2147483647} + 4 * static_cast<std::int64_t>(index);
  }
  return static_cast<std::int64_t>(index) + 1;
}

ValueScan scan_value_range(Selection selection, std::uint64_t first, std::uint64_t count,
                           unsigned threads, support::WorkMeter* meter) {
  assert(first + count <= scan_state_count(selection));
  const unsigned pieces = count < (std::uint64_t{1} << 16) ? 1 : support::thread_count(threads);
  std::vector<Summary> parts(pieces);
  support::run_slices(count, pieces, [&](unsigned index, support::Slice slice) {
    parts[index] = scan_slice(selection, {first + slice.begin, first + slice.end}, meter);
  });
  Summary total;
  for (const Summary& part : parts) total.append(part);

  ValueScan scan;
  scan.selection = selection;
  scan.states = total.count;
  scan.distinct_values = total.distinct;
  // Rising values: the first is the smallest, the last the largest, first
  // reached at the start of the last run.
  const std::int64_t state_step = selection == Selection::ranmc ? 4 : 1;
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

ValueScan scan_values(Selection selection, unsigned threads, support::WorkMeter* meter) {
  return scan_value_range(selection, 0, scan_state_count(selection), threads, meter);
}

}  // namespace quality
