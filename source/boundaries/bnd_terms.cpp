// Boundary terms of the implicit flow equations: river flux distribution, momentum and
// pressure-correction terms of open strings, walls and dry cells, boundary face fluxes
// and the ghost-cell copies.
#include "boundaries/bnd_terms.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "boundaries/bnd_force.h"
#include "boundaries/bnd_vel.h"
#include "boundaries/nest_lib.h"
#include "friction/fric_lib.h"
#include "model/model.h"
#include "schemes/comp_lib.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/omp_team.h"

namespace {

constexpr float DEG2RAD = 0.017453292f;
constexpr float MANNING_MIN = 1.0e-5f;     // least Manning n of the conveyance share
constexpr float CONVEYANCE_MIN = 1.0e-6f;  // least |sum| of the conveyance pass
constexpr float DISCHARGE_TOLERANCE = 0.001f;  // relative miss of a flux string that is reported
constexpr float WALL_AXIS = 0.999f;        // |normal component| above this: a wall along the other axis

// Calls f(cell, face, ghost) for every entry of a string's lists.
template <class F>
void for_entries(const Model& m, int n, const Array1<int>& cells, const Array1<int>& faces, F&& f) {
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j), k = faces(j);
    f(j, c, k, m.geo.CELL2CELL(k, c));
  }
}

// Calls f(cell, face, ghost) for every wall face.
template <class F>
void for_wall_faces(const Model& m, F&& f) {
  const BND_STR_RECORD& w = m.bnd.WALL_STR;
  for_entries(m, w.NCELLS, w.CELLS, w.FACES, [&](int, int c, int k, int g) { f(c, k, g); });
}

// Calls f(record) for every string of an array of records.
template <class R, class F>
void for_strings(int count, Array1<R>& records, F&& f) {
  for (int s = 1; s <= count; ++s) f(records(s));
}

// The level a water-level string with a setup switch imposes: WSEADJ after the setup
// correction when the switch is on (and the string has its array), else WSEBND.
template <class R>
const Array1<float>& corrected_level(const Model& m, R& r) {
  if (!r.WSEFORCECORR || r.WSEADJ.size() != r.NCELLS || r.NCELLS <= 0) return r.WSEBND;
  BND_WSE_ADJUST(m, r.NCELLS, r.CELLS, r.FACES, r.WSEBND, r.WSEADJ);
  return r.WSEADJ;
}

// Calls f(n, cells, faces, level) for every water-level string in the order of the
// types, with `between` run after the per-cell level and velocity strings (the place of
// the cross-shore strings).
template <class F, class G>
void for_level_strings(Model& m, F&& f, G&& between) {
  BND_DEF& b = m.bnd;
  for_strings(b.NTHSTR, b.TH_STR, [&](auto& r) { f(r.NCELLS, r.CELLS, r.FACES, corrected_level(m, r)); });
  for_strings(b.NHSTR, b.H_STR, [&](auto& r) { f(r.NCELLS, r.CELLS, r.FACES, corrected_level(m, r)); });
  for_strings(b.NMHSTR, b.MH_STR, [&](auto& r) { f(r.NCELLS, r.CELLS, r.FACES, r.WSEBND); });
  for_strings(b.NMHVSTR, b.MHV_STR, [&](auto& r) { f(r.NCELLS, r.CELLS, r.FACES, r.WSEBND); });
  between();
  for_strings(b.NNHSTR, b.NH_STR, [&](auto& r) { f(r.NCELLS, r.CELLS, r.FACES, r.WSEBND); });
  for_strings(b.NNHVSTR, b.NHV_STR, [&](auto& r) { f(r.NCELLS, r.CELLS, r.FACES, r.WSEBND); });
  for_strings(b.NNTHSTR, b.NTH_STR, [&](auto& r) { f(r.NCELLS, r.CELLS, r.FACES, corrected_level(m, r)); });
  for_strings(b.NNTHVSTR, b.NTHV_STR, [&](auto& r) { f(r.NCELLS, r.CELLS, r.FACES, corrected_level(m, r)); });
}

// ---- Momentum cell pass ----

