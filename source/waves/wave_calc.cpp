// The row solver of the march: the spectrum of row i from that of the row solved
// before, one frequency bin after the other.
//
// Per bin the row is split into stretches of cells solved as one system each: a
// stretch opens at the first cell with a positive code and closes at the next cell
// whose code is neither plain water (1) nor a lee cell that continues it (8); dry cells
// between its ends belong to it. The energies of the previous row become action
// densities (energy over the intrinsic frequency there), are spread over the direction
// bins beside lee cells when diffraction is on, carried to row i by the implicit system
// of the stretch, held to a growth limit under wind or after a failed solve, smoothed
// across the cells weighted by depth, and turned back into energies with the intrinsic
// frequency of row i. The sea boundary (i = 1) passes its spectrum through unchanged.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave_march.h"
#include "waves/wave_solution.h"

namespace {

// The cell codes of row i, the same for every frequency bin: lee cells behind a plain
// or an edge cell take its code; the edge cells, and the first and last wet cells of a
// row whose edge is dry, close the row's stretches.
void row_codes(GLOBAL& w, int i) {
  const int nj = w.NJ;
  Array2<int>& c = w.IJB;
  if (i >= 2)
    for (int j = 1; j <= nj; ++j) {
      if (c(i, j) < 8) continue;
      if (c(i - 1, j) == 2) c(i, j) = 2;
      else if (c(i - 1, j) == 1) c(i, j) = 1;
    }
  if (c(i, 1) == 1) c(i, 1) = 2;
  if (c(i, nj) == 1) c(i, nj) = 2;
  if (c(i, 1) == 0 && nj >= 2)
    for (int j = 2; j <= nj; ++j)
      if (c(i, j) != 0) {
        c(i, j) = 4;
        break;
      }
  if (c(i, nj) == 0 && nj >= 2)
    for (int j = nj - 1; j >= 1; --j)
      if (c(i, j) != 0) {
        c(i, j) = 5;
        break;
      }
}

// The peak bin of cell j (the lowest of equal maxima; bin 1 when nothing is positive)
// and its value.
void peak_bin(const GLOBAL& w, int j, int& kpk, float& s) {
  kpk = 1;
  s = 0.0f;
  for (int k = 1; k <= w.ND; ++k)
    if (w.SCP(j, k) > s) {
      s = w.SCP(j, k);
      kpk = k;
    }
}

// Cells of plain water beside a lee cell spread their peak over the bins towards it
// (weight 150) and, less, over the bins on the other side of the peak (weight 100 over
// the distance of the peak from the middle bin); the added amount grows linearly
// towards the far bins.
void lee_spreading(GLOBAL& w, int i, int jstart, int jend) {
  const int nd = w.ND, nj = w.NJ;
  const float hmid = 0.5f * static_cast<float>(w.FASTM == 2 ? nd : w.NDIN);
  auto sum3 = [](int n) { return static_cast<float>(n) * static_cast<float>(n + 1) * static_cast<float>(2 * n + 1); };
  for (int j = jstart; j <= jend; ++j) {
    if (j == 1 || j == nj || w.IJB(i, j) != 1) continue;
    int kpk = 1;
    float s = 0.0f;
    float before = 0.0f;
    for (int k = 1; k <= nd; ++k) before += w.SCP(j, k);
    if (w.IJB(i, j - 1) >= 6) {
      peak_bin(w, j, kpk, s);
      if (kpk > 1) {
        float M = sum3(kpk - 1);
        for (int k = 1; k <= kpk - 1; ++k)
          w.SCP(j, k) = std::max(w.SCP(j, k), (static_cast<float>(kpk - k) * s / M) * 150.0f);
        M = sum3(nd - kpk + 1);
        const float wt = std::fabs(static_cast<float>(kpk) - hmid) + 1.0f;
        for (int k = kpk; k <= nd; ++k)
          w.SCP(j, k) = std::max(w.SCP(j, k), (static_cast<float>(k - kpk + 1) * s / M) * 100.0f / wt);
      }
    }
    if (w.IJB(i, j + 1) >= 6) {
      peak_bin(w, j, kpk, s);
      if (kpk < nd) {
        float M = sum3(nd - kpk);
        for (int k = kpk + 1; k <= nd; ++k)
          w.SCP(j, k) = std::max(w.SCP(j, k), (static_cast<float>(k - kpk) * s / M) * 150.0f);
        M = sum3(kpk);
        const float wt = std::fabs(static_cast<float>(kpk) - hmid) + 1.0f;
        for (int k = 1; k <= kpk; ++k)
          w.SCP(j, k) = std::max(w.SCP(j, k), (static_cast<float>(kpk - k + 1) * s / M) * 100.0f / wt);
      }
    }
    // The spreading turns the cell's action, it makes none: the bins keep the sum they
    // had, so a narrow sea does not gain several times its action beside an island.
    float after = 0.0f;
    for (int k = 1; k <= nd; ++k) after += w.SCP(j, k);
    if (after > before && after > 0.0f)
      for (int k = 1; k <= nd; ++k) w.SCP(j, k) *= before / after;
  }
}

// One stretch of row i for frequency bin ifr.
void solve_stretch(Model& m, int i, int jstart, int jend, int ifr, int ideep) {
  GLOBAL& w = m.wave;
  const int nd = w.ND;
  const float f = w.FCN(ifr), df = w.DF(ifr);

  // Action densities of the previous row.
  SGMA(m, i, jstart, jend, ifr);
  for (int k = 1; k <= nd; ++k)
    for (int j = jstart; j <= jend; ++j)
      w.SCP(j, k) = w.SGMA0(j, k) >= 1.0e-10f ? w.SI(j, ifr, k) / w.SGMA0(j, k) : 1.0e-4f;
  if (i == 1) return;  // the sea boundary: nothing to solve

  if (w.ibwd != 1 && w.akap != 0.0f) lee_spreading(w, i, jstart, jend);

  for (int j = jstart; j <= jend; ++j) {
    float s = 1.0e-6f;
    for (int k = 1; k <= nd; ++k) {
      s += w.SCP(j, k);
      w.SCPP(j, k) = w.SCP(j, k);
    }
    w.SSMAX(j) = s;
  }

  VELOC(m, i, jstart, jend, f);
  int n = 0;
  SETAB(m, i, jstart, jend, n, f, df, ifr, ideep);
  int ierr = 0;
  switch (w.isolv) {
    case 0: GSR(m, i, jstart, jend, n, ierr); break;
    case 1: ADI(m, i, jstart, jend, n, ierr); break;
    case 2: GSM(m, i, jstart, jend, n, ierr); break;
    default: break;  // no solve: the upwind action stands
  }

  // Growth limit: under wind, or where the solve failed, a cell's action grows at most
  // by the factor 1 + tanh(h / 5) / 2; a negative sum brings back the values before.
  if (w.WSPD >= 0.1f || ierr > 0)
    for (int j = jstart; j <= jend; ++j) {
      if (w.SSMAX(j) < 1.0e-5f) continue;
      float s = 0.0f;
      for (int k = 1; k <= nd; ++k) s += w.SCP(j, k);
      const float r = s / w.SSMAX(j);
      const float g = 1.0f + 0.5f * std::tanh(w.D1(i, j) / 5.0f);
      if (r > g) {
        for (int k = 1; k <= nd; ++k) w.SCP(j, k) = w.SCPP(j, k) * g;
      } else if (r < 0.0f) {
        for (int k = 1; k <= nd; ++k) w.SCP(j, k) = w.SCPP(j, k);
      }
    }

  // Smoothing across the cells, weighted by depth (a dry cell weighs nothing).
  if (jend == jstart) return;
  for (int k = 1; k <= nd; ++k)
    for (int j = jstart; j <= jend; ++j) w.SCPP(j, k) = w.SCP(j, k);
  auto d = [&](int j) { return std::max(w.D1(i, j), 0.0f); };
  for (int k = 1; k <= nd; ++k) {
    for (int j = jstart + 1; j <= jend - 1; ++j)
      w.SCP(j, k) = (w.SCPP(j - 1, k) * d(j - 1) + w.SCPP(j, k) * (d(j) + 1.0e-4f) + w.SCPP(j + 1, k) * d(j + 1)) /
                    (d(j - 1) + (d(j) + 1.0e-4f) + d(j + 1));
    const int a = jstart, b = jend;
    w.SCP(a, k) = (w.SCPP(a, k) * d(a) + w.SCPP(a + 1, k) * (d(a + 1) + 1.0e-4f)) / (d(a) + (d(a + 1) + 1.0e-4f));
    w.SCP(b, k) = (w.SCPP(b, k) * d(b) + w.SCPP(b - 1, k) * (d(b - 1) + 1.0e-4f)) / (d(b) + (d(b - 1) + 1.0e-4f));
  }
}

}  // namespace

