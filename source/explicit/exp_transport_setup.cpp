// Transport bookkeeping of an explicit run: per cell the water volume and the summed
// face discharges of every transported quantity that is on (salinity, the sediment of
// the sediment component, the single-size formulations, cohesive sediment), the
// single-size rate and bed-change arrays, and the cohesive concentrations at the flux
// strings from the first records of their file.
//
// Volumes start at (ETA - ZB) DX DY of each cell; sums, rates and concentrations of
// the explicit block start at 0. The concentrations of the cohesive file (mg/L) become
// volume fractions: c / (1000 rho_s).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "explicit/exp_sed_multi.h"
#include "explicit/exp_tables.h"
#include "input/list_reader.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// Allocated as n zeros when it does not exist yet (the first output may write it).
void ensure(Array1<float>& a, int n) {
  if (!a.allocated()) a.allocate(std::max(n, 0), 0.0f);
}

// Critical stresses of cohesive sediment at bed depth d (m, positive down) from the
// depth table, whose depths decrease row by row: the first row's values below it, the
// last row's above it, linear between the two rows enclosing d.
void critical_stresses(const EXP_TRANSPORT_DEF& t, float d, float& e, float& dep) {
  const int n = t.ntcrit;
  if (d >= t.DEPTH(1)) {
    e = t.TCRIT_EV(1);
    dep = t.TCRIT_DV(1);
  }
  for (int k = 1; k < n; ++k)
    if (t.DEPTH(k + 1) < d && d <= t.DEPTH(k)) {
      const float f = (d - t.DEPTH(k + 1)) / (t.DEPTH(k) - t.DEPTH(k + 1));
      e = (t.TCRIT_EV(k) - t.TCRIT_EV(k + 1)) * f + t.TCRIT_EV(k + 1);
      dep = (t.TCRIT_DV(k) - t.TCRIT_DV(k + 1)) * f + t.TCRIT_DV(k + 1);
    }
  if (d <= t.DEPTH(n)) {
    e = t.TCRIT_EV(n);
    dep = t.TCRIT_DV(n);
  }
}

// The cohesive flux-boundary file: a title record, then per record a time (h) and one
// concentration (mg/L) per flux string. The first two records are read here; the file
// stays open for the cohesive boundary update.
void cohesive_boundary(Model& m, bool tel) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  const BND_DEF& b = m.bnd;
  const GEO_DEF& g = m.geo;
  const int nq = b.NQSTR, nc = g.NCELLS;
  if (nq == 0) t.cohes_bc_on = false;
  if (!t.cohes_bc_on) return;
  t.cohes_bc_unit = ++m.exp.nunit;
  const std::string& file = t.cohes_bcfile;
  auto in = std::make_shared<ListReader>();
  if (!in->open(file)) DIAG_PRINT_ERROR("Cohesive flux-boundary file not found: " + file);
  std::string title;
  if (!in->read_columns(title, 0))
    DIAG_PRINT_ERROR("Problem reading cohesive flux-boundary file: " + file, "  Record 1 (the title) is missing");
  t.COHES_BC.allocate(2, nq, 0.0f);
  t.COHES_BC_TIME.allocate(2, 0.0f);
  t.cohes_bc_stream = std::move(in);
  t.cohes_bc_records = 1;
  for (int level = 1; level <= 2; ++level) COHES_BC_READ(m, level);

  // The cells the concentrations enter at: the dummies beyond the strings' faces.
  int most = 0;
  for (int j = 1; j <= nq; ++j) most = std::max(most, b.Q_STR(j).NCELLS);
  m.exp.maxqcells = most;
  t.COHES_BC_CELLS.allocate(nq, most, 0);
  for (int j = 1; j <= nq; ++j) {
    const Q_STR_RECORD& q = b.Q_STR(j);
    const bool ydir = m.expbnd.QSTRINGEXP(j).QYDIR;
    for (int k = 1; k <= q.NCELLS; ++k) {
      const int c = q.CELLS(k);
      int beyond;
      if (tel) {
        const Array2<int>& cells = ydir ? m.exptel.YFACE_CELLS : m.exptel.XFACE_CELLS;
        beyond = cells(1, c) > nc ? cells(1, c) : cells(2, c);
      } else {
        beyond = c > nc ? c : g.CELL2CELL(ydir ? 3 : 4, c);
      }
      t.COHES_BC_CELLS(j, k) = beyond;
    }
  }
}

