// Meshes and structured grids in PRYL files.
//
// A mesh group ("MESH") holds "Nodes" with "NumNodes" and the node locations
// "NodeLocs" [n x 3] (x, y, z columns), and "Elements" with "NumElems", the element
// types "Types" ([n], or [1] when all elements share one type) and the node ids
// "Nodeids" [n x m]. Mesh arrays are chunked by up to 1000 rows when compressed. A grid
// group ("GRID") carries its type, dimensions, cell counts, origin, orientation and
// angles as attributes and its cell coordinates along I, J and K as datasets, with the
// extrusion of its layers.
#include <algorithm>
#include <climits>

#include "PRYL/pryl_private.h"

using namespace ERRORDEFINITIONS;

namespace {

// These names serve the code that opens or creates the two member groups. Several dataset paths
// further down spell them out again, as in "Elements/Types", so a renamed group has to be changed
// there as well.
constexpr const char* kNodes = "Nodes";
constexpr const char* kElements = "Elements";

// False both for a group without a readable kind and for one of another kind, so callers report
// the two cases with the same status.
bool is_kind(hid_t g, const char* kind) {
  std::string k;
  return prlpGroupKind(g, k) && k == kind;
}

// Reads a count attribute of a member group of a mesh.
int member_count(hid_t mesh, const char* member, const char* attr, int* n) {
  // The handle owns the member group and closes it on each way out, whether or not the attribute
  // could be read.
  PrlpHandle g = prlp_group(H5Gopen2(mesh, member, H5P_DEFAULT));
  if (!g.ok()) return prlp_status(g.get());
  return prlpReadIntAttribute(g.get(), attr, 1, n);
}

// The member group must exist already, which prlCreateGroupForMesh sees to. The count stored here
// is what the array writers later compare their n with, so it has to be set before the arrays are
// written.
int set_member_count(hid_t mesh, const char* member, const char* attr, int n) {
  PrlpHandle g = prlp_group(H5Gopen2(mesh, member, H5P_DEFAULT));
  if (!g.ok()) return prlp_status(g.get());
  return prlpWriteIntAttribute(g.get(), attr, 1, &n);
}

// Stored sizes of a dataset of a member group; false when it is missing or not simple.
bool member_dims(hid_t mesh, const char* path, std::vector<hsize_t>& dims) {
  // A missing dataset is an ordinary answer here, given by the return value alone. While this
  // object lives, HDF5 reports nothing to the message stack; the previous handler returns when the
  // function ends.
  PrlpQuiet quiet;
  PrlpHandle d = prlp_dataset(H5Dopen2(mesh, path, H5P_DEFAULT));
  if (!d.ok()) return false;
  PrlpHandle s = prlp_space(H5Dget_space(d.get()));
  // A scalar or null dataspace is refused too, so a single value counts only when it is stored as
  // a dataset of length 1.
  if (!s.ok() || H5Sget_simple_extent_type(s.get()) != H5S_SIMPLE) return false;
  const int rank = H5Sget_simple_extent_ndims(s.get());
  // A negative rank, HDF5's failure value, becomes an empty list here and a false result below.
  dims.assign(static_cast<std::size_t>(std::max(rank, 0)), 0);
  if (rank > 0) H5Sget_simple_extent_dims(s.get(), dims.data(), nullptr);
  return rank > 0;
}

// The creation properties depend on the rank and sizes as well as on the compression level, so
// both calls must be given the same dims.
int write_mesh_array(hid_t mesh, const char* path, hid_t ftype, hid_t mtype, int rank, const hsize_t* dims,
                     int compression, const void* data) {
  PrlpHandle dcpl = prlp_plist(prlpMeshArrayDcpl(rank, dims, compression));
  if (!dcpl.ok()) return prlp_status(dcpl.get());
  return prlpWriteWholeDataset(mesh, path, ftype, mtype, rank, dims, dcpl.get(), data);
}

// One column of "NodeLocs": x, y or z of every node.
int node_column(hid_t mesh, int column, int n, double* values, bool write) {
  // The stored shape must be exactly n by 3 before anything is selected. This keeps the selection
  // within the dataset and its element count equal to that of the caller's array.
  std::vector<hsize_t> dims;
  const std::string path = std::string(kNodes) + "/NodeLocs";
  if (!member_dims(mesh, path.c_str(), dims) || dims.size() != 2 || dims[0] != static_cast<hsize_t>(n) ||
      dims[1] != 3)
    return ERROR_MESH_ELEM_DATASET;
  PrlpHandle d = prlp_dataset(H5Dopen2(mesh, path.c_str(), H5P_DEFAULT));
  PrlpHandle s = prlp_space(H5Dget_space(d.get()));
  // The selection is one column over all rows. With n = 5 and column = 1 it starts at (0, 1) and
  // spans 5 by 1, which picks the five y values and leaves x and z untouched.
  const hsize_t off[2] = {0, static_cast<hsize_t>(column)}, cnt[2] = {static_cast<hsize_t>(n), 1};
  if (const herr_t st = H5Sselect_hyperslab(s.get(), H5S_SELECT_SET, off, nullptr, cnt, nullptr); st < 0) return st;
  // In memory the column is a plain array of n doubles. HDF5 needs the two selections to agree in
  // number of elements, not in rank, so a one-dimensional space can pair with the two-dimensional
  // one.
  const hsize_t mn[1] = {static_cast<hsize_t>(n)};
  PrlpHandle m = prlp_space(H5Screate_simple(1, mn, nullptr));
  // Both calls name the memory type only; HDF5 converts to or from the stored type.
  return write ? H5Dwrite(d.get(), H5T_NATIVE_DOUBLE, m.get(), s.get(), H5P_DEFAULT, values)
               : H5Dread(d.get(), H5T_NATIVE_DOUBLE, m.get(), s.get(), H5P_DEFAULT, values);
}

// Needs "NumNodes" to be set and "NodeLocs" to exist. A mesh of zero nodes succeeds without
// touching the dataset, which prlWriteXNodeLocations does not create for such a mesh.
int write_node_column(hid_t mesh, int column, int n, const double* values) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  int nodes = 0;
  if (const int st = member_count(mesh, kNodes, "NumNodes", &nodes); st < 0) return st;
  if (n != nodes) return ERROR_MESH_WRONG_NUM_NODES;
  if (n == 0) return 0;
  // The shared helper takes a non-const pointer because it also reads. With the last argument true
  // the values are only handed to H5Dwrite, which does not change them.
  return node_column(mesh, column, n, const_cast<double*>(values), true);
}

