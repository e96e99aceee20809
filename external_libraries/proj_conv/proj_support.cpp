// Support functions of the transformation package: the spheroid table and the default
// ellipsoid, unit factors, packed degrees-minutes-seconds, longitude reduction, the
// ellipsoid series and latitude functions of the projection formulas (Snyder, Map
// Projections: A Working Manual, USGS Professional Paper 1395) and the iterations
// that recover a latitude from them.
#include <cmath>
#include <cstdint>
#include <istream>
#include <limits>

#include "proj_conv/proj_conv.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// Supplies the numerical groundwork of the projection routines: ellipsoid constants, angle and
// unit conversions, and latitude functions with their inverses. SPHDZ0 turns a spheroid code into
// axis and eccentricity and, when it sets the default, also stores the series coefficients E0 to
// E3. MLFNZ0, QSFNZ0 and TSFNZ0 map a latitude to an auxiliary quantity; PHI3Z0, PHI1Z0 and PHI2Z0
// undo them by iteration, and PHI4Z0 solves the polyconic equation. Failed iterations are recorded
// in pc.PROJ_ERROR, so a caller must check it before using a latitude.
constexpr double PI = 3.141592653589793;
constexpr double HALF_PI = 1.5707963267948966;
constexpr double TWO_PI = 2.0 * PI;
constexpr int MAX_LAT_STEPS = 15;  // steps of every latitude iteration
// In radians; on an Earth-sized ellipsoid this is about 0.6 mm along the meridian.
constexpr double LAT_TOL = 1.0e-10;

// Semi-major and semi-minor axes (m) of the spheroids 0..19.
constexpr double AXIS[20] = {6378206.4, 6378249.145, 6377397.155, 6378157.5, 6378388.0,  6378135.0, 6377276.3452,
                             6378145.0, 6378137.0,   6377563.396, 6377304.063, 6377341.89, 6376896.0, 6378155.0,
                             6378160.0, 6378245.0,   6378270.0,   6378166.0,   6378150.0,  6370997.0};
constexpr double BXIS[20] = {6356583.8,    6356514.86955, 6356078.96284, 6356772.2,     6356911.94613,
                             6356750.519915, 6356075.4133, 6356759.769356, 6356752.31414, 6356256.91,
                             6356103.039,  6356036.143,   6355834.8467,  6356773.3205,  6356774.719,
                             6356863.0188, 6356794.343479, 6356784.283666, 6356768.337303, 6370997.0};

// Factor from the unit of the row to the unit of the column; 0 where none exists.
constexpr double FACTRS[5][5] = {
    {1.0, 0.0, 0.0, 206264.8062470963, 57.29577951308231},
    {0.0, 1.0, 0.3048006096012192, 0.0, 0.0},
    {0.0, 3.280833333333333, 1.0, 0.0, 0.0},
    {4.84813681109536e-06, 0.0, 0.0, 1.0, 0.0002777777777777778},
    {0.0174532925199433, 0.0, 0.0, 3600.0, 1.0},
};

