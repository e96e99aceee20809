/*
 * Builds small test grids as text, writes them to disk and loads them through the model's readers,
 * so that derivative tests run on geometry made the way the model makes it. Text from the
 * Cartesian, telescoping or triangle generators goes into grid_model, which returns a model with
 * geometry and wetness but no operators. setup_derivatives must follow before an operator is
 * evaluated or inspected. The remaining helpers sample a function at the cell centres and turn one
 * operator column into a list that can be compared with hand-worked entries.
 */
#include "derivatives/der_fixtures.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "derivatives/derivatives.h"
#include "geospatial/geospatial.h"
#include "geospatial/mesh_2dm.h"
#include "geospatial/mesh_geometry.h"
#include "interpolation/interpolation.h"
#include "support/mesh_text.h"

namespace fs = std::filesystem;

namespace {

// The tests run on one thread unless they compare thread counts themselves: the
// fixtures are small and a loaded machine makes every barrier expensive.
class OneThread : public testing::Environment {
 public:
  void SetUp() override { omp_set_num_threads(1); }
};
// Registered during static initialisation, before the tests run; GoogleTest takes ownership of the
// object. SetUp does not run between tests, so a test that raises the thread count has to put it
// back to one itself.
const testing::Environment* const one_thread = testing::AddGlobalTestEnvironment(new OneThread);

}  // namespace

std::unique_ptr<Model> grid_model(const fs::path& dir, const std::string& name, const std::string& text) {
  auto m = std::make_unique<Model>();
  GEO_DEFAULT(*m);
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "case";
  write_file(dir / name, text);
  // The text after the last dot selects the reader: "g.tel" gives "tel". Any suffix other than tel
  // and 2dm, or a name with no dot at all, ends up in the Cartesian branch.
  const std::string file = (dir / name).string(), ext = name.substr(name.rfind('.') + 1);
  if (ext == "tel") {
    m->geo.TELFILE = file;
    m->geo.IGRIDTYPE = GRID_TELESCOPING;
    READ_TEL(*m);
    GEO_INIT_CART(*m);
  } else if (ext == "2dm") {
    m->geo.GRDFILE = file;
    m->geo.IGRIDTYPE = GRID_MESH;
    READ_2DM(*m);
    GEO_INIT_POLY(*m);
  } else {
    m->geo.GRDFILE = file;
    READ_GRID_CART(*m);
    GEO_INIT_CART(*m);
  }
  // The wetness arrays can be sized only now, since NCELLSD, the cell count with ghosts, comes
  // from the geometry built above.
  m->flow.IWET.allocate(m->geo.NCELLSD, 1);
  m->flow.IWET1.allocate(m->geo.NCELLSD, 1);
  return m;
}

std::string cart_text(const std::vector<float>& widths, const std::vector<float>& heights) {
  std::ostringstream s;
  s << "GRID_TYPE RECTILINEAR\nGRID_NUMBER_CELLS_X " << widths.size() << "\nGRID_NUMBER_CELLS_Y " << heights.size()
    << "\nGRID_RESOLUTION_X_BEGIN\n";
  for (float w : widths) s << w << "\n";
  s << "GRID_RESOLUTION_X_END\nGRID_RESOLUTION_Y_BEGIN\n";
  for (float h : heights) s << h << "\n";
  s << "GRID_RESOLUTION_Y_END\nGRID_DEPTHS_BEGIN\n";
  for (std::size_t j = 0; j < heights.size(); ++j) {
    for (std::size_t i = 0; i < widths.size(); ++i) s << "1 ";
    s << "\n";
  }
  s << "GRID_DEPTHS_END\n";
  return s.str();
}

std::string cart_uniform_text(int nx, int ny, float h) {
  return cart_text(std::vector<float>(nx, h), std::vector<float>(ny, h));
}

// A row holds number, centre x and y, size x and y, two neighbour slots for each of north, east,
// south and west, then depth; 0 is an empty slot. Cell 1 lists 2 and 3 to the east, and both list
// 1 to the west.
const char* const TEL_STEP3 =
    "step\n0 0 0 3\n"
    "1 10 10 20 20  0 0 2 3  0 0 0 0  1.0\n"
    "2 25 15 10 10  0 0 0 0  3 0 1 0  1.0\n"
    "3 25  5 10 10  2 0 0 0  0 0 1 0  1.0\n";

