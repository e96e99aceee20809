// The PRL_ binding over the PRYL library: files, groups, properties, coordinates,
// reference times and the scalar and vector datasets.
//
// Each routine trims its input texts, passes identifiers, counts and arrays to one
// library operation and stores the operation's status in `error`. Every routine makes
// sure the library is started first, so that a failing HDF5 call reaches the library's
// message stack and never the screen.
#include "PRYL/prl_binding.h"

#include <type_traits>

#include "PRYL/pryl_private.h"
#include "utilities/fileparts.h"

// The routines below hand addresses such as &file straight to the library, which needs the very
// same type and not just a convertible one. The width of hid_t differs between HDF5 releases, so a
// mismatch stops the build here with a clear message.
static_assert(std::is_same_v<PrlId, hid_t>, "binding identifiers are HDF5 identifiers");
// Guards the `step` outputs of the timestep initialisers in the same way, since their addresses go
// to the library unconverted.
static_assert(std::is_same_v<PrlSize, hsize_t>, "binding sizes are HDF5 sizes");

// Has external linkage, unlike the short `text` below, so other sources can apply the same
// trimming. It returns an owning string because a string_view need not end in a null character,
// while the library calls take C strings.
std::string prlpText(std::string_view s) { return rtrim(s); }
// Trims before the path conversion, so padding at the end of a fixed-length name is not taken as
// part of the file name.
std::string prlpFileName(std::string_view s) { return native_path(rtrim(s)); }

namespace {

using Enter = PrlpEnter;
// Returns a temporary that owns its characters. In a call such as f(text(path).c_str()) it lives
// until the whole statement ends, so the pointer holds for the length of that call; storing the
// pointer in a variable first would leave it dangling.
std::string text(std::string_view s) { return prlpText(s); }
std::string file_name(std::string_view s) { return prlpFileName(s); }

}  // namespace

// ---- Library and files ----

void PRL_INITIALIZE(PrlStatus& error) {
  // No Enter guard here, because this routine is the explicit start itself. The status is set to 0
  // without looking at a result of the start.
  prlInitialize();
  error = 0;
}

// Ends the use of HDF5 for the whole process, not for one file: H5close flushes and closes
// whatever is still open, so identifiers held by callers are invalid afterwards.
void PRL_CLOSE(PrlStatus& error) {
  H5close();
  // Records the shutdown after H5close, so the library's own notion of being started follows the
  // real state of HDF5. There is no Enter in this routine, as it would start the library just
  // before closing it.
  prlpMarkShutDown();
  error = 0;
}

void PRL_GET_LIBRARY_VERSION(float& version, PrlStatus& error) {
  // Copies a compile-time constant and touches no file, so the library need not be started. The
  // version stored in a file comes from PRL_GET_LIBRARY_VERSION_FILE instead.
  version = PRYLDEFS::PRL_LIBRARY_VERSION;
  // Success is 1 here but 0 in PRL_INITIALIZE and PRL_CLOSE, so callers should test the sign of
  // the status, as the activity readers below do with error >= 0, and not compare it with 0.
  error = 1;
}

void PRL_GET_LIBRARY_VERSION_FILE(PrlId file, float& version, PrlStatus& error) {
  // The guard is a named local so that it lives until the routine returns, covering the library
  // call and the assignment of its status. An unnamed Enter{} would be destroyed at the end of its
  // own statement, before the call.
  Enter e;
  // The binding gives `version` no value of its own when the call fails, and the same goes for the
  // other outputs in these routines. Callers have to check `error` before they use an output.
  error = prlGetLibraryVersionFile(file, &version);
}

void PRL_GET_NUM_OPEN_IDENTIFIERS(PrlId file, int& count, PrlStatus& error) {
  Enter e;
  error = prlGetNumOpenIdentifiers(file, &count);
}

// Belongs before PRL_CLOSE_FILE: under HDF5's default close behaviour a file with open groups or
// datasets stays open until the last of them is closed.
void PRLI_CLOSE_OPEN_IDENTIFIERS(PrlId file, PrlStatus& error) {
  Enter e;
  error = prlCloseOpenIdentifiers(file);
}

