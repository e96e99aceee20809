// The explicit multiple-size sediment step on Cartesian grids (exp_sed_multi.h).
//
// Over the interval T the driver has summed the water passed through the west and
// south face of every cell (and through the faces of north and east flux strings,
// which lie on ghost cells). The step runs the sediment component's capacity chain,
// sets the boundary values, and advances the total load C of class k by
//   C_new = (C VOL + b T (F + alpha w A C*)) / (V_new + b T alpha w A),
// b the total-load correction factor, F the net upwind advection and diffusion
// through the faces and C* = PBK C*_k the equilibrium concentration of the mixing
// layer, as the bed routines read it. The exchange is taken at the new concentration,
// so the bed routines, run with T as their step, give the bed exactly what the water
// lost. The bed then moves by the change of the interval.
#include "explicit/exp_sed_multi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "derivatives/der_lib.h"
#include "explicit/exp_conc_update.h"
#include "explicit/exp_step.h"
#include "model/model.h"
#include "sediment/sed_bed.h"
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

// The total load of one class as the conservative update takes it.
struct TotalLoad {
  Array1<float>& C;
  Array1<float>& CNEW;
  const Model& m;
  Array1<ADSS_RECORD>& R;
  int k;
  bool last;  // the last class renews the stored volumes
  float rschmidt;
  static constexpr bool ROUND_CONTENT = false;
  double vol(int i) const { return R(i).VOL; }
  void set_vol(int i, double v) const {
    if (last) R(i).VOL = static_cast<float>(v);
  }
  double qx(int i) const { return R(i).QXSUM; }
  double qy(int i) const { return R(i).QYSUM; }
  float exchange(int i) const {
    const GEO_DEF& g = m.geo;
    return m.sed.WSFALL(k) * m.sed.ALPHAT(i) * g.DX(i) * g.DY(i);
  }
  float source(int i) const { return exchange(i) * m.sed.CTKSTAR(i, k); }
  float sink(int i) const { return exchange(i); }
  float scale(int i) const { return m.sed.BTK(i, k); }
  // Diffusion by the mean eddy viscosity of the two cells over the Schmidt number,
  // through the faces the activity flags open.
  float conductance(int i, int side, int col) const {
    if (m.exp.ACTIVE(i, col) == 0) return 0.0f;
    const int o = m.geo.CELL2CELL(side, i);
    return EXP_FACE_CONDUCTANCE(m, i, side, 0.5f * (m.flow.VIS(i) + m.flow.VIS(o)) * rschmidt);
  }
  float conductance_x(int i) const { return conductance(i, 4, 1); }
  float conductance_y(int i) const { return conductance(i, 3, 2); }
};