// A dry cell is put at rest: zero velocity and sources, -1 on the diagonal.
inline void close_dry_cell(FLOW_DEF& f, int i) {
  f.U(i) = 0.0f;
  f.V(i) = 0.0f;
  f.SU(i) = 0.0f;
  f.SV(i) = 0.0f;
  f.SP(i) = -1.0f;
  f.SPU(i) = -1.0f;
  f.SPV(i) = -1.0f;
}

// Log-law drag of the walls of wet cell i (faces towards dry cells and dry ghosts) on
// the velocity along each wall; returns the number of faces whose log term was bounded.
int wall_drag(Model& m, int i) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float z0 = m.fric.WALL_FRIC_FACTOR * m.fric.Z0(i);
  int bounded = 0;
  for (int k = 1; k <= g.NCFACE(i); ++k) {
    if (f.IWET(g.CELL2CELL(k, i)) != 0) continue;
    bool b = false;
    const float area = g.DS(k, i) * f.HK(k, i);
    if (std::fabs(g.FNY(k, i)) > WALL_AXIS) {
      f.SPU(i) -= area * std::fabs(f.U(i)) * WALL_COEF(std::fabs(g.RY(k, i)), z0, &b);
    } else if (std::fabs(g.FNX(k, i)) > WALL_AXIS) {
      f.SPV(i) -= area * std::fabs(f.V(i)) * WALL_COEF(std::fabs(g.RX(k, i)), z0, &b);
    } else {
      const float d = std::sqrt(g.RX(k, i) * g.RX(k, i) + g.RY(k, i) * g.RY(k, i));
      const float un = g.FNX(k, i) * f.U(i) + g.FNY(k, i) * f.V(i);
      const float ut = f.U(i) - g.FNX(k, i) * un, vt = f.V(i) - g.FNY(k, i) * un;
      const float t = area * std::sqrt(ut * ut + vt * vt) * WALL_COEF(d, z0, &b);
      f.SPU(i) -= t;
      f.SPV(i) -= t;
    }
    bounded += b ? 1 : 0;
  }
  return bounded;
}

void momentum_cell_pass(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
  const bool walls = m.fric.WALL_FRICTION;
  int bounded = 0;
#pragma omp parallel for schedule(static) reduction(+ : bounded) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    if (f.IWET(i) != 1) {
      close_dry_cell(f, i);
      continue;
    }
    f.SPU(i) = f.SP(i);
    f.SPV(i) = f.SP(i);
    if (walls) bounded += wall_drag(m, i);
  }
  if (bounded > 0 && !m.fric.WALL_BOUND_WARNED) {
    m.fric.WALL_BOUND_WARNED = true;
    DIAG_PRINT_WARNING("Wall roughness too large for the distance to the wall at " + fmt_i0(bounded) + " faces",
                       "  The log-law wall drag coefficient is limited to " + fmt_f(FRIC_LOGLAW_CD_MAX, 5, 2),
                       "  This warning is given once");
  }
}

// A cross-shore face takes the string's current where water enters through it and the
// current of the string's balance brings water in. Where that current is nil or points
// out of the domain (offshore of an island or a bar along the string, where the balance
// has no forcing, or in a weak return flow), imposing it on a face that water enters
// would turn the face to outflow in the next iteration and back to inflow in the one
// after, and the iterations would not converge: such a face holds the string's level,
// as an outflow face does, and the interior sets its flux.
bool cross_shore_inflow(const Model& m, const CS_STR_RECORD& cs, int j, int c, int k) {
  if (!(m.flow.FLUX(k, c) < 0.0f)) return false;
  const float outward = m.geo.FNX(k, c) * cs.UCSH(j) + m.geo.FNY(k, c) * cs.VCSH(j);
  return outward < 0.0f;
}

// A cross-shore face whose ghost holds the string's level: one with flux that does not
// take the string's current.
bool cross_shore_level_held(const Model& m, const CS_STR_RECORD& cs, int j, int c, int k) {
  return m.flow.FLUX(k, c) != 0.0f && !cross_shore_inflow(m, cs, j, c, k);
}

