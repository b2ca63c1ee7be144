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
#include "generators/engine.hpp"
#include "generators/reference_engines.hpp"
#include "generators/selections.hpp"
#include "support/platform.hpp"

namespace cli {

namespace {

// The longest text of one number: a double's shortest form has at most 24
// characters, and the line end follows.
constexpr std::size_t longest_text = 32;

// Numbers per write: each block of the stream goes out in one write of
// about 1 MiB (2^18 words, 2^17 doubles, 2^16 lines of text), and the
// Ctrl-C check comes between writes. Not the timed loop's blocks
// (cli::numbers_per_block), which are longer.
template <StreamFormat format>
constexpr std::size_t numbers_per_write() {
  if constexpr (format == StreamFormat::f64) return std::size_t{1} << 17;
  if constexpr (format == StreamFormat::text) return std::size_t{1} << 16;
  return std::size_t{1} << 18;
}

// The most bytes a block of numbers_per_write takes: 8 a number for the
// doubles and for a native word, which may be 64 bits.
template <StreamFormat format>
constexpr std::size_t block_capacity() {
  if constexpr (format == StreamFormat::f64 || format == StreamFormat::native) {
    return numbers_per_write<format>() * 8;
  }
  if constexpr (format == StreamFormat::text) return numbers_per_write<format>() * longest_text;
  return numbers_per_write<format>() * 4;
}

// Blocks in flight: one being filled, the others written or waiting, so
// that a reader that takes the pipe in bursts leaves the drawing running.
constexpr std::size_t blocks_in_flight = 4;
// The pipe's buffer asked for: a whole block, where the system allows.
constexpr std::size_t pipe_bytes = std::size_t{1} << 20;

void put_le32(char* out, std::uint32_t word) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>(word >> (8 * i));
}
void put_le64(char* out, std::uint64_t word) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>(word >> (8 * i));
}

// Encodes the next `count` items of `engine` into `out`; returns the bytes.
// An item is what the format writes: the 32-bit word for u32, the number
// itself (a double, or a single where the engine returns singles)
// otherwise.
template <StreamFormat format, generators::Engine Engine>
[[gnu::noinline]] std::size_t encode_block(Engine& engine, std::size_t count, char* out) {
  // The engine in a local, in registers through the loop. The function
  // stays apart from the loop around it, whose locals live across the
  // writer's calls: inlined there, the state would be kept in memory, a
  // store and a load on its chain for every number.
  Engine current = engine;
  char* next = out;
  for (std::size_t i = 0; i < count; ++i) {
    if constexpr (format == StreamFormat::u32) {
      put_le32(next, current.next_u32());
      next += 4;
    } else if constexpr (format == StreamFormat::f64) {
      put_le64(next, std::bit_cast<std::uint64_t>(generators::next_double(current)));
      next += 8;
    } else if constexpr (format == StreamFormat::native) {
      const auto word = current.next_native();
      if constexpr (sizeof(word) == 8) {
        put_le64(next, word);
      } else {
        put_le32(next, word);
      }
      next += sizeof(word);
    } else if constexpr (format == StreamFormat::f32) {
      const auto value = current.next();
      static_assert(std::is_same_v<decltype(value), const float>);
      put_le32(next, std::bit_cast<std::uint32_t>(value));
      next += 4;
    } else {
      next = std::to_chars(next, next + longest_text - 1, current.next()).ptr;
      *next++ = '\n';
    }
  }
  engine = current;
  return static_cast<std::size_t>(next - out);
}

// The end of a stream that was asked to stop: a request to end (SIGTERM,
// SIGHUP, SIGQUIT) ends the process by that signal, Ctrl-C with 130.
int stopped() {
  if (const int signal_number = support::platform::termination_signal()) {
    support::platform::end_by_signal(signal_number);
  }
  return exit_status::interrupted;
}

