// The coordinate-system group of a PRYL file and the reference time of a dataset group.
//
// "Coordinates" carries the codes of the horizontal and vertical datum and units, the
// zones, the ellipsoid and its radii, and the projection as well-known text. The
// reference time "Reftime" is a Julian date (days from the Julian epoch, a day starting
// at noon), converted from and to calendar dates of the Julian calendar before
// 1582-10-15 and of the Gregorian calendar from then on.
#include <cmath>

#include "PRYL/pryl_private.h"

int prlCreateCoordinateGroup(hid_t parent, hid_t* id) {
  const hid_t g = prlpOpenOrCreateGroup(parent, pryl_names::COORDINATES, pryl_names::COORDINATES);
  *id = g;
  if (g < 0) return static_cast<int>(g);
  const int st = prlpWriteInt1(g, "Version", 2);
  if (st < 0) {
    H5Gclose(g);
    *id = st;
    return st;
  }
  return 1;
}

hid_t prlOpenCoordinateGroup(hid_t parent, hid_t* id) {
  *id = H5Gopen2(parent, pryl_names::COORDINATES, H5P_DEFAULT);
  return *id;
}

int prlSetHorizDatum(hid_t g, int v) { return prlpWriteInt1(g, "HorizontalDatum", v); }
int prlGetHorizDatum(hid_t g, int* v) { return prlpReadInt1(g, "HorizontalDatum", v); }
int prlSetHorizUnits(hid_t g, int v) { return prlpWriteInt1(g, "HorizontalUnits", v); }
int prlGetHorizUnits(hid_t g, int* v) { return prlpReadInt1(g, "HorizontalUnits", v); }
int prlSetVertDatum(hid_t g, int v) { return prlpWriteInt1(g, "VerticalDatum", v); }
int prlGetVertDatum(hid_t g, int* v) { return prlpReadInt1(g, "VerticalDatum", v); }
int prlSetVertUnits(hid_t g, int v) { return prlpWriteInt1(g, "VerticalUnits", v); }
int prlGetVertUnits(hid_t g, int* v) { return prlpReadInt1(g, "VerticalUnits", v); }
int prlSetLat(hid_t g, int v) { return prlpWriteInt1(g, "Latitude", v); }
int prlGetLat(hid_t g, int* v) { return prlpReadInt1(g, "Latitude", v); }
int prlSetLon(hid_t g, int v) { return prlpWriteInt1(g, "Longitude", v); }
int prlGetLon(hid_t g, int* v) { return prlpReadInt1(g, "Longitude", v); }
int prlSetUtmZone(hid_t g, int v) { return prlpWriteInt1(g, "UtmZone", v); }
int prlGetUtmZone(hid_t g, int* v) { return prlpReadInt1(g, "UtmZone", v); }
int prlSetSpcZone(hid_t g, int v) { return prlpWriteInt1(g, "SpcZone", v); }
int prlGetSpcZone(hid_t g, int* v) { return prlpReadInt1(g, "SpcZone", v); }
int prlSetHpgnArea(hid_t g, int v) { return prlpWriteInt1(g, "HpgnArea", v); }
int prlGetHpgnArea(hid_t g, int* v) { return prlpReadInt1(g, "HpgnArea", v); }
int prlSetEllipse(hid_t g, int v) { return prlpWriteInt1(g, "Ellipse", v); }
int prlGetEllipse(hid_t g, int* v) { return prlpReadInt1(g, "Ellipse", v); }
int prlSetMajorR(hid_t g, double v) { return prlpWriteDouble1(g, "MajorR", v); }
int prlGetMajorR(hid_t g, double* v) { return prlpReadDouble1(g, "MajorR", v); }
int prlSetMinorR(hid_t g, double v) { return prlpWriteDouble1(g, "MinorR", v); }
int prlGetMinorR(hid_t g, double* v) { return prlpReadDouble1(g, "MinorR", v); }
int prlSetCppLat(hid_t g, double v) { return prlpWriteDouble1(g, "Latitude", v); }
int prlGetCppLat(hid_t g, double* v) { return prlpReadDouble1(g, "Latitude", v); }
int prlSetCppLon(hid_t g, double v) { return prlpWriteDouble1(g, "Longitude", v); }
int prlGetCppLon(hid_t g, double* v) { return prlpReadDouble1(g, "Longitude", v); }

