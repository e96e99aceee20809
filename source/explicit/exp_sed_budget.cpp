// The sediment budget of the explicit multiple-size step ("GLOBAL_SEDIMENT_BUDGET").
//
// The update advances the content C V / b of every cell with ACTIVE(i, 3) as
//   C_new V_new / b - C VOL / b1 = T (F + alpha w A (C* - C_new)),
// b the total-load correction factor of the step, b1 that of the previous step and F
// the net face flux. The face fluxes between two updated cells cancel, so over the
// updated cells
//   sum (C_new V_new / b - C VOL / b1) + T sum F_out + T sum alpha w A (C_new - C*) = 0,
// F_out the fluxes out through the faces towards the cells that hold boundary values
// (ghost cells, water-level string cells), and the last sum is what the bed routines,
// run with T as their step, give the bed (its change over (1 - p) rho_s and the
// morphologic factor). The budget takes the storage and the efflux from the update's
// own contents and face fluxes (with the wave-induced transport out of the updated
// cells, which their beds give), and the bed term from the bed change of the updated
// cells, so it closes to the round-off of the fields (the step gives back to the water
// what a sorting bed, at the fractions it ends the interval with, did not take of what
// the water gave); what the bed takes apart from the water (bed-slope terms, a run
// split into sub-steps) shows as its imbalance.
#include <cmath>
#include <functional>

#include "explicit/exp_sed_multi.h"
#include "model/model.h"
#include "sediment/sediment.h"
#include "utilities/diag_lib.h"

namespace {

// A cell whose concentration the update advances.
bool updated(const Model& m, int c) { return c >= 1 && c <= m.geo.NCELLS && m.exp.ACTIVE(c, 3) != 0; }

}  // namespace

void EXP_SED_BUDGET_INIT(Model& m, bool tel) {
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const SED_DEF& s = m.sed;
  tr.SEDBUDGETFACES.clear();
  tr.SEDSTORE0 = -1.0;
  if (!s.CALC_SEDIMENT_TRANSPORT || !s.GLOBAL_SEDIMENT_BUDGET) return;
  if (m.exp.st_on) {
    // The single-size formulations keep no budget.
    DIAG_PRINT_WARNING("GLOBAL_SEDIMENT_BUDGET has no effect with a single-size sediment formulation",
                       "  The explicit sediment budget is kept by the multiple-size sediment step");
    return;
  }
  tr.SEDEFFLUX.allocate(s.NSED, 0.0);
  tr.SEDSTORAGE.allocate(s.NSED, 0.0);
  const GEO_DEF& g = m.geo;
  auto add = [&](int face, bool y, float sign) { tr.SEDBUDGETFACES.push_back({face, y, sign}); };
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (!updated(m, i)) continue;
    if (!tel) {
      // The west and south faces are the cell's own; the east and north faces are
      // those of its neighbours.
      const int n = g.CELL2CELL(1, i), e = g.CELL2CELL(2, i), so = g.CELL2CELL(3, i), w = g.CELL2CELL(4, i);
      if (w != 0 && !updated(m, w)) add(i, false, -1.0f);
      if (so != 0 && !updated(m, so)) add(i, true, -1.0f);
      if (e != 0 && !updated(m, e)) add(e, false, 1.0f);
      if (n != 0 && !updated(m, n)) add(n, true, 1.0f);
      continue;
    }
    // Slots 1-2 north, 3-4 east (a positive flux leaves), 5-6 south, 7-8 west.
    const EXP_TELESCOPING& t = m.exptel;
    for (int slot = 1; slot <= 8; ++slot) {
      const int fc = t.CELLFACES(slot, i);
      if (fc == 0) continue;
      const bool x = (slot >= 3 && slot <= 4) || slot >= 7;
      const int c1 = x ? t.XFACE_CELLS(1, fc) : t.YFACE_CELLS(1, fc);
      const int c2 = x ? t.XFACE_CELLS(2, fc) : t.YFACE_CELLS(2, fc);
      if (!updated(m, c1 == i ? c2 : c1)) add(fc, !x, slot <= 4 ? 1.0f : -1.0f);
    }
  }
}

double EXP_SED_BUDGET_OUTFLUX(const Model& m, bool tel) {
  double out = 0.0;
  for (const EXP_BUDGET_FACE& f : m.exptrans.SEDBUDGETFACES) {
    float flux = 0.0f;
    if (tel) flux = f.y ? m.exptel.YFACE_FLUX(f.face) : m.exptel.XFACE_FLUX(f.face);
    else flux = f.y ? m.exp.GVV(f.face) : m.exp.FUU(f.face);
    out += static_cast<double>(f.sign) * flux;
  }
  return out;
}

double EXP_SED_CONTENT(const Model& m, int k, const std::function<double(int)>& volume, const Array2<float>& btk) {
  double c = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i)
    if (m.exp.ACTIVE(i, 3) != 0) c += static_cast<double>(m.sed.CTK(i, k)) * volume(i) / btk(i, k);
  return c;
}

void SED_BALANCE_EXP(Model& m) {
  SED_DEF& s = m.sed;
  EXP_TRANSPORT_DEF& tr = m.exptrans;
  const int N = s.NSED;
  const double rho = s.SEDIMENT_DENSITY;
  const auto advanced = [&](int i) { return m.exp.ACTIVE(i, 3) != 0; };
  SED_BALANCE_CLEAR(m);
  SED_BALANCE_BEDS(m, advanced);
  double storage = 0.0, efflux = 0.0, held = 0.0;
  for (int k = 1; k <= N; ++k) {
    // With the content through the faces, the wave-induced transport out of the
    // advanced cells over the interval, which their beds gave.
    const double out = tr.SEDEFFLUX(k) + static_cast<double>(tr.tsed) * SED_WAVE_EXPORT(m, k, advanced);
    s.SEDVOLCUR(k).STORAGE = static_cast<float>(tr.SEDSTORAGE(k) / rho);
    s.SEDVOLCUR(k).EFFLUX = static_cast<float>(out / rho);
    storage += tr.SEDSTORAGE(k);
    efflux += out;
    held += EXP_SED_CONTENT(m, k, [&](int i) { return tr.ADSS(i).VOL; }, s.BTK);
  }
  s.SEDVOLCUR(0).STORAGE = static_cast<float>(storage / rho);
  s.SEDVOLCUR(0).EFFLUX = static_cast<float>(efflux / rho);
  // What the water holds against what it held when the budget began.
  s.SEDVOLNET(0).STORAGE = static_cast<float>((held - tr.SEDSTORE0) / rho);
  SED_BALANCE_REPORT(m);
}
