// The structures in the march: transmission through floating and permeable
// breakwaters, run-up and overtopping at run-up cells, the last row's set-up and the
// bottom mounds of the next row.
//
// A floating breakwater of draft c in water of depth h and width B passes the energy
// 1/F of the waves arriving, F = 1 + (k B sinh(kh) / cosh(k (h - c)))^2 (arguments
// capped at 10); a permeable breakwater passes Kt^2 with
//   Kt = 0.64 (H / B)^0.31 + 0.4 p / (H + 0.01),  0.01 <= Kt <= 0.99,
// p its depth without the breakwater. At a run-up cell the set-up of the cell in front
// is raised by the run-up; when the water overtops the cell's height, the cell (and a
// flat top behind it) is wetted. A bottom mound gives the next row's solve the depth
// over its crest raised by the waves running over it.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"

namespace {

void divide_cell(GLOBAL& w, int j, float f) {
  w.SJ(j) /= f;
  for (int d = 1; d <= w.ND; ++d)
    for (int k = 1; k <= w.NF; ++k) w.SI(j, k, d) /= f;
}

WaveCell working_cell(const GLOBAL& w, int p, int q) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  return WAVE_WORKING_CELL(w.IORIG, n.i, n.j, p, q);
}

// Transmission factor of a floating breakwater cell j of row r with draft c, cell width b.
float floating_factor(GLOBAL& w, int r, int j, float b, float c) {
  w.IFLOAT = 1;
  // The bin of the cell's mean direction and the bin nearest the period arriving.
  const int dstar = std::clamp(static_cast<int>((w.halfpi + w.DMNJ(j) - w.DTH) / w.DTH + 1.5f), 1, w.ND);
  const float t = r >= 2 ? w.T13(r - 1, j) : w.TP;
  int fstar = w.IFP;
  float best = 1.0f;
  for (int f = 1; f <= w.NF; ++f)
    if (std::fabs(1.0f / t - w.FCN(f)) < best) {
      best = std::fabs(1.0f / t - w.FCN(f));
      fstar = f;
    }
  const float k = std::fabs(w.WK2(j, fstar, dstar)), h = w.D1(r, j);
  const float a = k * b * std::sinh(std::min(k * h, 10.0f)) / std::cosh(std::min(k * std::fabs(h - c), 10.0f));
  return 1.0f + a * a;
}

// Transmission factor of a permeable breakwater cell of kind `kind`.
float permeable_factor(GLOBAL& w, int r, int j, float b, int n, int kind) {
  // A cell of the sea boundary meets the incident height.
  const float hp = r >= 2 ? w.H13(r - 1, j) : w.Hs;
  const float p = std::max(w.DSTRUC33(n), 0.0f);
  float kt = 0.64f * std::pow(hp / b, 0.31f) + 0.4f * p / (hp + 0.01f);
  kt = std::max(std::min(kt, 0.99f), 0.01f);
  float f = 1.0f / (kt * kt);
  const float q = w.HFACTOR * std::sqrt(w.SJ(j)) / (hp + 0.01f);
  if (kind == 6 && q > 0.9f) f = 1.25f * q * q;
  if (kind == 7 && q > 1.01f) f = 1.5f * q * q;
  return f;
}

}  // namespace

void WAVE_ROW_TRANSMISSION(Model& m, int r) {
  GLOBAL& w = m.wave;
  for (int n = 1; n <= w.NSTR3; ++n) {
    const WaveCell c = working_cell(w, w.ISTRUC3(n), w.JSTRUC3(n));
    if (c.i != r) continue;
    const int j = c.j;
    // The width of the cell along the grid's first axis as read.
    const float b = w.IORIG == 1 || w.IORIG == 3 ? w.DVARY(j) : w.DVARX(r);
    const float f = w.K3(n) < 6 ? floating_factor(w, r, j, b, w.DSTRUC3(n)) : permeable_factor(w, r, j, b, n, w.K3(n));
    divide_cell(w, j, f);
  }
}

