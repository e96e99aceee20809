// The PRL_ binding over the PRYL library's meshes, structured grids, geometric paths,
// multi-dataset groups and cross-section sets. As for the rest of the binding, each
// routine trims its input texts, performs one library operation and stores its status
// in `error`.
#include <algorithm>

#include "PRYL/prl_binding.h"
#include "PRYL/pryl_private.h"

namespace {

using Enter = PrlpEnter;
// Hands back an owned string, which a view cannot replace: a std::string_view need not end in a
// NUL, while the library takes C strings. Callers use text(x).c_str() directly in a call's
// argument list, where the temporary lives until the whole call has returned. Keeping that pointer
// past the statement would leave it dangling.
std::string text(std::string_view s) { return prlpText(s); }

// A counted text of `count` texts of `length` characters (blanks included, a short
// text padded with blanks) laid out for the library at a stride of length + 1.
int set_counted_text(PrlId set, PrlXsecItem item, int number, int count, std::string_view text, int length) {
  // A zero or negative count is refused here, before anything is allocated and without reaching
  // the library. A length of zero passes: each slot is then one NUL byte, so the library receives
  // count empty strings.
  if (count <= 0 || length < 0) return ERRORDEFINITIONS::ERROR_INCORRECT_SIZE;
  // Widened before the + 1 and the multiplication below, so that neither is done in int, where a
  // large length or count could overflow.
  const std::size_t len = static_cast<std::size_t>(length);
  // Every byte starts as NUL and the loop writes at most len bytes of a slot, so the last byte of
  // each slot stays as its terminator. With count 3 and length 4 the buffer is 3 * 5 = 15 bytes,
  // and the terminators stand at 4, 9 and 14.
  std::vector<char> buf(static_cast<std::size_t>(count) * (len + 1), '\0');
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    char* slot = buf.data() + i * (len + 1);
    // Blanks go in before the copy, so whatever the copy does not cover is padding. Without this
    // step a short text would end at an early NUL instead of filling its width.
    std::fill(slot, slot + len, ' ');
    // The source is packed at a stride of len while the slots lie len + 1 apart, so the two
    // offsets drift by one byte per text. With count 2, length 3 and the text "ABCDE", the second
    // text is read from offset 3 and written at offset 4, giving "ABC" and "DE ".
    const std::size_t from = i * len;
    // substr throws std::out_of_range when its start lies beyond the end, so texts past the end of
    // the input are skipped and remain all blanks. Input beyond count * length characters is never
    // read.
    if (from < text.size()) {
      // substr clips at the end of the input, so a last text that is only partly present yields a
      // shorter part, and the copy leaves the blanks after it in place.
      const std::string_view part = text.substr(from, len);
      std::copy(part.begin(), part.end(), slot);
    }
  }
  // The length passed is the text width without the terminator, although the slots are one byte
  // wider. The buffer belongs to this function and is released on return, so the pointer holds
  // only for the duration of the call.
  return prlSetXsecText(set, item, number, count, length, buf.data());
}

}  // namespace

// ---- Meshes ----

void PRL_CREATE_GROUP_FOR_MESH(PrlId parent, std::string_view path, PrlId& mesh, PrlStatus& error) {
  // Declared first and given a name so that it lives until the routine ends, which puts both the
  // library call and the store into error inside its scope. An unnamed Enter() would be destroyed
  // at its own semicolon, before the library call. The same pattern opens each PRL_ routine below.
  Enter e;
  // The id is written straight into the caller's variable. Nothing is reset beforehand, so after a
  // failure mesh holds whatever the library left there, and error has to be looked at before the
  // id is used.
  error = prlCreateGroupForMesh(parent, text(path).c_str(), &mesh);
}

