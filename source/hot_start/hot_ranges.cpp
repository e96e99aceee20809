// The ranges a run's own fields can hold, against which a continued run checks every
// value it takes from an initial-condition file (and the statistics in progress it
// takes back): a value beyond them was written by no run, and would carry a damaged
// file into the fields as if it were state.
//
// The ranges follow from the physics, never from what runs usually hold, so that no
// run however extreme exceeds them:
//   - elevations: the relief of the Earth spans some 20 km (the deepest trench lies
//     11 km below the sea, the highest summit 8.8 km above it), so no level, hard
//     bottom or tide lies beyond Z = 20 km of its datum, and no depth, layer or wave is
//     thicker than the 2 Z between the two; the bed lies within the relief the grid
//     readers hold the grids' depths to (CONST_DEF::RELIEF_TOP above datum to
//     RELIEF_BOTTOM below);
//   - speeds: water falling through the whole of that span reaches V = sqrt(2 g 2 Z)
//     (886 m/s); no current, orbital or mass-flux velocity is faster;
//   - gradients: a difference of two values within a range, over the shortest distance
//     of the grid, the largest perimeter-to-area ratio K of its cells: |grad| <= 2 B K;
//   - fluxes and viscosities: the speed bound over the thickest column (2 Z) through
//     the longest face, and over the larger of 2 Z and the extent of the grid;
//   - shares (fractions, correction factors, the breaking index) 0 to 1, flags 0 or 1,
//     a unit vector's components -1 to 1, an angle within a turn either way;
//   - salinity is a mass of salt in a mass of water: 0 to 1000 ppt; temperature lies
//     between absolute zero and the critical point of water (374 C); a concentration
//     of sediment lies between none and the density of the grains; grain sizes stop at
//     the coarsest class of the grain-size scale (boulders of 4096 mm);
//   - waves: periods up to an hour (beyond the longest infragravity waves), lengths up
//     to that of a deep-water wave of an hour, g T^2 / (2 pi); forcing at most the
//     weight of the thickest column on a slope of one (2 g Z); dissipation at most the
//     energy flux of a wave as high as that column, at the speed bound, lost within the
//     shortest distance of the grid; roller energy at most that of such a wave;
//   - volumes: at most the water of all the oceans (1.4e18 m^3);
//   - clocks: from 0 to the time of the file; counts whole, up to what an int holds.
// Numbers without a ceiling of their own (Courant, Froude and Ursell numbers, residual
// norms, streamline curvatures) are held to the magnitude the statistics start their
// extremes from, which no sample reaches.
#include <algorithm>
#include <cmath>
#include <limits>

#include "hot_start/hot_start.h"
#include "model/model.h"
#include "utilities/tav_def.h"

namespace {

constexpr double ELEVATION_SPAN = 2.0e4;      // m
constexpr double WAVE_PERIOD_MAX = 3600.0;    // s
constexpr double OCEAN_VOLUME = 1.4e18;       // m^3
constexpr double BOULDER_MM = 4096.0;
constexpr double SALT_PPT = 1000.0;
constexpr double ABSOLUTE_ZERO_C = -273.15, WATER_CRITICAL_C = 374.0;
constexpr double PI = 3.14159265358979323846;
// The room that round-off leaves a share, a unit vector, an angle, a salinity or a
// concentration beyond its limit.
constexpr double ROUNDING = 1.0e-3;
// The largest whole number a single-precision value holds below 2^31.
constexpr double INT_AS_FLOAT = 2147483520.0;

// The grid's largest perimeter-to-area ratio of a cell (1/m), its longest face and its
// extent (m), over the active cells.
struct GridScales {
  double K = 0.0, FACE = 0.0, EXTENT = 0.0;
};
GridScales grid_scales(const GEO_DEF& g) {
  GridScales s;
  double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
  const bool faces = g.DS.size1() > 0 && g.DS.size2() >= g.NCELLS && g.NCFACE.size() >= g.NCELLS;
  for (int i = 1; i <= g.NCELLS && i <= g.AREAP.size(); ++i) {
    double perimeter = 0.0;
    if (faces)
      for (int k = 1; k <= g.NCFACE(i) && k <= g.DS.size1(); ++k) {
        perimeter += g.DS(k, i);
        s.FACE = std::max(s.FACE, static_cast<double>(g.DS(k, i)));
      }
    if (g.AREAP(i) > 0.0f) s.K = std::max(s.K, perimeter / g.AREAP(i));
    if (i <= g.X.size() && i <= g.Y.size()) {
      const double x = g.X(i), y = g.Y(i);
      xmin = i == 1 ? x : std::min(xmin, x);
      xmax = i == 1 ? x : std::max(xmax, x);
      ymin = i == 1 ? y : std::min(ymin, y);
      ymax = i == 1 ? y : std::max(ymax, y);
    }
  }
  s.EXTENT = std::hypot(xmax - xmin, ymax - ymin) + std::sqrt(std::max(0.0f, g.AREAPMAX));
  return s;
}

// The bound of a gradient over the grid's shortest distance: none (finite values only)
// on a grid without cell faces.
double over_grid(double b, double K) { return K > 0.0 ? b * K : std::numeric_limits<double>::infinity(); }

VALUE_RANGE symmetric(double b, const char* unit) { return VALUE_BETWEEN(-b, b, unit); }
VALUE_RANGE between(double lo, double hi, const char* unit, bool whole = false) {
  return VALUE_BETWEEN(lo, hi, unit, whole);
}

}  // namespace

