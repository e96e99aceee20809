// Edit descriptors against outputs of a Fortran compiler (gfortran 12), taken once by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "utilities/fortran_format.h"

TEST(FortranFormat, edit_descriptors_match_fortran_output) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {fmt_f(3.14159f, 8, 3), "   3.142"},
      {fmt_f(-0.0004f, 8, 3), "  -0.000"},
      {fmt_f(123.4f, 4, 1), "****"},
      {fmt_f(2.5f, 5, 0), "   2."},
      {fmt_f(0.005f, 6, 2), "  0.00"},
      {fmt_f(-0.005f, 6, 2), " -0.00"},
      {fmt_f(0.5f, 6, 3), " 0.500"},
      {fmt_f(0.5f, 4, 3), ".500"},
      {fmt_e(3.14159f, 12, 4), "  0.3142E+01"},
      {fmt_e(0.0, 12, 4), "  0.0000E+00"},
      {fmt_e(-1.0e-30f, 10, 3), "-0.100E-29"},
      {fmt_e(3.14159e100, 12, 4, 3), " 0.3142E+101"},
      {fmt_e(1.0e100, 9, 2), " 0.10+101"},
      {fmt_es(3.14159f, 12, 4), "  3.1416E+00"},
      {fmt_i(7, 5, 3), "  007"},
      {fmt_i0(-42), "-42"},
      {fmt_i(12345, 3), "***"},
      {fmt_i(-5, 4), "  -5"},
      {fmt_a("abc", 5), "  abc"},
      {fmt_a("abcdef", 3), "abc"},
      {fmt_x(3), "   "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(FortranFormat, list_directed_records_match_fortran_output) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {ListDirected() << 5, "           5"},
      {ListDirected() << -123, "        -123"},
      {ListDirected() << 1.0f, "   1.00000000    "},
      {ListDirected() << 0.1f, "  0.100000001    "},
      {ListDirected() << 123456.7f, "   123456.703    "},
      {ListDirected() << 1.0e10f, "   1.00000000E+10"},
      {ListDirected() << 1.0e-5f, "   9.99999975E-06"},
      {ListDirected() << -1.0f, "  -1.00000000    "},
      {ListDirected() << 0.0f, "   0.00000000    "},
      {ListDirected() << 1.0e9f, "   1.00000000E+09"},
      {ListDirected() << 0.09999f, "   9.99900028E-02"},
      {ListDirected() << 12345678.0f, "   12345678.0    "},
      {ListDirected() << 123456789.0f, "   123456792.    "},
      {ListDirected() << 1.0, "   1.0000000000000000     "},
      {ListDirected() << 0.1, "  0.10000000000000001     "},
      {ListDirected() << -2.5e10, "  -25000000000.000000     "},
      {ListDirected() << 1.0e-300, "   1.0000000000000000E-300"},
      {ListDirected() << "abc" << 5 << 2.5f, " abc           5   2.50000000    "},
      {ListDirected() << "Year: " << 2010 << ", Julein day: " << 0, " Year:         2010 , Julein day:            0"},
      {ListDirected() << true << "x" << 7 << "y", " T x           7 y"},
      {ListDirected() << "a" << "b", " ab"},
      {ListDirected() << 3 << 4, "           3           4"},
      {ListDirected() << 1.0f << 2.0f, "   1.00000000       2.00000000    "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// Single-precision list-directed items are written by a conversion of their own (whole
// fields go out in that form), so they are checked against the G layout composed from the
// C library's printf: fixed point in 12 columns and 4 blank exponent columns when
// 0.1 <= |v| < 10^9 after rounding to 9 digits (and for zero), else ES16.8E2, after a blank.
TEST(FortranFormat, list_directed_reals_follow_the_g_layout_at_every_magnitude) {
  auto reference = [](float f) {
    const double v = f;
    char e[32], out[64];
    std::snprintf(e, sizeof e, "%.8e", v);
    const int ex = std::atoi(std::strchr(e, 'e') + 1) + 1;
    if (v == 0.0 || (ex >= 0 && ex <= 9))
      std::snprintf(out, sizeof out, " %#12.*f    ", v == 0.0 ? 8 : 9 - ex, v);
    else
      std::snprintf(out, sizeof out, " %16.8E", v);
    return std::string(out);
  };
  std::mt19937 bits(20261217);
  int checked = 0;
  auto check = [&](float v) {
    ++checked;
    ASSERT_EQ(ld_real(v), reference(v)) << "value " << static_cast<double>(v);
  };
  // Random bit patterns cover every exponent; the neighbours of each power of ten are
  // where the rounding to nine digits moves the value into the next decade.
  for (int k = 0; k < 400000; ++k) {
    const std::uint32_t u = bits();
    float v;
    std::memcpy(&v, &u, sizeof v);
    if (std::isfinite(v)) check(v);
  }
  for (int e = -45; e <= 38; ++e) {
    float up = std::pow(10.0f, static_cast<float>(e)), down = up;
    for (int j = 0; j < 20; ++j, up = std::nextafter(up, INFINITY), down = std::nextafter(down, 0.0f)) {
      check(up);
      check(-down);
    }
  }
  check(0.0f);
  check(-0.0f);
  EXPECT_GT(checked, 300000);
  EXPECT_EQ(ld_real(std::nanf("")), std::string(14, ' ') + "NaN");
}

// Repeated groups: a record longer than its group goes on over new lines, a record
// that ends early just ends, and a value too wide fills its field with asterisks.
TEST(FortranFormat, repeated_groups_start_a_new_line_when_a_record_outruns_its_layout) {
  std::vector<double> thirty_five;
  for (int k = 1; k <= 35; ++k) thirty_five.push_back(0.001 * k);
  const std::vector<std::string> lines = fmt_repeat(thirty_five, 16, {'F', 7, 3});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 16u * 7u);
  EXPECT_EQ(lines[1].size(), 16u * 7u);
  EXPECT_EQ(lines[2], "  0.033  0.034  0.035");
  EXPECT_EQ(lines[0].substr(0, 14), "  0.001  0.002");

  struct C {
    std::vector<double> values;
    int k;
    FortranItem item;
    std::vector<std::string> expected;
  };
  const std::vector<C> cases = {
      {{1, 0, 12}, 16, {'I', 5}, {"    1    0   12"}},
      {{12345.5, -0.25}, 17, {'F', 8, 3, 1}, {" ********   -0.250"}},
      {{0.08, 0.1, 0.12, 0.14, 0.16, 0.18}, 5, {'E', 15, 7},
       {"  0.8000000E-01  0.1000000E+00  0.1200000E+00  0.1400000E+00  0.1600000E+00", "  0.1800000E+00"}},
      {{}, 16, {'F', 7, 3}, {""}},
      {{1000.0, 12.26}, 16, {'F', 5, 1}, {"***** 12.3"}},
  };
  for (const C& c : cases) EXPECT_EQ(fmt_repeat(c.values, c.k, c.item), c.expected) << c.expected[0];
}