// Cross-shore faces: an inflow face imposes the string's current on the component
// normal to it, the tangential one follows the cell by unit discharge; an outflow face
// (or one without flux) decouples the cell with both ghost components carried over.
void cross_shore_faces(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  BND_DEF& b = m.bnd;
  for_strings(b.NCSSTR, b.CS_STR, [&](CS_STR_RECORD& cs) {
    for_entries(m, cs.NCELLS, cs.CELLS, cs.FACES, [&](int j, int c, int k, int gh) {
      if (f.IWET(c) == 0) return;
      const float D = f.VISK(k, c) * f.HK(k, c) * g.DSXY(k, c);
      const float a = UPWINDCOEF(D, f.FLUX(k, c));
      const float r = f.H(gh) > 0.0f ? f.H(c) / f.H(gh) : 1.0f;
      const bool inflow = cross_shore_inflow(m, cs, j, c, k);
      const int d = g.IDIRFACE(k, c);
      if (inflow && (d == 2 || d == 4)) {
        f.U(gh) = cs.UCSH(j);
        f.SU(c) += a * cs.UCSH(j);
        f.SPU(c) -= a;
        f.V(gh) = f.V(c) * r;
      } else if (inflow) {
        f.V(gh) = cs.VCSH(j);
        f.SV(c) += a * cs.VCSH(j);
        f.SPV(c) -= a;
        f.U(gh) = f.U(c) * r;
      } else {
        f.U(gh) = f.U(c) * r;
        f.V(gh) = f.V(c) * r;
      }
      f.ACOEF(k, c) = 0.0f;
    });
  });
}

// ---- Pressure-correction dry cells ----

// Dry cells. A dry cell holds no water to move: it leaves the coupling and keeps its
// level. Water reaches a dry cell only through its faces, once the wet/dry update of
// the step has made it wet because a neighbour stands above it.
void dry_cell_rows(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const int nc = g.NCELLS;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, nc))
  for (int i = 1; i <= nc; ++i) {
    if (f.IWET(i) != 0) continue;
    for (int k = 1; k <= g.NCFACE(i); ++k) f.ACOEF(k, i) = 0.0f;
    f.SU(i) = 0.0f;
    f.SP(i) = -1.0f;
  }
}

// Length of the open faces of a flux string.
float string_length(const Model& m, const Q_STR_RECORD& q) {
  float L = 0.0f;
  for (int j = 1; j <= q.NCELLS; ++j) L += m.geo.DS(q.FACES(j), q.CELLS(j));
  return L;
}

// A river whose cells are all dry pours its inflow into them: over the step each dry
// cell of the string gains, on the water it held at the step's start, the share of the
// step's discharge its string faces take (by their length, as pour_onto_dry_cells gives
// the face fluxes), unless its row already lifts it higher. The cells wet once they hold
// the drying depth, and the water balance sees the inflow as it comes.
void river_fills_its_dry_cells(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float dt = m.time.STEP_DT_SP;
  for_strings(m.bnd.NQSTR, m.bnd.Q_STR, [&](Q_STR_RECORD& q) {
    if (!q.DRYSTRING) return;
    const float L = string_length(m, q);
    if (!(L > 0.0f)) return;
    // The faces of one cell follow each other along the string.
    float length = 0.0f;
    for (int j = 1; j <= q.NCELLS; ++j) {
      const int c = q.CELLS(j);
      length += g.DS(q.FACES(j), c);
      if (j < q.NCELLS && q.CELLS(j + 1) == c) continue;
      if (f.IWET(c) == 0) {
        // The water the cell held at the step's start: its level above the bed, none
        // where the level lies below it (not the depth, which is at least the minimum).
        const float start = std::max(f.P1(c) * f.GRAVINV, g.ZB(c));
        const float filled = f.GRAV * (start + q.QBND * length / L * dt / g.AREAP(c));
        f.SU(c) = std::max(filled - f.P(c), f.SU(c));
      }
      length = 0.0f;
    }
  });
}

// Flux strings: the prescribed discharge takes no correction, so their faces leave the
// pressure-correction system.
void flux_faces_out(Model& m) {
  FLOW_DEF& f = m.flow;
  for_strings(m.bnd.NQSTR, m.bnd.Q_STR, [&](Q_STR_RECORD& q) {
    for_entries(m, q.NCELLS, q.CELLS, q.FACES, [&](int, int c, int k, int) { f.ACOEF(k, c) = 0.0f; });
  });
}