void transport(Model& m, bool tel) {
  const GEO_DEF& g = m.geo;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nd = std::max(g.NCELLSD, 0);
  auto volume = [&](int i) { return (m.flow.ETA(i) - g.ZB(i)) * g.DX(i) * g.DY(i); };
  auto face_sums = [&](Array1<float>& xs, Array1<float>& ys) {
    if (!tel) return;
    ensure(xs, m.exptel.nxfaces);
    ensure(ys, m.exptel.nyfaces);
    xs.fill(0.0f);
    ys.fill(0.0f);
  };
  auto fresh_adss = [&] {
    if (!t.ADSS.allocated()) t.ADSS.allocate(nd);
    for (int i = 1; i <= nd; ++i) {
      t.ADSS(i) = ADSS_RECORD{};
      t.ADSS(i).VOL = volume(i);
    }
  };

  if (m.sal.SALTRANS) {
    t.SALT.allocate(nd);
    for (int i = 1; i <= nd; ++i) t.SALT(i).VOL = volume(i);
    face_sums(m.exptel.XTRANSQ, m.exptel.YTRANSQ);
  }
  // Cartesian flux strings on the north and east sides lie on the dummies beyond their
  // faces; the concentration balances take their discharge there.
  t.QGHOSTX.clear();
  t.QGHOSTY.clear();
  for (int j = 1; !tel && j <= m.bnd.NQSTR; ++j) {
    const Q_STR_RECORD& q = m.bnd.Q_STR(j);
    if (q.NCELLS < 1 || q.CELLS(1) <= g.NCELLS) continue;
    std::vector<int>& ghosts = m.expbnd.QSTRINGEXP(j).QYDIR ? t.QGHOSTY : t.QGHOSTX;
    for (int k = 1; k <= q.NCELLS; ++k) ghosts.push_back(q.CELLS(k));
  }
  if (m.sed.CALC_SEDIMENT_TRANSPORT) {
    fresh_adss();
    face_sums(m.exptel.XSEDTRANSQ, m.exptel.YSEDTRANSQ);
    m.flow.ACOEF.allocate(g.NMAXFACES, nd, 0.0f);
    // One size class at a time through the conservative update.
    t.SEDC.allocate(nd, 0.0f);
    t.SEDCN.allocate(nd, 0.0f);
    EXP_SED_BUDGET_INIT(m, tel);
  }
  if (e.st_on) {
    for (Array1<float>* a : {&t.QSX, &t.QSY, &t.BED}) a->allocate(nd, 0.0f);
    t.tsed = 0.0f;
    t.tmorph = 0.0f;
    fresh_adss();
    SED_DEF& s = m.sed;
    if (e.isedform == 3 || e.isedform == 5) ensure(s.CT, nd);
    ensure(s.QTX, nd);
    ensure(s.QTY, nd);
    if (e.isedform == 3) ensure(s.RS, nd);
    t.hardbottom_on = s.HARDBOTTOM_DATASET && s.NHARD > 0;
  }
  if (t.cohes_on) {
    t.COHES.allocate(nd);
    float emax = 0.0f, emin = 9999.0f, dmax = 0.0f, dmin = 9999.0f;
    for (int i = 1; i <= nd; ++i) {
      COHES_RECORD& r = t.COHES(i);
      r.VOL = volume(i);
      r.TCRITE = t.cohes_tce;
      r.TCRITD = t.cohes_tcd;
      if (t.tcrit_on && t.ntcrit >= 1) critical_stresses(t, -g.ZB(i), r.TCRITE, r.TCRITD);
      emax = std::max(emax, r.TCRITE);
      emin = std::min(emin, r.TCRITE);
      dmax = std::max(dmax, r.TCRITD);
      dmin = std::min(dmin, r.TCRITD);
    }
    diag_write_screen({(ListDirected() << emax << emin).str(), (ListDirected() << dmax << dmin).str()});
  }
  cohesive_boundary(m, tel);
}

}  // namespace

void COHES_BC_READ(Model& m, int level) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  ListReader& in = *t.cohes_bc_stream;
  const int nq = m.bnd.NQSTR;
  const std::string& file = t.cohes_bcfile;
  ++t.cohes_bc_records;
  in.begin();
  bool ok = in.next(t.COHES_BC_TIME(level));
  for (int j = 1; ok && j <= nq; ++j) ok = in.next(t.COHES_BC(level, j));
  in.finish();
  if (!ok)
    DIAG_PRINT_ERROR("Problem reading cohesive flux-boundary file: " + file,
                     "  Record " + fmt_i0(t.cohes_bc_records) + ": expected a time (h) and " + fmt_i0(nq) +
                         " concentrations (mg/L), one per flux string",
                     in.where());
  // Each record follows the one before it in time: an equal or earlier time leaves
  // nothing to interpolate between.
  if (level == 2 && !(t.COHES_BC_TIME(2) > t.COHES_BC_TIME(1)))
    DIAG_PRINT_ERROR("Problem reading cohesive flux-boundary file: " + file,
                     "  Record " + fmt_i0(t.cohes_bc_records) + ": its time " + ld_real(t.COHES_BC_TIME(2)) +
                         " h does not follow the time " + ld_real(t.COHES_BC_TIME(1)) + " h before it");
  const float per_fraction = 1000.0f * m.sed.SEDIMENT_DENSITY;
  for (int j = 1; j <= nq; ++j) t.COHES_BC(level, j) = t.COHES_BC(level, j) / per_fraction;
}

void INITIALIZE_TRANSPORT(Model& m) { transport(m, false); }
void INITIALIZE_TRANSPORT_TEL(Model& m) { transport(m, true); }
