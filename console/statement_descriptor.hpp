// The statement descriptor: the constant byte string that describes one read
// or write statement and its items, with the operands that go with it.
//
// The bytes keep the item codes and bit fields of the record format; where a
// descriptor once carried a far address, the address now comes from the
// descriptor's own address list (bit 1 of the item byte clear) or from the
// argument list of the call (bit 1 set), in item order.
//
// How a statement is written down, for example:
//
//   " SEED = " with ISEED, by value (header, text item 0xAB with its length
//   byte, integer value 0x4E, end byte, filler):
//     constexpr std::uint8_t seed_int[] = {0x00, item::character_constant,
//                                          item::length_in_next_byte, 8,
//                                          item::integer_value, item::end_of_statement};
//     const Argument arguments[] = {Argument::of_address(" SEED = "), Argument::of_value(ISEED)};
//     write_statement(StatementDescriptor{seed_int}, arguments);
//
//   " ZMAX = " with ZMAX, whose address is held by the descriptor (0x31):
//     constexpr std::uint8_t zmax_bytes[] = {0x00, item::character_constant,
//                                            item::length_in_next_byte, 8,
//                                            item::double_address, item::end_of_statement};
//     constexpr const void* zmax_addresses[] = {&ZMAX};  // ZMAX a static double
//     const Argument arguments[] = {Argument::of_address(" ZMAX = ")};
//     write_statement(StatementDescriptor{zmax_bytes, zmax_addresses}, arguments);
//
//   "SECONDS = " with a double temporary whose address is in the argument
//   list (0x33): bytes 00 AB 20 0A 33 00, arguments {text, &temporary}.
//
//   A read of IGEN (00 0D <address> 00 00, the address now in the list):
//     static constexpr IntegerRead read_igen{&IGEN};
//     read_statement(read_igen.descriptor());
//
// The text of a character item needs no terminating zero: its length is the
// byte after 0x20.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace console {

// Item bytes, built from the bit fields: bits 5-2 the item type, bit 6 the
// operand is the value itself, bit 1 the operand is in the argument list,
// bit 0 a far address, bit 7 a repeat count (character: length byte) follows.
namespace item {
inline constexpr std::uint8_t character_constant = 0xAB;   // type 10, list, far; then 0x20, length
inline constexpr std::uint8_t integer_value = 0x4E;        // type 3, by value, from the list
inline constexpr std::uint8_t single_address = 0x2D;       // type 11, address in the descriptor
inline constexpr std::uint8_t double_address = 0x31;       // type 12, address in the descriptor
inline constexpr std::uint8_t double_list_address = 0x33;  // type 12, address from the list
inline constexpr std::uint8_t integer_address = 0x0D;  // type 3, address in the descriptor (reads)

inline constexpr std::uint8_t length_in_next_byte = 0x20;  // length descriptor of a character item
inline constexpr std::uint8_t end_of_statement = 0x00;     // finish the record or the line
inline constexpr std::uint8_t end_keep_record = 0x01;      // stop without finishing it

enum class Type : std::uint8_t {
  integer32 = 3,
  character = 10,
  single = 11,
  double_precision = 12
};

constexpr Type type_of(std::uint8_t code) {
  return static_cast<Type>((code >> 2) & 0x0F);
}
constexpr bool operand_is_value(std::uint8_t code) {
  return (code & 0x40) != 0;
}
constexpr bool operand_in_list(std::uint8_t code) {
  return (code & 0x02) != 0;
}
// Bit 7 of a numeric item: a repeat-count byte follows (arrays; not used).
constexpr bool repeat_count_follows(std::uint8_t code) {
  return (code & 0x80) != 0;
}

// The length descriptor of a character item: high nibble 2, the length is in
// the next byte; low nibble 0, one element.
constexpr bool length_descriptor_supported(std::uint8_t byte) {
  return byte == length_in_next_byte;
}

static_assert(type_of(character_constant) == Type::character);
static_assert(type_of(integer_value) == Type::integer32 && operand_is_value(integer_value) &&
              operand_in_list(integer_value));
static_assert(type_of(single_address) == Type::single && !operand_in_list(single_address));
static_assert(type_of(double_address) == Type::double_precision &&
              !operand_in_list(double_address));
static_assert(type_of(double_list_address) == Type::double_precision &&
              operand_in_list(double_list_address));
static_assert(type_of(integer_address) == Type::integer32 && !operand_is_value(integer_address) &&
              !operand_in_list(integer_address));
}  // namespace item

struct StatementDescriptor {
  std::span<const std::uint8_t> bytes;          // header, items, end byte
  std::span<const void* const> addresses = {};  // operands kept in the descriptor, in item order
};

// One operand of the argument list: an address or a 32-bit value.
struct Argument {
  const void* address = nullptr;
  std::int32_t value = 0;

  static constexpr Argument of_address(const void* a) { return Argument{a, 0}; }
  static constexpr Argument of_value(std::int32_t v) { return Argument{nullptr, v}; }
};

// The bytes of a read of one 32-bit integer: header, item 0x0D whose address
// is the descriptor's first address, end byte (finish the line), filler.
inline constexpr std::uint8_t integer_read_bytes[] = {0x00, item::integer_address,
                                                      item::end_of_statement, 0x00};

// A read statement of one 32-bit integer into a variable of the program.
// Requires `target` to outlive every use of the descriptor (the program's
// variables are static).
class IntegerRead {
 public:
  explicit constexpr IntegerRead(std::int32_t* target) : address_{target} {}
  constexpr StatementDescriptor descriptor() const { return {integer_read_bytes, address_}; }

 private:
  const void* address_[1];
};

// Walks a descriptor and its argument list from front to back. A descriptor is
// constant program text, so running past its bytes, its addresses or its
// arguments is a fault of the program itself: it stops the process at once
// rather than read beyond them.
class DescriptorCursor {
 public:
  explicit constexpr DescriptorCursor(const StatementDescriptor& descriptor,
                                      std::span<const Argument> arguments = {})
      : descriptor_(descriptor), arguments_(arguments) {}

  std::uint8_t next_byte() {
    if (next_byte_ >= descriptor_.bytes.size()) malformed();
    return descriptor_.bytes[next_byte_++];
  }
  const void* next_address() {
    if (next_address_ >= descriptor_.addresses.size()) malformed();
    return descriptor_.addresses[next_address_++];
  }
  const Argument& next_argument() {
    if (next_argument_ >= arguments_.size()) malformed();
    return arguments_[next_argument_++];
  }

  // A descriptor the statements cannot interpret: a fault of the program.
  [[noreturn]] static void malformed() { std::abort(); }

 private:
  StatementDescriptor descriptor_;
  std::span<const Argument> arguments_;
  std::size_t next_byte_ = 0;
  std::size_t next_address_ = 0;
  std::size_t next_argument_ = 0;
};

}  // namespace console
