// Hydraulic structures: defaults, settings summary, and the gate states and wet flags of
// structure cells at every wet/dry update.
#include "structures/structures.h"

#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

void STRUCT_DEFAULT(Model& m) {
  STRUCT_DEF& s = m.strc;
  s.NUMTIDEGATE = 0;
  s.NUMWEIR = 0;
  s.NUMCULVERT = 0;
  s.NUMRUBMOUND = 0;
}

bool STRUCT_ANY(const Model& m) {
  const STRUCT_DEF& s = m.strc;
  return s.NUMTIDEGATE > 0 || s.NUMWEIR > 0 || s.NUMCULVERT > 0 || s.NUMRUBMOUND > 0;
}

std::vector<int> STRUCT_FORMULA_CELLS(const Model& m) {
  const STRUCT_DEF& s = m.strc;
  std::vector<int> cells;
  for (int i = 1; i <= s.NUMTIDEGATE; ++i)
    for (int j = s.NTIDEGATE(i - 1) + 1; j <= s.NTIDEGATE(i) && s.METHTIDEGATE(i) != 2; ++j)
      cells.push_back(s.IDTIDEGATE(j));
  for (int i = 1; i <= s.NUMWEIR; ++i)
    for (int j = s.NWEIR(i - 1) + 1; j <= s.NWEIR(i) && s.METHWEIR(i) != 2; ++j) cells.push_back(s.IDWEIR(j));
  return cells;
}

// ---- Summary ---------------------------------------------------------------------------

namespace {

// The rubble mounds: those of the flat card one row each (cells, rock diameter,
// porosity, Forchheimer method code); those of the block, one per marked cell and
// possibly thousands, by the range of each property over them.
void rubble_mound_lines(const STRUCT_DEF& s, std::vector<std::string>& lines) {
  const int n = s.NUMRUBMOUND;
  lines.push_back("    Number of Rubble Mounds: " + fmt_i(n, 8));
  if (s.IRUBMOUNDBLOCK != 1) {
    lines.push_back("    ID, Cells, Diameter, Porosity, Method");
    for (int k = 1; k <= n; ++k)
      lines.push_back(fmt_i(k, 5) + fmt_i(s.NRUBMOUND(k) - s.NRUBMOUND(k - 1), 7) + fmt_f(s.RUBMOUNDDIA(k), 10, 3) +
                      fmt_f(s.RUBMOUNDPORO(k), 10, 3) + fmt_f(s.METHRUBMOUNDAB(k), 8, 1));
    return;
  }
  auto range = [&](const std::string& name, const Array1<float>& a, int d) {
    float lo = a(1), hi = a(1);
    for (int k = 2; k <= n; ++k) lo = std::min(lo, a(k)), hi = std::max(hi, a(k));
    lines.push_back(name + fmt_f(lo, 10, d) + fmt_f(hi, 10, d));
  };
  lines.push_back("    One mound per marked cell:      Min       Max");
  range("      Rock Diameter (m):     ", s.RUBMOUNDDIA, 3);
  range("      Porosity:              ", s.RUBMOUNDPORO, 3);
  if (s.RUBMOUNDBOTM.size() >= n) range("      Base Depth (m):        ", s.RUBMOUNDBOTM, 3);
  range("      Forchheimer Method:    ", s.METHRUBMOUNDAB, 1);
}

std::vector<std::string> summary_lines(const Model& m) {
  const STRUCT_DEF& s = m.strc;
  std::vector<std::string> lines;
  if (!STRUCT_ANY(m)) {
    lines.push_back("  Structures:                   OFF");
    return lines;
  }
  lines.push_back("  Structures:                   ON");
  if (s.NUMTIDEGATE > 0) lines.push_back("    Number of Tidal Gates: " + fmt_i(s.NUMTIDEGATE, 8));
  if (s.NUMWEIR > 0) lines.push_back("    Number of Weirs: " + fmt_i(s.NUMWEIR, 8));
  if (s.NUMCULVERT > 0) {
    lines.push_back("    Number of Culverts:     " + fmt_i(s.NUMCULVERT, 8));
    lines.push_back("                                                 Loss Coefficients                     Outflow");
    lines.push_back("                                     Elevation    Exit      Entry     Friction         Angles ");
    lines.push_back("    ID, Type, Width, Height, Length, Bay, Sea,  Bay, Sea, Bay, Sea, Darcy, Mannings, Bay,    Sea");
    constexpr float DEG = 57.2957763671875f;
    for (int k = 1; k <= s.NUMCULVERT; ++k)
      lines.push_back(fmt_i(k, 5) + fmt_i(s.ICULVERTTYPE(k), 5) + fmt_x(2) + fmt_f(s.CULVERTWIDTH(k), 7, 3) +
                      fmt_f(s.CULVERTHEIGHT(k), 7, 3) + fmt_x(1) + fmt_f(s.CULVERTLENGTH(k), 7, 2) + fmt_x(1) +
                      fmt_f(s.CULVERTELEVBAY(k), 6, 2) + fmt_f(s.CULVERTELEVSEA(k), 6, 2) +
                      fmt_f(s.CVHEADLOSSBAYEXIT(k), 5, 2) + fmt_f(s.CVHEADLOSSSEAEXIT(k), 5, 2) +
                      fmt_f(s.CVHEADLOSSBAYENTR(k), 5, 2) + fmt_f(s.CVHEADLOSSSEAENTR(k), 5, 2) +
                      fmt_f(s.CULVERTFRICT(k), 6, 3) + fmt_x(2) + fmt_f(s.CULVERTMANN(k), 6, 3) + fmt_x(2) +
                      fmt_f(s.ANGLECULVERTBAY(k) * DEG, 7, 2) + fmt_f(s.ANGLECULVERTSEA(k) * DEG, 7, 2));
  }
  if (s.NUMRUBMOUND > 0) rubble_mound_lines(s, lines);
  return lines;
}

}  // namespace