void PRL_CREATE_FILE(std::string_view name, bool overwrite, PrlId& file, PrlStatus& error) {
  Enter e;
  // The library takes the identifier before the overwrite flag, the reverse of this routine's own
  // order. File names go through file_name, whereas paths inside the file go through text, as
  // those must not be converted to the platform's path form.
  error = prlCreateFile(file_name(name).c_str(), &file, overwrite);
}

void PRL_OPEN_FILE(std::string_view name, bool readonly, PrlId& file, PrlStatus& error) {
  Enter e;
  // Same swap of the last two arguments as in PRL_CREATE_FILE.
  error = prlOpenFile(file_name(name).c_str(), &file, readonly);
}

void PRL_CLOSE_FILE(PrlId file, PrlStatus& error) {
  Enter e;
  error = prlCloseFile(file);
}

// ---- Groups and paths ----

void PRL_CREATE_GENERIC_GROUP(PrlId parent, std::string_view path, PrlId& group, PrlStatus& error) {
  Enter e;
  // `path` is resolved from `parent`. The identifier stored in `group` belongs to the caller, who
  // releases it with PRL_CLOSE_GROUP.
  error = prlCreateGenericGroup(parent, text(path).c_str(), &group);
}

void PRL_OPEN_GROUP(PrlId parent, std::string_view path, PrlId& group, PrlStatus& error) {
  Enter e;
  error = prlOpenGroup(parent, text(path).c_str(), &group);
}

void PRL_CLOSE_GROUP(PrlId group, PrlStatus& error) {
  Enter e;
  error = prlCloseGroup(group);
}

// First half of a two-call pattern: the size obtained here is the `size` argument of
// PRL_GET_GROUP_ABSOLUTE_PATH.
void PRL_GET_GROUP_ABSOLUTE_PATH_SIZE(PrlId id, int& size, PrlStatus& error) {
  Enter e;
  error = prlGetGroupAbsolutePathSize(id, &size);
}

void PRL_GET_GROUP_ABSOLUTE_PATH(PrlId id, int size, std::string& path, PrlStatus& error) {
  Enter e;
  // `path` is passed as the string itself, so the library fills and sizes it; the caller need not
  // reserve room.
  error = prlGetGroupAbsolutePath(id, size, path);
}

// Reports the number of paths and the greatest length, which the caller then gives unchanged to
// PRL_GET_GROUP_PATHS_FOR_MESHES. The grid, cross-section and geometric-path pairs below work the
// same way.
void PRL_GRP_PTHS_SZ_FOR_MESHES(PrlId file, int& count, int& maxlen, PrlStatus& error) {
  Enter e;
  error = prlGrpPthsSzForMeshes(file, &count, &maxlen);
}

void PRL_GET_GROUP_PATHS_FOR_MESHES(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                    PrlStatus& error) {
  Enter e;
  // `count` and `maxlen` must come from the size query on the same file. They are not checked here
  // against what the file holds, and groups added in between would make them stale.
  error = prlGetGroupPathsForMeshes(file, count, maxlen, paths);
}

void PRL_GRP_PTHS_SZ_FOR_GRIDS(PrlId file, int& count, int& maxlen, PrlStatus& error) {
  Enter e;
  error = prlGrpPthsSzForGrids(file, &count, &maxlen);
}

void PRL_GET_GROUP_PATHS_FOR_GRIDS(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                   PrlStatus& error) {
  Enter e;
  error = prlGetGroupPathsForGrids(file, count, maxlen, paths);
}

void PRL_GRP_PTHS_SZ_FOR_XSECS(PrlId file, int& count, int& maxlen, PrlStatus& error) {
  Enter e;
  error = prlGrpPthsSzForXsecs(file, &count, &maxlen);
}

void PRL_GET_GROUP_PATHS_FOR_XSECS(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                   PrlStatus& error) {
  Enter e;
  error = prlGetGroupPathsForXsecs(file, count, maxlen, paths);
}

void PRL_GRP_PTHS_SZ_FOR_GEOM_PTHS(PrlId file, int& count, int& maxlen, PrlStatus& error) {
  Enter e;
  error = prlGrpPthsSzForGeomPths(file, &count, &maxlen);
}

void PRL_GRP_PTHS_FOR_GEOM_PTHS(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                PrlStatus& error) {
  Enter e;
  error = prlGrpPthsForGeomPths(file, count, maxlen, paths);
}

// ---- Properties ----

void PRL_CREATE_PROPERTY_GROUP(PrlId parent, PrlId& group, PrlStatus& error) {
  Enter e;
  error = prlCreatePropertyGroup(parent, &group);
}

