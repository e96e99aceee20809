// The working grid of a pass: the origin corner the march starts from, the depth grid
// laid out on the turned grid through the index map of waves/wave_orient.h, and the
// clean-up of its wet and dry pattern.
//
// A sea driven by wind alone is solved from the corner that puts the wind along the
// working +i axis; a quarter turn shifts the spectrum by half the bins (90 degrees with
// an odd count), dropping what leaves the half plane and scaling the energy by the
// depth ratio of the new and the old sea boundary (never raised). A spectrum the turn
// leaves empty keeps the tiny bin of an empty spectrum, so the wind sea (its peak
// frequency among the rest) does not depend on the corner.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_orient.h"
#include "waves/wave_units.h"

namespace {

// Mean depth of the wet cells of a line of the depth grid (10 when none is wet).
template <class F>
float mean_wet_depth(int n, F depth) {
  float sum = 0.0f;
  int count = 0;
  for (int k = 1; k <= n; ++k)
    if (depth(k) > 0.0f) {
      sum += depth(k);
      ++count;
    }
  return count > 0 ? sum / static_cast<float>(count) : 10.0f;
}

// The spectrum turned by a quarter turn: corner 1 moves the bins down by NDMID, corner 3
// up, each value scaled by r.
void shift_bins(GLOBAL& w, int corner, float r) {
  const int mid = (w.ND + 1) / 2;
  const bool even = 2 * mid == w.ND;
  for (int f = 1; f <= w.NF; ++f) {
    if (corner == 1) {
      for (int k = 1; k <= mid - 1; ++k) {
        w.DSFD(f, k) = r * w.DSFD(f, mid + k);
        w.DSFD(f, mid + k) = 0.0f;
      }
      if (even) {
        w.DSFD(f, mid) = r * w.DSFD(f, w.ND);
        w.DSFD(f, w.ND) = 0.0f;
      } else {
        w.DSFD(f, mid) = 0.0f;
      }
    } else {
      for (int k = 1; k <= mid - 1; ++k) {
        w.DSFD(f, mid + k) = r * w.DSFD(f, k);
        w.DSFD(f, k) = 0.0f;
      }
      if (even) {
        w.DSFD(f, w.ND) = r * w.DSFD(f, mid);
        w.DSFD(f, mid) = 0.0f;
      } else {
        w.DSFD(f, mid) = 0.0f;
      }
    }
  }
}

}  // namespace

void WAVE_ORIGIN_CORNER(Model& m) {
  GLOBAL& w = m.wave;
  if (w.NPASS == 2) {
    wave_say(m, {" ", ld("*** Set Local Upper-Right Corner as Origin")});
    w.IORIG = 2;
    // The height this pass brings in (nothing in a pass of wind alone), not the first
    // pass's: the wind sea raises only a swell of the pass's own.
    w.HSIN = w.Hs;
    return;
  }
  if (w.NPASS == 1) return;
  if (w.ibnd > 0 && w.Hs < 0.01f) w.Hs = 0.02f;
  if (w.WSPD >= 0.1f && w.Hs < 0.01f) w.IPRPW = 2;
  if (w.WSPD >= 0.1f && w.IPRPW == 2) {
    if (w.WDIR > 180.0f) w.WDIR -= 360.0f;
    if (w.WDIR < -180.0f) w.WDIR += 360.0f;
    const int ni = w.NI, nj = w.NJ;
    const float m0 = mean_wet_depth(nj, [&](int q) { return w.DEP0(1, q); });
    int corner = 0;
    if (std::fabs(w.WDIR) <= 45.0f) {
      wave_say(m, {ld("*** Set Local Lower-Left Corner as Origin")});
    } else if (std::fabs(w.WDIR - 90.0f) < 45.0f) {
      corner = 1;
      wave_say(m, {ld("*** Set Local Lower-Right Corner as Origin")});
      w.WDIR -= 90.0f;
      const float d = mean_wet_depth(ni, [&](int p) { return w.DEP0(p, 1); });
      shift_bins(w, 1, std::min(1.0f, std::sqrt(d / m0)));
    } else if (std::fabs(w.WDIR + 90.0f) < 45.0f) {
      corner = 3;
      wave_say(m, {ld("*** Set Local Upper-Left Corner as Origin")});
      w.WDIR += 90.0f;
      const float d = mean_wet_depth(ni, [&](int p) { return w.DEP0(p, nj); });
      shift_bins(w, 3, std::min(1.0f, std::sqrt(d / m0)));
    } else {
      corner = 2;
      wave_say(m, {ld("*** Set Local Upper-Right Corner as Origin")});
      w.WDIR = (w.WDIR < 0.0f ? w.WDIR + 360.0f : w.WDIR) - 180.0f;
      w.DSFD.fill(0.0f);
      w.Hs = 0.0f;
    }
    w.IORIG = corner;
    if (corner != 0) {
      // The turn leaves a sea without incident waves empty: it keeps the tiny bin of
      // an empty spectrum, along the wind, as the sea of the lower-left corner does.
      WAVE_EMPTY_GUARD(w);
      float e = 0.0f;
      for (int k = 1; k <= w.ND; ++k)
        for (int f = 1; f <= w.NF; ++f) e += w.DSFD(f, k) * w.DF(f);
      w.Hs = 4.0f * std::sqrt(w.DTH * e);
      w.HSIN = w.Hs;
      wave_say(m, {ld("Original 4*sqrt(E) =", w.Hs, " ")});
    }
  }
  wave_say(m, {" "});
}

