// The end of a pass's preparation and its wrap-up: the peak period and deep-water wave
// length, the empty second pass, the current over steep beds, the peak bin, the
// switches of the march, INITL, which loads the incident spectrum into the starting
// row of the march, and after the outputs of a first pass the partition fields turned
// for the second.
#include <algorithm>
#include <array>
#include <cmath>

#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_march.h"
#include "waves/wave_units.h"

bool WAVE_PASS_INIT(Model& m) {
  GLOBAL& w = m.wave;
  if (w.NPASS <= 1 || w.ISPEC2 == 1) wave_say(m, {ld("*** Completion of Reading Spectrum ***"), " "});
  // The wave set-up of the march starts from nothing in every pass.
  w.ETA.reshape(w.NI + 1, w.NJ + 1);
  w.ETA.fill(0.0f);
  w.TP = 1.0f / w.FP;
  const float ts = w.TP / 1.05f;
  wave_say(m, {ld("TS(=TP/1.05)", ts), " "});
  w.XL0 = 1.56f * ts * ts;
  if (w.NPASS == 2 && w.Hs < 0.001f && (std::fabs(w.WDIR) >= 2.1f || w.WSPD < 0.1f)) {
    w.H13.fill(0.0f);
    w.T13.fill(0.0f);
    w.DMN.fill(0.0f);
    return false;
  }
  // Over a steep bed the cross-shore current of a cell where the alongshore current is
  // the stronger takes its magnitude, towards the sea boundary.
  if (w.Hs >= 0.001f && w.IORIG == 0 && w.icur > 0 && w.BFMAX < 0.005f) {
    const float q = w.Hs * w.FP * w.FP;
    for (int i = 1; i <= w.NI - 1; ++i)
      for (int j = 1; j <= w.NJ; ++j) {
        const float s = std::max((w.D1(i, j) - w.D1(i + 1, j)) / w.DVARX(i), 0.02f);
        if (q / (s * s) < 20.0f && std::fabs(w.V1(i, j)) > std::fabs(w.U1(i, j))) {
          w.U1(i, j) = -std::fabs(w.V1(i, j));
          w.U(i, j) = -std::fabs(w.V(i, j));
        }
      }
  }
  w.IFP = 1;
  float d = 1.0f;
  for (int f = 1; f <= w.NF; ++f)
    if (std::fabs(w.FCN(f) - w.FP) < d) {
      d = std::fabs(w.FCN(f) - w.FP);
      w.IFP = f;
    }
  w.NIW = w.NI;
  w.NJW = w.NJ;
  w.iaref = w.iark > 0 ? 1 : 0;
  w.ibref = w.iarkr > 0 ? 1 : 0;
  for (int j = 1; j <= w.NJ; ++j) w.DMNJ(j) = w.DMN0;
  INITL(m);
  return true;
}

void INITL(Model& m) {
  GLOBAL& w = m.wave;
  w.DXSTEP = w.DVARX(1);
  for (int k = 1; k <= w.ND; ++k)
    for (int f = 1; f <= w.NF; ++f)
      for (int j = 1; j <= w.NJW; ++j) w.SI(j, f, k) = w.SIMAX(j, f, k) = w.DSFD(f, k) * w.WCC(j);
  if (w.ibnd == 2) {
    // Each boundary cell's spectrum turned by its own direction offset: whole bins by
    // shifting (what passes an end piles up in the end bin), the rest by sharing with
    // the neighbouring bin (what passes an end is lost).
    std::array<float, WAVE_MAX_BINS + 2> e{}, t{};
    for (int j = 1; j <= w.NJW; ++j) {
      if (std::fabs(w.DCD(j)) < 0.01f) continue;
      const int n = static_cast<int>(std::trunc(w.DCD(j)));
      const float v = w.DCD(j) - static_cast<float>(n);
      for (int f = 1; f <= w.NF; ++f) {
        for (int k = 1; k <= w.ND; ++k) e[k] = w.SI(j, f, k);
        if (n != 0) {
          t.fill(0.0f);
          for (int k = 1; k <= w.ND; ++k) t[std::min(std::max(k + n, 1), w.ND)] += e[k];
          e = t;
        }
        if (std::fabs(v) >= 0.01f) {
          if (v > 0.0f) {
            t[1] = (1.0f - v) * e[1];
            for (int k = 2; k <= w.ND; ++k) t[k] = (1.0f - v) * e[k] + v * e[k - 1];
          } else {
            const float u = -v;
            for (int k = 1; k <= w.ND - 1; ++k) t[k] = (1.0f - u) * e[k] + u * e[k + 1];
            t[w.ND] = (1.0f - u) * e[w.ND];
          }
          e = t;
        }
        for (int k = 1; k <= w.ND; ++k) w.SI(j, f, k) = w.SIMAX(j, f, k) = e[k];
      }
    }
  }
  const float e0 = (w.Hs / w.HFACTOR) * (w.Hs / w.HFACTOR);
  for (int j = 1; j <= w.NJW; ++j) {
    w.HSB(j) = w.Hs;
    w.DMNJ(j) = w.DMN0;
    w.SJJ(j) = e0;
  }
}

void WAVE_PARTITION_TURN(GLOBAL& w) {
  const int ni = w.NI, nj = w.NJ;
  for (auto [a, b] : {std::pair<Array2<float>*, Array2<float>*>{&w.SW13, &w.SA13}, {&w.TW13, &w.TA13},
                      {&w.DW13, &w.DA13}}) {
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        w.EXX(i, j) = (*a)(i, j);
        w.EYY(i, j) = (*b)(i, j);
      }
    for (int j = 1; j <= nj; ++j)
      for (int i = 1; i <= ni; ++i) {
        (*a)(i, j) = w.EXX(ni + 1 - i, nj + 1 - j);
        (*b)(i, j) = w.EYY(ni + 1 - i, nj + 1 - j);
      }
  }
}

bool WAVE_PASS_WRAPUP(Model& m) {
  GLOBAL& w = m.wave;
  OUTFILE(m);
  if (w.NPASS == 1) {
    if (w.iwet == -1 || w.iwet == -3) WAVE_PARTITION_TURN(w);
    return true;
  }
  WAVE_SPECTRUM_SOLVER_REPORT(m);
  if (w.ipryl > 0) PRYLOUT(m);
  return false;
}
