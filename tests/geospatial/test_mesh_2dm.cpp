// Reading ".2dm" meshes into cells, nodes, nodestrings and ghost cells, and the mesh
// connectivity built from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "geospatial/mesh_test_fixture.h"
#include "utilities/fortran_format.h"

namespace {

// Two triangles sharing the edge from node 2 to node 3.
const std::string kTwoTriangles =
    "MESH2D\n"
    "E3T 1 1 2 3 1\n"
    "E3T 2 3 2 4 1\n"
    "ND 1 0.0 0.0 1.0\n"
    "ND 2 1.0 0.0 2.0\n"
    "ND 3 0.0 1.0 3.0\n"
    "ND 4 1.0 1.0 4.0\n";

// Connectivity that must hold for every mesh read: neighbours in range and pointing
// back, one owner per ghost, node lists matching the cells' nodes in increasing order,
// and Euler's formula V - E + F = 1 for a mesh without holes.
void expect_mesh_invariants(const GEO_DEF& g, bool simply_connected = true) {
  std::vector<int> owners(g.NCELLSD + 1, 0);
  int face_slots = 0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    ASSERT_GE(g.NCFACE(i), 3);
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      ASSERT_GE(nb, 1);
      ASSERT_LE(nb, g.NCELLSD);
      const int kk = g.LLEC2LLEC(k, i);
      EXPECT_EQ(g.CELL2CELL(kk, nb), i);
      // ... across the same face: the same two nodes.
      const int wn = nb <= g.NCELLS ? g.NCFACE(nb) : 2;
      const std::set<int> here = {g.CELL2NODE(k, i), g.CELL2NODE(k < g.NCFACE(i) ? k + 1 : 1, i)};
      const std::set<int> there = {g.CELL2NODE(kk, nb), g.CELL2NODE(kk < wn ? kk + 1 : 1, nb)};
      EXPECT_EQ(here, there) << "cell " << i << " face " << k;
      if (nb > g.NCELLS) ++owners[nb];
      ++face_slots;
    }
  }
  for (int gh = g.NCELLS + 1; gh <= g.NCELLSD; ++gh) {
    EXPECT_EQ(g.NCFACE(gh), 1);
    EXPECT_EQ(owners[gh], 1) << "ghost " << gh;
    const int ic = g.CELL2CELL(1, gh);
    ASSERT_GE(ic, 1);
    ASSERT_LE(ic, g.NCELLS);
    // The ghost's two nodes are the face's nodes in the owner's face direction.
    const int k = g.LLEC2LLEC(1, gh);
    EXPECT_EQ(g.CELL2NODE(1, gh), g.CELL2NODE(k, ic));
    EXPECT_EQ(g.CELL2NODE(2, gh), g.CELL2NODE(k < g.NCFACE(ic) ? k + 1 : 1, ic));
  }
  for (int n = 1; n <= g.NNODES; ++n) {
    std::vector<int> want;
    for (int c = 1; c <= g.NCELLSD; ++c) {
      const int w = c <= g.NCELLS ? g.NCFACE(c) : 2;
      for (int j = 1; j <= w; ++j)
        if (g.CELL2NODE(j, c) == n) want.push_back(c);
    }
    ASSERT_EQ(g.NNCELL(n), static_cast<int>(want.size())) << "node " << n;
    for (int l = 1; l <= g.NNCELL(n); ++l) EXPECT_EQ(g.NODE2CELL(l, n), want[l - 1]);
  }
  const int ghosts = g.NCELLSD - g.NCELLS;
  const int edges = (face_slots + ghosts) / 2;
  if (simply_connected) {
    EXPECT_EQ(g.NNODES - edges + g.NCELLS, 1);
  }
  EXPECT_EQ(g.NCELLSFULL, g.NNODES);
}

}  // namespace