// Unlike the writer, this does not consult "NumNodes": the row count of the stored dataset decides
// whether n is right.
int read_node_column(hid_t mesh, int column, int n, double* values) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  if (n <= 0) return ERROR_MESH_ELEM_DATASET;
  return node_column(mesh, column, n, values, false);
}

// A property group of a mesh or grid, opened silently or else created.
hid_t property_group(hid_t parent, const char* path, hid_t* id) {
  {
    // On first use the group is not there yet, so the failed open must leave no messages. The
    // scope ends before the creation, whose own failures are reported as usual.
    PrlpQuiet quiet;
    *id = H5Gopen2(parent, path, H5P_DEFAULT);
  }
  // Asking for a property group can therefore change the file. In a file opened read-only a
  // missing group cannot be created, and *id then holds a negative status.
  if (*id < 0) *id = prlpOpenOrCreateGroup(parent, path, pryl_names::PROPERTIES);
  return *id;
}

}  // namespace

// ---- Meshes ----

hid_t prlCreateGroupForMesh(hid_t parent, const char* path, hid_t* id) {
  *id = -1;
  // An existing mesh group is opened again rather than replaced, while an existing group of
  // another kind is refused.
  const hid_t mesh = prlpOpenOrCreateGroup(parent, path, pryl_names::MESH);
  if (mesh < 0) return mesh;
  // The mesh identifier stays owned until both member groups are there, so a failure on the way
  // closes it. The release at the end passes it to the caller, who must close it.
  PrlpHandle owned = prlp_group(mesh);
  PrlpHandle nodes = prlp_group(prlpOpenOrCreateGroup(mesh, kNodes, "NodeGroup"));
  PrlpHandle elems = prlp_group(prlpOpenOrCreateGroup(mesh, kElements, "ElemGroup"));
  // *id keeps the -1 it was given at the start, so the caller has nothing to close.
  if (!nodes.ok() || !elems.ok()) return -1;
  *id = owned.release();
  return *id;
}

// Zero is a valid count. Set it before the node locations are written, since their writers require
// n to equal it.
int prlSetNumberOfNodes(hid_t mesh, int n) {
  if (n < 0) return ERROR_INCORRECT_SIZE;
  return set_member_count(mesh, kNodes, "NumNodes", n);
}

int prlSetNumberOfElements(hid_t mesh, int n) {
  if (n < 0) return ERROR_INCORRECT_SIZE;
  return set_member_count(mesh, kElements, "NumElems", n);
}

