#include "support/error_numbers.hpp"

namespace support {

std::string_view message_text(RunTimeError error) {
  switch (error) {
    case RunTimeError::integer_overflow:
      return "integer value out of range";
    case RunTimeError::invalid_integer:
      return "invalid character in integer";
    case RunTimeError::base_after_base:
      return "radix already given";
    case RunTimeError::base_out_of_range:
      return "radix outside 2 to 36";
    case RunTimeError::record_too_long:
      return "input line or value too long";
    case RunTimeError::write_access_denied:
      return "write to the console refused";
    case RunTimeError::write_no_space:
      return "no space left on device";
    case RunTimeError::read_failed:
      return "cannot read standard input";
    case RunTimeError::end_of_file:
      return "end of file encountered";
    case RunTimeError::zero_repeat_count:
      return "repeat count is zero";
    case RunTimeError::second_repeat_count:
      return "more than one repeat count";
    case RunTimeError::quoted_integer:
      return "quoted or parenthesised value for an integer";
    case RunTimeError::field_too_wide:
      return "field too wide for a record";
    case RunTimeError::no_console_memory:
      return "not enough memory for the console";
  }
  return "unknown error";
}

std::string_view kind_text(MathErrorKind error) {
  switch (error) {
    case MathErrorKind::invalid:
      return "invalid";
    case MathErrorKind::divide_by_zero:
      return "divide by 0";
    case MathErrorKind::overflow:
      return "overflow";
    case MathErrorKind::denormal:
      return "denormal";
    case MathErrorKind::underflow:
      return "underflow";
    case MathErrorKind::inexact:
      return "inexact";
    case MathErrorKind::unemulated:
      return "unemulated";
    case MathErrorKind::square_root:
      return "square root";
    case MathErrorKind::unnamed:
      return "";
    case MathErrorKind::stack_overflow:
      return "stack overflow";
    case MathErrorKind::stack_underflow:
      return "stack underflow";
    case MathErrorKind::explicitly_generated:
      return "explicitly generated";
  }
  return "";
}

std::string_view message_text(StartupError error) {
  switch (error) {
    case StartupError::integer_divide_by_zero:
      return "integer divide by 0";
    case StartupError::stack_overflow:
      return "stack overflow";
    case StartupError::no_floating_point:
      return "floating-point support not loaded";
    case StartupError::no_environment_space:
      return "not enough space for environment";
  }
  return "";
}

}  // namespace support