// Coefficient of the faces of cell c on the side opposite face k.
float opposite_coef(const Model& m, int c, int k) {
  const GEO_DEF& g = m.geo;
  const int t = GEO_DEF::KKFACE[static_cast<std::size_t>(g.IDIRFACE(k, c) - 1)];
  float a = 0.0f;
  for (int k2 = 1; k2 <= g.NCFACE(c); ++k2)
    if (g.IDIRFACE(k2, c) == t) a += m.flow.ACOEF(k2, c);
  return a;
}

// Cross-shore strings in the pressure correction: the ghost of an outflow face (and of
// one that water enters where the string's current brings none in) is held at the
// string's level, weighted by the coefficient of the opposite side; every string face
// leaves the system.
void cross_shore_pp(Model& m) {
  XSHORE_WSE(m);
  FLOW_DEF& f = m.flow;
  BND_DEF& b = m.bnd;
  for_strings(b.NCSSTR, b.CS_STR, [&](CS_STR_RECORD& cs) {
    for_entries(m, cs.NCELLS, cs.CELLS, cs.FACES, [&](int j, int c, int k, int gh) {
      if (cross_shore_level_held(m, cs, j, c, k)) {
        const float t = cs.WSECSH(j) * f.GRAV - f.P(gh);
        f.PP(gh) = t;
        const float a = opposite_coef(m, c, k);
        f.SU(c) += t * a;
        f.SP(c) -= a;
      }
      f.ACOEF(k, c) = 0.0f;
    });
  });
}

// The discharge of a string whose cells are all dry, shared over its faces by their
// length: no ghost velocity, the inflow in the face fluxes (both sides).
void pour_onto_dry_cells(Model& m, Q_STR_RECORD& q) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  const float L = string_length(m, q);
  for_entries(m, q.NCELLS, q.CELLS, q.FACES, [&](int, int c, int k, int gh) {
    f.U(gh) = f.V(gh) = 0.0f;
    f.FLUX(k, c) = L > 0.0f ? -q.QBND * g.DS(k, c) / L : 0.0f;
    f.FLUX(g.LLEC2LLEC(k, c), gh) = -f.FLUX(k, c);
  });
}

}  // namespace

// ---- Flux strings ----

void BND_CHECK_DISCHARGE(const Q_STR_RECORD& q, float calculated) {
  const float given = q.QBND;
  const bool off = given != 0.0f ? std::fabs((calculated - given) / given) > DISCHARGE_TOLERANCE : calculated != 0.0f;
  if (!off) return;
  DIAG_PRINT_WARNING("Problem distributing flow at flux boundary ",
                     (ListDirected() << "  Flux Boundary:   " << q.IDNUM).str(),
                     (ListDirected() << "  Specified Flux:  " << given << " m^3/s").str(),
                     (ListDirected() << "  Calculated Flux: " << calculated << " m^3/s").str());
}

void BND_WARN_RIVER_ONTO_DRY_CELLS(Q_STR_RECORD& q) {
  if (q.DRYWARNED) return;
  q.DRYWARNED = true;
  DIAG_PRINT_WARNING("River inflow onto dry cells", (ListDirected() << "  Flux Boundary:   " << q.IDNUM).str(),
                     "  The discharge fills its dry cells until they wet", "  This warning is given once for the string");
}

float BND_STRING_INFLOW(const Model& m, const Q_STR_RECORD& q) {
  float t = 0.0f;
  for (int j = 1; j <= q.NCELLS; ++j) t -= m.flow.FLUX(q.FACES(j), q.CELLS(j));
  return t;
}

