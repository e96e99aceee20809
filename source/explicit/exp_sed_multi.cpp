// The explicit multiple-size sediment step on Cartesian and telescoping grids
// (exp_sed_multi.h).
//
// Over the interval T the driver has summed the water passed: on Cartesian grids
// through the west and south face of every cell (and through the faces of north and
// east flux strings, which lie on ghost cells), on telescoping grids through every
// face of the face lists. The step runs the sediment component's capacity chain,
// sets the boundary values, and advances the total load C of class k by
//   C_new = (C VOL b / b1 + b T (F + alpha w A C*)) / (V_new + b T alpha w A),
// b the total-load correction factor of the step and b1 that of the previous step (the
// water holds C V / b, which a change of the factor must not make or destroy), F the
// net upwind advection and diffusion
// through the faces and C* = PBK C*_k the equilibrium concentration of the mixing
// layer, as the bed routines read it. On telescoping grids the diffusive flux of each
// face is formed once with its advective one and every cell gathers its faces in a
// fixed slot order, so the result does not depend on the thread count. The exchange is taken at the new concentration,
// so the bed routines, run with T as their step, give the bed what the water lost; a
// sorting bed takes each class at the fractions it ends the interval with, and what that
// differs from what the water gave goes back to the water. The bed then moves by the
// change of the interval.
#include "explicit/exp_sed_multi.h"
#include "explicit/exp_strings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "derivatives/der_lib.h"
#include "explicit/exp_conc_update.h"
#include "explicit/exp_step.h"
#include "model/model.h"
#include "sediment/sed_bed.h"
#include "sediment/sed_bed_level.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_imp.h"
#include "sediment/sed_morph.h"
#include "sediment/sediment.h"
#include "structures/structures.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

constexpr float CAPACITY_CAP = 200.0f;  // kg/m3
constexpr int BED_REPORT_MAX = 10;      // cells reported in full in one step

// The total load of one class as the conservative update takes it: volumes, the bed
// exchange and the total-load correction factor, the same on every grid.
struct TotalLoadBase {
  Array1<float>& C;
  Array1<float>& CNEW;
  const Model& m;
  Array1<ADSS_RECORD>& R;
  int k;
  bool last;  // the last class renews the stored volumes
  float rschmidt;
  double* efflux;  // the class's content out through the budget faces, when kept
  bool tel;
  void tally(double tau) const {
    if (efflux) *efflux += tau * EXP_SED_BUDGET_OUTFLUX(m, tel);
  }
  static constexpr bool ROUND_CONTENT = false;
  // The content the cell holds, C VOL / BTK, with the factor of the previous step: the
  // update keeps C V / BTK, so the old content enters at the new factor as
  // C (VOL BTK / BTK1).
  double vol(int i) const {
    return static_cast<double>(R(i).VOL) * (static_cast<double>(m.sed.BTK(i, k)) / m.sed.BTK1(i, k));
  }
  void set_vol(int i, double v) const {
    if (last) R(i).VOL = static_cast<float>(v);
  }
  float exchange(int i) const {
    const GEO_DEF& g = m.geo;
    return m.sed.WSFALL(k) * m.sed.ALPHAT(i) * g.DX(i) * g.DY(i);
  }
  float source(int i) const { return exchange(i) * m.sed.CTKSTAR(i, k); }
  float sink(int i) const { return exchange(i); }
  float scale(int i) const { return m.sed.BTK(i, k); }
  // The diffusivity between two cells: their mean eddy viscosity over the Schmidt number.
  float diffusivity(int a, int b) const { return 0.5f * (m.flow.VIS(a) + m.flow.VIS(b)) * rschmidt; }
};

// Cartesian grids: the mean discharges of the west and south face of each cell, and
// diffusion through the faces the activity flags open.
struct TotalLoad : TotalLoadBase {
  double qx(int i) const { return R(i).QXSUM; }
  double qy(int i) const { return R(i).QYSUM; }
  float conductance(int i, int side, int col) const {
    if (m.exp.ACTIVE(i, col) == 0) return 0.0f;
    return EXP_FACE_CONDUCTANCE(m, i, side, diffusivity(i, m.geo.CELL2CELL(side, i)));
  }
  float conductance_x(int i) const { return conductance(i, 4, 1); }
  float conductance_y(int i) const { return conductance(i, 3, 2); }
};