TEST(Mesh2dm, two_triangles_get_neighbours_and_ghosts_in_face_order) {
  MeshRun r;
  r.read(kTwoTriangles);
  const GEO_DEF& g = r.m.geo;
  EXPECT_EQ(g.NCELLS, 2);
  EXPECT_EQ(g.NCELLSPOLY, 2);
  EXPECT_EQ(g.NMAXFACES, 3);
  EXPECT_EQ(g.NCELLSD, 6);
  EXPECT_EQ(g.CELL2CELL(2, 1), 2);
  EXPECT_EQ(g.CELL2CELL(1, 2), 1);
  EXPECT_EQ(g.LLEC2LLEC(2, 1), 1);
  EXPECT_EQ(g.LLEC2LLEC(1, 2), 2);
  // Ghosts in the order (cell 1 face 1), (cell 1 face 3), (cell 2 face 2), (cell 2 face 3).
  EXPECT_EQ(g.CELL2CELL(1, 1), 3);
  EXPECT_EQ(g.CELL2CELL(3, 1), 4);
  EXPECT_EQ(g.CELL2CELL(2, 2), 5);
  EXPECT_EQ(g.CELL2CELL(3, 2), 6);
  EXPECT_EQ(g.CELL2CELL(2, 3), 0);  // a ghost of an unnamed boundary face knows only its owner
  EXPECT_EQ(g.ZBN(3), -3.0f);
  EXPECT_EQ(r.m.bnd.NBCSTR, 0);
  expect_mesh_invariants(g);
}

// Lines ended by carriage returns alone are lines: the mesh is the one of line feeds.
TEST(Mesh2dm, lines_ended_by_carriage_returns_alone_give_the_same_mesh) {
  std::string cr = kTwoTriangles + "NS 1 -2\n";
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  MeshRun r;
  r.read(cr);
  const GEO_DEF& g = r.m.geo;
  EXPECT_EQ(g.NCELLS, 2);
  EXPECT_EQ(g.NNODES, 4);
  EXPECT_EQ(g.ZBN(4), -4.0f);
  EXPECT_EQ(r.m.bnd.NBCSTR, 1);
  expect_mesh_invariants(g);
}

TEST(Mesh2dm, nodestring_segments_take_the_first_ghost_numbers) {
  MeshRun r;
  r.read(kTwoTriangles + "NS 1 -2\n");
  const GEO_DEF& g = r.m.geo;
  ASSERT_EQ(r.m.bnd.NBCSTR, 1);
  const BC_STR_RECORD& s = r.m.bnd.BC_STR(1);
  EXPECT_EQ(s.NNODES, 2);
  EXPECT_EQ(s.NSTRSEG, 1);
  EXPECT_EQ(s.NODES(1), 1);
  EXPECT_EQ(s.NODES(2), 2);
  EXPECT_EQ(g.NCELLSD, 6);
  EXPECT_EQ(g.CELL2CELL(1, 1), 3);
  EXPECT_EQ(g.CELL2CELL(1, 3), 1);
  EXPECT_EQ(g.CELL2CELL(2, 3), 1);
  EXPECT_EQ(g.CELL2NODE(1, 3), 1);
  EXPECT_EQ(g.CELL2NODE(2, 3), 2);
  EXPECT_EQ(g.CELL2CELL(3, 1), 4);
  EXPECT_EQ(g.CELL2CELL(2, 2), 5);
  EXPECT_EQ(g.CELL2CELL(3, 2), 6);
  expect_mesh_invariants(g);
}

