// Fixtures of the march tests: a working grid laid out directly in the block, a
// spectrum of one frequency, and stand-in row solvers that carry the energy of a row
// onto the next one unchanged (dry cells lose theirs) with the wave numbers of linear
// theory, so that every stage the march runs on top of the row solver can be checked
// against closed forms.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "waves/wave_fixtures.h"
#include "waves/wave_march.h"

namespace wave_test {

// Wave number of linear theory without current: (2 pi f)^2 = g k tanh(k h), g = 9.806.
inline double linear_k(double f, double h) {
  const double g = 9.806, s2 = std::pow(2.0 * 3.14159265358979 * f, 2.0);
  double k = s2 / g / std::sqrt(std::tanh(s2 / g * h));  // start near the solution
  for (int n = 0; n < 50; ++n) {
    const double t = std::tanh(k * h), fk = g * k * t - s2, dk = g * (t + k * h * (1.0 - t * t));
    k -= fk / dk;
  }
  return k;
}

// A working grid of ni rows of nj cells, depth(i, j), rows dx and cells dy apart, with
// its cell codes, corner depths and row minima; no structures.
inline void march_grid(WaveRun& run, int ni, int nj, const std::function<float(int i, int j)>& depth,
                       float dx = 10.0f, float dy = 10.0f) {
  GLOBAL& w = run.w;
  small_grid(run, ni, nj, 10.0f, dx, dy);
  w.DVARX.fill(dx);
  w.DVARY.fill(dy);
  float dmax = 0.0f;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      w.D1(i, j) = depth(i, j);
      dmax = std::max(dmax, w.D1(i, j));
    }
  w.DMAX = dmax;
  w.ISTRROW = 9999;
  w.NIW = ni;
  w.NJW = nj;
  WAVE_DEPTH_ARRAYS(*run.m);
  WAVE_CELL_CODES(*run.m);
}

// Direction bins of width pi / (nd + 1) about the working +i axis (one pass).
inline void direction_bins(GLOBAL& w, int nd) {
  w.ND = nd;
  w.DTH = w.pi / static_cast<float>(nd + 1);
  for (int d = 1; d <= nd; ++d) {
    w.DCM(d) = static_cast<float>(d) * w.DTH - w.halfpi;
    w.COSA(d) = std::cos(w.DCM(d));
    w.SINA(d) = std::sin(w.DCM(d));
  }
}

// An incident spectrum of one frequency bin `freq`, all of height hs in direction bin
// dpeak of nd, loaded into the first row by INITL.
inline void one_bin_sea(WaveRun& run, float hs, float freq, int nd = 5, int dpeak = 3) {
  GLOBAL& w = run.w;
  w.NF = 1;
  w.FCN(1) = freq;
  w.DF(1) = 0.02f;
  direction_bins(w, nd);
  w.DSFD.fill(0.0f);
  w.DSFD(1, dpeak) = (hs / 4.0f) * (hs / 4.0f);
  w.Hs = hs;
  w.FP = freq;
  w.TP = 1.0f / freq;
  w.IFP = 1;
  w.DMN0 = w.DCM(dpeak);
  w.WCC.fill(1.0f);
  w.HSG.fill(hs);
  INITL(*run.m);
}

// A march case: the case directory, the run, and its working grid with a sea of one
// bin at 0.1 Hz of height hs.
struct MarchRun {
  WaveDir dir;
  WaveRun run;
  GLOBAL& w;
  Model& m;
  MarchRun(int ni, int nj, const std::function<float(int i, int j)>& depth, float hs = 1.0f, float dx = 10.0f,
           float dy = 10.0f)
      : run(dir), w(run.w), m(*run.m) {
    march_grid(run, ni, nj, depth, dx, dy);
    one_bin_sea(run, hs, 0.1f);
  }
};

// The state of the row solver for row i: the rows it was asked for, in order.
struct StandIn {
  std::vector<int> rows;
  // Energy of each bin of row i before the dry cells lose theirs; the default keeps
  // what the previous row left.
  std::function<void(GLOBAL& w, int i)> energy;

  WaveRowSolver solver() {
    return [this](Model& m, int& i, int&) {
      GLOBAL& w = m.wave;
      rows.push_back(i);
      if (energy) energy(w, i);
      for (int j = 1; j <= w.NJ; ++j) {
        const bool dry = w.D1(i, j) < 0.01f;
        w.SJ(j) = 0.0f;
        for (int d = 1; d <= w.ND; ++d)
          for (int f = 1; f <= w.NF; ++f) {
            if (dry) w.SI(j, f, d) = 0.0f;
            w.WK2(j, f, d) = static_cast<float>(linear_k(w.FCN(f), std::max(w.D1(i, j), 0.01f)));
            w.SJ(j) += w.SI(j, f, d);
          }
      }
    };
  }
};

}  // namespace wave_test
