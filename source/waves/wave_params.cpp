// Wave parameters of a solved row: the frequency and direction spectra of each cell,
// the peak frequency and period, the peak and mean directions, the split of the energy
// into swell (at and below the split bin) and wind sea, the reference heights of the
// run-up and the spectra kept at the cells the backward sweep reflects from.
//
// The swell and sea heights are 4 sqrt(m0) of their parts and their periods m0/m1. In
// the second pass of a two-pass spectrum the parts are merged with the first pass's:
// energies add, periods and directions are energy-weighted, the first pass's
// direction turned by half a circle into the second pass's frame.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave_march.h"

namespace {

// Direction of the energy of cell j over the frequency bins f1..f2, from its direction
// spectrum left in SCP(j, .).
float bin_direction(GLOBAL& w, int j, int f1, int f2) {
  float c = 0.0f, s = 0.0f;
  for (int d = 1; d <= w.ND; ++d) {
    float e = 0.0f;
    for (int f = f1; f <= f2; ++f) e += w.SI(j, f, d);
    w.SCP(j, d) = e;
    c += e * w.COSA(d);
    s += e * w.SINA(d);
  }
  return std::atan2(s, c);
}

}  // namespace

void WAVE_ROW_PARAMETERS(Model& m, int i) {
  GLOBAL& w = m.wave;
  const int nf = w.NF;
  const float e16 = w.HFACTOR * w.HFACTOR;
  for (int j = 1; j <= w.NJ; ++j) {
    // Frequency spectrum and its peak: of equal maxima the highest frequency, never a
    // bin below 0.04 Hz. The peakedness sum runs over all bins.
    w.FJF(j) = w.FCN(nf);
    int p = nf;
    float big = 0.0f, q = 0.0f;
    for (int f = nf; f >= 1; --f) {
      float e = 0.0f;
      for (int d = 1; d <= w.ND; ++d) e += w.SI(j, f, d);
      w.SJF(j, f) = e;
      if (w.FCN(f) >= 0.04f && e > big) {
        big = e;
        p = f;
        w.FJF(j) = w.FCN(f);
      }
      if (w.irs >= 2) q += w.FCN(f) * e * e / w.DF(f);
    }

    // Swell and sea: the split bin s ends the swell.
    int sb = 0;
    float ew = 0.0f, ea = 0.0f, hw = 0.0f, ha = 0.0f;
    if (w.iwet < 0) {
      if (w.FJF(j) > 0.09f) {
        sb = nf;
        for (int f = 1; f <= nf; ++f)
          if (w.FCN(f) > 0.09f) {
            sb = f;
            break;
          }
        if (sb == 1) sb = 0;
      } else {
        sb = p;
        if (p + 1 < nf && w.FCN(p + 1) <= 0.11f) sb = p + 1;
      }
      float m0w = 0.0f, m1w = 0.0f, m0a = 0.0f, m1a = 0.0f;
      for (int f = 1; f <= sb; ++f) {
        m0w += w.SJF(j, f);
        m1w += w.FCN(f) * w.SJF(j, f);
      }
      for (int f = sb + 1; f <= nf; ++f) {
        m0a += w.SJF(j, f);
        m1a += w.FCN(f) * w.SJF(j, f);
      }
      ew = e16 * m0w;
      ea = e16 * m0a;
      const float tw = m0w > 0.0001f ? m0w / m1w : 10.0f;
      const float ta = m0a > 0.0001f ? m0a / m1a : 1.0f;
      if (w.NPASS < 2) {
        w.TW13(i, j) = tw;
        w.TA13(i, j) = ta;
        w.SW13(i, j) = std::sqrt(ew);
        w.SA13(i, j) = std::sqrt(ea);
      } else {
        hw = w.SW13(i, j);
        ha = w.SA13(i, j);
        w.TW13(i, j) = (ew * tw + hw * hw * w.TW13(i, j)) / (ew + 0.01f + hw * hw);
        w.TA13(i, j) = (ea * ta + ha * ha * w.TA13(i, j)) / (ea + 0.01f + ha * ha);
        w.SW13(i, j) = std::sqrt(ew + hw * hw);
        w.SA13(i, j) = std::sqrt(ea + ha * ha);
      }
    }

    // Reference heights of the run-up from the non-breaking cells.
    const float h = w.H13(i, j);
    if (w.irs >= 2 && w.IBR(i, j) == 0 && h > 0.001f) {
      const float m0 = (h / w.HFACTOR) * (h / w.HFACTOR);
      const float qp = 2.0f * q / (m0 * m0);
      if (qp > 0.0f) w.HSK(j) = 0.5f * (h / std::sqrt(qp) + w.HSK(j));
      if (std::fabs(w.H13A(j) - h) < 0.05f * w.H13A(j)) w.H13A(j) = 0.5f * (h + w.H13A(j));
      w.H13B(j) = 0.6666f * h + 0.3333f * w.H13B(j);
    }

    // Peak period, capped for a weak sea under wind.
    w.T13(i, j) = 1.0f / w.FJF(j);
    if (w.IFLOAT == 0 && w.Hs < 0.3f && w.WSPD > 0.1f) {
      const float cap = std::max(1.0f, 0.5f * (std::sqrt(h / 0.04f) + 1.0f / w.FCN(nf)));
      if (w.T13(i, j) > cap) {
        w.T13(i, j) = cap;
        w.FJF(j) = 1.0f / cap;
      }
    }

    // Peak direction (of equal maxima the first bin) and mean direction.
    w.DBIG(j) = w.WDIR;
    big = 0.0f;
    float c = 0.0f, s = 0.0f;
    for (int d = 1; d <= w.ND; ++d) {
      float e = 0.0f;
      for (int f = 1; f <= nf; ++f) e += w.SI(j, f, d);
      w.SCP(j, d) = e;
      if (e > big) {
        big = e;
        w.DBIG(j) = w.DCM(d);
      }
      c += e * w.COSA(d);
      s += e * w.SINA(d);
    }
    w.DMNJ(j) = std::atan2(s, c);
    if (w.NPASS == 1) {
      w.DMNR(i, j) = w.DMNJ(j);
      w.T13R(i, j) = w.T13(i, j);
    }
    w.DMN(i, j) = w.DMNJ(j) / w.rad;

    // Directions of swell and sea.
    if (w.iwet < 0) {
      const float tw = bin_direction(w, j, 1, sb), ta = bin_direction(w, j, sb + 1, nf);
      if (w.NPASS < 2) {
        w.DW13(i, j) = tw / w.rad;
        w.DA13(i, j) = ta / w.rad;
      } else {
        const float pw = w.DW13(i, j) * w.rad + w.pi, pa = w.DA13(i, j) * w.rad + w.pi;
        w.DW13(i, j) = std::atan2(std::sin(tw) * ew + std::sin(pw) * hw * hw, std::cos(tw) * ew + std::cos(pw) * hw * hw) / w.rad;
        w.DA13(i, j) = std::atan2(std::sin(ta) * ea + std::sin(pa) * ha * ha, std::cos(ta) * ea + std::cos(pa) * ha * ha) / w.rad;
      }
    }

    // The spectrum arriving at a wall that reflects it back to sea.
    if (w.ibref == 1) {
      const int k = w.KCRMAP(i, j);
      if (k > 0)
        for (int d = 1; d <= w.ND; ++d)
          for (int f = 1; f <= nf; ++f) w.SR(k, f, d) = w.SI(j, f, d);
    }
  }
}
