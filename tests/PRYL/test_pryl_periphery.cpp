// Meshes, structured grids, geometric paths, multi-dataset groups and cross-section
// sets through the binding.
#include "PRYL/pryl_private.h"
#include "pryl_test_helpers.h"

namespace fs = std::filesystem;
using namespace pryl_test;
using namespace ERRORDEFINITIONS;

// Builds a mesh that mixes a triangle and a quadrilateral, reads each part back, then sets it
// against a mesh of one element type and a group that is no mesh. The element and node counts go
// in first because the array writers hold their lengths against them: with 2 elements stored, 3
// rows of ids are refused, and with 4 nodes stored, 3 locations are.
TEST(PrylMesh, elements_and_nodes_round_trip_with_their_checks) {
  ScratchPryl f("mesh");
  PrlId mesh;
  PrlStatus st;
  PRL_CREATE_GROUP_FOR_MESH(f.id, "Meshes/bay", mesh, st);
  // An ASSERT, since the calls below all build on this mesh id; after a failed creation an EXPECT
  // would carry on with an id that means nothing.
  ASSERT_GT(st, 0);
  PRL_SET_NUMBER_OF_ELEMENTS(mesh, 2, st);
  PRL_SET_NUMBER_OF_NODES(mesh, 4, st);
  const int ids[8] = {1, 2, 3, 0, 1, 3, 4, 2};  // a triangle padded with 0 and a quadrilateral
  // The call claims 3 x 4 = 12 ids while the array holds 8, so the count has to be refused before
  // the array is touched.
  PRL_WRITE_ELEM_NODE_IDS(mesh, 3, 4, ids, 1, st);
  EXPECT_EQ(st, ERROR_MESH_WRONG_NUM_ELEMS);
  PRL_WRITE_ELEM_NODE_IDS(mesh, 2, 4, ids, 1, st);
  EXPECT_GE(st, 0);
  const int types[2] = {3, 4};
  PRL_WRITE_ELEM_TYPES(mesh, 2, types, -1, st);
  const double x[4] = {0, 10, 10, 0}, y[4] = {0, 0, 5, 5}, z[4] = {-1, -2, -3, -4};
  PRL_WRITE_X_NODE_LOCATIONS(mesh, 3, x, 1, st);
  EXPECT_EQ(st, ERROR_MESH_WRONG_NUM_NODES);
  PRL_WRITE_X_NODE_LOCATIONS(mesh, 4, x, 1, st);
  PRL_WRITE_Y_NODE_LOCATIONS(mesh, 4, y, st);
  PRL_WRITE_Z_NODE_LOCATIONS(mesh, 4, z, st);
  EXPECT_GE(st, 0);

  int n = 0, m = 0;
  PRL_GET_NUMBER_OF_ELEMENTS(mesh, n, st);
  EXPECT_EQ(n, 2);
  PRL_GET_NUMBER_OF_NODES(mesh, n, st);
  EXPECT_EQ(n, 4);
  // The result is the row width given to the writer, 4. The triangle counts as a full row because
  // of its padding, and the 0 comes back as it was written.
  PRL_GET_MAX_NODES_IN_ELEM(mesh, m, st);
  EXPECT_EQ(m, 4);
  int back[8];
  PRL_READ_ELEM_NODE_IDS(mesh, 2, 4, back, st);
  EXPECT_EQ(std::vector<int>(back, back + 8), std::vector<int>(ids, ids + 8));
  // Both extents must match the stored table. A width of 3 is refused, although it would hold the
  // triangle, and the rows are not cut to fit.
  PRL_READ_ELEM_NODE_IDS(mesh, 2, 3, back, st);
  EXPECT_EQ(st, ERROR_MESH_ELEM_DATASET);
  double yb[4];
  PRL_READ_Y_NODE_LOCATIONS(mesh, 4, yb, st);
  EXPECT_EQ(std::vector<double>(yb, yb + 4), std::vector<double>(y, y + 4));
  PRL_READ_Z_NODE_LOCATIONS(mesh, 4, yb, st);
  EXPECT_EQ(std::vector<double>(yb, yb + 4), std::vector<double>(z, z + 4));
  // Five values are asked for while the mesh has 4 nodes and yb has room for 4, so the refusal
  // must come before anything is copied.
  PRL_READ_X_NODE_LOCATIONS(mesh, 5, yb, st);
  EXPECT_EQ(st, ERROR_MESH_ELEM_DATASET);
  // Starts as true so that the false below can only come from the call. The same variable then
  // enters the check of the second mesh as false, where true is expected.
  bool same = true;
  PRL_ARE_ALL_ELEMS_SAME_TYPE(mesh, same, st);
  EXPECT_FALSE(same);
  int tb[2];
  PRL_READ_ELEM_TYPES(mesh, 2, tb, st);
  EXPECT_EQ(std::vector<int>(tb, tb + 2), std::vector<int>(types, types + 2));
  int single = 0;
  // The types {3, 4} are stored one per element, so there is no single value to return and the
  // reader reports an error.
  PRL_READ_ELEM_TYPES_SINGLE_VALUE(mesh, single, st);
  EXPECT_EQ(st, ERROR_MESH_ELEM_DATASET);

  // One type for all elements.
  PrlId tri;
  PRL_CREATE_GROUP_FOR_MESH(f.id, "tri", tri, st);
  PRL_SET_NUMBER_OF_ELEMENTS(tri, 3, st);
  PRL_SET_ALL_ELEMS_SAME_TYPE(tri, 3, st);
  PRL_ARE_ALL_ELEMS_SAME_TYPE(tri, same, st);
  EXPECT_TRUE(same);
  int tt[3];
  // The one stored type is spread over the elements: 3 elements of type 3 give {3, 3, 3}. Callers
  // can read types per element without knowing which way they were stored.
  PRL_READ_ELEM_TYPES(tri, 3, tt, st);
  EXPECT_EQ(std::vector<int>(tt, tt + 3), (std::vector<int>{3, 3, 3}));
  PRL_READ_ELEM_TYPES_SINGLE_VALUE(tri, single, st);
  EXPECT_EQ(single, 3);

  // Readers refuse a group that is no mesh.
  PrlId g;
  PRL_CREATE_GENERIC_GROUP(f.id, "plain", g, st);
  PRL_GET_NUMBER_OF_NODES(g, n, st);
  EXPECT_EQ(st, ERROR_MESH_NOT_MESH_GROUP);
  PrlId props, again;
  PRL_CREATE_MESH_NODE_PROP_GRP(mesh, props, st);
  ASSERT_GT(st, 0);
  // Opens the group made on the line before under a second id. Its path then shows that node
  // properties sit below the mesh's "Nodes" group, and that absolute paths come without a leading
  // slash.
  PRL_GET_MESH_NODE_PROPERTY_GROUP(mesh, again, st);
  EXPECT_GT(st, 0);
  std::string path;
  PRL_GET_GROUP_ABSOLUTE_PATH(again, 64, path, st);
  EXPECT_EQ(path, "Meshes/bay/Nodes/PROPERTIES");
}

