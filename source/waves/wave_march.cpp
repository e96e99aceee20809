// The march of one spectrum over the working grid: SETIN, its resets, the steps of one
// or several rows with the rows in between interpolated, and the step control.
//
// A step solves row i from the last solved row i - s. Over uniformly deep water the
// march takes several rows at once (at most ten under wind, at most 250 m of march
// distance); wherever the waves meet dry cells, breaking, shallow water, strong wind or
// structures it goes one row at a time. The skipped rows receive the fraction
// (r - i + s) / s of the change from the old row to the new one.
#include "waves/wave_march.h"

#include <algorithm>

#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

void SETIN(Model& m, int& i0) { WAVE_MARCH(m, i0, CALC); }

void WAVE_SOLVE_ROW(Model& m, const WaveRowSolver& calc, int& i, int& i0) {
  GLOBAL& w = m.wave;
  w.NUNSOLVED_ROW = 0;
  w.NCLIPPED_ROW = 0;
  calc(m, i, i0);
  w.NUNSOLVED += w.NUNSOLVED_ROW;
  w.NCLIPPED += w.NCLIPPED_ROW;
}

void WAVE_BACKWARD_MAP(GLOBAL& w) {
  w.KCRMAP.fill(0);
  const int n = std::min(w.NKCR, WAVE_MAX_BWD_REFL);
  for (int k = n; k >= 1; --k) w.KCRMAP(w.KCR(1, k), w.KCR(2, k)) = k;  // the first entry of a cell wins
}

void WAVE_MARCH_RESET(Model& m) {
  GLOBAL& w = m.wave;
  w.ETA.reshape(w.NI + 1, w.NJ + 1);
  // The cell codes as the march starts; the backward sweep remaps them from this copy.
  for (int j = 1; j <= w.NJ + 1; ++j)
    for (int i = 1; i <= w.NI + 1; ++i) w.IJBP(i, j) = static_cast<float>(w.IJB(i, j));
  const float tmin = 1.0f / w.FCN(w.NF);
  w.H13.fill(0.0f);
  w.T13.fill(tmin);
  w.DMN.fill(0.0f);
  w.ETA.fill(0.0f);
  w.SOP.fill(0.0f);
  if (w.NPASS < 2) {
    w.H13R.fill(0.0f);
    w.T13R.fill(tmin);
    w.DMNR.fill(0.0f);
  }
  w.HSK.fill(w.Hs);
  w.H13A.fill(w.Hs);
  w.H13B.fill(w.Hs);
  w.ibwdbrk = 0;
  w.isrow = 0;
  WAVE_BACKWARD_MAP(w);
  WAVE_RUNUP_MAP(w);
}

namespace {

// The rows of a step of s >= 2 rows: SI and SJ back to the old row, SIMAX and SJJ the
// increment per row.
void interpolation_start(GLOBAL& w, int s) {
  const float fs = static_cast<float>(s);
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f)
      for (int j = 1; j <= w.NJ; ++j) {
        const float inc = (w.SI(j, f, d) - w.SIMAX(j, f, d)) / fs;
        w.SI(j, f, d) = w.SIMAX(j, f, d);
        w.SIMAX(j, f, d) = inc;
      }
  for (int j = 1; j <= w.NJ; ++j) {
    const float inc = (w.SJ(j) - w.SJJ(j)) / fs;
    w.SJ(j) = w.SJJ(j);
    w.SJJ(j) = inc;
  }
}

void interpolation_add(GLOBAL& w) {
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f)
      for (int j = 1; j <= w.NJ; ++j) w.SI(j, f, d) += w.SIMAX(j, f, d);
  for (int j = 1; j <= w.NJ; ++j) w.SJ(j) += w.SJJ(j);
}

}  // namespace