int prlGetCoordVersion(hid_t g, int* version) {
  PrlpQuiet quiet;
  bool exists = false;
  prlpAttributeExists(g, "Version", &exists);
  if (!exists || prlpReadInt1(g, "Version", version) < 0) {
    *version = 1;  // groups written before the version was recorded
    return 0;
  }
  return 0;
}

int prlGetWktStringSize(hid_t g, int* size) {
  std::string wkt;
  const int st = prlpReadStringAttribute1(g, "WKT", wkt);
  if (st >= 0) *size = static_cast<int>(wkt.size());
  return st;
}

int prlGetWkt(hid_t g, std::string& wkt) {
  std::string text;
  const int st = prlpReadStringAttribute1(g, "WKT", text);
  if (st >= 0) wkt = std::move(text);
  return st;
}

// ---- Reference time ----

int prlWriteReftime(hid_t dset, double julian) { return prlpWriteDouble1(dset, "Reftime", julian); }
int prlGetDatasetReftime(hid_t dset, double* julian) { return prlpReadDouble1(dset, "Reftime", julian); }

int prlUseReftime(hid_t dset, bool* used) {
  prlpAttributeExists(dset, "Reftime", used);
  return 1;
}

int prlCalendarToJulian(bool era, int year, int month, int day, int hour, int minute, int second, double* julian) {
  // Year 0 does not exist, nor do the ten days the Gregorian reform dropped.
  if (year == 0) return -1;
  if (era && year == 1582 && month == 10 && day >= 5 && day <= 14) return -1;
  const double y = era ? year : 1.0 - year;  // astronomical year
  double jy, jm;
  if (month > 2) {
    jy = y;
    jm = month + 1.0;
  } else {
    jy = y - 1.0;
    jm = month + 13.0;
  }
  double j = std::floor(std::floor(365.25 * jy) + std::floor(30.6001 * jm) + day + 1720995.0);
  // From 1582-10-15 on: the Gregorian leap-year rule.
  if ((y * 12.0 + month) * 31.0 + day >= 588829.0) {
    const double a = std::floor(0.01 * jy);
    j = j + 2.0 - a + std::floor(0.25 * a);
  }
  // The Julian day begins at noon.
  double f = hour / 24.0 - 0.5;
  if (f < 0.0) {
    f += 1.0;
    j -= 1.0;
  }
  *julian = ((second / 60.0 + minute) / 60.0) / 24.0 + f + j;
  return 1;
}

int prlJulianToCalendar(bool* era, int* year, int* month, int* day, int* hour, int* minute, int* second,
                        double julian) {
  const double j = std::floor(julian);
  double f = julian - j;
  double a = j;
  if (j >= 2299161.0) {
    const double alpha = std::floor((j - 1867216.0 - 0.25) / 36524.25);
    a = j + 1.0 + alpha - std::floor(0.25 * alpha);
  }
  f += 0.5;
  if (f >= 1.0) {
    f -= 1.0;
    a += 1.0;
  }
  // Time of day, the second rounded; a carry past midnight moves to the next day.
  const double h = f * 24.0;
  int hh = static_cast<int>(std::floor(h));
  int mm = static_cast<int>(std::floor((h - hh) * 60.0));
  const double s = ((h - hh) * 60.0 - mm) * 60.0;
  int ss = static_cast<int>(std::floor(s)) + (s - std::floor(s) > 0.5 ? 1 : 0);
  if (ss >= 60) {
    ss -= 60;
    ++mm;
  }
  if (mm >= 60) {
    mm -= 60;
    ++hh;
  }
  if (hh >= 24) {
    hh -= 24;
    a += 1.0;
  }
  // Calendar date of the day number, so that the carry reaches month and year.
  const double b = a + 1524.0;
  const double c = std::floor((b - 2439870.0 - 122.1) / 365.25 + 6680.0);
  const double d = std::floor(365.25 * c);
  const double e = std::floor((b - d) / 30.6001);
  int dd = static_cast<int>(b - d - std::floor(30.6001 * e));
  int mo = static_cast<int>(e - 1.0);
  if (mo > 12) mo -= 12;
  int yy = static_cast<int>(c - 4715.0);
  if (mo > 2) --yy;
  if (yy <= 0) --yy;
  *era = yy > 0;
  *year = yy > 0 ? yy : -yy;
  *month = mo;
  *day = dd;
  *hour = hh;
  *minute = mm;
  *second = ss;
  return 1;
}
