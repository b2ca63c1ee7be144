// The host traps installed at start-up: an unexpected exception of the host's
// own arithmetic still ends in the program's report and status. Only x86 can
// trap floating-point exceptions and integer division; elsewhere the
// program's own checks are the only source of these reports.

#include "support/floating_environment.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <string>

#include "support/termination.hpp"
#include "tests/child_process.hpp"

namespace {

#if defined(__x86_64__) || defined(__i386__)

volatile double zero = 0.0;
volatile double one = 1.0;
volatile double largest = DBL_MAX;
volatile double result;

TEST(HostTraps, EndInTheMathReport) {
  const struct {
    const char* name;
    void (*operation)();
    const char* report;
    int status;
  } cases[] = {
      {"0/0", [] { result = zero / zero; }, "M6101: MATH\r\n- floating-point error: invalid\r\n",
       129},
      {"1/0", [] { result = one / zero; }, "M6103: MATH\r\n- floating-point error: divide by 0\r\n",
       131},
      {"max*2", [] { result = largest * 2.0; },
       "M6104: MATH\r\n- floating-point error: overflow\r\n", 132},
      {"integer 1/0",
       [] {
         asm volatile("xorl %%ecx, %%ecx\n\tmovl $1, %%eax\n\tcltd\n\tidivl %%ecx" ::
                          : "eax", "ecx", "edx");
       },
       "R6003\r\n- integer divide by 0\r\n", 255},
  };
  for (const auto& c : cases) {
    // The child ends through the exit sequence, as the program always does:
    // the x87 unit of a 32-bit build traps only at its next instruction, so
    // the overflow of the last store is delivered there, no later.
    const auto outcome = testing_support::run_in_child([&] {
      support::establish_floating_environment();
      c.operation();
      support::exit_program(0);
    });
    EXPECT_EQ(outcome.err, std::string("\r\nrun-time error ") + c.report) << c.name;
    EXPECT_EQ(outcome.status, c.status) << c.name;
  }
}

TEST(HostTraps, AreGoneAfterTheEnvironmentIsRemoved) {
  const auto outcome = testing_support::run_in_child([] {
    support::establish_floating_environment();
    support::remove_floating_environment();
    result = one / zero;  // the default result, infinity, without a trap
    _exit(result > DBL_MAX ? 0 : 1);
  });
  EXPECT_EQ(outcome.status, 0);
}

#endif

}  // namespace