// Writes the same kind of id table with different row counts and compression arguments, then
// checks the storage through h5py_dump, because the binding's own readers return the same values
// whatever the layout.
TEST(PrylMesh, mesh_arrays_are_chunked_by_rows_when_compressed) {
  PRYL_NEED_H5PY();
  ScratchPryl f("meshstore");
  PrlStatus st;
  struct Case {
    const char* path;
    int n, compression;
    // Shape, maximum shape, chunk shape and filter, separated by bars. "None|none" means neither
    // chunks nor a filter. Equal shape and maximum shape mean a table that cannot grow.
    const char* layout;
  };
  // With compression 1, 2000 rows are cut into chunks of 1000 rows, while 40 rows stay unchunked.
  // A compression of 0 is not the same as -1: it still gives a chunked table, one chunk of all 40
  // rows, with the gzip filter set at level 0.
  const Case cases[] = {
      {"big", 2000, 1, "(2000, 3)|(2000, 3)|(1000, 3)|gzip1"},
      {"plain", 2000, -1, "(2000, 3)|(2000, 3)|None|none"},
      {"small", 40, 1, "(40, 3)|(40, 3)|None|none"},
      {"level0", 40, 0, "(40, 3)|(40, 3)|(40, 3)|gzip0"},
  };
  for (const Case& c : cases) {
    PrlId mesh;
    PRL_CREATE_GROUP_FOR_MESH(f.id, c.path, mesh, st);
    PRL_SET_NUMBER_OF_ELEMENTS(mesh, c.n, st);
    std::vector<int> ids(static_cast<std::size_t>(3 * c.n), 1);
    PRL_WRITE_ELEM_NODE_IDS(mesh, c.n, 3, ids.data(), c.compression, st);
    EXPECT_GE(st, 0);
  }
  // The file is closed before the dump opens it by path, so that what is read there has been
  // written out completely.
  f.close();
  const auto lines = h5py_dump(f.path);
  for (const Case& c : cases)
    EXPECT_TRUE(has_line(lines, std::string("D|/") + c.path + "/Elements/Nodeids|i32le|" + c.layout)) << c.path;
  // The stored string length counts the terminator: "MESH" has 4 characters and takes 5,
  // "NodeGroup" has 9 and takes 10.
  EXPECT_TRUE(has_line(lines, "A|/big|Grouptype|str5:nullterm|(1,)|[MESH]"));
  EXPECT_TRUE(has_line(lines, "A|/big/Nodes|Grouptype|str10:nullterm|(1,)|[NodeGroup]"));
  EXPECT_TRUE(has_line(lines, "A|/big/Elements|NumElems|i32le|(1,)|[2000]"));
}

