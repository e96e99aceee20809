// Explicit salinity transport on Cartesian and telescoping grids.
//
// Salinity is split from the flow in time: every explicit step adds the water each
// face passed (unit discharge times dt) into sums, and when the salinity clock reaches
// the interval ("SALINITY_CALC_INTERVAL"; every step without it) the sums over the
// elapsed time are the mean discharges of one conservative update of the content
// S V (exp_conc_update.h): upwind advection, on Cartesian grids diffusion with the
// smaller eddy viscosity of the two cells times the mean start depth of the face, and
// the new volume of the level at the end of the step. The boundary salinity of the
// strings is written into SAL first: at the cells of the water-level strings, and at
// the ghost cells beyond the boundary faces of every string, so that inflow brings it
// (on Cartesian grids the set-up moved the rivers' salinity strings onto those ghosts).
//
// Cartesian sums are double precision per cell (the west and south face of the cell),
// telescoping sums single precision per face; the elapsed time is the clock's sum.
#include <algorithm>

#include "explicit/exp_conc_update.h"
#include "explicit/exp_step.h"
#include "model/model.h"
#include "salinity/salinity.h"

namespace {

// Salinity as the conservative update takes it; the content is rounded to single
// precision before the division by the new volume.
struct SaltBase {
  Array1<float>& C;
  Array1<float>& CNEW;
  Array1<SALT_RECORD>& R;
  static constexpr bool ROUND_CONTENT = true;
  double vol(int i) const { return R(i).VOL; }
  void set_vol(int i, double v) const { R(i).VOL = v; }
  float source(int) const { return 0.0f; }
};

// Cartesian grids: the record's mean discharges; across a face the exchange flags of
// ACTIVE allow, the smaller diffusivity of the two cells over the distance of their
// centres, on the face's length times the mean of the two start depths.
struct SaltCart : SaltBase {
  const Model& m;
  double qx(int i) const { return R(i).QXSUM; }
  double qy(int i) const { return R(i).QYSUM; }
  float conductance(int i, int side, int col) const {
    if (m.exp.ACTIVE(i, col) == 0) return 0.0f;
    const int o = m.geo.CELL2CELL(side, i);
    return EXP_FACE_CONDUCTANCE(m, i, side, std::min(R(i).MIX, R(o).MIX));
  }
  float conductance_x(int i) const { return conductance(i, 4, 1); }
  float conductance_y(int i) const { return conductance(i, 3, 2); }
};

// Telescoping grids: the face sums as mean discharges, advection only.
struct SaltTel : SaltBase {
  const EXP_TELESCOPING& t;
  float qxf(int f) const { return t.XTRANSQ(f); }
  float qyf(int f) const { return t.YTRANSQ(f); }
  float conductance_x(int) const { return 0.0f; }
  float conductance_y(int) const { return 0.0f; }
};

// Diffusivity of every cell, ghosts included: the eddy viscosity where wet, else 0.
void salt_diffusivity(Model& m) {
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const FLOW_DEF& f = m.flow;
  const int nd = m.geo.NCELLSD;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) tr.SALT(i).MIX = f.IWET(i) == 1 ? f.VIS(i) : 0.0f;
}

// The boundary salinity of every string at its cells, the later string where two meet.
void string_salinities(Model& m) {
  SAL_DEF& s = m.sal;
  BNDSALEVAL(m);
  for (const SAL_STR_RECORD& r : s.SAL_STR)
    for (int k = 1; k <= r.NCELLS; ++k) s.SAL(r.CELLS(k)) = r.SALBND;
}

}  // namespace

void UPDATE_SALINITY(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const int nc = g.NCELLS;
  const float dt = e.dtexp;
  // Water passed through the west and south face of every active cell and through the
  // faces of the north and east flux strings, which lie on ghost cells.
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    tr.SALT(i).QXSUM += static_cast<double>(e.QXN(i) * dt);
    tr.SALT(i).QYSUM += static_cast<double>(e.QYN(i) * dt);
  }
  for (int c : tr.QGHOSTX) tr.SALT(c).QXSUM += static_cast<double>(e.QX(c) * dt);
  for (int c : tr.QGHOSTY) tr.SALT(c).QYSUM += static_cast<double>(e.QY(c) * dt);

  tr.tsal += dt;
  if (tr.tsal < e.dtsal) return;

  salt_diffusivity(m);
  const double T = static_cast<double>(tr.tsal);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nc; ++i) {
    tr.SALT(i).QXSUM /= T;
    tr.SALT(i).QYSUM /= T;
  }
  for (int c : tr.QGHOSTX) tr.SALT(c).QXSUM /= T;
  for (int c : tr.QGHOSTY) tr.SALT(c).QYSUM /= T;
  UPDATE_SALINITY_BC(m);
  UPDATE_SALT_CONC(m);
  tr.tsal = 0.0f;
}

