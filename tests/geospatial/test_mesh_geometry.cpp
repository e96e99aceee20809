// Finite-volume geometry of meshes: areas, centroids, face vectors, ghost cells,
// distances across faces, owned-face lists and the extended stencil.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "geospatial/mesh_geometry.h"
#include "geospatial/mesh_test_fixture.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

struct Outline {
  std::vector<float> x, y;
};

bool inside(const Outline& o, float x, float y) {
  bool in = false;
  const std::size_t n = o.x.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++)
    if ((o.y[i] > y) != (o.y[j] > y) && x < (o.x[j] - o.x[i]) * (y - o.y[i]) / (o.y[j] - o.y[i]) + o.x[i]) in = !in;
  return in;
}

double shoelace(const Outline& o) {
  double s = 0.0;
  for (std::size_t i = 0; i < o.x.size(); ++i) {
    const std::size_t j = (i + 1) % o.x.size();
    s += double(o.x[i]) * o.y[j] - double(o.x[j]) * o.y[i];
  }
  return 0.5 * std::fabs(s);
}

// Distance from (px, py) to the segment a-b.
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
  t = std::max(0.0, std::min(1.0, t));
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

Outline cell_outline(const GEO_DEF& g, int i) {
  Outline o;
  for (int k = 1; k <= g.NCFACE(i); ++k) {
    o.x.push_back(g.XN(g.CELL2NODE(k, i)));
    o.y.push_back(g.YN(g.CELL2NODE(k, i)));
  }
  return o;
}

// Every face once through the owned-face lists, and Euler's formula for a mesh
// without holes.
void expect_faces_listed_once(const GEO_DEF& g) {
  std::set<std::pair<int, int>> faces;
  int listed = 0;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int m = 1; m <= g.NXYFACE(i); ++m) {
      const int k = g.KXYFACE(m, i), n = g.NCFACE(i);
      const int a = g.CELL2NODE(k, i), b = g.CELL2NODE(k < n ? k + 1 : 1, i);
      faces.insert({std::min(a, b), std::max(a, b)});
      ++listed;
    }
  EXPECT_EQ(static_cast<int>(faces.size()), listed);
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int a = g.CELL2NODE(k, i), b = g.CELL2NODE(k < g.NCFACE(i) ? k + 1 : 1, i);
      EXPECT_TRUE(faces.count({std::min(a, b), std::max(a, b)})) << "cell " << i << " face " << k;
    }
  for (int gh = g.NCELLS + 1; gh <= g.NCELLSD; ++gh) EXPECT_EQ(g.NXYFACE(gh), 0);
  EXPECT_EQ(g.NNODES - listed + g.NCELLS, 1);
}

// A dart (reflex vertex at node 3, its centroid beyond the line of its face 2), the
// convex quadrilateral that completes the square, and a triangle on the east side.
const std::string kDartMesh =
    "MESH2D\n"
    "E4Q 1 1 2 3 4 1\n"
    "E4Q 2 2 5 4 3 1\n"
    "E3T 3 2 6 5 1\n"
    "ND 1 0.0 0.0 1.0\n"
    "ND 2 4.0 0.0 2.0\n"
    "ND 3 0.8 0.8 3.0\n"
    "ND 4 0.0 4.0 4.0\n"
    "ND 5 4.0 4.0 5.0\n"
    "ND 6 6.0 2.0 6.0\n";

std::string fan(int n) {
  std::string s = "MESH2D\n";
  for (int t = 1; t <= n; ++t)
    s += "E3T " + std::to_string(t) + " 1 " + std::to_string(t + 1) + " " + std::to_string(t < n ? t + 2 : 2) + " 1\n";
  s += "ND 1 0 0 1\n";
  for (int k = 0; k < n; ++k) {
    const double a = 2.0 * 3.14159265358979 * k / n;
    s += "ND " + std::to_string(k + 2) + " " + std::to_string(10.0 * std::cos(a)) + " " +
         std::to_string(10.0 * std::sin(a)) + " 1\n";
  }
  return s;
}

int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

}  // namespace