// Runs a chain of settings in which later calls depend on earlier ones: the dimensions decide
// whether K coordinates are allowed, and the cell counts together with the extrusion type decide
// how many extrusion values are due. The second half reads the accepted settings back.
TEST(PrylGrid, settings_checked_and_read_back) {
  ScratchPryl f("grid");
  PrlId grid;
  PrlStatus st;
  PRL_CREATE_GROUP_FOR_GRID(f.id, "Grids/bay", grid, st);
  ASSERT_GT(st, 0);
  struct Check {
    const char* what;
    PrlStatus status, expected;
  };
  std::vector<Check> checks;
  // Captures st by reference and copies its value at the moment of the call, so record must
  // directly follow the call it judges. The setup calls in between overwrite st without leaving an
  // entry.
  auto record = [&](const char* what, PrlStatus expected) { checks.push_back({what, st, expected}); };
  PRL_SET_NUMBER_OF_DIMENSIONS(grid, 4, st);
  record("4 dimensions", ERROR_GRID_DIMENSIONS);
  PRL_SET_EXTRUSION_TYPE(grid, 4, st);
  record("extrusion type 4", ERROR_GRID_ENUM_RANGE);
  PRL_SET_GRID_TYPE(grid, -1, st);
  record("grid type -1", ERROR_GRID_ENUM_RANGE);
  PRL_SET_ORIENTATION(grid, 2, st);
  record("orientation 2", ERROR_GRID_ENUM_RANGE);
  // The refused 4 is replaced by a valid 2 here; the K coordinates below are turned down because
  // of this setting, not because of their values.
  PRL_SET_NUMBER_OF_DIMENSIONS(grid, 2, st);
  const double kc[2] = {0, 1};
  PRL_SET_GRID_COORDS_K(grid, 2, kc, st);
  record("K coordinates of a 2-D grid", ERROR_GRID_DIMENSIONS);
  // The cell counts must be stored before the extrusion data, whose expected length is worked out
  // from them: 10 and 20 cells give 11 x 21 = 231 corners in a layer.
  PRL_SET_NUMBER_CELLS_IN_I(grid, 10, st);
  PRL_SET_NUMBER_CELLS_IN_J(grid, 20, st);
  PRL_SET_EXTRUSION_TYPE(grid, 1, st);
  std::vector<double> ext(693, 0.5);
  // The length 693 would be right for type 2, so it is the type alone that causes this refusal.
  PRL_WRITE_EXTRUDE_LAYER_DATA(grid, 3, 693, ext.data(), st);
  record("extrusion type 1", ERROR_GRID_EXTRUDE_TYPE);
  PRL_SET_EXTRUSION_TYPE(grid, 2, st);
  // 600 is 3 x 10 x 20, one value per cell and layer, whereas type 2 takes one per corner and
  // layer, 3 x 231 = 693. The array holds 693 values, enough for either call.
  PRL_WRITE_EXTRUDE_LAYER_DATA(grid, 3, 600, ext.data(), st);
  record("extrusion values of type 3 for type 2", ERROR_GRID_EXTRUDE_COUNT);
  PRL_WRITE_EXTRUDE_LAYER_DATA(grid, 3, 693, ext.data(), st);  // 3 x 11 x 21
  record("extrusion type 2, 3 layers", 0);
  // The statuses are compared in one pass, so a single run names every step that went wrong. The
  // accepted write must return exactly 0, not just a status that is not negative.
  for (const Check& c : checks) EXPECT_EQ(c.status, c.expected) << c.what;

  int layers = 0;
  PRL_GET_EXTRUDE_NUM_LAYERS(grid, layers, st);
  EXPECT_EQ(layers, 3);
  std::vector<double> eb(693);
  PRL_GET_EXTRUDE_VALUES(grid, 693, eb.data(), st);
  EXPECT_EQ(eb, ext);
  // Starts as true, so the false has to come from the call: a new grid has no origin until one is
  // set.
  bool def = true;
  PRL_ORIGIN_DEFINED(grid, def, st);
  EXPECT_FALSE(def);
  PRL_SET_ORIGIN(grid, 1.5, -2.5, 3.0, st);
  PRL_ORIGIN_DEFINED(grid, def, st);
  EXPECT_TRUE(def);
  double ox, oy, oz;
  PRL_GET_ORIGIN(grid, ox, oy, oz, st);
  EXPECT_EQ(std::vector<double>({ox, oy, oz}), (std::vector<double>{1.5, -2.5, 3.0}));
  PRL_SET_BEARING(grid, 30.0, st);
  double b = 0;
  PRL_GET_BEARING(grid, b, st);
  EXPECT_EQ(b, 30.0);
  const double ci[3] = {0.0, 10.0, 25.0};
  PRL_SET_GRID_COORDS_I(grid, 3, ci, st);
  double cb[3];
  PRL_GET_GRID_COORDS_I(grid, 3, cb, st);
  EXPECT_EQ(std::vector<double>(cb, cb + 3), std::vector<double>(ci, ci + 3));
  // Asking for 2 of the 3 stored coordinates is an error, not a partial read.
  PRL_GET_GRID_COORDS_I(grid, 2, cb, st);
  EXPECT_EQ(st, ERROR_WRONG_KIND_OR_SHAPE);
  int n = 0;
  PRL_GET_NUMBER_CELLS_IN_J(grid, n, st);
  EXPECT_EQ(n, 20);
  PrlId cells;
  PRL_CREATE_GRID_CELL_PROP_GRP(grid, cells, st);
  EXPECT_GT(st, 0);
}