void PRL_OPEN_PROPERTY_GROUP(PrlId parent, PrlId& group, PrlStatus& error) {
  Enter e;
  error = prlOpenPropertyGroup(parent, &group);
}

// `n` counts elements, not bytes, and `values` must point to at least that many. The binding
// passes the pointer on without copying or checking it; the other numeric property writers do
// likewise.
void PRL_WRITE_PROPERTY_INT(PrlId group, std::string_view name, int n, const int* values, int compression,
                            PrlStatus& error) {
  Enter e;
  error = prlWritePropertyInt(group, text(name).c_str(), n, values, compression);
}

void PRL_WRITE_PROPERTY_UINT(PrlId group, std::string_view name, int n, const unsigned* values, int compression,
                             PrlStatus& error) {
  Enter e;
  error = prlWritePropertyUint(group, text(name).c_str(), n, values, compression);
}

void PRL_WRITE_PROPERTY_FLOAT(PrlId group, std::string_view name, int n, const float* values, int compression,
                              PrlStatus& error) {
  Enter e;
  error = prlWritePropertyFloat(group, text(name).c_str(), n, values, compression);
}

void PRL_WRITE_PROPERTY_DOUBLE(PrlId group, std::string_view name, int n, const double* values, int compression,
                               PrlStatus& error) {
  Enter e;
  error = prlWritePropertyDouble(group, text(name).c_str(), n, values, compression);
}

void PRL_WRITE_PROPERTY_STRING(PrlId group, std::string_view name, std::string_view value, PrlStatus& error) {
  Enter e;
  // Kept in a named string because both its length and its characters are needed. The length is
  // that of the trimmed text without the terminator: "feet  " gives 4, and a text of blanks gives
  // 0.
  const std::string v = text(value);
  // The 1 says that a single string is written, so this routine cannot store an array of texts,
  // although PRL_READ_PROPERTY_STRING can read one.
  error = prlWritePropertyString(group, text(name).c_str(), 1, static_cast<int>(v.size()), v.c_str());
}

// The caller supplies room for `n` values; PRL_GET_PROPERTY_NUMBER gives the count for the
// property and PRL_GET_PROPERTY_TYPE the code that tells which reader fits.
void PRL_READ_PROPERTY_INT(PrlId group, std::string_view name, int n, int* values, PrlStatus& error) {
  Enter e;
  error = prlReadPropertyInt(group, text(name).c_str(), n, values);
}

void PRL_READ_PROPERTY_FLOAT(PrlId group, std::string_view name, int n, float* values, PrlStatus& error) {
  Enter e;
  error = prlReadPropertyFloat(group, text(name).c_str(), n, values);
}

void PRL_READ_PROPERTY_DOUBLE(PrlId group, std::string_view name, int n, double* values, PrlStatus& error) {
  Enter e;
  error = prlReadPropertyDouble(group, text(name).c_str(), n, values);
}

void PRL_READ_PROPERTY_STRING(PrlId group, std::string_view name, int count, int length,
                              std::vector<std::string>& texts, PrlStatus& error) {
  Enter e;
  // `count` and `length` are the pair that PRL_GET_PROPERTY_STRING_LENGTH reports. The library
  // fills the vector itself, so its size on entry does not matter to this routine.
  error = prlReadPropertyString(group, text(name).c_str(), count, length, texts);
}

void PRL_GET_PROPERTY_NUMBER(PrlId group, std::string_view name, int& n, PrlStatus& error) {
  Enter e;
  error = prlGetPropertyNumber(group, text(name).c_str(), &n);
}

void PRL_GET_PROPERTY_STRING_LENGTH(PrlId group, std::string_view name, int& count, int& length,
                                    PrlStatus& error) {
  Enter e;
  error = prlGetPropertyStringLength(group, text(name).c_str(), &count, &length);
}

void PRL_GET_PROPERTY_TYPE(PrlId group, std::string_view name, int& code, PrlStatus& error) {
  Enter e;
  error = prlGetPropertyType(group, text(name).c_str(), &code);
}

void PRL_DOES_PROP_W_NAME_EXIST(PrlId group, std::string_view name, bool& exists, PrlStatus& error) {
  Enter e;
  // Two separate answers come back: `error` tells whether the question could be asked, `exists`
  // what the answer was. A false `exists` means absence only if the status is not negative.
  error = prlDoesPropWNameExist(group, text(name).c_str(), &exists);
}