// Truncation toward zero of a listing field, held inside the integer range.
int trunc_int(double v) {
  // Casting a NaN or an out-of-range double to int is undefined in C++, so both are caught before
  // the cast.
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(v);
  if (t > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (t < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

// Only prints: each caller then sets its own PROJ_ERROR code and chooses the latitude to return.
void no_convergence(PROJ_CONV_DEF& pc, const char* routine, std::vector<std::string> values) {
  std::vector<std::string> lines = {std::string(" ERROR ") + routine,
                                    " LATITUDE FAILED TO CONVERGE AFTER" + fmt_i(MAX_LAT_STEPS, 3) + " ITERATIONS"};
  lines.insert(lines.end(), values.begin(), values.end());
  PROJ_PRINT_ERROR(pc, lines);
}

std::string d25(double v) { return fmt_d(v, 25, 16); }

}  // namespace

void PROJ_PRINT_ERROR(PROJ_CONV_DEF& pc, const std::vector<std::string>& lines) {
  if (pc.MSG_FLAG == 0) diag_write_screen(lines);
}

void PROJ_PRINT_LISTING(PROJ_CONV_DEF& pc, const std::vector<std::string>& lines) {
  if (pc.PARAM_FLAG == 0) diag_write_screen(lines);
}

// A positive code within the table only fills params1 and params2; zero or a negative code also
// replaces the default ellipsoid held in pc. A negative code skips the test below, so it sets the
// default even when the caller has an axis.
void SPHDZ0(PROJ_CONV_DEF& pc, int& code, double& params1, double& params2) {
  // The caller's own axis stands, except for UTM, which always takes the spheroid.
  if (code >= 0 && params1 != 0.0 && pc.CUR_SYSTEM != 1) return;
  int j = std::abs(code);
  // A code past the table becomes 0 and therefore also takes the path that resets the default
  // ellipsoid.
  if (j > 19) {
    pc.PROJ_ERROR = PROJ_SPHEROID_RESET;
    PROJ_PRINT_ERROR(pc, {" Spheroid code of " + fmt_i(code, 5) + " reset to 0"});
    code = 0;
    j = 0;
  }
  const double a = AXIS[j], b = BXIS[j];
  const double es = (a * a - b * b) / (a * a);
  if (code > 0) {
    params1 = a;
    params2 = es;
    return;
  }
  DEFAULT_ELLIPSOID_DEF& d = pc.DEFAULT_ELLIPSOID;
  d.AXIS = a;
  d.E = std::sqrt(es);
  d.ES = es;
  d.E0 = E0FNZ0(es);
  d.E1 = E1FNZ0(es);
  d.E2 = E2FNZ0(es);
  d.E3 = E3FNZ0(d.E);
  // Row 19 is the only one with equal axes, and its axis is 6370997 as well.
  pc.REF_SPHERE_RADIUS = es == 0.0 ? a : 6370997.0;
  PROJ_PRINT_LISTING(pc, {" SPHEROID DEFAULT SET TO NUMBER " + fmt_i(code, 2),
                          " SEMI-MAJOR AXIS  = " + fmt_d(d.AXIS, 24, 15),
                          " ECCENTRICITY     = " + fmt_d(d.E, 24, 15),
                          " ECCENT. SQUARED  = " + fmt_d(d.ES, 24, 15),
                          " E0               = " + fmt_d(d.E0, 24, 15),
                          " E1               = " + fmt_d(d.E1, 24, 15),
                          " E2               = " + fmt_d(d.E2, 24, 15),
                          " E3               = " + fmt_d(d.E3, 24, 15),
                          " REFERENCE SPHERE = " + fmt_d(pc.REF_SPHERE_RADIUS, 24, 15)});
  params1 = a;
  params2 = es;
}

// Units are indexes 0 to 4 into FACTRS. From 1 to 2 the factor is 0.3048006096; from 1 to 3 the
// table holds 0, so flag becomes 1. An index out of range leaves factor untouched.
void UNTFZ0(int unit_from, int unit_to, double& factor, int& flag) {
  if (unit_from < 0 || unit_from > 4 || unit_to < 0 || unit_to > 4) {
    flag = 1;
    return;
  }
  factor = FACTRS[unit_from][unit_to];
  flag = factor == 0.0 ? 1 : 0;
}

// Packed form is degrees * 1000000 + minutes * 1000 + seconds. For 45030015.5, d = 45 leaves
// 30015.5, m = 30 leaves 15.5, and the result is 162000 + 1800 + 15.5 = 163815.5 seconds. Exactly
// 60 minutes or seconds is accepted.
double PAKSZ0(double angle) {
  if (!std::isfinite(angle)) return -999.0;
  double s = std::fabs(angle);
  const double d = std::trunc(s / 1.0e6);
  if (d > 360.0) return -999.0;
  s -= 1.0e6 * d;
  const double m = std::trunc(s / 1000.0);
  if (m > 60.0) return -999.0;
  s -= 1000.0 * m;
  if (s > 60.0) return -999.0;
  const double sec = 3600.0 * d + 60.0 * m + s;
  return angle < 0.0 ? -sec : sec;
}

double PAKRZ0(double angle) { return PAKSZ0(angle) * 4.848136811095359e-06; }

// Splits the same packed form without the range checks of PAKSZ0. The sign is held apart from the
// numbers, so an angle of minus 30 minutes keeps it although its degrees are 0.
void PAKDZ0(double angle, DMS_PRINT& rec) {
  rec.SIGN = angle < 0.0 ? '-' : ' ';
  const double a = std::fabs(angle);
  const double rest = std::fmod(a, 1.0e6);
  rec.DEGS = trunc_int(a / 1.0e6);
  rec.MINS = trunc_int(rest / 1000.0);
  rec.SECS = static_cast<float>(std::fmod(rest, 1000.0));
}

double DMSPZ0(const DMS_PRINT& rec) {
  const double v = rec.DEGS * 1.0e6 + rec.MINS * 1000.0 + static_cast<double>(rec.SECS);
  return rec.SIGN == '-' ? -v : v;
}

// Works through whole seconds of arc: 0.5 radian is 103132.403 seconds, which gives 28 degrees,
// then 2332.403 left for 38 minutes and 52.403 seconds.
void RADDZ0(double angle, DMS_PRINT& rec) {
  rec.SIGN = angle < 0.0 ? '-' : ' ';
  const double s = std::fabs(angle) * 206264.80625;
  rec.DEGS = trunc_int(s) / 3600;
  rec.MINS = trunc_int(s - 3600.0 * rec.DEGS) / 60;
  rec.SECS = static_cast<float>(s - 3600.0 * rec.DEGS - 60.0 * rec.MINS);
}

std::string DMS_TEXT(const DMS_PRINT& rec) {
  return std::string(1, rec.SIGN) + fmt_i(rec.DEGS, 3) + fmt_i(rec.MINS, 3) + fmt_f(rec.SECS, 7, 3);
}

// Changes lon in place and also returns it. A value already within half a turn is left bit for bit
// as it was.
double ADJLZ0(PROJ_CONV_DEF& pc, double& lon) {
  if (!std::isfinite(lon)) {
    pc.PROJ_ERROR = PROJ_BAD_LONGITUDE;
    PROJ_PRINT_ERROR(pc, {" ERROR ADJLZ0", " LONGITUDE IS NOT FINITE"});
    return lon;
  }
  if (std::fabs(lon) > PI) {
    // Whole turns off at once; a half turn left over keeps the side it came from.
    double r = std::remainder(lon, TWO_PI);
    // On a tie std::remainder takes the even quotient, so three half turns would come out as -PI;
    // copysign puts the result back on the positive side.
    if (std::fabs(r) == PI) r = std::copysign(PI, lon);
    lon = r;
  }
  return lon;
}

// With es = 0 this and the next two give 1, 0 and 0, and MLFNZ0 then returns phi itself, the arc
// on a unit sphere.
double E0FNZ0(double es) { return 1.0 - 0.25 * es * (1.0 + es / 16.0 * (3.0 + 1.25 * es)); }
double E1FNZ0(double es) { return 0.375 * es * (1.0 + 0.25 * es * (1.0 + 0.46875 * es)); }
double E2FNZ0(double es) { return 0.05859375 * es * es * (1.0 + 0.75 * es); }
// Takes the eccentricity, not its square as the three above do.
double E3FNZ0(double e) { return std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e)); }