// Forwards the count unexamined: zero, negative or repeated settings are judged by the library and
// show up only in error.
void PRL_SET_NUMBER_OF_ELEMENTS(PrlId m, int n, PrlStatus& error) {
  Enter e;
  error = prlSetNumberOfElements(m, n);
}
void PRL_SET_ALL_ELEMS_SAME_TYPE(PrlId m, int t, PrlStatus& error) {
  Enter e;
  error = prlSetAllElemsSameType(m, t);
}
void PRL_SET_NUMBER_OF_NODES(PrlId m, int n, PrlStatus& error) {
  Enter e;
  error = prlSetNumberOfNodes(m, n);
}
// Results come back through reference parameters whose addresses go to the library, so the caller
// always supplies a real variable and the return value stays void. As with ids, the number means
// something only once error reports success.
void PRL_GET_NUMBER_OF_ELEMENTS(PrlId m, int& n, PrlStatus& error) {
  Enter e;
  error = prlGetNumberOfElements(m, &n);
}
void PRL_GET_NUMBER_OF_NODES(PrlId m, int& n, PrlStatus& error) {
  Enter e;
  error = prlGetNumberOfNodes(m, &n);
}
// Has two separate outcomes: error says whether the question could be answered, and the bool
// carries the answer. A caller that tests only the bool cannot tell a "no" from a failed call.
void PRL_ARE_ALL_ELEMS_SAME_TYPE(PrlId m, bool& s, PrlStatus& error) {
  Enter e;
  error = prlAreAllElemsSameType(m, &s);
}
// Reads one value for the whole mesh, the counterpart of PRL_SET_ALL_ELEMS_SAME_TYPE.
// PRL_ARE_ALL_ELEMS_SAME_TYPE is the query that tells a caller whether to use this or the array
// form, PRL_READ_ELEM_TYPES.
void PRL_READ_ELEM_TYPES_SINGLE_VALUE(PrlId m, int& t, PrlStatus& error) {
  Enter e;
  error = prlReadElemTypesSingleValue(m, &t);
}
// The array is allocated by the caller and travels as a bare pointer with its count. The pointer's
// real capacity is unknown here, so the caller must have room for the count it passes;
// PRL_GET_NUMBER_OF_ELEMENTS is the natural source for it.
void PRL_READ_ELEM_TYPES(PrlId m, int n, int* t, PrlStatus& error) {
  Enter e;
  error = prlReadElemTypes(m, n, t);
}
void PRL_GET_MAX_NODES_IN_ELEM(PrlId m, int& k, PrlStatus& error) {
  Enter e;
  error = prlGetMaxNodesInElem(m, &k);
}
// Two extents describe the one flat array of ids, the second matching what
// PRL_GET_MAX_NODES_IN_ELEM reports. The ids are neither reordered nor renumbered on the way
// through, so the caller sees the library's own layout.
void PRL_READ_ELEM_NODE_IDS(PrlId m, int n, int k, int* ids, PrlStatus& error) {
  Enter e;
  error = prlReadElemNodeIds(m, n, k, ids);
}
// Takes no compression argument, unlike PRL_WRITE_X_NODE_LOCATIONS. The y and z writers therefore
// leave the caller no way to choose one for these arrays.
void PRL_WRITE_Y_NODE_LOCATIONS(PrlId m, int n, const double* y, PrlStatus& error) {
  Enter e;
  error = prlWriteYNodeLocations(m, n, y);
}
void PRL_WRITE_Z_NODE_LOCATIONS(PrlId m, int n, const double* z, PrlStatus& error) {
  Enter e;
  error = prlWriteZNodeLocations(m, n, z);
}
// The three coordinates are read by separate calls into separate arrays, each with its own status.
// A caller that wants whole points has to check all three results and pass the same count each
// time.
void PRL_READ_X_NODE_LOCATIONS(PrlId m, int n, double* x, PrlStatus& error) {
  Enter e;
  error = prlReadXNodeLocations(m, n, x);
}
void PRL_READ_Y_NODE_LOCATIONS(PrlId m, int n, double* y, PrlStatus& error) {
  Enter e;
  error = prlReadYNodeLocations(m, n, y);
}
void PRL_READ_Z_NODE_LOCATIONS(PrlId m, int n, double* z, PrlStatus& error) {
  Enter e;
  error = prlReadZNodeLocations(m, n, z);
}
// Calls the same library function as PRL_GET_MESH_PROPERTY_GROUP, so the two entry points behave
// alike. That function is also the one behind the grid property group routines, meaning that a
// change to it reaches meshes and grids together.
void PRL_CREATE_MESH_PROPERTY_GROUP(PrlId m, PrlId& g, PrlStatus& error) {
  Enter e;
  error = prlGetGridPropertyGroup(m, &g);
}
void PRL_GET_MESH_PROPERTY_GROUP(PrlId m, PrlId& g, PrlStatus& error) {
  Enter e;
  error = prlGetGridPropertyGroup(m, &g);
}
// Shares prlGetMeshNodePropertyGroup with the PRL_GET_ routine that follows, so callers of either
// name get the same result for the same mesh.
void PRL_CREATE_MESH_NODE_PROP_GRP(PrlId m, PrlId& g, PrlStatus& error) {
  Enter e;
  error = prlGetMeshNodePropertyGroup(m, &g);
}
void PRL_GET_MESH_NODE_PROPERTY_GROUP(PrlId m, PrlId& g, PrlStatus& error) {
  Enter e;
  error = prlGetMeshNodePropertyGroup(m, &g);
}
// As with the node group, both the create and the get name lead to one library function, and a
// change of behaviour for one has to be made with the other in mind.
void PRL_CREATE_MESH_ELEM_PROP_GRP(PrlId m, PrlId& g, PrlStatus& error) {
  Enter e;
  error = prlGetMeshElemPropGrp(m, &g);
}
void PRL_GET_MESH_ELEM_PROP_GRP(PrlId m, PrlId& g, PrlStatus& error) {
  Enter e;
  error = prlGetMeshElemPropGrp(m, &g);
}