void BNDRIVER_VEL(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  BND_DEF& b = m.bnd;
  for_strings(b.NQSTR, b.Q_STR, [&](Q_STR_RECORD& q) {
    const float theta = q.QANGLE * DEG2RAD;
    const float ct = std::cos(theta), st = std::sin(theta);
    // Conveyance of each face along the inflow direction, and its discharge.
    float S = 0.0f;
    int wet = 0;
    for_entries(m, q.NCELLS, q.CELLS, q.FACES, [&](int, int c, int k, int gh) {
      const float p = std::pow(f.HK(k, c), q.CONVCOEF);
      const float n = std::max(m.fric.COEFMAN(c), MANNING_MIN);
      const int w = f.IWET(c) * f.IWET(gh);
      const float r = static_cast<float>(w) * p / n;
      wet += w;
      f.U(gh) = ct * r;
      f.V(gh) = st * r;
      S += g.DS(k, c) * f.HK(k, c) * (g.FNX(k, c) * f.U(gh) + g.FNY(k, c) * f.V(gh));
    });
    // An inflow with no wet face to enter by goes to the string's faces by their length
    // and fills the dry cells behind them (river_fills_its_dry_cells) until they wet.
    q.DRYSTRING = wet == 0 && q.QBND > 0.0f;
    if (q.DRYSTRING) {
      BND_WARN_RIVER_ONTO_DRY_CELLS(q);
      pour_onto_dry_cells(m, q);
      return;
    }
    // Scaled to the string's discharge; the fluxes of the string faces, both sides.
    const float scale = q.QBND / std::max(std::fabs(S), CONVEYANCE_MIN);
    float T = 0.0f;
    for_entries(m, q.NCELLS, q.CELLS, q.FACES, [&](int, int c, int k, int gh) {
      f.U(gh) *= scale;
      f.V(gh) *= scale;
      f.FLUX(k, c) = g.DS(k, c) * f.HK(k, c) * static_cast<float>(f.IWET(c) * f.IWET(gh)) *
                     (g.FNX(k, c) * f.U(gh) + g.FNY(k, c) * f.V(gh));
      f.FLUX(g.LLEC2LLEC(k, c), gh) = -f.FLUX(k, c);
      T -= f.FLUX(k, c);
    });
    BND_CHECK_DISCHARGE(q, T);
  });
}

// ---- Momentum ----

void BOUND_UV(Model& m) {
  BND_DEF& b = m.bnd;
  // Open strings, type by type; they change SP only.
  for_strings(b.NQSTR, b.Q_STR, [&](auto& r) { BND_VEL_FLUX(m, r.NCELLS, r.CELLS, r.FACES); });
  for_strings(b.NTHSTR, b.TH_STR, [&](auto& r) { BND_VEL_OPENWSE(m, r.NCELLS, r.CELLS, r.FACES); });
  for_strings(b.NHSTR, b.H_STR, [&](auto& r) { BND_VEL_OPENWSE_TEST(m, r.NCELLS, r.CELLS, r.FACES); });
  for_strings(b.NMHSTR, b.MH_STR, [&](auto& r) { BND_VEL_OPENWSE(m, r.NCELLS, r.CELLS, r.FACES); });
  for_strings(b.NMHVSTR, b.MHV_STR,
              [&](auto& r) { BND_VEL_OPENWSEVEL(m, r.NCELLS, r.CELLS, r.FACES, r.UBND, r.VBND); });
  for_strings(b.NNHSTR, b.NH_STR, [&](auto& r) { BND_VEL_OPENWSE(m, r.NCELLS, r.CELLS, r.FACES); });
  for_strings(b.NNHVSTR, b.NHV_STR,
              [&](auto& r) { BND_VEL_OPENWSEVEL(m, r.NCELLS, r.CELLS, r.FACES, r.UBND, r.VBND); });
  for_strings(b.NNTHSTR, b.NTH_STR, [&](auto& r) { BND_VEL_OPENWSE(m, r.NCELLS, r.CELLS, r.FACES); });
  for_strings(b.NNTHVSTR, b.NTHV_STR,
              [&](auto& r) { BND_VEL_OPENWSEVEL(m, r.NCELLS, r.CELLS, r.FACES, r.UBND, r.VBND); });
  // From here on a term of one component goes to SPU or SPV.
  momentum_cell_pass(m);
  XSHORE_UV(m);
  cross_shore_faces(m);
  STRUCT_UV(m);
}

// ---- Pressure correction ----

