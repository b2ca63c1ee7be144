#include "battery/reference_source.hpp"

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <variant>

namespace battery {

namespace {

// The positions reached so far: offset -> the engine there, shared by every
// copy of the factory and every thread of the battery. A thread that needs
// a position past one another thread is reaching waits for it and starts
// from there, so no stretch of the sequence is stepped twice: when the
// battery's first jobs all begin at once, each steps one job's length.
class Checkpoints {
 public:
  Checkpoints(const generators::Reference& start, std::function<bool()> stop)
      : stop_(std::move(stop)) {
    reached_.emplace(0, start);
  }

  struct Placed {
    generators::Reference engine;
    bool placed;  // false: stop said so before it was there (nothing is drawn from it then)
  };

  // The engine `offset` doubles on from the start.
  Placed at(std::uint64_t offset) {
    std::uint64_t from = 0;
    std::optional<generators::Reference> engine;
    {
      std::unique_lock<std::mutex> hold(lock_);
      for (;;) {
        // The last checkpoint at or before the offset; there is always 0.
        const auto found = std::prev(reached_.upper_bound(offset));
        const auto pending = pending_.upper_bound(offset);
        if (pending != pending_.begin() && *std::prev(pending) > found->first) {
          reached_or_given_up_.wait(hold);
          continue;
        }
        from = found->first;
        engine = found->second;
        break;
      }
      if (offset != from) pending_.insert(offset);
    }
    if (offset == from) return {std::move(*engine), true};
    // Outside the lock, in pieces between which a stop is noticed.
    constexpr std::uint64_t piece = std::uint64_t{1} << 16;
    bool stopped = false;
    for (std::uint64_t left = offset - from; left > 0 && !stopped;) {
      const std::uint64_t steps = std::min(left, piece);
      generators::jump(*engine, steps);
      left -= steps;
      stopped = left > 0 && stop_ && stop_();
    }
    {
      const std::lock_guard<std::mutex> hold(lock_);
      pending_.erase(pending_.find(offset));
      if (!stopped) reached_.emplace(offset, *engine);
    }
    reached_or_given_up_.notify_all();
    return {std::move(*engine), !stopped};
  }

  // `engine` is the one `offset` doubles on.
  void reached(std::uint64_t offset, const generators::Reference& engine) {
    const std::lock_guard<std::mutex> hold(lock_);
    reached_.emplace(offset, engine);
  }

 private:
  std::function<bool()> stop_;
  std::mutex lock_;
  std::condition_variable reached_or_given_up_;
  std::map<std::uint64_t, generators::Reference> reached_;
  std::multiset<std::uint64_t> pending_;  // offsets being reached
};

// Draws the engine's doubles as words; the engine is copied in. Where it
// ends is a position too: the next job of the battery usually begins there.
class ReferenceWords final : public NumberSource {
 public:
  ReferenceWords(std::shared_ptr<Checkpoints> checkpoints, std::uint64_t offset,
                 Checkpoints::Placed start)
      : checkpoints_(std::move(checkpoints)),
        offset_(offset),
        placed_(start.placed),
        engine_(std::move(start.engine)) {}
  ReferenceWords(const ReferenceWords&) = delete;
  ReferenceWords& operator=(const ReferenceWords&) = delete;
  ~ReferenceWords() override {
    if (placed_) checkpoints_->reached(offset_ + drawn_, engine_);
  }

  void fill(std::span<std::uint32_t> words) override {
    std::visit(
        [words](auto& engine) {
          for (std::uint32_t& word : words) word = next_word(engine);
        },
        engine_);
    drawn_ += words.size();
  }

 private:
  std::shared_ptr<Checkpoints> checkpoints_;
  std::uint64_t offset_;
  bool placed_;
  std::uint64_t drawn_ = 0;
  generators::Reference engine_;
};

}  // namespace

SourceFactory reference_source(const generators::Reference& generator, std::function<bool()> stop) {
  if (const auto* mcg = std::get_if<generators::ParametricMcg>(&generator)) {
    return engine_source(*mcg);
  }
  auto checkpoints = std::make_shared<Checkpoints>(generator, std::move(stop));
  return [checkpoints](std::uint64_t offset) -> std::unique_ptr<NumberSource> {
    return std::make_unique<ReferenceWords>(checkpoints, offset, checkpoints->at(offset));
  };
}

bool jumps_by_stepping(const generators::Reference& generator) {
  return std::visit(
      [](const auto& engine) {
        using Engine = std::decay_t<decltype(engine)>;
        if constexpr (requires { typename Engine::engine_type; }) {
          // The linear congruential engines jump by repeated squaring.
          return !requires {
            Engine::engine_type::multiplier;
          };
        } else {
          return false;
        }
      },
      generator);
}

}  // namespace battery
