// Weight sets whose source is a curvilinear grid of NI x NJ nodes: the quadrilateral
// cell (i, j)-(i+1, j+1) that holds a target, found by the sum of the four triangles
// the target makes with the cell's sides, and its corner weights from the area ratios
//   s = A1 / (A1 + A3)  across the rows (from side P1P2 to side P3P4),
//   r = A4 / (A2 + A4)  across the columns (from side P4P1 to side P2P3),
// which are the bilinear weights on a parallelogram cell and add up to one on any cell.
#include <algorithm>
#include <cmath>

#include "interpolation/interp_build_common.h"
#include "interpolation/interp_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

using namespace interp_build;

namespace {

// Twice the signed area of the triangle a, b, c.
float tri2(float xa, float ya, float xb, float yb, float xc, float yc) {
  return xa * (yb - yc) + xb * (yc - ya) + xc * (ya - yb);
}

std::string number(float v) {
  const std::string s = ld_real(v);
  const auto b = s.find_first_not_of(' ');
  const auto e = s.find_last_not_of(' ');
  return b == std::string::npos ? s : s.substr(b, e - b + 1);
}

struct CurvGrid {
  int NI, NJ;
  const Array2<float>&X, &Y;
  Array2<float> sarea;

  CurvGrid(int ni, int nj, const Array2<float>& x, const Array2<float>& y) : NI(ni), NJ(nj), X(x), Y(y) {
    sarea.allocate(std::max(NI, 1), std::max(NJ, 1), 0.0f);
    for (int i = 1; i <= NI - 1; ++i)
      for (int j = 1; j <= NJ - 1; ++j)
        sarea(i, j) = 0.5f * (std::fabs(tri2(X(i, j), Y(i, j), X(i + 1, j), Y(i + 1, j), X(i + 1, j + 1), Y(i + 1, j + 1))) +
                              std::fabs(tri2(X(i + 1, j + 1), Y(i + 1, j + 1), X(i, j + 1), Y(i, j + 1), X(i, j), Y(i, j))));
  }

  // The four sub-triangle areas of the point with the sides of cell (i, j).
  void parts(int i, int j, float x, float y, float (&a)[4]) const {
    const float px[4] = {X(i, j), X(i + 1, j), X(i + 1, j + 1), X(i, j + 1)};
    const float py[4] = {Y(i, j), Y(i + 1, j), Y(i + 1, j + 1), Y(i, j + 1)};
    for (int q = 0; q < 4; ++q) {
      const int q2 = (q + 1) % 4;
      a[q] = 0.5f * std::fabs(tri2(x, y, px[q], py[q], px[q2], py[q2]));
    }
  }

  // Searches the window, widening it one cell at a time until it covers the grid; the
  // window is centred on the cell found for the next target. `inside` tests the sum of
  // the sub-areas against the cell area; `widened` reports each new window. A widened
  // window is scanned in the same order, passing over the cells of the window before
  // it, which failed the test already: the first cell found is the same, and a target
  // far from the last one costs the cells between them once instead of once for every
  // widening.
  template <class Inside, class Widened>
  bool find(float x, float y, int (&win)[4], int& fi, int& fj, float (&a)[4], Inside inside, Widened widened) const {
    int done[4] = {1, 0, 1, 0};  // the cells already tested: none yet
    for (;;) {
      for (int i = win[0]; i <= win[1]; ++i)
        for (int j = win[2]; j <= win[3]; ++j) {
          if (i >= done[0] && i <= done[1] && j >= done[2] && j <= done[3]) {
            j = done[3];
            continue;
          }
          parts(i, j, x, y, a);
          if (inside(a[0] + a[1] + a[2] + a[3], sarea(i, j))) {
            fi = i;
            fj = j;
            win[0] = std::max(i - 1, 1);
            win[1] = std::min(i + 1, NI - 1);
            win[2] = std::max(j - 1, 1);
            win[3] = std::min(j + 1, NJ - 1);
            return true;
          }
        }
      if (win[0] == 1 && win[1] == NI - 1 && win[2] == 1 && win[3] == NJ - 1) return false;
      std::copy(win, win + 4, done);
      win[0] = std::max(win[0] - 1, 1);
      win[1] = std::min(win[1] + 1, NI - 1);
      win[2] = std::max(win[2] - 1, 1);
      win[3] = std::min(win[3] + 1, NJ - 1);
      widened(win);
    }
  }
};

void set_weights(int t, int i, int j, const float (&a)[4], Array2<int>& IJNTP, Array3<float>& CNTP) {
  const float s = a[0] / (a[0] + a[2]);
  const float r = a[3] / (a[1] + a[3]);
  IJNTP(1, t) = i;
  IJNTP(2, t) = j;
  CNTP(1, 1, t) = (1.0f - r) * (1.0f - s);
  CNTP(2, 1, t) = r * (1.0f - s);
  CNTP(1, 2, t) = (1.0f - r) * s;
  CNTP(2, 2, t) = r * s;
}

void check_outputs(const char* who, int N, const Array2<int>& IJNTP, const Array3<float>& CNTP) {
  check_extent(who, "index array", IJNTP.size1() >= 2 ? IJNTP.size2() : 0, N);
  check_extent(who, "weight array", CNTP.size1() >= 2 && CNTP.size2() >= 2 ? CNTP.size3() : 0, N);
}

}  // namespace

