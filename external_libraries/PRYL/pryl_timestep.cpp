// Time-step helpers: appending to and reading from the time-indexed datasets of a
// dataset group, seen through the group's count of valid steps "NumTimes".
//
// A dataset longer on disk than "NumTimes" (after the count was lowered, or a step was
// only partly written) keeps its stale tail, which the next step overwrites; the
// helpers therefore never shrink a dataset when they extend it. Every helper releases
// what it opened on every path.
#include "PRYL/pryl_timestep.h"

#include <algorithm>

#include "PRYL/pryl_private.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

using namespace ERRORDEFINITIONS;

namespace {

// The one helper that reports its failures, one line each on the screen.
void report_portion_failure(int line, const std::string& what) {
  // The number is a literal given at each call, so moving code leaves the printed text unchanged.
  // The text names one routine, so read_box may call this only with `report` set, which
  // prltReadDset2DDoublePortion alone does.
  diag_write_screen({std::string("source\\pryl_timestep") + ":" + fmt_i0(line) +
                     ": ERROR in prltReadDset2DDoublePortion: " + what});
}

// Comparing with > 0 folds a failed HDF5 query into "not simple". A negative id is turned away
// first, so callers may pass in the result of a failed H5Dget_space.
bool is_simple(hid_t space) { return space >= 0 && H5Sis_simple(space) > 0; }

}  // namespace

// Only dims[0] is ever lowered; the other axes and maxdims come back as stored. The outputs are
// first written once the rank is known, so on a negative return they keep what the caller put
// there.
int prltGetSimpleDataspaceInfoFromName(hid_t group, const char* name, bool in_progress, int* rank,
                                       std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  PrlpHandle space = prlp_space(H5Dget_space(dset.get()));
  if (!space.ok()) return prlp_status(space.get());
  const int r = H5Sget_simple_extent_ndims(space.get());
  if (r < 0) return r;
  *rank = r;
  dims.assign(static_cast<std::size_t>(r), 0);
  maxdims.assign(static_cast<std::size_t>(r), 0);
  if (r > 0) H5Sget_simple_extent_dims(space.get(), dims.data(), maxdims.data());
  int numtimes = -1;
  prltGetNumTimes(group, &numtimes);
  // With NumTimes 5 and 8 rows on disk dims[0] becomes 5, or 4 while a step is in progress; with 3
  // rows on disk it stays 3. A missing count gives -1 and leaves the disk size alone, which is why
  // the sum is signed until the cast.
  const long long limit = numtimes < 0 ? -1 : static_cast<long long>(numtimes) - (in_progress ? 1 : 0);
  if (r > 0 && limit >= 0 && dims[0] >= static_cast<hsize_t>(limit)) dims[0] = static_cast<hsize_t>(limit);
  return 0;
}

// A failed read resets v, so no half-read value gets out. The status tells nothing; callers
// recognise a missing count by its negative value.
int prltGetNumTimes(hid_t group, int* count) {
  PrlpQuiet quiet;
  int v = -1;
  if (H5Aexists(group, "NumTimes") <= 0 || prlpReadIntAttribute(group, "NumTimes", 1, &v) < 0) v = -1;
  *count = v;
  return 1;
}

// A group without the attribute stays without it, and its datasets go on being measured by their
// size on disk. The raise must come before the appends of the same step, because open_growing
// takes the last counted step as the one being written.
int prltIncrementNumTimes(hid_t group) {
  int v = -1;
  prltGetNumTimes(group, &v);
  if (v >= 0) {
    const int next = v + 1;
    prlpWriteIntAttribute(group, "NumTimes", 1, &next);
  }
  return 1;
}