void BND_PP(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES, const Array1<float>& WSEBND) {
  FLOW_DEF& f = m.flow;
  for_entries(m, n, ICELLS, KFACES, [&](int j, int c, int k, int gh) {
    // A nested string has no level (-999) where its parent is dry, at dry cells only:
    // the ghost keeps the level it has rather than being drawn down to -999 m.
    if (WSEBND(j) == NEST_MISSING_WSE) {
      f.PP(gh) = 0.0f;
      return;
    }
    f.PP(gh) = f.GRAV * WSEBND(j) - f.P(gh);
    f.SU(c) += f.ACOEF(k, c) * f.PP(gh);
    f.SP(c) -= f.ACOEF(k, c);
    f.ACOEF(k, c) = 0.0f;
  });
}

void BOUND_PP(Model& m) {
  dry_cell_rows(m);
  river_fills_its_dry_cells(m);
  flux_faces_out(m);
  for_level_strings(
      m, [&](int n, const Array1<int>& cells, const Array1<int>& faces, const Array1<float>& level) {
        BND_PP(m, n, cells, faces, level);
      },
      [&] { cross_shore_pp(m); });
  STRUCT_PP(m);
}

// ---- Face fluxes ----

void FLUXBND(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  for_entries(m, n, ICELLS, KFACES, [&](int, int c, int k, int gh) {
    f.FLUX(k, c) = static_cast<float>(f.IWET(c)) * g.DS(k, c) * f.HK(k, c) *
                   (g.FNX(k, c) * f.U(gh) + g.FNY(k, c) * f.V(gh));
    f.FLUX(g.LLEC2LLEC(k, c), gh) = -f.FLUX(k, c);
  });
}

void BNDFLUX(Model& m) {
  BND_DEF& b = m.bnd;
  // A river pouring onto dry cells keeps the fluxes of its distribution.
  for_strings(b.NQSTR, b.Q_STR, [&](auto& r) {
    if (!r.DRYSTRING) FLUXBND(m, r.NCELLS, r.CELLS, r.FACES);
  });
  for_strings(b.NCSSTR, b.CS_STR, [&](auto& r) { FLUXBND(m, r.NCELLS, r.CELLS, r.FACES); });
  STRUCT_FLUX(m);
}

// ---- Ghost cells ----

void BNDCOPY2GHOST(Model& m, Array1<float>& VAL) {
  BND_DEF& b = m.bnd;
  for_strings(b.NBNDSTR, b.BND_STR, [&](const BND_STR_RECORD& s) {
    for_entries(m, s.NCELLS, s.CELLS, s.FACES, [&](int, int c, int, int gh) { VAL(gh) = VAL(c); });
  });
}

void BND_COPY_TO_CLOSED_GHOSTS(Model& m, Array1<float>& field) {
  for_wall_faces(m, [&](int c, int, int ghost) { field(ghost) = field(c); });
}

void BND_COPY_PP_TO_GHOSTS(Model& m) {
  FLOW_DEF& f = m.flow;
  BND_DEF& b = m.bnd;
  BND_COPY_TO_CLOSED_GHOSTS(m, f.PP);
  auto copy = [&](int, int c, int, int gh) { f.PP(gh) = f.PP(c); };
  for_strings(b.NQSTR, b.Q_STR, [&](auto& r) { for_entries(m, r.NCELLS, r.CELLS, r.FACES, copy); });
  for_strings(b.NCSSTR, b.CS_STR, [&](auto& r) { for_entries(m, r.NCELLS, r.CELLS, r.FACES, copy); });
}

namespace {

// The ghosts of a river string: where the river flows in, the level of the cell carried
// on to the ghost along the surface slope of the cell (never below the cell's level), so
// that the inflow face pushes the cell with the slope that drives the river down to it;
// a ghost holding the cell's own level would leave the inlet cell half the slope of the
// cells beyond it, and on shallow water, where friction takes most of that slope, its
// velocity would fall well short of what the river brings. Elsewhere the cell's level.
void river_ghost_levels(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  for_entries(m, n, ICELLS, KFACES, [&](int, int c, int k, int gh) {
    float p = f.P(c);
    if (f.FLUX(k, c) < 0.0f && f.IWET(c) == 1)
      p += std::max(0.0f, g.DN(k, c) * (f.DPX(c) * g.FNX(k, c) + f.DPY(c) * g.FNY(k, c)));
    f.P(gh) = p;
    f.H(gh) = std::max(p * f.GRAVINV - g.ZB(gh), f.HMIN);
  });
}

}  // namespace