// Telescoping grids: the mean discharges of the face lists, and diffusion through every
// wet face between two active cells that is not a wall (a face towards a ghost cell
// passes advection only, as the boundary faces of Cartesian grids do): the face's
// length times the mean start depth of its two cells, over the distance of their
// centres.
struct TotalLoadTel : TotalLoadBase {
  const EXP_TELESCOPING& t;
  float qxf(int f) const { return t.XSEDTRANSQ(f); }
  float qyf(int f) const { return t.YSEDTRANSQ(f); }
  float face_conductance(int c1, int c2, float len, float dist) const {
    const GEO_DEF& g = m.geo;
    if (c1 < 1 || c2 < 1 || c1 > g.NCELLS || c2 > g.NCELLS) return 0.0f;
    const Array1<float>& eta = m.flow.ETA;
    const float area = 0.5f * len * ((eta(c1) - g.ZB(c1)) + (eta(c2) - g.ZB(c2)));
    return diffusivity(c1, c2) * area / dist;
  }
  float conductance_x(int f) const {
    if (t.XFACE_WALL(f) != 0 || t.XFACE_WET(f) == 0) return 0.0f;
    const int c1 = t.XFACE_CELLS(1, f), c2 = t.XFACE_CELLS(2, f);
    return face_conductance(c1, c2, t.XFACE_LENGTH(f), 0.5f * (m.geo.DX(c1) + m.geo.DX(c2)));
  }
  float conductance_y(int f) const {
    if (t.YFACE_WALL(f) != 0 || t.YFACE_WET(f) == 0) return 0.0f;
    const int c1 = t.YFACE_CELLS(1, f), c2 = t.YFACE_CELLS(2, f);
    return face_conductance(c1, c2, t.YFACE_LENGTH(f), 0.5f * (m.geo.DY(c1) + m.geo.DY(c2)));
  }
};

void capacity_chain(Model& m) {
  SED_DEF& s = m.sed;
  SED_HIDING_EXPOSURE(m);
  if (s.IBEDSLOPE == 1) BEDSLOPECOR_DEY(m);
  SED_CAPACITY(m);
  // The vertical mixing the correction factors read, as the implicit step forms it.
  if (s.ICAPAC != 1) SED_VERTICAL_MIXING(m);
  if (s.IBEDSLOPE == 2) BEDSLOPECOR_BAILARD(m);
  const int n = m.geo.NCELLS, N = s.NSED;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= N; ++k) s.CTSTARP(i, k) = std::min(s.CTSTARP(i, k), CAPACITY_CAP);
}

// The bed change of the interval with T as the step of the bed routines.
void bed_change(Model& m, float T) {
  SED_DEF& s = m.sed;
  if (s.MORPH_ACTIVE) {
    const float dt = m.time.STEP_DT_SP;
    m.time.STEP_DT_SP = T;
    if (s.SINGLE_GRAIN_SIZE) BEDCHANGE(m);
    else BEDCHANGESORT(m, false);  // one pass: the fractions the layer's balance gives
    STRUCT_DZB(m);
    CHECK_HARDBOTTOM(m);
    m.time.STEP_DT_SP = dt;
  } else {
    SED_CLEAR_BED_CHANGE(m);
  }
}

