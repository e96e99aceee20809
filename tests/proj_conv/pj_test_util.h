// Helpers of the projection routine tests: packed angles, one point through GTPZ0 and
// distances on the ground for tolerances.
#pragma once

#include <array>
#include <cmath>

#include "proj_conv/proj_conv.h"

using Pt = std::array<double, 2>;

inline constexpr double PI = 3.141592653589793;
inline constexpr double D2R = PI / 180.0;
inline constexpr double M_PER_DEG = 111000.0;  // metres per degree of latitude, near enough for tolerances

// Packed degrees-minutes-seconds (+-DDDMMMSSS.SS) of an angle in decimal degrees.
inline double pk(double deg) {
  const double a = std::fabs(deg);
  const double d = std::floor(a);
  const double mm = (a - d) * 60.0;
  const double m = std::floor(mm);
  const double s = (mm - m) * 60.0;
  return std::copysign(d * 1.0e6 + m * 1.0e3 + s, deg);
}

// Distance on the ground between two geographic points in degrees, roughly, in metres.
inline double ground_distance(const Pt& a, const Pt& b) {
  double dlon = std::remainder(a[0] - b[0], 360.0);
  return std::hypot(dlon * M_PER_DEG * std::cos(a[1] * D2R), (a[1] - b[1]) * M_PER_DEG);
}

// One side of a conversion.
struct Side {
  int sys = 0, zone = 0, unit = 4, sph = 0;
  PROJ_PARAMS p;
};

// One point from side `from` to side `to` through GTPZ0, the print switches off unless
// asked; returns the status.
inline int convert(PROJ_CONV_DEF& pc, const Pt& in, Side& from, Side& to, Pt& out, int print = 1) {
  int status = -1;
  GTPZ0(pc, in, from.sys, from.zone, from.p, from.unit, from.sph, print, print, out, to.sys, to.zone, to.p, to.unit,
        to.sph, status);
  return status;
}