// The distance is in units of the semi-major axis and must be multiplied by it to give metres.
double MLFNZ0(double e0, double e1, double e2, double phi) {
  return e0 * phi - e1 * std::sin(2.0 * phi) + e2 * std::sin(4.0 * phi);
}

double MSFNZ0(double e, double sinphi, double cosphi) {
  const double con = e * sinphi;
  return cosphi / std::sqrt(1.0 - con * con);
}

// Falls to 0 at the north pole and grows steeply towards the south pole.
double TSFNZ0(double e, double phi, double sinphi) {
  const double con = e * sinphi;
  return std::tan(0.5 * (HALF_PI - phi)) / std::pow((1.0 - con) / (1.0 + con), 0.5 * e);
}

double QSFNZ0(double e, double sinphi) {
  // The general form divides by e. As e tends to 0 both of its terms tend to sinphi, which gives
  // this limit.
  if (e < 1.0e-7) return 2.0 * sinphi;
  const double con = e * sinphi;
  return (1.0 - e * e) * (sinphi / (1.0 - con * con) - (0.5 / e) * std::log((1.0 - con) / (1.0 + con)));
}

// Newton iteration on QSFNZ0. The start is the exact answer for a sphere and needs q within -2 to
// 2; it is also what a failure returns, where the other three iterations return 0.
double PHI1Z0(PROJ_CONV_DEF& pc, double e, double q) {
  const double start = std::asin(0.5 * q);
  double phi = start;
  if (e < 1.0e-7) return phi;
  const double es = e * e;
  for (int i = 1; i <= MAX_LAT_STEPS; ++i) {
    const double sinpi = std::sin(phi), cospi = std::cos(phi);
    const double con = e * sinpi, com = 1.0 - con * con;
    const double dphi =
        0.5 * com * com / cospi * (q / (1.0 - es) - sinpi / com + 0.5 / e * std::log((1.0 - con) / (1.0 + con)));
    phi += dphi;
    // A NaN step fails this comparison, so it runs through all the steps and ends as a convergence
    // failure.
    if (std::fabs(dphi) <= LAT_TOL) return phi;
  }
  no_convergence(pc, "PHI1Z0", {" ECCENTRICITY =" + d25(e) + "   QS =" + d25(q)});
  pc.PROJ_ERROR = 1;
  return start;
}