// ---- Coordinates ----

void PRL_CREATE_COORDINATE_GROUP(PrlId file, PrlId& group, PrlStatus& error) {
  Enter e;
  error = prlCreateCoordinateGroup(file, &group);
}

void PRL_OPEN_COORDINATE_GROUP(PrlId file, PrlId& group, PrlStatus& error) {
  Enter e;
  error = prlOpenCoordinateGroup(file, &group);
}

// clang-format off
void PRL_GET_HORIZ_DATUM(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetHorizDatum(g, &v); }
// In this block a getter passes the address of `v` and a setter its value. The type of `v` has to
// match the library's pointer exactly, so an int given to a double getter fails to compile rather
// than being overwritten.
void PRL_SET_HORIZ_DATUM(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetHorizDatum(g, v); }
void PRL_GET_HORIZ_UNITS(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetHorizUnits(g, &v); }
void PRL_SET_HORIZ_UNITS(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetHorizUnits(g, v); }
void PRL_GET_VERT_DATUM(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetVertDatum(g, &v); }
void PRL_SET_VERT_DATUM(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetVertDatum(g, v); }
void PRL_GET_VERT_UNITS(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetVertUnits(g, &v); }
void PRL_SET_VERT_UNITS(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetVertUnits(g, v); }
void PRL_GET_LAT(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetLat(g, &v); }
void PRL_SET_LAT(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetLat(g, v); }
void PRL_GET_LON(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetLon(g, &v); }
void PRL_SET_LON(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetLon(g, v); }
void PRL_GET_UTM_ZONE(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetUtmZone(g, &v); }
void PRL_SET_UTM_ZONE(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetUtmZone(g, v); }
void PRL_GET_SPC_ZONE(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetSpcZone(g, &v); }
void PRL_SET_SPC_ZONE(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetSpcZone(g, v); }
void PRL_GET_HPGN_AREA(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetHpgnArea(g, &v); }
void PRL_SET_HPGN_AREA(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetHpgnArea(g, v); }
void PRL_GET_ELLIPSE(PrlId g, int& v, PrlStatus& error) { Enter e; error = prlGetEllipse(g, &v); }
void PRL_SET_ELLIPSE(PrlId g, int v, PrlStatus& error) { Enter e; error = prlSetEllipse(g, v); }
// From here to the minor radius the values are double, not the int codes and zones of the pairs
// above.
void PRL_GET_CPP_LAT(PrlId g, double& v, PrlStatus& error) { Enter e; error = prlGetCppLat(g, &v); }
void PRL_SET_CPP_LAT(PrlId g, double v, PrlStatus& error) { Enter e; error = prlSetCppLat(g, v); }
void PRL_GET_CPP_LON(PrlId g, double& v, PrlStatus& error) { Enter e; error = prlGetCppLon(g, &v); }
void PRL_SET_CPP_LON(PrlId g, double v, PrlStatus& error) { Enter e; error = prlSetCppLon(g, v); }
void PRL_GET_MAJOR_R(PrlId g, double& v, PrlStatus& error) { Enter e; error = prlGetMajorR(g, &v); }
void PRL_SET_MAJOR_R(PrlId g, double v, PrlStatus& error) { Enter e; error = prlSetMajorR(g, v); }
void PRL_GET_MINOR_R(PrlId g, double& v, PrlStatus& error) { Enter e; error = prlGetMinorR(g, &v); }
void PRL_SET_MINOR_R(PrlId g, double v, PrlStatus& error) { Enter e; error = prlSetMinorR(g, v); }
// clang-format on

void PRL_GET_COORD_VERSION(PrlId coords, int& version, PrlStatus& error) {
  Enter e;
  error = prlGetCoordVersion(coords, &version);
}

void PRL_GET_WKT_STRING_SIZE(PrlId coords, int& length, PrlStatus& error) {
  Enter e;
  error = prlGetWktStringSize(coords, &length);
}

void PRL_GET_WKT(PrlId coords, std::string& wkt, PrlStatus& error) {
  Enter e;
  // Unlike the group path reader, this takes no size: the string grows as the library fills it.
  // PRL_GET_WKT_STRING_SIZE is therefore needed only by callers who want the length itself.
  error = prlGetWkt(coords, wkt);
}

