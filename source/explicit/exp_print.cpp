// The explicit settings summary and the small routines of the explicit block.
#include <cmath>
#include <string>
#include <vector>

#include "explicit/exp_setup.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// A line continued at character position 40 (counted from 1); a first part that
// already reaches that far keeps one blank before the second.
std::string at_col40(std::string first, const std::string& second) {
  // Pads with blanks to 39 characters so that the second part starts at position 40: the 23
  // characters of "  Wall Friction   - OFF" gain 16 blanks. A first part of 39 characters grows to
  // 40, which moves the second to position 41.
  first.resize(std::max<std::size_t>(first.size() + 1, 39), ' ');
  return first + second;
}

// A flag other than 1 reads as OFF. The blank after ON keeps both words three characters wide.
std::string on_off(int v) { return v == 1 ? "ON " : "OFF"; }
std::string r3(double v) { return fmt_f(v, 0, 3); }
std::string r2(double v) { return fmt_f(v, 0, 2); }

}  // namespace

// Builds the summary without writing it; PRINT_STATUS passes the result on as one block. Lines
// appear in the order they are pushed, and the model is only read.
std::vector<std::string> PRINT_STATUS_LINES(const Model& m) {
  const EXP_GLOBAL_DEF& e = m.exp;
  const float dur = m.flow.SIMULATION_DURATION, ramp = m.time.RAMP_HOURS;
  std::vector<std::string> l;
  l.push_back(" ");
  l.push_back(" *********************");
  l.push_back(" * SETUP INFORMATION *");
  l.push_back(" *********************");
  l.push_back(" ");
  l.push_back(" HYDRODYNAMICS");
  l.push_back(at_col40("  Wall Friction   - OFF", "Mixing                 - " + on_off(e.imix)));
  // Advection runs only where both the explicit card and the advection scheme allow it.
  const int advects = e.iadv == 1 && e.adv_on ? 1 : 0;
  l.push_back(at_col40("  Advection       - " + on_off(advects), "Advection Extrap Coeff -    " + r3(e.extrapcoef)));
  if (dur <= 24.0f) {
    l.push_back(at_col40("  Run Duration    - " + r3(dur) + " hrs", "Ramp Duration          -   " + r3(ramp) + " hrs"));
  } else {
    // A run of 60.5 hours gives 2 days and 12 hrs: both casts drop the fraction. A run of exactly
    // 24 hours still takes the branch above and prints in hours.
    const long long days = static_cast<long long>(dur / 24.0f);
    const long long hours = static_cast<long long>(std::fmod(dur, 24.0f));
    l.push_back(at_col40("  Run Duration    - " + fmt_i0(days) + " days, " + fmt_i0(hours) + " hrs",
                         "Ramp Duration   - " + r3(ramp) + " hrs"));
  }
  if (m.hot.COLD_START) l.push_back("  Run type        - COLDSTART");
  l.push_back(at_col40("  Solution scheme - EXPLICIT", "Timestep               -  " + r3(e.dtexp) + " secs"));
  l.push_back(" ");
  if (e.isedform == 1) {
    const SED_DEF& s = m.sed;
    l.push_back(" SEDIMENT TRANSPORT");
    l.push_back("  WATANABE formulation");
    l.push_back(at_col40("  Sediment Density      - " + r2(s.SEDIMENT_DENSITY), "Water Density       - " + r2(m.flow.RHOW)));
    l.push_back(at_col40("  Theta Critical          - " + r2(e.thetacr), "A0 parameter          - " + r2(e.awat)));
    l.push_back("  Morphology Accel. Factor - " + r2(s.MORPH_ACCEL_FACTOR));
    l.push_back("  Porosity                - " + r2(s.SEDIMENT_POROSITY));
    const std::string sed = "  Timestep: Sed Transport - " + r3(e.dtsed) + " s";
    // Intervals from 900 s up are shown in hours, so 900 s reads as 0.25 hr.
    if (e.dtmorph < 900.0f)
      l.push_back(at_col40(sed, "Morphology Update   - " + r2(e.dtmorph) + " s"));
    else
      l.push_back(at_col40(sed, "Morphology Update   -   " + r2(e.dtmorph / 3600.0f) + " hr"));
    l.push_back(" ");
  }
  return l;
}

