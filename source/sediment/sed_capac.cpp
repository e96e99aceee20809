// Transport capacity concentrations of the Lund-VORK, van Rijn, Watanabe and Soulsby
// formulas, and the choice of the capacity formula of the cards.
//
// For a depth-mean current U in depth h a total load qt (m^2/s of grains) is carried as
// the depth-averaged concentration rho_s qt / (U h), capped at the maximum capacity
// concentration. The suspended fraction RSK is qs / qt.
#include <cmath>

#include "model/model.h"
#include "sediment/lund_vork.h"
#include "sediment/sed_capac.h"
#include "sediment/sed_lib.h"
#include "utilities/diag_lib.h"
#include "waves/wave_flowgrid_lib.h"

namespace {

bool with_waves(const Model& m) { return m.tav.noptset >= RUNMODE_FLOW_WAVE_INLINE; }

// A dry cell carries nothing and counts as all suspended.
void dry_cell(SED_DEF& s, int i) {
  for (int k = 1; k <= s.NSED; ++k) {
    s.CTSTARP(i, k) = 0.0f;
    s.RSK(i, k) = 1.0f;
  }
}

// The shared form of van Rijn's and Soulsby's capacities: scaled loads of every class
// from the rate function `rates(i, k, c, qb, qs)`, over U h floored at `floor`; c holds
// what `cell(i)` forms once for the cell.
template <class Cell, class Rates>
void capacity_from_rates(Model& m, float floor, Cell cell, Rates rates) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float rhos = s.SEDIMENT_DENSITY, cmax = s.CONCENTRATION_CAPACITY_MAX;
  const float sb = s.BED_LOAD_SCALE_FACTOR, ss = s.SUSP_LOAD_SCALE_FACTOR;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    if (f.IWET(i) == 0) {
      dry_cell(s, i);
      continue;
    }
    const auto c = cell(i);
    const float uh = sed_floor(f.UV(i) * f.H(i), floor);
    for (int k = 1; k <= nsed; ++k) {
      float qb = 0.0f, qs = 0.0f;
      rates(i, k, c, qb, qs);
      qb *= sb;
      qs *= ss;
      const float qt = qb + qs;
      s.CTSTARP(i, k) = sed_cap(rhos * qt / uh, cmax);
      s.RSK(i, k) = qs / (qt + 1.0e-15f);
    }
  }
}

// No per-cell quantity.
struct NoCell {};
constexpr auto no_cell = [](int) { return NoCell{}; };

// Per-cell quantities of Soulsby's wave form: the drag coefficient of the current,
// (0.4 / (ln(h / z0) - 1))^2 with z0 = 0.0006 m (Soulsby publishes 0.006 m; h/min(h, z0)
// is at least 1), and the rms orbital velocity.
struct SoulsbyWaveCell {
  float cd = 0.0f, urms = 0.0f;
};

// Stops a run whose flow has no wave fields where the capacity needs them.
void need_wave_fields(const Model& m) {
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const int nd = m.geo.NCELLSD;
  bool ok = w.WORB.size() >= nd && w.WORBREP.size() >= nd && w.WPER.size() >= nd && w.WANG.size() >= nd &&
            w.WHGT.size() >= nd && w.WLEN.size() >= nd && w.WAVEDISS.size() >= nd;
  if (m.sed.WAVE_INDUCED_SED_TRANS) ok = ok && w.WHGT2.size() >= nd && m.sed.QWSP.size2() == m.sed.NSED;
  if (!ok)
    DIAG_PRINT_ERROR("Wave fields on the flow grid are missing for the sediment transport capacity",
                     "  Run mode: " + std::to_string(m.tav.noptset));
}

}  // namespace

void SEDCAPAC_VANRIJN(Model& m) {
  const SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const float g = f.GRAV, sg = s.SPECIFIC_GRAVITY;
  if (with_waves(m)) {
    const WAVE_FLOWGRID_DEF& w = m.wavfl;
    capacity_from_rates(m, 1.0e-15f, no_cell, [&](int i, int k, NoCell, float& qb, float& qs) {
      SEDTRANS_WAVCUR_VANRIJN(g, f.H(i), f.UV(i), w.WORB(i), w.WPER(i), sg, s.DIAM(k), s.DIAM(k), s.DSTAR(k),
                              s.VARSIGMA(i, k), qb, qs);
    });
  } else {
    capacity_from_rates(m, 1.0e-15f, no_cell, [&](int i, int k, NoCell, float& qb, float& qs) {
      SEDTRANS_CUR_VANRIJN(g, f.H(i), f.UV(i), sg, s.DIAM(k), s.DIAM(k), s.DSTAR(k), s.VARSIGMA(i, k), qb, qs);
    });
  }
}

