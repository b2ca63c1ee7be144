#include "cli/stream_command.hpp"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cli/block_writer.hpp"
#include "cli/exit_status.hpp"
#include "cli/messages.hpp"
#include "generators/congruential.hpp"
#include "generators/jump_ahead.hpp"
#include "generators/minstd_int.hpp"
#include "generators/minstd_real.hpp"
#include "generators/selections.hpp"
#include "generators/word_of.hpp"
#include "support/platform.hpp"

namespace cli {

namespace {

// Numbers per block: the Ctrl-C check comes between blocks, and each block
// goes out in one write (256 KiB of words).
constexpr std::size_t numbers_per_block = 1 << 16;
// The longest text of one number: a double's shortest form has at most 24
// characters, and the line end follows.
constexpr std::size_t longest_text = 32;

void put_le32(char* out, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(word >> (8 * i));
}
void put_le64(char* out, std::uint64_t word) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
}

using generators::word_of;

// Encodes `count` items given by `item` into `out`; returns the bytes. An
// item is what the format writes: the 32-bit word for u32, the number
// itself (a double, or a single where the format keeps singles) otherwise.
template <StreamFormat format, typename Item>
[[gnu::noinline]] std::size_t encode_block(Item& item, std::size_t count, char* out) {
  // The generator's state in a local, in registers through the loop. The
  // function stays apart from the loop around it, whose locals live across
  // the writer's calls: inlined there, the state would be kept in memory,
  // a store and a load on its chain for every number.
  auto state = item.state;
  char* next = out;
  for (std::size_t i = 0; i < count; ++i) {
    const auto value = Item::step(state);
    if constexpr (format == StreamFormat::u32) {
      static_assert(std::is_same_v<decltype(value), const std::uint32_t>);
      put_le32(next, value);
      next += 4;
    } else if constexpr (format == StreamFormat::f64) {
      put_le64(next, std::bit_cast<std::uint64_t>(static_cast<double>(value)));
      next += 8;
    } else if constexpr (format == StreamFormat::f32) {
      static_assert(std::is_same_v<decltype(value), const float>);
      put_le32(next, std::bit_cast<std::uint32_t>(value));
      next += 4;
    } else {
      next = std::to_chars(next, next + longest_text - 1, value).ptr;
      *next++ = '\n';
    }
  }
  item.state = state;
  return static_cast<std::size_t>(next - out);
}

// Items of the four selections: a state, and a step that advances it and
// gives the item; the encoding loop keeps the state in a local of its own,
// in registers.
struct RanmcNumber {
  std::int32_t state;
  static double step(std::int32_t& seed) { return generators::RANMC(seed); }
};
struct RanpiNumber {
  std::int32_t state;
  static double step(std::int32_t& seed) { return generators::RANPI(seed); }
};
struct RanprNumber {
  generators::RanprState state;
  static double step(generators::RanprState& ranpr) { return generators::RANPR(ranpr); }
};
struct RanpsNumber {
  std::int32_t state;
  static float step(std::int32_t& seed) { return generators::RANPS(seed); }
};
template <typename Number>
struct WordOf {
  decltype(Number::state) state;
  static std::uint32_t step(decltype(Number::state)& current) {
    return word_of(static_cast<double>(Number::step(current)));
  }
};

// A reference generator's double or word; the engine stays where it is.
template <typename Engine>
struct ReferenceNumber {
  Engine* state;
  static double step(Engine* engine) { return generators::draw(*engine); }
};
template <typename Engine>
struct ReferenceWord {
  Engine* state;
  static std::uint32_t step(Engine* engine) { return generators::draw_u32(*engine); }
};

// The end of a stream that was asked to stop: a request to end (SIGTERM,
// SIGHUP, SIGQUIT) ends the process by that signal, Ctrl-C with 130.
int stopped() {
  if (const int signal_number = support::platform::termination_signal()) {
    support::platform::end_by_signal(signal_number);
  }
  return exit_status::interrupted;
}

// Steps between looks at the stop flag in a skip that takes a step at a
// time, so that no count keeps Ctrl-C or a request to end waiting.
constexpr std::uint64_t skip_piece = std::uint64_t{1} << 20;

// Calls jump(n) for pieces of `count`, at most skip_piece each, looking at
// the stop flag before each; false once a stop has arrived.
template <typename Jump>
bool skip_in_pieces(std::uint64_t count, Jump jump) {
  while (count > 0) {
    if (support::platform::interrupt_requested()) return false;
    const std::uint64_t piece = count < skip_piece ? count : skip_piece;
    jump(piece);
    count -= piece;
  }
  return !support::platform::interrupt_requested();
}

// Moves a reference generator on by `skip` of the format's items: words
// for u32 (a 64-bit engine gives two per output), doubles otherwise. False
// when a stop arrived first.
template <typename Engine>
bool skip_reference(Engine& engine, StreamFormat format, std::uint64_t skip) {
  if (format == StreamFormat::u32) {
    return skip_in_pieces(skip, [&engine](std::uint64_t n) {
      for (std::uint64_t i = 0; i < n; ++i) engine.next_u32();
    });
  }
  if constexpr (Engine::jumps_by_squaring) {
    engine.jump_doubles(skip);
    return !support::platform::interrupt_requested();
  } else {
    return skip_in_pieces(skip, [&engine](std::uint64_t n) { engine.jump_doubles(n); });
  }
}

template <StreamFormat format, typename Item>
int write_stream(Item item, std::optional<std::uint64_t> count) {
  BlockWriter writer(numbers_per_block * longest_text);
  std::uint64_t left = count.value_or(0);
  for (;;) {
    std::size_t numbers = numbers_per_block;
    if (count) {
      if (left == 0) break;
      if (left < numbers) numbers = static_cast<std::size_t>(left);
      left -= numbers;
    }
    const std::size_t bytes = encode_block<format>(item, numbers, writer.buffer());
    if (!writer.submit(bytes)) break;
    if (support::platform::interrupt_requested()) break;
  }
  const int error = writer.finish();
  if (error == EPIPE) return exit_status::done;  // the reader has seen enough
  if (error != 0) {
    write_error_line(fmt::format("cannot write standard output: {}", std::strerror(error)));
    return exit_status::output_failed;
  }
  if (support::platform::interrupt_requested()) return stopped();
  return exit_status::done;
}

// One of the four: every format from the number it returns; u32 is
// floor(u 2^32) of it.
template <typename Draw>
int write_in_format(StreamFormat format, Draw draw, std::optional<std::uint64_t> count) {
  switch (format) {
    case StreamFormat::u32:
      return write_stream<StreamFormat::u32>(WordOf<Draw>{draw.state}, count);
    case StreamFormat::f64:
      return write_stream<StreamFormat::f64>(draw, count);
    case StreamFormat::text:
      return write_stream<StreamFormat::text>(draw, count);
    case StreamFormat::f32:
      break;
  }
  if constexpr (std::is_same_v<decltype(Draw::step(draw.state)), float>) {
    return write_stream<StreamFormat::f32>(draw, count);
  }
  return exit_status::internal_error;  // refused by the parser
}

// A reference generator: u32 is its own word (generators::draw_u32), the
// other formats its double.
template <typename Engine>
int write_reference(StreamFormat format, Engine& engine, std::optional<std::uint64_t> count) {
  switch (format) {
    case StreamFormat::u32:
      return write_stream<StreamFormat::u32>(ReferenceWord<Engine>{&engine}, count);
    case StreamFormat::f64:
      return write_stream<StreamFormat::f64>(ReferenceNumber<Engine>{&engine}, count);
    case StreamFormat::text:
      return write_stream<StreamFormat::text>(ReferenceNumber<Engine>{&engine}, count);
    case StreamFormat::f32:
      break;
  }
  return exit_status::internal_error;  // refused by the parser
}

}  // namespace

