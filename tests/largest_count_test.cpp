// The largest count, 2147483647, on the real program: the loop runs through
// every state of each generator and ends without its index wrapping. The
// expected lines follow from the periods: the Lehmer generators return to 1
// after 2147483646 steps, so the last step gives 16807 again and the extremes
// are those of the whole range; the congruential generator has period 2^30,
// so 2 x 2^30 - 1 steps end on the predecessor of 1, 663608941^-1 mod 2^32 =
// 1321261925.

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/child_process.hpp"

namespace {

struct LargestCountCase {
  const char* selection;
  const char* report;  // the three report lines before SECONDS
};

const LargestCountCase cases[] = {
    {"1",
     "\r\n ZMAX =   9.999999995343387E-001\r\n ZMIN =   1.084202172485504E-019"
     "\r\n SEED =  1321261925\r\n"},
    {"2",
     "\r\n ZMAX =   9.999999993015081E-001\r\n ZMIN =   4.656612874161595E-010"
     "\r\n SEED =       16807\r\n"},
    {"3",
     "\r\n ZMAX =   9.999999995343387E-001\r\n ZMIN =   4.656612875245797E-010"
     "\r\n SEED =    16807.000000000000000\r\n"},
    {"4", "\r\n YMAX =    9.999998E-01\r\n YMIN =    4.656612E-10\r\n SEED =       16807\r\n"},
};

class LargestCount : public ::testing::TestWithParam<LargestCountCase> {};

TEST_P(LargestCount, DrawsEveryNumberAndReports) {
  const LargestCountCase& c = GetParam();
  const auto result = testing_support::run_program(testing_support::program_path(),
                                                   std::string(c.selection) + "\n2147483647\n0\n");
  const std::string prompt = "ENTER NUMBER OF RANDOM NUMBERS";
  const auto report_start = result.out.find(prompt);
  ASSERT_NE(report_start, std::string::npos);
  const std::string after_prompt = result.out.substr(report_start + prompt.size());
  EXPECT_EQ(after_prompt.substr(0, std::char_traits<char>::length(c.report)), c.report);
  EXPECT_TRUE(std::regex_search(after_prompt, std::regex("\r\nSECONDS = [ 0-9.E+-]{24}\r\n")))
      << after_prompt;
  EXPECT_EQ(result.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Selections, LargestCount, ::testing::ValuesIn(cases),
                         [](const auto& info) {
                           return std::string("Selection") + info.param.selection;
                         });

}  // namespace
