// State Plane Coordinate System of 1983 on GRS 80: the zone constant table and the
// conversion of single points between geographic and plane coordinates, by the
// formulas of the National Geodetic Survey (NOAA Manual NOS NGS 5): Lambert conformal
// conic with two standard parallels, transverse Mercator with rectifying-latitude
// series, and the Hotine oblique Mercator of Alaska zone 1.
//
// A zone is named by its code (state number times 100 plus zone number, 101 Alabama
// East, 5010 Alaska zone 10). Longitudes are positive west inside; plane coordinates
// are metres. Nothing is kept between calls.
#pragma once

#include <array>
#include <string_view>

enum : int { SPCS_OK = 0, SPCS_IMPROPER_CODE = 1, SPCS_NOT_AVAILABLE = 2 };

inline constexpr int SPCS_ROWS = 135;

// One row of the zone table: code (0 where the row has none), projection type ('T'
// transverse Mercator, 'L' Lambert, 'O' oblique Mercator, 'N' constants not
// available), abbreviation and the six defining constants (layout in spcs83.cpp).
struct SPCS_ZONE {
  int ICODE;
  char AP;
  std::string_view ZN;
  std::array<double, 6> SPCC;
};

// The zone table, rows 1..135.
const std::array<SPCS_ZONE, SPCS_ROWS>& TBLSPC();

// Geographic (degrees; longitude positive west unless EAST_LONGITUDE) to plane
// coordinates for each code of ZONE_CODES up to the first 0; a later code overwrites
// the outputs. A code without a row, or whose constants are not available, is reported
// on the screen and skipped; the first such failure is returned.
int GEO2STPL(double LON, double LAT, const std::array<int, 3>& ZONE_CODES, bool EAST_LONGITUDE, double& NORTHING,
             double& EASTING);
// Plane coordinates to geographic (radians, longitude positive west), likewise.
int STPL2GEO(double NORTHING, double EASTING, const std::array<int, 3>& ZONE_CODES, double& LAT, double& LON);
// The lookup and reports of STPL2GEO without converting: 0, or -1 after a report.
int CHECK_ZONE_CODE(const std::array<int, 3>& ZONE_CODES);

// Derived constants of each projection type, passed from the constant routine to the
// formula routines.
struct LAMBERT_CONST {
  double E2, E, N, RHOB, K;
};
struct TM_FORWARD_CONST {
  double E2, EP2, R, S0, U2, U4, U6;
};
struct TM_INVERSE_CONST {
  double EP2, R, S0, U0, U2, U4, U6;
};
struct OBLIQUE_CONST {
  double B, LNE, KAB, SING0, COSG0, SINA, COSA, LAM0, P0, P2, P4, P6;
};

// Angles in radians, longitudes positive west.
LAMBERT_CONST LCONST(double a, double inv_f, double phis, double phin, double phib);
void LAMD1(double phi, double lam, double lamc, double fe, double nb, const LAMBERT_CONST& c, double& NORTHING,
           double& EASTING);
void LAMR1(double NORTHING, double EASTING, double lamc, double fe, double nb, const LAMBERT_CONST& c, double& LAT,
           double& LON);
TM_FORWARD_CONST TCONST(double a, double inv_f, double k0, double phi0);
void TMGRID(double phi, double lam, double lamc, double fe, double fn, double k0, double a, const TM_FORWARD_CONST& c,
            double& NORTHING, double& EASTING);
// b_over_a is the ratio of the semi-minor to the semi-major axis (GRS 80: SPCS83_B_OVER_A).
TM_INVERSE_CONST TCONPC(double k0, double phi0, double a, double e2, double b_over_a);
inline constexpr double SPCS83_B_OVER_A = 0.9966471893188177;
void TMGEOD(double NORTHING, double EASTING, double lamc, double fe, double fn, double k0, double a, double e2,
            const TM_INVERSE_CONST& c, double& LAT, double& LON);
OBLIQUE_CONST OCONST(double a, double e2, double k0, double alpha, double phic, double lamc);
void SKEWD(double phi, double lam, double fe, double fn, double e, const OBLIQUE_CONST& c, double& NORTHING,
           double& EASTING);
void SKEWR(double NORTHING, double EASTING, double fe, double fn, const OBLIQUE_CONST& c, double& LAT, double& LON);