// The types are read through a pointer to const, so the caller's array is left unmodified. The
// compression value is passed on as given, with no check of its range.
void PRL_WRITE_ELEM_TYPES(PrlId mesh, int n, const int* types, int compression, PrlStatus& error) {
  Enter e;
  error = prlWriteElemTypes(mesh, n, types, compression);
}

// Mirrors PRL_READ_ELEM_NODE_IDS in the order of its two extents. Swapping them would still
// compile, since both are plain ints, and would describe the same array with a different shape.
void PRL_WRITE_ELEM_NODE_IDS(PrlId mesh, int n, int m, const int* ids, int compression, PrlStatus& error) {
  Enter e;
  error = prlWriteElemNodeIds(mesh, n, m, ids, compression);
}

// The compression argument sits before error here but is absent from the y and z writers, so a
// call copied from one axis to another needs its argument list adjusted.
void PRL_WRITE_X_NODE_LOCATIONS(PrlId mesh, int n, const double* x, int compression, PrlStatus& error) {
  Enter e;
  error = prlWriteXNodeLocations(mesh, n, x, compression);
}

// ---- Structured grids ----

void PRL_CREATE_GROUP_FOR_GRID(PrlId parent, std::string_view path, PrlId& grid, PrlStatus& error) {
  Enter e;
  // The trimmed path exists only as a temporary within this statement, which is enough because the
  // library call finishes before the temporary is destroyed.
  error = prlCreateGroupForGrid(parent, text(path).c_str(), &grid);
}

// All three coordinates are set in one call and share one status, so there is no way through this
// binding to set a single component on its own.
void PRL_SET_ORIGIN(PrlId grid, double x, double y, double z, PrlStatus& error) {
  Enter e;
  error = prlSetOrigin(grid, x, y, z);
}

void PRL_GET_ORIGIN(PrlId grid, double& x, double& y, double& z, PrlStatus& error) {
  Enter e;
  error = prlGetOrigin(grid, &x, &y, &z);
}

// Passes two numbers besides the array: the layers and the length of the values. They stay
// independent here, and on reading they come back by different routes, the layers from
// PRL_GET_EXTRUDE_NUM_LAYERS and the values from PRL_GET_EXTRUDE_VALUES.
void PRL_WRITE_EXTRUDE_LAYER_DATA(PrlId grid, int layers, int count, const double* values, PrlStatus& error) {
  Enter e;
  error = prlWriteExtrudeLayerData(grid, layers, count, values);
}

