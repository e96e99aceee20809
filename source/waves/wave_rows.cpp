// The per-row stages of the march that hold the energy of a row in range and turn it
// into heights: the limiters of a newly solved row, the point spectra, the significant
// height with its depth limit and breaking flag, the incident height under wind, the
// row report and the wave set-up.
//
// Energies are per bin, so the energy of a cell is m0 and its significant height
// H = 4 sqrt(m0) (4 the height factor HFACTOR). The set-up follows the cross-shore
// momentum balance of the radiation stresses,
//   d(eta)/dx = -(dSxx/dx + dSxy/dy) / h,
// stepped from row to row and bounded outside the surf zone; inside breaking cells it
// rises by a fifth of the depth decrease.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "utilities/diag_lib.h"
#include "waves/wave.h"
#include "waves/wave_lib.h"
#include "waves/wave_march.h"
#include "waves/wave_orient.h"
#include "waves/wave_units.h"

namespace {

// Cell j of the row scaled by q: its energy and every bin of its spectrum.
void scale_cell(GLOBAL& w, int j, float q) {
  w.SJ(j) *= q;
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f) w.SI(j, f, d) *= q;
}

// Cell j takes q times the state of cell n.
void copy_cell(GLOBAL& w, int j, int n, float q = 1.0f) {
  w.SJ(j) = q * w.SJ(n);
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f) w.SI(j, f, d) = q * w.SI(n, f, d);
}

float height(const GLOBAL& w, float e) { return w.HFACTOR * std::sqrt(e); }

// A line of the march on the screen, and every tenth row also in the diagnostic file.
void row_line(const Model& m, const std::string& line, int r) {
  wave_say(m, {line});
  if (r % 10 == 0) diag_write_file({diag_trim_line(line)});
}

// Energy growth across a second pass's row under wind, cell after cell toward +j
// (dir = 1) or -j (dir = -1), held to the factor rg per cell.
void lateral_sweep(GLOBAL& w, int i, float rg, int dir) {
  const int first = dir > 0 ? 2 : w.NJ - 1, last = dir > 0 ? w.NJ : 1;
  for (int j = first; dir > 0 ? j <= last : j >= last; j += dir) {
    const int n = j - dir;
    const float sd = std::sin(w.DBIG(j));
    if ((dir > 0 ? sd > 0.0f : sd < 0.0f) && w.SJ(j) >= 0.001f && w.D1(i, n) >= 1.0f && w.SJ(n) >= 0.01f &&
        w.SJ(j) / w.SJ(n) > rg)
      copy_cell(w, j, n, rg);
  }
}

}  // namespace