TEST(Mesh2dm, quadrilaterals_fill_their_columns_and_raise_the_face_capacity) {
  MeshRun r;
  r.read(quad_patch(3, 3));
  const GEO_DEF& g = r.m.geo;
  EXPECT_EQ(g.NMAXFACES, 4);
  EXPECT_EQ(g.NCELLS, 9);
  EXPECT_EQ(g.NNODES, 16);
  // Cell 7 is the lower left cell of the top row: nodes 9, 10, 14, 13.
  EXPECT_EQ(g.NCFACE(7), 4);
  EXPECT_EQ(g.CELL2NODE(1, 7), 9);
  EXPECT_EQ(g.CELL2NODE(2, 7), 10);
  EXPECT_EQ(g.CELL2NODE(3, 7), 14);
  EXPECT_EQ(g.CELL2NODE(4, 7), 13);
  EXPECT_EQ(g.XN(3), 2.0f);
  EXPECT_EQ(g.YN(3), 0.0f);
  EXPECT_EQ(g.ZBN(3), -3.0f);
  // The centre cell has four active neighbours; a 3 x 3 patch has 12 boundary faces.
  for (int k = 1; k <= 4; ++k) EXPECT_LE(g.CELL2CELL(k, 5), 9);
  EXPECT_EQ(g.NCELLSD, 9 + 12);
  expect_mesh_invariants(g);
}

TEST(Mesh2dm, a_nodestring_continued_over_lines_closing_the_whole_boundary) {
  MeshRun r;
  r.m.out.OUT_NODE2CELL = r.m.out.OUT_CELL2NODE = r.m.out.OUT_CELL2CELL = true;
  r.read(quad_patch(3, 3) + "NS 1 2 3 4 8 12 16 15 14 13\nNS 9 5 -1\n");
  const GEO_DEF& g = r.m.geo;
  ASSERT_EQ(r.m.bnd.NBCSTR, 1);
  EXPECT_EQ(r.m.bnd.BC_STR(1).NNODES, 13);
  EXPECT_EQ(r.m.bnd.BC_STR(1).NSTRSEG, 12);
  EXPECT_EQ(r.m.bnd.BC_STR(1).NODES(13), 1);
  // Every boundary face lies on the string: no ghost beyond the reserved ones.
  EXPECT_EQ(g.NCELLSD, 9 + 12);
  // Segment 4 (nodes 4 to 8) is the east face of cell 3.
  EXPECT_EQ(g.CELL2CELL(2, 3), 9 + 4);
  expect_mesh_invariants(g);
  for (const char* f : {"case_node2cell.txt", "case_cell2node.txt", "case_cell2cell.txt"})
    EXPECT_TRUE(std::filesystem::exists(r.path(f))) << f;
}

TEST(Mesh2dm, two_strings_are_kept_in_file_order) {
  MeshRun r;
  r.read(quad_patch(2, 1) + "NS 1 2 -3\nNS 6 -5\n");
  const GEO_DEF& g = r.m.geo;
  ASSERT_EQ(r.m.bnd.NBCSTR, 2);
  EXPECT_EQ(r.m.bnd.BC_STR(1).NNODES, 3);
  EXPECT_EQ(r.m.bnd.BC_STR(2).NNODES, 2);
  // Ghosts 3 and 4 are the bottom segments, ghost 5 the top edge of cell 2 (nodes 5, 6).
  EXPECT_EQ(g.CELL2CELL(1, 1), 3);
  EXPECT_EQ(g.CELL2CELL(1, 2), 4);
  EXPECT_EQ(g.CELL2CELL(3, 2), 5);
  EXPECT_EQ(g.CELL2NODE(1, 5), 6);
  EXPECT_EQ(g.CELL2NODE(2, 5), 5);
  EXPECT_EQ(g.NCELLSD, 2 + 3 + 3);
  expect_mesh_invariants(g);
}