// Writes 2 paths, then 3, then tries 2 again. The path count may grow from one step to the next
// but not fall, and earlier steps are filled up with the null value -99 for paths that came later.
TEST(PrylPaths, paths_widen_and_never_shrink) {
  ScratchPryl f("paths");
  PrlId g;
  PrlStatus st;
  PRL_CREATE_GEOMETRIC_PATH_GROUP(f.id, "Particles", "{0f8fad5b-d9cb-469f-a165-70867728950e}", 1, g, -99.0, st);
  ASSERT_GT(st, 0);
  const double s1[4] = {1, 2, 3, 4};            // two paths in 2-D
  const double s2[6] = {5, 6, 7, 8, -9, 10};    // three paths
  PRL_WRITE_PARTICLE_TIMESTEP(g, 2, 0.0, 2, s1, st);
  EXPECT_GE(st, 0);
  // Widens the data from 2 to 3 paths. The step at time 0.0 has no third path, so its place reads
  // as (-99, -99) from now on.
  PRL_WRITE_PARTICLE_TIMESTEP(g, 2, 60.0, 3, s2, st);
  EXPECT_GE(st, 0);
  PRL_WRITE_PARTICLE_TIMESTEP(g, 2, 120.0, 2, s1, st);
  EXPECT_LT(st, 0);
  EXPECT_NE(prlpErrorStackMessages().back().find("Error-Can't reduce the number of Geometric Paths"),
            std::string::npos);
  int n = 0;
  // Still 2: the refused step at 120.0 has left no time behind, and the path count below stays at
  // the widest step, 3.
  PRL_GET_NUMBER_OF_TIMES(g, n, st);
  EXPECT_EQ(n, 2);
  PRL_GET_NUMBER_OF_PATHS(g, n, st);
  EXPECT_EQ(n, 3);
  PRL_GET_PATH_DIMENSIONALITY(g, n, st);
  EXPECT_EQ(n, 2);
  double times[2];
  PRL_GET_PATH_TIMES_ARRAY(g, 2, times, st);
  EXPECT_EQ(std::vector<double>(times, times + 2), (std::vector<double>{0.0, 60.0}));
  double loc[6];
  // Steps and paths are counted from 1. This reads step 1 for paths 1 to 3, two coordinates each.
  PRL_READ_PATH_LOCATIONS_AT_TIME(g, 1, 1, 3, loc, st);
  EXPECT_EQ(std::vector<double>(loc, loc + 6), (std::vector<double>{1, 2, 3, 4, -99, -99}));
  // Follows path 2 over steps 1 to 2: (3, 4) in the first step and (7, 8) in the second.
  PRL_READ_PATH_LOCS_FOR_PART(g, 2, 1, 2, loc, st);
  EXPECT_EQ(std::vector<double>(loc, loc + 4), (std::vector<double>{3, 4, 7, 8}));
  const int which[2] = {3, 1};
  // The result keeps the order of the list: path 3 of the second step, (-9, 10), comes before path
  // 1, (5, 6). Reading in stored order would swap the two pairs.
  PRL_READ_PATH_LOCS_FOR_PARTS(g, 2, which, 2, 1, loc, st);
  EXPECT_EQ(std::vector<double>(loc, loc + 4), (std::vector<double>{-9, 10, 5, 6}));
  double mins[2], maxs[2];
  // The extremes are kept per coordinate and leave out the null value. The x values 1, 3, 5, 7, -9
  // give -9 and 7, the y values 2, 4, 6, 8, 10 give 2 and 10; with the filled places counted, both
  // minima would be -99.
  ASSERT_GE(prlpReadDoubleAttribute(g, "GeompathMins", 2, mins), 0);
  ASSERT_GE(prlpReadDoubleAttribute(g, "GeompathMaxs", 2, maxs), 0);
  EXPECT_EQ(std::vector<double>(mins, mins + 2), (std::vector<double>{-9, 2}));
  EXPECT_EQ(std::vector<double>(maxs, maxs + 2), (std::vector<double>{7, 10}));
  double nul = 0;
  PRL_GET_PATH_NULL_VAL(g, nul, st);
  EXPECT_EQ(nul, -99.0);
  // A step without paths is refused, even though the group already holds valid steps.
  PRL_WRITE_PARTICLE_TIMESTEP(g, 2, 180.0, 0, s1, st);
  EXPECT_EQ(st, -1);
  int count = 0, maxlen = 0;
  // Gives the number of groups and the longest path length, which the listing call below takes as
  // its sizes.
  PRL_GRP_PTHS_SZ_FOR_GEOM_PTHS(f.id, count, maxlen, st);
  EXPECT_EQ(count, 1);
  std::vector<std::string> list;
  PRL_GRP_PTHS_FOR_GEOM_PTHS(f.id, count, maxlen, list, st);
  EXPECT_EQ(list, std::vector<std::string>{"Particles"});
}

