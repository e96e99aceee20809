// The constituent table of the tidal boundaries: 37 constituents in a fixed order with
// their speeds and species, and for every year from 1850 to 2050 the nodal factor f and
// the equilibrium argument V + u at 0 h on 1 January.
#pragma once

#include <array>
#include <string>

inline constexpr int TIDE_NCON = 37;
inline constexpr int TIDE_FIRST_YEAR = 1850;
inline constexpr int TIDE_LAST_YEAR = 2050;

// The table as TIDAL_DATA hands it out for one year.
struct TIDE_LIB {
  std::array<std::string, TIDE_NCON> NAME;  // upper case, as callers match them ("LDA2", "RHO1")
  std::array<float, TIDE_NCON> SPEED{};     // degrees per hour
  std::array<int, TIDE_NCON> SPECIES{};     // 0 long-period, 1 diurnal, 2 semidiurnal, ... 8
  std::array<float, TIDE_NCON> F{};         // nodal factor of the year
  std::array<float, TIDE_NCON> VU{};        // equilibrium argument of the year, degrees 0..360
};

// The table for `year`: f and V + u of 0 h on 1 January of that year, to three
// decimals (f of M1 and L2 is 1); for a year outside 1850..2050 every f is 1 and every
// V + u is 0.
TIDE_LIB TIDAL_DATA(int year);

// Position 1..37 of a constituent by its exact name (trailing blanks ignored), 0 when
// the table has no such name.
int tide_index(const TIDE_LIB& table, const std::string& name);