TEST(Mesh2dm, mixed_mesh_with_elements_in_any_order) {
  // A 4 x 3 patch: even cells quadrilaterals, odd cells split into two triangles, the
  // element lines written in reverse id order, one nodestring along the west side.
  const int nx = 4, ny = 3;
  std::vector<std::string> elems;
  int id = 0;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1, b = a + 1, c = a + nx + 2, d = a + nx + 1;
      auto n = [](int v) { return " " + std::to_string(v); };
      if ((i + j) % 2 == 0) {
        elems.push_back("E4Q " + std::to_string(++id) + n(a) + n(b) + n(c) + n(d) + " 2");
      } else {
        elems.push_back("E3T " + std::to_string(++id) + n(a) + n(b) + n(c) + " 3");
        elems.push_back("E3T " + std::to_string(++id) + n(a) + n(c) + n(d) + " 3");
      }
    }
  std::string text = "MESH2D\n";
  for (auto it = elems.rbegin(); it != elems.rend(); ++it) text += *it + "\n";
  for (int j = 0, nd = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i)
      text += "ND " + std::to_string(++nd) + " " + std::to_string(10.0 * i) + " " + std::to_string(5.0 * j) + " 2.5\n";
  text += "NS 16 11 6 -1\n";
  MeshRun r;
  r.read(text);
  const GEO_DEF& g = r.m.geo;
  EXPECT_EQ(g.NCELLS, id);
  EXPECT_EQ(g.NMAXFACES, 4);
  EXPECT_EQ(g.NNODES, 20);
  // Boundary edges of the patch: 2 (nx + ny) = 14, three of them on the string.
  EXPECT_EQ(g.NCELLSD, id + 14);
  EXPECT_EQ(g.CELL2NODE(1, id + 1), 16);
  EXPECT_EQ(g.CELL2NODE(2, id + 1), 11);
  expect_mesh_invariants(g);
}

TEST(Mesh2dm, two_cells_sharing_two_faces_know_each_face_apart) {
  // Node 3 lies inside the square and belongs to the two quadrilaterals only.
  MeshRun r;
  r.read("E4Q 1 1 2 3 4 1\nE4Q 2 2 5 4 3 1\nND 1 0 0 1\nND 2 4 0 1\nND 3 0.8 0.8 1\nND 4 0 4 1\nND 5 4 4 1\n");
  const GEO_DEF& g = r.m.geo;
  // Face 2 of cell 1 (nodes 2, 3) is face 4 of cell 2; face 3 (nodes 3, 4) is face 3.
  EXPECT_EQ(g.LLEC2LLEC(2, 1), 4);
  EXPECT_EQ(g.LLEC2LLEC(3, 1), 3);
  EXPECT_EQ(g.LLEC2LLEC(4, 2), 2);
  EXPECT_EQ(g.LLEC2LLEC(3, 2), 3);
  expect_mesh_invariants(g);
}

TEST(Mesh2dm, node_valence_is_sized_from_the_mesh) {
  // Seven triangles around a boundary node: with its two boundary edges the node
  // belongs to nine cells, ghosts included.
  std::string text = "MESH2D\n";
  for (int t = 1; t <= 7; ++t)
    text += "E3T " + std::to_string(t) + " 1 " + std::to_string(t + 1) + " " + std::to_string(t + 2) + " 1\n";
  text += "ND 1 0 0 1\n";
  for (int k = 0; k <= 7; ++k) {
    const double a = 3.14159265358979 * k / 7.0;
    text += "ND " + std::to_string(k + 2) + " " + std::to_string(10.0 * std::cos(a)) + " " +
            std::to_string(10.0 * std::sin(a)) + " 1\n";
  }
  MeshRun r;
  r.read(text);
  const GEO_DEF& g = r.m.geo;
  EXPECT_EQ(g.NNCELL(1), 9);
  EXPECT_EQ(g.NMAXNODECELLS, 9);
  expect_mesh_invariants(g);
}

TEST(Mesh2dm, out_of_sequence_nodes_warn_and_are_stored_under_their_ids) {
  MeshRun r;
  r.read("E3T 1 1 2 3 1\nE3T 2 3 2 4 1\nND 1 0 0 1\nND 2 1 0 2\nND 4 1 1 4\nND 3 0 1 3\n");
  const std::string screen = r.cap.screen();
  EXPECT_NE(screen.find("WARNING: Node out of sequence in 2dm file\n" + (ListDirected() << 4 << 3).str() + "\n"),
            std::string::npos);
  EXPECT_NE(screen.find("WARNING: Node out of sequence in 2dm file\n" + (ListDirected() << 3 << 4).str() + "\n"),
            std::string::npos);
  EXPECT_NE(screen.find("  Line: 5"), std::string::npos);
  EXPECT_EQ(r.m.geo.ZBN(4), -4.0f);
  EXPECT_EQ(r.m.geo.YN(3), 1.0f);
  EXPECT_EQ(r.cap.diag_file(), screen);
}

