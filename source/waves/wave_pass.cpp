// The start of a spectrum and of each of its passes, and the spectrum of the pass in
// the grid's direction frame: the rules for a nearly empty spectrum, fast mode, the
// direction bins, the guard of an empty spectrum, the peak direction, the bin widths,
// the height and its cap, the first reports and the calm sea.
//
// A spectrum is solved in one pass, or in two when iview > 0: the second covers the
// opposite half plane on the grid turned by 180 degrees (origin corner 2). Every pass
// starts again from the file's frequencies and direction bins.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_orient.h"
#include "waves/wave_units.h"

namespace {

// Without incident waves and with wind, the frequencies start at 0.1 Hz: those below
// are dropped and 0.1 Hz is put first. The densities are not moved. With 50 bins and
// none dropped there is no room for 0.1 Hz, and the list stays as it is.
void rebase_frequencies(GLOBAL& w) {
  int k0 = 1;
  for (int i = w.NF; i >= 1; --i)
    if (w.FCN(i) >= 0.1f) k0 = i;
  if (k0 != 1) {
    for (int n = 1; n <= w.NF - k0 + 1; ++n) w.FCN(n) = w.FCN(k0 + n - 1);
    w.NF = w.NF - k0 + 1;
  }
  if (w.FCN(1) != 0.1f && w.NF < WAVE_MAX_BINS) {
    for (int n = w.NF; n >= 1; --n) w.FCN(n + 1) = w.FCN(n);
    w.FCN(1) = 0.1f;
    ++w.NF;
  }
  WAVE_BIN_WIDTHS(w);
}

void fast_mode(Model& m) {
  GLOBAL& w = m.wave;
  wave_say(m, {ld("********************** "), ld("* FAST MODE SELECTED * "), ld("********************** ")});
  w.ND = w.WSPD >= 0.1f ? 7 : 5;
  w.DTH = (w.iview > 0 ? 180.0f / static_cast<float>(w.ND) : 180.0f / static_cast<float>(w.ND + 1)) * w.rad;
  WAVE_MERGE_BINS(w.NF, w.NDIN, w.ND, WAVE_INPUT_BIN_WIDTH(w) / w.DTH,
                  [&](int f, int k) -> float& { return w.DSFD(f, k); });
  w.FASTM = 2;
  wave_say(m, {ld("New Total Direction Bins =", w.ND)});
}

// Bins symmetric about the working +i axis over the half plane.
void direction_bins(GLOBAL& w) {
  const float offset = w.halfpi + (w.iview > 0 ? w.DTH / 2.0f : 0.0f);
  for (int k = 1; k <= w.ND; ++k) {
    w.DCM(k) = static_cast<float>(k) * w.DTH - offset;
    w.COSA(k) = std::cos(w.DCM(k));
    w.SINA(k) = std::sin(w.DCM(k));
  }
}

// An empty spectrum gets one tiny bin in the middle direction, at the first frequency
// above what the wind (or 0.36 Hz) allows.
void empty_guard(GLOBAL& w) {
  float s = 0.0f;
  for (int k = 1; k <= w.ND; ++k)
    for (int i = 1; i <= w.NF; ++i) s += w.DSFD(i, k);
  if (s >= 1.0e-4f) return;
  const float fcut = w.WSPD > 0.0f ? std::min(0.36f, 0.9f * w.g / w.WSPD) : 0.36f;
  int i0 = w.NF;
  for (int i = w.NF; i >= 1; --i)
    if (w.FCN(i) > fcut) i0 = i;
  w.DSFD(i0, (w.ND + 1) / 2) = 1.0e-4f;
}

void peak_and_height(GLOBAL& w) {
  int kp = 1;
  float emax = 0.0f;
  for (int k = 1; k <= w.ND; ++k) {
    float e = 0.0f;
    for (int i = 1; i <= w.NF; ++i) e += w.DSFD(i, k);
    if (k == 1 || e > emax) {  // the first of equal maxima
      emax = e;
      kp = k;
    }
  }
  w.DMN0 = w.DCM(kp);
  WAVE_BIN_WIDTHS(w);
  float e = 0.0f;
  for (int k = 1; k <= w.ND; ++k)
    for (int i = 1; i <= w.NF; ++i) e += w.DSFD(i, k) * w.DF(i);
  w.Hs = 4.0f * std::sqrt(w.DTH * e);
  if (w.HSBND < 1.0e-4f) w.HSBND = w.Hs;
  if ((w.ibnd > 0 || w.Hs > w.HSBND) && w.Hs > 0.0f) {
    const float r = (w.HSBND / w.Hs) * (w.HSBND / w.Hs);
    for (int k = 1; k <= w.ND; ++k)
      for (int i = 1; i <= w.NF; ++i) w.DSFD(i, k) *= r;
    w.Hs = w.HSBND;
  }
}

// The calm sea: the fields of a sea without waves, and a report of every row.
void calm_sea(Model& m) {
  GLOBAL& w = m.wave;
  for (int j = 1; j <= w.NJ + 1; ++j)
    for (int i = 1; i <= w.NI + 1; ++i) w.D1(i, j) = w.WLEV + w.DEP0(i, j);
  w.H13.fill(0.01f);
  w.T13.fill(1.0f);
  w.DMN.fill(0.0f);
  w.H13R.fill(0.0f);
  w.T13R.fill(1.0f);
  w.DMNR.fill(0.0f);
  w.NIW = w.NI;
  w.NJW = w.NJ;
  w.NI1 = w.NI + 1;
  w.NJ1 = w.NJ + 1;
  // The wind direction in radians, as the preparation of a sea leaves it for the
  // outputs and a second pass.
  w.WDIR = w.WDIR * w.pi / 180.0f;
  for (int i = 1; i <= w.NI; ++i) {
    float sum = 0.0f;
    for (int j = 1; j <= w.NJ; ++j) sum += w.H13(i, j);
    wave_say(m, {"Column " + fmt_i0(i), "Average wave height = " + fmt_f(sum / static_cast<float>(w.NJ), 10, 4)});
  }
}

}  // namespace