// The water's update gave the bed alpha w (C - C*) T of each class, C* at the fractions
// the mixing layer started the interval with; the bed routines, in one pass, take their
// change at the fractions the sorting ends with, nothing where a cell is dry or a
// structure holds the bed. What the water gave and the bed did not take (or took beyond
// it) goes back to the water of the cell, so water and bed keep each class's sediment;
// where the water does not hold what the bed took beyond it, the bed takes less. The
// budget's storage takes the change of the water. The bed-slope and wave terms of SB
// move bed and are not the water's.
void water_keeps_what_the_bed_did_not_take(Model& m, float T, bool budget) {
  SED_DEF& s = m.sed;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS, N = s.NSED;
  const double rhob = static_cast<double>(s.SEDIMENT_DENSITY) * (1.0 - s.SEDIMENT_POROSITY);
  const double F = s.MORPH_ACCEL_FACTOR;
  // In cell order, so the budget's sum does not depend on the thread count.
  for (int k = 1; k <= N; ++k) {
    double back = 0.0;
    for (int i = 1; i <= n; ++i) {
      if (m.exp.ACTIVE(i, 3) == 0) continue;
      const double given = static_cast<double>(T) * s.ALPHAT(i) * s.WSFALL(k) * (s.CTK(i, k) - s.CTKSTAR(i, k));
      const double taken = (N > 1 ? s.DZBK(i, k) : s.DZB(i)) * rhob / F - static_cast<double>(T) * s.SB(i, k);
      const double vol = tr.ADSS(i).VOL, area = static_cast<double>(g.DX(i)) * g.DY(i);
      if (!(vol > 0.0)) continue;
      const double c0 = s.CTK(i, k), c = c0 + (given - taken) * area * s.BTK(i, k) / vol;
      s.CTK(i, k) = static_cast<float>(std::max(c, 0.0));
      back += (static_cast<double>(s.CTK(i, k)) - c0) * vol / s.BTK(i, k);
      // A bed that took more of the class than the water held takes only that.
      if (c < 0.0) {
        const float less = static_cast<float>(-c * vol / (s.BTK(i, k) * area) * F / rhob);
        if (N > 1) s.DZBK(i, k) -= less;
        s.DZB(i) -= less;
      }
    }
    if (budget) tr.SEDSTORAGE(k) += back;
  }
}

// The bed update of every cell in cell order, reporting changes beyond half the depth.
void bed_update(Model& m) {
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  const int n = g.NCELLS;
  int reported = 0;
  for (int i = 1; i <= n; ++i) {
    if (std::fabs(s.DZB(i)) > 0.5f * m.flow.H(i)) {
      if (++reported <= BED_REPORT_MAX) {
        {
          DiagFileHold hold;
          diag_write_file({"", " WARNING: Large bed change"});
        }
        diag_write_screen({"", " WARNING: Large bed change"});
        PRINT_SEDVAR(m, i, 1);
      }
    }
    SED_BED_ADD(m, i, s.DZB(i));
  }
  if (reported > BED_REPORT_MAX) {
    const std::string line = " WARNING: Large bed change in " + fmt_i0(reported - BED_REPORT_MAX) + " more cells";
    {
      DiagFileHold hold;
      diag_write_file({line});
    }
    diag_write_screen({line});
  }
}

}  // namespace

