// The constants of the runs-up test for n independent uniform numbers whose
// runs (maximal increasing stretches, the last one ending with the sequence)
// are counted by length 1, 2, 3, 4, 5 and >= 6. The counts' mean is
// n b + c and their covariance n S + T exactly once n >= 14; the test uses
// b, c and A = S^-1.
//
// Derived exactly in rational arithmetic: the relative order of the numbers
// is a random permutation, built one element at a time (the new element's
// rank among the first i + 1 is uniform); a recursion over the last
// element's rank and the current run's length carries the first and second
// moments of the counts, for n = 16, 17, 18, whose differences give b and S
// (the same from both pairs). A is S inverted exactly, rounded to double.
// b agrees with Knuth's 1/6, 5/24, 11/120, 19/720, 29/5040, 1/840 and A with
// his table to its five figures (tests/quality_more_tests_test.cpp derives both
// again).
#pragma once

#include <array>

namespace battery {

inline constexpr int run_classes = 6;

// The counts' mean per number: b_i = 1/6, 5/24, 11/120, 19/720, 29/5040, 1/840.
inline constexpr std::array<double, run_classes> runs_up_rate{1.0 / 6,    5.0 / 24,    11.0 / 120,
                                                              19.0 / 720, 29.0 / 5040, 1.0 / 840};

// The rest of the mean, c = E(counts) - n b: 2/3, 1/24, -7/60, -47/720, -13/630, -29/5040.
inline constexpr std::array<double, run_classes> runs_up_offset{
    2.0 / 3, 1.0 / 24, -7.0 / 60, -47.0 / 720, -13.0 / 630, -29.0 / 5040};

// A = S^-1, S the covariance of the counts per number.
inline constexpr std::array<std::array<double, run_classes>, run_classes> runs_up_inverse{{
    {4529.3536459687903, 9044.9020785000776, 13567.945220995269, 18091.267213474664,
     22614.71386774689, 27892.15883651777},
    {9044.9020785000776, 18097.02543445694, 27139.455190145025, 36186.649289760957,
     45233.819845609141, 55788.831062952544},
    {13567.945220995269, 27139.455190145025, 40721.332025378215, 54281.265638700446,
     67852.044551180603, 83684.570464780918},
    {18091.267213474664, 36186.649289760957, 54281.265638700446, 72413.608184786281,
     90470.078876317479, 111580.11003176274},
    {22614.71386774689, 45233.819845609141, 67852.044551180603, 90470.078876317479,
     113261.81500341716, 139475.55458338271},
    {27892.15883651777, 55788.831062952544, 83684.570464780918, 111580.11003176274,
     139475.55458338271, 172860.17010641276},
}};

}  // namespace battery