int stream_numbers(const StreamPlan& plan) {
  // Closed when the program started, standard output holds the null device
  // now: the numbers would vanish there.
  if (support::platform::standard_handle_was_closed(support::platform::standard_output)) {
    write_error_line(fmt::format("cannot write standard output: {}", std::strerror(EBADF)));
    return exit_status::output_failed;
  }
  support::platform::ignore_broken_pipe();
  support::platform::watch_for_interrupt();
  if (plan.generator.reference) {
    generators::Reference reference = *plan.generator.reference;
    return std::visit(
        [&](auto& engine) {
          if (!skip_reference(engine, plan.format, plan.skip)) return stopped();
          return write_reference(plan.format, engine, plan.count);
        },
        reference);
  }
  const std::int64_t start = plan.start.value_or(1);
  switch (plan.generator.selection) {
    case 1: {
      // Any 32-bit value, read as the signed state: 4294967295 is -1.
      std::int32_t seed = generators::ranmc_jump(
          static_cast<std::int32_t>(static_cast<std::uint32_t>(start)), plan.skip);
      return write_in_format(plan.format, RanmcNumber{seed}, plan.count);
    }
    case 2: {
      std::int32_t seed = generators::minstd_jump(static_cast<std::int32_t>(start), plan.skip);
      return write_in_format(plan.format, RanpiNumber{seed}, plan.count);
    }
    case 3: {
      generators::RanprState state(static_cast<double>(
          generators::minstd_jump(static_cast<std::int32_t>(start), plan.skip)));
      return write_in_format(plan.format, RanprNumber{state}, plan.count);
    }
    default: {
      std::int32_t seed = generators::minstd_jump(static_cast<std::int32_t>(start), plan.skip);
      return write_in_format(plan.format, RanpsNumber{seed}, plan.count);
    }
  }
}

}  // namespace cli
