#include "battery/battery_tests.hpp"

#include <vector>

namespace battery {

void validate(const TestParameters& test) {
  std::visit([](const auto& parameters) { validate(parameters); }, test);
}

std::uint64_t block_numbers(const TestParameters& test) {
  return std::visit([](const auto& parameters) { return block_numbers(parameters); }, test);
}

std::size_t tally_size(const TestParameters& test) {
  return std::visit([](const auto& parameters) { return tally_size(parameters); }, test);
}

void tally_block(const TestParameters& test, NumberSource& source, std::span<std::uint64_t> tally) {
  std::visit([&](const auto& parameters) { tally_block(parameters, source, tally); }, test);
}

TestResult evaluate(const TestParameters& test, std::span<const std::uint64_t> tally,
                    std::uint64_t blocks) {
  return std::visit([&](const auto& parameters) { return evaluate(parameters, tally, blocks); },
                    test);
}

TestResult run_test(const TestParameters& test, NumberSource& source, std::uint64_t blocks) {
  validate(test);
  std::vector<std::uint64_t> tally(tally_size(test), 0);
  for (std::uint64_t block = 0; block < blocks; ++block) tally_block(test, source, tally);
  return evaluate(test, tally, blocks);
}

}  // namespace battery