void UPDATE_SALINITY_TEL(Model& m) {
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TELESCOPING& t = m.exptel;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const int nx = t.nxfaces, ny = t.nyfaces;
  const float dt = e.dtexp;
#pragma omp parallel for schedule(static)
  for (int f = 1; f <= nx; ++f) t.XTRANSQ(f) += t.XFACE_QN(f) * dt;
#pragma omp parallel for schedule(static)
  for (int f = 1; f <= ny; ++f) t.YTRANSQ(f) += t.YFACE_QN(f) * dt;

  tr.tsal += dt;
  if (tr.tsal < e.dtsal) return;

  salt_diffusivity(m);
  const float T = tr.tsal;
#pragma omp parallel for schedule(static)
  for (int f = 1; f <= nx; ++f) t.XTRANSQ(f) /= T;
#pragma omp parallel for schedule(static)
  for (int f = 1; f <= ny; ++f) t.YTRANSQ(f) /= T;
  UPDATE_SALINITY_BC_TEL(m);
  UPDATE_SALT_CONC_TEL(m);
#pragma omp parallel for schedule(static)
  for (int f = 1; f <= nx; ++f) t.XTRANSQ(f) = 0.0f;
#pragma omp parallel for schedule(static)
  for (int f = 1; f <= ny; ++f) t.YTRANSQ(f) = 0.0f;
  tr.tsal = 0.0f;
}

void UPDATE_SALINITY_BC(Model& m) {
  string_salinities(m);
  // The salt each flux string carries: upwind in its mean discharge, from the cell
  // across its face for flow into the cell, from the cell itself otherwise.
  const GEO_DEF& g = m.geo;
  const BND_DEF& b = m.bnd;
  EXP_GLOBAL_DEF& e = m.exp;
  const EXP_TRANSPORT_DEF& tr = m.exptrans;
  const Array1<float>& sal = m.sal.SAL;
  for (int j = 1; j <= b.NQSTR; ++j) {
    const Q_STR_RECORD& q = b.Q_STR(j);
    const bool ydir = m.expbnd.QSTRINGEXP(j).QYDIR;
    for (int k = 1; k <= q.NCELLS; ++k) {
      const int c = q.CELLS(k);
      if (ydir)
        e.GVV(c) = EXP_UPWIND_FLUX(tr.SALT(c).QYSUM, g.DX(c), sal(g.CELL2CELL(3, c)), sal(c));
      else
        e.FUU(c) = EXP_UPWIND_FLUX(tr.SALT(c).QXSUM, g.DY(c), sal(g.CELL2CELL(4, c)), sal(c));
    }
  }
}

void UPDATE_SALINITY_BC_TEL(Model& m) {
  SAL_DEF& s = m.sal;
  BNDSALEVAL(m);
  // Inflow through a boundary face of a string cell brings the string's salinity: the
  // ghost cells beyond those faces take it. The cells of a water-level string hold it
  // too; those of a river (the salinity strings of the flux strings come first) are
  // advanced by the update like every other cell, as on Cartesian grids, so that salt
  // reaching them stays.
  const EXP_TELESCOPING& t = m.exptel;
  const int nc = m.geo.NCELLS;
  for (int i = 1; i <= s.NSALSTR; ++i) {
    const SAL_STR_RECORD& r = s.SAL_STR(i);
    const bool river = i <= m.bnd.NQSTR;
    for (int k = 1; k <= r.NCELLS; ++k) {
      const int c = r.CELLS(k);
      if (c < 1 || c > nc) continue;
      if (!river) s.SAL(c) = r.SALBND;
      for (int slot = 1; slot <= 8; ++slot) {
        const int d = t.CELLMAP(slot, c);
        if (d > nc) s.SAL(d) = r.SALBND;
      }
    }
  }
}

void UPDATE_SALT_CONC(Model& m) {
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  SaltCart q{{m.sal.SAL, m.sal.SAL1, tr.SALT}, m};
  EXP_CONC_UPDATE(m, q, static_cast<double>(tr.tsal), tr.QGHOSTX, tr.QGHOSTY, tr.salsub);
  const int nd = m.geo.NCELLSD;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= nd; ++i) tr.SALT(i).QXSUM = tr.SALT(i).QYSUM = 0.0;
}

void UPDATE_SALT_CONC_TEL(Model& m) {
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  SaltTel q{{m.sal.SAL, m.sal.SAL1, tr.SALT}, m.exptel};
  EXP_CONC_UPDATE_TEL(m, q, static_cast<double>(tr.tsal), tr.salsub);
}