void WAVE_ROW_LIMITERS(Model& m, int i, int s) {
  GLOBAL& w = m.wave;
  const int nj = w.NJ;

  // Lateral growth in the second pass of a two-pass spectrum under wind.
  if (w.NPASS >= 2 && i >= 2 && w.WSPD >= 3.0f) {
    const float rg = 1.02f + 0.001f * w.WSPD * std::fabs(std::sin(w.WDIR));
    lateral_sweep(w, i, rg, 1);
    lateral_sweep(w, i, rg, -1);
    // Wet cells behind dry ones hold at most 0.4 times their depth.
    for (int j = 1; j <= nj; ++j) {
      if (w.D1(i - 1, j) >= 0.01f || w.D1(i, j) < 0.1f) continue;
      const float a = std::sqrt(w.SJ(j)) / w.D1(i, j);
      if (a > 0.1f) scale_cell(w, j, 0.01f / (a * a));
    }
  }

  // Growth of the height from the previous row, in single-row steps only.
  if (s == 1) {
    if (w.WSPD >= 0.1f && i >= 2) {
      for (int j = 1; j <= nj; ++j) {
        if (w.D1(i, j) < 0.01f || w.SJ(j) < 1.0e-5f) continue;
        const float h = height(w, w.SJ(j));
        if (w.H13(i - 1, j) / h > 0.85f) continue;
        float hp = w.D1(i - 1, j) < 0.01f ? 0.5f : w.H13(i - 1, j);
        if (hp < 0.012f) {
          if (w.D1(i, j) < 0.1f) continue;
          hp = 0.012f;
        }
        const float q = h / hp;
        if (q >= 1.5f) scale_cell(w, j, 2.0f / (q * q));
      }
    } else if (w.WSPD >= 0.1f && i == 1) {
      if (w.ibnd == 0)
        for (int j = 1; j <= nj; ++j) {
          if (w.D1(1, j) < 0.01f) continue;
          // Held to the incident height; a cell without incident height keeps nothing.
          const float h = height(w, std::max(w.SJ(j), 1.0e-15f));
          if (h < 1.2f * w.HSG(j)) continue;
          const float q = w.HSG(j) > 0.0f ? (w.HSG(j) / h) * (w.HSG(j) / h) : 0.0f;
          scale_cell(w, j, q);
          w.SJ(j) = (w.HSG(j) / w.HFACTOR) * (w.HSG(j) / w.HFACTOR);
        }
    } else if (w.WSPD < 0.1f && i >= 2) {
      for (int j = 1; j <= nj; ++j) {
        if (w.D1(i, j) < 0.01f) continue;
        const float h = height(w, w.SJ(j)), hp = w.H13(i - 1, j);
        if (h < 0.5f || hp < 0.5f) continue;
        const float q = h / hp;
        if (q >= 1.15f) scale_cell(w, j, 1.32f / (q * q));
      }
    }
  }

  // Edge cells beside blocked cells take the state of their wet neighbour.
  if (w.IBLOCK == 1)
    for (int j = 5; j <= nj - 4; ++j) {
      if (w.IJB(i, j) != 2) continue;
      if (w.IJB(i, j + 1) == 0) copy_cell(w, j, j - 1);
      if (w.IJB(i, j - 1) == 0) copy_cell(w, j, j + 1);
    }

  // The first cell of the row follows the second where their wave numbers part by more
  // than 5 %; with no wave number in the second cell, wherever the first has one.
  double k1 = 0.0, k2 = 0.0;
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f) {
      k1 += w.WK2(1, f, d);
      k2 += w.WK2(2, f, d);
    }
  const bool apart = k2 != 0.0 ? std::fabs(k1 / k2 - 1.0) > 0.05 : k1 != 0.0;
  if (apart) {
    for (int d = 1; d <= w.ND; ++d)
      for (int f = 1; f <= w.NF; ++f) w.WK2(1, f, d) = w.WK2(2, f, d);
    copy_cell(w, 1, 2);
  }
}

void WAVE_ROW_POINT_SPECTRA(Model& m, int r) {
  GLOBAL& w = m.wave;
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  // The spectral density of the cell (i, j) of the grid as read, when it lies in row r.
  auto store = [&](int point, int a, int b) {
    if (a < 1 || a > n.i || b < 1 || b > n.j) return;  // skipped, with the set-up's warning
    const WaveCell c = WAVE_WORKING_CELL(w.IORIG, n.i, n.j, a, b);
    if (c.i != r) return;
    for (int d = 1; d <= w.ND; ++d)
      for (int f = 1; f <= w.NF; ++f) w.SOP(point, f, d) = w.SI(c.j, f, d) / w.DF(f) / w.DTH;
  };
  if (w.kout >= 1)
    for (int k = 1; k <= w.kout; ++k) store(k, w.IJSP(1, k), w.IJSP(2, k));
  if (w.inest >= 1)
    for (int k = 1; k <= w.inest; ++k) store(std::abs(w.kout) + k, w.INEST(k), w.JNEST(k));
}