void CALC(Model& m, int& i, int& ideep) {
  GLOBAL& w = m.wave;
  const int nj = w.NJ, nd = w.ND;
  for (int j = 1; j <= nj; ++j) w.SJ(j) = 0.0f;
  for (int ifr = 1; ifr <= w.NF; ++ifr) {
    for (int k = 1; k <= nd; ++k)
      for (int j = 1; j <= nj; ++j) {
        w.SCP(j, k) = 0.0f;
        w.SGMA0(j, k) = -1.0f;
        w.SGMA1(j, k) = -1.0f;
      }
    row_codes(w, i);

    // The stretches of the row. One still open after the last cell closes at its last
    // cell with a positive code, so that no wet cell is left out.
    int jstart = 0, last = 0;
    for (int j = 1; j <= nj; ++j) {
      const int c = w.IJB(i, j);
      if (c <= 0) continue;
      if (jstart == 0) {
        jstart = last = j;
        continue;
      }
      last = j;
      if (c == 1 || c == 8) continue;
      solve_stretch(m, i, jstart, j, ifr, ideep);
      jstart = 0;
    }
    if (jstart != 0) solve_stretch(m, i, jstart, last, ifr, ideep);

    // Back to energies with the intrinsic frequency of row i; cells of no stretch have
    // none.
    for (int j = 1; j <= nj; ++j)
      for (int k = 1; k <= nd; ++k) {
        float e = w.SCP(j, k) * w.SGMA1(j, k);
        if (w.SGMA1(j, k) < 0.0f || e < 0.0f) e = 0.0f;
        w.SCP(j, k) = e;
        w.SJ(j) += e;
        w.SI(j, ifr, k) = e;
      }
  }
}