namespace {

// The run-up at entry n of cell (i + 1, j), in front of which cell (i, j) stands.
void run_up(GLOBAL& w, int i, int j, int n) {
  Array2<float>& d1 = w.D1;
  Array2<float>& eta = w.ETA;
  const float hgt = w.DSTRUC2(n);
  const float a = (d1(i - 1, j) - w.WLEV - eta(i - 1, j) + hgt) / 5.0f;
  const float s = (d1(i - 1, j) - d1(i, j)) / w.DVARX(i);
  // The slope factor of the column, set once.
  if (d1(i + 1, j) <= 0.001f && w.ASLOP(j) == 1.0f)
    w.ASLOP(j) = s > 0.0f && s < 0.25f ? 34.0f * std::pow(s, 2.8f) + 0.299f : 0.99999f;
  eta(i, j) = eta(i - 1, j) + a;
  // A height still growing toward the structure is held to 1.1 times the row before.
  if (d1(i - 1, j) >= 0.01f && w.H13(i - 1, j) > 0.0f) {
    const float q = w.H13(i, j) / w.H13(i - 1, j);
    if (q >= 1.05f) {
      w.H13(i, j) = 1.1f * w.H13(i, j) / q;
      eta(i, j) = 1.1f * eta(i, j) / q;
      divide_cell(w, j, q * q);
    }
  }
  if (d1(i, j) >= 2.0f * d1(i - 1, j)) eta(i, j) = eta(i - 1, j) - a;
  float rr = 2.3f * w.HSK(j);
  if (w.TP > 3.0f) rr *= 1.0f + 1.5f * std::tanh(w.TP - 3.0f);
  rr = std::max(std::min(rr, 1.5f * w.H13B(j)), w.H13A(j));
  if (eta(i, j) > rr * w.ASLOP(j)) {
    eta(i, j) = 0.5f * (eta(i - 1, j) + eta(i, j));
    return;
  }
  const float x = 2.0f * eta(i, j) + w.WLEV - hgt;
  if (x <= 0.001f) return;
  // Overtopping: the cell is wetted, flooded by the set-up or by the run-up.
  w.IJB(i + 1, j) = 1;
  const float d0 = d1(i + 1, j);
  const bool flooded = eta(i, j) > hgt - w.WLEV;
  d1(i + 1, j) = std::max(0.01f, flooded ? w.WLEV + eta(i, j) - hgt : 0.5f * (d1(i, j) + x));
  const int nj = w.NJ;
  w.DEP(i + 1, j) = j == 1 ? (d1(i + 1, 1) + 2.0f * d1(i, 1)) / 3.0f : (d1(i + 1, j) + d1(i, j) + d1(i, j - 1)) / 3.0f;
  w.DEP(i + 1, j + 1) =
      j == nj ? (d1(i + 1, nj) + 2.0f * d1(i, nj)) / 3.0f : (d1(i + 1, j) + d1(i, j) + d1(i, j + 1)) / 3.0f;
  if (flooded) {
    // A flat top behind floods with it, for at most 30 rows.
    for (int r = i + 2; r <= std::min(i + 31, w.NI); ++r) {
      if (d0 == -2.0002f || d1(r, j) != d0) break;
      w.IJB(r, j) = 1;
      if (r == i + 2) eta(i, j) = 0.5f * eta(i, j);
      d1(r, j) = w.DEP(r, j) = w.DEP(r, j + 1) = d1(i + 1, j);
    }
  }
}

// The set-up of a row that ran up, and the depths of the next row, smoothed across it.
void run_up_smoothing(GLOBAL& w, int i) {
  Array2<float>& d1 = w.D1;
  Array2<float>& eta = w.ETA;
  const int nj = w.NJ;
  auto wet = [&](int r, int j) { return d1(r, j) > 0.001f; };
  for (int j = 2; j <= nj - 1; ++j) {
    if (w.IJB(i + 1, j) >= 4 && w.IJB(i + 1, j - 1) > 0 && w.IJB(i + 1, j + 1) > 0) w.IJB(i + 1, j) = 1;
    w.HSGG(j) = (eta(i, j - 1) + eta(i, j) + eta(i, j + 1)) / 3.0f;
    if (wet(i, j)) {
      const bool left = !wet(i, j - 1), right = !wet(i, j + 1);
      if (left && right)
        w.HSGG(j) = eta(i, j);
      else if (left)
        w.HSGG(j) = 0.5f * (eta(i, j) + eta(i, j + 1));
      else if (right)
        w.HSGG(j) = 0.5f * (eta(i, j) + eta(i, j - 1));
    }
  }
  w.HSGG(1) = w.HSGG(2);
  w.HSGG(nj) = w.HSGG(nj - 1);
  for (int j = 2; j <= nj - 1; ++j) {
    w.DD11(j) = 0.5f * (d1(i + 1, j - 1) + d1(i + 1, j + 1));
    if (d1(i + 1, j + 1) < 0.001f) w.DD11(j) = 0.5f * d1(i + 1, j - 1);
    if (d1(i + 1, j - 1) < 0.001f) w.DD11(j) = 0.5f * d1(i + 1, j + 1);
  }
  w.DD11(1) = w.DD11(2);
  w.DD11(nj) = w.DD11(nj - 1);
  for (int j = 1; j <= nj; ++j) {
    if (wet(i, j))
      eta(i, j) = w.HSGG(j);
    else if (j == 1)
      eta(i, j) = 0.5f * (w.HSGG(1) + w.HSGG(2));
    else if (j == nj)
      eta(i, j) = 0.5f * (w.HSGG(nj) + w.HSGG(nj - 1));
    else
      eta(i, j) = (w.HSGG(j - 1) + w.HSGG(j) + w.HSGG(j + 1)) / 3.0f;
    const int jm = j == 1 ? 2 : j - 1, jp = j == nj ? nj - 1 : j + 1;
    if ((wet(i + 1, jp) || wet(i + 1, jm)) && w.DD11(j) > d1(i + 1, j)) {
      d1(i + 1, j) = w.DD11(j);
      w.DEP(i + 1, j) = 0.5f * (w.DD11(j) + d1(i, j));
      w.DEP(i + 1, j + 1) = w.DEP(i + 1, j);
    }
  }
}

}  // namespace

