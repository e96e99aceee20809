// Helpers shared by the weight set builders.
#include "interpolation/interp_build_common.h"

#include <algorithm>
#include <cmath>

#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace interp_build {

// Builds a uniform grid of buckets in compressed form: bucket q owns the entries start_[q] up to,
// but not including, start_[q + 1] of cells_, and a box is entered in each bucket it touches. near
// then reads one bucket instead of testing all n boxes.
BoxIndex::BoxIndex(int n, const std::vector<Box>& boxes) {
  // The extent of the boxes and their mean size; every box grows by a margin that
  // keeps the tests' rounding inside it.
  double xlo = 1e300, xhi = -1e300, ylo = 1e300, yhi = -1e300, sum = 0.0;
  int counted = 0;
  for (int k = 0; k < n; ++k) {
    const Box& b = boxes[static_cast<std::size_t>(k)];
    // The negated test also drops boxes with a NaN bound. The filling loop below must skip exactly
    // the same boxes.
    if (!(b.xlo <= b.xhi && b.ylo <= b.yhi)) continue;
    xlo = std::min(xlo, static_cast<double>(b.xlo));
    xhi = std::max(xhi, static_cast<double>(b.xhi));
    ylo = std::min(ylo, static_cast<double>(b.ylo));
    yhi = std::max(yhi, static_cast<double>(b.yhi));
    sum += std::max(static_cast<double>(b.xhi) - b.xlo, static_cast<double>(b.yhi) - b.ylo);
    ++counted;
  }
  if (counted == 0) return;
  const double margin = 1e-5 * (std::max(std::fabs(xlo), std::fabs(xhi)) + std::max(std::fabs(ylo), std::fabs(yhi)) +
                                (xhi - xlo) + (yhi - ylo)) + 1e-6;
  xlo -= margin, xhi += margin, ylo -= margin, yhi += margin;
  const double w = xhi - xlo, h = yhi - ylo;
  // Buckets are about as large as the mean box. The floor keeps the size above zero when every box
  // is a single point.
  size_ = std::max(sum / counted, 1e-6 * std::max(w, h));
  const double most = 4.0 * n + 16.0;
  // Bounds the memory when small boxes lie far apart: 100 unit boxes over 1000 by 1000 would need
  // about a million buckets against a limit of 416, so the size becomes about 51.4 and the grid 20
  // by 20.
  if ((w / size_ + 1.0) * (h / size_ + 1.0) > most) size_ = std::sqrt(w * h / most) + std::max(w, h) / most;
  x0_ = xlo, y0_ = ylo;
  nx_ = static_cast<int>(w / size_) + 1;
  ny_ = static_cast<int>(h / size_) + 1;
  // Clamping catches box edges that the margin or rounding pushes just outside the grid.
  auto column = [&](double x) { return std::clamp(static_cast<int>(std::floor((x - x0_) / size_)), 0, nx_ - 1); };
  auto row = [&](double y) { return std::clamp(static_cast<int>(std::floor((y - y0_) / size_)), 0, ny_ - 1); };
  // Counts, then the cells in ascending order.
  start_.assign(static_cast<std::size_t>(nx_) * ny_ + 1, 0);
  // The first pass counts one place further on, so that the running sum gives start offsets:
  // counts 2, 0, 1 become 0, 2, 2, 3. The second pass writes the cells, numbered from 1, and needs
  // the same loops as the first.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<int> fill;
    if (pass == 1) {
      for (std::size_t q = 1; q < start_.size(); ++q) start_[q] += start_[q - 1];
      cells_.assign(static_cast<std::size_t>(start_.back()), 0);
      fill.assign(start_.begin(), start_.end() - 1);
    }
    for (int k = 0; k < n; ++k) {
      const Box& b = boxes[static_cast<std::size_t>(k)];
      if (!(b.xlo <= b.xhi && b.ylo <= b.yhi)) continue;
      for (int j = row(b.ylo - margin); j <= row(b.yhi + margin); ++j)
        for (int i = column(b.xlo - margin); i <= column(b.xhi + margin); ++i) {
          const std::size_t q = static_cast<std::size_t>(j) * nx_ + i;
          if (pass == 0)
            ++start_[q + 1];
          else
            cells_[static_cast<std::size_t>(fill[q]++)] = k + 1;
        }
    }
  }
}

// Returns candidates only, in ascending order; the caller still has to test each one. The span
// points into cells_, so it must not outlive the index.
std::span<const int> BoxIndex::near(float x, float y) const {
  if (nx_ == 0) return {};
  const double u = (static_cast<double>(x) - x0_) / size_, v = (static_cast<double>(y) - y0_) / size_;
  // Written as a negation so that NaN coordinates also give an empty span, before the casts to
  // int.
  if (!(u >= 0.0 && u < nx_ && v >= 0.0 && v < ny_)) return {};
  const std::size_t q = static_cast<std::size_t>(static_cast<int>(v)) * nx_ + static_cast<int>(u);
  return {cells_.data() + start_[q], cells_.data() + start_[q + 1]};
}