void BND_COPY_LEVEL_TO_GHOSTS(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  BND_DEF& b = m.bnd;
  BND_COPY_TO_CLOSED_GHOSTS(m, f.P);
  for_strings(b.NQSTR, b.Q_STR, [&](auto& r) { river_ghost_levels(m, r.NCELLS, r.CELLS, r.FACES); });
  // Cross-shore ghosts take the cell's level where they do not hold the string's.
  for_strings(b.NCSSTR, b.CS_STR, [&](const CS_STR_RECORD& r) {
    for_entries(m, r.NCELLS, r.CELLS, r.FACES, [&](int j, int c, int k, int gh) {
      if (cross_shore_level_held(m, r, j, c, k)) return;
      f.P(gh) = f.P(c);
      f.H(gh) = std::max(f.P(c) * f.GRAVINV - g.ZB(gh), f.HMIN);
    });
  });
}

// ---- Other forms of the water-level boundary ----

void BND_P(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES, const Array1<float>& WSEBND) {
  FLOW_DEF& f = m.flow;
  for_entries(m, n, ICELLS, KFACES, [&](int j, int c, int k, int gh) {
    f.P(gh) = f.GRAV * WSEBND(j);
    f.H(gh) = WSEBND(j) - m.geo.ZB(gh);
    f.SU(c) += f.ACOEF(k, c) * f.P(gh);
    f.SP(c) -= f.ACOEF(k, c);
    f.ACOEF(k, c) = 0.0f;
  });
}

void BOUND_P(Model& m) {
  flux_faces_out(m);
  for_level_strings(
      m, [&](int n, const Array1<int>& cells, const Array1<int>& faces, const Array1<float>& level) {
        BND_P(m, n, cells, faces, level);
      },
      [] {});
}

void BND_WSE(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES, const Array1<float>& WSEBND) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  for_entries(m, n, ICELLS, KFACES, [&](int j, int c, int k, int gh) {
    f.ETA(gh) = WSEBND(j);
    f.P(gh) = f.GRAV * WSEBND(j);
    f.H(gh) = WSEBND(j) - g.ZB(gh);
    const float area = g.DS(k, c) * f.HK(k, c);
    f.U(gh) = area > 0.0f ? g.FNX(k, c) * f.FLUX(k, c) / area : 0.0f;
    f.V(gh) = area > 0.0f ? g.FNY(k, c) * f.FLUX(k, c) / area : 0.0f;
  });
}

void BOUND_WSE(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  BND_DEF& b = m.bnd;
  for_strings(b.NQSTR, b.Q_STR, [&](Q_STR_RECORD& q) {
    for_entries(m, q.NCELLS, q.CELLS, q.FACES, [&](int, int c, int, int gh) {
      f.H(gh) = f.H(c);
      f.ETA(gh) = f.H(c) + g.ZB(gh);
    });
  });
  for_level_strings(
      m, [&](int n, const Array1<int>& cells, const Array1<int>& faces, const Array1<float>& level) {
        BND_WSE(m, n, cells, faces, level);
      },
      [] {});
}

void BNDPRESDEPXTRAP(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES) {
  FLOW_DEF& f = m.flow;
  for_entries(m, n, ICELLS, KFACES, [&](int, int c, int, int gh) {
    f.P(gh) = f.P(c);
    f.H(gh) = std::max(f.P(c) * f.GRAVINV - m.geo.ZB(gh), f.HMIN);
  });
}

void BNDVELXTRAP(Model& m, int n, const Array1<int>& ICELLS, const Array1<int>& KFACES) {
  FLOW_DEF& f = m.flow;
  for_entries(m, n, ICELLS, KFACES, [&](int, int c, int, int gh) {
    const float r = f.H(gh) > 0.0f ? f.H(c) / f.H(gh) : 1.0f;
    const float w = static_cast<float>(f.IWET(c));
    f.U(gh) = f.U(c) * r * w;
    f.V(gh) = w * f.V(c) * r;
  });
}
