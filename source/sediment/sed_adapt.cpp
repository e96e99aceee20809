// Adaptation of the total load to its capacity. The exchange with the bed relaxes the
// concentration towards its equilibrium over an adaptation length L:
//   alpha = U h / (L w),
// with w the characteristic fall velocity of the cell. The length, or alpha itself,
// follows the total-load method of the cards; two methods combine a bed-load and a
// suspended-load length, each by a method of its own.
#include <algorithm>

#include "model/model.h"
#include "sediment/sed_lib.h"
#include "sediment/sed_morph.h"

namespace {

// The floor of the suspended and bed-load lengths: five drying depths.
float length_floor(const Model& m) { return 5.0f * m.flow.HDRY; }

// ALPHAT = (U h)/(length(i) WF) IWET for every active cell.
template <class Length>
void alpha_of_length(Model& m, Length length) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= n; ++i)
    s.ALPHAT(i) = f.UV(i) * f.H(i) / (length(i) * s.WF(i)) * static_cast<float>(f.IWET(i));
}

}  // namespace

void ADAPTCOEF(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS, nd = m.geo.NCELLSD;

  // Characteristic fall velocity: the class's, or Soulsby's of the cell's D50.
  if (s.SINGLE_GRAIN_SIZE) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= nd; ++i) s.WF(i) = s.WSFALL(1);
  } else {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) s.WF(i) = FALLVEL_SOULSBY(f.VISKIN, s.D50(i), s.DSTAR_FACTOR * s.D50(i), 0.0f);
  }

  switch (s.ITOTM) {
    case 1: {
      const float L = s.ADAPTATION_LENGTH_TOTAL;
      alpha_of_length(m, [L](int) { return L; });
      break;
    }
    case 2: {
      // L = U T: the speed cancels.
      const float T = s.ADAPTATION_TIME_TOTAL;
#pragma omp parallel for schedule(static)
      for (int i = 1; i <= n; ++i) s.ALPHAT(i) = f.H(i) / (T * s.WF(i)) * static_cast<float>(f.IWET(i));
      break;
    }
    case 3:
      alpha_of_length(m, [&s](int i) { return s.VLTOT(i); });
      break;
    case 4: {
      // Deposition length where the bed rose in the last step, erosion length otherwise.
      const float le = s.ADAPTATION_EROS_LENGTH_TOTAL, ld = s.ADAPTATION_DEPO_LENGTH_TOTAL;
      alpha_of_length(m, [&s, le, ld](int i) { return s.DZB(i) > 0.0f ? ld : le; });
      break;
    }
    case 5:
    case 6: {
      ADAPTLENBED(m);
      ADAPTLENSUS(m, s.WF);
      const bool maximum = s.ITOTM == 5;
#pragma omp parallel for schedule(static)
      for (int i = 1; i <= n; ++i)
        s.VLTOT(i) = maximum ? std::max(s.VLBED(i), s.VLSUS(i)) : (1.0f - s.RS(i)) * s.VLBED(i) + s.RS(i) * s.VLSUS(i);
      alpha_of_length(m, [&s](int i) { return s.VLTOT(i); });
      break;
    }
    default:
      break;
  }
}

void ADAPTLENSUS(Model& m, const Array1<float>& WF) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const FRIC_DEF& fr = m.fric;
  const int n = m.geo.NCELLS;
  const float hmin = length_floor(m);
  auto set = [&](auto length) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) s.VLSUS(i) = sed_floor(length(i), hmin);
  };
  switch (s.ISUSM) {
    case 2: {
      // The distance the current carries the load over the adaptation time.
      const float T = s.ADAPTATION_TIME_SUSPENDED;
      set([&](int i) { return f.UV(i) * T; });
      break;
    }
    case 3: {
      const float a = s.ADAPTATION_COEFFICIENT_SUSPENDED;
      set([&](int i) { return f.UV(i) * f.H(i) / (WF(i) * a); });
      break;
    }
    case 4: {
      const float le = s.ADAPTATION_EROS_LENGTH_SUSPENDED, ld = s.ADAPTATION_DEPO_LENGTH_SUSPENDED;
      set([&](int i) { return s.DZB(i) > 0.0f ? ld : le; });
      break;
    }
    case 5:
      set([&](int i) {
        const float a = ADAPTSUSP_ARMANINI_DISILVIO(f.GRAVSQRT, f.H(i), s.D90(i), WF(i), fr.BSVEL(i));
        return f.UV(i) * f.H(i) / (WF(i) * a);
      });
      break;
    case 6:
      set([&](int i) { return f.UV(i) * f.H(i) / (WF(i) * ADAPTSUSP_LIN(WF(i), fr.BSVEL(i))); });
      break;
    case 7:
      set([&](int i) { return f.UV(i) * ADAPTSUSP_GALLAPPATTI(f.H(i), f.UV(i), WF(i), fr.BSVEL(i)); });
      break;
    case 8:
      set([&](int i) { return f.UV(i) * sed_floor(0.05f * f.H(i) / WF(i), 0.2f); });
      break;
    default:
      break;
  }
}

void ADAPTLENBED(Model& m) {
  SED_DEF& s = m.sed;
  const FLOW_DEF& f = m.flow;
  const int n = m.geo.NCELLS;
  const float hmin = length_floor(m);
  auto set = [&](auto length) {
#pragma omp parallel for schedule(static)
    for (int i = 1; i <= n; ++i) s.VLBED(i) = sed_floor(length(i), hmin);
  };
  switch (s.IBEDM) {
    case 2: {
      const float T = s.ADAPTATION_TIME_BED;
      set([&](int i) { return f.UV(i) * T; });
      break;
    }
    case 4: {
      const float le = s.ADAPTATION_EROS_LENGTH_BED, ld = s.ADAPTATION_DEPO_LENGTH_BED;
      set([&](int i) { return s.DZB(i) > 0.0f ? ld : le; });
      break;
    }
    case 5: {
      const float fd = s.ADAPTATION_DEPTH_FACTOR_BED;
      set([&](int i) { return fd * f.H(i); });
      break;
    }
    default:
      // Constant and spatial lengths: the constant of the set-up stays.
      break;
  }
}