TEST(MeshGeometry, unit_square_cell_and_its_mirrored_ghosts) {
  MeshRun r;
  r.read("E4Q 1 1 2 3 4 1\nND 1 0 0 1\nND 2 1 0 2\nND 3 1 1 3\nND 4 0 1 6\n");
  GEO_INIT_POLY(r.m);
  const GEO_DEF& g = r.m.geo;
  EXPECT_FLOAT_EQ(g.AREAP(1), 1.0f);
  EXPECT_FLOAT_EQ(g.X(1), 0.5f);
  EXPECT_FLOAT_EQ(g.Y(1), 0.5f);
  EXPECT_FLOAT_EQ(g.ZB(1), -3.0f);
  ASSERT_EQ(g.CELL2CELL(1, 1), 2);  // the ghost below the side y = 0
  EXPECT_FLOAT_EQ(g.X(2), 0.5f);
  EXPECT_FLOAT_EQ(g.Y(2), -0.5f);
  EXPECT_FLOAT_EQ(g.AREAP(2), 1.0f);
  EXPECT_FLOAT_EQ(g.ZB(2), -3.0f);
  EXPECT_FLOAT_EQ(g.FNY(1, 2), 1.0f);
  EXPECT_FLOAT_EQ(g.RY(1, 2), 0.5f);
  EXPECT_FLOAT_EQ(g.RNY(1, 2), 0.5f);
  EXPECT_FLOAT_EQ(g.DN(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(g.DC(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(g.DSXY(1, 1), 1.0f);
  EXPECT_FLOAT_EQ(g.DNY(1, 1), -1.0f);
  EXPECT_EQ(g.NXYFACE(1), 4);
  for (int m = 1; m <= 4; ++m) EXPECT_EQ(g.KXYFACE(m, 1), m);
  EXPECT_EQ(g.AREAPMIN, 1.0f);
  EXPECT_EQ(g.AREAPMAX, 1.0f);
  EXPECT_EQ(g.AREAPAVG, 1.0f);
  EXPECT_EQ(g.NCELLSPOLY, 1);
  for (int gh = 2; gh <= 5; ++gh) {
    const int kf = g.LLEC2LLEC(1, gh);
    EXPECT_FLOAT_EQ(g.DN(1, gh), g.DC(1, gh));
    EXPECT_FLOAT_EQ(g.FNX(1, gh), -g.FNX(kf, 1));
    EXPECT_FLOAT_EQ(g.DS(1, gh), 1.0f);
  }
}

TEST(MeshGeometry, two_triangles_list_the_shared_face_once) {
  MeshRun r;
  r.read("E3T 1 1 2 3 1\nE3T 2 3 2 4 1\nND 1 0 0 1\nND 2 1 0 1\nND 3 0 1 1\nND 4 1 1 1\n");
  GEO_INIT_POLY(r.m);
  const GEO_DEF& g = r.m.geo;
  EXPECT_EQ(g.NXYFACE(1), 3);
  EXPECT_EQ(g.NXYFACE(2), 2);
  EXPECT_EQ(g.NXYFACE(1) + g.NXYFACE(2), 5);
  expect_faces_listed_once(g);
}

TEST(MeshGeometry, mesh_with_a_non_convex_quadrilateral) {
  MeshRun r;
  r.read(kDartMesh);
  GEO_INIT_POLY(r.m);
  const GEO_DEF& g = r.m.geo;
  const Outline domain{{0, 4, 6, 4, 0}, {0, 0, 2, 4, 4}};

  float total = 0.0f;
  for (int i = 1; i <= g.NCELLS; ++i) {
    total += g.AREAP(i);
    const Outline cell = cell_outline(g, i);
    EXPECT_NEAR(g.AREAP(i), shoelace(cell), 1e-5) << "cell " << i;
    // Area centroid from the triangles of a fan about vertex 1, in double precision.
    double ax = 0.0, ay = 0.0, at = 0.0;
    for (std::size_t v = 1; v + 1 < cell.x.size(); ++v) {
      const double t = 0.5 * ((cell.x[v] - cell.x[0]) * double(cell.y[v + 1] - cell.y[0]) -
                              (cell.x[v + 1] - cell.x[0]) * double(cell.y[v] - cell.y[0]));
      ax += t * (cell.x[0] + cell.x[v] + cell.x[v + 1]) / 3.0;
      ay += t * (cell.y[0] + cell.y[v] + cell.y[v + 1]) / 3.0;
      at += t;
    }
    EXPECT_NEAR(g.X(i), ax / at, 1e-5) << "cell " << i;
    EXPECT_NEAR(g.Y(i), ay / at, 1e-5) << "cell " << i;
    float sx = 0.0f, sy = 0.0f;
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      sx += g.DSX(k, i);
      sy += g.DSY(k, i);
      const int nb = g.CELL2CELL(k, i), kk = g.LLEC2LLEC(k, i);
      // The neighbour sees the same face with the opposite normal.
      EXPECT_NEAR(g.FNX(kk, nb), -g.FNX(k, i), 1e-6f);
      EXPECT_NEAR(g.FNY(kk, nb), -g.FNY(k, i), 1e-6f);
      // Outward: a step from the face midpoint along the normal leaves the cell.
      const float mx = g.X(i) + g.RX(k, i), my = g.Y(i) + g.RY(k, i);
      EXPECT_FALSE(inside(cell, mx + 1e-3f * g.FNX(k, i), my + 1e-3f * g.FNY(k, i))) << i << " " << k;
      EXPECT_TRUE(inside(cell, mx - 1e-3f * g.FNX(k, i), my - 1e-3f * g.FNY(k, i))) << i << " " << k;
      if (nb > g.NCELLS) { EXPECT_FALSE(inside(domain, mx + 1e-3f * g.FNX(k, i), my + 1e-3f * g.FNY(k, i))); }
      // The reconstruction point of a convex cell lies in the cell or on its boundary.
      const float px = g.X(i) + g.RPX(k, i), py = g.Y(i) + g.RPY(k, i);
      double dmin = 1e9;
      for (std::size_t v = 0; v < cell.x.size(); ++v) {
        const std::size_t w = (v + 1) % cell.x.size();
        dmin = std::min(dmin, segment_distance(px, py, cell.x[v], cell.y[v], cell.x[w], cell.y[w]));
      }
      if (i > 1) { EXPECT_TRUE(inside(cell, px, py) || dmin < 1e-5) << "cell " << i << " face " << k; }
      EXPECT_NEAR(g.RPX(k, i) + g.RNX(k, i), g.RX(k, i), 1e-5f);
      EXPECT_GT(g.DN(k, i), 0.0f);
      EXPECT_FLOAT_EQ(g.DSXY(k, i), g.DS(k, i) / g.DN(k, i));
    }
    EXPECT_NEAR(sx, 0.0f, 1e-5f);
    EXPECT_NEAR(sy, 0.0f, 1e-5f);
  }
  EXPECT_NEAR(total, shoelace(domain), 1e-4);
  EXPECT_FLOAT_EQ(g.AREAPMAX, std::max({g.AREAP(1), g.AREAP(2), g.AREAP(3)}));
  EXPECT_FLOAT_EQ(g.AREAPAVG, total / 3.0f);

  // The dart's centroid lies in its notch, beyond the lines of faces 2 and 3, yet their
  // normals point out of the dart (checked above). Its base is face 1; the reconstruction point projected from its
  // midpoint (2, 0) runs vertically out of the cell and comes back onto face 2.
  EXPECT_NEAR(g.X(1) + g.RPX(1, 1), 2.0f, 1e-5f);
  EXPECT_NEAR(g.Y(1) + g.RPY(1, 1), 0.5f, 1e-5f);

  // Ghosts of the convex cells are their centres mirrored across the face line.
  for (int gh = g.NCELLS + 1; gh <= g.NCELLSD; ++gh) {
    const int ic = g.CELL2CELL(1, gh), kf = g.LLEC2LLEC(1, gh);
    if (ic == 1) continue;
    const float mx = g.X(ic) + g.RX(kf, ic), my = g.Y(ic) + g.RY(kf, ic);
    const float d = (g.X(ic) - mx) * g.FNX(kf, ic) + (g.Y(ic) - my) * g.FNY(kf, ic);
    EXPECT_NEAR(g.X(gh), g.X(ic) - 2.0f * d * g.FNX(kf, ic), 1e-5f);
    EXPECT_NEAR(g.Y(gh), g.Y(ic) - 2.0f * d * g.FNY(kf, ic), 1e-5f);
    EXPECT_NEAR(g.DN(1, gh), g.DC(1, gh), 1e-5f);
  }
  expect_faces_listed_once(g);
}

TEST(MeshGeometry, extended_stencil_of_a_quadrilateral_patch_holds_the_diagonals) {
  MeshRun r;
  r.read(quad_patch(3, 3));
  GEO_INIT_POLY(r.m);
  const GEO_DEF& g = r.m.geo;
  EXPECT_EQ(g.NMAXEXT, 12);
  // Centre cell 5 has nodes 6, 7, 11, 10: the diagonal cells 1, 3, 9, 7 in that order.
  ASSERT_EQ(g.NCNODE(5), 4);
  EXPECT_EQ(g.CELL2EXTCELL(1, 5), 1);
  EXPECT_EQ(g.CELL2EXTCELL(2, 5), 3);
  EXPECT_EQ(g.CELL2EXTCELL(3, 5), 9);
  EXPECT_EQ(g.CELL2EXTCELL(4, 5), 7);
  expect_faces_listed_once(g);
}

TEST(MeshGeometry, extended_stencil_stops_at_twelve_cells_with_one_warning_each) {
  // In a fan of n triangles every cell shares the centre with n - 3 cells and each
  // outer node with one more ghost: n - 1 candidates.
  for (int n : {13, 14}) {
    MeshRun r;
    r.read(fan(n));
    GEO_INIT_POLY(r.m);
    const GEO_DEF& g = r.m.geo;
    EXPECT_EQ(g.NNCELL(1), n);
    for (int i = 1; i <= n; ++i) EXPECT_EQ(g.NCNODE(i), std::min(n - 1, 12));
    EXPECT_EQ(count_of(r.cap.screen(), "WARNING: Reached limit for extended stencil\n"), n > 13 ? n : 0);
  }
}

TEST(MeshGeometry, degenerate_cells_stop_the_run_naming_the_element) {
  struct Case {
    std::string text;
    std::string reason;
  };
  const std::string good = "E3T 1 1 2 3 1\n";
  const Case cases[] = {
      {good + "E3T 2 3 2 4 1\nND 1 0 0 1\nND 2 1 0 1\nND 3 0 1 1\nND 4 1 0 1\n",
       (ListDirected() << "  Zero-length face from node" << 2 << "to node" << 4).str()},
      {good + "E3T 2 2 4 3 1\nND 1 0 0 1\nND 2 1 0 1\nND 3 0 1 1\nND 4 0.5 0.5 1\n", "  The cell has no area"},
      // Nodes listed clockwise, in a triangle and in a quadrilateral.
      {good + "E3T 2 3 2 4 1\nND 1 0 0 1\nND 2 1 0 1\nND 3 0 1 1\nND 4 0.2 0.2 1\n",
       "  The cell's nodes do not run counter-clockwise (signed area not positive)"},
      {good + "E4Q 2 2 3 5 4 1\nND 1 0 0 1\nND 2 1 0 1\nND 3 0 1 1\nND 4 2 0.2 1\nND 5 2.2 1.5 1\n",
       "  The cell's nodes do not run counter-clockwise (signed area not positive)"},
  };
  for (const auto& c : cases) {
    MeshRun r;
    r.read(c.text);
    try {
      GEO_INIT_POLY(r.m);
      ADD_FAILURE() << "no stop for " << c.reason;
    } catch (const RunStop& stop) {
      EXPECT_STREQ(stop.what(), "Invalid mesh cell geometry");
    }
    const std::string screen = r.cap.screen();
    EXPECT_NE(screen.find((ListDirected() << "  Element:" << 2).str() + "\n" + c.reason + "\n"), std::string::npos)
        << screen;
  }
}

TEST(MeshGeometry, geometry_file_only_when_switched_on) {
  MeshRun off;
  off.read("E4Q 1 1 2 3 4 1\nND 1 0 0 1\nND 2 1 0 2\nND 3 1 1 3\nND 4 0 1 6\n");
  GEO_INIT_POLY(off.m);
  EXPECT_FALSE(std::filesystem::exists(off.path("case_geo.txt")));

  MeshRun r;
  r.m.out.OUT_GEO_CELLS = true;
  r.read("E4Q 1 1 2 3 4 1\nND 1 0 0 1\nND 2 1 0 2\nND 3 1 1 3\nND 4 0 1 6\n");
  GEO_INIT_POLY(r.m);
  std::istringstream in(read_file(r.path("case_geo.txt")));
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // One count line; per cell a header, its values, a face header and its faces.
  ASSERT_EQ(lines.size(), 1u + (3u + 4u) + 4u * (3u + 1u));
  EXPECT_EQ(lines[0], (ListDirected() << 5 << 4).str());
  EXPECT_EQ(lines[1], "     i,       x,          y,        areap,   ncface");
  EXPECT_EQ(lines[2], "     1  5.0000E-01  5.0000E-01  1.0000E+00   4");
  EXPECT_EQ(lines[3],
            "         k, cell2cell,   fnx,      fny,        ds,        dsx,       dsy,      "
            "   rx,         ry,        rnx,        rny,        rpx,        rpy,         dsxy,       dn");
  // Face 1 of cell 1: 8X, I2, I8, 2X, 2F10.5, 11 values in 12 columns.
  const std::string& f1 = lines[4];
  ASSERT_EQ(f1.size(), 8u + 2u + 8u + 2u + 2u * 10u + 11u * 12u);
  EXPECT_EQ(f1.substr(0, 18), "         1       2");
  FreeReader rd(f1);
  int k = 0, nb = 0;
  float v[13];
  ASSERT_TRUE(rd.read(k) && rd.read(nb));
  for (float& x : v) ASSERT_TRUE(rd.read(x));
  const float want[13] = {0, -1, 1, 0, -1, 0, -0.5f, 0, -0.5f, 0, 0, 1, 1};
  for (int i = 0; i < 13; ++i) EXPECT_FLOAT_EQ(v[i], want[i]) << i;
}

// An inspection file that does not fit on the disk (here a file size limit of 8000
// bytes against files of 30 kB and more of a mesh of 30 by 30 cells) stops the run
// naming the file, and leaves no partial file behind to be taken for a whole one.
TEST(MeshGeometry, an_inspection_file_that_cannot_be_written_stops_the_run_and_is_removed) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"GEOMETRY_OUTPUT", "case_geo.txt"},
      {"NODE_TO_CELL_OUTPUT", "case_node2cell.txt"},
      {"CELL_TO_NODE_OUTPUT", "case_cell2node.txt"},
      {"CELL_TO_CELL_OUTPUT", "case_cell2cell.txt"},
  };
  for (const auto& [card, file] : cases) {
    const std::filesystem::path dir = scratch_dir("mesh_inspection_full");
    write_file(dir / "case.2dm", quad_mesh_2dm(30, 30, 10.0f, false));
    write_file(dir / "case.tavcards", "GRID_FILE case.2dm\nHYDRO_TIMESTEP 60 sec\nDURATION_RUN 0.1 hrs\n" + card +
                                          " ON\nEND_PARAMETERS\n");
    const ProcessResult r = run_tav_file_limit({"case.tavcards"}, dir, 8000);
    EXPECT_EQ(r.status, 1) << card << "\n" << r.out;
    EXPECT_NE(r.out.find("ERROR: Could not write file:\n" + file + "\n"), std::string::npos) << card << "\n" << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir / file)) << card;
  }
}
