// The coordinate group and the conversions between calendar dates and Julian dates.
#include <iomanip>

#include "PRYL/pryl_private.h"
#include "pryl_test_helpers.h"

using namespace pryl_test;
using namespace ERRORDEFINITIONS;

TEST(PrylCoordinates, attributes_version_and_well_known_text) {
  ScratchPryl f("coords");
  PrlId c;
  PrlStatus st;
  PRL_CREATE_COORDINATE_GROUP(f.id, c, st);
  EXPECT_EQ(st, 1);
  ASSERT_GT(c, 0);
  int version = 0;
  PRL_GET_COORD_VERSION(c, version, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(version, 2);
  PRL_SET_HORIZ_UNITS(c, 2, st);
  PRL_SET_HORIZ_UNITS(c, 1, st);  // integer codes overwrite
  PRL_SET_VERT_DATUM(c, 3, st);
  PRL_SET_UTM_ZONE(c, 17, st);
  PRL_SET_MAJOR_R(c, 6378137.0, st);
  EXPECT_GE(st, 0);
  PRL_SET_MAJOR_R(c, 1.0, st);  // a float64 setter does not overwrite
  EXPECT_LT(st, 0);
  PRL_SET_CPP_LAT(c, 29.5, st);
  int v = 0;
  PRL_GET_HORIZ_UNITS(c, v, st);
  EXPECT_EQ(v, 1);
  PRL_GET_VERT_DATUM(c, v, st);
  EXPECT_EQ(v, 3);
  PRL_GET_UTM_ZONE(c, v, st);
  EXPECT_EQ(v, 17);
  double r = 0.0;
  PRL_GET_MAJOR_R(c, r, st);
  EXPECT_EQ(r, 6378137.0);
  PRL_GET_LAT(c, v, st);  // the CPP origin is a float64 "Latitude"
  EXPECT_EQ(st, ERROR_INCORRECT_DATATYPE);
  PRL_GET_CPP_LAT(c, r, st);
  EXPECT_EQ(r, 29.5);
  PRL_GET_VERT_UNITS(c, v, st);
  EXPECT_LT(st, 0);

  std::string wkt = "unchanged";
  int size = -1;
  PRL_GET_WKT_STRING_SIZE(c, size, st);
  EXPECT_LT(st, 0);
  EXPECT_EQ(size, -1);
  PRL_GET_WKT(c, wkt, st);
  EXPECT_LT(st, 0);
  EXPECT_EQ(wkt, "unchanged");
  // Well-known text longer than any fixed buffer of the callers.
  std::string text = "PROJCS[\"NAD83 / UTM zone 17N\",GEOGCS[\"NAD83\"]";
  while (text.size() < 1500) text += ",PARAMETER[\"scale_factor\",0.9996]";
  text += "]";
  ASSERT_GE(prlpWriteStringAttribute(c, "WKT", text.c_str()), 0);
  PRL_GET_WKT_STRING_SIZE(c, size, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(size, static_cast<int>(text.size()));
  PRL_GET_WKT(c, wkt, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(wkt, text);

  // A coordinate group written before the version was recorded.
  PrlId g, old;
  PRL_CREATE_GENERIC_GROUP(f.id, "older", g, st);
  ASSERT_GT(prlpOpenOrCreateGroup(g, "Coordinates", "Coordinates"), 0);
  PRL_OPEN_COORDINATE_GROUP(g, old, st);
  ASSERT_GT(st, 0);
  PRL_GET_COORD_VERSION(old, version, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(version, 1);
}

TEST(PrylCalendar, dates_convert_to_julian_dates) {
  struct Case {
    bool era;
    int y, mo, d, h, mi, s;
    double jd;
  };
  // Reference Julian dates of the astronomical almanac.
  const Case cases[] = {
      {true, 2000, 1, 1, 0, 0, 0, 2451544.5},    {true, 2000, 1, 1, 12, 0, 0, 2451545.0},
      {true, 2017, 1, 1, 0, 0, 0, 2457754.5},    {true, 1582, 10, 15, 0, 0, 0, 2299160.5},
      {true, 1582, 10, 4, 0, 0, 0, 2299159.5},   {true, 1582, 10, 15, 12, 0, 0, 2299161.0},
      {false, 1, 1, 1, 12, 0, 0, 1721058.0},     {true, 1858, 11, 17, 0, 0, 0, 2400000.5},
      {true, 1899, 12, 30, 0, 0, 0, 2415018.5},  {true, 1999, 12, 31, 18, 0, 0, 2451544.25},
      {false, 4713, 1, 1, 12, 0, 0, 0.0},        {true, 2024, 2, 29, 6, 0, 0, 2460369.75},
  };
  for (const Case& c : cases) {
    double jd = -1.0;
    PrlStatus st;
    PRL_CALENDAR_TO_JULIAN(c.era, c.y, c.mo, c.d, c.h, c.mi, c.s, jd, st);
    EXPECT_EQ(st, 1);
    EXPECT_NEAR(jd, c.jd, 1e-9) << c.y << "-" << c.mo << "-" << c.d;
    // The day of the Gregorian switch reads back by the whole days of its Julian
    // date, in the Julian calendar (checked below).
    if (c.jd == 2299160.5) continue;
    bool era = !c.era;
    int y, mo, d, h, mi, s;
    PRL_JULIAN_TO_CALENDAR(era, y, mo, d, h, mi, s, c.jd, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(era, c.era);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({c.y, c.mo, c.d, c.h, c.mi, c.s}))
        << c.jd;
  }
  // Impossible dates: year 0 and the days the Gregorian reform dropped.
  double jd = 0.0;
  PrlStatus st;
  PRL_CALENDAR_TO_JULIAN(true, 0, 1, 1, 0, 0, 0, jd, st);
  EXPECT_EQ(st, -1);
  PRL_CALENDAR_TO_JULIAN(true, 1582, 10, 10, 0, 0, 0, jd, st);
  EXPECT_EQ(st, -1);
  // The half day before the switch reads back in the Julian calendar.
  bool era;
  int y, mo, d, h, mi, s;
  PRL_JULIAN_TO_CALENDAR(era, y, mo, d, h, mi, s, 2299160.5, st);
  EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({1582, 10, 5, 0, 0, 0}));
}

TEST(PrylCalendar, rounded_seconds_carry_into_the_next_day_month_and_year) {
  struct Case {
    double jd;
    int y, mo, d, h, mi, s;
  };
  const double before = 0.4 / 86400.0;  // 23:59:59.6 rounds to the next midnight
  const Case cases[] = {
      {2457785.5 - before, 2017, 2, 1, 0, 0, 0},  // from 2017-01-31
      {2457754.5 - before, 2017, 1, 1, 0, 0, 0},  // from 2016-12-31
      {2451604.5 - before, 2000, 3, 1, 0, 0, 0},  // from 2000-02-29
      {2457754.5 + 3599.6 / 86400.0, 2017, 1, 1, 1, 0, 0},
      {2457754.5 + 59.4 / 86400.0, 2017, 1, 1, 0, 0, 59},
  };
  for (const Case& c : cases) {
    bool era;
    int y, mo, d, h, mi, s;
    PrlStatus st;
    PRL_JULIAN_TO_CALENDAR(era, y, mo, d, h, mi, s, c.jd, st);
    EXPECT_TRUE(era);
    EXPECT_EQ(std::vector<int>({y, mo, d, h, mi, s}), std::vector<int>({c.y, c.mo, c.d, c.h, c.mi, c.s}))
        << std::setprecision(15) << c.jd;
  }
}
