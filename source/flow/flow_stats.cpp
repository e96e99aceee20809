// Extremes of one flow step and the step statistics line.
//
// The Courant number of a wet cell is C = dt (|u| + c) / dx with the long-wave speed
// c = sqrt(g H), the larger of its x and y values on grids of regular cells; grids
// without regular cells (meshes) take the larger speed over the square root of the cell
// area as the cell size.
#include "flow/flow_stats.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"

namespace {

// A value with the cell it belongs to; a value replaces the kept one only when it is
// strictly larger, so the lowest-numbered cell keeps a tie and a NaN never wins.
struct Extreme {
  float value = 0.0f;
  int cell = 1;
  void take_magnitude(float v, int i) {
    if (std::fabs(v) > std::fabs(value)) value = v, cell = i;
  }
  void take_larger(float v, int i) {
    if (v > value) value = v, cell = i;
  }
};

}  // namespace

void FLOW_STEP_STAT(Model& m, int print) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  const bool regular = g.NCELLSSIMPLE > 0;
  const float dt = m.time.STEP_DT_SP;
  Extreme pmax, umax, vmax, crmax;

#pragma omp parallel num_threads(OMP_TEAM(m.tav, m.geo.NCELLS))
  {
    Extreme p, u, v, cr;
#pragma omp for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      if (f.IWET(i) != 1) continue;
      p.take_magnitude(f.P(i), i);
      u.take_magnitude(f.U(i), i);
      v.take_magnitude(f.V(i), i);
      const float c = std::sqrt(f.GRAV * f.H(i));
      const float su = std::fabs(f.U(i)) + c, sv = std::fabs(f.V(i)) + c;
      const float courant = regular ? dt * std::max(su / g.DX(i), sv / g.DY(i))
                                    : dt * std::max(su, sv) / std::sqrt(g.AREAP(i));
      cr.take_larger(courant, i);
    }
#pragma omp critical(flow_step_stat)
    {
      pmax.take_magnitude(p.value, p.cell);
      umax.take_magnitude(u.value, u.cell);
      vmax.take_magnitude(v.value, v.cell);
      crmax.take_larger(cr.value, cr.cell);
    }
  }

  // Cells by their full-grid id where the grid has one.
  if (g.MAPID.allocated())
    for (Extreme* e : {&pmax, &umax, &vmax, &crmax})
      if (e->cell <= g.MAPID.size()) e->cell = g.MAPID(e->cell);
  f.PMAX_STEP = pmax.value, f.IPMAX_STEP = pmax.cell;
  f.UMAX_STEP = umax.value, f.IUMAX_STEP = umax.cell;
  f.VMAX_STEP = vmax.value, f.IVMAX_STEP = vmax.cell;
  f.CRMAX_STEP = crmax.value, f.ICRMAX_STEP = crmax.cell;

  if (print == 0) return;
  std::string line = "  WSE(" + fmt_i(f.IPMAX_STEP, 6) + ")=" + fmt_f(f.PMAX_STEP * f.GRAVINV, 9, 4) + ", U(" +
                     fmt_i(f.IUMAX_STEP, 6) + ")=" + fmt_f(f.UMAX_STEP, 7, 3) + ", V(" + fmt_i(f.IVMAX_STEP, 6) +
                     ")=" + fmt_f(f.VMAX_STEP, 7, 3);
  if (m.tav.nfsch != 0) line += ", CR(" + fmt_i(f.ICRMAX_STEP, 6) + ")=" + fmt_f(f.CRMAX_STEP, 6, 3);
  DIAG_PRINT_MESSAGE(line);
}