void SEDCAPAC_SOULSBY(Model& m) {
  const SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const float g = f.GRAV, sg = s.SPECIFIC_GRAVITY;
  if (with_waves(m)) {
    const WAVE_FLOWGRID_DEF& w = m.wavfl;
    const auto cell = [&](int i) {
      const float h = f.H(i);
      const float q = 0.4f / (std::log(h / std::fmin(h, 0.0006f)) - 1.0f);
      return SoulsbyWaveCell{q * q, w.WORBREP(i) / 1.4142135f};
    };
    capacity_from_rates(m, 1.0e-5f, cell, [&](int i, int k, const SoulsbyWaveCell& c, float& qb, float& qs) {
      SEDTRANS_WAVCUR_SOULSBY(g, f.H(i), f.UV(i), c.cd, c.urms, sg, s.DIAM(k), s.DIAM(k), s.DSTAR(k),
                              s.VARSIGMA(i, k), qb, qs);
    });
  } else {
    capacity_from_rates(m, 1.0e-5f, no_cell, [&](int i, int k, NoCell, float& qb, float& qs) {
      SEDTRANS_CUR_SOULSBY(g, f.H(i), f.UV(i), sg, s.DIAM(k), s.DIAM(k), s.DSTAR(k), s.VARSIGMA(i, k), qb, qs);
    });
  }
}

void SEDCAPAC_WATANABE(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float g = f.GRAV, sg = s.SPECIFIC_GRAVITY, rhos = s.SEDIMENT_DENSITY, rhow = f.RHOW;
  const float cmax = s.CONCENTRATION_CAPACITY_MAX, aw = s.WATANABE_COEFFICIENT;
  const float sb = s.BED_LOAD_SCALE_FACTOR, ss = s.SUSP_LOAD_SCALE_FACTOR;
  const bool waves = with_waves(m);
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    if (!(static_cast<float>(f.IWET(i)) * f.UV(i) > 1.0e-4f)) {
      dry_cell(s, i);
      continue;
    }
    // The stress of the Watanabe load: the maximum of waves and current, or the bed
    // stress of the current.
    float tau = fr.BSXY(i);
    if (waves) {
      const float phi = std::fabs(w.WANG(i) - std::atan2(f.V(i), f.U(i)));
      SHEARWATANABECW(rhow, s.D50(i), fr.BSXY(i), phi, w.WORB(i), w.WPER(i), tau);
    }
    const float uh = sed_floor(f.UV(i) * f.H(i), 1.0e-15f);
    for (int k = 1; k <= nsed; ++k) {
      const float sigma = s.VARSIGMA(i, k);
      float qt = 0.0f, qb = 0.0f, qs = 0.0f;
      SEDTRANS_WAVCUR_WATANABE(aw, f.UV(i), tau, s.TAUCR(k), sigma, qt);
      if (waves)
        SEDTRANS_WAVCUR_VANRIJN(g, f.H(i), f.UV(i), w.WORB(i), w.WPER(i), sg, s.DIAM(k), s.DIAM(k), s.DSTAR(k), sigma,
                                qb, qs);
      else
        SEDTRANS_CUR_VANRIJN(g, f.H(i), f.UV(i), sg, s.DIAM(k), s.DIAM(k), s.DSTAR(k), sigma, qb, qs);
      // van Rijn's loads split the Watanabe load and weight the scale factors.
      const float c0 = rhos * qt / uh;
      const float r = qs / sed_floor(qb + qs, 1.0e-15f);
      s.RSK(i, k) = r;
      s.CTSTARP(i, k) = sed_cap(((1.0f - r) * sb + r * ss) * c0, cmax);
    }
  }
}