TEST(Mesh2dm, malformed_files_stop_the_run_naming_the_line) {
  struct Case {
    std::string text;
    std::string error;
    int line;
  };
  const std::string nodes = "ND 1 0 0 1\nND 2 1 0 1\nND 3 0 1 1\nND 4 1 1 1\n";
  const Case cases[] = {
      {"E3T 1 1 2 3 1\nE4R 2 1 2 4 3 1\n" + nodes, "Unsupported element type in 2dm file: E4R", 2},
      {"E5J 1 1 2 3 4 1 1\n" + nodes, "Unsupported element type in 2dm file: E5J", 1},
      {"E3T 1 1 2 3 1\nE6T 2 1 2 3 4 1 2 1\n" + nodes, "Unsupported element type in 2dm file: E6T", 2},
      {"E3T 1 1 2 3 1\nE3T 2 3 2 9 1\n" + nodes, "Element refers to an undefined node in 2dm file", 2},
      {"E3T 1 1 2 3 1\nE3T 2 3 2 0 1\n" + nodes, "Element refers to an undefined node in 2dm file", 2},
      {"E3T 1 1 2 3 1\nE3T 3 3 2 4 1\n" + nodes, "Element id out of range in 2dm file", 2},
      {"E3T 1 1 2 3 1\nE3T 1 3 2 4 1\n" + nodes, "Element defined twice in 2dm file", 2},
      {"E3T 1 1 2 2 1\n" + nodes, "Element repeats a node in 2dm file", 1},
      // Cells meet along whole sides, each side of at most two cells.
      {"E3T 1 1 2 3 1\nE3T 2 2 4 3 1\nE3T 3 3 1 2 1\n" + nodes,
       "Element repeats the nodes of another element in 2dm file", 3},
      {"E3T 1 1 2 3 1\nE3T 2 2 4 3 1\nE3T 3 2 5 3 1\n" + nodes + "ND 5 2 2 1\n",
       "Element side shared by more than two elements in 2dm file", 1},
      {"E4Q 1 1 2 5 4 1\nE4Q 2 4 5 7 6 1\nE4Q 3 2 3 8 7 1\nND 1 0 0 1\nND 2 1 0 1\nND 3 2 0 1\nND 4 0 1 1\n"
       "ND 5 1 1 1\nND 6 0 2 1\nND 7 1 2 1\nND 8 2 2 1\n",
       "Hanging node in 2dm file", 3},
      // Two nodes on one side: three cells of the west column beside one cell as high.
      {"E4Q 1 1 5 6 2 1\nE4Q 2 2 6 7 3 1\nE4Q 3 3 7 8 4 1\nE4Q 4 5 9 10 8 1\nND 1 0 0 1\nND 2 0 1 1\nND 3 0 2 1\n"
       "ND 4 0 3 1\nND 5 1 0 1\nND 6 1 1 1\nND 7 1 2 1\nND 8 1 3 1\nND 9 2 0 1\nND 10 2 3 1\n",
       "Hanging node in 2dm file", 4},
      {"E3T 1 1 2\n" + nodes, "Could not read element line of 2dm file", 1},
      // A line short of its material id would take the material for a node.
      {"E3T 1 1 2 3 1\nE3T 2 3 2 1\n" + nodes, "Could not read element line of 2dm file", 2},
      {"E4Q 1 1 2 4 3\n" + nodes, "Could not read element line of 2dm file", 1},
      {"E3T 1 1 2 3 x\n" + nodes, "Could not read element line of 2dm file", 1},
      {"E3T 1 1 2 3 1\nND 1 0 0 1\nND 2 1 x 1\nND 3 0 1 1\n", "Could not read node line of 2dm file", 3},
      {"E3T 1 1 2 3 1\nND 1 0 0 1\nND 5 1 0 1\nND 3 0 1 1\n", "Node id out of range in 2dm file", 3},
      {"E3T 1 1 2 3 1\nND 1 0 0 1\nND 1 1 0 1\nND 3 0 1 1\n", "Node defined twice in 2dm file", 3},
      {kTwoTriangles + "NS 1 2\nNS -4\n", "Nodestring line ends before the string's end mark in 2dm file", 8},
      {kTwoTriangles + "NS 1 2 4 3 1 2 4 3 1 2\n", "Nodestring without end mark in 2dm file", 8},
      {kTwoTriangles + "NS 1 2 a -4\n", "Could not read nodestring node id in 2dm file", 8},
      {kTwoTriangles + "NS 1 -9\n", "Nodestring refers to an undefined node in 2dm file", 8},
      {kTwoTriangles + "E2L 3 1 2 1\n", "Unsupported element type in 2dm file: E2L", 8},
      {kTwoTriangles + "NS 1 -4\n", "Nodestring segment is not a cell edge in 2dm file", 8},
      // Across a quadrilateral, from corner to corner.
      {"MESH2D\nE4Q 1 1 2 4 3 1\n" + nodes + "NS 1 -4\n", "Nodestring segment is not a cell edge in 2dm file", 7},
      {kTwoTriangles + "NS 1 3 -2\n", "Nodestring segment lies on an interior edge in 2dm file", 8},
      {kTwoTriangles + "NS 1 1 -2\n", "Nodestring repeats a node in 2dm file", 8},
      {kTwoTriangles + "NS 1 2 -1\n", "Nodestring segment given twice in 2dm file", 8},
      {kTwoTriangles + "NS 1 -2\nNS 4 2 -1\n", "Nodestring segment given twice in 2dm file", 9},
  };
  for (const auto& c : cases) {
    MeshRun r;
    EXPECT_EQ(r.read_error(c.text), c.error) << c.text;
    EXPECT_NE(r.cap.screen().find("ERROR: " + c.error + "\n"), std::string::npos) << r.cap.screen();
    EXPECT_NE(r.cap.screen().find("  Line: " + std::to_string(c.line) + "\n"), std::string::npos) << r.cap.screen();
    EXPECT_NE(r.cap.screen().find("case.2dm"), std::string::npos);
  }
}