void WAVE_WORKING_GRID(Model& m) {
  GLOBAL& w = m.wave;
  const int ni = w.NI, nj = w.NJ;  // the depth grid's counts
  const int corner = w.IORIG;
  const WaveCell n = WAVE_WORKING_COUNTS(corner, ni, nj);
  w.NI = n.i;
  w.NJ = n.j;
  WAVE_WORKING_SHAPE(w);
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) {
      const WaveCell c = WAVE_INPUT_CELL(corner, ni, nj, i, j);
      w.D1(i, j) = w.WLEV + w.DEP0(c.i, c.j);
      w.IJB(i, j) = 1;
    }
  // A quarter turn makes the depth grid's sizes along j those of the working rows.
  const bool turned = corner == 1 || corner == 3;
  for (int j = 1; j <= w.NJ; ++j) {
    const WaveCell c = WAVE_INPUT_CELL(corner, ni, nj, 1, j);
    w.DVARY(j) = turned ? w.DVARXX(c.i) : w.DVARYY(c.j);
  }
  for (int i = 1; i <= w.NI; ++i) {
    const WaveCell c = WAVE_INPUT_CELL(corner, ni, nj, i, 1);
    w.DVARX(i) = turned ? w.DVARYY(c.j) : w.DVARXX(c.i);
  }
  w.NIW = w.NI;
  w.NJW = w.NJ;
  w.NI1 = w.NI + 1;
  w.NJ1 = w.NJ + 1;
}

void WAVE_DEPTH_CONDITION(Model& m) {
  GLOBAL& w = m.wave;
  Array2<float>& d = w.D1;
  const int ni = w.NI, nj = w.NJ;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i)
      if (d(i, j) <= -0.01f) d(i, j) = -2.0002f;
  if (w.Hs < 0.005f && w.WSPD >= 0.1f) w.DMN0 = w.WDIR * w.rad;
  // Every cell of the sea boundary is wet.
  for (int j = 1; j <= nj; ++j)
    if (d(1, j) < 0.01f) d(1, j) = 0.01f;
  // Gaps of the far row between wet neighbours are filled.
  for (int j = 2; j <= nj - 1; ++j)
    if (d(ni, j) < 0.01f && d(ni, j + 1) >= 0.0f && d(ni, j - 1) >= 0.0f) {
      d(ni, j) = (d(ni, j + 1) + d(ni, j - 1)) / 2.0f;
      if (d(ni, j) < 0.01f) d(ni, j) = 0.01f;
    }
  if (d(ni, nj) > 0.0f && d(ni, nj - 1) <= 0.0f) d(ni, nj) = 0.0f;
  if (d(ni, 1) > 0.0f && d(ni, 2) <= 0.0f) d(ni, 1) = 0.0f;
  // No wet sliver along the lateral edges.
  for (int i = 2; i <= ni; ++i) {
    if (d(i, 1) >= 0.01f && d(i, 2) < 0.01f) d(i, 1) = 0.0f;
    if (d(i, nj) >= 0.01f && d(i, nj - 1) < 0.01f) d(i, nj) = 0.0f;
  }
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 2; i <= ni; ++i)
      if (d(i, j) >= 0.0f && d(i, j) < 0.01f) d(i, j) = 0.0f;
  // Single wet cells between dry ones across j (the sweep sees its own changes).
  for (int j = 2; j <= nj - 1; ++j)
    for (int i = 2; i <= ni; ++i)
      if (d(i, j) >= 0.01f && d(i, j + 1) <= 0.0f && d(i, j - 1) <= 0.0f) d(i, j) = 0.0f;
  wave_say(m, {" "});
}
