// The PRL_ binding: the one way every component reads and writes PRYL files.
//
// Each routine performs one operation of the PRYL library and stores its status in its
// last argument `error`: negative on failure (ERRORDEFINITIONS in pryl_defs.h, or a
// negative value handed up from HDF5), zero or positive on success. Routines that open
// or create a file, group or dataset group store the new identifier both in their
// identifier argument and in `error`. The caller owns every identifier handed out and
// closes it (PRL_CLOSE_FILE, PRL_CLOSE_GROUP); closing a file closes what is still open
// in it.
//
// Input texts are used up to their last non-blank character; file names accept "\" as
// a directory separator. Output texts are sized from the file. Arrays are the caller's,
// of the length the count arguments give; vector values have the components of one
// point adjacent. Time steps are numbered from 1. The binding reports nothing itself:
// the calling component decides what a failure means for the run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "PRYL/pryl_defs.h"

using PrlId = std::int64_t;         // an HDF5 identifier of an open file, group or dataset group
using PrlStatus = std::int64_t;     // the status of a routine; the identifier for opens and creates
using PrlSize = unsigned long long; // a 64-bit size or step number, as HDF5 counts them

// ---- Library and files ----
void PRL_INITIALIZE(PrlStatus& error);
// Takes no identifier, so its status speaks for the library as a whole. Close each file with
// PRL_CLOSE_FILE first, where a failure can still be tied to one file.
void PRL_CLOSE(PrlStatus& error);
// The version arrives as a float, and most decimal fractions have no exact float: 0.1f widens to
// about 0.1000000015 and is unequal to the double 0.1. Compare with a float literal or a
// tolerance, here and for the file version below.
void PRL_GET_LIBRARY_VERSION(float& version, PrlStatus& error);
void PRL_GET_LIBRARY_VERSION_FILE(PrlId file, float& version, PrlStatus& error);
// Useful just before closing a file: a count higher than the caller expects points to a group or
// dataset group that was opened and not closed.
void PRL_GET_NUM_OPEN_IDENTIFIERS(PrlId file, int& count, PrlStatus& error);
void PRLI_CLOSE_OPEN_IDENTIFIERS(PrlId file, PrlStatus& error);
// On success `error` holds the identifier of the new file, a positive number, so it is not zero.
// Test for error < 0; a test for error != 0 would treat each successful create or open as a
// failure.
void PRL_CREATE_FILE(std::string_view name, bool overwrite, PrlId& file, PrlStatus& error);
// HDF5 refuses changes to a file opened for reading only, so with `readonly` set a later write or
// create comes back with a negative status. Open for writing if anything may have to be added.
void PRL_OPEN_FILE(std::string_view name, bool readonly, PrlId& file, PrlStatus& error);
// Because groups still open go with the file, their identifiers are dead after this call. Close
// groups first, or drop their identifiers; do not hand them to PRL_CLOSE_GROUP afterwards.
void PRL_CLOSE_FILE(PrlId file, PrlStatus& error);

// ---- Groups and paths ----
void PRL_CREATE_GENERIC_GROUP(PrlId parent, std::string_view path, PrlId& group, PrlStatus& error);
// The parent and the result are both plain 64-bit integers, as is the status. The compiler cannot
// tell a file from a group or a group from a status, so swapped arguments compile and show up only
// at run time.
void PRL_OPEN_GROUP(PrlId parent, std::string_view path, PrlId& group, PrlStatus& error);
// One call balances one open or create. It applies equally to the mesh, grid, property, coordinate
// and dataset groups handed out further down, since they are all group identifiers owned by the
// caller.
void PRL_CLOSE_GROUP(PrlId group, PrlStatus& error);
// First half of a two-step read: the size obtained here goes unchanged into
// PRL_GET_GROUP_ABSOLUTE_PATH, together with the same identifier.
void PRL_GET_GROUP_ABSOLUTE_PATH_SIZE(PrlId id, int& size, PrlStatus& error);
void PRL_GET_GROUP_ABSOLUTE_PATH(PrlId id, int size, std::string& path, PrlStatus& error);
// Size routines give the number of groups of one kind and the longest path + 1; list
// routines take both and fail when the groups found do not fit them.
void PRL_GRP_PTHS_SZ_FOR_MESHES(PrlId file, int& count, int& maxlen, PrlStatus& error);
// Pass both numbers exactly as PRL_GRP_PTHS_SZ_FOR_MESHES gave them. For meshes at "/A/Mesh" (7
// characters) and "/LongMesh" (9 characters) that is count 2 and maxlen 10. A mesh added between
// the two calls changes the count, and the list call then fails.
void PRL_GET_GROUP_PATHS_FOR_MESHES(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                    PrlStatus& error);
// Counts grids only. A file that holds meshes as well needs both pairs of calls, and the numbers
// from one kind must not be used to list another.
void PRL_GRP_PTHS_SZ_FOR_GRIDS(PrlId file, int& count, int& maxlen, PrlStatus& error);
void PRL_GET_GROUP_PATHS_FOR_GRIDS(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                   PrlStatus& error);
void PRL_GRP_PTHS_SZ_FOR_XSECS(PrlId file, int& count, int& maxlen, PrlStatus& error);
void PRL_GET_GROUP_PATHS_FOR_XSECS(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                   PrlStatus& error);
void PRL_GRP_PTHS_SZ_FOR_GEOM_PTHS(PrlId file, int& count, int& maxlen, PrlStatus& error);
// The list half of the pair for geometric paths; it takes the count and length from
// PRL_GRP_PTHS_SZ_FOR_GEOM_PTHS above, by the same rule as the mesh list.
void PRL_GRP_PTHS_FOR_GEOM_PTHS(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                PrlStatus& error);

