// ADCIRC triangular grid files: reading, writing and sub-meshes around a rectangle.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "geospatial/grid14.h"
#include "support/test_support.h"
#include "utilities/fortran_format.h"

namespace {

// A 3 x 3 node lattice of spacing 10 (node 1 at the origin, row by row) cut into eight
// triangles: squares split along 1-5, 2-6, 4-8 and 5-9.
const int kTri[8][3] = {{1, 2, 5}, {1, 5, 4}, {2, 3, 6}, {2, 6, 5}, {4, 5, 8}, {4, 8, 7}, {5, 6, 9}, {5, 9, 8}};

// Node n gets x = 10 * ((n-1) % 3), y = 10 * ((n-1) / 3) and z = n + 0.5, so node 6 is written as
// 20.0, 10.0, 6.5. Each z differs, which lets a swapped or shifted node show up in the
// comparisons.
std::string lattice_file() {
  std::string s = "lattice grid\n8 9\n";
  for (int n = 1; n <= 9; ++n)
    s += std::to_string(n) + " " + std::to_string(10 * ((n - 1) % 3)) + ".0 " + std::to_string(10 * ((n - 1) / 3)) +
         ".0 " + std::to_string(n) + ".5\n";
  // An element line is its number from 1, the node count 3, then its three nodes.
  for (int e = 0; e < 8; ++e)
    s += std::to_string(e + 1) + " 3 " + std::to_string(kTri[e][0]) + " " + std::to_string(kTri[e][1]) + " " +
         std::to_string(kTri[e][2]) + "\n";
  s += "1 = Number of open boundaries\n";
  return s;
}

// Holds what READ_GRID14 returns. The arrays are indexed from 1, and e2n(i, e) is node i of
// element e.
struct Mesh14 {
  int ne = 0, nn = 0;
  Array1<float> x, y, z;
  Array2<int> e2n;
};

Mesh14 read_lattice(const CapturedMessages& cap) {
  write_file(cap.dir() / "fort.14", lattice_file());
  Mesh14 m;
  READ_GRID14((cap.dir() / "fort.14").string(), m.ne, m.nn, m.x, m.y, m.z, m.e2n);
  return m;
}

// The full-mesh elements of a sub-mesh, from its renumbered table and KNS.
std::vector<std::vector<int>> full_elements(int nes, const Array2<int>& e2ns, const Array1<int>& kns) {
  // The element table of a sub-mesh holds sub-mesh node numbers and kns turns each into its
  // full-mesh number: with kns = 5, 6, 8, 9 the element 1, 2, 4 becomes 5, 6, 9.
  std::vector<std::vector<int>> out;
  for (int k = 1; k <= nes; ++k) out.push_back({kns(e2ns(1, k)), kns(e2ns(2, k)), kns(e2ns(3, k))});
  return out;
}

}  // namespace

TEST(MeshGrid14, reads_nodes_and_elements_in_file_order) {
  CapturedMessages cap;
  const Mesh14 m = read_lattice(cap);
  EXPECT_EQ(m.ne, 8);
  EXPECT_EQ(m.nn, 9);
  EXPECT_EQ(m.x(6), 20.0f);
  EXPECT_EQ(m.y(6), 10.0f);
  EXPECT_EQ(m.z(6), 6.5f);  // z as written, no sign change
  // kTri counts from 0 and the mesh arrays from 1, hence the shift by one on both indices.
  for (int e = 1; e <= 8; ++e)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(m.e2n(i, e), kTri[e - 1][i - 1]);
}

TEST(MeshGrid14, written_grid_reads_back) {
  CapturedMessages cap;
  Mesh14 m = read_lattice(cap);
  m.x(2) = 123456.789f;
  m.y(3) = -0.1f;
  // F20.10 leaves nine places before the decimal point and this value has eleven digits, yet it
  // must still read back unchanged.
  m.z(4) = 3.0e10f;  // too wide for F20.10
  const std::string out = (cap.dir() / "out.14").string();
  WRITE_GRID14(out, "written grid", m.ne, m.nn, m.x, m.y, m.z, m.e2n);
  const std::string text = read_file(out);
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1), "written grid\n     8     9\n");
  EXPECT_NE(text.find("\n     1         0.0000000000         0.0000000000         1.5000000000\n"), std::string::npos);
  EXPECT_NE(text.find("\n     8   3      5      9      8\n"), std::string::npos);

  Mesh14 b;
  READ_GRID14(out, b.ne, b.nn, b.x, b.y, b.z, b.e2n);
  // Equal counts are asserted first because the loops below index b with the sizes of m.
  ASSERT_EQ(b.ne, m.ne);
  ASSERT_EQ(b.nn, m.nn);
  for (int n = 1; n <= m.nn; ++n) {
    EXPECT_EQ(b.x(n), m.x(n)) << n;
    EXPECT_EQ(b.y(n), m.y(n)) << n;
    EXPECT_EQ(b.z(n), m.z(n)) << n;
  }
  for (int e = 1; e <= m.ne; ++e)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(b.e2n(i, e), m.e2n(i, e));
}

