#include "generators/chacha.hpp"

#include <bit>

namespace generators {

namespace {

// "expand 32-byte k" as four little-endian words.
constexpr std::array<std::uint32_t, 4> sigma = {0x61707865, 0x3320646e, 0x79622d32, 0x6b206574};

// RFC 8439, 2.1: a += b; d ^= a; d <<<= 16; c += d; b ^= c; b <<<= 12;
// a += b; d ^= a; d <<<= 8; c += d; b ^= c; b <<<= 7.
void quarter_round(ChaChaBlock& x, int a, int b, int c, int d) {
  auto& xa = x[static_cast<std::size_t>(a)];
  auto& xb = x[static_cast<std::size_t>(b)];
  auto& xc = x[static_cast<std::size_t>(c)];
  auto& xd = x[static_cast<std::size_t>(d)];
  xa += xb;
  xd = std::rotl(xd ^ xa, 16);
  xc += xd;
  xb = std::rotl(xb ^ xc, 12);
  xa += xb;
  xd = std::rotl(xd ^ xa, 8);
  xc += xd;
  xb = std::rotl(xb ^ xc, 7);
}

}  // namespace

ChaChaBlock chacha_block(int rounds, const ChaChaState& state) {
  ChaChaBlock input{};
  for (std::size_t i = 0; i < 4; ++i) input[i] = sigma[i];
  for (std::size_t i = 0; i < 8; ++i) input[4 + i] = state.key[i];
  input[12] = static_cast<std::uint32_t>(state.counter);
  input[13] = static_cast<std::uint32_t>(state.counter >> 32);
  input[14] = static_cast<std::uint32_t>(state.stream);
  input[15] = static_cast<std::uint32_t>(state.stream >> 32);
  ChaChaBlock x = input;
  // RFC 8439, 2.3: each double round a column round then a diagonal round.
  for (int i = 0; i < rounds; i += 2) {
    quarter_round(x, 0, 4, 8, 12);
    quarter_round(x, 1, 5, 9, 13);
    quarter_round(x, 2, 6, 10, 14);
    quarter_round(x, 3, 7, 11, 15);
    quarter_round(x, 0, 5, 10, 15);
    quarter_round(x, 1, 6, 11, 12);
    quarter_round(x, 2, 7, 8, 13);
    quarter_round(x, 3, 4, 9, 14);
  }
  for (std::size_t i = 0; i < 16; ++i) x[i] += input[i];
  return x;
}

}  // namespace generators