namespace {

// A dataset about to grow along its time axis by `rows`: opened, simple, of the given
// rank, with room for the rows. `start` is the first row after the valid steps (the step
// in progress not counted), `stored` the sizes on disk.
struct Growing {
  PrlpHandle dset;
  hsize_t start = 0;
  std::vector<hsize_t> stored;
  // The sizes after the limit by "NumTimes": view[0] equals start, the other entries equal those
  // in stored.
  std::vector<hsize_t> view;
};

// Changes nothing on disk, so a refusal here leaves the dataset as it was. Without a usable
// "NumTimes" the start is the end of the stored rows, and the append becomes a plain one at the
// end.
int open_growing(hid_t group, const char* name, int want_rank, hsize_t rows, Growing& g) {
  g.dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!g.dset.ok()) return prlp_status(g.dset.get());
  PrlpHandle space = prlp_space(H5Dget_space(g.dset.get()));
  if (!space.ok()) return prlp_status(space.get());
  if (!is_simple(space.get())) return ERROR_WRONG_KIND_OR_SHAPE;
  int rank = 0;
  std::vector<hsize_t> maxdims;
  // Passing true leaves the step being written out of the view: a count of 5 over 8 stored rows
  // gives view[0] = 4, so a one-row append rewrites row 4 and leaves rows 5 to 7 as the tail.
  if (const int st = prltGetSimpleDataspaceInfoFromName(group, name, true, &rank, g.view, maxdims); st < 0) return st;
  // The rank must be settled before view[0] and maxdims[0] are read, as a scalar dataset leaves
  // both vectors empty.
  if (rank != want_rank) return ERROR_WRONG_KIND_OR_SHAPE;
  g.start = g.view[0];
  if (maxdims[0] != H5S_UNLIMITED && g.start + rows > maxdims[0]) return ERROR_WRONG_KIND_OR_SHAPE;
  g.stored.assign(static_cast<std::size_t>(rank), 0);
  H5Sget_simple_extent_dims(space.get(), g.stored.data(), nullptr);
  return 0;
}

// The stored class of a dataset.
H5T_class_t stored_class(hid_t dset) {
  PrlpHandle type = prlp_type(H5Dget_type(dset));
  return type.ok() ? H5Tget_class(type.get()) : H5T_NO_CLASS;
}

// Extends the time axis to hold `rows` more rows after the valid ones; never shrinks.
herr_t grow_rows(Growing& g, hsize_t rows) {
  // Start 4 plus 1 row fits into 8 stored rows, so nothing is done; start 8 plus 1 sets the extent
  // to 9. The test uses stored, not view, because H5Dset_extent with a smaller size would cut the
  // tail off.
  if (g.start + rows <= g.stored[0]) return 0;
  std::vector<hsize_t> extent = g.stored;
  extent[0] = g.start + rows;
  return H5Dset_extent(g.dset.get(), extent.data());
}

// Appends count values after the valid entries of a one-dimensional floating dataset.
int append_1d(hid_t group, const char* name, hsize_t count, hid_t mtype, const void* values) {
  Growing g;
  if (const int st = open_growing(group, name, 1, count, g); st < 0) return st;
  // The width is not compared: HDF5 converts between float sizes during the write, so doubles may
  // go into a 32-bit dataset with loss of precision.
  if (stored_class(g.dset.get()) != H5T_FLOAT) return ERROR_WRONG_KIND_OR_SHAPE;
  if (grow_rows(g, count) < 0) return ERROR_WRONG_KIND_OR_SHAPE;
  // The file space must be fetched after the extension. One taken earlier keeps the old extent,
  // and the added rows would lie outside it.
  PrlpHandle fspace = prlp_space(H5Dget_space(g.dset.get()));
  if (!fspace.ok()) return prlp_status(fspace.get());
  const hsize_t off[1] = {g.start}, cnt[1] = {count};
  if (const herr_t st = H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, off, nullptr, cnt, nullptr); st < 0)
    return st;
  PrlpHandle mspace = prlp_space(H5Screate_simple(1, cnt, nullptr));
  if (!mspace.ok()) return prlp_status(mspace.get());
  return H5Dwrite(g.dset.get(), mtype, mspace.get(), fspace.get(), H5P_DEFAULT, values);
}

// Grows the time axis of a two- or three-dimensional dataset by `rows` without writing.
int extend_nd(hid_t group, const char* name, int want_rank, hsize_t rows, const hsize_t* rest, hid_t type,
              bool pass_failure) {
  Growing g;
  if (const int st = open_growing(group, name, want_rank, rows, g); st < 0) return st;
  // `rest` leaves out the time axis, so axis k pairs with rest[k - 1]: at rank 3, rest[0] is axis
  // 1 and rest[1] is axis 2.
  for (int k = 1; k < want_rank; ++k)
    if (g.view[static_cast<std::size_t>(k)] != rest[k - 1]) return ERROR_WRONG_KIND_OR_SHAPE;
  if (stored_class(g.dset.get()) != H5Tget_class(type)) return ERROR_WRONG_KIND_OR_SHAPE;
  const herr_t st = grow_rows(g, rows);
  // The 3-D entry point hands on HDF5's own negative status, the 2-D one replaces it; the two
  // differ only when the extension itself fails.
  if (st < 0) return pass_failure ? st : ERROR_WRONG_KIND_OR_SHAPE;
  return 0;
}