void PRINT_STATUS(Model& m) { diag_write_block(PRINT_STATUS_LINES(m)); }

void ZPRINT_HEADER(const Model& m) {
  const std::string stars = " " + std::string(55, '*');
  const std::string date = m.tav.BUILDDATE.substr(0, std::min<std::size_t>(10, m.tav.BUILDDATE.size()));
  diag_write_block({"", stars, "  TAV coastal and estuarine process model",
                    "  Depth-averaged flow, transport and morphology",
                    "  Explicit hydrodynamic and sediment transport solver",
                    "  Version " + fmt_f(m.tav.VERSION, 0, 1) + "." + fmt_i0(m.tav.REVISION),
                    "               Last updated - " + date, stars, ""});
}

// The sign of npass picks the method: a positive count runs that many three-point passes, a
// negative one replaces the values by their mean, and zero leaves them alone.
void SMOOTH(Array1<float>& values, int n, int npass) {
  if (n < 1 || npass == 0) return;
  Array1<float> el(n);
  for (int i = 1; i <= n; ++i) el(i) = values(i);
  if (npass > 0) {
    for (int pass = 1; pass <= npass; ++pass) {
      // Reads the copy, so the left neighbour still has its value from before the pass. The end
      // values never change: 0, 3, 0 becomes 0, 1, 0, and arrays of one or two values stay as they
      // are.
      for (int i = 2; i <= n - 1; ++i) values(i) = (el(i - 1) + el(i) + el(i + 1)) / 3.0f;
      for (int i = 1; i <= n; ++i) el(i) = values(i);
    }
    return;
  }
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) sum += el(i);
  const float mean = sum / static_cast<float>(n);
  for (int i = 1; i <= n; ++i) values(i) = mean;
}

// RAIN_EVAP and the sediment step read geo.ZB, which is released here, so it must be allocated
// again before they run.
void ZIMPLICIT_VAR_DEALLOCATE(Model& m) {
  GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  g.NXFACE.deallocate();
  g.NYFACE.deallocate();
  g.NXYFACE.deallocate();
  g.KXFACE.deallocate();
  g.KYFACE.deallocate();
  g.KXYFACE.deallocate();
  f.IWET1.deallocate();
  g.DC.deallocate();
  g.DS.deallocate();
  g.DSXY.deallocate();
  g.ZB.deallocate();
  for (Array1<float>* a : {&f.P, &f.P1, &f.H1, &f.U1, &f.V1})
    a->deallocate();
  f.ACOEF.deallocate();
  for (Array1<float>* a : {&f.PP, &f.DPPX, &f.SUMU, &f.SU, &f.SP, &f.SPPP0, &f.HU, &f.U2, &f.V2, &f.P2, &f.H2})
    a->deallocate();
  f.VISKFL.deallocate();
}

// Rounds to n decimals, halves away from zero. Only the fraction is scaled: -2.375 with n = 2
// splits into -2 and -37.5, which becomes -38 and gives -2.38.
double RROUND8(float x, int n) {
  const double p = std::pow(10.0, n);
  const double whole = std::trunc(static_cast<double>(x));
  const double frac = (static_cast<double>(x) - whole) * p;
  // Truncation goes towards zero, so the half must carry the sign of the fraction.
  const double k = frac >= 0.0 ? std::trunc(frac + 0.5) : std::trunc(frac - 0.5);
  return whole + k / p;
}

// Takes the steps of RROUND8 in single precision. A zero fraction uses the second branch, where
// -0.5 truncates to zero and the whole number is returned.
float RROUND(float x, int n) {
  const float p = std::pow(10.0f, static_cast<float>(n));
  const float whole = std::trunc(x);
  const float frac = (x - whole) * p;
  const float k = frac > 0.0f ? std::trunc(frac + 0.5f) : std::trunc(frac - 0.5f);
  return whole + k / p;
}