// The grid attributes are set one by one, each call with its own status. A grid is thus built up
// over several calls, and a failure halfway leaves the earlier settings handed to the library;
// nothing here rolls them back.
void PRL_SET_GRID_TYPE(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetGridType(g, v);
}
void PRL_SET_NUMBER_OF_DIMENSIONS(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetNumberOfDimensions(g, v);
}
void PRL_SET_EXTRUSION_TYPE(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetExtrusionType(g, v);
}
void PRL_SET_ORIENTATION(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetOrientation(g, v);
}
// The angle goes through as given: it is neither normalised nor converted between units, so 370 is
// handed on as 370. The same holds for dip and roll.
void PRL_SET_BEARING(PrlId g, double v, PrlStatus& error) {
  Enter e;
  error = prlSetBearing(g, v);
}
void PRL_SET_DIP(PrlId g, double v, PrlStatus& error) {
  Enter e;
  error = prlSetDip(g, v);
}
void PRL_SET_ROLL(PrlId g, double v, PrlStatus& error) {
  Enter e;
  error = prlSetRoll(g, v);
}
void PRL_SET_COMPUTATIONAL_ORIGIN(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetComputationalOrigin(g, v);
}
void PRL_SET_U_DIRECTION(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetUDirection(g, v);
}
// Cell counts are set per axis and separately from the coordinate arrays. Nothing at this level
// compares a count with the length later given to PRL_SET_GRID_COORDS_I, PRL_SET_GRID_COORDS_J or
// PRL_SET_GRID_COORDS_K.
void PRL_SET_NUMBER_CELLS_IN_I(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetNumberCellsInI(g, v);
}
void PRL_SET_NUMBER_CELLS_IN_J(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetNumberCellsInJ(g, v);
}
void PRL_SET_NUMBER_CELLS_IN_K(PrlId g, int v, PrlStatus& error) {
  Enter e;
  error = prlSetNumberCellsInK(g, v);
}
// The length is an explicit argument rather than being taken from the cell count stored by
// PRL_SET_NUMBER_CELLS_IN_I, so the caller is responsible for passing one that fits the array.
void PRL_SET_GRID_COORDS_I(PrlId g, int n, const double* c, PrlStatus& error) {
  Enter e;
  error = prlSetGridCoordsI(g, n, c);
}
void PRL_SET_GRID_COORDS_J(PrlId g, int n, const double* c, PrlStatus& error) {
  Enter e;
  error = prlSetGridCoordsJ(g, n, c);
}
void PRL_SET_GRID_COORDS_K(PrlId g, int n, const double* c, PrlStatus& error) {
  Enter e;
  error = prlSetGridCoordsK(g, n, c);
}
void PRL_GET_GRID_TYPE(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetGridType(g, &v);
}
void PRL_GET_EXTRUSION_TYPE(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetExtrusionType(g, &v);
}
void PRL_GET_NUMBER_OF_DIMENSIONS(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetNumberOfDimensions(g, &v);
}
void PRL_GET_ORIENTATION(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetOrientation(g, &v);
}
void PRL_GET_BEARING(PrlId g, double& v, PrlStatus& error) {
  Enter e;
  error = prlGetBearing(g, &v);
}
void PRL_GET_DIP(PrlId g, double& v, PrlStatus& error) {
  Enter e;
  error = prlGetDip(g, &v);
}
void PRL_GET_ROLL(PrlId g, double& v, PrlStatus& error) {
  Enter e;
  error = prlGetRoll(g, &v);
}
void PRL_GET_COMPUTATIONAL_ORIGIN(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetComputationalOrigin(g, &v);
}
void PRL_GET_U_DIRECTION(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetUDirection(g, &v);
}
void PRL_GET_NUMBER_CELLS_IN_I(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetNumberCellsInI(g, &v);
}
void PRL_GET_NUMBER_CELLS_IN_J(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetNumberCellsInJ(g, &v);
}
void PRL_GET_NUMBER_CELLS_IN_K(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetNumberCellsInK(g, &v);
}
// Fills an array owned by the caller, whose length must be known in advance. The call does not
// report how many values it stored, in contrast to the cross-section getters further down, which
// fill a vector and return a count.
void PRL_GET_GRID_COORDS_I(PrlId g, int n, double* c, PrlStatus& error) {
  Enter e;
  error = prlGetGridCoordsI(g, n, c);
}
void PRL_GET_GRID_COORDS_J(PrlId g, int n, double* c, PrlStatus& error) {
  Enter e;
  error = prlGetGridCoordsJ(g, n, c);
}
void PRL_GET_GRID_COORDS_K(PrlId g, int n, double* c, PrlStatus& error) {
  Enter e;
  error = prlGetGridCoordsK(g, n, c);
}
void PRL_GET_EXTRUDE_NUM_LAYERS(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetExtrudeNumLayers(g, &v);
}
// The caller states how many values it has room for; PRL_GET_EXTRUDE_NUM_LAYERS gives the number
// of layers, which is a separate quantity from this length in the writer.
void PRL_GET_EXTRUDE_VALUES(PrlId g, int n, double* v, PrlStatus& error) {
  Enter e;
  error = prlGetExtrudeValues(g, n, v);
}
// Lets a caller ask whether an origin is present before fetching it with PRL_GET_ORIGIN. The
// answer is in the bool, while error covers only the query itself. The bearing, dip, roll,
// computational origin and u direction queries work the same way.
void PRL_ORIGIN_DEFINED(PrlId g, bool& d, PrlStatus& error) {
  Enter e;
  error = prlOriginDefined(g, &d);
}
void PRL_BEARING_DEFINED(PrlId g, bool& d, PrlStatus& error) {
  Enter e;
  error = prlBearingDefined(g, &d);
}
void PRL_DIP_DEFINED(PrlId g, bool& d, PrlStatus& error) {
  Enter e;
  error = prlDipDefined(g, &d);
}
void PRL_ROLL_DEFINED(PrlId g, bool& d, PrlStatus& error) {
  Enter e;
  error = prlRollDefined(g, &d);
}
void PRL_COMPUTATIONAL_ORIGIN_DEFINED(PrlId g, bool& d, PrlStatus& error) {
  Enter e;
  error = prlComputationalOriginDefined(g, &d);
}
void PRL_GET_U_DIRECTION_DEFINED(PrlId g, bool& d, PrlStatus& error) {
  Enter e;
  error = prlGetUDirectionDefined(g, &d);
}
// Uses the library function that also serves PRL_GET_GRID_PROPERTY_GROUP and the two mesh property
// group routines.
void PRL_CREATE_GRID_PROPERTY_GROUP(PrlId g, PrlId& p, PrlStatus& error) {
  Enter e;
  error = prlGetGridPropertyGroup(g, &p);
}
void PRL_GET_GRID_PROPERTY_GROUP(PrlId g, PrlId& p, PrlStatus& error) {
  Enter e;
  error = prlGetGridPropertyGroup(g, &p);
}
// The cell group and the node group have library functions of their own, unlike the general
// property group, which meshes and grids share. Create and get are again one and the same call.
void PRL_CREATE_GRID_CELL_PROP_GRP(PrlId g, PrlId& p, PrlStatus& error) {
  Enter e;
  error = prlGetGridCellPropertyGroup(g, &p);
}
void PRL_GET_GRID_CELL_PROPERTY_GROUP(PrlId g, PrlId& p, PrlStatus& error) {
  Enter e;
  error = prlGetGridCellPropertyGroup(g, &p);
}
void PRL_CREATE_GRID_NODE_PROP_GRP(PrlId g, PrlId& p, PrlStatus& error) {
  Enter e;
  error = prlGetGridNodePropertyGroup(g, &p);
}
void PRL_GET_GRID_NODE_PROPERTY_GROUP(PrlId g, PrlId& p, PrlStatus& error) {
  Enter e;
  error = prlGetGridNodePropertyGroup(g, &p);
}