// Reads all valid steps or none: with a count of 5 and 8 rows on disk, 5 is accepted while 4 and 8
// are refused. The last counted step is taken as valid here, so its append must be finished before
// the read.
int read_1d(hid_t group, const char* name, hsize_t count, hid_t mtype, void* values) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return ERROR_WRONG_KIND_OR_SHAPE;
  PrlpHandle fspace = prlp_space(H5Dget_space(dset.get()));
  if (!is_simple(fspace.get())) return ERROR_WRONG_KIND_OR_SHAPE;
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (prltGetSimpleDataspaceInfoFromName(group, name, false, &rank, dims, maxdims) < 0 || rank != 1 ||
      dims[0] != count)
    return ERROR_WRONG_KIND_OR_SHAPE;
  if (count == 0) return 0;
  const hsize_t off[1] = {0}, cnt[1] = {count};
  if (H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, off, nullptr, cnt, nullptr) < 0 ||
      H5Sselect_valid(fspace.get()) <= 0)
    return ERROR_INCORRECT_SIZE;
  PrlpHandle mspace = prlp_space(H5Screate_simple(1, cnt, nullptr));
  if (!mspace.ok()) return prlp_status(mspace.get());
  return H5Dread(dset.get(), mtype, mspace.get(), fspace.get(), H5P_DEFAULT, values);
}

// Reads a box of a floating or integer dataset of rank 2 or 3. The box must lie within
// the valid steps and the stored sizes of the other axes.
int read_box(hid_t group, const char* name, int want_rank, H5T_class_t want_class, const hsize_t* first,
             const hsize_t* count, hid_t mtype, bool one_d_memory, bool report, void* values) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) {
    if (report) report_portion_failure(856, "H5Dopen = " + fmt_i0(dset.get()));
    return ERROR_WRONG_KIND_OR_SHAPE;
  }
  PrlpHandle type = prlp_type(H5Dget_type(dset.get()));
  if (!type.ok()) {
    if (report) report_portion_failure(864, "H5Dget_type = " + fmt_i0(type.get()));
    return prlp_status(type.get());
  }
  const H5T_class_t cls = H5Tget_class(type.get());
  if (cls != want_class) {
    if (report) report_portion_failure(872, "H5Tget_class H5T_FLOAT != " + fmt_i0(cls));
    return ERROR_WRONG_KIND_OR_SHAPE;
  }
  PrlpHandle fspace = prlp_space(H5Dget_space(dset.get()));
  if (!fspace.ok()) {
    if (report) report_portion_failure(880, "H5Dget_space " + fmt_i0(fspace.get()) + " < 0");
    return ERROR_WRONG_KIND_OR_SHAPE;
  }
  if (!is_simple(fspace.get())) {
    if (report) report_portion_failure(889, "H5Sis_simple <= 0");
    return ERROR_WRONG_KIND_OR_SHAPE;
  }
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  const int view = prltGetSimpleDataspaceInfoFromName(group, name, false, &rank, dims, maxdims);
  if (view < 0 || rank != want_rank) {
    if (report)
      report_portion_failure(901, "prltGetSimpleDataspaceInfoFromName " + fmt_i0(view) + " < 0 || Rank " +
                                      fmt_i0(rank) + " != 2");
    return ERROR_WRONG_KIND_OR_SHAPE;
  }
  // The selection reads one entry of first and count per axis, so the rank check above has to come
  // before it.
  const herr_t sel = H5Sselect_hyperslab(fspace.get(), H5S_SELECT_SET, first, nullptr, count, nullptr);
  if (sel < 0) {
    if (report) report_portion_failure(920, "H5Sselect_hyperslab " + fmt_i0(sel) + " < 0");
    return sel;
  }
  // H5Sselect_valid measures against the extent on disk and lets rows of the stale tail through.
  // The loop compares with dims, which "NumTimes" has limited, and refuses them.
  bool inside = H5Sselect_valid(fspace.get()) > 0;
  hsize_t elements = 1;
  for (int k = 0; k < rank; ++k) {
    const auto a = static_cast<std::size_t>(k);
    // The sizes are unsigned, so first is tested before the subtraction, which could otherwise
    // wrap; adding first and count instead could overflow. With dims 5 and first 3, a count of 2
    // fits and 3 is refused. An empty box is refused too.
    if (count[a] == 0 || first[a] >= dims[a] || count[a] > dims[a] - first[a]) inside = false;
    elements *= count[a];
  }
  if (!inside) {
    if (report) report_portion_failure(929, "H5Sselect_valid < 0");
    return ERROR_INCORRECT_SIZE;
  }
  // Both shapes describe the same contiguous row-major buffer, as HDF5 needs only equal element
  // totals: a box of 2 by 3 fills six values either way.
  PrlpHandle mspace = prlp_space(one_d_memory ? H5Screate_simple(1, &elements, nullptr)
                                              : H5Screate_simple(rank, count, nullptr));
  if (!mspace.ok()) {
    if (report) report_portion_failure(944, "H5Screate_simple " + fmt_i0(mspace.get()) + " < 0");
    return prlp_status(mspace.get());
  }
  const herr_t st = H5Dread(dset.get(), mtype, mspace.get(), fspace.get(), H5P_DEFAULT, values);
  if (st < 0 && report) report_portion_failure(956, "H5Dread " + fmt_i0(st) + " < 0");
  return st;
}

}  // namespace