void STRUCT_PRINT(Model& m) {
  std::vector<std::string> lines = summary_lines(m);
  for (auto& l : lines) l = diag_trim_line(l);
  DiagFileHold hold;
  diag_write_screen(lines);
  diag_write_file(lines);
}

// ---- Gate states and wet flags ---------------------------------------------------------

namespace {

// The open state of gate i at the current time by its operation schedule.
bool gate_open(const Model& m, int i) {
  const STRUCT_DEF& s = m.strc;
  if (s.MTIDEGATEOPT.size() < i) return false;  // no schedule: closed
  const int b = s.NTIDEGATEOPT(i - 1);
  switch (s.MTIDEGATEOPT(i)) {
    case 1: {
      // Regular openings, every period T from t0, also before it: open during the first D hours.
      const float t = m.time.SIM_TIME_HOURS;
      const float t0 = s.TIDEGATEOPT(b + 1), period = s.TIDEGATEOPT(b + 2), dur = s.TIDEGATEOPT(b + 3);
      const float x = (t - t0) / period;
      return period * (x - std::floor(x)) <= dur;
    }
    case 2: {
      // Designated openings: inside some (start, duration) interval, both ends included.
      const float t = m.time.SIM_TIME_SEC_SP / 3600.0f;
      const int pairs = (s.NTIDEGATEOPT(i) - b) / 2;
      for (int p = 1; p <= pairs; ++p) {
        const float start = s.TIDEGATEOPT(b + 2 * p - 1);
        if (start <= t && t <= start + s.TIDEGATEOPT(b + 2 * p)) return true;
      }
      return false;
    }
    case 3: {
      // Ebb: the mean level of the bay-side neighbours above that of the sea-side ones.
      const GEO_DEF& g = m.geo;
      const FLOW_DEF& f = m.flow;
      float bay = 0.0f, sea = 0.0f;
      int nbay = 0, nsea = 0;
      for (int j = s.NTIDEGATE(i - 1) + 1; j <= s.NTIDEGATE(i); ++j) {
        const int c = s.IDTIDEGATE(j);
        for (int k = 1; k <= g.NCFACE(c); ++k) {
          const float level = f.P(g.CELL2CELL(k, c)) / f.GRAV;
          if (g.IDIRFACE(k, c) == s.ORIENTTGBAY(i)) {
            bay += level;
            ++nbay;
          } else if (g.IDIRFACE(k, c) == s.ORIENTTGSEA(i)) {
            sea += level;
            ++nsea;
          }
        }
      }
      return nbay > 0 && nsea > 0 && bay / static_cast<float>(nbay) > sea / static_cast<float>(nsea);
    }
    case 4:
      return true;
    default:
      return false;
  }
}

// A structure cell is dry unless it carries the flow (method 2, a gate only while open)
// and a wet neighbour's level stands above its bed by more than the minimum depth.
void structure_cell_flag(Model& m, int c, bool carries) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  f.IWET(c) = 0;
  if (!carries) return;
  for (int k = 1; k <= g.NCFACE(c); ++k) {
    const int nb = g.CELL2CELL(k, c);
    if (f.IWET(nb) == 1 && f.P(nb) / f.GRAV > g.ZB(c) + f.HMIN) f.IWET(c) = 1;
  }
}

}  // namespace

void STRUCT_WETDRY(Model& m) {
  STRUCT_DEF& s = m.strc;
  if (s.NUMTIDEGATE > 0) {
    s.OPENTIDEGATE.fill(0);
    for (int i = 1; i <= s.NUMTIDEGATE; ++i)
      if (gate_open(m, i))
        for (int j = s.NTIDEGATE(i - 1) + 1; j <= s.NTIDEGATE(i); ++j) s.OPENTIDEGATE(j) = 1;
    // In list order: each cell sees the flags given to the cells before it.
    for (int i = 1; i <= s.NUMTIDEGATE; ++i)
      for (int j = s.NTIDEGATE(i - 1) + 1; j <= s.NTIDEGATE(i); ++j)
        structure_cell_flag(m, s.IDTIDEGATE(j), s.OPENTIDEGATE(j) == 1 && s.METHTIDEGATE(i) == 2);
  }
  for (int i = 1; i <= s.NUMWEIR; ++i)
    for (int j = s.NWEIR(i - 1) + 1; j <= s.NWEIR(i); ++j) structure_cell_flag(m, s.IDWEIR(j), s.METHWEIR(i) == 2);
}