// A cell whose side runs from a corner of another cell's boundary side to a node a
// two-thousandth of the side's length off it, halfway along, leaves a narrow notch between
// the two cells: no side leads on along the side to its other end, so it is no hanging
// node.
TEST(Mesh2dm, a_narrow_notch_beside_a_boundary_side_is_no_hanging_node) {
  MeshRun r;
  r.read("E3T 1 1 3 2 1\nE3T 2 1 4 5 1\nND 1 0 0 1\nND 2 10 0 1\nND 3 5 -5 1\nND 4 5 0.005 1\nND 5 0 5 1\n");
  EXPECT_EQ(r.m.geo.NCELLS, 2);
  expect_mesh_invariants(r.m.geo);
}

TEST(Mesh2dm, trailing_columns_after_the_material_id_are_allowed) {
  MeshRun r;
  r.read("MESH2D\nE3T 1 1 2 3 1 0.5 extra\nE3T 2 3 2 4 7 9\nND 1 0 0 1\nND 2 1 0 1\nND 3 0 1 1\nND 4 1 1 1\n");
  EXPECT_EQ(r.m.geo.NCELLS, 2);
  EXPECT_EQ(r.m.geo.CELL2NODE(3, 2), 4);
}

TEST(Mesh2dm, a_file_without_elements_or_nodes_holds_no_grid) {
  struct Case {
    std::string text, error, more;
  };
  const Case cases[] = {
      {"", "No elements in 2dm file", ""},
      {"MESH2D\n", "No elements in 2dm file", ""},
      {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "No elements in 2dm file", ""},
      {"MESH2D\nE3T 1 1 2 3 1\n", "No nodes in 2dm file", ""},
  };
  for (const auto& c : cases) {
    MeshRun r;
    EXPECT_EQ(r.read_error(c.text), c.error) << c.text;
    EXPECT_NE(r.cap.screen().find("  File: " + r.path("case.2dm").string() + "\n"), std::string::npos)
        << r.cap.screen();
    if (!c.more.empty()) {
      EXPECT_NE(r.cap.screen().find(c.more), std::string::npos) << r.cap.screen();
    }
  }
}