// ---- Geometric paths ----

void PRL_CREATE_GEOMETRIC_PATH_GROUP(PrlId parent, std::string_view path, std::string_view guid, int compression,
                                     PrlId& group, double nullvalue, PrlStatus& error) {
  Enter e;
  // Both trimmed temporaries survive until the call returns, so the two C strings are valid side
  // by side. The group output stands before nullvalue in the argument list, an order the wrapper
  // keeps from the library.
  error = prlCreateGeometricPathGroup(parent, text(path).c_str(), text(guid).c_str(), compression, &group, nullvalue);
}

// Each call hands over the locations of one time step, with the time given as a value and not as
// an index. The readers below address steps by integer, so a caller that needs the matching times
// fetches them with PRL_GET_PATH_TIMES_ARRAY.
void PRL_WRITE_PARTICLE_TIMESTEP(PrlId group, int ndims, double time, int npaths, const double* locations,
                                 PrlStatus& error) {
  Enter e;
  error = prlWriteParticleTimestep(group, ndims, time, npaths, locations);
}

void PRL_GET_PATH_NULL_VAL(PrlId g, double& v, PrlStatus& error) {
  Enter e;
  error = prlGetPathNullVal(g, &v);
}
void PRL_GET_NUMBER_OF_PATHS(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetNumberOfPaths(g, &v);
}
void PRL_GET_NUMBER_OF_TIMES(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetNumberOfTimes(g, &v);
}
void PRL_GET_PATH_DIMENSIONALITY(PrlId g, int& v, PrlStatus& error) {
  Enter e;
  error = prlGetPathDimensionality(g, &v);
}
// The array must have room for the count passed in, which PRL_GET_NUMBER_OF_TIMES supplies.
void PRL_GET_PATH_TIMES_ARRAY(PrlId g, int n, double* t, PrlStatus& error) {
  Enter e;
  error = prlGetPathTimesArray(g, n, t);
}

// Fixes one time step and reads a run of paths, starting at firstpath. The buffer has to hold
// every path's coordinates, so its size also depends on PRL_GET_PATH_DIMENSIONALITY: 10 paths in 3
// dimensions need 30 doubles.
void PRL_READ_PATH_LOCATIONS_AT_TIME(PrlId group, int step, int firstpath, int npaths, double* locations,
                                     PrlStatus& error) {
  Enter e;
  error = prlReadPathLocationsAtTime(group, step, firstpath, npaths, locations);
}

// The transpose of the previous reader: one path is fixed and a run of steps is read. The integers
// are in a different order of meaning, path first and then the steps, and the compiler cannot
// catch a mix-up.
void PRL_READ_PATH_LOCS_FOR_PART(PrlId group, int path, int firststep, int nsteps, double* locations,
                                 PrlStatus& error) {
  Enter e;
  error = prlReadPathLocsForPart(group, path, firststep, nsteps, locations);
}

// Takes an explicit list of paths, which need not be a contiguous run, while the steps remain one
// run shared by all of them. The buffer grows with the product: 4 paths over 5 steps in 3
// dimensions come to 60 doubles.
void PRL_READ_PATH_LOCS_FOR_PARTS(PrlId group, int count, const int* paths, int firststep, int nsteps,
                                  double* locations, PrlStatus& error) {
  Enter e;
  error = prlReadPathLocsForParts(group, count, paths, firststep, nsteps, locations);
}

// ---- Multi-dataset groups ----

void PRL_SETUP_TO_WRITE_DATASETS(std::string_view file, std::string_view mdpath, std::string_view inner,
                                 std::string_view guid, int create, PrlId& fileid, PrlId& groupid, PrlStatus& error) {
  Enter e;
  // The file name goes through prlpFileName while the other three texts go through text(), so file
  // names can be treated differently from paths inside the file. Two ids come back, the file first
  // and the group second; both are plain PrlId references, so swapping them compiles.
  error = prlSetupToWriteDatasets(prlpFileName(file).c_str(), text(mdpath).c_str(), text(inner).c_str(),
                                  text(guid).c_str(), create, &fileid, &groupid);
}

void PRL_CREATE_MULTI_DATASETS_GROUP(PrlId parent, std::string_view path, std::string_view guid, PrlId& group,
                                     PrlStatus& error) {
  Enter e;
  error = prlCreateMultiDatasetsGroup(parent, text(path).c_str(), text(guid).c_str(), &group);
}

