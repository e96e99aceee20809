// The backward reflection sweep: the waves that walls facing them send back to sea.
//
// The grid is reversed along the march (row i becomes NI + 1 - i, the current along the
// march changes sign, the cell codes that depend on the march direction take their
// mirror codes), so the row solver carries the reflected spectra from the walls toward
// the sea boundary. At each wall cell the spectrum that arrived in the forward march is
// injected with the energy RKR^2 and its directions turned by twice the wall angle; the
// reflected field is kept apart in H13R, T13R, DMNR (grid rows), its radiation stresses
// added to the forward ones. Afterwards the row spacing and the depth are put back; the
// rest stays reversed until the next pass lays it out again.
#include <algorithm>
#include <cmath>

#include "model/model.h"
#include "waves/wave.h"
#include "waves/wave_march.h"
#include "waves/wave_units.h"

namespace {

// The code of a cell of saved code t in its reversed position: a dry neighbour behind
// it moves to its front. `keep` when the cell reflects backward or the next row of the
// unreversed grid holds an open or shoreline code (1 to 5) there.
int mirror_code(int t, bool keep) {
  switch (t) {
    case 1: return keep ? 1 : 8;
    case 2: return 3;
    case 3: return keep ? 3 : 9;
    case 4: return keep ? 4 : 6;
    case 5: return keep ? 5 : 7;
    case 6: return 4;
    case 7: return 5;
    case 8: return 1;
    case 9: return 3;
    default: return t;  // -1, 0 and any other code
  }
}

template <class T>
void swap_rows(Array2<T>& a, int i, int k, int j) {
  std::swap(a(i, j), a(k, j));
}

// Along-march components: exchanged with a change of sign.
void swap_rows_negated(Array2<float>& a, int i, int k, int j) {
  const float t = a(i, j);
  a(i, j) = -a(k, j);
  a(k, j) = -t;
}

}  // namespace

void WAVE_GRID_REVERSE(GLOBAL& w) {
  const int ni = w.NI, nj = w.NJ, h = ni / 2;
  for (int i = 1; i <= h; ++i) std::swap(w.DVARX(i), w.DVARX(ni + 1 - i));
  for (int i = 1; i <= ni; ++i) {
    const int ir = ni + 1 - i;
    // Column nj + 1 is the halo of the cell fields.
    for (int j = 1; j <= nj + 1; ++j) {
      w.HSB(j) = w.H13R(ir, j);
      if (i <= h) {
        for (Array2<float>* f : {&w.DEP, &w.D1, &w.V, &w.V1}) swap_rows(*f, i, ir, j);
        swap_rows_negated(w.U, i, ir, j);
        swap_rows_negated(w.U1, i, ir, j);
      } else if (i == ir) {
        w.U(i, j) = -w.U(i, j);
        w.U1(i, j) = -w.U1(i, j);
      }
      // Beyond the last row lies open water (the code the cleared field holds there).
      const int t = static_cast<int>(w.IJBP(i, j));
      const int tp = i + 1 <= ni ? static_cast<int>(w.IJBP(i + 1, j)) : 1;
      const bool keep = w.KCRMAP(i, j) > 0 || (tp >= 1 && tp <= 5);
      w.IJB(ir, j) = mirror_code(t, keep);
    }
  }
  for (int i = 1; i <= ni; ++i) {
    if (w.IJB(i, 1) == 3) w.IJB(i, 1) = 2;
    if (w.IJB(i, nj) == 3) w.IJB(i, nj) = 2;
  }
  for (int j = 1; j <= nj + 1; ++j) w.DEP(ni + 1, j) = w.DEP(ni, j);
  if (w.iaref == 1)
    for (int k = 1; k <= std::min(w.NKR, WAVE_MAX_FWD_REFL); ++k) {
      w.KR(1, k) = ni + 1 - w.KR(1, k);
      w.YANGL(k) = -w.YANGL(k);
    }
}

void WAVE_GRID_RESTORE(GLOBAL& w) {
  const int ni = w.NI, h = ni / 2;
  for (int i = 1; i <= h; ++i) {
    std::swap(w.DVARX(i), w.DVARX(ni + 1 - i));
    for (int j = 1; j <= w.NJ; ++j) swap_rows(w.D1, i, ni + 1 - i, j);
  }
}