namespace {

// Neighbours and flow direction of a boundary cell on Cartesian grids: the neighbour
// across each side, and the sums of the unit discharges on the cell's two x- and two
// y-faces.
struct CartesianSides {
  const Model& m;
  int nb(int c, int side) const { return m.geo.CELL2CELL(side, c); }
  float qx(int c) const { return m.exp.QX(c) + m.exp.QX(nb(c, 2)); }
  float qy(int c) const { return m.exp.QY(c) + m.exp.QY(nb(c, 1)); }
};

// Telescoping grids: the first neighbour of each side, and the cell's own unit
// discharges from its velocity and depth.
struct TelescopingSides {
  const Model& m;
  int nb(int c, int side) const { return m.exptel.CELLMAP(2 * side - 1, c); }
  float qx(int c) const { return m.flow.U(c) * m.flow.H(c); }
  float qy(int c) const { return m.flow.V(c) * m.flow.H(c); }
};

// The total load a boundary brings at capacity: the capacity of cell c weighted by the
// bed fraction of each class, the equilibrium its bed exchange holds (CTKSTAR). The
// full capacity of every class would overload a mixture by 1 / PBK a class.
float loaded_capacity(const SED_DEF& s, int c, int k) { return s.PBK(c, k, 1) * s.CTSTARP(c, k); }

// Every class of cell `to` from cell `from` times f: CTSTARP from the capacity, CTK from
// the fraction-weighted capacity.
void set_capacity(SED_DEF& s, int to, int from, float f) {
  for (int k = 1; k <= s.NSED; ++k) {
    s.CTK(to, k) = f * loaded_capacity(s, from, k);
    s.CTSTARP(to, k) = f * s.CTSTARP(from, k);
  }
}

// The inflow value of the rate option (kg/m/s) from the flow of cell o, kg/m^3; no rate
// can be carried by still or dry water.
float inflow_rate_conc(const Model& m, int o) {
  const SED_DEF& s = m.sed;
  const float hu = m.flow.H(o) * m.flow.UV(o);
  return hu > 1.0e-6f ? s.SEDIMENT_INFLOW_TRANSPORT_RATE / hu : 0.0f;
}

// Leaving flow: the capacity of the interior neighbour across the first open side
// (west, east, south, north); a cell with no open side keeps its own.
void leaving_capacity(const Model& m, SED_DEF& s, const int (&nb)[5], int c) {
  const int nc = m.geo.NCELLS;
  static constexpr int ORDER[4] = {4, 2, 3, 1};
  for (int side : ORDER) {
    const int o = nb[side <= 2 ? side + 2 : side - 2];
    if (nb[side] <= nc || o == 0 || o > nc) continue;
    set_capacity(s, c, o, 1.0f);
    return;
  }
}

// The flux strings: the cell upstream of the string's face takes LF times the one
// downstream; a south or west string writes the ghost beyond it only.
template <class Sides>
void flux_string_capacities(Model& m, const Sides& sides) {
  SED_DEF& s = m.sed;
  const int nc = m.geo.NCELLS;
  const float LF = s.SEDIMENT_INFLOW_LOADING_FACTOR;
  for (int j = 1; j <= m.bnd.NQSTR; ++j) {
    const Q_STR_RECORD& q = m.bnd.Q_STR(j);
    const QSTRINGEXP_RECORD& x = m.expbnd.QSTRINGEXP(j);
    for (int l = 1; l <= q.NCELLS; ++l) {
      const int c = q.CELLS(l);
      const int nbr = sides.nb(c, x.QYDIR ? 3 : 4);
      if (nbr == 0) continue;
      int to = c, from = nbr;
      if (x.QSIGN == 1) {
        if (nbr <= nc) continue;
        to = nbr;
        from = c;
      }
      set_capacity(s, to, from, LF);
    }
  }
}

// Telescoping grids: the set-up holds the boundary faces of a flux string, not its
// cells. The ghost beyond each face, upstream of it for inflow, takes LF times the
// capacity of the string cell inside it; the string cell keeps its own.
void tel_flux_string_capacities(Model& m) {
  SED_DEF& s = m.sed;
  const EXP_TELESCOPING& t = m.exptel;
  const int nc = m.geo.NCELLS;
  const float LF = s.SEDIMENT_INFLOW_LOADING_FACTOR;
  for (int j = 1; j <= m.bnd.NQSTR; ++j) {
    const Q_STR_RECORD& q = m.bnd.Q_STR(j);
    const Array2<int>& cells = m.expbnd.QSTRINGEXP(j).QYDIR ? t.YFACE_CELLS : t.XFACE_CELLS;
    for (int l = 1; l <= q.NCELLS; ++l) {
      const int f = q.CELLS(l);
      if (f < 1 || f > cells.ubound2()) continue;
      const int a = cells(1, f), b = cells(2, f);
      const int outside = a > nc ? a : b, inside = a > nc ? b : a;
      if (outside <= nc || inside < 1 || inside > nc) continue;
      set_capacity(s, outside, inside, LF);
    }
  }
}

// The bed of the water-level string cells where the flow leaves through an open side:
// the level of the cell upstream, with its remainder.
template <class Sides>
void string_beds(Model& m, const Sides& sides) {
  const int nc = m.geo.NCELLS;
  EXP_FOR_LEVEL_STRING_CELLS(m.bnd, [&](int c) {
    const int N = sides.nb(c, 1), E = sides.nb(c, 2), S = sides.nb(c, 3), W = sides.nb(c, 4);
    const float qx = sides.qx(c), qy = sides.qy(c);
    // A side without neighbour copies nothing.
    const auto copy = [&](int from) {
      if (from > 0) SED_BED_COPY(m, c, from);
    };
    if (qx > 0.0f && E > nc) copy(W);
    if (qx <= 0.0f && W > nc) copy(E);
    if (qy > 0.0f && N > nc) copy(S);
    if (qy <= 0.0f && S > nc) copy(N);
  });
}

// The side of a water-level string cell that is open with flow entering through it
// (zero flow enters through east and north), and the cell opposite it; in the order
// west, east, south, north.
struct EnteringSide {
  bool entering;
  int opposite;
};
std::array<EnteringSide, 4> entering_sides(const int (&nb)[5], float qx, float qy, int nc) {
  return {{{nb[4] > nc && qx > 0.0f, nb[2]},
           {nb[2] > nc && qx <= 0.0f, nb[4]},
           {nb[3] > nc && qy > 0.0f, nb[1]},
           {nb[1] > nc && qy <= 0.0f, nb[3]}}};
}

// Every water-level string cell in visiting order with its four neighbours and flow.
// Its total load starts at its own fraction-weighted capacity, which a rule that sets
// the cell replaces with the load of the cells it takes the capacity from.
template <class Sides, class Rule>
void level_string_capacities(Model& m, const Sides& sides, Rule rule) {
  SED_DEF& s = m.sed;
  EXP_FOR_LEVEL_STRING_CELLS(m.bnd, [&](int c) {
    int nb[5] = {0, 0, 0, 0, 0};
    for (int side = 1; side <= 4; ++side) nb[side] = sides.nb(c, side);
    for (int k = 1; k <= s.NSED; ++k) s.CTK(c, k) = loaded_capacity(s, c, k);
    rule(c, nb, sides.qx(c), sides.qy(c));
  });
}

// The inflow value cin of the rate option at every class of cell c: the capacity of
// each class, and the load cin split by the bed fractions of cell o, whose flow carries
// the rate, as the implicit inflow splits it; the classes together bring the rate once.
void set_inflow_rate(SED_DEF& s, int c, int o, float cin) {
  for (int k = 1; k <= s.NSED; ++k) {
    s.CTK(c, k) = s.PBK(o, k, 1) * cin;
    s.CTSTARP(c, k) = cin;
  }
}

}  // namespace