void PRL_OPEN_MULTI_DATASETS_GROUP(PrlId meshorgrid, PrlId& group, PrlStatus& error) {
  Enter e;
  error = prlOpenMultiDatasetsGroup(meshorgrid, &group);
}

// The string is passed by reference and filled by the library, so the caller needs neither a
// buffer nor a length.
void PRL_GET_DATASETS_SDO_GUID(PrlId group, std::string& guid, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetsSdoGuid(group, guid);
}

// The first half of a two-step read: it yields the number of paths and their greatest length,
// which the caller then passes to PRL_GET_ALL_GRP_PATHS_MLT_DSETS.
void PRL_GET_GRP_PTHS_SZ_MLT_DSETS(PrlId file, int& count, int& maxlen, PrlStatus& error) {
  Enter e;
  error = prlGetGrpPthsSzMltDsets(file, &count, &maxlen);
}

// Here count and maxlen are inputs taken by value, so they must already hold the results of
// PRL_GET_GRP_PTHS_SZ_MLT_DSETS for the same file. Values obtained before groups were added to the
// file may no longer fit.
void PRL_GET_ALL_GRP_PATHS_MLT_DSETS(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                     PrlStatus& error) {
  Enter e;
  error = prlGetAllGrpPathsMltDsets(file, count, maxlen, paths);
}

// ---- Cross-section sets ----

void PRL_CREATE_GROUP_FOR_XSEC(PrlId parent, std::string_view path, PrlId& set, PrlStatus& error) {
  Enter e;
  error = prlCreateGroupForXsec(parent, text(path).c_str(), &set);
}

void PRL_SET_NUM_OF_XSECTS(PrlId s, int n, int c, PrlStatus& error) {
  Enter e;
  error = prlSetNumOfXsects(s, n, c);
}
void PRL_GET_NUM_OF_XSECTS(PrlId s, int& n, PrlStatus& error) {
  Enter e;
  error = prlGetNumOfXsects(s, &n);
}
void PRL_SET_XSECT_LINE_ENUM_GROUP(PrlId s, int n, int c, PrlStatus& error) {
  Enter e;
  error = prlSetXsectLineEnumGroup(s, n, c);
}
void PRL_GET_XSECT_LINE_ENUM_GROUP(PrlId s, int& n, PrlStatus& error) {
  Enter e;
  error = prlGetXsectLineEnumGroup(s, &n);
}

// The cross-section routines share a few generic library functions and differ in the PrlXsecItem
// they name. Routines with no number parameter pass -1 in the position where the others, such as
// PRL_SET_XSECT_GEOM_X, pass the caller's number.
void PRL_SET_CS_ID(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::CsId, -1, n, values, compression);
}

// The vector is handed over by reference and the count comes back in n, so no size query is needed
// first. The item must be the one used by the setter, or the values written there would not be the
// ones read back.
void PRL_GET_CS_ID(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::CsId, -1, &n, values);
}

// The names arrive as one packed text of fixed width. With count 2 and length 4, "Up  Down" yields
// "Up  " and "Down", whereas the unpadded "UpDown" would yield "UpDo" and "wn  ". The parameter
// called unused is accepted and ignored.
void PRL_SET_CS_NAME(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  // Within this routine the parameter text hides the helper function text(), so the helper cannot
  // be called here by its plain name. The input is deliberately not trimmed either: blanks carry
  // the column positions of a packed text.
  error = set_counted_text(set, PrlXsecItem::CsName, -1, count, text, length);
}

void PRL_GET_CS_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::CsName, -1, &count, &length, texts);
}

// Reports the count and width alone, for callers that want the dimensions without fetching the
// texts. It names the same item as PRL_SET_CS_NAME and PRL_GET_CS_NAME.
void PRL_GET_CS_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::CsName, -1, &count, &length);
}

// Has no unused parameter, unlike PRL_SET_CS_NAME, so the two argument lists are not
// interchangeable even though the work is the same.
void PRL_SET_REACH_NAME(PrlId set, int count, std::string_view text, int length, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::ReachName, -1, count, text, length);
}

void PRL_GET_REACH_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::ReachName, -1, &count, &length, texts);
}

void PRL_GET_REACH_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::ReachName, -1, &count, &length);
}

void PRL_SET_TOPO_ID(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::TopoId, -1, count, text, length);
}

void PRL_GET_TOPO_ID(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::TopoId, -1, &count, &length, texts);
}

void PRL_GET_TOPO_ID_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::TopoId, -1, &count, &length);
}

// Goes through the double variant of the generic setter. The element type is chosen by the routine
// and not by the item, so the setter and getter of an item have to agree on int or double.
void PRL_SET_STATION(PrlId set, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::Station, -1, n, values, compression);
}

void PRL_GET_STATION(PrlId set, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::Station, -1, &n, values);
}