TEST(Mesh2dm, a_bad_nodestring_is_named_with_its_segment) {
  MeshRun r;
  EXPECT_EQ(r.read_error(kTwoTriangles + "NS 1 2 -3\n"), "Nodestring segment lies on an interior edge in 2dm file");
  EXPECT_NE(r.cap.screen().find("  Nodestring 1, segment 2 from node 2 to node 3: the edge is shared by cells 1 and 2"),
            std::string::npos)
      << r.cap.screen();
}

TEST(Mesh2dm, a_missing_file_stops_the_run) {
  MeshRun r;
  r.m.geo.GRDFILE = r.path("none.2dm").string();
  try {
    READ_2DM(r.m);
    FAIL() << "no stop";
  } catch (const RunStop& stop) {
    EXPECT_STREQ(stop.what(), "Could not open 2dm file:");
  }
  EXPECT_NE(r.cap.screen().find(r.m.geo.GRDFILE), std::string::npos);
}

TEST(Mesh2dm, inspection_files_show_the_tables_with_their_ghosts) {
  MeshRun r;
  r.m.out.OUT_NODE2CELL = r.m.out.OUT_CELL2NODE = r.m.out.OUT_CELL2CELL = true;
  r.read(kTwoTriangles + "NS 1 -2\n");
  // Cells of each node: the two triangles, ghost 3 of the string (nodes 1, 2) and the
  // ghosts 4 (nodes 3, 1), 5 (2, 4), 6 (4, 3) of the other boundary faces.
  EXPECT_EQ(read_file(r.path("case_node2cell.txt")),
            "j,(node2cell(i,j),i=1,nncell(j))\n"
            "     1       1       3       4\n"
            "     2       1       2       3       5\n"
            "     3       1       2       4       6\n"
            "     4       2       5       6\n");
  const std::string c2n = read_file(r.path("case_cell2node.txt"));
  EXPECT_EQ(c2n.substr(0, c2n.find('\n')), "i,(cell2node(j,i),j=1,ncface(i))");
  EXPECT_NE(c2n.find("\n" + (ListDirected() << 2 << 3 << 2 << 4).str() + "\n"), std::string::npos);
  EXPECT_NE(c2n.find("\n" + (ListDirected() << 4 << 3 << 1).str() + "\n"), std::string::npos);
  const std::string c2c = read_file(r.path("case_cell2cell.txt"));
  EXPECT_EQ(c2c.substr(0, c2c.find('\n')), "i,(cell2cell(j,i),j=1,ncface(i))");
  EXPECT_NE(c2c.find("\n" + (ListDirected() << 1 << 3 << 2 << 4).str() + "\n"), std::string::npos);
  EXPECT_NE(c2c.find("\n" + (ListDirected() << 6 << 2).str() + "\n"), std::string::npos);

  MeshRun off;
  off.read(kTwoTriangles);
  for (const char* f : {"case_node2cell.txt", "case_cell2node.txt", "case_cell2cell.txt"})
    EXPECT_FALSE(std::filesystem::exists(off.path(f))) << f;
}
