// Nodal factors and equilibrium arguments of the tidal constituents for any date, from
// the mean longitudes of the moon and the sun (the classical harmonic-prediction
// formulas with epoch 1900).
//
// For a constituent of speed w the equilibrium tide is f cos(w t + V0 + u): V0 is the
// astronomical argument at the start instant, u the nodal phase correction and f the
// nodal factor, both taken at the middle of the run. All angles are in degrees.
#pragma once

#include <array>
#include <string>
#include <vector>

// Orbital elements of one instant, degrees.
struct TIDE_ORBIT {
  double s = 0.0;      // mean longitude of the moon
  double p = 0.0;      // longitude of the lunar perigee
  double h = 0.0;      // mean longitude of the sun
  double p1 = 0.0;     // longitude of the solar perigee
  double N = 0.0;      // longitude of the moon's ascending node
  double I = 0.0;      // inclination of the moon's orbit to the equator
  double nu = 0.0;     // right ascension of the lunar intersection
  double xi = 0.0;     // longitude in the moon's orbit of the lunar intersection
  double nup = 0.0;    // nu' of the K1 term
  double nupp = 0.0;   // nu'' of the K2 term
  double P = 0.0;      // p - xi
};

inline constexpr int TIDE_FAC_NCON = 37;

// Names (as the prediction tables write them, up to 8 characters) and speeds, deg/h.
extern const std::array<const char*, TIDE_FAC_NCON> TIDE_FAC_CNAME;
extern const std::array<float, TIDE_FAC_NCON> TIDE_FAC_SPEED;

// x reduced to 0..360.
double ANGLE(double x);
// Angle of numerator/denominator in degrees; key 0 the principal value, otherwise the
// four-quadrant angle in 0..360 (a zero numerator over a positive denominator gives 360).
double ARCTAN(double numerator, double denominator, int key);
// Day of the year of (year, month, day), 1 January = 1, in the Gregorian calendar
// (1900 and 2100 are common years, 2000 a leap year).
double DAYJUL(double year, double month, double day);
// Orbital elements at hour H of day D of year Y (hours and days may run past the
// day's and the year's end: the longitudes are linear in them).
TIDE_ORBIT ORBIT(double year, double day, double hour);
// Nodal factors of the 37 constituents at the instant (0 for M1 and L2, which have no formula).
std::array<double, TIDE_FAC_NCON> NFACS(double year, double day, double hour);
// V0 + u of the 37 constituents, 0..360: V0 at (day, hour), u at (dayu, houru).
std::array<double, TIDE_FAC_NCON> GTERMS(double year, double day, double hour, double dayu, double houru);

// For each name (exact comparison with the table's names): speed, nodal factor at the
// middle of a run of `run_days` days and equilibrium argument V0 + u. Writes the
// factors' heading to the screen; a name not in the table stops the run with
// "Constituent not found".
void TIDE_FAC(int year, int month, int day, float hour, float run_days, const std::vector<std::string>& names,
              std::vector<float>& SPD, std::vector<float>& FACNOD, std::vector<float>& EQARG);
