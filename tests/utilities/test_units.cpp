/*
 * Checks unit conversion through its scalar, vector and factor entry points, and the lookup that
 * turns a unit name into a category and an index. A table of known conversions covers spellings,
 * letter case and temperature offsets. Further tests fix how names are matched and which messages
 * accompany a refused conversion.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "support/test_support.h"
#include "utilities/unitconv_lib.h"

namespace {
// UNITCONV_SCAL converts in place; taking v by value gives it a private copy to change.
float convert(const char* from, const char* to, float v) {
  UNITCONV_SCAL(from, to, v);
  return v;
}
}  // namespace

TEST(UnitConversion, table_of_conversions_in_every_category) {
  struct Case {
    const char* from;
    const char* to;
    float value;
    float want;
  };
  // Some literals are split after a hex escape because the escape takes in every hex digit that
  // follows: written in one piece, the f or c of the unit would become part of the character code.
  const Case cases[] = {
      {"deg", "rad", 180.0f, 3.14159265f},
      {"\xBA", "radians", 90.0f, 1.5707963f},
      {"hrs", "s", 1.0f, 3600.0f},
      {"days", "hrs", 2.0f, 48.0f},
      {"yr", "d", 1.0f, 365.0f},
      {"FT", "m", 1000.0f, 304.8f},
      {"ft   ", "m", 1.0f, 0.3048f},
      {"nmi", "km", 1.0f, 1.852f},
      {"knots", "m/s", 1.0f, 0.5144444f},
      {"mph", "kph", 1.0f, 1.609344f},
      {"deg f", "c", 50.0f, 10.0f},
      {"F", "Celcius", 50.0f, 10.0f},
      {"\xBA" "f", "c", 50.0f, 10.0f},
      // The ordinal and degree signs as UTF-8 editors write them, and the Latin-1 degree sign.
      {"\xC2\xBA" "C", "f", 100.0f, 212.0f},
      {"\xC2\xB0" "F", "c", 212.0f, 100.0f},
      {"\xB0" "c", "k", 0.0f, 273.15f},
      {"\xC2\xB0", "rad", 180.0f, 3.14159265f},
      {"c", "f", 0.0f, 32.0f},
      {"k", "c", 300.0f, 26.85f},
      {"r", "k", 180.0f, 100.0f},
      {"lb", "kg", 1.0f, 0.45359237f},
      {"tonUS", "lb", 1.0f, 2000.0f},
      {"lb/yd^3", "kg/m^3", 1.0f, 0.593276f},
      {"mb", "pa", 1.0f, 100.0f},
      {"bar", "Pa", 1.0f, 100000.0f},
      {"psi", "psf", 1.0f, 144.0f},
      {"lb/inch^2", "lb/in2", 1.0f, 1.0f},
      {"ppt", "kg/kg", 1.0f, 0.001f},
      {"cfs", "cms", 1.0f, 0.028316847f},
      {"cu m/hr", "m^3/s", 3600.0f, 1.0f},
      {"gal", "l", 1.0f, 3.78541f},
      {"cu yards", "ft^3", 1.0f, 27.0f},
      {"ft/s^2", "m/s^2", 1.0f, 0.3048f},
      {"ft^2/s", "m^2/s", 1.0f, 0.09290304f},
      {"lb/ft^2/s^2", "kg/m^2/s^2", 1.0f, 4.882428f},
      {"", "", 7.0f, 7.0f},
      {"!", "-", 7.0f, 7.0f},
  };
  for (const auto& c : cases) {
    const float got = convert(c.from, c.to, c.value);
    // The tolerance is relative above 1 and absolute below it: 0.0072 for a result of 3600, but
    // 2e-6 for 0.001.
    EXPECT_NEAR(got, c.want, 2e-6f * std::max(1.0f, std::fabs(c.want))) << c.from << " -> " << c.to;
  }
}

TEST(UnitConversion, every_alias_is_known_and_distinct) {
  // Adding or removing an alias changes this count, so the number has to follow the table.
  EXPECT_EQ(unit_alias_count(), 363);
  int cat = 0, idx = 0, st = 0;
  UNITCODES("deg c", cat, idx, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(cat, 5);
  // Blanks inside a name count as well, so this spelling is unknown although the one with a blank
  // is accepted.
  UNITCODES("degc", cat, idx, st);
  EXPECT_EQ(st, -1);
  UNITCODES(" ft", cat, idx, st);  // a leading blank is significant
  EXPECT_EQ(st, -1);
  UNITCODES("millimeters/second", cat, idx, st);  // names are not cut at 10 characters
  EXPECT_EQ(st, 0);
  EXPECT_EQ(cat, 4);
}

TEST(UnitConversion, factor_drops_the_offset_and_vectors_convert_once) {
  EXPECT_NEAR(UNITCONV_FAC("c", "f"), 1.8f, 1e-6f);
  float f = 0, o = 0;
  UNITCONV_VAR("c", "f", f, o);
  EXPECT_NEAR(o, 32.0f, 1e-5f);
  // Converting an element twice would turn 2 ft into 288 instead of 24, so the loop catches both
  // skipped and repeated elements.
  std::vector<float> v(5001, 2.0f);
  UNITCONV_VEC("ft", "in", 5001, v.data());
  for (float x : v) ASSERT_NEAR(x, 24.0f, 1e-4f);
  std::vector<float> w(3, 1.0f);
  // A count of zero must leave the data untouched.
  UNITCONV_VEC("ft", "in", 0, w.data());
  EXPECT_EQ(w[0], 1.0f);
}

TEST(UnitConversion, errors_stop_the_run_with_their_message_on_both_destinations) {
  struct Case {
    const char* from;
    const char* to;
    std::string text;
  };
  const Case cases[] = {
      {"furlong", "m", " Unit conversion error: Unknown \"from\" unit type: furlong\n"},
      {" ft", "m", " Unit conversion error: Unknown \"from\" unit type:  ft\n"},
      {"m", "parsec", " Unit conversion error: Unknown \"to\" unit type: parsec\n"},
      {"m", "s",
       " Unit conversion error: \"To\" and \"from\" units do not match\n    \"To\" Units: s\n    \"From\" Units: m\n"},
      {"", "m", " Unit conversion error: \"To\" and \"from\" units do not match\n    \"To\" Units: m\n    \"From\" Units:\n"},
  };
  for (const auto& c : cases) {
    CapturedMessages cap;
    float v = 5.0f;
    EXPECT_THROW(UNITCONV_SCAL(c.from, c.to, v), RunStop);
    // A refused conversion leaves the caller's value as it was.
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(cap.screen(), c.text);
    EXPECT_EQ(cap.diag_file(), c.text);
  }
}