void WAVE_MARCH(Model& m, int& i0, const WaveRowSolver& calc) {
  GLOBAL& w = m.wave;
  WAVE_MARCH_RESET(m);
  int i = 1, s = 1;
  for (;;) {
    WAVE_SOLVE_ROW(m, calc, i, i0);
    WAVE_ROW_LIMITERS(m, i, s);
    if (s >= 2) interpolation_start(w, s);
    WaveRowHeights h;
    for (int r = i - s + 1; r <= i; ++r) {
      if (s >= 2) interpolation_add(w);
      if (w.NSTR3 >= 1) WAVE_ROW_TRANSMISSION(m, r);
      if (w.kout >= 1 || w.inest >= 1) WAVE_ROW_POINT_SPECTRA(m, r);
      h = WAVE_ROW_HEIGHT(m, r);
      WAVE_ROW_PARAMETERS(m, r);
      if (w.WSPD >= 0.1f) WAVE_ROW_INCIDENT(m, r);
      WAVE_ROW_REPORT(m, r, h);
      if (r == i) WAVE_ROW_SOLVER_REPORT(m);
      if (w.irs >= 1) SXYCALC(m, r);
      if (w.irs >= 2 && r > 1 && r < w.NI) {
        WAVE_ROW_SETUP(m, r);
        WAVE_ROW_RUNUP(m, r);
      }
      WAVE_ROW_LAST_AND_MOUNDS(m, r);
      if (w.ibk == 2) DISSIP1(m, r);
    }
    if (!WAVE_STEP_CONTROL(m, i, s, h.mcell)) break;
  }
  if (w.ibref == 1 && w.NKCR != 0) WAVE_BACKWARD_SWEEP(m, i0, calc);
}

bool WAVE_STEP_CONTROL(Model& m, int& P, int& s, int mcell) {
  GLOBAL& w = m.wave;
  // The solved row becomes the old row of the next step.
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f)
      for (int j = 1; j <= w.NJ; ++j) w.SIMAX(j, f, d) = w.SI(j, f, d);
  for (int j = 1; j <= w.NJ; ++j) w.SJJ(j) = w.SJ(j);

  // The march ends at the last row, or beyond the middle row where the waves have died.
  if ((w.H13(P, mcell) < 1.0e-15f && P >= w.NI / 2) || P >= w.NI) return false;
  w.DXSTEP = 0.0f;

  s = 1;
  if (w.isrow != 1) {
    // From the first dry or breaking interior cell on, every step is one row.
    for (int j = 2; j <= w.NJ - 1 && w.isrow != 1; ++j) {
      if (w.IJB(P, j) == -1) continue;
      if (w.D1(P, j) < 0.01f || w.IBR(P, j) == 1) w.isrow = 1;
    }
  }
  if (w.isrow != 1) {
    // The rows ahead that are deep everywhere (a blocked cell counts as 10 m), not
    // beyond the row before the first structure; row P + 1 is taken in any case.
    for (int r = P + 2; r <= w.NI && r < w.ISTRROW; ++r) {
      bool deep = true;
      for (int j = 2; j <= w.NJ - 1 && deep; ++j) deep = w.IJB(r, j) != -1 && w.D1(r, j) >= 25.0f;
      if (!deep) break;
      ++s;
    }
    if (s > 10 && w.WSPD >= 0.1f) s = 10;
    if (w.WSPD >= 10.0f) {
      // Strong wind: short steps, one row in water shallower than 20 m and near the boundary.
      s = std::min(s, 3);
      if (w.DEPS(P) < 30.0f) s = 2;
      if (w.DEPS(P) < 20.0f) s = 1;
      if (P < 20) s = 1;
    }
  }
  if (P + s > w.NI) s = w.NI - P;
  // At most 250 m of march distance, unless a single row is longer.
  for (int r = P; r <= P + s - 1; ++r) {
    w.DXSTEP += w.DVARX(r);
    if (w.DXSTEP > 250.0f && s >= 2) {
      w.DXSTEP -= w.DVARX(r);
      s = std::max(1, r - P);
      if (r == P) w.DXSTEP = w.DVARX(P);
      break;
    }
  }
  P += s;
  // The period and the height of the old row carried to the row before the new one:
  // the row solver takes the sinks of bottom friction and mud from them. The wet rows
  // of the step receive their own values once the new row is solved (a dry cell keeps
  // no height).
  if (s >= 2)
    for (int j = 1; j <= w.NJ; ++j) {
      w.T13(P - 1, j) = w.T13(P - s, j);
      if (w.D1(P - 1, j) >= 0.01f) w.H13(P - 1, j) = w.H13(P - s, j);
    }
  return true;
}