int prlGetNumberOfNodes(hid_t mesh, int* n) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  return member_count(mesh, kNodes, "NumNodes", n);
}

int prlGetNumberOfElements(hid_t mesh, int* n) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  return member_count(mesh, kElements, "NumElems", n);
}

// A "Types" dataset of length 1 is the mark of a shared type, whatever "NumElems" says.
// prlReadElemTypes spreads the value over all elements again.
int prlSetAllElemsSameType(hid_t mesh, int type) {
  const hsize_t dims[1] = {1};
  return prlpWriteWholeDataset(mesh, "Elements/Types", H5T_STD_I32LE, H5T_NATIVE_INT, 1, dims, H5P_DEFAULT, &type);
}

int prlWriteElemTypes(hid_t mesh, int n, const int* types, int compression) {
  int elems = 0;
  if (const int st = member_count(mesh, kElements, "NumElems", &elems); st < 0) return st;
  // Zero elements is an error here, whereas prlWriteElemNodeIds accepts it.
  if (n != elems || n <= 0) return ERROR_MESH_WRONG_NUM_ELEMS;
  const hsize_t dims[1] = {static_cast<hsize_t>(n)};
  return write_mesh_array(mesh, "Elements/Types", H5T_STD_I32LE, H5T_NATIVE_INT, 1, dims, compression, types);
}

int prlWriteElemNodeIds(hid_t mesh, int n, int m, const int* ids, int compression) {
  int elems = 0;
  if (const int st = member_count(mesh, kElements, "NumElems", &elems); st < 0) return st;
  if (n != elems) return ERROR_MESH_WRONG_NUM_ELEMS;
  // Success without a dataset: prlGetMaxNodesInElem and prlReadElemNodeIds then answer
  // ERROR_MESH_ELEM_DATASET for this mesh.
  if (n == 0) return 1;
  if (m <= 0) return ERROR_INCORRECT_SIZE;
  // Rows are elements and the column index runs fastest, so node j of element i is ids[i * m + j].
  // With m = 4 the nodes of element 1 start at ids[4].
  const hsize_t dims[2] = {static_cast<hsize_t>(n), static_cast<hsize_t>(m)};
  return write_mesh_array(mesh, "Elements/Nodeids", H5T_STD_I32LE, H5T_NATIVE_INT, 2, dims, compression, ids);
}

// Must come before the y and z writers: this call creates the three-column dataset, and they only
// fill their columns in it. Because it creates the dataset, a second call on the same mesh fails.
int prlWriteXNodeLocations(hid_t mesh, int n, const double* x, int compression) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  int nodes = 0;
  if (const int st = member_count(mesh, kNodes, "NumNodes", &nodes); st < 0) return st;
  if (n != nodes || n <= 0) return ERROR_MESH_WRONG_NUM_NODES;
  const hsize_t dims[2] = {static_cast<hsize_t>(n), 3};
  // The maximum sizes equal the current ones, so the dataset cannot be extended later.
  PrlpHandle space = prlp_space(H5Screate_simple(2, dims, dims));
  PrlpHandle dcpl = prlp_plist(prlpMeshArrayDcpl(2, dims, compression));
  if (!space.ok() || !dcpl.ok()) return -1;
  PrlpHandle d = prlp_dataset(
      H5Dcreate2(mesh, "Nodes/NodeLocs", prlpDoubleFileType(), space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT));
  if (!d.ok()) return prlp_status(d.get());
  d.reset();
  return write_node_column(mesh, 0, n, x);
}

// Compression is not a parameter here because the filter was fixed when the x writer created the
// dataset.
int prlWriteYNodeLocations(hid_t mesh, int n, const double* y) { return write_node_column(mesh, 1, n, y); }
int prlWriteZNodeLocations(hid_t mesh, int n, const double* z) { return write_node_column(mesh, 2, n, z); }
int prlReadXNodeLocations(hid_t mesh, int n, double* x) { return read_node_column(mesh, 0, n, x); }
int prlReadYNodeLocations(hid_t mesh, int n, double* y) { return read_node_column(mesh, 1, n, y); }
int prlReadZNodeLocations(hid_t mesh, int n, double* z) { return read_node_column(mesh, 2, n, z); }