// Takes one file through the setup options: created, reopened with the same GUID, emptied by
// option 2, refused for another GUID. A text file then shows which options may replace a file.
// Each successful setup leaves the file open, so it is closed before the next one.
TEST(PrylMultiDatasets, setup_creates_appends_and_refuses_foreign_files) {
  const fs::path dir = scratch_dir("setup");
  const std::string file = (dir / "sol.h5").string();
  const std::string guid = "5b2e0f3a-1c4d-4e8f-9a7b-0123456789ab";
  PrlId fid, gid;
  PrlStatus st;
  PRL_SETUP_TO_WRITE_DATASETS(file, "Datasets", "Flow", guid, 0, fid, gid, st);
  ASSERT_EQ(st, 1);
  PrlId ds = make_scalar(gid, "wse");
  const float v[2] = {1, 2};
  PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, 2, v, st);
  std::string back;
  PrlId md;
  // The GUID belongs to the outer "Datasets" group, not to "Flow" inside it, which is what gid
  // stands for here.
  PRL_OPEN_GROUP(fid, "Datasets", md, st);
  PRL_GET_DATASETS_SDO_GUID(md, back, st);
  EXPECT_EQ(back, guid);
  PRL_CLOSE_FILE(fid, st);

  // The same GUID again adds to the file; the overwrite option empties the group.
  PRL_SETUP_TO_WRITE_DATASETS(file, "Datasets", "Flow", guid, 0, fid, gid, st);
  ASSERT_EQ(st, 1);
  int count = 0, maxlen = 0;
  PRL_GET_SCALAR_DATASETS_INFO(gid, count, maxlen, st);
  EXPECT_EQ(count, 1);
  PRL_CLOSE_FILE(fid, st);
  PRL_SETUP_TO_WRITE_DATASETS(file, "Datasets", "Flow", guid, 2, fid, gid, st);
  ASSERT_EQ(st, 1);
  PRL_GET_SCALAR_DATASETS_INFO(gid, count, maxlen, st);
  EXPECT_EQ(count, 0);
  PRL_CLOSE_FILE(fid, st);

  // Another GUID: refused, the file untouched.
  const std::string before = read_file(file);
  PRL_SETUP_TO_WRITE_DATASETS(file, "Datasets", "Flow", "ffffffff-0000-0000-0000-000000000000", 0, fid, gid, st);
  EXPECT_EQ(st, -1);
  // A refused setup returns a negative file id, so there is nothing to close. The comparison of
  // the whole content below also catches a change that leaves the file readable.
  EXPECT_LT(fid, 0);
  EXPECT_EQ(read_file(file), before);

  // A file that is no PRYL file is reported, never replaced.
  const std::string notes = (dir / "notes.h5").string();
  write_file(notes, "field notes, not results\n");
  for (int option : {0, 2}) {
    PRL_SETUP_TO_WRITE_DATASETS(notes, "Datasets", "Flow", guid, option, fid, gid, st);
    EXPECT_EQ(st, ERROR_FILE_NOT_HDF5) << option;
    EXPECT_EQ(read_file(notes), "field notes, not results\n");
  }
  // Option 1 asks for a new file.
  PRL_SETUP_TO_WRITE_DATASETS(notes, "Datasets", "", guid, 1, fid, gid, st);
  EXPECT_EQ(st, 1);
  PRL_GET_DATASETS_SDO_GUID(gid, back, st);
  EXPECT_EQ(back, guid);
  PRL_CLOSE_FILE(fid, st);
  fs::remove_all(dir);
}

