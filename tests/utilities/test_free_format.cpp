/*
 * Checks how a card line is cut into tokens, how number texts are converted, and how FreeReader
 * steps through a line filling typed variables. Conversions give an empty result for text they
 * refuse, and a reader reports the same case by returning false.
 */
#include <gtest/gtest.h>

#include "utilities/free_format.h"

namespace {
std::vector<std::string> texts(std::string_view line) {
  std::vector<std::string> out;
  // A null value is shown as "<null>" so that it differs from a token with empty text.
  for (const auto& t : free_tokens(line)) out.push_back(t.empty ? "<null>" : t.text);
  return out;
}
}  // namespace

TEST(FreeFormat, tokens_follow_the_free_format_rules) {
  using V = std::vector<std::string>;
  struct Case {
    const char* line;
    V want;
  };
  // Blanks around one comma belong to the same separator, while two commas enclose a null value. A
  // slash standing alone ends the line, but one inside a word is kept. A doubled quote becomes one
  // only within quotes of its own kind.
  const Case cases[] = {
      {"GRID_ORIGIN_X 1000 ft", {"GRID_ORIGIN_X", "1000", "ft"}},
      {"A\t1,2 , 3", {"A", "1", "2", "3"}},
      {"A 1,,3", {"A", "1", "<null>", "3"}},
      {"X 1.0 m/s", {"X", "1.0", "m/s"}},
      {"X runs/a.h5 p", {"X", "runs/a.h5", "p"}},
      {"X 1.0 / 2.0", {"X", "1.0"}},
      {"X 'a b, c/d' \"it''s\"", {"X", "a b, c/d", "it''s"}},
      {"X 'it''s'", {"X", "it's"}},
      {"X 20 deg C", {"X", "20", "deg", "C"}},
      {"   ", {}},
      {"X 'unterminated", {"X", "unterminated"}},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(c.line), c.want) << c.line;
}

TEST(FreeFormat, numbers_follow_fortran_input_rules) {
  EXPECT_EQ(parse_fortran_real("1.5D+02").value(), 150.0);
  EXPECT_EQ(parse_fortran_real(".5").value(), 0.5);
  EXPECT_EQ(parse_fortran_real("-3").value(), -3.0);
  EXPECT_EQ(parse_fortran_real("2.").value(), 2.0);
  EXPECT_FALSE(parse_fortran_real("abc"));
  EXPECT_FALSE(parse_fortran_real("1e"));
  EXPECT_FALSE(parse_fortran_real("1.0m"));
  EXPECT_FALSE(parse_fortran_real("."));
  // Numbers too large for their kind give no value instead of an infinity.
  EXPECT_FALSE(parse_fortran_real("1e400"));
  EXPECT_FALSE(parse_fortran_real("-2D999"));
  EXPECT_EQ(parse_fortran_real("1e39").value(), 1e39);
  EXPECT_TRUE(fortran_real_overflows("1e400"));
  EXPECT_FALSE(fortran_real_overflows("1e39"));
  // Both "1e400" and "abc" convert to nothing; this function tells them apart.
  EXPECT_FALSE(fortran_real_overflows("abc"));
  EXPECT_FALSE(parse_fortran_float("1e39"));
  EXPECT_FALSE(parse_fortran_float("-3.5e38"));
  EXPECT_EQ(parse_fortran_float("3.4e38").value(), 3.4e38f);
  // Too small a number becomes zero, whereas too large a one gives no value.
  EXPECT_EQ(parse_fortran_float("1e-50").value(), 0.0f);
  {
    FreeReader big("1e39 1e39");
    float f = 1.0f;
    double d = 0.0;
    EXPECT_FALSE(big.read(f));
    EXPECT_EQ(f, 1.0f);
    EXPECT_TRUE(big.read(d));
    EXPECT_EQ(d, 1e39);
  }
  EXPECT_EQ(parse_fortran_int("+42").value(), 42);
  EXPECT_FALSE(parse_fortran_int("4.0"));
  EXPECT_FALSE(parse_fortran_int("-"));

  // The tokens are CARD, 3, a null value, abc and 2.5. Reading the null value succeeds without
  // storing anything, so a caller must set its default beforehand.
  FreeReader rd("CARD 3 , , abc 2.5");
  std::string key;
  int n = 0, keep = 7;
  float x = 0;
  ASSERT_TRUE(rd.read(key));
  ASSERT_TRUE(rd.read(n));
  ASSERT_TRUE(rd.read(keep));  // null value leaves the field as it was
  EXPECT_EQ(keep, 7);
  EXPECT_FALSE(rd.read(x));    // "abc" is not a number and is not consumed
  // Without the skip, the next read would meet "abc" again.
  ASSERT_TRUE(rd.skip());
  ASSERT_TRUE(rd.read(x));
  EXPECT_EQ(n, 3);
  EXPECT_EQ(x, 2.5f);
  EXPECT_TRUE(rd.at_end());
}
