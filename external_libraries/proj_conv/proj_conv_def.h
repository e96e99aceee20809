// The general cartographic transformation package: its shared state and the interface
// every projection routine of the package follows.
//
// A conversion goes from one coordinate system to another through geographic
// coordinates: the inverse transformation of the input projection, then the forward
// transformation of the output projection. The package keeps state between calls (the
// error code, the print switches, the parameters of the latest initialisation, the
// default ellipsoid and every projection routine's constants), all of it in one
// PROJ_CONV_DEF held by the run's Model. Calls must not overlap: the package is used
// from the control thread only, at set-up.
//
// A projection routine is a PROJ_ROUTINE with four entries sharing its own state:
//   INIT       (zone, 15 parameters)  derive the constants, unless INIT_ZONE equals the zone;
//   INIT_FILE  (unit, 15 parameters)  the same from one parameter record of a file;
//   FORWARD    (lon, lat in radians -> x, y in the system's internal unit);
//   INVERSE    (x, y -> lon, lat in radians).
// Each entry sets PROJ_ERROR: 0 on success, the routine's own code on failure. A
// routine derives from PROJ_ROUTINE_KIND<itself> (which copies it with the run's
// state) and is made by PROJ_NEW_ROUTINE (proj_routines.cpp), one case per system; a
// system without a routine makes the drivers return the status PROJ_NO_ROUTINE.
#pragma once

#include <array>
#include <iosfwd>
#include <memory>
#include <string_view>

// The 15 projection parameters of one side of a conversion, numbered 1..15.
struct PROJ_PARAMS {
  std::array<double, 15> V{};
  double& operator()(int k) { return V[static_cast<std::size_t>(k - 1)]; }
  double operator()(int k) const { return V[static_cast<std::size_t>(k - 1)]; }
};

// An angle of the listings: sign, degrees, minutes and seconds (printed A1, 2I3, F7.3).
struct DMS_PRINT {
  char SIGN = ' ';
  int DEGS = 0;
  int MINS = 0;
  float SECS = 0.0f;
};

// The ellipsoid of projections that are given no axis of their own.
struct DEFAULT_ELLIPSOID_DEF {
  double AXIS = 6378206.4;  // semi-major axis (m)
  double E = 0.0822718542230032;
  double ES = 0.006768657997291094;  // eccentricity squared
  double E0 = 0.998305681878434, E1 = 0.002542555507651308, E2 = 2.698084527466011e-06;
  double E3 = 1.003393903560134;
};

struct PROJ_CONV_DEF;

class PROJ_ROUTINE {
 public:
  virtual ~PROJ_ROUTINE() = default;
  // Name of the routine in its messages (" ERROR PJ18Z0").
  virtual std::string_view NAME() const = 0;
  virtual void INIT(PROJ_CONV_DEF& pc, int zone, PROJ_PARAMS& params) = 0;
  virtual void INIT_FILE(PROJ_CONV_DEF& pc, std::istream& unit, PROJ_PARAMS& params) = 0;
  virtual void FORWARD(PROJ_CONV_DEF& pc, const std::array<double, 2>& geog, std::array<double, 2>& proj) = 0;
  virtual void INVERSE(PROJ_CONV_DEF& pc, const std::array<double, 2>& proj, std::array<double, 2>& geog) = 0;
  // A copy with the same kept state.
  virtual std::unique_ptr<PROJ_ROUTINE> CLONE() const = 0;

  // Zone code of the last successful initialisation; 0 while never initialised.
  int INIT_ZONE = 0;
};

template <class Routine>
class PROJ_ROUTINE_KIND : public PROJ_ROUTINE {
 public:
  std::unique_ptr<PROJ_ROUTINE> CLONE() const override {
    return std::make_unique<Routine>(static_cast<const Routine&>(*this));
  }
};

// A routine owned by the package state; copying the state copies the routine.
struct PROJ_ROUTINE_SLOT {
  std::unique_ptr<PROJ_ROUTINE> P;
  PROJ_ROUTINE_SLOT() = default;
  PROJ_ROUTINE_SLOT(const PROJ_ROUTINE_SLOT& o) : P(o.P ? o.P->CLONE() : nullptr) {}
  PROJ_ROUTINE_SLOT& operator=(const PROJ_ROUTINE_SLOT& o) {
    if (this != &o) P = o.P ? o.P->CLONE() : nullptr;
    return *this;
  }
  PROJ_ROUTINE_SLOT(PROJ_ROUTINE_SLOT&&) = default;
  PROJ_ROUTINE_SLOT& operator=(PROJ_ROUTINE_SLOT&&) = default;
};

// Routines a driver can ask for: the system codes 1..21 of GTPZ0, and the older UTM
// routine that GTRNZ0 uses in place of system 1.
inline constexpr int PROJ_SYSTEMS = 22;  // system codes 0..21
inline constexpr int PROJ_ROUTINE_PJ01 = 101;

// Driver statuses beyond those of the validation (1001..1008 of GTPZ0, 1..8 of GTRNZ0).
inline constexpr int PROJ_NO_ROUTINE = 1009;       // GTPZ0: the system has no routine in this build
inline constexpr int PROJ_NO_ROUTINE_GTRN = 9;     // GTRNZ0: the same
inline constexpr int PROJ_BAD_LONGITUDE = 1010;    // ADJLZ0 was given a longitude that is not finite
inline constexpr int PROJ_SPHEROID_RESET = 1211;   // SPHDZ0: spheroid code above 19 reset to 0

struct PROJ_CONV_DEF {
  int PROJ_ERROR = 0;   // code of the last failing entry, 0 after success
  int MSG_FLAG = 0;     // 0: error messages are printed
  int PARAM_FLAG = 0;   // 0: initialisation listings are printed
  int CUR_SYSTEM = 0;   // system the driver is working on (input, then output)
  PROJ_PARAMS PARAM_BUF;  // parameters of the latest initialisation of any routine
  DEFAULT_ELLIPSOID_DEF DEFAULT_ELLIPSOID;
  double REF_SPHERE_RADIUS = 6370997.0;
  bool FIRST_CALL_DONE = false;  // GTPZ0 has set the default spheroid

  // Projection routines, made on first use: GTPZ0's by system code, and GTRNZ0's UTM.
  std::array<PROJ_ROUTINE_SLOT, PROJ_SYSTEMS> ROUTINES;
  PROJ_ROUTINE_SLOT PJ01;
};

// A new routine for a system code 1..21 or PROJ_ROUTINE_PJ01; null when the package
// has none for it.
std::unique_ptr<PROJ_ROUTINE> PROJ_NEW_ROUTINE(int routine);
