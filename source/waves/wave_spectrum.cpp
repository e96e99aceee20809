// The incident spectrum of a pass made ready for the march: the seed of an empty
// spectrum, the one-dimensional spectrum and its peak, the cut of weak tails without
// wind (their energy folded into the peak bin), the wind sea where the input holds
// almost nothing, the grouping of dense spectra in threes about the peak, the tail bins
// of a wind sea, and the densities turned into bin energies, so that the sum of DSFD
// over the bins in use is (Hs/4)^2. A weak swell under a strong wind is raised towards
// the height the wind can give it.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "utilities/fortran_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_SPEC = 8;

float pow4(float x) { return x * x * x * x; }

// One list-directed record of a text and the values v(first..last).
template <class F>
std::string ld_list(const char* text, int first, int last, F v) {
  ListDirected r;
  r << text;
  for (int i = first; i <= last; ++i) r << static_cast<float>(v(i));
  return r.str();
}

struct Peak {
  int p = 1;         // peak bin of FSP
  float smax = 0.0f; // its value, for normalising
};

std::vector<std::string> bins_report(const GLOBAL& w, const Peak& pk, const char* total, const char* fixed,
                                     const char* peak_text, int lo, int hi, int peak_shown) {
  const float norm = pk.smax > 0.0f ? pk.smax : 1.0f;
  return {ld(total, hi - lo + 1), ld_list(fixed, lo, hi, [&](int i) { return w.FCN(i); }),
          ld_list("Normalized 1-D spec =", lo, hi, [&](int i) { return w.FSP(i) / norm; }),
          ld(peak_text, peak_shown, w.FCN(pk.p))};
}

// The weak tails of a spectrum without wind cut away, their energy (scaled by the
// ratio of the bin widths) added to the peak bin.
void cut_tails(Model& m, Peak& pk) {
  GLOBAL& w = m.wave;
  const int p = pk.p;
  float s = 0.0f;
  int i = 1;
  if (p >= 3) {
    for (i = 1; i <= p - 2; ++i) {
      if (w.FSP(i) / pk.smax > 0.05f) break;
      const float r = w.DF(i) / w.DF(p);
      s += r * w.FSP(i);
      for (int k = 1; k <= w.ND; ++k) w.DSFD(p, k) += r * w.DSFD(i, k);
    }
  }
  int ilo = i == p ? p - 1 : i;
  ilo = std::max(ilo, 1);
  pk.smax += s;
  float s2 = 0.0f;
  int j = w.NF;
  for (j = w.NF; j >= p + 2; --j) {
    if (w.FSP(j) / pk.smax > 0.05f) break;
    const float r = w.DF(j) / w.DF(p);
    s2 += r * w.FSP(j);
    for (int k = 1; k <= w.ND; ++k) w.DSFD(p, k) += r * w.DSFD(j, k);
  }
  int ihi = j == p ? p + 1 : j;
  ihi = std::min(ihi, w.NF);
  pk.smax += s2;
  w.FSP(p) = pk.smax;
  if (ihi - ilo + 1 >= w.NF) {
    wave_say(m, {ld("NO CHANGE OF INPUT SPECTRUM")});
    return;
  }
  std::vector<std::string> lines = {" "};
  for (const std::string& l :
       bins_report(w, pk, "Renew frequency bin =", "Write frequency bin =", "New Peak Index=", ilo, ihi, p - ilo + 1))
    lines.push_back(l);
  wave_say(m, lines);
  if (w.ibnd > 0) w.FP = w.FCN(p);
  float e = 0.0f;
  for (int k = 1; k <= w.ND; ++k)
    for (int n = ilo; n <= ihi; ++n) e += w.DSFD(n, k) * w.DF(n);
  wave_say(m, {ld("Truncated 4*sqrt(E) =", 4.0f * std::sqrt(e * w.DTH), "m")});
  pk.p = p - ilo + 1;
  w.NF = ihi - ilo + 1;
  if (ilo != 1)
    for (int n = 1; n <= w.NF; ++n) {
      w.FCN(n) = w.FCN(n + ilo - 1);
      w.DF(n) = w.DF(n + ilo - 1);
      w.FSP(n) = w.FSP(n + ilo - 1);
      for (int k = 1; k <= w.ND; ++k) w.DSFD(n, k) = w.DSFD(n + ilo - 1, k);
    }
}