void INTERP_COEF_CURV2PTS(int NI, int NJ, const Array2<float>& XCURV, const Array2<float>& YCURV, int N, int NPTS,
                          const Array1<float>& XP, const Array1<float>& YP, Array2<int>& IJNTP, Array3<float>& CNTP) {
  const char* who = "INTERP_COEF_CURV2PTS";
  const CurvGrid g(NI, NJ, XCURV, YCURV);
  if (NPTS < 1) return;
  check_extent(who, "point arrays", std::min({N, XP.size(), YP.size()}), NPTS);
  check_outputs(who, NPTS, IJNTP, CNTP);
  int win[4] = {1, NI - 1, 1, NJ - 1};
  for (int k = 1; k <= NPTS; ++k) {
    const float x = XP(k), y = YP(k);
    int i = 0, j = 0;
    float a[4];
    const bool found = NI >= 2 && NJ >= 2 &&
                       g.find(x, y, win, i, j, a, [](float sum, float area) { return sum < 1.001f * area; },
                              [](const int(&)[4]) {});
    if (found) {
      set_weights(k, i, j, a, IJNTP, CNTP);
      continue;
    }
    win[0] = 1, win[1] = NI - 1, win[2] = 1, win[3] = NJ - 1;
    DIAG_PRINT_WARNING("No wind grid cell found for: ",
                       "  Cell=" + fmt_i0(k) + ", x=" + number(x) + "m, y=" + number(y) + "m",
                       "  Using nearest neighbor");
    // The nearest of all nodes; its block starts one row or column back on the last
    // row or column, so that the four nodes read stay inside the grid.
    if (NI < 2 || NJ < 2) continue;
    float best = 1e20f;
    int bi = 0, bj = 0;
    for (int ii = 1; ii <= NI; ++ii)
      for (int jj = 1; jj <= NJ; ++jj) {
        const float dx = x - XCURV(ii, jj), dy = y - YCURV(ii, jj);
        const float d = std::sqrt(dx * dx + 1e-20f + dy * dy);
        if (d < best) {
          best = d;
          bi = ii;
          bj = jj;
        }
      }
    const int ib = std::min(bi, NI - 1), jb = std::min(bj, NJ - 1);
    IJNTP(1, k) = ib;
    IJNTP(2, k) = jb;
    for (int p = 1; p <= 2; ++p)
      for (int q = 1; q <= 2; ++q) CNTP(p, q, k) = 0.0f;
    CNTP(bi - ib + 1, bj - jb + 1, k) = 1.0f;
  }
}

void INTERP_COEF_CURV2TEL(int NI, int NJ, const Array2<float>& XCURV, const Array2<float>& YCURV, int N, float X0,
                          float Y0, float ANGLE, const Array1<float>& XTEL, const Array1<float>& YTEL, int NINTP,
                          const Array1<int>& IINTPCELLS, Array2<int>& IJNTP, Array3<float>& CNTP) {
  const char* who = "INTERP_COEF_CURV2TEL";
  const CurvGrid g(NI, NJ, XCURV, YCURV);
  if (NINTP < 1) return;
  check_extent(who, "cell list", IINTPCELLS.size(), NINTP);
  check_outputs(who, NINTP, IJNTP, CNTP);
  const Rotation r(ANGLE);
  int win[4] = {1, NI - 1, 1, NJ - 1};
  for (int m = 1; m <= NINTP; ++m) {
    const int c = listed_cell(who, IINTPCELLS, m, N, XTEL, YTEL);
    const float x = X0 + XTEL(c) * r.c - YTEL(c) * r.s;
    const float y = Y0 + XTEL(c) * r.s + YTEL(c) * r.c;
    int i = 0, j = 0;
    float a[4];
    const bool found =
        NI >= 2 && NJ >= 2 &&
        g.find(x, y, win, i, j, a, [](float sum, float area) { return std::fabs(sum - area) < 0.001f * area; },
               [](const int (&w)[4]) {
                 DIAG_PRINT_MESSAGE("  Expanding search: " + fmt_i0(w[0]) + " " + fmt_i0(w[1]) + " " + fmt_i0(w[2]) +
                                    " " + fmt_i0(w[3]));
               });
    if (found) {
      set_weights(m, i, j, a, IJNTP, CNTP);
      continue;
    }
    win[0] = 1, win[1] = NI - 1, win[2] = 1, win[3] = NJ - 1;
    DIAG_PRINT_MESSAGE("  No wind grid cell found for TAV cell i,x,y = " + fmt_i0(m) + " " + number(x) + " " +
                       number(y));
  }
}
