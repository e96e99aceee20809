// Heat exchange of the water surface with the atmosphere: the meteorological heat
// records, their values at the current time and the source of the temperature equation.
//
// Net flux into the water (W/m2) of water at T under air at Ta with dew point Td, cloud
// cover C, net solar radiation S and wind speed W (deg C, m/s):
//   H = S + Qa - sigma_w (T + 273.16)^4 - f(W) (es(T) - ea) - 0.62 f(W) (T - Ta),
//   Qa = 0.938e-5 TaK^2 * 5.49893045e-8 TaK^4 (1 + 0.17 C^2)   (TaK = Ta + 273.16),
//   e(T) = 6.108 exp(17.27 T / (T + 237.3)) mb, ea = e(Td), es = e(T),
//   f(W) = 6.9 + 0.345 W^2, sigma_w = 5.44224e-8.
// In the step the back radiation is linearised around the temperature at the start of
// the step and conduction is implicit in the new temperature; the source of a wet cell
// is A / (rho c_p) H with c_p = 4186 J/(kg K).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <span>
#include <vector>

#include "input/card_stream.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "temperature/temperature.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

constexpr float CP_WATER_INV = 1.0f / 4186.0f;  // 1 / specific heat of water (kg K/J)
constexpr float BOWEN = 0.62f;                   // conduction coefficient (mb/deg C)
constexpr float SIGMA_WATER = 5.44224e-8f;       // back radiation of water (W/(m2 K4))
constexpr float SIGMA_ZERO = 303.00244f;         // SIGMA_WATER 273.16^4

float vapour_pressure(float T) { return 6.108f * std::exp(17.27f * T / (T + 237.3f)); }
float wind_function(float W) { return 6.9f + 0.345f * W * W; }

// The part of the flux that does not depend on the water: ea, and Qa - sigma_w 273.16^4 + S.
struct AirSide {
  float Ta, ea, A;
};
AirSide air_side(float Ta, float Td, float C, float S) {
  const float TaK = Ta + 273.16f;
  const float t2 = (TaK / 100.0f) * (TaK / 100.0f);
  const float Qa = (0.938f * TaK * TaK / 100000.0f) * 5.49893045f * (t2 * t2) * (1.0f + 0.17f * C * C);
  return {Ta, vapour_pressure(Td), Qa - SIGMA_ZERO + S};
}

// Flux of water at T, linear in the new temperature: explicit + implicit * tnew.
struct Exchange {
  float expl, impl;
};
Exchange exchange(const AirSide& a, float T, float W) {
  const float f = wind_function(W);
  const float es = vapour_pressure(T);
  const float impl = -BOWEN * f - SIGMA_WATER * (((T + 1092.64f) * T + 447698.34f) * T + 81528848.0f);
  const float expl = (a.ea - es + BOWEN * a.Ta) * f + a.A;
  return {expl, impl};
}

[[noreturn]] void record_error(const std::string& file, const std::string& what, const std::string& detail) {
  DIAG_PRINT_ERROR("Invalid heat flux record file: " + file, "  " + what, detail);
}

}  // namespace

float HEAT_SURFACE_FLUX(float T, float tnew, float Ta, float Td, float C, float S, float W) {
  const Exchange e = exchange(air_side(Ta, Td, C, S), T, W);
  return e.expl + e.impl * tnew;
}

