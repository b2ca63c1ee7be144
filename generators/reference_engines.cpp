#include "generators/reference_engines.hpp"

#include <array>

#include "generators/shown_text.hpp"

namespace generators {

namespace {

template <typename Engine>
Reference make_default() {
  return Reference{std::in_place_type<Engine>};
}

// The descriptions: the recurrence or algorithm, the state and its default
// seed, how the double and the 32-bit word are formed, the cost of a jump.
// "canonical" is std::generate_canonical<double, 53>'s combination of k
// outputs, S / R^k, rounded once to nearest.
constexpr std::array rows {
  ReferenceRow{"std-minstd-rand0",
               "std::minstd_rand0: x <- 16807 x mod 2^31-1, 31-bit state, seed 1; double "
               "canonical of 2 outputs; u32 floor(u 2^32); jump O(log n)",
               make_default<StdMinstdRand0>},
      ReferenceRow{"std-minstd-rand",
                   "std::minstd_rand: x <- 48271 x mod 2^31-1, 31-bit state, seed 1; double "
                   "canonical of 2 outputs; u32 floor(u 2^32); jump O(log n)",
                   make_default<StdMinstdRand>},
      ReferenceRow{"std-mt19937",
                   "std::mt19937: Mersenne Twister, 19937-bit state (624 words), seed 5489; double "
                   "canonical of 2 outputs; u32 its output; jump O(n)",
                   make_default<StdMt19937>},
      ReferenceRow{"std-mt19937-64",
                   "std::mt19937_64: 64-bit Mersenne Twister, 19937-bit state (312 words), seed "
                   "5489; double canonical of 1 output; u32 low half then high half; jump O(n)",
                   make_default<StdMt19937_64>},
      ReferenceRow{"std-ranlux24",
                   "std::ranlux24: 24-bit subtract-with-carry (24 words) keeping 23 of 223, seed "
                   "19780503; double canonical of 3 outputs; u32 floor(u 2^32); jump O(n)",
                   make_default<StdRanlux24>},
      ReferenceRow{"std-ranlux48",
                   "std::ranlux48: 48-bit subtract-with-carry (12 words) keeping 11 of 389, seed "
                   "19780503; double canonical of 2 outputs; u32 floor(u 2^32); jump O(n)",
                   make_default<StdRanlux48>},
      ReferenceRow{"std-knuth-b",
                   "std::knuth_b: minstd_rand0 (seed 1) through a 256-entry shuffle table; double "
                   "canonical of 2 outputs; u32 floor(u 2^32); jump O(n)",
                   make_default<StdKnuthB>},
#if RNGCMP_PCG
      ReferenceRow{"pcg32",
                   "pcg32: PCG XSH-RR, 64-bit LCG state, seed 0xcafef00dd15ea5e5, default stream; "
                   "double output 2^-32; u32 its output; jump O(log n)",
                   make_default<Pcg32>},
      ReferenceRow{"pcg64",
                   "pcg64: PCG XSL-RR, 128-bit LCG state, seed 0xcafef00dd15ea5e5, default "
                   "stream; double top 53 bits 2^-53; u32 low half then high half; jump O(log n)",
                   make_default<Pcg64>},
#endif
};

// The row of a generator held in a Reference: rows follow the variant's
// alternatives, and the parametric generator, last, has none.
const ReferenceRow* row_of(const Reference& generator) {
  const std::size_t index = generator.index();
  return index < rows.size() ? &rows[index] : nullptr;
}
static_assert(std::variant_size_v<Reference> == rows.size() + 1,
              "one row per fixed alternative of Reference, the parametric one last");

}  // namespace

std::span<const ReferenceRow> reference_rows() {
  return rows;
}

ReferenceParse parse_reference(std::string_view text) {
  for (const ReferenceRow& row : rows) {
    if (row.name == text) return ReferenceParse{row.make(), {}};
  }
  if (looks_like_mcg(text)) {
    McgParse parsed = parse_mcg(text);
    if (!parsed.parameters) return ReferenceParse{std::nullopt, std::move(parsed.error)};
    return ReferenceParse{Reference{std::in_place_type<ParametricMcg>, *parsed.parameters}, {}};
  }
#if !RNGCMP_PCG
  if (text == "pcg32" || text == "pcg64") {
    return ReferenceParse{std::nullopt, "generator '" + std::string(text) +
                                            "': this build has no PCG (it needs libpcg-cpp-dev)"};
  }
#endif
  return ReferenceParse{std::nullopt, "unknown generator '" + shown_text(text) + "'"};
}

std::string reference_name(const Reference& generator) {
  if (const ReferenceRow* row = row_of(generator)) return std::string(row->name);
  return mcg_name(std::get<ParametricMcg>(generator).parameters());
}

std::string reference_description(const Reference& generator) {
  if (const ReferenceRow* row = row_of(generator)) return std::string(row->description);
  return mcg_description(std::get<ParametricMcg>(generator).parameters());
}

void jump(Reference& generator, std::uint64_t n) {
  std::visit([n](auto& engine) { engine.jump(n); }, generator);
}

}  // namespace generators