void WAVE_BIN_WIDTHS(GLOBAL& w) {
  const int nf = w.NF;
  if (nf >= 3) {
    for (int i = 2; i <= nf - 1; ++i) w.DF(i) = (w.FCN(i + 1) - w.FCN(i - 1)) / 2.0f;
    w.DF(1) = w.DF(2);
    w.DF(nf) = w.DF(nf - 1);
  } else if (nf == 2) {
    // Two bins: each as wide as the step between them.
    w.DF(1) = w.DF(2) = w.FCN(2) - w.FCN(1);
  }
  // One bin keeps the width it had.
}

float WAVE_INPUT_BIN_WIDTH(const GLOBAL& w) {
  return (w.iview > 0 ? 180.0f / static_cast<float>(w.NDIN) : 180.0f / static_cast<float>(w.NDIN + 1)) * 0.017453292f;
}

void WAVE_MERGE_BINS(int nf, int ndin, int nd, float width_ratio, const std::function<float&(int f, int k)>& at) {
  const int q = ndin / nd;
  for (int k = 1; k <= ndin; ++k) {
    const int c = k - 1, t = c / q + 1;
    for (int i = 1; i <= nf; ++i) {
      if (c % q == 0)
        at(i, t) = at(i, k);
      else
        at(i, t) += at(i, k);
    }
  }
  // The energy of each group kept with the new bin width: over a half plane of nd + 1
  // widths (one pass) the ratio is (nd + 1) / (ndin + 1), over nd widths (two passes)
  // nd / ndin.
  for (int k = 1; k <= ndin; ++k)
    for (int i = 1; i <= nf; ++i) at(i, k) *= width_ratio;
}

void WAVE_EMPTY_GUARD(GLOBAL& w) { empty_guard(w); }

bool WAVE_SPECTRUM_START(Model& m) {
  GLOBAL& w = m.wave;
  w.IORIG = 0;
  ++w.itms;
  if (w.NESTFOUND && w.itms == 2) {
    wave_say(m, {" ", ld("inside time loop, itms = ", w.itms), " "});
    // A steering-cycle run with a nest file solves its first spectrum only.
    if (w.isteer == 1) return false;
  }
  w.NPASS = 0;
  w.NUNSOLVED = 0;
  w.NCLIPPED = 0;
  return true;
}