void ZSEDBND_EVAL_EXP(Model& m) {
  SED_DEF& s = m.sed;
  const int nc = m.geo.NCELLS;
  const float LF = s.SEDIMENT_INFLOW_LOADING_FACTOR;
  const bool rate_option = s.SEDIMENT_INFLOW_BC == 2;
  const auto ghost = [&](int c) { return c > nc; };
  const CartesianSides sides{m};

  level_string_capacities(m, sides, [&](int c, const int (&nb)[5], float qx, float qy) {
    bool entered = false;
    for (const EnteringSide& sd : entering_sides(nb, qx, qy, nc)) {
      // A ghost across the cell (a one-cell-wide passage) has no capacity to give.
      if (!sd.entering || ghost(sd.opposite) || sd.opposite == 0) continue;
      entered = true;
      const int o = sd.opposite;
      if (rate_option) {
        set_inflow_rate(s, c, o, inflow_rate_conc(m, o));
      } else {
        set_capacity(s, c, o, LF);
      }
    }
    if (!entered) leaving_capacity(m, s, nb, c);
  });
  flux_string_capacities(m, sides);
}

void ZSEDBND_EVAL_EXP_TEL(Model& m) {
  SED_DEF& s = m.sed;
  const int nc = m.geo.NCELLS, N = s.NSED;
  const float LF = s.SEDIMENT_INFLOW_LOADING_FACTOR;
  const bool rate_option = s.SEDIMENT_INFLOW_BC == 2;
  const auto ghost = [&](int c) { return c > nc; };
  const TelescopingSides sides{m};

  level_string_capacities(m, sides, [&](int c, const int (&nb)[5], float qx, float qy) {
    const auto cap = [&](int o, int k) { return s.CTSTARP(o, k); };
    if (rate_option) {
      // Entering sides: the inflow value from the flow of the cell opposite.
      bool entered = false;
      for (const EnteringSide& sd : entering_sides(nb, qx, qy, nc)) {
        if (!sd.entering || sd.opposite == 0) continue;
        entered = true;
        set_inflow_rate(s, c, sd.opposite, inflow_rate_conc(m, sd.opposite));
      }
      if (!entered) leaving_capacity(m, s, nb, c);
    } else {
      // Each open side in turn, west, east, south, north, the last one deciding: the
      // active cell opposite, times LF for entering flow; an opposite cell that is not
      // updated (a string corner) gives way to the mean of the two cells opposite the
      // cell's two open sides.
      const struct {
        int side, opposite;
        bool entering;
        int first_open, a1, b1, second_open, a2, b2;
      } rules[4] = {{4, nb[2], qx > 0.0f, 1, nb[3], nb[2], 3, nb[1], nb[2]},
                    {2, nb[4], qx < 0.0f, 1, nb[4], nb[3], 3, nb[1], nb[4]},
                    {3, nb[1], qy > 0.0f, 4, nb[2], nb[1], 2, nb[4], nb[1]},
                    {1, nb[3], qy < 0.0f, 4, nb[3], nb[2], 2, nb[3], nb[4]}};
      for (const auto& r : rules) {
        if (!ghost(nb[r.side]) || r.opposite == 0) continue;
        if (!ghost(r.opposite) && m.exp.ACTIVE(r.opposite, 3) != 0) {
          set_capacity(s, c, r.opposite, r.entering ? LF : 1.0f);
          continue;
        }
        int a = 0, b = 0;
        if (ghost(nb[r.first_open])) {
          a = r.a1;
          b = r.b1;
        } else if (ghost(nb[r.second_open])) {
          a = r.a2;
          b = r.b2;
        }
        if (a == 0 || b == 0) continue;
        for (int k = 1; k <= N; ++k) {
          s.CTK(c, k) = (loaded_capacity(s, a, k) + loaded_capacity(s, b, k)) * 0.5f;
          s.CTSTARP(c, k) = (cap(a, k) + cap(b, k)) * 0.5f;
        }
      }
    }
  });
  tel_flux_string_capacities(m);
}