// The GUID starts as the "Guid" property of the mesh and must be there before the datasets group
// is opened, since opening takes it over. A group that is no mesh gets no such group.
TEST(PrylMultiDatasets, a_mesh_gets_its_datasets_group_with_its_guid) {
  ScratchPryl f("meshds");
  PrlId mesh, props, md;
  PrlStatus st;
  PRL_CREATE_GROUP_FOR_MESH(f.id, "mesh", mesh, st);
  PRL_CREATE_MESH_PROPERTY_GROUP(mesh, props, st);
  const std::string guid = "0d5c1e22-7a41-4b8e-b0c6-3f2a9e5d7c11";
  PRL_WRITE_PROPERTY_STRING(props, "Guid", guid, st);
  PRL_OPEN_MULTI_DATASETS_GROUP(mesh, md, st);
  ASSERT_GT(st, 0);
  std::string back;
  PRL_GET_DATASETS_SDO_GUID(md, back, st);
  EXPECT_EQ(back, guid);
  PrlId g;
  PRL_CREATE_GENERIC_GROUP(f.id, "plain", g, st);
  PRL_OPEN_MULTI_DATASETS_GROUP(g, md, st);
  EXPECT_EQ(st, -1);
  // The mesh already has its datasets group at this path, so creating it again under another GUID
  // is refused.
  PRL_CREATE_MULTI_DATASETS_GROUP(f.id, "mesh/Datasets", "another", md, st);
  EXPECT_EQ(st, -1);
}