// The stored length alone decides, so a mesh of one element also reports a shared type, even when
// prlWriteElemTypes wrote it.
int prlAreAllElemsSameType(hid_t mesh, bool* same) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  std::vector<hsize_t> dims;
  if (!member_dims(mesh, "Elements/Types", dims) || dims.size() != 1) return ERROR_MESH_ELEM_DATASET;
  *same = dims[0] == 1;
  return 1;
}

int prlReadElemTypes(hid_t mesh, int n, int* types) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  std::vector<hsize_t> dims;
  // Either one shared type or exactly n types is accepted. The caller's array needs room for n
  // values in both cases: with n = 6 and a single stored 4, one value is read and then copied into
  // all six places.
  if (n <= 0 || !member_dims(mesh, "Elements/Types", dims) || dims.size() != 1 ||
      (dims[0] != 1 && dims[0] != static_cast<hsize_t>(n)))
    return ERROR_MESH_ELEM_DATASET;
  const int st = prlpReadWholeDataset1D(mesh, "Elements/Types", H5T_INTEGER, H5T_NATIVE_INT, dims[0], types);
  // Any read failure, a wrong type class included, is reported as a problem of the element
  // dataset.
  if (st < 0) return ERROR_MESH_ELEM_DATASET;
  // One stored type stands for every element.
  if (dims[0] == 1) std::fill(types, types + n, types[0]);
  return st;
}

// For meshes with a shared type only; ask prlAreAllElemsSameType first, since a longer "Types"
// dataset is refused.
int prlReadElemTypesSingleValue(hid_t mesh, int* type) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  std::vector<hsize_t> dims;
  if (!member_dims(mesh, "Elements/Types", dims) || dims.size() != 1 || dims[0] != 1) return ERROR_MESH_ELEM_DATASET;
  const int st = prlpReadWholeDataset1D(mesh, "Elements/Types", H5T_INTEGER, H5T_NATIVE_INT, 1, type);
  return st < 0 ? ERROR_MESH_ELEM_DATASET : st;
}

int prlGetMaxNodesInElem(hid_t mesh, int* m) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  std::vector<hsize_t> dims;
  // The column count is checked against INT_MAX before it is narrowed to int.
  if (!member_dims(mesh, "Elements/Nodeids", dims) || dims.size() != 2 || dims[1] > static_cast<hsize_t>(INT_MAX))
    return ERROR_MESH_ELEM_DATASET;
  *m = static_cast<int>(dims[1]);
  return 1;
}

int prlReadElemNodeIds(hid_t mesh, int n, int m, int* ids) {
  if (!is_kind(mesh, pryl_names::MESH)) return ERROR_MESH_NOT_MESH_GROUP;
  std::vector<hsize_t> dims;
  // Both sizes must match exactly, because the read below takes the whole dataset and writes n * m
  // integers into the caller's array.
  if (n <= 0 || m <= 0 || !member_dims(mesh, "Elements/Nodeids", dims) || dims.size() != 2 ||
      dims[0] != static_cast<hsize_t>(n) || dims[1] != static_cast<hsize_t>(m))
    return ERROR_MESH_ELEM_DATASET;
  PrlpHandle d = prlp_dataset(H5Dopen2(mesh, "Elements/Nodeids", H5P_DEFAULT));
  PrlpHandle t = prlp_type(H5Dget_type(d.get()));
  // HDF5 would convert floating-point values to integers without complaint, so the stored class is
  // tested first.
  if (!t.ok() || H5Tget_class(t.get()) != H5T_INTEGER) return ERROR_MESH_ELEM_DATASET;
  return H5Dread(d.get(), H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, ids);
}

hid_t prlGetGridPropertyGroup(hid_t parent, hid_t* id) { return property_group(parent, "PROPERTIES", id); }
// Only the last component of a created path is stamped with the property kind, so an existing
// "Nodes" group keeps its own.
hid_t prlGetMeshNodePropertyGroup(hid_t parent, hid_t* id) { return property_group(parent, "Nodes/PROPERTIES", id); }
hid_t prlGetMeshElemPropGrp(hid_t parent, hid_t* id) { return property_group(parent, "Elements/PROPERTIES", id); }
hid_t prlGetGridCellPropertyGroup(hid_t parent, hid_t* id) { return property_group(parent, "GridCellProps", id); }
hid_t prlGetGridNodePropertyGroup(hid_t parent, hid_t* id) { return property_group(parent, "GridNodeProps", id); }

// ---- Structured grids ----