WaveRowHeights WAVE_ROW_HEIGHT(Model& m, int r) {
  GLOBAL& w = m.wave;
  const int nj = w.NJ;
  row_line(m, "Column " + fmt_i0(r), r);
  WaveRowHeights out;
  out.mcell = nj / 2;
  float hbig = 0.0f;
  // The direction bin of the grid normal.
  const int d0 = std::clamp(static_cast<int>((w.halfpi - w.DTH) / w.DTH + 1.5f), 1, std::max(w.ND, 1));
  for (int j = 1; j <= nj; ++j) {
    if (w.D1(r, j) < 0.01f) continue;
    float h = height(w, std::max(w.SJ(j), 1.0e-15f));
    // Depth limit: the rms height H / sqrt 2 is held to the depth-limited height.
    if (r >= 2) {
      const float k = std::fabs(w.WK2(j, w.IFP, d0));
      float hmax = 0.0f;
      WAVE_HMAX(w.D1(r, j), 0.0f, k, hmax);
      const float hrms = h / 1.4142135f;
      if (hrms >= 1.01f * hmax) {
        const float q = (hmax / hrms) * (hmax / hrms);
        for (int d = 1; d <= w.ND; ++d)
          for (int f = 1; f <= w.NF; ++f) w.SI(j, f, d) *= q;
        h = 1.4142135f * hmax;
        w.IBR(r, j) = 1;
      }
    }
    // Breaking near dry land: a dry cell beside it, or within reach of its height, in
    // this row or the next three.
    if (w.IBR(r, j) != 1) {
      bool found = false;
      for (int jj = std::max(j - 3, 1); jj <= std::min(j + 3, nj) && !found; ++jj)
        for (int rr = r; rr <= std::min(r + 3, w.NI) && !found; ++rr) {
          if (w.D1(rr, jj) >= 0.01f || w.IJB(rr, jj) == -1) continue;
          const int di = rr - r, dj = jj - j;
          const double dx = static_cast<double>(di) * w.DVARX(r), dy = static_cast<double>(dj) * w.DVARY(j);
          found = di * di + dj * dj <= 2 || 10.0 * h * h >= std::trunc(dx * dx + dy * dy);
        }
      if (found) w.IBR(r, j) = 1;
    }
    w.H13(r, j) = h;
    if (w.NPASS == 1) w.H13R(r, j) = h;
    if (h > hbig) {
      hbig = h;
      out.mcell = j;
    }
    if (h > 0.005f) {
      out.sum += h;
      ++out.count;
    }
    w.HSB(j) = h;
  }
  return out;
}

void WAVE_ROW_INCIDENT(Model& m, int r) {
  GLOBAL& w = m.wave;
  const int nj = w.NJ;
  // Lowered where the row is shallow, by c between 1 (2.5 m) and 2 (dry).
  for (int j = 1; j <= nj; ++j) {
    w.HSGG(j) = w.HSG(j);
    if (w.D1(r, j) > 2.5f) continue;
    const float c = 5.0f / (std::max(w.D1(r, j), 0.01f) + 2.5f);
    if (j == 1) {
      w.HSGG(1) = w.HSG(2) / c;
    } else if (j == nj) {
      w.HSGG(nj) = w.HSG(nj - 1) / c;
    } else {
      const float dl = w.D1(r, j - 1), dr = w.D1(r, j + 1);
      if (dl < 0.5f && dr < 0.5f)
        w.HSGG(j) = 0.0f;
      else if (dl < 2.5f && dr < 2.5f)
        w.HSGG(j) = (w.HSG(j - 1) + w.HSG(j) + w.HSG(j + 1)) / 3.0f / c;
      else if (dr < 2.5f)
        w.HSGG(j) = (w.HSG(j) + w.HSG(j + 1)) * 0.5f / c;
      else if (dl < 2.5f)
        w.HSGG(j) = (w.HSG(j) + w.HSG(j - 1)) * 0.5f / c;
    }
  }
  // Smoothed along the row from the first-pass values alone.
  for (int j = 2; j <= nj - 1; ++j) w.HSG(j) = (w.HSGG(j - 1) + w.HSGG(j) + w.HSGG(j + 1)) / 3.0f;
  w.HSG(1) = 0.5f * (w.HSGG(1) + w.HSGG(2));
  w.HSG(nj) = 0.5f * (w.HSGG(nj) + w.HSGG(nj - 1));
}

void WAVE_ROW_REPORT(Model& m, int r, const WaveRowHeights& h) {
  const GLOBAL& w = m.wave;
  const float mean = h.count > 0 ? h.sum / static_cast<float>(h.count) : h.sum;
  row_line(m, (w.NPASS == 2 ? "Seaward wave height = " : "Average wave height = ") + fmt_f(mean, 10, 4), r);
}