// ---- Calendar and reference time ----

void PRL_CALENDAR_TO_JULIAN(bool era, int year, int month, int day, int hour, int minute, int second,
                            double& julian, PrlStatus& error) {
  // There is no Enter here or in the reverse conversion: both work on plain numbers without any
  // file identifier, so the binding does not start HDF5 for them.
  error = prlCalendarToJulian(era, year, month, day, hour, minute, second, &julian);
}

void PRL_JULIAN_TO_CALENDAR(bool& era, int& year, int& month, int& day, int& hour, int& minute, int& second,
                            double julian, PrlStatus& error) {
  // `julian` is the one input although it comes after the outputs; it is passed by value, while
  // the flag and the six calendar fields are written through their addresses.
  error = prlJulianToCalendar(&era, &year, &month, &day, &hour, &minute, &second, julian);
}

void PRL_DATASET_REFTIME(PrlId dset, double julian, PrlStatus& error) {
  Enter e;
  error = prlWriteReftime(dset, julian);
}

// A second name for PRL_DATASET_REFTIME. It needs no Enter of its own because the routine it calls
// creates one; PRL_READ_REFTIME below relies on PRL_GET_DATASET_REFTIME likewise.
void PRL_WRITE_REFTIME(PrlId dset, double julian, PrlStatus& error) { PRL_DATASET_REFTIME(dset, julian, error); }

void PRL_GET_DATASET_REFTIME(PrlId dset, double& julian, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetReftime(dset, &julian);
}

void PRL_READ_REFTIME(PrlId dset, double& julian, PrlStatus& error) { PRL_GET_DATASET_REFTIME(dset, julian, error); }

// A query in spite of its name: it changes nothing through its arguments but `used`, which
// receives the answer.
void PRL_USE_REFTIME(PrlId dset, bool& used, PrlStatus& error) {
  Enter e;
  error = prlUseReftime(dset, &used);
}

// ---- Scalar and vector datasets ----

void PRL_CREATE_SCALAR_DATASET(PrlId parent, std::string_view path, std::string_view units,
                               std::string_view timeunits, int compression, PrlId& dset, PrlStatus& error) {
  Enter e;
  // The three texts are trimmed into three separate temporaries, all alive until the statement
  // ends. Trimming the units matters as much as the path, since padding would otherwise be stored
  // with the dataset and spoil later comparisons.
  error = prlCreateScalarDataset(parent, text(path).c_str(), text(units).c_str(), text(timeunits).c_str(),
                                 compression, &dset);
}

void PRL_CREATE_VECTOR_DATASET(PrlId parent, std::string_view path, std::string_view units,
                               std::string_view timeunits, int compression, PrlId& dset, PrlStatus& error) {
  Enter e;
  error = prlCreateVectorDataset(parent, text(path).c_str(), text(units).c_str(), text(timeunits).c_str(),
                                 compression, &dset);
}

void PRL_CREATE_SCALAR_DSET_EXTNDBL(PrlId parent, std::string_view path, std::string_view units,
                                    std::string_view timeunits, float fill, int compression, PrlId& dset,
                                    PrlStatus& error) {
  Enter e;
  // `fill` goes in before the compression level, the one difference from the plain scalar
  // creation. Datasets made this way are the ones meant for PRL_EXTEND_SCALAR_DATASET.
  error = prlCreateScalarDsetExtndbl(parent, text(path).c_str(), text(units).c_str(), text(timeunits).c_str(), fill,
                                     compression, &dset);
}

void PRL_EXTEND_SCALAR_DATASET(PrlId dset, int newn, PrlStatus& error) {
  Enter e;
  error = prlExtendScalarDataset(dset, newn);
}

// Takes a whole time step in one call. To write a step in pieces, use
// PRL_INITIALIZE_SCALAR_TIMESTEP and then the portion routine.
void PRL_WRITE_SCALAR_TIMESTEP(PrlId dset, double time, int n, const float* values, PrlStatus& error) {
  Enter e;
  error = prlWriteScalarTimestep(dset, time, n, values);
}

void PRL_WRITE_VECTOR_TIMESTEP(PrlId dset, double time, int n, int ncomp, const float* values, PrlStatus& error) {
  Enter e;
  error = prlWriteVectorTimestep(dset, time, n, ncomp, values);
}