TEST(MeshGrid14, sub_mesh_keeps_elements_whose_box_overlaps_the_rectangle) {
  CapturedMessages cap;
  const Mesh14 m = read_lattice(cap);
  struct Case {
    float x0, x1, y0, y1;
    std::vector<std::vector<int>> elems;  // kept elements, full-mesh nodes
    std::vector<int> nodes;               // KNS
  };
  const Case cases[] = {
      // Far away: nothing.
      {100, 110, 100, 110, {}, {}},
      // Inside triangle 3 without a vertex: triangles 3 and 4, whose boxes reach it.
      {12, 18, 1, 4, {{2, 3, 6}, {2, 6, 5}}, {2, 3, 5, 6}},
      // Touching node 9 at a corner: a node on the edge counts.
      {20, 30, 20, 30, {{5, 6, 9}, {5, 9, 8}}, {5, 6, 8, 9}},
  };
  // In the second case triangles 3 and 4 share the box 10 to 20 by 0 to 10, which holds the whole
  // rectangle. In the third the boxes of triangles 7 and 8 end at (20, 20), where the rectangle
  // begins.
  for (const auto& c : cases) {
    // Starting from -1 shows that the call itself sets both counts to 0 when nothing is kept.
    int nes = -1, nns = -1;
    Array1<float> xs, ys, zs;
    Array2<int> e2ns;
    Array1<int> kns;
    TRISUBRECT(m.ne, m.nn, m.x, m.y, m.z, m.e2n, c.x0, c.x1, c.y0, c.y1, nes, nns, xs, ys, zs, e2ns, kns);
    ASSERT_EQ(nes, static_cast<int>(c.elems.size()));
    // Must hold before the loop below, which indexes c.nodes up to nns.
    ASSERT_EQ(nns, static_cast<int>(c.nodes.size()));
    EXPECT_EQ(full_elements(nes, e2ns, kns), c.elems);
    for (int l = 1; l <= nns; ++l) {
      // The kept nodes are expected in ascending full-mesh order.
      EXPECT_EQ(kns(l), c.nodes[l - 1]);
      EXPECT_EQ(xs(l), m.x(kns(l)));
      EXPECT_EQ(ys(l), m.y(kns(l)));
      EXPECT_EQ(zs(l), m.z(kns(l)));
    }
  }
}

TEST(MeshGrid14, malformed_grid_files_stop_the_run) {
  // error is the exact text of the stop; detail need only occur somewhere in the screen output.
  struct Case {
    std::string text;
    std::string error;
    std::string detail;
  };
  const std::string nodes = "1 0 0 1\n2 1 0 1\n3 0 1 1\n4 1 1 1\n";
  const Case cases[] = {
      {"t\n2 4\n" + nodes + "1 3 1 2 3\n4 3 3 2 4\n", "Problem reading ADCIRC grid connectivity at",
       (ListDirected() << "  Element: " << 2).str()},
      {"t\n2 4\n1 0 0 1\n2 1 0 1\n4 0 1 1\n4 1 1 1\n1 3 1 2 3\n2 3 3 2 4\n", "Problem reading ADCIRC grid nodes at",
       (ListDirected() << "  Node: " << 3).str()},
      {"t\n2 5\n" + nodes + "1 3 1 2 3\n", "Invalid ADCIRC grid counts", "  Elements:"},
      {"t\n-1 4\n" + nodes, "Invalid ADCIRC grid counts", "  Elements:"},
      {"t\n2\n" + nodes, "Could not read ADCIRC grid counts", "  Line: 2"},
      {"t\n2 4\n" + nodes + "1 3 1 2 3\n2 3 3 2 7\n", "ADCIRC grid element refers to an undefined node",
       "  Line: 8"},
      {"t\n2 4\n" + nodes + "1 3 1 2 3\n2 4 3 2 4 1\n", "ADCIRC grid element is not a triangle", "  Line: 8"},
      {"t\n2 4\n1 0 0 1\n2 1 zero 1\n3 0 1 1\n4 1 1 1\n1 3 1 2 3\n2 3 3 2 4\n",
       "Could not read ADCIRC grid node line", "  Line: 4"},
  };
  for (const auto& c : cases) {
    // A fresh capture for each case keeps the messages of an earlier one from satisfying the
    // searches below.
    CapturedMessages cap;
    write_file(cap.dir() / "bad.14", c.text);
    Mesh14 m;
    try {
      READ_GRID14((cap.dir() / "bad.14").string(), m.ne, m.nn, m.x, m.y, m.z, m.e2n);
      // Reached only if the reader returns normally; without it a malformed file that was accepted
      // would skip the check in the handler.
      ADD_FAILURE() << "no stop: " << c.error;
    } catch (const RunStop& stop) {
      EXPECT_EQ(std::string(stop.what()), c.error);
    }
    EXPECT_NE(cap.screen().find(c.detail), std::string::npos) << cap.screen();
    EXPECT_NE(cap.screen().find("bad.14"), std::string::npos);
  }

  CapturedMessages cap;
  Mesh14 m;
  const std::string missing = (cap.dir() / "none.14").string();
  try {
    READ_GRID14(missing, m.ne, m.nn, m.x, m.y, m.z, m.e2n);
    ADD_FAILURE() << "no stop for a missing file";
  } catch (const RunStop& stop) {
    EXPECT_STREQ(stop.what(), "Could not find ADCIRC grid file:");
  }
  // The newlines on both sides require the full path to stand on a line of its own.
  EXPECT_NE(cap.screen().find("\n" + missing + "\n"), std::string::npos);
}