// Dense spectra grouped in threes with the peak bin at the centre of its group; the
// groups at either end that hold two bins are divided by three, being three bins wide.
void group_in_threes(Model& m, Peak& pk) {
  GLOBAL& w = m.wave;
  const int nf = w.NF;
  int r = pk.p % 3;
  if (r == 0) {
    for (int k = 1; k <= w.ND; ++k) w.DSFD(2, k) += w.DSFD(1, k);
    w.FSP(2) += w.FSP(1);
    r = 3;
  }
  int n = 0, last = 0;
  float dr = 0.0f, wsum = 1.0f;
  for (int c = r; c <= nf; c += 3) {
    ++n;
    last = c;
    if (c == 1) {
      w.FSP(n) = (w.FSP(1) + w.FSP(2)) / 3.0f;
      for (int k = 1; k <= w.ND; ++k) w.DSFD(n, k) = (w.DSFD(1, k) + w.DSFD(2, k)) / 3.0f;
    } else if (c == nf) {
      w.FSP(n) = (w.FSP(nf - 1) + w.FSP(nf)) / 3.0f;
      w.FCN(n) = w.FCN(c);
      for (int k = 1; k <= w.ND; ++k) w.DSFD(n, k) = (w.DSFD(nf - 1, k) + w.DSFD(nf, k)) / 3.0f;
    } else {
      const float dc = (w.FCN(c + 1) - w.FCN(c - 1)) / 2.0f;
      const float dl = c == 2 ? dc : (w.FCN(c) - w.FCN(c - 2)) / 2.0f;
      dr = nf <= c + 1 ? dc : (w.FCN(c + 2) - w.FCN(c)) / 2.0f;
      wsum = dc + dl + dr;
      w.FCN(n) = w.FCN(c);
      w.FSP(n) = (w.FSP(c) * dc + w.FSP(c - 1) * dl + w.FSP(c + 1) * dr) / wsum;
      for (int k = 1; k <= w.ND; ++k)
        w.DSFD(n, k) = (w.DSFD(c, k) * dc + w.DSFD(c - 1, k) * dl + w.DSFD(c + 1, k) * dr) / wsum;
      if (c == pk.p) {
        pk.p = n;
        pk.smax = w.FSP(n);
      }
    }
  }
  // The last group ends one bin short of the top: the top bin joins it.
  if (last == nf - 2) {
    w.FSP(n) += dr * w.FSP(nf) / wsum;
    for (int k = 1; k <= w.ND; ++k) w.DSFD(n, k) += dr * w.DSFD(nf, k) / wsum;
  }
  w.NF = n;
  pk.p = std::min(pk.p, n);
  std::vector<std::string> lines = {" "};
  for (const std::string& l : bins_report(w, pk, "New group total frequency bin =", "New group fixed frequency bin =",
                                          "New Peak Index=", 1, w.NF, pk.p))
    lines.push_back(l);
  wave_say(m, lines);
  if (w.ibnd > 0) w.FP = w.FCN(pk.p);
}

// The bins a wind sea adds: one of half the top bin's energy above it, and under a
// wind of 25 m/s or more an empty one below. No bin is added beyond the 50 the model
// holds.
void wind_tail_bins(Model& m, Peak& pk) {
  GLOBAL& w = m.wave;
  if (w.NF >= 2 && w.NF < WAVE_MAX_BINS) {
    for (int k = 1; k <= w.ND; ++k) w.DSFD(w.NF + 1, k) = 0.5f * w.DSFD(w.NF, k);
    w.FCN(w.NF + 1) = 2.0f * w.FCN(w.NF) - w.FCN(w.NF - 1);
    ++w.NF;
    w.FSP(w.NF) = 0.5f * w.FSP(w.NF - 1);
  }
  if (w.WSPD >= 25.0f && w.NF >= 2 && w.NF < WAVE_MAX_BINS) {
    const float x = 2.0f * w.FCN(1) - w.FCN(2);
    if (x > 0.001f && w.FCN(1) > 0.1f) {
      for (int i = w.NF; i >= 1; --i) {
        w.FCN(i + 1) = w.FCN(i);
        w.FSP(i + 1) = w.FSP(i);
        for (int k = 1; k <= w.ND; ++k) w.DSFD(i + 1, k) = w.DSFD(i, k);
      }
      w.FCN(1) = x;
      for (int k = 1; k <= w.ND; ++k) w.DSFD(1, k) = 0.0f;
      w.FSP(1) = 0.0f;
      ++w.NF;
      ++pk.p;
    }
  }
  std::vector<std::string> lines = {" "};
  for (const std::string& l :
       bins_report(w, pk, "Final total frequency bin =", "Final fixed frequency bin =", "New Peak Index=", 1, w.NF, pk.p))
    lines.push_back(l);
  wave_say(m, lines);
  if (w.ibnd > 0) w.FP = w.FCN(pk.p);
}

