// Weight sets between Cartesian or telescoping flow grids and the regular wave grid.
//
// Flow to wave points: a cell centre at the point, bilinear weights in the rectangle of
// four regular centres around it, barycentric weights in a triangle of a centre and two
// of its face neighbours, or the nearest cell with the extrapolation taper. Wave grid to
// targets: a wave point at the target, bilinear weights in the rectangle of four points,
// the wave cell holding the target, or the nearest perimeter point with the taper.
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "interpolation/interp_build_common.h"
#include "interpolation/interp_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

using namespace interp_build;

namespace {

// s and t of a rectangle clamped to [0, 1]; a quotient that is not a number becomes 0.
float unit(float v) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

bool on_boundary_string(int k, int NSTR, const Array1<BND_STR_RECORD>& BNDSTR) {
  for (int s = 1; s <= NSTR; ++s)
    for (int c = 1; c <= BNDSTR(s).NCELLS; ++c)
      if (BNDSTR(s).CELLS(c) == k) return true;
  return false;
}

// Wave points to targets given in the wave grid's frame.
void cart_targets(const char* who, int NI, int NJ, const Array1<float>& XI, const Array1<float>& YJ,
                  const Array1<float>& DXWAV, const Array1<float>& DYWAV, int N, int ND, const Array1<float>& X,
                  const Array1<float>& Y, float DMAX, int every, bool final_line, Array2<int>& INTP,
                  Array2<float>& CNTP) {
  if (NI < 2 || NJ < 2)
    DIAG_PRINT_ERROR("The wave grid needs at least two points in each direction", std::string("  ") + who,
                     "  Points: " + fmt_i0(NI) + " x " + fmt_i0(NJ));
  INTERP_CHECK_XTRAP_DISTANCE(DMAX, who);
  check_extent(who, "target arrays", ND, N);
  INTP.allocate(2, std::max(ND, 0), 0);
  CNTP.allocate(4, std::max(ND, 0), 0.0f);

  // Each test below holds for a pair (i, j) when a condition on the column i alone and
  // one on the row j alone hold, so the first pair in scan order (i outer, j inner) is
  // the first column that passes with the first row that passes, found in NI + NJ steps
  // instead of NI x NJ. A wave point at the target needs both offsets below the search
  // distance; the columns and rows within twice that are its only candidates.
  std::vector<int> near_i, near_j;
  near_i.reserve(static_cast<std::size_t>(NI));
  near_j.reserve(static_cast<std::size_t>(NJ));
  auto first_of = [](int n, auto passes) {
    for (int k = 1; k <= n; ++k)
      if (passes(k)) return k;
    return 0;
  };

  for (int c = 1; c <= N; ++c) {
    if (c % every == 0) progress_line(100.0f * static_cast<float>(c) / static_cast<float>(N));
    const float x = X(c), y = Y(c);
    auto set = [&](int i, int j, float w1, float w2, float w3, float w4) {
      INTP(1, c) = i;
      INTP(2, c) = j;
      CNTP(1, c) = w1;
      CNTP(2, c) = w2;
      CNTP(3, c) = w3;
      CNTP(4, c) = w4;
    };

    // A wave point at the target.
    bool done = false;
    near_i.clear();
    near_j.clear();
    for (int i = 1; i <= NI; ++i)
      if (std::fabs(x - XI(i)) < 0.002f) near_i.push_back(i);
    for (int j = 1; j <= NJ; ++j)
      if (std::fabs(y - YJ(j)) < 0.002f) near_j.push_back(j);
    for (const int i : near_i) {
      for (const int j : near_j)
        if (search_distance(x - XI(i), y - YJ(j)) < 0.001f) {
          set(i, j, 1.0f, 0.0f, 0.0f, 0.0f);
          done = true;
          break;
        }
      if (done) break;
    }
    // Bilinear weights in the rectangle of four points.
    if (!done) {
      const int i = first_of(NI - 1, [&](int k) { return XI(k) <= x && x <= XI(k + 1); });
      const int j = first_of(NJ - 1, [&](int k) { return YJ(k) <= y && y <= YJ(k + 1); });
      if (i > 0 && j > 0) {
        const float s = unit((x - XI(i)) / (XI(i + 1) - XI(i)));
        const float t = unit((y - YJ(j)) / (YJ(j + 1) - YJ(j)));
        set(i, j, (1.0f - s) * (1.0f - t), s * (1.0f - t), s * t, (1.0f - s) * t);
        done = true;
      }
    }
    // The wave cell holding the target: only the outer half cells along the edge.
    if (!done) {
      const int i = first_of(NI, [&](int k) { return 2.0f * std::fabs(x - XI(k)) <= DXWAV(k); });
      const int j = first_of(NJ, [&](int k) { return 2.0f * std::fabs(y - YJ(k)) <= DYWAV(k); });
      if (i > 0 && j > 0) {
        set(i, j, 1.0f, 0.0f, 0.0f, 0.0f);
        done = true;
      }
    }
    if (done) continue;

    // The nearest point of the perimeter: the first and last columns, then the first
    // and last rows.
    float best = 1e25f;
    int bi = 0, bj = 0;
    auto visit = [&](int i, int j) {
      const float d = search_distance(x - XI(i), y - YJ(j));
      if (d < best) {
        best = d;
        bi = i;
        bj = j;
      }
    };
    for (int i : {1, NI})
      for (int j = 1; j <= NJ; ++j) visit(i, j);
    for (int i = 1; i <= NI; ++i)
      for (int j : {1, NJ}) visit(i, j);
    set(-bi, -bj, XTRAPFUNC(best, DMAX), 0.0f, 0.0f, 0.0f);
  }
  if (final_line) progress_line(100.0f);
}

}  // namespace