namespace {

int defined(hid_t g, const char* name, bool* v) { return prlpAttributeExists(g, name, v); }

// n becomes the dataset's length and is not compared with "NumI", "NumJ" or "NumK"; keeping them
// consistent is up to the caller.
int set_coords(hid_t grid, const char* name, int n, const double* values) {
  if (n < 0) return ERROR_INCORRECT_SIZE;
  const hsize_t dims[1] = {static_cast<hsize_t>(n)};
  return prlpWriteWholeDataset(grid, name, prlpDoubleFileType(), H5T_NATIVE_DOUBLE, 1, dims, H5P_DEFAULT, values);
}

int get_coords(hid_t grid, const char* name, int n, double* values) {
  // A negative n would turn into a huge unsigned size in the cast below.
  if (n < 0) return ERROR_WRONG_KIND_OR_SHAPE;
  return prlpReadWholeDataset1D(grid, name, H5T_FLOAT, H5T_NATIVE_DOUBLE, static_cast<hsize_t>(n), values);
}

}  // namespace

// On failure *id receives the negative status itself, unlike the mesh counterpart, which leaves -1
// there.
hid_t prlCreateGroupForGrid(hid_t parent, const char* path, hid_t* id) {
  *id = prlpOpenOrCreateGroup(parent, path, pryl_names::GRID);
  return *id;
}

int prlSetGridType(hid_t g, int type) {
  if (type < 0 || type > 3) return ERROR_GRID_ENUM_RANGE;
  return prlpWriteInt1(g, "Gridtype", type);
}

// Set this before the K coordinates, whose setter reads it back.
int prlSetNumberOfDimensions(hid_t g, int ndims) {
  if (ndims != 2 && ndims != 3) return ERROR_GRID_DIMENSIONS;
  return prlpWriteInt1(g, "Numdimensions", ndims);
}

int prlSetNumberCellsInI(hid_t g, int n) { return prlpWriteInt1(g, "NumI", n); }
int prlSetNumberCellsInJ(hid_t g, int n) { return prlpWriteInt1(g, "NumJ", n); }
int prlSetNumberCellsInK(hid_t g, int n) { return prlpWriteInt1(g, "NumK", n); }

// All four codes can be stored, but prlWriteExtrudeLayerData takes values only for 0, 2 and 3.
int prlSetExtrusionType(hid_t g, int type) {
  if (type < 0 || type > 3) return ERROR_GRID_ENUM_RANGE;
  return prlpWriteInt1(g, "Extrudetype", type);
}

int prlSetOrigin(hid_t g, double x, double y, double z) {
  const double v[3] = {x, y, z};
  return prlpWriteDoubleAttribute(g, "Origin", 3, v);
}

int prlSetOrientation(hid_t g, int orientation) {
  if (orientation != 0 && orientation != 1) return ERROR_GRID_ENUM_RANGE;
  return prlpWriteInt1(g, "Orientation", orientation);
}

int prlSetBearing(hid_t g, double a) { return prlpWriteDouble1(g, "Bearing", a); }
int prlSetDip(hid_t g, double a) { return prlpWriteDouble1(g, "Dip", a); }
int prlSetRoll(hid_t g, double a) { return prlpWriteDouble1(g, "Roll", a); }
int prlSetComputationalOrigin(hid_t g, int o) { return prlpWriteInt1(g, "CompOrigin", o); }
int prlSetUDirection(hid_t g, int d) { return prlpWriteInt1(g, "Direction", d); }
int prlSetGridCoordsI(hid_t g, int n, const double* v) { return set_coords(g, "CoordsI", n, v); }
int prlSetGridCoordsJ(hid_t g, int n, const double* v) { return set_coords(g, "CoordsJ", n, v); }

int prlSetGridCoordsK(hid_t g, int n, const double* v) {
  int ndims = 0;
  // A grid whose "Numdimensions" has not been set gets the same status as a 2-D grid.
  if (prlpReadInt1(g, "Numdimensions", &ndims) < 0 || ndims != 3) return ERROR_GRID_DIMENSIONS;
  return set_coords(g, "CoordsK", n, v);
}