void PRL_WRITE_SCALAR_TS_MIN_MAX(PrlId dset, double time, int n, const float* values, float vmin, float vmax,
                                 PrlStatus& error) {
  Enter e;
  // The extremes are the caller's and are not compared with `values` here, so a wrong pair would
  // be handed on as it is.
  error = prlWriteScalarTsMinMax(dset, time, n, values, vmin, vmax);
}

void PRL_WRITE_VECTOR_TS_MIN_MAX(PrlId dset, double time, int n, int ncomp, const float* values, float vmin,
                                 float vmax, PrlStatus& error) {
  Enter e;
  error = prlWriteVectorTsMinMax(dset, time, n, ncomp, values, vmin, vmax);
}

void PRL_SET_DATASET_TIMESTEP_MIN_MAX(PrlId dset, int step, float vmin, float vmax, PrlStatus& error) {
  Enter e;
  error = prlSetDatasetTimestepMinMax(dset, step, vmin, vmax);
}

// Opens a step without its values: only the time, the count and the extremes are given. The step
// number returned is what the later portion calls need, so this has to come first.
void PRL_INITIALIZE_SCALAR_TIMESTEP(PrlId dset, double time, int n, float vmin, float vmax, PrlSize& step,
                                    PrlStatus& error) {
  Enter e;
  error = prlInitializeScalarTimestep(dset, time, n, vmin, vmax, &step);
}

void PRL_INITIALIZE_VECTOR_TIMESTEP(PrlId dset, double time, int n, int ncomp, float vmin, float vmax,
                                    PrlSize& step, PrlStatus& error) {
  Enter e;
  error = prlInitializeVectorTimestep(dset, time, n, ncomp, vmin, vmax, &step);
}

// `step` is an int here, while the initialiser returns a PrlSize, so the number has to fit an int.
// The count comes before the first position; both are ints, and the compiler will not notice if
// they are swapped.
void PRL_WRITE_SCALAR_TIMESTEP_PORTION(PrlId dset, int step, int count, int first, const float* values,
                                       PrlStatus& error) {
  Enter e;
  error = prlWriteScalarTimestepPortion(dset, step, count, first, values);
}

void PRL_WRITE_VECTOR_TIMESTEP_PORTION(PrlId dset, int step, int npoints, int ncomp, int firstpoint, int firstcomp,
                                       const float* values, PrlStatus& error) {
  Enter e;
  // Both counts come first and both starting positions after them. None of them is shifted on the
  // way, so positions must already follow the library's numbering.
  error = prlWriteVectorTimestepPortion(dset, step, npoints, ncomp, firstpoint, firstcomp, values);
}

// `indices` and `values` run in parallel and each needs `count` entries: with count 2, indices[1]
// names the point that receives values[1].
void PRL_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(PrlId dset, int step, int count, const int* indices,
                                             const float* values, PrlStatus& error) {
  Enter e;
  error = prlChangeScalarValuesTimestepFloat(dset, step, count, indices, values);
}

void PRL_SET_DATASET_NUM_TIMES(PrlId dset, int numtimes, PrlStatus& error) {
  Enter e;
  error = prlSetDatasetNumTimes(dset, numtimes);
}

// Takes the file and a path, not an open dataset identifier as PRL_SET_DATASET_NUM_TIMES does, so
// the caller need not have the dataset open.
void PRL_KEEP_DATASET_TIMES(PrlId file, std::string_view path, int count, PrlStatus& error) {
  Enter e;
  error = prlKeepDatasetTimes(file, text(path).c_str(), count);
}

void PRL_INITIALIZE_ACTIVITY_TIMESTEP(PrlId dset, int n, PrlSize& step, PrlStatus& error) {
  Enter e;
  error = prlInitializeActivityTimestep(dset, n, &step);
}

void PRL_WRITE_ACTIVITY_TIMESTEP(PrlId dset, int n, const unsigned char* flags, PrlStatus& error) {
  Enter e;
  error = prlWriteActivityTimestep(dset, n, flags);
}

// `step` keeps the unsigned PrlSize type of PRL_INITIALIZE_ACTIVITY_TIMESTEP, so its result can be
// passed without conversion, unlike in the scalar and vector portion calls.
void PRL_WRITE_ACTIVITY_TIMESTEP_PORTION(PrlId dset, PrlSize step, int count, int first,
                                         const unsigned char* flags, PrlStatus& error) {
  Enter e;
  error = prlWriteActivityTimestepPortion(dset, step, count, first, flags);
}