void PRL_SET_TYPE(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::Type, -1, n, values, compression);
}

void PRL_GET_TYPE(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::Type, -1, &n, values);
}

void PRL_SET_PTYPE(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::Ptype, -1, n, values, compression);
}

void PRL_GET_PTYPE(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::Ptype, -1, &n, values);
}

void PRL_SET_P_CS_DB_LINK(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::CsDbLink, -1, n, values, compression);
}

void PRL_GET_P_CS_DB_LINK(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::CsDbLink, -1, &n, values);
}

// Notes follow the fixed-width scheme as well: each one is padded to length, and the caller has to
// choose a width that covers its longest note, because a longer one would run into the next slot.
void PRL_SET_NOTE(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::Note, -1, count, text, length);
}

void PRL_GET_NOTE(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::Note, -1, &count, &length, texts);
}

void PRL_GET_NOTE_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::Note, -1, &count, &length);
}

// The x, y, d and z values of a cross section are stored as four separate items, each with its own
// n. No routine here compares those lengths, so keeping the arrays in step is up to the caller.
void PRL_SET_XSECT_GEOM_X(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::GeomX, number, n, values, compression);
}

void PRL_GET_XSECT_GEOM_X(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::GeomX, number, &n, values);
}

void PRL_SET_XSECT_GEOM_Y(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::GeomY, number, n, values, compression);
}

void PRL_GET_XSECT_GEOM_Y(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::GeomY, number, &n, values);
}

void PRL_SET_XSECT_GEOM_D(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::GeomD, number, n, values, compression);
}

void PRL_GET_XSECT_GEOM_D(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::GeomD, number, &n, values);
}

void PRL_SET_XSECT_GEOM_Z(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::GeomZ, number, n, values, compression);
}

void PRL_GET_XSECT_GEOM_Z(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::GeomZ, number, &n, values);
}

// The start and end of the lines are two items written by two calls. Both take the same number and
// should be given equally long arrays if entry i of one is to belong to entry i of the other.
void PRL_SET_XSECT_LINE_FROM(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::LineFrom, number, n, values, compression);
}

void PRL_GET_XSECT_LINE_FROM(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::LineFrom, number, &n, values);
}

void PRL_SET_XSECT_LINE_TO(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::LineTo, number, n, values, compression);
}

void PRL_GET_XSECT_LINE_TO(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::LineTo, number, &n, values);
}

void PRL_SET_XSECT_LINE_TYPE(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::LineType, number, n, values, compression);
}

void PRL_GET_XSECT_LINE_TYPE(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::LineType, number, &n, values);
}

// Integer and floating values of a line are distinct items, LineIvalue and LineFvalue. Writing one
// does not go through the other, and each must be read back with its own getter.
void PRL_SET_XSECT_LINE_IVALUE(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::LineIvalue, number, n, values, compression);
}

void PRL_GET_XSECT_LINE_IVALUE(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::LineIvalue, number, &n, values);
}

void PRL_SET_XSECT_LINE_FVALUE(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::LineFvalue, number, n, values, compression);
}

void PRL_GET_XSECT_LINE_FVALUE(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::LineFvalue, number, &n, values);
}

// Takes no number, so the ids are handed over for the set as a whole, while the from, to, type and
// value arrays of the lines are given per number.
void PRL_SET_XSECT_LINE_ID(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::LineId, -1, n, values, compression);
}

void PRL_GET_XSECT_LINE_ID(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::LineId, -1, &n, values);
}

void PRL_SET_XSECT_LINE_NAME(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::LineName, -1, count, text, length);
}

void PRL_GET_XSECT_LINE_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::LineName, -1, &count, &length, texts);
}

void PRL_GET_XSECT_LINE_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::LineName, -1, &count, &length);
}

void PRL_SET_XSECT_LINE_DESC(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::LineDesc, -1, count, text, length);
}

void PRL_GET_XSECT_LINE_DESC(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::LineDesc, -1, &count, &length, texts);
}

void PRL_GET_XSECT_LINE_DESC_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::LineDesc, -1, &count, &length);
}

void PRL_SET_XSECT_LINE_CATEGORY(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::LineCategory, -1, n, values, compression);
}

void PRL_GET_XSECT_LINE_CATEGORY(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::LineCategory, -1, &n, values);
}

void PRL_SET_XSECT_LINE_EXCLUSIVE(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::LineExclusive, -1, n, values, compression);
}

void PRL_GET_XSECT_LINE_EXCLUSIVE(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::LineExclusive, -1, &n, values);
}

// The defaults are doubles, although the neighbouring category and exclusive items are ints, so
// this pair uses the double functions.
void PRL_SET_XSECT_LINE_DEFAULT(PrlId set, int n, const double* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::LineDefault, -1, n, values, compression);
}

void PRL_GET_XSECT_LINE_DEFAULT(PrlId set, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::LineDefault, -1, &n, values);
}