int prltAppendDset1DDouble(hid_t group, const char* name, hsize_t count, const double* values) {
  return append_1d(group, name, count, H5T_NATIVE_DOUBLE, values);
}

int prltAppendDset1DFloat(hid_t group, const char* name, hsize_t count, const float* values) {
  return append_1d(group, name, count, H5T_NATIVE_FLOAT, values);
}

// The type lends only its class to the check, so a dataset of another width in that class is
// accepted. The new rows are left for the caller to write.
int prltExtendDset2D(hid_t group, const char* name, hsize_t rows, hsize_t rowlen, hid_t type) {
  const hsize_t rest[1] = {rowlen};
  return extend_nd(group, name, 2, rows, rest, type, false);
}

int prltExtendDset3D(hid_t group, const char* name, hsize_t rows, hsize_t n2, hsize_t n3, hid_t type) {
  const hsize_t rest[2] = {n2, n3};
  return extend_nd(group, name, 3, rows, rest, type, true);
}

int prltReadDset1DDouble(hid_t group, const char* name, hsize_t count, double* values) {
  return read_1d(group, name, count, H5T_NATIVE_DOUBLE, values);
}

int prltReadDset1DFloat(hid_t group, const char* name, hsize_t count, float* values) {
  return read_1d(group, name, count, H5T_NATIVE_FLOAT, values);
}

int prltReadDset2DDoublePortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                                hsize_t ncols, double* values) {
  const hsize_t first[2] = {row0, col0}, count[2] = {nrows, ncols};
  return read_box(group, name, 2, H5T_FLOAT, first, count, H5T_NATIVE_DOUBLE, false, true, values);
}

int prltReadDset2DFloatPortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                               hsize_t ncols, float* values) {
  const hsize_t first[2] = {row0, col0}, count[2] = {nrows, ncols};
  return read_box(group, name, 2, H5T_FLOAT, first, count, H5T_NATIVE_FLOAT, false, false, values);
}

int prltReadDset2DIntPortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                             hsize_t ncols, int* values) {
  const hsize_t first[2] = {row0, col0}, count[2] = {nrows, ncols};
  return read_box(group, name, 2, H5T_INTEGER, first, count, H5T_NATIVE_INT, true, false, values);
}

// Wider integers on disk pass the class check, and HDF5 clips what does not fit into a byte: 300
// arrives as 255.
int prltReadDset2DBytePortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                              hsize_t ncols, unsigned char* values) {
  const hsize_t first[2] = {row0, col0}, count[2] = {nrows, ncols};
  return read_box(group, name, 2, H5T_INTEGER, first, count, H5T_NATIVE_UCHAR, true, false, values);
}

