// Horizontal eddy viscosity.
//
// The viscosity of a cell is a background value nu0 plus the turbulence the model
// attributes to the bed shear, the horizontal shear and the waves:
//   bed term        B = cb u* h
//   shear term      Smagorinsky-type lm^2 S with S = sqrt(2 ux^2 + 2 vy^2 + (uy + vx)^2)
//   wave term       W = cw Hs Uw + cbr h (D / rho)^(1/3)   (runs with waves only)
// limited to EDDY_VIS_MAX. Next to walls and dry cells the cell takes the value of its
// neighbour across the cell (the viscosity of the interior flow), and a wet-dry corner
// cell the mean of its wet neighbours, so that no wall-side value is driven by the
// velocity gradients across a dry face.
#include "flow/flow_eddyvis.h"

#include <omp.h>

#include <algorithm>
#include <cmath>

#include "boundaries/bnd_terms.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"

namespace {

constexpr float VIS_DRY = 1.0e-6f;  // m2/s: viscosity of a dry cell under models 3 to 5
constexpr float TINY = 1.0e-15f;

bool waves_on(const Model& m) {
  const int n = m.geo.NCELLS;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  return m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE && w.WHGT.size() >= n && w.WORB.size() >= n &&
         w.WAVEDISS.size() >= n;
}

// Model pass: the new viscosity of every active cell.
void model_pass(Model& m) {
  FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  const int ncells = m.geo.NCELLS;
  const int model = f.TURB_MODEL;
  const float nu0 = f.EDDY_VIS_CONST, cb = f.EDDY_VIS_BOTTOM, ch = f.EDDY_VIS_HORIZ;
  const float cw = f.EDDY_VIS_WAVE, cbr = f.EDDY_VIS_BREAKING, numax = f.EDDY_VIS_MAX;
  const float rho = f.RHOW, lm2 = f.SUBGRID_LM2, lm4 = f.SUBGRID_LM4;
  const bool waves = waves_on(m);
  const WAVE_FLOWGRID_DEF& w = m.wavfl;

#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    if (model == 0) {
      f.VIS(i) = nu0;
      continue;
    }
    const float h = f.H(i);
    const bool wet = f.IWET(i) == 1;
    if (!wet && model >= 3) {
      f.VIS(i) = VIS_DRY;
      continue;
    }
    const float B = cb * fr.BSVEL(i) * h;
    const float a = f.DUY(i) + f.DVX(i);
    const float S2 = 2.0f * f.DUX(i) * f.DUX(i) + 2.0f * f.DVY(i) * f.DVY(i) + a * a;
    float nu;
    switch (model) {
      case 1: nu = nu0 + cb * fr.CFRICT(i) * f.UV(i) * h; break;
      case 2: nu = nu0 + B; break;
      case 3: nu = nu0 + std::sqrt(lm4 * S2 + B * B); break;
      case 4: {
        const float lm = 0.41f * std::min(f.DISWALL(i), ch * h);
        const float lm_2 = lm * lm;
        nu = nu0 + std::sqrt(lm_2 * lm_2 * S2 + B * B);
        break;
      }
      default: nu = nu0 + B + lm2 * std::sqrt(S2); break;
    }
    if (waves) {
      nu += cw * w.WHGT(i) * w.WORB(i);
      nu += cbr * h * std::pow(std::max(w.WAVEDISS(i), TINY) / rho, 0.33333f);
    }
    f.VIS(i) = std::min(nu, numax);
  }
}

// A wall face looks onto a dry or a ghost cell.
bool wall_face(const Model& m, int k, int i) {
  const int n = m.geo.CELL2CELL(k, i);
  return n > m.geo.NCELLS || m.flow.IWET(n) == 0;
}

// Wall pass, in increasing cell order (later cells read the values earlier ones set).
// The wet cells with a wall face are marked side by side first; only they take part in
// the ordered pass.
void wall_pass(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const float nu0 = f.EDDY_VIS_CONST;
  const bool mesh = g.NCELLSPOLY > 0;
  const int ncells = g.NCELLS;
  if (f.IWALLCELL.size() < ncells) DIAG_PRINT_ERROR("Eddy viscosity called before the flow arrays were allocated");
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    int wall = 0;
    if (f.IWET(i) == 1)
      for (int k = 1; k <= g.NCFACE(i) && wall == 0; ++k) wall = wall_face(m, k, i) ? 1 : 0;
    f.IWALLCELL(i) = wall;
  }
  for (int i = 1; i <= ncells; ++i) {
    if (f.IWALLCELL(i) == 0) continue;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      if (!wall_face(m, k, i)) continue;
      const int n = g.CELL2CELL(k, i);
      if (mesh) {
        f.VIS(n) = f.VIS(i);
        continue;
      }
      // Cartesian and telescoping cells: the mean excess over nu0 of the wet neighbours
      // on the side opposite the wall (two on the coarse side of a refinement). Where
      // that side is a wall or dry too (a channel one cell wide) there is no interior
      // flow to take the value from, and the cell keeps its own.
      const int t = GEO_DEF::KKFACE[g.IDIRFACE(k, i) - 1];
      float c = 0.0f, s = 0.0f;
      for (int q = 1; q <= g.NCFACE(i); ++q) {
        const int o = g.CELL2CELL(q, i);
        if (g.IDIRFACE(q, i) == t && o <= g.NCELLS && f.IWET(o) == 1) {
          c += 1.0f;
          s += f.VIS(o) - nu0;
        }
      }
      if (c > 0.0f) f.VIS(i) = s / c + nu0;
      f.VIS(n) = f.VIS(i);
    }
  }
}

// Corner pass: a wet cell with two or more dry neighbours takes the mean of its wet ones.
void corner_pass(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  const float nu0 = f.EDDY_VIS_CONST;
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (f.ICORNER(i) != 1) continue;
    float c = 0.0f, s = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int n = g.CELL2CELL(k, i);
      const float wn = static_cast<float>(f.IWET(n));
      c += wn;
      s += wn * (f.VIS(n) - nu0);
    }
    f.VIS(i) = s / (c + TINY) + nu0;
  }
}

}  // namespace

void FLOW_EDDYVIS(Model& m) {
  model_pass(m);
  BNDCOPY2GHOST(m, m.flow.VIS);
  wall_pass(m);
  corner_pass(m);
  // Face values between wet cells; zero on every face that touches a dry cell, and on
  // every face of a rubble-mound cell.
  INTERP_SCAL_CELL2FACE(m, m.flow.VIS, 3, m.flow.VISK);
  STRUCT_VIS(m);
}

void DISTANCE2WALL(Model& m, Array1<float>& d) {
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const int ncells = g.NCELLS, ncellsd = g.NCELLSD;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ncells; ++i) {
    float dist = 1.0e6f;
    for (int j = 1; j <= ncellsd; ++j) {
      if (f.IWET(j) != 0 || j == i) continue;
      const float dx = g.X(i) - g.X(j), dy = g.Y(i) - g.Y(j);
      dist = std::min(dist, std::sqrt(dx * dx + dy * dy) - 0.5f * std::sqrt(g.AREAP(j)));
    }
    // Half a dry cell's side can exceed the centre distance on irregular meshes.
    d(i) = std::max(dist, 0.0f);
  }
}