namespace {

// Activity bytes as the caller's flags: 1 where the stored byte is not zero.
void expand_flags(const std::vector<unsigned char>& bytes, int* flags) {
  // Any nonzero byte becomes exactly 1: bytes 0, 1, 255 give flags 0, 1, 1. The length comes from
  // the vector, so `flags` needs at least that many ints, and an empty vector writes nothing.
  for (std::size_t i = 0; i < bytes.size(); ++i) flags[i] = bytes[i] != 0 ? 1 : 0;
}

}  // namespace

void PRL_READ_ACTIVITY_TIMESTEP(PrlId dset, int step, int n, int* flags, PrlStatus& error) {
  Enter e;
  // The library delivers bytes but the caller wants ints, hence the buffer. A negative `n` cast
  // directly to size_t would become a huge length and make the vector throw, so it is cut to 0: n
  // = -3 gives an empty buffer.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(n > 0 ? n : 0));
  // `n` goes on uncut, so a bad count still reaches the library, which decides the status.
  error = prlReadActivityTimestep(dset, step, n, bytes.data());
  // On failure the caller's flags keep their old contents; without the test they would be
  // overwritten from a buffer that the read may not have filled.
  if (error >= 0) expand_flags(bytes, flags);
}

void PRL_READ_ACTIVE_VALS_AT_INDEX(PrlId dset, int index, int firststep, int nsteps, int* flags, PrlStatus& error) {
  Enter e;
  // One byte per time step rather than per point, because this reads a single index over `nsteps`
  // steps. Negative counts are cut as in PRL_READ_ACTIVITY_TIMESTEP.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(nsteps > 0 ? nsteps : 0));
  error = prlReadActiveValsAtIndex(dset, index, firststep, nsteps, bytes.data());
  if (error >= 0) expand_flags(bytes, flags);
}

void PRL_SCALAR_DATASET_GROUP_ID(PrlId parent, PrlStatus& error) {
  Enter e;
  // No separate identifier is handed back: whatever the library returns arrives in `error` alone,
  // for the vector version as well.
  error = prlScalarDatasetGroupId(parent);
}

void PRL_VECTOR_DATASET_GROUP_ID(PrlId parent, PrlStatus& error) {
  Enter e;
  error = prlVectorDatasetGroupId(parent);
}

void PRL_GET_DATASET_NUM_TIMES(PrlId dset, int& numtimes, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetNumTimes(dset, &numtimes);
}

// The caller owns `times` and gives its length in `n`; PRL_GET_DATASET_NUM_TIMES tells how many
// steps there are. The minimum and maximum readers below follow the same rule.
void PRL_GET_DATASET_TIMES(PrlId dset, int n, double* times, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetTimes(dset, n, times);
}

void PRL_GET_DATASET_MINS(PrlId dset, int n, float* mins, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetMins(dset, n, mins);
}

void PRL_GET_DATASET_MAXS(PrlId dset, int n, float* maxs, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetMaxs(dset, n, maxs);
}

void PRL_GET_DATASET_NUMVALS(PrlId dset, int& n, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetNumvals(dset, &n);
}

void PRL_GET_DATASET_NUMACTIVE(PrlId dset, int& n, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetNumactive(dset, &n);
}

void PRL_GET_DATASET_NUMCOMPONENTS(PrlId dset, int& ncomp, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetNumcomponents(dset, &ncomp);
}

void PRL_GET_DATASET_TIME_UNITS(PrlId dset, std::string& units, PrlStatus& error) {
  Enter e;
  error = prlGetDatasetTimeUnits(dset, units);
}

// A setter despite the lack of SET in its name: `loc` is passed by value. PRL_GET_SCALAR_DATA_LOC
// is the reading counterpart, and the 2D and 3D vector routines pair up the same way.
void PRL_SCALAR_DATA_LOCATION(PrlId dset, int loc, PrlStatus& error) {
  Enter e;
  error = prlScalarDataLocation(dset, loc);
}

void PRL_VECTOR_2D_DATA_LOCS(PrlId dset, int loci, int locj, PrlStatus& error) {
  Enter e;
  error = prlVector2dDataLocs(dset, loci, locj);
}