// The directional weights of the wind sea and, for a practically empty input, the
// wind-sea spectrum itself, with its peak.
void wind_sea(Model& m) {
  GLOBAL& w = m.wave;
  w.WP = std::min(w.twopi, 0.9f * w.g / w.WSPD);
  const float th = w.halfpi + w.WDIR + (w.iview > 0 ? w.DTH / 2.0f : 0.0f);
  for (int k = 1; k <= w.ND; ++k)
    w.WDD(k) = (2.666e-4f * w.g / w.pi) * pow4(std::cos((static_cast<float>(k) * w.DTH - th) / 2.0f));
  if (w.Hs >= 0.05f) return;
  const float c0 = std::min(0.33f, 3.0f * w.WP / w.twopi);
  const float top = w.NF >= 2 ? w.FCN(w.NF) - w.FCN(w.NF - 1) : w.DF(1);
  for (int i = 1; i <= w.NF; ++i) {
    const float om = w.twopi * w.FCN(i);
    const float x = std::pow(om, 5.0f) * std::exp(0.74f * std::min(pow4(c0 / w.FCN(i)), 10.0f)) / w.DTH / top;
    for (int k = 1; k <= w.ND; ++k)
      if (std::fabs((static_cast<float>(k) * w.DTH - w.halfpi) - (w.WDIR + w.DTH) / 2.0f) < w.halfpi)
        w.DSFD(i, k) = 2000.0f * w.g * w.WDD(k) / x;
  }
  // The sea is the wind's: its peak is that of the wind sea, not the peak the empty
  // input stood at (0.04 Hz or its top bin). The shape f^-5 exp(-0.74 (c0/f)^4) peaks
  // at fw = c0 (4 x 0.74 / 5)^(1/4); below c0 / 10^(1/4) its exponent is capped and
  // the density rises again towards low frequencies, so the peak is sought among the
  // bins above that corner only. A list that ends below fw gives its top bin.
  const float fw = c0 * std::sqrt(std::sqrt(4.0f * 0.74f / 5.0f));
  const float corner = c0 / std::sqrt(std::sqrt(10.0f));
  int ip = w.NF;
  float best = -1.0f;
  for (int i = 1; i <= w.NF; ++i) {
    const float f = w.FCN(i);
    if (f < corner) continue;
    const float shape = std::pow(f, -5.0f) * std::exp(-0.74f * pow4(c0 / f));
    if (shape > best) {
      best = shape;
      ip = i;
    }
  }
  w.FP = w.FCN(ip);
  if (w.FCN(w.NF) < fw && !w.WINDSEA_TOP_WARNED) {
    w.WINDSEA_TOP_WARNED = true;
    const std::string file = wave_in_open(w, UNIT_SPEC) ? wave_in(w, UNIT_SPEC).filename() : w.ENGINFILE;
    DIAG_PRINT_WARNING("The frequencies of the spectrum file end below the peak of the wind sea",
                       "  Peak of the wind sea: " + fmt_f(fw, 6, 4) + " Hz, highest frequency: " +
                           fmt_f(w.FCN(w.NF), 6, 4) + " Hz",
                       "  The wind sea takes the period of the highest frequency; later spectra are not warned of",
                       "  File: " + file);
  }
}

