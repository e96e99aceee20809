// What the projection routines of the package share: the ellipsoid and sphere of the
// first two parameter positions, the lines of the initialisation listings and error
// messages, clamped inverse trigonometric functions, and the common course of the
// four entries (PJ_ROUTINE).
//
// A routine built on PJ_ROUTINE<R> gives the base its name ("PJ18Z0"), the number of
// parameter positions that its initialisation copies (1..COPIED) and its codes for a
// missing parameter record and for forward and inverse calls before initialisation,
// and supplies
//   bool SETUP(pc, zone, params)   constants from pc.PARAM_BUF, checks, listing, write-back;
//   void FWD(pc, geog, proj)  and  void INV(pc, proj, geog)   (initialised, PROJ_ERROR 0);
// it may supply KEEPS(params), the further condition under which an initialisation
// with the recorded zone keeps the state (true by default).
#pragma once

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "proj_conv/proj_conv.h"

inline constexpr double PJ_PI = 3.141592653589793;
inline constexpr double PJ_HALF_PI = 1.5707963267948966;
inline constexpr double PJ_TWO_PI = 6.283185307179586;
inline constexpr double PJ_QUARTER_PI = 0.7853981633974483;
inline constexpr double PJ_EPSLN = 1.0e-10;

// Semi-major axis, eccentricity squared and eccentricity of positions 1 and 2: the
// default ellipsoid for position 1 at 0 or less; otherwise position 2 is e^2 above 0
// up to 1, the semi-minor axis above 1, and a sphere at 0 or less.
struct PJ_ELLIPSOID {
  double A = 0.0, ES = 0.0, E = 0.0;
};
PJ_ELLIPSOID PJ_ELLIPSOID_OF(const PROJ_CONV_DEF& pc, double p1, double p2);

// Radius of the sphere routines: position 1, or the reference sphere at 0 or less.
inline double PJ_RADIUS_OF(const PROJ_CONV_DEF& pc, double p1) { return p1 > 0.0 ? p1 : pc.REF_SPHERE_RADIUS; }

// Listing lines: a label followed by a length (F12.2, " METERS"), an angle in radians
// (A1, 2I3, F7.3 of its degrees, minutes and seconds) or a number in Fw.d.
std::string PJ_LENGTH_LINE(std::string_view label, double metres);
std::string PJ_ANGLE_LINE(std::string_view label, double radians);
std::string PJ_NUMBER_LINE(std::string_view label, double v, int w, int d);

// An error of a routine: its lines printed under MSG_FLAG and its code set.
void PJ_FAIL(PROJ_CONV_DEF& pc, int code, const std::vector<std::string>& lines);
// The two-line error of a routine: " ERROR <name>" and the text.
void PJ_FAIL(PROJ_CONV_DEF& pc, int code, std::string_view name, std::string_view text);
inline constexpr std::string_view PJ_MISSING = " MISSING PROJECTION PARAMETERS";
inline constexpr std::string_view PJ_INPUT_ERROR = " INPUT DATA ERROR";

// A longitude brought into [-pi, pi] by ADJLZ0; false, with PROJ_ERROR set, when it is
// not finite.
inline bool PJ_ADJUST(PROJ_CONV_DEF& pc, double& lon) {
  ADJLZ0(pc, lon);
  return pc.PROJ_ERROR == 0;
}

// Arcsine and arccosine of an argument that rounding may carry just past +-1.
inline double PJ_ASIN(double v) { return std::asin(v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v)); }
inline double PJ_ACOS(double v) { return std::acos(v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v)); }
// Square root of a value that rounding may carry just below 0; a NaN stays NaN.
inline double PJ_SQRT(double v) { return std::sqrt(v < 0.0 ? 0.0 : v); }
// True when |v| lies beyond 1 by more than rounding explains.
inline bool PJ_BEYOND_ONE(double v) { return !(std::fabs(v) <= 1.0 + PJ_EPSLN); }

template <class R>
class PJ_ROUTINE : public PROJ_ROUTINE_KIND<R> {
 public:
  PJ_ROUTINE(std::string_view name, int copied, int file_code, int forward_code, int inverse_code)
      : name_(name), copied_(copied), file_code_(file_code), forward_code_(forward_code),
        inverse_code_(inverse_code) {}

  std::string_view NAME() const override { return name_; }

  void INIT(PROJ_CONV_DEF& pc, int zone, PROJ_PARAMS& params) override {
    pc.PROJ_ERROR = 0;
    if (this->INIT_ZONE != 0 && this->INIT_ZONE == zone && self().KEEPS(params)) return;
    for (int k = 1; k <= copied_; ++k) pc.PARAM_BUF(k) = params(k);
    if (self().SETUP(pc, zone, params)) this->INIT_ZONE = zone;
  }

  void INIT_FILE(PROJ_CONV_DEF& pc, std::istream& unit, PROJ_PARAMS& params) override {
    pc.PROJ_ERROR = 0;
    int zone = 0;
    PROJ_PARAMS record;
    if (!PROJ_READ_PARAM_RECORD(unit, zone, record)) {
      fail(pc, file_code_, PJ_MISSING);
      return;
    }
    pc.PARAM_BUF = record;
    if (this->INIT_ZONE != 0 && this->INIT_ZONE == zone) return;
    if (self().SETUP(pc, zone, params)) this->INIT_ZONE = zone;
  }

  void FORWARD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) override {
    if (this->INIT_ZONE == 0) {
      fail(pc, forward_code_, PJ_MISSING);
      return;
    }
    pc.PROJ_ERROR = 0;
    const std::array<double, 2> in = geog;
    self().FWD(pc, in, proj);
  }

  void INVERSE(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) override {
    if (this->INIT_ZONE == 0) {
      fail(pc, inverse_code_, PJ_MISSING);
      return;
    }
    pc.PROJ_ERROR = 0;
    const std::array<double, 2> in = proj;
    self().INV(pc, in, geog);
  }

  bool KEEPS(const PROJ_PARAMS&) const { return true; }

 protected:
  // " ERROR <name>" and the text, with the routine's code.
  void fail(PROJ_CONV_DEF& pc, int code, std::string_view text) const { PJ_FAIL(pc, code, name_, text); }
  // The heading line of a listing: " INITIALIZATION PARAMETERS (" name " PROJECTION)".
  static std::string heading(std::string_view name) {
    return std::string(" INITIALIZATION PARAMETERS (") + std::string(name) + " PROJECTION)";
  }

 private:
  R& self() { return static_cast<R&>(*this); }
  std::string_view name_;
  int copied_, file_code_, forward_code_, inverse_code_;
};

// The projection routines, for the tests and for one another: each is made by
// PROJ_NEW_ROUTINE (proj_routines.cpp) and defined in its own file.
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_TRANSVERSE_MERCATOR();
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_UTM(bool older_form);
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_STATE_PLANE();
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_CONIC(int system);       // 3 Albers, 4 Lambert, 5 Mercator, 6 polar stereographic
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_POLY_EQDC(int system);   // 7 polyconic, 8 equidistant conic
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_AZIMUTHAL(int system);   // 10..15
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_WORLD(int system);       // 16..19
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_OBLIQUE_MERCATOR();
std::unique_ptr<PROJ_ROUTINE> PJ_NEW_SPACE_OBLIQUE_MERCATOR();