void SEDCAPAC_LUNDVORK(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  const int n = m.geo.NCELLS, nsed = s.NSED;
  const float g = f.GRAV, rhos = s.SEDIMENT_DENSITY, rhow = f.RHOW, hmin = f.HMIN;
  const float cmax = s.CONCENTRATION_CAPACITY_MAX;
  const float sb = s.BED_LOAD_SCALE_FACTOR, ss = s.SUSP_LOAD_SCALE_FACTOR;
  const bool waves = with_waves(m), induced = waves && s.WAVE_INDUCED_SED_TRANS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i) {
    if (f.IWET(i) == 0) {
      dry_cell(s, i);
      continue;
    }
    const float h = f.H(i), U = f.UV(i);
    const float Uw = waves ? w.WORB(i) : 0.0f, T = waves ? w.WPER(i) : 0.0f;
    const float Dw = waves ? w.WAVEDISS(i) : 0.0f;
    const float phi = waves ? std::fabs(w.WANG(i) - std::atan2(f.V(i), f.U(i))) : 0.0f;

    // Stresses of the cell's median grain, shared by every class.
    LUND_STRESS st;
    SHEARLUND(g, h, U, Uw, T, phi, rhos, rhow, s.D50(i), st);

    // Breaking fraction and the surf-zone weight: 1 where the depth is at most the wave
    // height of the next coupling level, falling to 0 at three times that height.
    float hrms = 0.0f, Qb = 0.0f, W = 0.0f;
    const bool cross = induced && w.WHGT(i) > 2.0f * hmin && h > 3.0f * hmin;
    if (induced) {
      hrms = w.WHGT(i) / 1.4142135f;
      BRKWAVRATIO(h, hrms, w.WLEN(i), 0.78f, Qb);
      const float x = sed_cap(0.5f * sed_floor(h / sed_floor(w.WHGT2(i), 0.01f) - 1.0f, 0.0f), 1.0f);
      W = 0.5f + 0.5f * std::cos(3.1415927f * x);
    }
    const float uh = waves ? U * h + 1.0e-15f : sed_floor(U * h, 1.0e-15f);

    for (int k = 1; k <= nsed; ++k) {
      const float d = s.DIAM(k), ws = s.WSFALL(k), taucr = s.TAUCR(k), sigma = s.VARSIGMA(i, k);
      float cR = 0.0f, eps = 0.0f, qs = 0.0f, qb = 0.0f;
      SUSPLUND(g, h, U, Uw, rhos, rhow, d, ws, s.DSTAR(k), st, Dw, taucr, cR, eps, qs);
      s.CAK(i, k) = cR;
      s.EPSVK(i, k) = eps;
      BEDLUND(g, rhos, rhow, st, taucr, qb);
      qb = qb * sb / sigma;
      qs = qs * ss / sigma;
      const float qt = qb + qs;
      s.CTSTARP(i, k) = sed_cap(rhos * qt / uh, cmax);
      s.RSK(i, k) = sed_floor(qs, 1.0e-15f) / sed_floor(qt, 1.0e-15f);

      // Wave-related transport potential: asymmetry and crest zone onshore, undertow
      // offshore; the hiding factor does not enter.
      if (cross) {
        float qsu = 0.0f, qsc = 0.0f, qbu = 0.0f, qa = 0.0f;
        CROSSMEAN(h, w.WHGT(i), T, w.WLEN(i), Qb, rhos, rhow, d, ws, st.fc, taucr, st.taucwm1, st.taucwmax1, cR, eps,
                  qsu, qsc, qbu);
        ASYMMETRY(g, h, hrms, T, w.WORBREP(i), rhos, rhow, d, st.fw, taucr, st.taucwm1, st.taucwmax1, qa);
        s.QWSP(i, k) = rhos * (s.WAVE_ASYM_COEF * qa +
                               W * (s.WAVE_ROLLER_COEF * qsc - s.WAVE_UNDERTOW_SUSP_COEF * qsu -
                                    s.WAVE_UNDERTOW_BED_COEF * qbu));
      }
    }
  }
}

void SED_CAPACITY(Model& m) {
  const int k = m.sed.ICAPAC;
  if (k < 1 || k > 5) return;
  if (with_waves(m)) need_wave_fields(m);
  switch (k) {
    case 1:
      SEDCAPAC_LUNDVORK(m);
      break;
    case 2:
      SEDCAPAC_VANRIJN(m);
      break;
    case 3:
      SEDCAPAC_WATANABE(m);
      break;
    case 4:
      SEDCAPAC_SOULSBY(m);
      break;
    default:
      WUCAPAC(m);
  }
}