// Fixed-point iteration on TSFNZ0: the eccentricity term is evaluated at the last phi. For t = 0
// the start is already pi/2 and the first step is 0.
double PHI2Z0(PROJ_CONV_DEF& pc, double e, double t) {
  const double eccnth = 0.5 * e;
  double phi = HALF_PI - 2.0 * std::atan(t);
  for (int i = 1; i <= MAX_LAT_STEPS; ++i) {
    const double con = e * std::sin(phi);
    const double dphi = HALF_PI - 2.0 * std::atan(t * std::pow((1.0 - con) / (1.0 + con), eccnth)) - phi;
    phi += dphi;
    if (std::fabs(dphi) <= LAT_TOL) return phi;
  }
  no_convergence(pc, "PHI2Z0", {" ECCENTRICITY =" + d25(e) + "   TS =" + d25(t)});
  pc.PROJ_ERROR = 2;
  return 0.0;
}

// Solves the series of MLFNZ0 for phi, starting from ml. On a sphere the first step is 0 and ml
// comes straight back.
double PHI3Z0(PROJ_CONV_DEF& pc, double ml, double e0, double e1, double e2) {
  double phi = ml;
  for (int i = 1; i <= MAX_LAT_STEPS; ++i) {
    const double dphi = (ml + e1 * std::sin(2.0 * phi) - e2 * std::sin(4.0 * phi)) / e0 - phi;
    phi += dphi;
    if (std::fabs(dphi) <= LAT_TOL) return phi;
  }
  no_convergence(pc, "PHI3Z0", {" ML =" + d25(ml) + "   E0 =" + d25(e0), " E1 =" + d25(e1) + "   E2 =" + d25(e2)});
  pc.PROJ_ERROR = 3;
  return 0.0;
}

// Newton iteration that also hands back c, evaluated at the latitude before the last correction.
// The steps divide by c and by sin2ph, so a, which is the start, must not be 0.
double PHI4Z0(PROJ_CONV_DEF& pc, double es, double e0, double e1, double e2, double a, double b, double& c) {
  double phi = a;
  for (int i = 1; i <= MAX_LAT_STEPS; ++i) {
    const double sinphi = std::sin(phi), tanphi = std::tan(phi);
    c = tanphi * std::sqrt(1.0 - es * sinphi * sinphi);
    const double sin2ph = std::sin(2.0 * phi);
    const double ml = e0 * phi - e1 * sin2ph + e2 * std::sin(4.0 * phi);
    // Derivative of ml with respect to phi, needed for the slope in con3.
    const double mlp = e0 - 2.0 * e1 * std::cos(2.0 * phi) + 4.0 * e2 * std::cos(4.0 * phi);
    const double con1 = 2.0 * ml + c * (ml * ml + b) - 2.0 * a * (c * ml + 1.0);
    const double con2 = es * sin2ph * (ml * ml + b - 2.0 * a * ml) / (2.0 * c);
    const double con3 = 2.0 * (a - ml) * (c * mlp - 2.0 / sin2ph) - 2.0 * mlp;
    const double dphi = con1 / (con2 + con3);
    phi += dphi;
    if (std::fabs(dphi) <= LAT_TOL) return phi;
  }
  no_convergence(pc, "PHI4Z0",
                 {" E0 =" + d25(e0) + "   E1 =" + d25(e1), " E2 =" + d25(e2) + "   A  =" + d25(a),
                  " B  =" + d25(b) + "   C  =" + d25(c), " ECCENTRICITY SQUARE =" + d25(es)});
  pc.PROJ_ERROR = 4;
  return 0.0;
}

bool PROJ_READ_PARAM_RECORD(std::istream& unit, int& zone, PROJ_PARAMS& params) {
  // A Fortran sequential record carries its byte length before and after the data: 4 for the zone
  // and 120 for 15 doubles, 124 in all.
  constexpr std::int32_t LENGTH = 4 + 15 * 8;
  std::int32_t head = 0, tail = 0, z = 0;
  PROJ_PARAMS p;
  if (!unit.read(reinterpret_cast<char*>(&head), sizeof head) || head != LENGTH) return false;
  if (!unit.read(reinterpret_cast<char*>(&z), sizeof z)) return false;
  if (!unit.read(reinterpret_cast<char*>(p.V.data()), 15 * sizeof(double))) return false;
  if (!unit.read(reinterpret_cast<char*>(&tail), sizeof tail) || tail != LENGTH) return false;
  // The outputs are set only after both length marks agree, so a failed read leaves the caller's
  // values alone.
  zone = z;
  params = p;
  return true;
}