void WAVE_BACKWARD_SWEEP(Model& m, int& i0, const WaveRowSolver& calc) {
  GLOBAL& w = m.wave;
  const int ni = w.NI, nj = w.NJ;
  w.ibwdbrk = 1;
  w.ibwd = 1;
  wave_say(m, {" ", ld("*** Backward Reflection Calculation ***"), " "});
  WAVE_GRID_REVERSE(w);
  for (int d = 1; d <= w.ND; ++d)
    for (int f = 1; f <= w.NF; ++f)
      for (int j = 1; j <= nj; ++j) w.SI(j, f, d) = 0.0f;
  w.ibref = 0;
  int first = 0;  // the first march row solved
  for (int a = 1; a <= ni; ++a) {
    const int b = ni + 1 - a;
    if ((a - 1) % 25 == 0) wave_say(m, {"Calc. Backward Reflection at " + fmt_i0(a)});
    // The walls of grid row b, each cell by its first entry in the list.
    bool walls = false;
    for (int j = 1; j <= nj && !walls; ++j) walls = w.KCRMAP(b, j) > 0;
    if (!walls && first == 0) continue;
    if (first == 0) first = a;
    for (int j = 1; j <= nj; ++j) {
      const int k = w.KCRMAP(b, j);
      if (k == 0) continue;
      // Directions turned by twice the wall angle, to the nearest bin.
      const double x = 2.0 * w.XANGL(k) * w.rad;
      const int s = static_cast<int>(std::lround(x / w.DTH));
      const float r2 = w.RKR(k) * w.RKR(k);
      for (int d = 1; d <= w.ND; ++d) {
        const int dd = d - s;
        if (dd < 1 || dd > w.ND) continue;
        for (int f = 1; f <= w.NF; ++f) w.SI(j, f, dd) = r2 * w.SR(k, f, d);
      }
    }
    WAVE_SOLVE_ROW(m, calc, a, i0);
    for (int j = 1; j <= nj; ++j) {
      std::swap(w.DISS(b, j), w.DISS(a, j));
      std::swap(w.IBR(b, j), w.IBR(a, j));
      // The reflected waves cannot exceed what the depth holds beside the forward waves
      // of the same grid row.
      const float e = std::max(0.0f, (w.D1(a, j) * w.D1(a, j) - w.H13(b, j) * w.H13(b, j)) / 16.0f);
      if (w.SJ(j) > e) {
        if (w.SJ(j) > 1.0e-15f) {
          const float q = e / w.SJ(j);
          for (int d = 1; d <= w.ND; ++d)
            for (int f = 1; f <= w.NF; ++f) w.SI(j, f, d) *= q;
        }
        w.SJ(j) = e;
      }
      if (w.SJ(j) < 1.0e-15f) continue;
      w.H13R(b, j) = w.HFACTOR * std::sqrt(w.SJ(j));
      w.T13R(b, j) = 1.0f / w.FJF(j);
      float cx = 0.0f, cy = 0.0f;
      for (int d = 1; d <= w.ND; ++d) {
        float sum = 0.0f;
        for (int f = 1; f <= w.NF; ++f) sum += w.SI(j, f, d);
        w.SCP(j, d) = sum;
        cx += sum * w.COSA(d);
        cy += sum * w.SINA(d);
      }
      // The direction of travel in the grid's frame, toward the sea.
      const float v = std::atan2(cy, cx) / w.rad;
      w.DMNR(b, j) = v < 0.0f ? -180.0f - v : 180.0f - v;
    }
    if (w.irs >= 1) SXYCALC(m, b);
  }
  w.ibref = 1;
  w.ibwd = 0;
  WAVE_GRID_RESTORE(w);
  // Rows exchanged once (their partner was never solved) are exchanged back, so the
  // breaking fields end in grid order.
  for (int x = 1; x <= ni / 2; ++x) {
    const int y = ni + 1 - x;
    if (first == 0 || !(x < first && first <= y)) continue;
    for (int j = 1; j <= nj; ++j) {
      std::swap(w.DISS(x, j), w.DISS(y, j));
      std::swap(w.IBR(x, j), w.IBR(y, j));
    }
  }
}
