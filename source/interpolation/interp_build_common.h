// Helpers shared by the weight set builders: grid placement, the search distance, the
// progress lines, the regular-corner flags of Cartesian and telescoping cells and the
// triangle fan of a cell.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "geospatial/geom_lib.h"
#include "utilities/array.h"

namespace interp_build {

// Cosine and sine of a grid angle in degrees, with the single-precision factor of
// degrees to radians.
struct Rotation {
  float c, s;
  explicit Rotation(float degrees)
      : c(std::cos(degrees * 0.017453292f)), s(std::sin(degrees * 0.017453292f)) {}
};

// Distance of the nearest-point searches.
inline float search_distance(float dx, float dy) { return std::sqrt(dx * dx + 1e-15f + dy * dy); }

// "  Percent complete: " with the percentage in two decimals, console only.
void progress_line(float percent);

// Flags of the cells 1..N that are the south-west corner of a rectangle of regular
// centres: one north and one east face, an east neighbour with one north face of its
// own and a cell north of that. Faces 1 and 2 of such a cell are its north and east
// faces.
Array1<int> rectangle_corners(int N, int ND, const Array2<int>& C2CF, const Array2<int>& IDF, const Array1<int>& NCF);

// The first triangle of the fan of cell k (its centre and the centres of two
// consecutive face neighbours, the last pair closing on the first face) that holds
// (x, y), skipping pairs with a neighbour outside 1..NSRC. On success the corners are
// in XT, YT and the neighbours in KA, KB.
bool fan_triangle(int k, float x, float y, int NSRC, const Array1<int>& NCF, const Array2<int>& C2CF,
                  const Array1<float>& XC, const Array1<float>& YC, int& KA, int& KB, TRI_XY& XT, TRI_XY& YT);

// Free-format report lines: a label and its values, as list-directed output writes them.
std::string ld_value(const char* label, float v);
std::string ld_list(const char* label, const Array1<float>& v, int n);
template <std::size_t N>
std::string ld_list(const char* label, const std::array<float, N>& v) {
  Array1<float> a(static_cast<int>(N), 0.0f);
  for (std::size_t k = 0; k < N; ++k) a(static_cast<int>(k) + 1) = v[k];
  return ld_list(label, a, static_cast<int>(N));
}

// Column t of a source-list set: the rectangle of corner cells k, its east, north-east
// and north neighbours with the bilinear weights of (s, t) in it; the triangle of k and
// its face neighbours ka, kb with the weights W.
void set_rectangle(Array2<int>& INTP, Array2<float>& CNTP, int t, int k, int ke, int kne, int kn, float s, float tt);
void set_triangle(Array2<int>& INTP, Array2<float>& CNTP, int t, int k, int ka, int kb, const TRI_XY& W);

// The cell of list entry p, stopped when it lies outside 1..n or beyond the centre
// arrays of the listed grid.
int listed_cell(const std::string& who, const Array1<int>& LIST, int p, int n, const Array1<float>& X,
                const Array1<float>& Y);

// The cells 1..n filed by the squares of a raster that their boxes overlap, each
// square's cells in ascending order: the cells whose box may hold a point are those of
// its square, so a search for the first cell in order that passes a test confined to
// its box reads a few cells instead of every cell. The raster's squares are about the
// size of a box, and there are at most four times as many as cells.
class BoxIndex {
 public:
  struct Box {
    float xlo, xhi, ylo, yhi;
  };
  BoxIndex(int n, const std::vector<Box>& boxes);  // boxes[k - 1] of cell k
  // The cells whose boxes may hold (x, y), ascending; none outside every box.
  std::span<const int> near(float x, float y) const;
  // Of cells filed by their centres (boxes of no size), the first in order of those
  // nearest (x, y) by dist(k), which is at least the distance between the centre and
  // the point less a part in 10^6: the squares are read ring by ring about the point's
  // square until every square left lies farther than the nearest found. 0 and 1e20
  // when nothing is filed.
  template <class Dist>
  int nearest(float x, float y, Dist dist, float& dmin) const;

 private:
  double x0_ = 0.0, y0_ = 0.0, size_ = 1.0;
  int nx_ = 0, ny_ = 0;
  std::vector<int> start_, cells_;
};

template <class Dist>
int BoxIndex::nearest(float x, float y, Dist dist, float& dmin) const {
  dmin = 1e20f;
  int best = 0;
  if (nx_ == 0) return best;
  auto visit = [&](int i, int j) {
    const std::size_t q = static_cast<std::size_t>(j) * nx_ + i;
    for (int p = start_[q]; p < start_[q + 1]; ++p) {
      const int k = cells_[static_cast<std::size_t>(p)];
      const float d = dist(k);
      if (d < dmin || (d == dmin && k < best)) dmin = d, best = k;
    }
  };
  const double u = (static_cast<double>(x) - x0_) / size_, v = (static_cast<double>(y) - y0_) / size_;
  const int ci = std::isfinite(u) ? static_cast<int>(std::clamp(std::floor(u), 0.0, nx_ - 1.0)) : 0;
  const int cj = std::isfinite(v) ? static_cast<int>(std::clamp(std::floor(v), 0.0, ny_ - 1.0)) : 0;
  for (int r = 0;; ++r) {
    const int i0 = ci - r, i1 = ci + r, j0 = cj - r, j1 = cj + r;
    for (int j = std::max(j0, 0); j <= std::min(j1, ny_ - 1); ++j)
      if (j == j0 || j == j1) {
        for (int i = std::max(i0, 0); i <= std::min(i1, nx_ - 1); ++i) visit(i, j);
      } else {
        if (i0 >= 0) visit(i0, j);
        if (i1 <= nx_ - 1 && i1 != i0) visit(i1, j);
      }
    // The squares not read lie beyond a side of the block read: the nearest of those
    // half-planes bounds their distance.
    double bound = 1e300;
    if (i0 > 0) bound = std::min(bound, x - (x0_ + i0 * size_));
    if (i1 < nx_ - 1) bound = std::min(bound, x0_ + (i1 + 1) * size_ - x);
    if (j0 > 0) bound = std::min(bound, y - (y0_ + j0 * size_));
    if (j1 < ny_ - 1) bound = std::min(bound, y0_ + (j1 + 1) * size_ - y);
    if (bound == 1e300) break;
    if (best > 0 && bound > 1.00001 * dmin + 1e-6) break;
  }
  return best;
}

// Stops the run when an array is shorter than the count it must hold.
void check_extent(const std::string& who, const std::string& what, int have, int need);

}  // namespace interp_build