// The extrusion type must be stored first, and for types 2 and 3 also "NumI" and "NumJ", since the
// expected number of values is worked out from these attributes.
int prlWriteExtrudeLayerData(hid_t g, int layers, int count, const double* values) {
  int type = 0;
  if (const int st = prlpReadInt1(g, "Extrudetype", &type); st < 0) return st;
  // Wider than int because the product can exceed it: 1000 layers of type 2 with NumI = NumJ =
  // 1999 need 4,000,000,000 values. No int count can match that, so the call is refused instead of
  // comparing with a wrapped number.
  long long need = 0;
  int ni = 0, nj = 0;
  switch (type) {
    case 0: need = layers; break;
    case 2:
    case 3: {
      if (const int st = prlpReadInt1(g, "NumI", &ni); st < 0) return st;
      if (const int st = prlpReadInt1(g, "NumJ", &nj); st < 0) return st;
      // With 2 layers, NumI = 3 and NumJ = 4, type 2 needs 2 * 4 * 5 = 40 values and type 3 needs
      // 2 * 3 * 4 = 24. Type 0 would need just 2, one for each layer.
      need = type == 2 ? static_cast<long long>(layers) * (ni + 1LL) * (nj + 1LL)
                       : static_cast<long long>(layers) * ni * nj;
      break;
    }
    default: return ERROR_GRID_EXTRUDE_TYPE;
  }
  // The sign needs its own test: for type 0, layers = -1 and count = -1 would otherwise agree.
  // Both tests come before the first write, so a refused call leaves the file as it was.
  if (layers < 0 || count != need) return ERROR_GRID_EXTRUDE_COUNT;
  if (const int st = prlpWriteInt1(g, "Extrudelayers", layers); st < 0) return st;
  return set_coords(g, "Extrudevals", count, values);
}

int prlGetGridType(hid_t g, int* v) { return prlpReadInt1(g, "Gridtype", v); }
int prlGetNumberOfDimensions(hid_t g, int* v) { return prlpReadInt1(g, "Numdimensions", v); }
int prlGetNumberCellsInI(hid_t g, int* v) { return prlpReadInt1(g, "NumI", v); }
int prlGetNumberCellsInJ(hid_t g, int* v) { return prlpReadInt1(g, "NumJ", v); }
int prlGetNumberCellsInK(hid_t g, int* v) { return prlpReadInt1(g, "NumK", v); }
int prlGetExtrusionType(hid_t g, int* v) { return prlpReadInt1(g, "Extrudetype", v); }

int prlGetOrigin(hid_t g, double* x, double* y, double* z) {
  // Read into a local array first, so that x, y and z keep their old values when the read fails.
  double v[3];
  const int st = prlpReadDoubleAttribute(g, "Origin", 3, v);
  if (st >= 0) {
    *x = v[0];
    *y = v[1];
    *z = v[2];
  }
  return st;
}

int prlGetOrientation(hid_t g, int* v) { return prlpReadInt1(g, "Orientation", v); }
int prlGetBearing(hid_t g, double* v) { return prlpReadDouble1(g, "Bearing", v); }
int prlGetDip(hid_t g, double* v) { return prlpReadDouble1(g, "Dip", v); }
int prlGetRoll(hid_t g, double* v) { return prlpReadDouble1(g, "Roll", v); }
int prlGetComputationalOrigin(hid_t g, int* v) { return prlpReadInt1(g, "CompOrigin", v); }
int prlGetUDirection(hid_t g, int* v) { return prlpReadInt1(g, "Direction", v); }
int prlGetGridCoordsI(hid_t g, int n, double* v) { return get_coords(g, "CoordsI", n, v); }
int prlGetGridCoordsJ(hid_t g, int n, double* v) { return get_coords(g, "CoordsJ", n, v); }
// There is no test of the dimensions here; the setter already refuses to store "CoordsK" on a 2-D
// grid.
int prlGetGridCoordsK(hid_t g, int n, double* v) { return get_coords(g, "CoordsK", n, v); }
int prlGetExtrudeNumLayers(hid_t g, int* v) { return prlpReadInt1(g, "Extrudelayers", v); }
// count is the number of values, not of layers. It follows from the extrusion type, the layers and
// the cell counts in the same way as in prlWriteExtrudeLayerData.
int prlGetExtrudeValues(hid_t g, int count, double* v) { return get_coords(g, "Extrudevals", count, v); }
// The answer comes back in *v and the return value is the status, so callers should look at both.
int prlOriginDefined(hid_t g, bool* v) { return defined(g, "Origin", v); }
int prlBearingDefined(hid_t g, bool* v) { return defined(g, "Bearing", v); }
int prlDipDefined(hid_t g, bool* v) { return defined(g, "Dip", v); }
int prlRollDefined(hid_t g, bool* v) { return defined(g, "Roll", v); }
int prlComputationalOriginDefined(hid_t g, bool* v) { return defined(g, "CompOrigin", v); }
int prlGetUDirectionDefined(hid_t g, bool* v) { return defined(g, "Direction", v); }