void progress_line(float percent) { diag_write_screen({"  Percent complete: " + fmt_f(percent, 6, 2)}); }

// Flags cell k when it and its neighbour ke across face 2 are both unsplit in direction 1, k is
// also unsplit in direction 2, and ke has a neighbour across face 1. ke may lie above N, up to ND.
Array1<int> rectangle_corners(int N, int ND, const Array2<int>& C2CF, const Array2<int>& IDF, const Array1<int>& NCF) {
  Array1<int> flag(ND > N ? ND : N, 0);
  auto count = [&](int c, int dir) {
    int n = 0;
    for (int f = 1; f <= NCF(c); ++f) n += IDF(f, c) == dir ? 1 : 0;
    return n;
  };
  for (int k = 1; k <= N; ++k) {
    if (count(k, 1) != 1 || count(k, 2) != 1) continue;
    const int ke = C2CF(2, k);
    if (ke < 1 || ke > ND) continue;
    if (count(ke, 1) != 1 || C2CF(1, ke) <= 0) continue;
    flag(k) = 1;
  }
  return flag;
}

// Tests the triangles formed by the centre of k and two successive neighbours, closing the ring:
// four faces give the pairs 1-2, 2-3, 3-4 and 4-1. The first hit wins; without one KA and KB stay
// unchanged, though XT and YT may have been overwritten.
bool fan_triangle(int k, float x, float y, int NSRC, const Array1<int>& NCF, const Array2<int>& C2CF,
                  const Array1<float>& XC, const Array1<float>& YC, int& KA, int& KB, TRI_XY& XT, TRI_XY& YT) {
  const int nf = NCF(k);
  for (int f = 1; f <= nf; ++f) {
    const int ka = C2CF(f, k);
    const int kb = C2CF(f < nf ? f + 1 : 1, k);
    if (ka < 1 || ka > NSRC || kb < 1 || kb > NSRC) continue;
    XT = {XC(k), XC(ka), XC(kb)};
    YT = {YC(k), YC(ka), YC(kb)};
    if (INTRIANGLE(x, y, XT, YT)) {
      KA = ka;
      KB = kb;
      return true;
    }
  }
  return false;
}

std::string ld_value(const char* label, float v) {
  ListDirected l;
  l << label << v;
  return l.str();
}

std::string ld_list(const char* label, const Array1<float>& v, int n) {
  ListDirected l;
  l << label;
  for (int k = 1; k <= n; ++k) l << v(k);
  return l.str();
}

// Bilinear weights, with s running from k to ke and tt from k to kn. They sum to 1: s = 0.25 and
// tt = 0.5 give 0.375, 0.125, 0.125, 0.375. Row 0 holds the number of points.
void set_rectangle(Array2<int>& INTP, Array2<float>& CNTP, int t, int k, int ke, int kne, int kn, float s, float tt) {
  INTP(0, t) = 4;
  INTP(1, t) = k;
  INTP(2, t) = ke;
  INTP(3, t) = kne;
  INTP(4, t) = kn;
  CNTP(1, t) = (1.0f - s) * (1.0f - tt);
  CNTP(2, t) = s * (1.0f - tt);
  CNTP(3, t) = s * tt;
  CNTP(4, t) = (1.0f - s) * tt;
}

void set_triangle(Array2<int>& INTP, Array2<float>& CNTP, int t, int k, int ka, int kb, const TRI_XY& W) {
  INTP(0, t) = 3;
  INTP(1, t) = k;
  INTP(2, t) = ka;
  INTP(3, t) = kb;
  // W counts from 0, the rows of CNTP from 1.
  for (int q = 0; q < 3; ++q) CNTP(q + 1, t) = W[q];
}

// Checks the cell number against both coordinate arrays as well as n, so the caller can index X
// and Y with the result.
int listed_cell(const std::string& who, const Array1<int>& LIST, int p, int n, const Array1<float>& X,
                const Array1<float>& Y) {
  const int q = LIST(p);
  if (q < 1 || q > n || q > X.size() || q > Y.size())
    DIAG_PRINT_ERROR("Interpolation weights: a listed cell is not a cell of the grid", "  " + who,
                     "  List entry " + fmt_i0(p) + ": cell " + fmt_i0(q));
  return q;
}

void check_extent(const std::string& who, const std::string& what, int have, int need) {
  if (have < need)
    DIAG_PRINT_ERROR("Interpolation weights: an array is shorter than its count", "  " + who,
                     "  " + what + ": " + fmt_i0(have) + " entries for " + fmt_i0(need));
}

}  // namespace interp_build