VALUE_RANGE HOT_RANGE(const Model& m, StateKind kind) {
  const double g = m.flow.GRAV > 0.0f ? m.flow.GRAV : 9.81;
  const double Z = ELEVATION_SPAN, D = 2.0 * Z;
  const double V = std::sqrt(2.0 * g * D);
  const double rho = m.flow.RHOW > 0.0f ? m.flow.RHOW : 1025.0;
  const double grains = m.sed.SEDIMENT_DENSITY > 0.0f ? m.sed.SEDIMENT_DENSITY : 2650.0;
  const auto scales = [&m] { return grid_scales(m.geo); };
  const double file_hours = std::max(0.0, HOT_START_HOURS(m.hot));
  switch (kind) {
    case StateKind::LEVEL: return symmetric(Z, "m");
    case StateKind::BED: return between(-CONST_DEF::RELIEF_BOTTOM, CONST_DEF::RELIEF_TOP, "m");
    case StateKind::BED_DEPTH: return between(-CONST_DEF::RELIEF_TOP, CONST_DEF::RELIEF_BOTTOM, "m");
    case StateKind::DEPTH: return symmetric(D, "m");
    case StateKind::PRESSURE: return symmetric(g * Z, "m^2/s^2");
    case StateKind::VELOCITY: return symmetric(V, "m/s");
    case StateKind::VELOCITY_GRADIENT: return symmetric(over_grid(2.0 * V, scales().K), "1/s");
    case StateKind::VELOCITY_CURVATURE: {
      const double K = scales().K;
      return symmetric(over_grid(4.0 * V * K, K), "1/m/s");
    }
    case StateKind::PRESSURE_GRADIENT: return symmetric(over_grid(2.0 * g * Z, scales().K), "m/s^2");
    case StateKind::LEVEL_SLOPE: return symmetric(over_grid(2.0 * Z, scales().K), "m/m");
    case StateKind::VISCOSITY: return between(0.0, V * std::max(D, scales().EXTENT), "m^2/s");
    case StateKind::FACE_FLUX: return symmetric(over_grid(V * D, scales().FACE), "m^3/s");
    case StateKind::FLAG: return between(0.0, 1.0, "", true);
    case StateKind::WET_RUN: return between(0.0, 3.0, "steps", true);
    case StateKind::SHARE: return between(-ROUNDING, 1.0 + ROUNDING, "");
    case StateKind::CONCENTRATION: return between(-ROUNDING, grains, "kg/m^3");
    case StateKind::CONCENTRATION_GRADIENT: return symmetric(over_grid(2.0 * grains, scales().K), "kg/m^4");
    case StateKind::SALINITY: return between(-ROUNDING, SALT_PPT, "ppt");
    case StateKind::TEMPERATURE: return between(ABSOLUTE_ZERO_C, WATER_CRITICAL_C, "deg C");
    case StateKind::GRAIN_SIZE: return between(0.0, BOULDER_MM, "mm");
    case StateKind::WAVE_PERIOD: return between(0.0, WAVE_PERIOD_MAX, "s");
    case StateKind::WAVE_LENGTH: return between(0.0, g * WAVE_PERIOD_MAX * WAVE_PERIOD_MAX / (2.0 * PI), "m");
    case StateKind::DIRECTION: return symmetric(1.0 + ROUNDING, "");
    case StateKind::ANGLE: return symmetric(2.0 * PI + ROUNDING, "rad");
    case StateKind::WAVE_STRESS: return symmetric(2.0 * g * Z, "m^2/s^2");
    case StateKind::DISSIPATION: return between(0.0, over_grid(rho * g * D * D / 16.0 * V * 2.0, scales().K), "W/m^2");
    case StateKind::ROLLER: return between(0.0, g * D * D, "m^3/s^2");
    case StateKind::TRANSPORT: return symmetric(grains * V * D, "kg/m/s");
    case StateKind::VOLUME: return symmetric(OCEAN_VOLUME, "m^3");
    case StateKind::NUMBER: return symmetric(STAT_HUGE, "");
    case StateKind::CLOCK_HOURS:
      return between(0.0, file_hours * (1.0 + 1.0e-6) + HOT_DUE_TOLERANCE_SEC / 3600.0, "hrs");
    case StateKind::CLOCK_SECONDS:
      return between(0.0, file_hours * 3600.0 * (1.0 + 1.0e-6) + HOT_DUE_TOLERANCE_SEC, "s");
    case StateKind::COUNT: return between(0.0, INT_AS_FLOAT, "", true);
  }
  return {};
}

VALUE_RANGE HOT_RANGE_OR_NULL(const Model& m, StateKind kind, float null) {
  VALUE_RANGE r = HOT_RANGE(m, kind);
  r.HAS_NULL = true;
  r.NULL_VALUE = null;
  return r;
}

VALUE_RANGE HOT_RANGE_OF_SUM(const Model& m, StateKind kind, double samples) {
  VALUE_RANGE r = HOT_RANGE(m, kind);
  const double n = std::max(samples, 1.0);
  r.LO *= n;
  r.HI *= n;
  r.WHOLE = false;
  return r;
}