// ---- Properties ----
void PRL_CREATE_PROPERTY_GROUP(PrlId parent, PrlId& group, PrlStatus& error);
// The identifier stored in `group` is what the property routines below expect as their first
// argument, not the identifier of the parent. It is a group of its own and needs its own
// PRL_CLOSE_GROUP.
void PRL_OPEN_PROPERTY_GROUP(PrlId parent, PrlId& group, PrlStatus& error);
// The suffix of the routine and the pointer type go together, so a float array passed here does
// not compile. `values` must hold at least `n` entries; the routine sees only a pointer and cannot
// check the length.
void PRL_WRITE_PROPERTY_INT(PrlId group, std::string_view name, int n, const int* values, int compression,
                            PrlStatus& error);
void PRL_WRITE_PROPERTY_UINT(PrlId group, std::string_view name, int n, const unsigned* values, int compression,
                             PrlStatus& error);
void PRL_WRITE_PROPERTY_FLOAT(PrlId group, std::string_view name, int n, const float* values, int compression,
                              PrlStatus& error);
void PRL_WRITE_PROPERTY_DOUBLE(PrlId group, std::string_view name, int n, const double* values, int compression,
                               PrlStatus& error);
// Writes one text, without its trailing blanks: "m/s  " with 5 characters is used as the 3
// characters "m/s". A value whose trailing blanks matter does not survive this route.
void PRL_WRITE_PROPERTY_STRING(PrlId group, std::string_view name, std::string_view value, PrlStatus& error);
// Get `n` from PRL_GET_PROPERTY_NUMBER and allocate `values` before calling. A buffer shorter than
// `n` entries would be overrun, as only the pointer is passed.
void PRL_READ_PROPERTY_INT(PrlId group, std::string_view name, int n, int* values, PrlStatus& error);
void PRL_READ_PROPERTY_FLOAT(PrlId group, std::string_view name, int n, float* values, PrlStatus& error);
void PRL_READ_PROPERTY_DOUBLE(PrlId group, std::string_view name, int n, double* values, PrlStatus& error);
// `count` and `length` are inputs here and come from PRL_GET_PROPERTY_STRING_LENGTH. The result is
// a list because a property can be read as several texts, although the writer above takes one.
void PRL_READ_PROPERTY_STRING(PrlId group, std::string_view name, int count, int length,
                              std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_PROPERTY_NUMBER(PrlId group, std::string_view name, int& n, PrlStatus& error);
void PRL_GET_PROPERTY_STRING_LENGTH(PrlId group, std::string_view name, int& count, int& length,
                                    PrlStatus& error);
// Query this before choosing a reader when the element type is not known beforehand; the typed
// readers each fill one fixed element type.
void PRL_GET_PROPERTY_TYPE(PrlId group, std::string_view name, int& code, PrlStatus& error);
// Two separate answers: a negative `error` means the question could not be answered, while a
// non-negative `error` with `exists` false means the property is absent. Look at `error` first and
// only then at `exists`.
void PRL_DOES_PROP_W_NAME_EXIST(PrlId group, std::string_view name, bool& exists, PrlStatus& error);

// ---- Coordinates ----
void PRL_CREATE_COORDINATE_GROUP(PrlId file, PrlId& group, PrlStatus& error);
void PRL_OPEN_COORDINATE_GROUP(PrlId file, PrlId& group, PrlStatus& error);
// From here to PRL_SET_MINOR_R the routines come in pairs, a getter with `v` by reference followed
// by a setter with `v` by value. All take the coordinate group from PRL_CREATE_COORDINATE_GROUP or
// PRL_OPEN_COORDINATE_GROUP, not the file, and the caller closes that group when done.
void PRL_GET_HORIZ_DATUM(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_HORIZ_DATUM(PrlId coords, int v, PrlStatus& error);
void PRL_GET_HORIZ_UNITS(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_HORIZ_UNITS(PrlId coords, int v, PrlStatus& error);
void PRL_GET_VERT_DATUM(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_VERT_DATUM(PrlId coords, int v, PrlStatus& error);
void PRL_GET_VERT_UNITS(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_VERT_UNITS(PrlId coords, int v, PrlStatus& error);
void PRL_GET_LAT(PrlId coords, int& v, PrlStatus& error);
// `v` is an int, so a call with 45.7 compiles and passes 45. A latitude with a fraction goes
// through PRL_SET_CPP_LAT, which takes a double; the same split exists between PRL_SET_LON and
// PRL_SET_CPP_LON.
void PRL_SET_LAT(PrlId coords, int v, PrlStatus& error);
void PRL_GET_LON(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_LON(PrlId coords, int v, PrlStatus& error);
void PRL_GET_UTM_ZONE(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_UTM_ZONE(PrlId coords, int v, PrlStatus& error);
void PRL_GET_SPC_ZONE(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_SPC_ZONE(PrlId coords, int v, PrlStatus& error);
void PRL_GET_HPGN_AREA(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_HPGN_AREA(PrlId coords, int v, PrlStatus& error);
void PRL_GET_ELLIPSE(PrlId coords, int& v, PrlStatus& error);
void PRL_SET_ELLIPSE(PrlId coords, int v, PrlStatus& error);
void PRL_GET_CPP_LAT(PrlId coords, double& v, PrlStatus& error);
void PRL_SET_CPP_LAT(PrlId coords, double v, PrlStatus& error);
void PRL_GET_CPP_LON(PrlId coords, double& v, PrlStatus& error);
void PRL_SET_CPP_LON(PrlId coords, double v, PrlStatus& error);
void PRL_GET_MAJOR_R(PrlId coords, double& v, PrlStatus& error);
void PRL_SET_MAJOR_R(PrlId coords, double v, PrlStatus& error);
void PRL_GET_MINOR_R(PrlId coords, double& v, PrlStatus& error);
void PRL_SET_MINOR_R(PrlId coords, double v, PrlStatus& error);
void PRL_GET_COORD_VERSION(PrlId coords, int& version, PrlStatus& error);
// Needed only when the length itself is of interest. PRL_GET_WKT takes no size, as the text is
// sized from the file.
void PRL_GET_WKT_STRING_SIZE(PrlId coords, int& length, PrlStatus& error);
void PRL_GET_WKT(PrlId coords, std::string& text, PrlStatus& error);

// ---- Calendar and reference time ----
void PRL_CALENDAR_TO_JULIAN(bool era, int year, int month, int day, int hour, int minute, int second,
                            double& julian, PrlStatus& error);
// The inverse of PRL_CALENDAR_TO_JULIAN, with `julian` as the input although it follows the
// outputs. Julian days change at noon, so a value ending in .0 is noon and one ending in .5 is
// midnight. Seconds are whole numbers, so a fraction of a second in `julian` has no place in the
// result.
void PRL_JULIAN_TO_CALENDAR(bool& era, int& year, int& month, int& day, int& hour, int& minute, int& second,
                            double julian, PrlStatus& error);
// Takes a Julian date, not a calendar date or a time relative to the dataset; convert with
// PRL_CALENDAR_TO_JULIAN first. This reference time is separate from the `time` values passed with
// the individual steps.
void PRL_DATASET_REFTIME(PrlId dset, double julian, PrlStatus& error);
void PRL_WRITE_REFTIME(PrlId dset, double julian, PrlStatus& error);
void PRL_GET_DATASET_REFTIME(PrlId dset, double& julian, PrlStatus& error);
void PRL_READ_REFTIME(PrlId dset, double& julian, PrlStatus& error);
// A query despite its verb: `used` is an output. Ask it before reading a reference time, so that a
// dataset without one is not taken for a failed read.
void PRL_USE_REFTIME(PrlId dset, bool& used, PrlStatus& error);

// ---- Scalar and vector datasets ----
void PRL_CREATE_SCALAR_DATASET(PrlId parent, std::string_view path, std::string_view units,
                               std::string_view timeunits, int compression, PrlId& dset, PrlStatus& error);
// Neither the number of points nor the number of components is fixed in this call; both arrive
// with the steps as `n` and `ncomp`. `timeunits` is the unit of every `time` passed with those
// steps and is read back with PRL_GET_DATASET_TIME_UNITS.
void PRL_CREATE_VECTOR_DATASET(PrlId parent, std::string_view path, std::string_view units,
                               std::string_view timeunits, int compression, PrlId& dset, PrlStatus& error);
// `fill` is the value HDF5 gives for elements never written. It is set here because
// PRL_EXTEND_SCALAR_DATASET takes a new count but no values: a step written with 4 values and
// extended to 6 has nothing but the fill for the last 2.
void PRL_CREATE_SCALAR_DSET_EXTNDBL(PrlId parent, std::string_view path, std::string_view units,
                                    std::string_view timeunits, float fill, int compression, PrlId& dset,
                                    PrlStatus& error);
void PRL_EXTEND_SCALAR_DATASET(PrlId dset, int newn, PrlStatus& error);
// The step is given by its time alone and no step number comes back; PRL_GET_DATASET_NUM_TIMES
// tells how many there are. No range is passed either, which is the difference from
// PRL_WRITE_SCALAR_TS_MIN_MAX.
void PRL_WRITE_SCALAR_TIMESTEP(PrlId dset, double time, int n, const float* values, PrlStatus& error);
// `values` holds n * ncomp floats. With 3 points and 2 components that is 6 floats, in the order
// u0 v0 u1 v1 u2 v2. Component c of point p, both counted from 0, sits at p * ncomp + c, so v2 is
// at 2 * 2 + 1 = 5.
void PRL_WRITE_VECTOR_TIMESTEP(PrlId dset, double time, int n, int ncomp, const float* values, PrlStatus& error);
void PRL_WRITE_SCALAR_TS_MIN_MAX(PrlId dset, double time, int n, const float* values, float vmin, float vmax,
                                 PrlStatus& error);
// One pair of limits covers the whole step; there is none per component. The caller is responsible
// for limits that fit the data.
void PRL_WRITE_VECTOR_TS_MIN_MAX(PrlId dset, double time, int n, int ncomp, const float* values, float vmin,
                                 float vmax, PrlStatus& error);
// Sets the limits of a step by its number, counted from 1. It suits steps written in portions,
// where the final range is known only after the last portion.
void PRL_SET_DATASET_TIMESTEP_MIN_MAX(PrlId dset, int step, float vmin, float vmax, PrlStatus& error);
// Opens a step whose values follow through PRL_WRITE_SCALAR_TIMESTEP_PORTION, so a large step need
// not be in memory at once. The limits are due now, before any value is written; if they are still
// unknown, correct them afterwards with PRL_SET_DATASET_TIMESTEP_MIN_MAX. `step` is 64-bit here
// but an int in the portion routine, so convert it on purpose.
void PRL_INITIALIZE_SCALAR_TIMESTEP(PrlId dset, double time, int n, float vmin, float vmax, PrlSize& step,
                                    PrlStatus& error);
void PRL_INITIALIZE_VECTOR_TIMESTEP(PrlId dset, double time, int n, int ncomp, float vmin, float vmax,
                                    PrlSize& step, PrlStatus& error);
// `values` points at the portion, not at the start of the full step, and holds `count` floats. A
// step of 1000 values in blocks of 250 takes four calls, each with its own `first` and its own 250
// values.
void PRL_WRITE_SCALAR_TIMESTEP_PORTION(PrlId dset, int step, int count, int first, const float* values,
                                       PrlStatus& error);
// The portion is bounded in both directions: `npoints` points from `firstpoint` and `ncomp`
// components from `firstcomp`. `values` holds npoints * ncomp floats, so 10 points with 2
// components need 20.
void PRL_WRITE_VECTOR_TIMESTEP_PORTION(PrlId dset, int step, int npoints, int ncomp, int firstpoint, int firstcomp,
                                       const float* values, PrlStatus& error);
// Replaces scattered values of an existing step. `indices` and `values` run in parallel: entry k
// of one belongs to entry k of the other, `count` of each. No limits are passed;
// PRL_SET_DATASET_TIMESTEP_MIN_MAX is the routine that states them.
void PRL_CHANGE_SCALAR_VALUES_TIMESTEP_FLOAT(PrlId dset, int step, int count, const int* indices,
                                             const float* values, PrlStatus& error);
void PRL_SET_DATASET_NUM_TIMES(PrlId dset, int numtimes, PrlStatus& error);
// The first `count` steps of the dataset group at `path` of the open file, the later
// ones removed from every time-indexed dataset of it; a group left without a step is
// removed. Negative on failure.
void PRL_KEEP_DATASET_TIMES(PrlId file, std::string_view path, int count, PrlStatus& error);
// Activity flags: written from one byte per value, read back as 1 (stored non-zero) or 0.
void PRL_INITIALIZE_ACTIVITY_TIMESTEP(PrlId dset, int n, PrlSize& step, PrlStatus& error);
// Unlike PRL_WRITE_SCALAR_TIMESTEP this takes no time, so flags are matched to values by step
// number. Write them in the same step order as the values.
void PRL_WRITE_ACTIVITY_TIMESTEP(PrlId dset, int n, const unsigned char* flags, PrlStatus& error);
// `step` is a PrlSize, so the number from PRL_INITIALIZE_ACTIVITY_TIMESTEP fits without
// conversion. `flags` holds only the `count` bytes of this portion.
void PRL_WRITE_ACTIVITY_TIMESTEP_PORTION(PrlId dset, PrlSize step, int count, int first,
                                         const unsigned char* flags, PrlStatus& error);
// Reading fills one int per flag while writing takes one byte per flag, so the buffer used for
// writing is too small to read into.
void PRL_READ_ACTIVITY_TIMESTEP(PrlId dset, int step, int n, int* flags, PrlStatus& error);
// Follows one position through time: `flags` receives one entry for each of `nsteps` steps, ending
// at firststep + nsteps - 1. With 10 stored steps, starting at 4 allows at most 7.
void PRL_READ_ACTIVE_VALS_AT_INDEX(PrlId dset, int index, int firststep, int nsteps, int* flags, PrlStatus& error);
// There is no separate identifier argument: on success `error` itself is the new identifier. Copy
// it to a PrlId before the variable is passed to another routine, or it is overwritten and can no
// longer be closed. The same holds for the vector version below.
void PRL_SCALAR_DATASET_GROUP_ID(PrlId parent, PrlStatus& error);
void PRL_VECTOR_DATASET_GROUP_ID(PrlId parent, PrlStatus& error);
// This count sizes the arrays of times, minima and maxima below, and is the highest valid step
// number. Ask again after steps have been added or removed.
void PRL_GET_DATASET_NUM_TIMES(PrlId dset, int& numtimes, PrlStatus& error);
void PRL_GET_DATASET_TIMES(PrlId dset, int n, double* times, PrlStatus& error);
// One minimum per step. Arrays start at 0 and steps at 1, so mins[0] belongs to step 1 and step s
// is at mins[s - 1]; the times and maxima follow the same shift.
void PRL_GET_DATASET_MINS(PrlId dset, int n, float* mins, PrlStatus& error);
void PRL_GET_DATASET_MAXS(PrlId dset, int n, float* maxs, PrlStatus& error);
void PRL_GET_DATASET_NUMVALS(PrlId dset, int& n, PrlStatus& error);
// The number of activity flags is asked separately from the number of values. Size the array for
// PRL_READ_ACTIVITY_TIMESTEP with this result, not with that of PRL_GET_DATASET_NUMVALS.
void PRL_GET_DATASET_NUMACTIVE(PrlId dset, int& n, PrlStatus& error);
// Needed to size vector reads: 100 points with 3 components fill 300 floats, and a buffer sized by
// points alone would be overrun.
void PRL_GET_DATASET_NUMCOMPONENTS(PrlId dset, int& ncomp, PrlStatus& error);
void PRL_GET_DATASET_TIME_UNITS(PrlId dset, std::string& units, PrlStatus& error);
// A setter, as `loc` goes in by value; PRL_GET_SCALAR_DATA_LOC reads it back. The two routines
// after it do the same for vectors, with a location of its own for each direction.
void PRL_SCALAR_DATA_LOCATION(PrlId dset, int loc, PrlStatus& error);
void PRL_VECTOR_2D_DATA_LOCS(PrlId dset, int loci, int locj, PrlStatus& error);
void PRL_VECTOR_3D_DATA_LOCS(PrlId dset, int loci, int locj, int lock, PrlStatus& error);
// The call itself sets the mark. There is no flag argument, so call it only when the vectors are
// in local coordinates and leave it out otherwise; PRL_ARE_VECTORS_IN_LOCAL_COORDS reads the mark.
void PRL_VECTORS_IN_LOCAL_COORDS(PrlId dset, PrlStatus& error);
void PRL_GET_SCALAR_DATA_LOC(PrlId dset, int& loc, PrlStatus& error);
void PRL_GET_VECTOR_2D_DATA_LOCS(PrlId dset, int& loci, int& locj, PrlStatus& error);
void PRL_GET_VECTOR_3D_DATA_LOCS(PrlId dset, int& loci, int& locj, int& lock, PrlStatus& error);
void PRL_ARE_VECTORS_IN_LOCAL_COORDS(PrlId dset, bool& local, PrlStatus& error);
// Valid steps run from 1 to the count from PRL_GET_DATASET_NUM_TIMES. A loop counter that starts
// at 0 must be passed as counter + 1.
void PRL_READ_SCALAR_VALUES_TIMESTEP(PrlId dset, int step, int n, float* values, PrlStatus& error);
// Fills n * ncomp floats in the layout used for writing, with the components of one point side by
// side.
void PRL_READ_VECTOR_VALUES_TIMESTEP(PrlId dset, int step, int n, int ncomp, float* values, PrlStatus& error);
void PRL_READ_SCALAR_VALUES_AT_INDEX(PrlId dset, int index, int firststep, int nsteps, float* values,
                                     PrlStatus& error);
// The time series of one point, taking nsteps * ncomp floats: 5 steps with 2 components fill 10.
void PRL_READ_VECTOR_VALUES_AT_INDEX(PrlId dset, int index, int firststep, int nsteps, int ncomp, float* values,
                                     PrlStatus& error);
// Reads several series in one call, so `values` must hold npoints * nsteps floats: 3 indices over
// 4 steps need 12. `indices` holds `npoints` entries.
void PRL_READ_SCALAR_VALUES_AT_INDICES_FLOAT(PrlId dset, int npoints, const int* indices, int firststep,
                                             int nsteps, float* values, PrlStatus& error);
// Starts from a group rather than a file, and counts scalar datasets only; vector datasets have
// their own pair. As with meshes, both results go unchanged into the matching list routine.
void PRL_GET_SCALAR_DATASETS_INFO(PrlId group, int& count, int& maxlen, PrlStatus& error);
void PRL_GET_VECTOR_DATASETS_INFO(PrlId group, int& count, int& maxlen, PrlStatus& error);
void PRL_GET_SCALAR_DATASET_PATHS(PrlId group, int count, int maxlen, std::vector<std::string>& paths,
                                  PrlStatus& error);
void PRL_GET_VECTOR_DATASET_PATHS(PrlId group, int count, int maxlen, std::vector<std::string>& paths,
                                  PrlStatus& error);

// ---- Meshes ----
void PRL_CREATE_GROUP_FOR_MESH(PrlId parent, std::string_view path, PrlId& mesh, PrlStatus& error);
void PRL_SET_NUMBER_OF_ELEMENTS(PrlId mesh, int n, PrlStatus& error);
// The alternative to PRL_WRITE_ELEM_TYPES for a mesh of one element type: one number instead of
// one per element. Readers have to tell the two cases apart with PRL_ARE_ALL_ELEMS_SAME_TYPE.
void PRL_SET_ALL_ELEMS_SAME_TYPE(PrlId mesh, int type, PrlStatus& error);
void PRL_WRITE_ELEM_TYPES(PrlId mesh, int n, const int* types, int compression, PrlStatus& error);
// `ids` holds n * m ints, where `m` is the largest number of nodes in any element. A triangle and
// a quadrilateral give n = 2 and m = 4, so 8 ints, and the triangle leaves one of its 4 places
// without a node.
void PRL_WRITE_ELEM_NODE_IDS(PrlId mesh, int n, int m, const int* ids, int compression, PrlStatus& error);
void PRL_SET_NUMBER_OF_NODES(PrlId mesh, int n, PrlStatus& error);
void PRL_WRITE_X_NODE_LOCATIONS(PrlId mesh, int n, const double* x, int compression, PrlStatus& error);
// Coordinates are three separate arrays, so node i is x[i], y[i], z[i]. All three calls need the
// same order of nodes and the `n` given to PRL_SET_NUMBER_OF_NODES. Compression is an argument of
// the X routine only.
void PRL_WRITE_Y_NODE_LOCATIONS(PrlId mesh, int n, const double* y, PrlStatus& error);
void PRL_WRITE_Z_NODE_LOCATIONS(PrlId mesh, int n, const double* z, PrlStatus& error);
void PRL_GET_NUMBER_OF_ELEMENTS(PrlId mesh, int& n, PrlStatus& error);
// Decides how to read the types: if `same` is true, PRL_READ_ELEM_TYPES_SINGLE_VALUE gives the one
// type; otherwise PRL_READ_ELEM_TYPES fills one int per element.
void PRL_ARE_ALL_ELEMS_SAME_TYPE(PrlId mesh, bool& same, PrlStatus& error);
void PRL_READ_ELEM_TYPES_SINGLE_VALUE(PrlId mesh, int& type, PrlStatus& error);
void PRL_READ_ELEM_TYPES(PrlId mesh, int n, int* types, PrlStatus& error);
// Call this and PRL_GET_NUMBER_OF_ELEMENTS before PRL_READ_ELEM_NODE_IDS, whose buffer must hold
// the product of the two results.
void PRL_GET_MAX_NODES_IN_ELEM(PrlId mesh, int& m, PrlStatus& error);
void PRL_READ_ELEM_NODE_IDS(PrlId mesh, int n, int m, int* ids, PrlStatus& error);
void PRL_GET_NUMBER_OF_NODES(PrlId mesh, int& n, PrlStatus& error);
void PRL_READ_X_NODE_LOCATIONS(PrlId mesh, int n, double* x, PrlStatus& error);
void PRL_READ_Y_NODE_LOCATIONS(PrlId mesh, int n, double* y, PrlStatus& error);
void PRL_READ_Z_NODE_LOCATIONS(PrlId mesh, int n, double* z, PrlStatus& error);
// Property groups: both routines of a pair open the group, creating it when missing.
void PRL_CREATE_MESH_PROPERTY_GROUP(PrlId mesh, PrlId& group, PrlStatus& error);
// Since a missing group is created even by this getter, it can alter the file. On a file opened
// for reading only that creation cannot succeed, so a negative status there may just mean that the
// mesh has no such properties.
void PRL_GET_MESH_PROPERTY_GROUP(PrlId mesh, PrlId& group, PrlStatus& error);
void PRL_CREATE_MESH_NODE_PROP_GRP(PrlId mesh, PrlId& group, PrlStatus& error);
void PRL_GET_MESH_NODE_PROPERTY_GROUP(PrlId mesh, PrlId& group, PrlStatus& error);
void PRL_CREATE_MESH_ELEM_PROP_GRP(PrlId mesh, PrlId& group, PrlStatus& error);
void PRL_GET_MESH_ELEM_PROP_GRP(PrlId mesh, PrlId& group, PrlStatus& error);

// ---- Structured grids ----
void PRL_CREATE_GROUP_FOR_GRID(PrlId parent, std::string_view path, PrlId& grid, PrlStatus& error);
void PRL_SET_GRID_TYPE(PrlId grid, int type, PrlStatus& error);
void PRL_SET_NUMBER_OF_DIMENSIONS(PrlId grid, int ndims, PrlStatus& error);
void PRL_SET_EXTRUSION_TYPE(PrlId grid, int type, PrlStatus& error);
void PRL_SET_ORIENTATION(PrlId grid, int orientation, PrlStatus& error);
// Takes three coordinates whatever the number of dimensions, so a two-dimensional grid still
// passes a `z`.
void PRL_SET_ORIGIN(PrlId grid, double x, double y, double z, PrlStatus& error);
void PRL_SET_BEARING(PrlId grid, double angle, PrlStatus& error);
void PRL_SET_DIP(PrlId grid, double angle, PrlStatus& error);
void PRL_SET_ROLL(PrlId grid, double angle, PrlStatus& error);
void PRL_SET_COMPUTATIONAL_ORIGIN(PrlId grid, int origin, PrlStatus& error);
void PRL_SET_U_DIRECTION(PrlId grid, int direction, PrlStatus& error);
void PRL_SET_NUMBER_CELLS_IN_I(PrlId grid, int n, PrlStatus& error);
void PRL_SET_NUMBER_CELLS_IN_J(PrlId grid, int n, PrlStatus& error);
void PRL_SET_NUMBER_CELLS_IN_K(PrlId grid, int n, PrlStatus& error);
// `n` is the length of `coords` and is given separately from the number of cells set above. Repeat
// the call for each direction the grid has.
void PRL_SET_GRID_COORDS_I(PrlId grid, int n, const double* coords, PrlStatus& error);
void PRL_SET_GRID_COORDS_J(PrlId grid, int n, const double* coords, PrlStatus& error);
void PRL_SET_GRID_COORDS_K(PrlId grid, int n, const double* coords, PrlStatus& error);
// Reading this back takes two calls: PRL_GET_EXTRUDE_NUM_LAYERS for the layers and
// PRL_GET_EXTRUDE_VALUES for the values, the latter into an array the caller has sized.
void PRL_WRITE_EXTRUDE_LAYER_DATA(PrlId grid, int layers, int count, const double* values, PrlStatus& error);
void PRL_GET_GRID_TYPE(PrlId grid, int& type, PrlStatus& error);
void PRL_GET_EXTRUSION_TYPE(PrlId grid, int& type, PrlStatus& error);
void PRL_GET_NUMBER_OF_DIMENSIONS(PrlId grid, int& ndims, PrlStatus& error);
void PRL_GET_ORIGIN(PrlId grid, double& x, double& y, double& z, PrlStatus& error);
void PRL_GET_ORIENTATION(PrlId grid, int& orientation, PrlStatus& error);
void PRL_GET_BEARING(PrlId grid, double& angle, PrlStatus& error);
void PRL_GET_DIP(PrlId grid, double& angle, PrlStatus& error);
void PRL_GET_ROLL(PrlId grid, double& angle, PrlStatus& error);
void PRL_GET_COMPUTATIONAL_ORIGIN(PrlId grid, int& origin, PrlStatus& error);
void PRL_GET_U_DIRECTION(PrlId grid, int& direction, PrlStatus& error);
void PRL_GET_NUMBER_CELLS_IN_I(PrlId grid, int& n, PrlStatus& error);
void PRL_GET_NUMBER_CELLS_IN_J(PrlId grid, int& n, PrlStatus& error);
void PRL_GET_NUMBER_CELLS_IN_K(PrlId grid, int& n, PrlStatus& error);
void PRL_GET_GRID_COORDS_I(PrlId grid, int n, double* coords, PrlStatus& error);
void PRL_GET_GRID_COORDS_J(PrlId grid, int n, double* coords, PrlStatus& error);
void PRL_GET_GRID_COORDS_K(PrlId grid, int n, double* coords, PrlStatus& error);
void PRL_GET_EXTRUDE_NUM_LAYERS(PrlId grid, int& layers, PrlStatus& error);
void PRL_GET_EXTRUDE_VALUES(PrlId grid, int count, double* values, PrlStatus& error);
// Origin, bearing, dip, roll, computational origin and U direction each have such a test. Call it
// before the matching getter, so that an attribute that was not set is told apart from a read that
// failed.
void PRL_ORIGIN_DEFINED(PrlId grid, bool& defined, PrlStatus& error);
void PRL_BEARING_DEFINED(PrlId grid, bool& defined, PrlStatus& error);
void PRL_DIP_DEFINED(PrlId grid, bool& defined, PrlStatus& error);
void PRL_ROLL_DEFINED(PrlId grid, bool& defined, PrlStatus& error);
void PRL_COMPUTATIONAL_ORIGIN_DEFINED(PrlId grid, bool& defined, PrlStatus& error);
void PRL_GET_U_DIRECTION_DEFINED(PrlId grid, bool& defined, PrlStatus& error);
void PRL_CREATE_GRID_PROPERTY_GROUP(PrlId grid, PrlId& group, PrlStatus& error);
void PRL_GET_GRID_PROPERTY_GROUP(PrlId grid, PrlId& group, PrlStatus& error);
void PRL_CREATE_GRID_CELL_PROP_GRP(PrlId grid, PrlId& group, PrlStatus& error);
void PRL_GET_GRID_CELL_PROPERTY_GROUP(PrlId grid, PrlId& group, PrlStatus& error);
void PRL_CREATE_GRID_NODE_PROP_GRP(PrlId grid, PrlId& group, PrlStatus& error);
void PRL_GET_GRID_NODE_PROPERTY_GROUP(PrlId grid, PrlId& group, PrlStatus& error);

// ---- Geometric paths ----
void PRL_CREATE_GEOMETRIC_PATH_GROUP(PrlId parent, std::string_view path, std::string_view guid, int compression,
                                     PrlId& group, double nullvalue, PrlStatus& error);
// Adds one time for all paths at once. `locations` holds npaths * ndims doubles with the
// coordinates of one particle adjacent: for 50 paths in 3 dimensions that is 150, and the third
// path takes entries 6 to 8.
void PRL_WRITE_PARTICLE_TIMESTEP(PrlId group, int ndims, double time, int npaths, const double* locations,
                                 PrlStatus& error);
// The null value was fixed when the group was created. Read it before using locations, so that
// entries equal to it are not taken for coordinates.
void PRL_GET_PATH_NULL_VAL(PrlId group, double& nullvalue, PrlStatus& error);
void PRL_GET_NUMBER_OF_PATHS(PrlId group, int& npaths, PrlStatus& error);
void PRL_GET_NUMBER_OF_TIMES(PrlId group, int& ntimes, PrlStatus& error);
void PRL_GET_PATH_DIMENSIONALITY(PrlId group, int& ndims, PrlStatus& error);
void PRL_GET_PATH_TIMES_ARRAY(PrlId group, int count, double* times, PrlStatus& error);
// All requested paths at one step, counted from 1: `locations` receives npaths * ndims doubles.
// Get `ndims` from PRL_GET_PATH_DIMENSIONALITY, as it is not an argument here.
void PRL_READ_PATH_LOCATIONS_AT_TIME(PrlId group, int step, int firstpath, int npaths, double* locations,
                                     PrlStatus& error);
void PRL_READ_PATH_LOCS_FOR_PART(PrlId group, int path, int firststep, int nsteps, double* locations,
                                 PrlStatus& error);
// Needs count * nsteps * ndims doubles: 2 paths over 5 steps in 3 dimensions take 30. Compute the
// product in 64 bits, because 100000 paths over 10000 steps in 3 dimensions give 3000000000, more
// than a 32-bit int holds.
void PRL_READ_PATH_LOCS_FOR_PARTS(PrlId group, int count, const int* paths, int firststep, int nsteps,
                                  double* locations, PrlStatus& error);

// ---- Multi-dataset groups ----
// Create code 1 makes the file anew; 2 empties the target group of an existing file;
// any other value adds to the existing file. A file that exists but is no PRYL file is
// reported, never replaced.
void PRL_SETUP_TO_WRITE_DATASETS(std::string_view file, std::string_view mdpath, std::string_view inner,
                                 std::string_view guid, int create, PrlId& fileid, PrlId& groupid,
                                 PrlStatus& error);
// For a parent that is already open. PRL_SETUP_TO_WRITE_DATASETS starts from a file name instead
// and hands out two identifiers, of which the group is to be closed before the file.
void PRL_CREATE_MULTI_DATASETS_GROUP(PrlId parent, std::string_view path, std::string_view guid, PrlId& group,
                                     PrlStatus& error);
// Found from the mesh or grid it belongs to, so no path is needed; the result is a separate group
// that the caller closes.
void PRL_OPEN_MULTI_DATASETS_GROUP(PrlId meshorgrid, PrlId& group, PrlStatus& error);
void PRL_GET_DATASETS_SDO_GUID(PrlId group, std::string& guid, PrlStatus& error);
void PRL_GET_GRP_PTHS_SZ_MLT_DSETS(PrlId file, int& count, int& maxlen, PrlStatus& error);
void PRL_GET_ALL_GRP_PATHS_MLT_DSETS(PrlId file, int count, int maxlen, std::vector<std::string>& paths,
                                     PrlStatus& error);

// ---- Cross-section sets ----
// Numbered items take the number of their cross section (or material enumeration),
// counted from 0 as the subgroups are named. A counted text is `count` texts of
// `length` characters each, blanks included; getters return the texts with their
// stored size (length + 1).
void PRL_CREATE_GROUP_FOR_XSEC(PrlId parent, std::string_view path, PrlId& set, PrlStatus& error);
void PRL_SET_NUM_OF_XSECTS(PrlId set, int count, int compression, PrlStatus& error);
void PRL_GET_NUM_OF_XSECTS(PrlId set, int& count, PrlStatus& error);
void PRL_SET_XSECT_LINE_ENUM_GROUP(PrlId set, int count, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_ENUM_GROUP(PrlId set, int& count, PrlStatus& error);
void PRL_SET_CS_ID(PrlId set, int n, const int* values, int compression, PrlStatus& error);
// Here `n` is an output and `values` a vector, so unlike the pointer-based readers above no size
// call has to come first. The other vector getters of this section work the same way.
void PRL_GET_CS_ID(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
// `text` is one block of count * length characters without separators. The names "A1" and "B" with
// length 4 are passed as "A1  B   ", and name i starts at i * length. Pad every name with blanks;
// a shorter one left unpadded shifts all that follow.
void PRL_SET_CS_NAME(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
// Names written with length 4 come back as texts of size 5. Do not reuse that 5 as the length for
// a block packed in fours: the second name would be taken from offset 5 instead of 4.
void PRL_GET_CS_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_CS_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error);
void PRL_SET_REACH_NAME(PrlId set, int count, std::string_view text, int length, PrlStatus& error);
void PRL_GET_REACH_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_REACH_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error);
void PRL_SET_TOPO_ID(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
void PRL_GET_TOPO_ID(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_TOPO_ID_LEN(PrlId set, int& count, int& length, PrlStatus& error);
void PRL_SET_STATION(PrlId set, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_STATION(PrlId set, int& n, std::vector<double>& values, PrlStatus& error);
void PRL_SET_TYPE(PrlId set, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_TYPE(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_PTYPE(PrlId set, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_PTYPE(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_P_CS_DB_LINK(PrlId set, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_P_CS_DB_LINK(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_NOTE(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
void PRL_GET_NOTE(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_NOTE_LEN(PrlId set, int& count, int& length, PrlStatus& error);
// `number` picks one cross section, from 0 to one less than the count in PRL_SET_NUM_OF_XSECTS: 0,
// 1 and 2 for three sections. X, Y, D and Z are stored by separate calls, each with its own `n`.
void PRL_SET_XSECT_GEOM_X(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_GEOM_X(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error);
void PRL_SET_XSECT_GEOM_Y(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_GEOM_Y(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error);
void PRL_SET_XSECT_GEOM_D(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_GEOM_D(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error);
void PRL_SET_XSECT_GEOM_Z(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_GEOM_Z(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error);
// The line data of one cross section are spread over five calls: from, to, type, int value and
// double value. Keep them in the same order, so that entry k describes the same line in each.
void PRL_SET_XSECT_LINE_FROM(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_FROM(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_TO(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_TO(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_TYPE(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_TYPE(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_IVALUE(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_IVALUE(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_FVALUE(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_FVALUE(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error);
// No `number` here: the identifiers are given once for the whole set, in contrast to the line
// routines above, which are called per cross section.
void PRL_SET_XSECT_LINE_ID(PrlId set, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_ID(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_NAME(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
void PRL_GET_XSECT_LINE_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_XSECT_LINE_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error);
void PRL_SET_XSECT_LINE_DESC(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
void PRL_GET_XSECT_LINE_DESC(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_XSECT_LINE_DESC_LEN(PrlId set, int& count, int& length, PrlStatus& error);
void PRL_SET_XSECT_LINE_CATEGORY(PrlId set, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_CATEGORY(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_EXCLUSIVE(PrlId set, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_EXCLUSIVE(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_DEFAULT(PrlId set, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_DEFAULT(PrlId set, int& n, std::vector<double>& values, PrlStatus& error);
// In the ENUM routines `number` selects a material enumeration, not a cross section. It is counted
// from 0 and its limit is the count given to PRL_SET_XSECT_LINE_ENUM_GROUP.
void PRL_SET_XSECT_LINE_ENUM(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_ENUM(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_ENUM_ID(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_ENUM_ID(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_LINE_ENUM_MAT_ID(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_LINE_ENUM_MAT_ID(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error);
// The names of one enumeration, packed like the cross-section names: count * length characters,
// each name padded with blanks to `length`.
void PRL_SET_XSECT_LINE_ENUM_NAME(PrlId set, int number, int count, std::string_view text, int length,
                                  PrlStatus& error);
void PRL_GET_XSECT_LINE_ENUM_NAME(PrlId set, int number, int& count, int& length, std::vector<std::string>& texts,
                                  PrlStatus& error);
void PRL_GET_XSECT_LINE_ENUM_NAME_LEN(PrlId set, int number, int& count, int& length, PrlStatus& error);
// Back to numbering by cross section: measures and types of points are stored per section, while
// the point identifiers, names and descriptions after them are given once for the set.
void PRL_SET_XSECT_POINT_MEASURE(PrlId set, int number, int n, const double* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_POINT_MEASURE(PrlId set, int number, int& n, std::vector<double>& values, PrlStatus& error);
void PRL_SET_XSECT_POINT_TYPE(PrlId set, int number, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_POINT_TYPE(PrlId set, int number, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_POINT_ID(PrlId set, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_POINT_ID(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_POINT_NAME(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
void PRL_GET_XSECT_POINT_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_XSECT_POINT_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error);
void PRL_SET_XSECT_POINT_DESC(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
void PRL_GET_XSECT_POINT_DESC(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_XSECT_POINT_DESC_LEN(PrlId set, int& count, int& length, PrlStatus& error);
void PRL_SET_XSECT_POINT_EXCLUSIVE(PrlId set, int n, const int* values, int compression, PrlStatus& error);
void PRL_GET_XSECT_POINT_EXCLUSIVE(PrlId set, int& n, std::vector<int>& values, PrlStatus& error);
void PRL_SET_XSECT_TOPO_NAME(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
void PRL_GET_XSECT_TOPO_NAME(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_XSECT_TOPO_NAME_LEN(PrlId set, int& count, int& length, PrlStatus& error);
// Descriptions have their own `length`, independent of that of the names above, so each block must
// be padded to its own width.
void PRL_SET_XSECT_TOPO_DESC(PrlId set, int count, std::string_view text, int length, int unused, PrlStatus& error);
void PRL_GET_XSECT_TOPO_DESC(PrlId set, int& count, int& length, std::vector<std::string>& texts, PrlStatus& error);
void PRL_GET_XSECT_TOPO_DESC_LEN(PrlId set, int& count, int& length, PrlStatus& error);