void PRL_VECTOR_3D_DATA_LOCS(PrlId dset, int loci, int locj, int lock, PrlStatus& error) {
  Enter e;
  error = prlVector3dDataLocs(dset, loci, locj, lock);
}

// Has no flag to pass, so it can only mark a dataset, not clear the mark;
// PRL_ARE_VECTORS_IN_LOCAL_COORDS asks for it.
void PRL_VECTORS_IN_LOCAL_COORDS(PrlId dset, PrlStatus& error) {
  Enter e;
  error = prlVectorsInLocalCoords(dset);
}

void PRL_GET_SCALAR_DATA_LOC(PrlId dset, int& loc, PrlStatus& error) {
  Enter e;
  error = prlGetScalarDataLoc(dset, &loc);
}

void PRL_GET_VECTOR_2D_DATA_LOCS(PrlId dset, int& loci, int& locj, PrlStatus& error) {
  Enter e;
  error = prlGetVector2dDataLocs(dset, &loci, &locj);
}

void PRL_GET_VECTOR_3D_DATA_LOCS(PrlId dset, int& loci, int& locj, int& lock, PrlStatus& error) {
  Enter e;
  error = prlGetVector3dDataLocs(dset, &loci, &locj, &lock);
}

void PRL_ARE_VECTORS_IN_LOCAL_COORDS(PrlId dset, bool& local, PrlStatus& error) {
  Enter e;
  error = prlAreVectorsInLocalCoords(dset, &local);
}

void PRL_READ_SCALAR_VALUES_TIMESTEP(PrlId dset, int step, int n, float* values, PrlStatus& error) {
  Enter e;
  error = prlReadScalarValuesTimestep(dset, step, n, values);
}

void PRL_READ_VECTOR_VALUES_TIMESTEP(PrlId dset, int step, int n, int ncomp, float* values, PrlStatus& error) {
  Enter e;
  // `n` and `ncomp` are passed separately and are not multiplied here, so `n` must not already
  // include the components.
  error = prlReadVectorValuesTimestep(dset, step, n, ncomp, values);
}

void PRL_READ_SCALAR_VALUES_AT_INDEX(PrlId dset, int index, int firststep, int nsteps, float* values,
                                     PrlStatus& error) {
  Enter e;
  error = prlReadScalarValuesAtIndex(dset, index, firststep, nsteps, values);
}

void PRL_READ_VECTOR_VALUES_AT_INDEX(PrlId dset, int index, int firststep, int nsteps, int ncomp, float* values,
                                     PrlStatus& error) {
  Enter e;
  error = prlReadVectorValuesAtIndex(dset, index, firststep, nsteps, ncomp, values);
}

void PRL_READ_SCALAR_VALUES_AT_INDICES_FLOAT(PrlId dset, int npoints, const int* indices, int firststep,
                                             int nsteps, float* values, PrlStatus& error) {
  Enter e;
  // The binding allocates nothing and cannot check the size of `values`; the caller has to provide
  // room for the requested points over all requested steps.
  error = prlReadScalarValuesAtIndicesFloat(dset, npoints, indices, firststep, nsteps, values);
}

// Gives the `count` and `maxlen` that PRL_GET_SCALAR_DATASET_PATHS expects for the same group. The
// vector pair has its own query, and the numbers of one kind do not serve for the other.
void PRL_GET_SCALAR_DATASETS_INFO(PrlId group, int& count, int& maxlen, PrlStatus& error) {
  Enter e;
  error = prlGetScalarDatasetsInfo(group, &count, &maxlen);
}

void PRL_GET_VECTOR_DATASETS_INFO(PrlId group, int& count, int& maxlen, PrlStatus& error) {
  Enter e;
  error = prlGetVectorDatasetsInfo(group, &count, &maxlen);
}

void PRL_GET_SCALAR_DATASET_PATHS(PrlId group, int count, int maxlen, std::vector<std::string>& paths,
                                  PrlStatus& error) {
  Enter e;
  error = prlGetScalarDatasetPaths(group, count, maxlen, paths);
}

void PRL_GET_VECTOR_DATASET_PATHS(PrlId group, int count, int maxlen, std::vector<std::string>& paths,
                                  PrlStatus& error) {
  Enter e;
  error = prlGetVectorDatasetPaths(group, count, maxlen, paths);
}
