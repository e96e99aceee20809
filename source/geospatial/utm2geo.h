// UTM and UPS coordinates of single points on one of three ellipsoids: the ellipsoidal
// transverse Mercator series (with the meridian distance and footpoint latitude
// series) and the ellipsoidal polar stereographic of Snyder, Map Projections: A
// Working Manual (USGS Professional Paper 1395).
//
// Geographic coordinates in degrees, longitude positive east; plane coordinates in
// metres. UTM: k0 0.9996, false easting 500000 m, false northing 10000000 m in the
// southern hemisphere. UPS: k0 0.994, false easting and northing 2000000 m.
// The routines keep no state. Failures are reported as one line on the screen and
// returned as a status; the outputs are then left as they were.
#pragma once

// Zone number (1..60, 61 for longitude 180) and latitude band b, standing for the band
// latitude 8 b - 80 degrees (10 is the equator).
struct GRID_ZONE {
  int ZONE = 0;
  int BAND = 0;
};

// Ellipsoid codes: 1 Clarke 1866, 2 and 3 GRS 80 (3 with the full semi-minor axis).
enum : int { UTM_OK = 0, UTM_UNKNOWN_DATUM = 1, UTM_INVALID_ZONE = 2, UTM_NO_CONVERGENCE = 3 };

// Hemisphere of a conversion: chosen by each routine's own rule (the sign of the
// northing forward, the band inverse, UPS beyond the UTM latitudes), or fixed to the
// transverse Mercator of the zone in the northern or southern hemisphere.
enum : int { UTM_OWN_RULE = 0, UTM_NORTH = 1, UTM_SOUTH = -1 };

// Zone, band and central meridian (radians, with the Norway and Svalbard meridians
// and 0 beyond the UTM latitudes) of a location.
void GET_GRID_ZONE(double LON, double LAT, GRID_ZONE& grid_zone, double& LAMBDA0);
// Central meridian of a grid zone; ZONE_ERROR -1 (and a report) for a zone outside 1..61.
void GET_LAMBDA0(const GRID_ZONE& grid_zone, double& LAMBDA0, int& ZONE_ERROR);

// Geographic to UTM or UPS with the central meridian LAMBDA0 (radians). With the own
// rule the hemisphere follows the sign of the northing and UPS applies north of 84 and
// south of -80 degrees; a fixed hemisphere always uses the transverse Mercator.
int LL2UTM(double LON, double LAT, double& EASTING, double& NORTHING, const GRID_ZONE& grid_zone, double LAMBDA0,
           int DATUM_CODE, int HEMISPHERE = UTM_OWN_RULE);
// UTM or UPS to geographic. With the own rule the central meridian, the hemisphere and
// the choice of UPS follow the grid zone (band latitude above 84 or below -80: UPS); a
// fixed hemisphere uses the transverse Mercator of the zone, meridian 6 zone - 183.
int UTM2LL(double EASTING, double NORTHING, double& LON, double& LAT, const GRID_ZONE& grid_zone, int DATUM_CODE,
           int HEMISPHERE = UTM_OWN_RULE);
