#include "quality/low_bits.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cassert>
#include <vector>

#include "generators/engine.hpp"
#include "generators/parametric_mcg.hpp"
#include "generators/selections.hpp"
#include "quality/factorization.hpp"
#include "quality/period.hpp"
#include "support/thread_pool.hpp"

namespace quality {
namespace {

// Steps between looks at the shared witnesses and the meter.
constexpr std::uint64_t chunk_steps = std::uint64_t{1} << 14;

// The bits of `wanted` in which w_n and w_(n+shift) differ for some n, by
// walking two walkers `shift` apart over the whole period (split across
// threads), ending early once every wanted bit has a witness.
template <generators::Engine Engine>
std::uint32_t differing_bits(const Engine& start, std::uint64_t period, std::uint64_t shift,
                             std::uint32_t wanted, unsigned threads, support::WorkMeter* meter,
                             std::atomic<std::uint64_t>& steps, bool& stopped) {
  std::atomic<std::uint32_t> found{0};
  std::atomic<bool> halted{false};
  support::run_slices(
      period, period < (1u << 16) ? 1 : threads, [&](unsigned, support::Slice slice) {
        Engine here = start;
        here.jump(slice.begin);
        Engine ahead = start;
        ahead.jump(slice.begin + shift);
        std::uint64_t n = slice.begin;
        while (n < slice.end) {
          if (support::stop_requested(meter)) {
            halted = true;
            return;
          }
          const std::uint64_t chunk = std::min(chunk_steps, slice.end - n);
          std::uint32_t differ = 0;
          for (std::uint64_t j = 0; j < chunk; ++j) differ |= here.next_u32() ^ ahead.next_u32();
          n += chunk;
          // Not counted on the meter: these walks are short but for rare
          // structure, and their length is not known beforehand.
          steps.fetch_add(2 * chunk, std::memory_order_relaxed);
          const std::uint32_t all = found.fetch_or(differ & wanted) | (differ & wanted);
          if (all == wanted) return;
        }
      });
  stopped |= halted.load();
  return found.load();
}

// Walks the periods of the bits in `bits` (each starting at `period`).
template <generators::Engine Engine>
void walk_bit_periods(const Engine& start, std::uint32_t bits, unsigned threads,
                      support::WorkMeter* meter, LowBitPeriods& result) {
  std::atomic<std::uint64_t> steps{0};
  // For each bit its candidate period and the primes of it still to try.
  std::array<std::vector<std::uint64_t>, 32> primes_left;
  for (int k = 0; k < 32; ++k) {
    if ((bits >> k & 1) == 0) continue;
    result.period[k] = result.sequence_period;
    result.source[k] = BitPeriodSource::walked;
    primes_left[k] = prime_divisors(result.sequence_period);
  }
  while (!result.stopped) {
    // The next shift: the first bit still open picks it; every open bit
    // with the same candidate and that prime to try joins the pass.
    int leader = -1;
    for (int k = 0; k < 32 && leader < 0; ++k) {
      if (!primes_left[k].empty()) leader = k;
    }
    if (leader < 0) break;
    const std::uint64_t candidate = result.period[leader];
    const std::uint64_t prime = primes_left[leader].front();
    std::uint32_t pass = 0;
    for (int k = 0; k < 32; ++k) {
      if (!primes_left[k].empty() && result.period[k] == candidate &&
          std::find(primes_left[k].begin(), primes_left[k].end(), prime) != primes_left[k].end()) {
        pass |= std::uint32_t{1} << k;
      }
    }
    const std::uint32_t witnessed = differing_bits(start, result.sequence_period, candidate / prime,
                                                   pass, threads, meter, steps, result.stopped);
    if (result.stopped) break;
    for (int k = 0; k < 32; ++k) {
      if ((pass >> k & 1) == 0) continue;
      auto& left = primes_left[k];
      if ((witnessed >> k & 1) != 0) {
        // The period does not divide candidate / prime: that prime stays.
        left.erase(std::find(left.begin(), left.end(), prime));
      } else {
        // Period divides candidate / prime: descend and try every prime again.
        result.period[k] = candidate / prime;
        left = prime_divisors(result.period[k]);
      }
    }
  }
  result.steps_walked += steps.load();
}

// The period of x_n mod 2^i for x_n = a^n x mod 2^e, i <= e: the order of a
// modulo 2^i / gcd(x, 2^i); 1 where x = 0 mod 2^i.
std::uint64_t residue_period(std::uint64_t a, int i, std::uint64_t x) {
  const std::uint64_t modulus = std::uint64_t{1} << i;
  const std::uint64_t residue = x % modulus;
  if (residue == 0) return 1;
  const std::uint64_t orbit = modulus / greatest_common_divisor(residue, modulus);
  return multiplicative_order(a % orbit, orbit);
}

// The period of bit j of x_n mod 2^(j+1) by walking one period of it; requires
// a period of x_n mod 2^(j+1) at most `length`.
std::uint64_t walked_state_bit_period(std::uint64_t a, int j, std::uint64_t x,
                                      std::uint64_t length) {
  const std::uint64_t modulus = std::uint64_t{1} << (j + 1);
  std::vector<std::uint8_t> bit(length);
  std::uint64_t state = x % modulus;
  for (std::uint64_t n = 0; n < length; ++n) {
    bit[n] = static_cast<std::uint8_t>(state >> j & 1);
    state = a % modulus * state % modulus;
  }
  for (const std::uint64_t d : [&] {
         std::vector<std::uint64_t> divisors;
         for (std::uint64_t d = 1; d <= length; ++d)
           if (length % d == 0) divisors.push_back(d);
         return divisors;
       }()) {
    bool repeats = true;
    for (std::uint64_t n = d; n < length && repeats; ++n) repeats = bit[n] == bit[n - d];
    if (repeats) return d;
  }
  return length;
}

// Where the period of x_n mod 2^(j+1) is short, its bit j is walked.
constexpr std::uint64_t short_residue_period = std::uint64_t{1} << 16;

}  // namespace

std::uint64_t state_bit_period(std::uint64_t a, int e, std::uint64_t x, int j) {
  assert(j >= 0 && j < e && e <= 32 && a % 2 == 1);
  (void)e;
  const std::uint64_t upper = residue_period(a, j + 1, x);
  if (upper <= short_residue_period) return walked_state_bit_period(a, j, x, upper);
  // Bit j and x_n mod 2^j together make x_n mod 2^(j+1): were the bit's
  // period below `upper` (so dividing upper / 2, all periods being powers
  // of two), x_n mod 2^(j+1) would repeat sooner, as x_n mod 2^j does when
  // its period is below `upper`.
  const std::uint64_t lower = residue_period(a, j, x);
  assert(lower < upper);  // equal periods of 2-adic residues occur only below 2^16
  (void)lower;
  return upper;
}

LowBitPeriods low_bit_periods(const CongruentialParameters& parameters, unsigned threads,
                              support::WorkMeter* meter) {
  LowBitPeriods result;
  result.sequence_period = period_of(parameters).length;
  const std::uint64_t m = parameters.modulus;
  if ((m & (m - 1)) == 0) {
    // m = 2^e: w = x 2^(32-e), bit k of w is bit k - (32 - e) of x, and the
    // bits below 32 - e are 0.
    const int e = std::countr_zero(m);
    for (int k = 0; k < 32; ++k) {
      const int j = k - (32 - e);
      result.period[k] =
          j < 0 ? 1 : state_bit_period(parameters.multiplier, e, parameters.start, j);
      result.source[k] = BitPeriodSource::state_bit;
    }
    return result;
  }
  walk_bit_periods(generators::ParametricMcg(parameters), 0xFFFFFFFFu,
                   support::thread_count(threads), meter, result);
  return result;
}

LowBitPeriods low_bit_periods(const generators::Selection& selection, unsigned threads,
                              support::WorkMeter* meter) {
  LowBitPeriods result;
  const CongruentialParameters parameters = selection_parameters(selection);
  result.sequence_period = period_of(parameters).length;
  const unsigned workers = support::thread_count(threads);
  generators::with_engine(selection, [&](auto start) {
    std::uint32_t walked = 0xFFFFFFFFu;
    if (start.modulus().is_power_of_two()) {
      // RANMC: bits 2 .. 31 are the state's (bit 31 inverted, which keeps
      // its period); bits 0 and 1 carry the rounding and are walked.
      const int e = std::countr_zero(start.modulus().value());
      for (int k = 2; k < 32; ++k) {
        result.period[k] = state_bit_period(parameters.multiplier, e, parameters.start, k);
        result.source[k] = BitPeriodSource::state_bit;
      }
      walked = 0x3u;
    }
    walk_bit_periods(start, walked, workers, meter, result);
  });
  return result;
}

}  // namespace quality