void WAVE_PASS_START(Model& m) {
  GLOBAL& w = m.wave;
  if (w.iview > 0) {
    ++w.NPASS;
    if (w.NPASS == 1) w.IORIG = 0;
  }
  w.NSPEC = w.NPASS == 2 ? w.NSPEC2 : w.NSPEC1;
  // The pass starts on the depth grid's own counts; its corner turns the views later.
  WAVE_WORKING_SHAPE(w);
  w.ASLOP.fill(1.0f);
  w.IJB.fill(1);
  w.IBR.fill(0);
  for (Array2<float>* f : {&w.CGP, &w.SXX, &w.SXY, &w.SYY, &w.SXXX, &w.SXYX, &w.SXYY, &w.SYYY, &w.AMUD, &w.DISS})
    f->fill(0.0f);
  w.WDD.fill(0.0f);
  w.FSP.fill(0.0f);
  w.DSFD.fill(0.0f);
  for (int k = 1; k <= w.NSTR4; ++k) w.KSTRUC4(k) = 0;
  w.DEPS.fill(999.0f);
  w.WCC.fill(1.0f);
  w.IPRPW = w.iprp;
  w.ISTRROW = 10000;
  w.FASTM = 0;
  w.IFLOAT = 0;
  if (w.NPASS <= 1)
    for (Array2<float>* f : {&w.U1, &w.V1, &w.U10, &w.V10, &w.SW13, &w.SA13, &w.TW13, &w.TA13, &w.DW13, &w.DA13,
                             &w.WXRS, &w.WYRS})
      f->fill(0.0f);
  wave_say(m, {" "});
  wave_say(m, {ld("inside time loop, itms = ", w.itms)}, true);
  wave_say(m, {" "});
  w.NF = w.NFIN;
  w.ND = w.NDIN;
  for (int f = 1; f <= WAVE_MAX_BINS; ++f) w.FCN(f) = w.FFCN(f);
}

WaveStep WAVE_SECOND_PASS(Model& m) {
  GLOBAL& w = m.wave;
  // The first pass left the wind direction in radians; the turned grid sees it from
  // the other side.
  w.WDIR /= w.rad;
  if (w.WDIR < 0.0f) w.WDIR += 360.0f;
  w.WDIR -= 180.0f;
  if (w.ISPEC2 == 1) return WAVE_READ_RECORD(m) ? WaveStep::GO_ON : WaveStep::INPUT_ENDED;
  w.Hs = 0.0f;
  if (std::fabs(w.WDIR) >= 120.0f && w.iwind == 0) {
    // No wind into the second half plane: nothing to solve there.
    w.H13.fill(0.0f);
    w.T13.fill(0.0f);
    w.DMN.fill(0.0f);
    // No point spectra either: what the first pass stored lies in its own bins.
    w.SOP.fill(0.0f);
    // Nor a set-up: the first pass's comes through "setup.dat", placed on the turned
    // grid; what the first pass left here lies on its own grid.
    w.ETA.fill(0.0f);
    // The outputs take the wind direction in radians, as a prepared pass leaves it.
    w.WDIR *= w.rad;
    w.IORIG = 2;
    WAVE_WORKING_GRID(m);
    return WaveStep::TO_OUTPUT;
  }
  return WaveStep::GO_ON;
}

WaveStep WAVE_SPECTRUM_BINS(Model& m) {
  GLOBAL& w = m.wave;
  if (w.Hs < 0.01f && w.FP > w.FCN(1)) w.FP = 0.04f;
  if (w.ibnd <= 0 && w.Hs < 0.02f && w.WSPD >= 0.1f) rebase_frequencies(w);
  if ((w.Hs < 0.01f || w.iview > 0) && std::fabs(w.WSPD - 2.0f) < 1.99f) w.WSPD = 4.0f;
  if (w.IPRPW < 0 && w.NDIN == 35) fast_mode(m);
  direction_bins(w);
  empty_guard(w);
  if (w.ibnd >= 1) {
    if (!WAVE_NESTED_SPECTRA(m)) return WaveStep::INPUT_ENDED;
    WAVE_NESTED_ROTATION(m);
  }
  peak_and_height(w);
  return WaveStep::GO_ON;
}

WaveStep WAVE_PASS_REPORT(Model& m) {
  GLOBAL& w = m.wave;
  wave_say(m, {ld("Original 4*sqrt(E) :", w.Hs, " ")}, true);
  wave_say(m, {ld("isteer,iidate =", w.isteer, w.iidate)});
  w.HSIN = w.Hs;
  if (w.iwind == 1) w.WSPD = 1.0f;
  if (w.WSPD < 0.1f && w.isteer == 0 && w.Hs < w.HCALM) {
    calm_sea(m);
    return WaveStep::TO_OUTPUT;
  }
  return WaveStep::GO_ON;
}