void WAVE_ROW_RUNUP(Model& m, int i) {
  GLOBAL& w = m.wave;
  bool ran = false;
  for (int j = 1; j <= w.NJ; ++j) {
    // The set-up in front of water is relaxed toward 1 cm.
    if (w.D1(i + 1, j) > 0.05f && w.ETA(i, j) > 0.01f) w.ETA(i, j) = 0.5f * w.ETA(i, j) + 0.005f;
    // Run-up cells of the next row within reach of the waves.
    if (!(w.D1(i, j) > 0.001f && 0.5f * w.H13(i, j) >= w.D1(i + 1, j) && w.NSTR2 >= 1)) continue;
    for (int n = w.IRUNUP(i + 1, j); n != 0; n = w.NXRUNUP(n)) {
      run_up(w, i, j, n);
      ran = true;
    }
  }
  if (ran) run_up_smoothing(w, i);
}

void WAVE_ROW_LAST_AND_MOUNDS(Model& m, int i) {
  GLOBAL& w = m.wave;
  Array2<float>& d1 = w.D1;
  // The set-up of the last row, and of row 1, from their neighbours.
  if (w.irs >= 2 && i == w.NI)
    for (int j = 1; j <= w.NJ; ++j) {
      if (d1(w.NI, j) > 1.0f) w.ETA(w.NI, j) = w.ETA(w.NI - 1, j);
      if (d1(1, j) > 0.0001f) w.ETA(1, j) = w.ETA(2, j);
    }
  // Bottom mounds of the next row.
  for (int k = 1; k <= w.NSTR4; ++k) {
    const WaveCell c = working_cell(w, w.ISTRUC4(k), w.JSTRUC4(k));
    if (c.i != i + 1) continue;
    const int jj = c.j;
    const bool low = w.K4(k) == 4;
    const float h = w.H13(i, jj), d = d1(i + 1, jj);
    if (d != 0.01f) {
      // A submerged crest: the waves raise the water over it by up to half their height.
      const float hh = 0.5f * h, f = d > hh ? hh / d : 1.0f;
      d1(i + 1, jj) = d + f * hh;
      if (d1(i + 1, jj) >= d1(i + 2, jj) && w.KSTRUC4(k) == 0) d1(i + 2, jj) = d1(i + 1, jj);
    } else {
      // An emergent crest: overtopped by a share of the height.
      const float s = w.DSTRUC4(k) + w.ETA(i, jj);
      d1(i + 1, jj) = (low ? 0.89f : 0.73f) * h + s;
      if (d1(i + 1, jj) < 0.01f) {
        d1(i + 1, jj) = 0.01f;
        const float r = std::fabs(s) / (h + 0.01f);
        if (r > 0.5f) d1(i + 1, jj) = low ? h / 5.0f / r : h / 20.0f / r;
      }
    }
    Array2<float>& dep = w.DEP;
    dep(i + 1, jj) = 0.5f * (d1(i + 1, jj) + d1(i + 2, jj));
    if (dep(i + 1, jj) > dep(i + 2, jj)) dep(i + 2, jj) = dep(i + 1, jj);
    dep(i + 1, jj + 1) = dep(i + 1, jj);
    if (dep(i + 1, jj) > dep(i + 2, jj + 1)) dep(i + 2, jj + 1) = dep(i + 1, jj);
    // Dry cells behind the mound take a share of the height, never more than the mound.
    for (int r = i + 2; r <= i + 31 && r <= w.NI && d1(r, jj) == 0.01f; ++r)
      d1(r, jj) = std::min((low ? 0.38f : 0.27f) * h, d1(i + 1, jj));
  }
}