// A weak swell under a strong wind raised towards the wind's height, at most doubled;
// the boundary cells' factors follow the fourth root of their depth.
void inflate(Model& m) {
  GLOBAL& w = m.wave;
  if (!(w.HSIN > 0.01f && w.ibnd == 0 && w.WSPD >= 5.0f && w.iwnd <= 1)) return;
  const float ue = std::min(w.WSPD, 50.0f);
  w.WSPD = ue;
  const float hw = std::fabs(std::sin(w.WDIR)) * pow4(std::cos(w.WDIR - w.THM)) * std::pow(ue, 1.5f) /
                   (17.8f * std::sqrt(w.g * w.FP));
  const float hmax = std::min(2.0f * w.Hs, hw);
  if (!(hmax > w.Hs)) return;
  wave_say(m, {" ", ld("Max Windwave(m) =", hmax, "m"), ld("*** Inflat incident wave ***")});
  const float r = (hmax / w.Hs) * (hmax / w.Hs);
  for (int k = 1; k <= WAVE_MAX_BINS; ++k)
    for (int i = 1; i <= WAVE_MAX_BINS; ++i) w.DSFD(i, k) *= r;
  w.Hs = hmax;
  float dmax = w.D1(1, 1);
  for (int j = 2; j <= w.NJ; ++j) dmax = std::max(dmax, w.D1(1, j));
  for (int j = 1; j <= w.NJ; ++j) w.WCC(j) *= std::sqrt(std::sqrt(std::fabs(w.D1(1, j)) / dmax));
}

}  // namespace

void WAVE_SPECTRUM_PREPARE(Model& m) {
  GLOBAL& w = m.wave;
  const int mid = (w.ND + 1) / 2;
  if (w.Hs < 1.0e-4f) {
    // An empty spectrum: one tiny bin at the top frequency, in the wind's direction.
    int kd = mid;
    if (w.WSPD >= 0.1f) {
      kd = static_cast<int>(std::trunc((w.WDIR * w.pi / 180.0f + w.halfpi) / w.DTH));
      kd = std::max(std::min(kd, w.ND), 1);
    }
    w.DSFD(w.NF, kd) = 1.0e-4f;
    w.FP = w.FCN(w.NF);
  }
  Peak pk;
  pk.p = w.NF;
  for (int i = 1; i <= w.NF; ++i) {
    w.FSP(i) = 0.0f;
    for (int k = 1; k <= w.ND; ++k) w.FSP(i) += w.DSFD(i, k);
    if (w.FSP(i) > pk.smax) {
      pk.smax = w.FSP(i);
      pk.p = i;
    }
  }
  {
    const std::vector<std::string> first =
        bins_report(w, pk, "Total frequency bin =", "exist frequency bin =", "Peak Index=", 1, w.NF, pk.p);
    ListDirected peak;
    peak << "Peak Index=" << pk.p << w.FP << w.FCN(pk.p);
    const std::vector<std::string> lines = {first[0], first[1], first[2], peak.str()};
    wave_say(m, lines);
    if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE && m.steer.STEER_COUNT == 1) wave_unit9(m, lines);
  }
  if (w.FP == 0.0f) w.FP = w.FCN(pk.p);
  // A wind field or a strong wind chooses the second breaking formula for the rest of
  // the run; the wind direction is radians from here on.
  if (w.iwind > 0 || w.WSPD > 10.0f) w.iwvbk = 2;
  w.WDIR = w.WDIR * w.pi / 180.0f;
  if (w.WSPD >= 0.1f)
    wind_sea(m);
  else
    cut_tails(m, pk);
  if (w.NF >= 18 && w.DF(2) <= 2.0f) group_in_threes(m, pk);
  if (w.WSPD >= 0.1f) wind_tail_bins(m, pk);

  // Densities into bin energies.
  WAVE_BIN_WIDTHS(w);
  float e = 0.0f, c = 0.0f, s = 0.0f;
  for (int k = 1; k <= w.ND; ++k)
    for (int i = 1; i <= w.NF; ++i) {
      w.DSFD(i, k) = w.DTH * w.DSFD(i, k) * w.DF(i);
      e += w.DSFD(i, k);
      c += w.COSA(k) * w.DSFD(i, k);
      s += w.SINA(k) * w.DSFD(i, k);
    }
  w.THM = std::atan2(s, c);
  w.Hs = 4.0f * std::sqrt(e);
  wave_say(m, {" ", ld("Check 4*sqrt(E) =", w.Hs, "m, wind speed,dirs =", w.WSPD, w.WDIR, w.THM)});
  inflate(m);
  w.HFACTOR = 4.0f;
  w.HSG.fill(w.Hs);
  wave_say(m, {" "});
}