void INTERP_COEF_TEL2CART(int NCELLS, int NCELLSD, int MAXFACES, float X0, float Y0, float ANGLE,
                          const Array1<float>& XTEL, const Array1<float>& YTEL, const Array1<float>& DXTEL,
                          const Array1<float>& DYTEL, const Array2<int>& C2CF, const Array2<int>& IDF,
                          const Array1<int>& NCF, int NI, int NJ, float X0W, float Y0W, float ANGLEW,
                          const Array1<float>& XI, const Array1<float>& YJ, float DMAX, int NSTR,
                          const Array1<BND_STR_RECORD>& BNDSTR, Array2<int>& INTP, Array2<float>& CNTP) {
  INTERP_CHECK_XTRAP_DISTANCE(DMAX, "INTERP_COEF_TEL2CART");
  const Rotation rf(ANGLE), rw(ANGLEW);
  const int npts = std::max(NI, 0) * std::max(NJ, 0);
  INTP.allocate(0, 4, 1, npts, 0);
  CNTP.allocate(4, npts, 0.0f);
  const Array1<int> iscart = rectangle_corners(NCELLS, NCELLSD, C2CF, IDF, NCF);
  // The first three tests below pass for cell k only inside its own box (the cell grown
  // by the fan's tolerance) or the rectangle from its centre to its east and north
  // neighbours' centres; the cells of the point's raster square are read in order.
  auto rectangle_of = [&](int k, int& ke, int& kne, int& kn) {
    if (!iscart(k)) return false;
    kn = C2CF(1, k), ke = C2CF(2, k), kne = C2CF(1, ke);
    return kn <= NCELLS && ke <= NCELLS && kne <= NCELLS;
  };
  std::vector<BoxIndex::Box> box(static_cast<std::size_t>(std::max(NCELLS, 0)));
  for (int k = 1; k <= NCELLS; ++k) {
    const float hx = 0.5f * (std::fabs(DXTEL(k)) + 1e-5f), hy = 0.5f * (std::fabs(DYTEL(k)) + 1e-5f);
    BoxIndex::Box& b = box[static_cast<std::size_t>(k - 1)];
    b = {XTEL(k) - hx, XTEL(k) + hx, YTEL(k) - hy, YTEL(k) + hy};
    int ke = 0, kne = 0, kn = 0;
    if (rectangle_of(k, ke, kne, kn)) {
      b.xlo = std::min(b.xlo, XTEL(ke)), b.xhi = std::max(b.xhi, XTEL(ke));
      b.ylo = std::min(b.ylo, YTEL(kn)), b.yhi = std::max(b.yhi, YTEL(kn));
    }
  }
  const BoxIndex cells(NCELLS, box);
  for (int k = 1; k <= NCELLS; ++k) box[static_cast<std::size_t>(k - 1)] = {XTEL(k), XTEL(k), YTEL(k), YTEL(k)};
  const BoxIndex centres(NCELLS, box);

  for (int i = 1; i <= NI; ++i) {
    for (int j = 1; j <= NJ; ++j) {
      const int n = (i - 1) * NJ + j;
      if (n % 50000 == 0) progress_line(100.0f * static_cast<float>(n) / static_cast<float>(npts));
      // The wave point in the flow grid's frame.
      const float xg = X0W + XI(i) * rw.c - YJ(j) * rw.s;
      const float yg = Y0W + XI(i) * rw.s + YJ(j) * rw.c;
      const float dx = xg - X0, dy = yg - Y0;
      const float x = dx * rf.c + dy * rf.s, y = -dx * rf.s + dy * rf.c;
      const int t = i + (j - 1) * NI;

      // A cell centre at the point, within a hundredth of the cell size.
      bool done = false;
      const std::span<const int> near = cells.near(x, y);
      for (const int k : near)
        if (std::fabs(XTEL(k) - x) <= 0.01f * DXTEL(k) && std::fabs(YTEL(k) - y) <= 0.01f * DYTEL(k)) {
          INTP(0, t) = 1;
          INTP(1, t) = k;
          CNTP(1, t) = 1.0f;
          done = true;
          break;
        }
      // The rectangle of four regular centres, taken as a rectangle.
      for (const int k : near) {
        if (done) break;
        int ke = 0, kne = 0, kn = 0;
        if (!rectangle_of(k, ke, kne, kn)) continue;
        if (!(XTEL(k) <= x && x <= XTEL(ke) && YTEL(k) <= y && y <= YTEL(kn))) continue;
        const float s = unit((x - XTEL(k)) / (XTEL(ke) - XTEL(k)));
        const float tt = unit((y - YTEL(k)) / (YTEL(kn) - YTEL(k)));
        set_rectangle(INTP, CNTP, t, k, ke, kne, kn, s, tt);
        done = true;
      }
      // A triangle of the fan of a cell that holds the point.
      for (const int k : near) {
        if (done) break;
        if (!(2.0f * std::fabs(x - XTEL(k)) <= DXTEL(k) + 1e-5f && 2.0f * std::fabs(y - YTEL(k)) <= DYTEL(k) + 1e-5f))
          continue;
        int ka = 0, kb = 0;
        TRI_XY xt, yt, w;
        if (!fan_triangle(k, x, y, NCELLS, NCF, C2CF, XTEL, YTEL, ka, kb, xt, yt)) continue;
        INTERP_COEF_TRI(x, y, xt, yt, w);
        set_triangle(INTP, CNTP, t, k, ka, kb, w);
        done = true;
      }
      if (done) continue;

      // Extrapolation from the nearest active cell when it lies on a boundary string,
      // otherwise from the nearest ghost cell, with no transfer.
      float dmin = 1e20f;
      const int kbest =
          centres.nearest(x, y, [&](int k) { return search_distance(XTEL(k) - x, YTEL(k) - y); }, dmin);
      INTP(1, t) = kbest;
      if (kbest > 0 && on_boundary_string(kbest, NSTR, BNDSTR)) {
        INTP(0, t) = 0;
        CNTP(1, t) = XTRAPFUNC(dmin, DMAX);
        continue;
      }
      float dg = 1e20f;
      int g = 0;
      for (int k = NCELLS + 1; k <= NCELLSD; ++k) {
        const float d = search_distance(XTEL(k) - x, YTEL(k) - y);
        if (d < dg) {
          dg = d;
          g = k;
        }
      }
      INTP(0, t) = -1;
      INTP(1, t) = g;
      CNTP(1, t) = XTRAPFUNC(dg, DMAX);
    }
  }
  progress_line(100.0f);
}

