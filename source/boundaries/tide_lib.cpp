// The yearly constituent table, generated from the orbital elements at 0 h on 1 January
// of the year with a run length of zero (V and u at the same instant), rounded to three
// decimals as tide tables give them.
#include "boundaries/tide_lib.h"

#include <cmath>

#include "boundaries/tide_fac.h"

namespace {

// One row of the fixed table; its place in LIST ties it to the computed factors, since no name is
// looked up when they are filled in.
struct Constituent {
  const char* name;
  float speed;
  int species;
};

// The order must match that of the arrays NFACS and GTERMS return, because TIDAL_DATA pairs all
// three by index.
constexpr std::array<Constituent, TIDE_NCON> LIST = {{
    {"M2", 28.9841042f, 2},   {"S2", 30.0f, 2},         {"N2", 28.4397297f, 2},    {"K1", 15.0410690f, 1},
    {"M4", 57.9682083f, 4},   {"O1", 13.9430351f, 1},   {"M6", 86.9523163f, 6},    {"MK3", 44.0251732f, 3},
    {"S4", 60.0f, 4},         {"MN4", 57.4238319f, 4},  {"NU2", 28.5125828f, 2},   {"S6", 90.0f, 6},
    {"MU2", 27.9682083f, 2},  {"2N2", 27.8953552f, 2},  {"OO1", 16.1391010f, 1},   {"LDA2", 29.4556255f, 2},
    {"S1", 15.0f, 1},         {"M1", 14.4966936f, 1},   {"J1", 15.5854435f, 1},    {"MM", 0.5443747f, 0},
    {"SSA", 0.0821373f, 0},   {"SA", 0.0410686f, 0},    {"MSF", 1.0158958f, 0},    {"MF", 1.0980331f, 0},
    {"RHO1", 13.4715147f, 1}, {"Q1", 13.3986607f, 1},   {"T2", 29.9589329f, 2},    {"R2", 30.0410671f, 2},
    {"2Q1", 12.8542862f, 1},  {"P1", 14.9589310f, 1},   {"2SM2", 31.0158958f, 2},  {"M3", 43.4761581f, 3},
    {"L2", 29.5284786f, 2},   {"2MK3", 42.9271393f, 3}, {"K2", 30.0821381f, 2},    {"M8", 115.9364166f, 8},
    {"MS4", 58.9841042f, 4},
}};

// Counted from 1, so M1 is LIST[17] and L2 is LIST[32]; reordering LIST means changing both.
constexpr int M1 = 18, L2 = 33;  // positions without a nodal-factor formula

double round3(double x) { return std::round(x * 1000.0) / 1000.0; }

}  // namespace

TIDE_LIB TIDAL_DATA(int year) {
  TIDE_LIB t;
  for (int k = 0; k < TIDE_NCON; ++k) {
    const auto i = static_cast<std::size_t>(k);
    t.NAME[i] = LIST[i].name;
    t.SPEED[i] = LIST[i].speed;
    t.SPECIES[i] = LIST[i].species;
    // Neutral values go in first, so the early return for a year out of range still hands back a
    // complete table.
    t.F[i] = 1.0f;
    t.VU[i] = 0.0f;
  }
  if (year < TIDE_FIRST_YEAR || year > TIDE_LAST_YEAR) return t;
  const double y = year, day = DAYJUL(y, 1.0, 1.0);
  const auto f = NFACS(y, day, 0.0);
  const auto vu = GTERMS(y, day, 0.0, day, 0.0);
  for (int k = 0; k < TIDE_NCON; ++k) {
    const auto i = static_cast<std::size_t>(k);
    const bool no_formula = k + 1 == M1 || k + 1 == L2;
    t.F[i] = no_formula ? 1.0f : static_cast<float>(round3(f[i]));
    // Rounding is done in double before narrowing to float; 359.9996 becomes 360, not 0.
    t.VU[i] = static_cast<float>(round3(vu[i]));
  }
  return t;
}

int tide_index(const TIDE_LIB& table, const std::string& name) {
  // "M2  " has its last non-blank at 1, giving length 2. For an empty or all-blank name npos + 1
  // wraps to 0, so n is empty.
  const std::string n = name.substr(0, name.find_last_not_of(' ') + 1);
  for (int k = 0; k < TIDE_NCON; ++k)
    if (table.NAME[static_cast<std::size_t>(k)] == n) return k + 1;
  return 0;
}