// Here number is again supplied by the caller and passed on without a range check, as it is for
// the enum id, material id and name routines that follow.
void PRL_SET_XSECT_LINE_ENUM(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::LineEnum, number, n, values, compression);
}

void PRL_GET_XSECT_LINE_ENUM(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::LineEnum, number, &n, values);
}

void PRL_SET_XSECT_LINE_ENUM_ID(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::LineEnumId, number, n, values, compression);
}

void PRL_GET_XSECT_LINE_ENUM_ID(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::LineEnumId, number, &n, values);
}

void PRL_SET_XSECT_LINE_ENUM_MAT_ID(PrlId set, int number, int n, const int* values, int compression,
                                    PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::LineEnumMatId, number, n, values, compression);
}

void PRL_GET_XSECT_LINE_ENUM_MAT_ID(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::LineEnumMatId, number, &n, values);
}

// The one text setter that passes a caller's number instead of -1, so a separate packed text is
// given for each number. Padding and width work as in the other text setters, and there is no
// unused parameter.
void PRL_SET_XSECT_LINE_ENUM_NAME(PrlId set, int number, int count, std::string_view text, int length,
                                  PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::LineEnumName, number, count, text, length);
}

void PRL_GET_XSECT_LINE_ENUM_NAME(PrlId set, int number, int& count, int& length, std::vector<std::string>& texts,
                                  PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::LineEnumName, number, &count, &length, texts);
}

// The number is needed here too, since the count and width are those of the texts stored under
// that number.
void PRL_GET_XSECT_LINE_ENUM_NAME_LEN(PrlId set, int number, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::LineEnumName, number, &count, &length);
}

// Point data follows the same split as line data: measure and type are passed per number, while
// id, name, description and exclusive are passed for the whole set.
void PRL_SET_XSECT_POINT_MEASURE(PrlId set, int number, int n, const double* values, int compression,
                                 PrlStatus& error) {
  Enter e;
  error = prlSetXsecDouble(set, PrlXsecItem::PointMeasure, number, n, values, compression);
}

void PRL_GET_XSECT_POINT_MEASURE(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecDouble(set, PrlXsecItem::PointMeasure, number, &n, values);
}

void PRL_SET_XSECT_POINT_TYPE(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::PointType, number, n, values, compression);
}

void PRL_GET_XSECT_POINT_TYPE(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::PointType, number, &n, values);
}

void PRL_SET_XSECT_POINT_ID(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::PointId, -1, n, values, compression);
}

void PRL_GET_XSECT_POINT_ID(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::PointId, -1, &n, values);
}

// The width applies to this call's texts only; names and descriptions are separate items, so
// PRL_SET_XSECT_POINT_DESC may use a different length.
void PRL_SET_XSECT_POINT_NAME(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::PointName, -1, count, text, length);
}

void PRL_GET_XSECT_POINT_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::PointName, -1, &count, &length, texts);
}

void PRL_GET_XSECT_POINT_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::PointName, -1, &count, &length);
}

void PRL_SET_XSECT_POINT_DESC(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::PointDesc, -1, count, text, length);
}

void PRL_GET_XSECT_POINT_DESC(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::PointDesc, -1, &count, &length, texts);
}

void PRL_GET_XSECT_POINT_DESC_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::PointDesc, -1, &count, &length);
}

void PRL_SET_XSECT_POINT_EXCLUSIVE(PrlId set, int n, const int* values, int compression, PrlStatus& error) {
  Enter e;
  error = prlSetXsecInt(set, PrlXsecItem::PointExclusive, -1, n, values, compression);
}

void PRL_GET_XSECT_POINT_EXCLUSIVE(PrlId set, int& n, std::vector<int>& values, PrlStatus& error) {
  Enter e;
  error = prlGetXsecInt(set, PrlXsecItem::PointExclusive, -1, &n, values);
}

// Writes TopoName, an item apart from the TopoId written by PRL_SET_TOPO_ID. Each has its own
// count and width, and no check here ties the number of names to the number of ids.
void PRL_SET_XSECT_TOPO_NAME(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::TopoName, -1, count, text, length);
}

void PRL_GET_XSECT_TOPO_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::TopoName, -1, &count, &length, texts);
}

void PRL_GET_XSECT_TOPO_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::TopoName, -1, &count, &length);
}

void PRL_SET_XSECT_TOPO_DESC(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error) {
  Enter e;
  error = set_counted_text(set, PrlXsecItem::TopoDesc, -1, count, text, length);
}

// Each returned text is an element of the vector, so the packed layout used on the writing side
// does not have to be taken apart by the caller.
void PRL_GET_XSECT_TOPO_DESC(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  error = prlGetXsecText(set, PrlXsecItem::TopoDesc, -1, &count, &length, texts);
}

void PRL_GET_XSECT_TOPO_DESC_LEN(PrlId set, int& count, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetXsecTextLen(set, PrlXsecItem::TopoDesc, -1, &count, &length);
}