template <StreamFormat format, generators::Engine Engine>
int write_stream(Engine& engine, std::optional<std::uint64_t> count) {
  support::platform::enlarge_pipe(support::platform::standard_output, pipe_bytes);
  BlockWriter writer(block_capacity<format>(), blocks_in_flight);
  std::uint64_t left = count.value_or(0);
  for (;;) {
    std::size_t numbers = numbers_per_write<format>();
    if (count) {
      if (left == 0) break;
      if (left < numbers) numbers = static_cast<std::size_t>(left);
      left -= numbers;
    }
    const std::size_t bytes = encode_block<format>(engine, numbers, writer.buffer());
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

// Every format from the engine's number, u32 from its word; f32 only for
// an engine of singles.
template <generators::Engine Engine>
int write_in_format(StreamFormat format, Engine& engine, std::optional<std::uint64_t> count) {
  switch (format) {
    case StreamFormat::u32:
      return write_stream<StreamFormat::u32>(engine, count);
    case StreamFormat::f64:
      return write_stream<StreamFormat::f64>(engine, count);
    case StreamFormat::text:
      return write_stream<StreamFormat::text>(engine, count);
    case StreamFormat::native:
      if constexpr (requires { engine.next_native(); }) {
        return write_stream<StreamFormat::native>(engine, count);
      }
      return exit_status::internal_error;  // refused by the parser
    case StreamFormat::f32:
      break;
  }
  if constexpr (std::is_same_v<typename Engine::result_type, float>) {
    return write_stream<StreamFormat::f32>(engine, count);
  }
  return exit_status::internal_error;  // refused by the parser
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

// Whether the engine's jump and discard step one output at a time and
// leave the stop flag alone: std's engines that are not congruential say
// so. Every other engine jumps in O(log n), or looks at the flag itself.
template <generators::Engine Engine>
constexpr bool steps_to_jump() {
  if constexpr (requires { Engine::jumps_by_squaring; }) {
    return !Engine::jumps_by_squaring;
  } else {
    return false;
  }
}

// Moves by `move(n)` over `count`: at once, or in pieces where the engine
// steps; false when a stop arrived first.
template <generators::Engine Engine, typename Move>
bool move_on(std::uint64_t count, Move move) {
  if constexpr (steps_to_jump<Engine>()) {
    return skip_in_pieces(count, move);
  } else {
    move(count);
    return !support::platform::interrupt_requested();
  }
}

// The engine `skip` items on, from its start; false when a stop arrived
// first. u32 counts words: an engine with an output word of its own jumps
// over them, a 64-bit one by whole outputs of two words each and then one
// word; a congruential engine jumps; any other steps them one by one.
// native counts the engine's own outputs, which it jumps. What goes step by
// step looks at the stop flag between pieces.
template <generators::Engine Engine>
bool skip_items(Engine& engine, StreamFormat format, std::uint64_t skip) {
  if constexpr (requires { engine.next_native(); }) {
    if (format == StreamFormat::native || format == StreamFormat::u32) {
      const auto discard = [&engine](std::uint64_t n) { engine.discard(n); };
      if (format == StreamFormat::u32 && sizeof(engine.next_native()) == 8) {
        if (!move_on<Engine>(skip / 2, discard)) return false;
        if (skip % 2 != 0) engine.next_u32();
        return true;
      }
      return move_on<Engine>(skip, discard);
    }
  }
  if (format == StreamFormat::u32 && !generators::CongruentialEngine<Engine>) {
    return skip_in_pieces(skip, [&engine](std::uint64_t n) {
      for (std::uint64_t i = 0; i < n; ++i) engine.next_u32();
    });
  }
  return move_on<Engine>(skip, [&engine](std::uint64_t n) { engine.jump(n); });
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
  const auto write = [&](auto& engine) {
    if (!skip_items(engine, plan.format, plan.skip)) return stopped();
    return write_in_format(plan.format, engine, plan.count);
  };
  if (const generators::Reference* chosen = plan.generator.reference()) {
    generators::Reference reference = *chosen;
    return std::visit(write, reference);
  }
  return generators::with_engine(*plan.generator.selection(), [&](auto engine) {
    // Selection 1 takes any 32-bit value, read as the signed state:
    // 4294967295 is -1.
    engine = engine.at(static_cast<std::uint32_t>(plan.start.value_or(1)));
    return write(engine);
  });
}

}  // namespace cli