void ZBNDZB_EXP(Model& m) { string_beds(m, CartesianSides{m}); }

void ZBNDZB_EXP_TEL(Model& m) { string_beds(m, TelescopingSides{m}); }

namespace {

// The multiple-size step on either grid: the grids differ only in how the passed water
// is held (per cell or per face), the concentration update and the boundary routines.
template <bool TEL>
void sed_step(Model& m) {
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const int nc = g.NCELLS, N = s.NSED;
  const float T = tr.tsed;

  if (g.ZB.allocated()) s.ZB1 = g.ZB;
  // The bed layers as the previous step and what followed it (dredging) left them are
  // the previous level that the mixing layer, the bed change with sorting and the layer
  // update of this step start from.
  const int ndc = g.NCELLSD;
  if (!s.SINGLE_GRAIN_SIZE) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= ndc; ++i) SED_BED_LAYERS_TO_PREVIOUS(s, i);
  }
  capacity_chain(m);
  if constexpr (TEL) ZSEDBND_EVAL_EXP_TEL(m);
  else ZSEDBND_EVAL_EXP(m);
  s.MORPH_ACTIVE = s.MORPH_START_TIME <= m.time.SIM_TIME_HOURS && s.MORPH_ACCEL_FACTOR >= 1.0e-6f;
  ADAPTCOEF(m);
  // The correction factors of the previous step, which the content the water holds was
  // formed with.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= ndc; ++i)
    for (int k = 1; k <= N; ++k) s.BTK1(i, k) = s.BTK(i, k);
  if (s.IBTKMETHOD == 1) BTKLOGEXP(m);
  else if (s.IBTKMETHOD == 2) BTKLOGROUSE(m);
  if (N > 1) MIXING_LAYER(m);

  // Mean discharges of the interval.
  if constexpr (TEL) {
    EXP_TELESCOPING& t = m.exptel;
#pragma omp parallel for schedule(static)
    for (int f = 1; f <= t.nxfaces; ++f) t.XSEDTRANSQ(f) /= T;
#pragma omp parallel for schedule(static)
    for (int f = 1; f <= t.nyfaces; ++f) t.YSEDTRANSQ(f) /= T;
  } else {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i) {
      tr.ADSS(i).QXSUM /= T;
      tr.ADSS(i).QYSUM /= T;
    }
    for (int c : tr.QGHOSTX) tr.ADSS(c).QXSUM /= T;
    for (int c : tr.QGHOSTY) tr.ADSS(c).QYSUM /= T;
  }

  // Every class from the same old volumes; the last renews them.
  const int nd = g.NCELLSD;
  const bool budget = s.GLOBAL_SEDIMENT_BUDGET && s.MORPH_ACTIVE && tr.SEDEFFLUX.size() >= N;
  // The volume the update divides by.
  const auto new_volume = [&](int i) {
    return static_cast<double>((m.exp.ETAN(i) - g.ZB(i)) * g.DX(i) * g.DY(i));
  };
  if (budget && tr.SEDSTORE0 < 0.0) {
    // The content held when the budget begins.
    tr.SEDSTORE0 = 0.0;
    for (int k = 1; k <= N; ++k)
      tr.SEDSTORE0 += EXP_SED_CONTENT(m, k, [&](int i) { return tr.ADSS(i).VOL; }, s.BTK1);
  }
  for (int k = 1; k <= N; ++k) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nd; ++i) {
      tr.SEDC(i) = s.CTK(i, k);
      if (i <= nc) s.CTKSTAR(i, k) = s.PBK(i, k, 1) * s.CTSTARP(i, k);
    }
    // The budget: the content of the updated cells before and after, and what leaves
    // through the faces towards the boundary.
    if (budget) {
      tr.SEDEFFLUX(k) = 0.0;
      tr.SEDSTORAGE(k) = -EXP_SED_CONTENT(m, k, [&](int i) { return tr.ADSS(i).VOL; }, s.BTK1);
    }
    const TotalLoadBase base{tr.SEDC, tr.SEDCN, m, tr.ADSS, k, k == N, 1.0f / s.SCHMIDT_NUMBER,
                             budget ? &tr.SEDEFFLUX(k) : nullptr, TEL};
    if constexpr (TEL) {
      TotalLoadTel q{base, m.exptel};
      EXP_CONC_UPDATE_TEL(m, q, static_cast<double>(T), tr.sedsub);
    } else {
      TotalLoad q{base};
      EXP_CONC_UPDATE(m, q, static_cast<double>(T), tr.QGHOSTX, tr.QGHOSTY, tr.sedsub);
    }
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i)
      if (m.exp.ACTIVE(i, 3) != 0) s.CTK(i, k) = tr.SEDC(i);
    if (budget) tr.SEDSTORAGE(k) += EXP_SED_CONTENT(m, k, new_volume, s.BTK);
  }

  if (s.BEDSLOPE_ON) BEDSLOPE(m);
  if (s.WAVE_INDUCED_SED_TRANS) SED_WAVE(m);
  bed_change(m, T);
  if (s.MORPH_ACTIVE) {
    // The bed never ends below its hard bottom; what it does not give stays with the
    // water's account below.
    SED_HARDBOTTOM_LIMIT(m, [](int, int, float) {});
    water_keeps_what_the_bed_did_not_take(m, T, budget);
  }
  if (!s.SINGLE_GRAIN_SIZE && s.MORPH_ACTIVE) BEDGRAD(m);
  if (!s.SINGLE_GRAIN_SIZE) {
    SEDPERCENTILE(m, 50, s.D50);
    SEDPERCENTILE(m, 90, s.D90);
  }
  bed_update(m);
  if (s.USE_AVALANCHING && s.MORPH_ACTIVE) AVALANCHE(m);
  DER_GRAD_EVAL(m, m.der.GRADOP_ALL, 0, g.ZB, g.DZBX, g.DZBY);
  SED_TOTAL(m);
  SED_STEP_STAT(m);
  if (budget) SED_BALANCE_EXP(m);
  if constexpr (TEL) ZBNDZB_EXP_TEL(m);
  else ZBNDZB_EXP(m);
}

}  // namespace

void SED_EXP(Model& m) { sed_step<false>(m); }

void SED_EXP_TEL(Model& m) { sed_step<true>(m); }