void INTERP_COEF_CART2TEL(int NI, int NJ, float X0W, float Y0W, float ANGLEW, const Array1<float>& XI,
                          const Array1<float>& YJ, const Array1<float>& DXWAV, const Array1<float>& DYWAV, int N,
                          int ND, float X0F, float Y0F, float ANGLEF, const Array1<float>& XF,
                          const Array1<float>& YF, float DMAX, Array2<int>& INTP, Array2<float>& CNTP) {
  check_extent("INTERP_COEF_CART2TEL", "target arrays", std::min(XF.size(), YF.size()), std::max(N, 0));
  const Rotation rw(ANGLEW), rf(ANGLEF);
  // The flow cell centres in the wave grid's frame.
  Array1<float> xw(std::max({ND, N, 1}), 0.0f), yw(std::max({ND, N, 1}), 0.0f);
  for (int c = 1; c <= N; ++c) {
    const float xg = X0F + XF(c) * rf.c - YF(c) * rf.s;
    const float yg = Y0F + XF(c) * rf.s + YF(c) * rf.c;
    const float dx = xg - X0W, dy = yg - Y0W;
    xw(c) = dx * rw.c + dy * rw.s;
    yw(c) = -dx * rw.s + dy * rw.c;
  }
  cart_targets("INTERP_COEF_CART2TEL", NI, NJ, XI, YJ, DXWAV, DYWAV, N, ND, xw, yw, DMAX, 10000, true, INTP, CNTP);
}

void INTERP_COEF_CART2PTS(int NI, int NJ, float X0W, float Y0W, float ANGLEW, const Array1<float>& XI,
                          const Array1<float>& YJ, const Array1<float>& DXWAV, const Array1<float>& DYWAV, int ND,
                          int N, const Array1<float>& XPTS, const Array1<float>& YPTS, float DMAX,
                          Array2<int>& INTP, Array2<float>& CNTP) {
  check_extent("INTERP_COEF_CART2PTS", "point arrays", std::min(XPTS.size(), YPTS.size()), std::max(N, 0));
  const Rotation rw(ANGLEW);
  Array1<float> xw(std::max({ND, N, 1}), 0.0f), yw(std::max({ND, N, 1}), 0.0f);
  for (int p = 1; p <= N; ++p) {
    const float dx = XPTS(p) - X0W, dy = YPTS(p) - Y0W;
    xw(p) = dx * rw.c + dy * rw.s;
    yw(p) = -dx * rw.s + dy * rw.c;
  }
  cart_targets("INTERP_COEF_CART2PTS", NI, NJ, XI, YJ, DXWAV, DYWAV, N, ND, xw, yw, DMAX, 2000, false, INTP, CNTP);
}