namespace {

struct Rect {
  double x, y, dx, dy;  // centre and size
};

// Neighbours of side s (1 N, 2 E, 3 S, 4 W) of cell a: cells sharing a stretch of that
// side, in the slot order of the telescoping file (N: west half first, E: north half
// first, S: east half first, W: south half first).
std::vector<int> side_neighbours(const std::vector<Rect>& cells, int a, int s) {
  const Rect& r = cells[a];
  const double eps = 1e-6;
  std::vector<std::pair<double, int>> found;
  for (int b = 0; b < static_cast<int>(cells.size()); ++b) {
    if (b == a) continue;
    const Rect& q = cells[b];
    const bool vertical = s == 2 || s == 4;
    const double line = s == 1 ? r.y + r.dy / 2 : s == 3 ? r.y - r.dy / 2 : s == 2 ? r.x + r.dx / 2 : r.x - r.dx / 2;
    const double qline = s == 1 ? q.y - q.dy / 2 : s == 3 ? q.y + q.dy / 2 : s == 2 ? q.x - q.dx / 2 : q.x + q.dx / 2;
    if (std::fabs(line - qline) > eps) continue;
    const double lo = vertical ? r.y - r.dy / 2 : r.x - r.dx / 2, hi = vertical ? r.y + r.dy / 2 : r.x + r.dx / 2;
    const double qlo = vertical ? q.y - q.dy / 2 : q.x - q.dx / 2, qhi = vertical ? q.y + q.dy / 2 : q.x + q.dx / 2;
    // The shared stretch must have real length, so cells that only touch at a corner are left out:
    // 0..20 against 20..40 overlaps by 0.
    if (std::min(hi, qhi) - std::max(lo, qlo) <= eps) continue;
    const double along = vertical ? q.y : q.x;
    // Slot order: N west first (increasing x), E north first (decreasing y), S east
    // first (decreasing x), W south first (increasing y).
    found.push_back({(s == 2 || s == 3) ? -along : along, b});
  }
  // Ascending order gives the slot order because east and south keys were negated: centres at y =
  // 15 and y = 5 become -15 and -5, which puts the northern cell first.
  std::sort(found.begin(), found.end());
  std::vector<int> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

}  // namespace

std::string tel_text(int nx, int ny, float h, int i0, int i1, int j0, int j1) {
  std::vector<Rect> cells;
  const double H = 2.0 * h;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double xc = (i + 0.5) * H, yc = (j + 0.5) * H;
      if (i >= i0 && i <= i1 && j >= j0 && j <= j1) {
        // The four fine centres sit h / 2 either side of the coarse centre. With h = 1, column 1
        // has its centre at x = 3 and its fine cells at 2.5 and 3.5.
        for (int b = 0; b < 2; ++b)
          for (int a = 0; a < 2; ++a) cells.push_back({xc + (a - 0.5) * h, yc + (b - 0.5) * h, h, h});
      } else {
        cells.push_back({xc, yc, H, H});
      }
    }
  std::ostringstream s;
  s << "telescoping test grid\n0.0 0.0 0.0 " << cells.size() << "\n";
  for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
    const Rect& r = cells[c];
    s << c + 1 << " " << r.x << " " << r.y << " " << r.dx << " " << r.dy;
    for (int side = 1; side <= 4; ++side) {
      std::vector<int> nb = side_neighbours(cells, c, side);
      // Missing neighbours are padded with -1, which the + 1 below turns into the file's 0 for an
      // empty slot. Two slots are enough because a coarse cell is split only once, so a side meets
      // at most two cells.
      nb.resize(2, -1);
      s << " " << nb[0] + 1 << " " << nb[1] + 1;
    }
    s << " 1.0\n";
  }
  return s.str();
}

std::string tri_mesh_text(int n, float side, float jitter) {
  return tri_mesh_2dm(n, n, side / n, jitter, false);
}

Array1<float> sample(const GEO_DEF& g, const std::function<double(double, double)>& f) {
  Array1<float> v(g.NCELLSD, 0.0f);
  for (int i = 1; i <= g.NCELLSD; ++i) v(i) = static_cast<float>(f(g.X(i), g.Y(i)));
  return v;
}

void setup_derivatives(Model& m, int scheme, int ilim, int ipow) {
  INTERP_INIT(m);
  // DER_DEFAULT resets scheme, power and limiter, so the caller's values have to be written after
  // it, and before DER_INIT builds the operators from them.
  DER_DEFAULT(m);
  m.der.IDER = scheme;
  m.der.ILIM = ilim;
  m.der.IPOW = ipow;
  DER_INIT(m);
}

Column column(const GRAD_OPERATOR& op, int c) {
  Column col;
  for (int k = 1; k <= op.NCX(c); ++k) col.x.push_back({op.ICX(k, c), op.WCX(k, c)});
  for (int k = 1; k <= op.NCY(c); ++k) col.y.push_back({op.ICY(k, c), op.WCY(k, c)});
  return col;
}

void expect_entries(const std::vector<std::pair<int, float>>& got, const std::vector<std::pair<int, float>>& want,
                    const std::string& what) {
  // A failed ASSERT leaves only this helper, not the calling test. It keeps the loop from indexing
  // past a shorter list; entries are then compared position by position, so their order matters
  // too.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t j = 0; j < want.size(); ++j) {
    EXPECT_EQ(got[j].first, want[j].first) << what << " entry " << j;
    EXPECT_NEAR(got[j].second, want[j].second, 1e-6) << what << " entry " << j;
  }
}