void READ_HEAT_SOLAR(Model& m) {
  HEAT_DEF& h = m.heat;
  const char* env = std::getenv("FORT41");
  const std::string file = env != nullptr && env[0] != '\0' ? std::string(env) : std::string("fort.41");
  h.HEATRECFILE = file;
  std::ifstream in(native_path(file));
  if (!in)
    DIAG_PRINT_ERROR("Could not open the heat flux record file: " + file,
                     "  Temperature transport reads its meteorological records from \"fort.41\" in the",
                     "  working directory, or from the file named by the environment variable FORT41");

  // Values in free format; a record begins on a new line and may go on over the next.
  std::string line;
  int lineno = 0;
  auto read_values = [&](std::size_t want) {
    std::vector<std::string> words;
    while (words.size() < want) {
      if (!std::getline(in, line)) return words;
      ++lineno;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      for (const FreeToken& t : free_tokens(line)) {
        if (words.size() == want) break;
        if (!t.empty) words.push_back(t.text);
      }
    }
    return words;
  };

  const std::vector<std::string> head = read_values(1);
  const std::optional<long long> n = head.empty() ? std::nullopt : parse_fortran_int(head[0]);
  if (!n) record_error(file, "The first record must be the number of heat records", "  Line " + fmt_i0(lineno));
  if (*n < 1 || *n > 10000000)
    record_error(file, "Number of heat records: " + fmt_i0(*n), "  There must be at least one record");
  const int nrec = static_cast<int>(*n);
  diag_write_screen({(ListDirected() << "Temperature num=" << nrec).str()});
  for (Array1<float>* a : {&h.DATHTFLUX, &h.AIRTMPDAT, &h.DEWPTDAT, &h.CLOUDDAT, &h.SOLARMSDAT}) a->allocate(nrec, 0.0f);
  for (int i = 1; i <= nrec; ++i) {
    const std::vector<std::string> w = read_values(5);
    if (w.size() < 5)
      record_error(file, "The file ends in record " + fmt_i0(i) + " of " + fmt_i0(nrec),
                   "  Each record holds time, air temperature, dew point, cloud cover and solar radiation");
    float v[5];
    for (int k = 0; k < 5; ++k) {
      const std::optional<float> x = parse_fortran_float(w[k]);
      if (!x || !std::isfinite(*x))
        record_error(file, "Record " + fmt_i0(i) + " (line " + fmt_i0(lineno) + ") holds a value that is not a number",
                     "  Value: " + w[k]);
      v[k] = *x;
    }
    // Air temperature and dew point within the extremes of the earth's surface air,
    // cloud cover a fraction of the sky, solar radiation at most what reaches the top
    // of the atmosphere.
    struct Range {
      const char* what;
      float lo, hi;
      const char* unit;
    };
    static const Range ranges[4] = {{"air temperature", -90.0f, 60.0f, "deg C"},
                                    {"dew point", -90.0f, 60.0f, "deg C"},
                                    {"cloud cover", 0.0f, 1.0f, ""},
                                    {"solar radiation", 0.0f, 1400.0f, "W/m^2"}};
    for (int k = 1; k < 5; ++k) {
      const Range& r = ranges[k - 1];
      if (!(v[k] >= r.lo && v[k] <= r.hi))
        record_error(file, "Record " + fmt_i0(i) + " (line " + fmt_i0(lineno) + "): " + r.what + " " + w[k] +
                               " out of range",
                     "  Allowed: " + ld_value(r.lo) + " to " + ld_value(r.hi) + (r.unit[0] ? " " : "") + r.unit);
    }
    h.DATHTFLUX(i) = v[0];
    h.AIRTMPDAT(i) = v[1];
    h.DEWPTDAT(i) = v[2];
    h.CLOUDDAT(i) = v[3];
    h.SOLARMSDAT(i) = v[4];
    if (i > 1 && !(h.DATHTFLUX(i) > h.DATHTFLUX(i - 1)))
      record_error(file, "The times of the records must increase (record " + fmt_i0(i) + ")",
                   "  Time: " + trim(fmt_f(h.DATHTFLUX(i), 14, 4)) + " hrs after " +
                       trim(fmt_f(h.DATHTFLUX(i - 1), 14, 4)) + " hrs");
  }
  h.NHEATREC = nrec;
}

void HEATDATAINTERPOL(Model& m) {
  HEAT_DEF& h = m.heat;
  const int n = h.NHEATREC;
  if (n < 1) return;
  const float t = m.time.SIM_TIME_SEC_SP / 3600.0f;
  // Linear in time between the records about t (the search starts at the interval of
  // the previous step), the first or last record held outside them.
  float w1 = 1.0f, w2 = 0.0f;
  INTERP_LINEAR_FIT(n, std::span<const float>(&h.DATHTFLUX(1), static_cast<std::size_t>(n)), t, h.HEATRECINC, w1,
                    w2);
  const int j = h.HEATRECINC, j2 = std::min(j + 1, n);
  auto lin = [&](const Array1<float>& v) { return v(j) + (v(j2) - v(j)) * w2; };
  h.AIRTEMP = lin(h.AIRTMPDAT);
  h.DEWPOINT = lin(h.DEWPTDAT);
  h.CLOUDCOVER = lin(h.CLOUDDAT);
  h.SOLARRAD = lin(h.SOLARMSDAT);
}

void HEATFLUXSRC(Model& m) {
  HEAT_DEF& h = m.heat;
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const MET_DEF& met = m.met;
  const AirSide air = air_side(h.AIRTEMP, h.DEWPOINT, h.CLOUDCOVER, h.SOLARRAD);
  // Wind of the cells where an input gives winds cell by cell, else the uniform curve.
  // Field files of stresses (kind 7) give no wind speed: the exchange then takes calm
  // air.
  const bool fields = met.WNDFIELD && met.WNDFILETYPE != 7;
  const bool cells = (fields || met.METSTAWIND) && met.UWIND.size() >= g.NCELLS && met.VWIND.size() >= g.NCELLS;
  const bool curve = met.WNDCURVE && !met.WNDFIELD && !met.METSTAWIND;
  const float wu = curve ? met.UWNDCRV : 0.0f, wv = curve ? met.VWNDCRV : 0.0f;
  const float wuniform = std::sqrt(wu * wu + wv * wv);
  const float per_rho_cp = 1.0f / f.RHOW * CP_WATER_INV;
  const int n = g.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    if (f.IWET(i) != 1) continue;
    const float W = cells ? std::sqrt(met.UWIND(i) * met.UWIND(i) + met.VWIND(i) * met.VWIND(i)) : wuniform;
    const Exchange e = exchange(air, h.HEAT(i), W);
    const float r = g.AREAP(i) * per_rho_cp;
    f.SP(i) += r * e.impl;
    h.SUHEAT0(i) += r * e.expl;
  }
  if (n >= 1)
    h.WINDSPD = cells ? std::sqrt(met.UWIND(n) * met.UWIND(n) + met.VWIND(n) * met.VWIND(n)) : wuniform;
}
