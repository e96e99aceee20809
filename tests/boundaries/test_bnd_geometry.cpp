// Geometry of boundary strings: cells and open faces from boundary-id files, PRYL cell
// lists and mesh nodestrings.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "PRYL/prl_binding.h"
#include "boundaries/bnd_fixtures.h"
#include "boundaries/bnd_lib.h"

namespace {

// Reads boundary strings and compares them, in order, with the expected pairs of cell and face.
// This helper calls the reader, then maps its active cell numbers back to full-grid ids, so
// expectations can be written in the numbering of the input files. Type 1 asks for a cell string
// and type 2 for a nodestring. The string is picked by the path while the id is 0, as it is when
// no idnum is given; a nonzero id takes precedence, and the id used is handed back through idnum.
Entries read_string(Model& m, const std::string& file, const std::string& path, int idtype, int* idnum = nullptr) {
  BND_STRING_NAME s{"Test string 1", file, path};
  int id = idnum ? *idnum : 0, n = 0;
  Array1<int> cells, faces;
  READ_BNDSTR(m, s, idtype, id, n, cells, faces);
  if (idnum) *idnum = id;
  Entries e;
  for (int j = 1; j <= n; ++j) e.emplace_back(BND_CELL_ID(m, cells(j)), faces(j));
  return e;
}

// Writes the ids as the sole string of a new boundary-id file, which is why string "1" is read
// back.
Entries cell_string(Model& m, const std::vector<int>& ids, const std::string& tag) {
  const fs::path f = bid_file(scratch_dir(tag), {ids});
  return read_string(m, f.string(), "1", 1);
}

TEST(BndGeometry, cell_strings_take_the_open_faces_along_the_string) {
  // Ids run along the rows from the south-west corner, five to a row, so 1 to 5 are the south edge
  // and 16 to 20 the north edge. Faces are numbered 1 north, 2 east, 3 south, 4 west.
  auto mp = grid_5x4("geom_cells");
  // The entries are compared as a whole, so their order counts, and a corner cell may appear twice
  // with different faces.
  struct Case {
    const char* what;
    std::vector<int> ids;
    Entries entries;
  };
  const std::vector<Case> cases = {
      // The corner cell at the start takes only the face that continues its
      // neighbour's side.
      {"south edge from the south-west corner", {1, 2, 3, 4, 5}, {{1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}}},
      // Round the south-east corner: the corner twice, in its face order (east, south).
      {"round a convex corner", {3, 4, 5, 10, 15}, {{3, 3}, {4, 3}, {5, 2}, {5, 3}, {10, 2}, {15, 2}}},
      {"two cells", {2, 3}, {{2, 3}, {3, 3}}},
      // An end cell beside a corner cell: of the corner's two directions it takes the
      // one its own face lies open in (its other face of that kind joins the corner).
      {"turn at the second cell", {2, 1, 6}, {{2, 3}, {1, 3}, {1, 4}, {6, 4}}},
      {"two cells at a corner", {1, 2}, {{1, 3}, {2, 3}}},
      {"one corner cell takes its own open faces", {1}, {{1, 3}, {1, 4}}},
      {"east edge northwards", {10, 15, 20}, {{10, 2}, {15, 2}, {20, 2}}},
  };
  for (const Case& c : cases) EXPECT_EQ(cell_string(*mp, c.ids, "geom_cells_case"), c.entries) << c.what;
}

TEST(BndGeometry, boundary_id_file_layout_and_ids) {
  auto mp = grid_5x4("geom_bid");
  const fs::path dir = scratch_dir("geom_bid_file");
  // Trailing text after the counts, ids spread over several lines.
  write_file(dir / "case.bid",
             "3 strings\n"
             "2 first\n2 3\n"
             "3 second, the rest of the line is a comment\n16 17\n18 ignored text\n"
             "4\n5, 10\n15 20\n");
  int id = 0;
  EXPECT_EQ(read_string(*mp, (dir / "case.bid").string(), "2", 1, &id), (Entries{{16, 1}, {17, 1}, {18, 1}}));
  // The id went in as 0 and comes back as 2, the number read from the path.
  EXPECT_EQ(id, 2);
  // With the id already set, the path is not parsed; text that is no number would otherwise stop
  // the run.
  id = 3;
  EXPECT_EQ(read_string(*mp, (dir / "case.bid").string(), "ignored when the id is known", 1, &id),
            (Entries{{5, 2}, {10, 2}, {15, 2}, {20, 2}}));
  // The extension in capitals reads the same file kind.
  write_file(dir / "upper.BID", read_file(dir / "case.bid"));
  EXPECT_EQ(read_string(*mp, (dir / "upper.BID").string(), "1", 1), (Entries{{2, 3}, {3, 3}}));
}

// A PRYL file with an integer list "Cells" in group `group` (and a float list in "Floats").
fs::path cells_file(const fs::path& dir, const std::string& group, const std::vector<int>& ids) {
  // The name is fixed, so a second call with the same directory would write to the same file.
  const fs::path f = dir / "strings.h5";
  PrlId fid = -1, g = -1, h = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(f.string(), true, fid, st);
  PRL_CREATE_GENERIC_GROUP(fid, group, g, st);
  PRL_WRITE_PROPERTY_INT(g, "Cells", static_cast<int>(ids.size()), ids.data(), -1, st);
  EXPECT_GE(st, 0);
  // Has a property of the right name but the wrong type, for the fault case that expects integers.
  PRL_CREATE_GENERIC_GROUP(fid, "Floats", h, st);
  const float v[2] = {1.0f, 2.0f};
  PRL_WRITE_PROPERTY_FLOAT(h, "Cells", 2, v, -1, st);
  // Left without any property, for the fault case of a group that exists but has no "Cells".
  PRL_CREATE_GENERIC_GROUP(fid, "Empty", h, st);
  // The file is closed here because the tests open it again through the reader.
  PRL_CLOSE_FILE(fid, st);
  return f;
}

TEST(BndGeometry, pryl_cell_lists_of_any_length) {
  auto mp = read_cart(scratch_dir("geom_h5"), cart_uniform(120, 100, 10.0f));
  // The whole south edge and the east edge above it: 219 cells, 220 entries.
  std::vector<int> ids;
  for (int i = 1; i <= 120; ++i) ids.push_back(i);
  // The last cell of row j has id j * 120. Starting at row 2 avoids listing the corner cell 120
  // twice: 120 + 99 = 219 ids.
  for (int j = 2; j <= 100; ++j) ids.push_back(j * 120);
  const fs::path f = cells_file(scratch_dir("geom_h5_file"), "Boundaries/River (3)", ids);
  const Entries e = read_string(*mp, f.string(), "Boundaries/River (3)", 1);
  // Stops the test on a wrong size, since the lines below index into the entries. The extra entry
  // over 219 comes from the corner cell 120, which has two open faces along the string.
  ASSERT_EQ(e.size(), 220u);
  EXPECT_EQ(e.front(), (std::pair<int, int>{1, 3}));
  // Cells 1 to 119 fill positions 0 to 118, so the corner takes positions 119 and 120, east before
  // south as in the small grid.
  EXPECT_EQ(e[119], (std::pair<int, int>{120, 2}));
  EXPECT_EQ(e[120], (std::pair<int, int>{120, 3}));
  // Cell 12000 is a corner too, but as the end of the string it takes only the east face, the side
  // its neighbour lies on.
  EXPECT_EQ(e.back(), (std::pair<int, int>{12000, 2}));
}

TEST(BndGeometry, node_strings_give_one_entry_per_segment) {
  const fs::path dir = scratch_dir("geom_mesh");
  auto mp = read_mesh(dir, MESH_TWO_TRIANGLES);
  // The first triangle owns both segments of the first nodestring, once with each face.
  EXPECT_EQ(read_string(*mp, (dir / "case.2dm").string(), "1", 2), (Entries{{1, 1}, {1, 2}}));
  int id = 2;
  // Both segments belong to the second triangle, so the two nodestrings together cover the four
  // outer sides of the mesh.
  EXPECT_EQ(read_string(*mp, (dir / "case.2dm").string(), "2", 2, &id), (Entries{{2, 2}, {2, 3}}));
  // Nodes given in a boundary-id file are taken in the same way.
  const fs::path f = bid_file(dir, {{4, 1, 2}});
  // Three nodes make two segments, 4-1 and 1-2. They lie on different triangles, and the entries
  // keep the order of the nodes, not of the cells.
  EXPECT_EQ(read_string(*mp, f.string(), "1", 2), (Entries{{2, 3}, {1, 1}}));
}

TEST(BndGeometry, faults_of_the_string_stop_the_run_naming_it) {
  auto mp = grid_5x4("geom_faults");
  Model& m = *mp;
  const fs::path dir = scratch_dir("geom_faults_files");
  // The cases pick these strings by position: 2 lies inside the grid, 5 names cell 21 on a grid of
  // 20, and 6 ends in the inner cell 7. There are six strings, so asking for "7" goes past the
  // last.
  const std::string bid = bid_file(dir, {{1, 2, 3}, {7, 8, 9}, {2, 1, 6}, {1, 2}, {4, 21}, {1, 2, 7}}).string();
  write_file(dir / "case.txt", "1\n1\n1\n");
  const std::string h5 = cells_file(dir, "Boundaries/River", {1, 2}).string();
  write_file(dir / "not_pryl.h5", "plain text\n");
  const fs::path mdir = scratch_dir("geom_faults_mesh");
  auto mesh = read_mesh(mdir, MESH_TWO_TRIANGLES);
  // Nodes 1 and 3 are the side shared by both triangles, 2 and 4 are not joined by any side, and
  // node 9 does not exist.
  const std::string mesh_bid = bid_file(mdir, {{1, 3}, {2, 4}, {1, 9}}).string();
  const std::string dm = (mdir / "case.2dm").string();

  struct Case {
    const char* what;
    // Not owned: it points to the grid or the mesh held by the test, both of which outlive the
    // list.
    Model* model;
    std::string file, path;
    int idtype;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"h5 node string", &m, h5, "Boundaries/River", 2, {"Only cellstrings allowed in *.h5 files"}},
      {"2dm cell string", mesh.get(), dm, "1", 1, {"Only nodestrings allowed in *.2dm files"}},
      {"unknown kind", &m, bid, "1", 3, {"Invalid boundary string type"}},
      {"missing file",
       &m,
       (dir / "absent.bid").string(),
       "1",
       1,
       {"Could not find the Boundary ID file: ", "absent.bid"}},
      {"id above the count",
       &m,
       bid,
       "7",
       1,
       {"Boundary ID number is larger than the number of ", "  strings in the Boundary ID File: "}},
      {"id 0", &m, bid, "-2", 1, {"Could not read Boundary ID File: "}},
      {"id not a number", &m, bid, "first", 1, {"Boundary string id is not an integer: first"}},
      {"unknown extension",
       &m,
       (dir / "case.txt").string(),
       "1",
       1,
       {"Unsupported Boundary ID File type: ", "case.txt", "  File must be *.h5, *.2dm, or *.bid"}},
      {"not a PRYL file",
       &m,
       (dir / "not_pryl.h5").string(),
       "A",
       1,
       {"Could not open PRYL Boundary ID File: ", "not_pryl.h5"}},
      {"no such group", &m, h5, "Boundaries/Sea", 1, {"Incorrect Boundary ID Path", "  Path Boundaries/Sea"}},
      {"no Cells property", &m, h5, "Empty", 1, {"Boundary ID Path has no property Cells", "  Path Empty"}},
      {"Cells not integers", &m, h5, "Floats", 1, {"Property Cells of the Boundary ID Path is not a list of integers"}},
      {"nodestring beyond the mesh's", mesh.get(), dm, "3", 2, {"Boundary ID does not exist"}},
      {"inactive cell", &m, bid, "5", 1, {"Problem mapping cell from full grid to active", "21"}},
      {"no open face", &m, bid, "2", 1, {"Cellstring has no cells at boundary edge"}},
      {"end cell inside the grid", &m, bid, "6", 1, {"Cellstring end cell has no open face along its neighbour's boundary"}},
      {"cell string on a mesh", mesh.get(), mesh_bid, "1", 1, {"Cellstrings are not supported on unstructured meshes"}},
      {"node string on a Cartesian grid", &m, bid, "1", 2, {"Nodestrings are only supported on unstructured meshes"}},
      {"interior segment", mesh.get(), mesh_bid, "1", 2, {"Boundary string face is not on the open boundary"}},
      {"segment without a face",
       mesh.get(),
       mesh_bid,
       "2",
       2,
       {"Nodestring segment is not a face of any active cell", "  Nodes: 2 4"}},
      {"node beyond the mesh", mesh.get(), mesh_bid, "3", 2, {"Nodestring refers to a node that is not in the mesh"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts = c.texts;
    // The text breaks off after the file name because the path that follows differs from case to
    // case.
    texts.push_back("  String: Test string 1 (" + c.file);
    // No idnum is passed, so the id starts at 0 and the path of the case decides which string is
    // looked up.
    expect_stop_with([&] { read_string(*c.model, c.file, c.path, c.idtype); }, texts, c.what);
  }
}

}  // namespace