// The water-level strings in the order the boundary routines visit them.
template <class F>
void for_level_string_cells(const BND_DEF& b, F f) {
  const auto each = [&](const Array1<int>& cells, int n) {
    for (int j = 1; j <= n; ++j) f(cells(j));
  };
  for (int i = 1; i <= b.NHSTR; ++i) each(b.H_STR(i).CELLS, b.H_STR(i).NCELLS);
  for (int i = 1; i <= b.NTHSTR; ++i) each(b.TH_STR(i).CELLS, b.TH_STR(i).NCELLS);
  for (int i = 1; i <= b.NMHSTR; ++i) each(b.MH_STR(i).CELLS, b.MH_STR(i).NCELLS);
  for (int i = 1; i <= b.NMHVSTR; ++i) each(b.MHV_STR(i).CELLS, b.MHV_STR(i).NCELLS);
}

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
    else BEDCHANGESORT(m);
    STRUCT_DZB(m);
    CHECK_HARDBOTTOM(m);
    m.time.STEP_DT_SP = dt;
  } else {
    SED_CLEAR_BED_CHANGE(m);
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
    g.ZB(i) += s.DZB(i);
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

void ZSEDBND_EVAL_EXP(Model& m) {
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS, N = s.NSED;
  const float LF = s.SEDIMENT_INFLOW_LOADING_FACTOR;
  const bool rate_option = s.SEDIMENT_INFLOW_BC == 2;
  const float rate = s.SEDIMENT_INFLOW_TRANSPORT_RATE, rho = s.SEDIMENT_DENSITY;
  const auto ghost = [&](int c) { return c > nc; };

  for_level_string_cells(m.bnd, [&](int c) {
    int nb[5];
    for (int side = 1; side <= 4; ++side) nb[side] = g.CELL2CELL(side, c);
    const float qx = e.QX(c) + e.QX(nb[2]), qy = e.QY(c) + e.QY(nb[1]);
    // Sides in the order west, east, south, north: open and entering, opposite cell.
    const struct {
      bool entering;
      int opposite;
    } sides[4] = {{ghost(nb[4]) && qx > 0.0f, nb[2]},
                  {ghost(nb[2]) && qx <= 0.0f, nb[4]},
                  {ghost(nb[3]) && qy > 0.0f, nb[1]},
                  {ghost(nb[1]) && qy <= 0.0f, nb[3]}};
    bool entered = false;
    for (const auto& sd : sides) {
      // A ghost across the cell (a one-cell-wide passage) has no capacity to give.
      if (!sd.entering || ghost(sd.opposite) || sd.opposite == 0) continue;
      entered = true;
      const int o = sd.opposite;
      if (rate_option) {
        // No inflow rate can be carried by still or dry water.
        const float hu = m.flow.H(o) * m.flow.UV(o);
        const float cin = hu > 1.0e-6f ? rate / hu / rho : 0.0f;
        for (int k = 1; k <= N; ++k) s.CTSTARP(c, k) = cin;
      } else {
        for (int k = 1; k <= N; ++k) s.CTSTARP(c, k) = LF * s.CTSTARP(o, k);
      }
    }
    if (!entered) {
      // Leaving flow: the capacity of the interior neighbour across the first open
      // side; a cell with no open side keeps its own.
      // Leaving flow: the capacity of the interior neighbour across the first open
      // side (west, east, south, north); a cell with no open side keeps its own.
      static constexpr int ORDER[4] = {4, 2, 3, 1};
      for (int side : ORDER) {
        const int o = nb[side <= 2 ? side + 2 : side - 2];
        if (!ghost(nb[side]) || o == 0 || ghost(o)) continue;
        for (int k = 1; k <= N; ++k) s.CTSTARP(c, k) = s.CTSTARP(o, k);
        break;
      }
    }
    for (int k = 1; k <= N; ++k) s.CTK(c, k) = s.CTSTARP(c, k);
  });

  for (int j = 1; j <= m.bnd.NQSTR; ++j) {
    const Q_STR_RECORD& q = m.bnd.Q_STR(j);
    const QSTRINGEXP_RECORD& x = m.expbnd.QSTRINGEXP(j);
    for (int l = 1; l <= q.NCELLS; ++l) {
      const int c = q.CELLS(l);
      const int nbr = g.CELL2CELL(x.QYDIR ? 3 : 4, c);
      if (nbr == 0) continue;
      // The cell upstream of the string's face takes LF times the one downstream; a
      // south or west string writes the ghost beyond it only.
      int to = c, from = nbr;
      if (x.QSIGN == 1) {
        if (!ghost(nbr)) continue;
        to = nbr;
        from = c;
      }
      for (int k = 1; k <= N; ++k) s.CTSTARP(to, k) = LF * s.CTSTARP(from, k);
      for (int k = 1; k <= N; ++k) s.CTK(to, k) = s.CTSTARP(to, k);
    }
  }
}

void ZBNDZB_EXP(Model& m) {
  GEO_DEF& g = m.geo;
  const EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS;
  for_level_string_cells(m.bnd, [&](int c) {
    const int N = g.CELL2CELL(1, c), E = g.CELL2CELL(2, c), S = g.CELL2CELL(3, c), W = g.CELL2CELL(4, c);
    const float qx = e.QX(c) + e.QX(E), qy = e.QY(c) + e.QY(N);
    // A side without neighbour copies nothing.
    const auto copy = [&](int from) {
      if (from > 0) g.ZB(c) = g.ZB(from);
    };
    if (qx > 0.0f && E > nc) copy(W);
    if (qx <= 0.0f && W > nc) copy(E);
    if (qy > 0.0f && N > nc) copy(S);
    if (qy <= 0.0f && S > nc) copy(N);
  });
}

void SED_EXP(Model& m) {
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const int nc = g.NCELLS, N = s.NSED;
  const float T = tr.tsed;

  if (g.ZB.allocated()) s.ZB1 = g.ZB;
  capacity_chain(m);
  ZSEDBND_EVAL_EXP(m);
  s.MORPH_ACTIVE = s.MORPH_START_TIME <= m.time.SIM_TIME_HOURS && s.MORPH_ACCEL_FACTOR >= 1.0e-6f;
  ADAPTCOEF(m);
  if (s.IBTKMETHOD == 1) BTKLOGEXP(m);
  else if (s.IBTKMETHOD == 2) BTKLOGROUSE(m);
  if (N > 1) MIXING_LAYER(m);

  // Mean discharges of the interval.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    tr.ADSS(i).QXSUM /= T;
    tr.ADSS(i).QYSUM /= T;
  }
  for (int c : tr.QGHOSTX) tr.ADSS(c).QXSUM /= T;
  for (int c : tr.QGHOSTY) tr.ADSS(c).QYSUM /= T;

  // Every class from the same old volumes; the last renews them.
  const int nd = g.NCELLSD;
  for (int k = 1; k <= N; ++k) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nd; ++i) {
      tr.SEDC(i) = s.CTK(i, k);
      if (i <= nc) s.CTKSTAR(i, k) = s.PBK(i, k, 1) * s.CTSTARP(i, k);
    }
    TotalLoad q{tr.SEDC, tr.SEDCN, m, tr.ADSS, k, k == N, 1.0f / s.SCHMIDT_NUMBER};
    EXP_CONC_UPDATE(m, q, static_cast<double>(T), tr.QGHOSTX, tr.QGHOSTY, tr.sedsub);
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nc; ++i)
      if (m.exp.ACTIVE(i, 3) != 0) s.CTK(i, k) = tr.SEDC(i);
  }

  if (s.BEDSLOPE_ON) BEDSLOPE(m);
  if (s.WAVE_INDUCED_SED_TRANS) SED_WAVE(m);
  bed_change(m, T);
  if (!s.SINGLE_GRAIN_SIZE && s.MORPH_ACTIVE) BEDGRAD(m);
  if (!s.SINGLE_GRAIN_SIZE) {
    SEDPERCENTILE(m, 50, s.D50);
    SEDPERCENTILE(m, 90, s.D90);
  }
  bed_update(m);
  if (s.USE_AVALANCHING) AVALANCHE(m);
  DER_GRAD_EVAL(m, m.der.GRADOP_ALL, 0, g.ZB, g.DZBX, g.DZBY);
  SED_TOTAL(m);
  SED_STEP_STAT(m);
  if (s.GLOBAL_SEDIMENT_BUDGET && s.MORPH_ACTIVE) SED_BALANCE(m);
  ZBNDZB_EXP(m);
}
