// What every generator offers as an engine: a small value holding its
// state, stepped one number at a time, that can jump ahead. The timed loop,
// the stream, the scans and the battery's sources are written once over
// this shape, so a new generator is one engine type and one row of a table.
//
// Engine:
//   E::result_type  the type of the number drawn: double, or float for a
//                   generator whose users get singles (RANPS)
//   E::state_type   the type of state() (a 32-bit seed, a double, or the
//                   whole engine where the state is large)
//   e.next()        one step: the number of the new state, as the
//                   generator's users get it, in [0, 1]
//   e.next_u32()    the next 32-bit word of a raw stream: the generator's
//                   own 32-bit output where it has one, else floor(u 2^32)
//                   of next()'s u
//   e.jump(n)       the state after n calls of next(), by repeated squaring
//                   where the generator allows (O(log n)), else by stepping
//   e.state()       the state, as the generator reports it
//   copies and ==   an engine is a value: a copy draws the same numbers, and
//                   two engines are equal when they will
//
// CongruentialEngine, an Engine of x <- a x mod m whose every state is a
// residue (the exact analysis works on these):
//   e.multiplier()  a, prime to m
//   e.modulus()     m, as a Modulus
//   e.residue()     the state as x in 1 .. m - 1 (a 32-bit seed read as its
//                   unsigned pattern)
//   e.at(x)         the same generator at the state x; requires 1 <= x < m
//                   and x prime to m
//   e.predecessor() the same generator one step back, at x a^-1 mod m, so
//                   that e.predecessor().next() leaves e's state
#pragma once

#include <concepts>
#include <cstdint>

#include "generators/modulus.hpp"

namespace generators {

template <typename E>
concept Engine = std::copy_constructible<E> && std::equality_comparable<E> &&
    requires(E engine, const E& held, std::uint64_t n) {
  typename E::result_type;
  typename E::state_type;
  requires std::same_as<typename E::result_type, double> ||
      std::same_as<typename E::result_type, float>;
  { engine.next() } -> std::same_as<typename E::result_type>;
  { engine.next_u32() } -> std::same_as<std::uint32_t>;
  { engine.jump(n) } -> std::same_as<void>;
  { held.state() } -> std::convertible_to<typename E::state_type>;
};

template <typename E>
concept CongruentialEngine = Engine<E> && requires(const E& held, std::uint64_t x) {
  { held.multiplier() } -> std::same_as<std::uint64_t>;
  { held.modulus() } -> std::same_as<Modulus>;
  { held.residue() } -> std::same_as<std::uint64_t>;
  { held.at(x) } -> std::same_as<E>;
  { held.predecessor() } -> std::same_as<E>;
};

// The next number as a double: a single widens exactly.
template <Engine E>
double next_double(E& engine) {
  return static_cast<double>(engine.next());
}

}  // namespace generators