// Cross sections are addressed from 0, so with a count of 2 the valid numbers are 0 and 1. The
// getters return the number of items and fill vectors, which lets ib, names and n be used again
// for different items.
TEST(PrylXsec, items_by_cross_section_and_counted_texts) {
  ScratchPryl f("xsec");
  PrlId set;
  PrlStatus st;
  PRL_CREATE_GROUP_FOR_XSEC(f.id, "Sections", set, st);
  ASSERT_GT(st, 0);
  PRL_SET_NUM_OF_XSECTS(set, 2, 1, st);
  EXPECT_GE(st, 0);
  int count = 0;
  PRL_GET_NUM_OF_XSECTS(set, count, st);
  EXPECT_EQ(count, 2);
  const int ids[2] = {101, 102};
  PRL_SET_CS_ID(set, 2, ids, -1, st);
  std::vector<int> ib;
  int n = 0;
  PRL_GET_CS_ID(set, n, ib, st);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ib, (std::vector<int>{101, 102}));
  // Two names of six characters each, the second shorter and padded.
  PRL_SET_CS_NAME(set, 2, "Upper Mid", 6, 0, st);
  EXPECT_GE(st, 0);
  int len = 0;
  PRL_GET_CS_NAME_LEN(set, count, len, st);
  EXPECT_EQ(count, 2);
  // 6 characters and the terminator. The texts read back below keep their blanks up to the width
  // of 6 but not the terminator.
  EXPECT_EQ(len, 7);
  std::vector<std::string> names;
  PRL_GET_CS_NAME(set, count, len, names, st);
  EXPECT_EQ(names, (std::vector<std::string>{"Upper ", "Mid   "}));
  PRL_SET_REACH_NAME(set, 1, "Lower reach", 11, st);
  PRL_GET_REACH_NAME(set, count, len, names, st);
  EXPECT_EQ(names, std::vector<std::string>{"Lower reach"});
  const double gx[3] = {0.0, 5.0, 12.5};
  PRL_SET_XSECT_GEOM_X(set, 1, 3, gx, 1, st);
  EXPECT_GE(st, 0);
  std::vector<double> gb;
  PRL_GET_XSECT_GEOM_X(set, 1, n, gb, st);
  EXPECT_EQ(gb, std::vector<double>(gx, gx + 3));
  // Section 0 exists but has no geometry, which gives a negative status and not an empty result
  // that looks like success.
  PRL_GET_XSECT_GEOM_X(set, 0, n, gb, st);  // nothing written for the first section
  EXPECT_LT(st, 0);
  PRL_SET_XSECT_GEOM_X(set, 2, 3, gx, 1, st);  // no third section
  EXPECT_LT(st, 0);
  PRL_SET_XSECT_LINE_ENUM_GROUP(set, 1, -1, st);
  const int enums[2] = {7, 8};
  PRL_SET_XSECT_LINE_ENUM_MAT_ID(set, 0, 2, enums, -1, st);
  PRL_GET_XSECT_LINE_ENUM_MAT_ID(set, 0, n, ib, st);
  EXPECT_EQ(ib, (std::vector<int>{7, 8}));
  PRL_SET_XSECT_LINE_ENUM_NAME(set, 0, 1, "sand", 4, st);
  PRL_GET_XSECT_LINE_ENUM_NAME_LEN(set, 0, count, len, st);
  EXPECT_EQ(len, 5);
  PRL_GET_XSECT_LINE_ENUM_GROUP(set, count, st);
  EXPECT_EQ(count, 1);
  const double station = 1250.0;
  PRL_SET_STATION(set, 1, &station, -1, st);
  std::vector<double> sb;
  PRL_GET_STATION(set, n, sb, st);
  EXPECT_EQ(sb, std::vector<double>{1250.0});
  PRL_SET_XSECT_TOPO_NAME(set, 1, "lidar 2021", 10, 0, st);
  PRL_GET_XSECT_TOPO_NAME(set, count, len, names, st);
  EXPECT_EQ(names, std::vector<std::string>{"lidar 2021"});
  // No note was ever written, so the getter fails instead of returning a count of 0 with a good
  // status.
  PRL_GET_NOTE(set, count, len, names, st);
  EXPECT_LT(st, 0);
}