void WAVE_ROW_SOLVER_REPORT(const Model& m) {
  const GLOBAL& w = m.wave;
  if (w.NUNSOLVED_ROW == 0 && w.NCLIPPED_ROW == 0) return;
  const std::string line = "Systems not solved = " + fmt_i(w.NUNSOLVED_ROW, 10) +
                           ", values above 5000 set to 0 = " + fmt_i(w.NCLIPPED_ROW, 10);
  wave_say(m, {line});
  diag_write_file({diag_trim_line(line)});
}

void WAVE_SPECTRUM_SOLVER_REPORT(Model& m) {
  GLOBAL& w = m.wave;
  if (w.NUNSOLVED == 0 && w.NCLIPPED == 0) return;
  const std::string line = "Spectrum " + fmt_i0(w.itms) + ": systems not solved = " + fmt_i0(w.NUNSOLVED) +
                           ", values above 5000 set to 0 = " + fmt_i0(w.NCLIPPED);
  wave_say(m, {line});
  diag_write_file({diag_trim_line(line)});
  if (w.UNSOLVED_WARNED) return;
  w.UNSOLVED_WARNED = true;
  DIAG_PRINT_WARNING("Column systems of the wave model not solved in spectrum " + fmt_i0(w.itms) + ": " +
                         fmt_i0(w.NUNSOLVED) + " (left at the action of the row before)",
                     "  Solved values above 5000 taken as 0: " + fmt_i0(w.NCLIPPED),
                     "  The row reports name the rows; later spectra are counted there without a warning");
}

void WAVE_ROW_SETUP(Model& m, int i) {
  GLOBAL& w = m.wave;
  const int nj = w.NJ;
  Array2<float>& eta = w.ETA;
  const Array2<float>& d1 = w.D1;
  auto wet = [&](int r, int j) { return d1(r, j) > 0.001f; };
  const float hmin0 = w.DMAX > 1.0f ? 0.5f : 0.05f;
  w.HSGG.fill(0.0f);
  // The step of the set-up from the change of the radiation stresses.
  for (int j = 2; j <= nj - 1; ++j) {
    if (!wet(i, j)) continue;
    const float dsxx = w.SXX(i, j) - w.SXX(i - 1, j);
    const float dsxy = (w.SXY(i, j + 1) - w.SXY(i, j - 1)) * w.DVARX(i) / w.DVARY(j);
    const float h = std::max(d1(i, j), std::max(hmin0, d1(i - 1, j) - 0.05f * w.DVARX(i)));
    const float d = std::clamp((dsxx + 0.5f * dsxy) / h, -0.001f, 0.001f);
    eta(i, j) = eta(i - 1, j) - d;
    if (w.IBR(i, j) == 1) eta(i, j) = std::max(0.0f, eta(i - 1, j) + (d1(i - 1, j) - d1(i, j)) / 5.0f);
    if (d1(i, j) > 2.0f && eta(i, j) > 0.01f) eta(i, j) = 0.01f;
  }
  // At the shoreline the set-up follows the wet neighbour, and in front of a dry cell
  // rises with the height.
  for (int j = 2; j <= nj - 1; ++j) {
    if (!wet(i, j)) continue;
    if (!wet(i, j - 1)) eta(i, j) = eta(i, j + 1);
    if (!wet(i, j + 1)) eta(i, j) = eta(i, j - 1);
    if (!wet(i + 1, j)) eta(i, j) = 0.5f * (0.085f * (w.H13(i - 1, j) + w.H13(i, j)) + eta(i - 1, j));
  }
  // Smoothed along the row and relaxed toward the previous row.
  for (int j = 2; j <= nj - 1; ++j)
    if (wet(i, j)) w.HSGG(j) = (eta(i, j - 1) + eta(i, j) + eta(i, j + 1)) / 3.0f;
  for (int j = 2; j <= nj - 1; ++j)
    if (wet(i, j)) eta(i, j) = 0.5f * (w.HSGG(j) + eta(i - 1, j));
  if (wet(i, 1)) eta(i, 1) = eta(i, 2);
  if (wet(i, nj)) eta(i, nj) = eta(i, nj - 1);
}