// The last axis varies fastest. With 2 rows, 3 columns and 2 components, the value at row 1,
// column 2, component 1 of the box lands at (1 * 3 + 2) * 2 + 1 = 11.
int prltReadDset3DDoublePortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                                hsize_t ncols, hsize_t comp0, hsize_t ncomps, double* values) {
  const hsize_t first[3] = {row0, col0, comp0}, count[3] = {nrows, ncols, ncomps};
  return read_box(group, name, 3, H5T_FLOAT, first, count, H5T_NATIVE_DOUBLE, true, false, values);
}

int prltReadDset3DFloatPortion(hid_t group, const char* name, hsize_t row0, hsize_t nrows, hsize_t col0,
                               hsize_t ncols, hsize_t comp0, hsize_t ncomps, float* values) {
  const hsize_t first[3] = {row0, col0, comp0}, count[3] = {nrows, ncols, ncomps};
  return read_box(group, name, 3, H5T_FLOAT, first, count, H5T_NATIVE_FLOAT, true, false, values);
}

// On success the caller owns the dataspace and must close it; on each failure it is closed here
// and the output set to -1, so no dead id gets out.
int prltSelectPoints(hid_t dset, int rank, hsize_t npoints, const hsize_t* coords, hid_t* space) {
  *space = H5Dget_space(dset);
  if (!is_simple(*space) || H5Sget_simple_extent_ndims(*space) != rank) {
    if (*space >= 0) H5Sclose(*space);
    *space = -1;
    return ERROR_WRONG_KIND_OR_SHAPE;
  }
  // Every point inside the extent (HDF5's own validity test lets a point on the upper
  // bound through).
  std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
  // These are the sizes on disk; "NumTimes" plays no part, so a row past the valid steps can be
  // addressed.
  H5Sget_simple_extent_dims(*space, dims.data(), nullptr);
  // The positions of one point lie together: at rank 2, axis 1 of point 3 is coords[3 * 2 + 1],
  // entry 7.
  for (hsize_t p = 0; p < npoints; ++p)
    for (int a = 0; a < rank; ++a)
      if (coords[p * static_cast<hsize_t>(rank) + static_cast<hsize_t>(a)] >= dims[static_cast<std::size_t>(a)]) {
        H5Sclose(*space);
        *space = -1;
        return ERROR_INCORRECT_SIZE;
      }
  const herr_t st = H5Sselect_elements(*space, H5S_SELECT_SET, npoints, coords);
  if (st < 0) {
    H5Sclose(*space);
    *space = -1;
    return st;
  }
  if (H5Sselect_valid(*space) <= 0) {
    H5Sclose(*space);
    *space = -1;
    return ERROR_INCORRECT_SIZE;
  }
  return 1;
}

int prltReadWriteDsetFloatPoints(hid_t group, bool write, const char* name, hsize_t npoints, const hsize_t* coords,
                                 int rank, float* values) {
  if (npoints == 0) return ERROR_INCORRECT_SIZE;
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return ERROR_WRONG_KIND_OR_SHAPE;
  PrlpHandle type = prlp_type(H5Dget_type(dset.get()));
  if (!type.ok()) return prlp_status(type.get());
  if (H5Tget_class(type.get()) != H5T_FLOAT) return ERROR_WRONG_KIND_OR_SHAPE;
  hid_t sid = -1;
  if (const int st = prltSelectPoints(dset.get(), rank, npoints, coords, &sid); st < 0) return st;
  // The handle takes over the dataspace from prltSelectPoints at once, so the later returns
  // release it.
  PrlpHandle fspace = prlp_space(sid);
  const hsize_t n[1] = {static_cast<hsize_t>(H5Sget_select_npoints(fspace.get()))};
  // Memory is a plain list with one value per selected point, so values[i] belongs to the i-th
  // point in both directions.
  PrlpHandle mspace = prlp_space(H5Screate_simple(1, n, nullptr));
  if (!mspace.ok()) return prlp_status(mspace.get());
  return write ? H5Dwrite(dset.get(), H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, values)
               : H5Dread(dset.get(), H5T_NATIVE_FLOAT, mspace.get(), fspace.get(), H5P_DEFAULT, values);
}
