// Scalar and vector datasets of PRYL files: a dataset group holds one quantity on a
// fixed set of n points, stored time step by time step.
//
// Every time-indexed dataset has the time axis first and unlimited: "Times" [t],
// "Values" [t x n] (vectors [t x n x c], the components of a point adjacent), "Mins"
// and "Maxs" [t] (of the magnitude for vectors, null values left out), "Active" [t x n]
// activity flags. Appending a step checks the whole group first and changes it only
// when every part of the step can be written; a step that fails on the way is undone,
// so a failed append leaves the group as it was. Readers map stored columns to output
// positions through "Indices" when a producer wrote one.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "PRYL/pryl_private.h"
#include "PRYL/pryl_timestep.h"

using namespace ERRORDEFINITIONS;

namespace {

// Bounds the memory that one pass over a wide row takes: a row of 5,000,000 columns is read as
// 2,000,000, 2,000,000 and 1,000,000.
constexpr hsize_t kIndexBlock = 2000000;  // columns of "Indices" read at once

bool fits_int(hsize_t v) { return v <= static_cast<hsize_t>(INT_MAX); }

// Writes a box of a dataset of rank 2 or 3, extending the dataset when the box reaches
// beyond its current size but not beyond its maximum.
int write_box(hid_t group, const char* name, int rank, const hsize_t* first, const hsize_t* count, hid_t mtype,
              const void* data) {
  // `data` holds the values of the box packed together, the last dimension running fastest.
  // `first` counts from 0, unlike the step and point numbers of the public functions, which
  // subtract 1 before they call this.
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return ERROR_WRONG_KIND_OR_SHAPE;
  PrlpHandle space = prlp_space(H5Dget_space(dset.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0 || H5Sget_simple_extent_ndims(space.get()) != rank)
    return ERROR_WRONG_KIND_OR_SHAPE;
  PrlpHandle type = prlp_type(H5Dget_type(dset.get()));
  // Only the class has to agree; floats may go into a float64 dataset, and HDF5 converts them.
  if (!type.ok() || H5Tget_class(type.get()) != H5Tget_class(mtype)) return ERROR_WRONG_KIND_OR_SHAPE;
  std::vector<hsize_t> dims(static_cast<std::size_t>(rank)), maxdims(static_cast<std::size_t>(rank));
  H5Sget_simple_extent_dims(space.get(), dims.data(), maxdims.data());
  bool grow = false;
  hsize_t elements = 1;
  // The loop computes the new sizes and changes nothing in the file, so a box refused in its last
  // dimension leaves the dataset as it was. With sizes {3, 100}, a box at {3, 0} of {1, 100} ends
  // at {4, 100} and asks for one more row.
  for (int k = 0; k < rank; ++k) {
    const auto a = static_cast<std::size_t>(k);
    if (count[a] == 0) return ERROR_INCORRECT_SIZE;
    const hsize_t end = first[a] + count[a];
    // An unsigned sum that wraps around comes out smaller than its first term. Without this test
    // such a box would look as if it lay inside the dataset.
    if (end < first[a]) return ERROR_INCORRECT_SIZE;
    if (end > dims[a]) {
      if (maxdims[a] != H5S_UNLIMITED && end > maxdims[a]) return ERROR_WRONG_KIND_OR_SHAPE;
      dims[a] = end;
      grow = true;
    }
    elements *= count[a];
  }
  if (grow) {
    if (H5Dset_extent(dset.get(), dims.data()) < 0) return ERROR_WRONG_KIND_OR_SHAPE;
    // The old space still describes the sizes before the extension, and a selection in the new row
    // would lie outside it. It has to be fetched again.
    space = prlp_space(H5Dget_space(dset.get()));
    if (!space.ok()) return prlp_status(space.get());
  }
  if (const herr_t st = H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, first, nullptr, count, nullptr); st < 0)
    return st;
  // In memory the box is one flat run of elements. HDF5 pairs it with the selection in order, so
  // the two only need equal counts, not equal ranks.
  PrlpHandle mspace = prlp_space(H5Screate_simple(1, &elements, nullptr));
  if (!mspace.ok()) return prlp_status(mspace.get());
  return H5Dwrite(dset.get(), mtype, mspace.get(), space.get(), H5P_DEFAULT, data);
}

// Rank and sizes of a dataset as seen through "NumTimes"; false when it cannot be had.
bool view(hid_t group, const char* name, int& rank, std::vector<hsize_t>& dims, std::vector<hsize_t>& maxdims) {
  return prltGetSimpleDataspaceInfoFromName(group, name, false, &rank, dims, maxdims) >= 0;
}

// Stored sizes and element class of a dataset, read silently; false when absent.
struct Shape {
  // Filled by stored_shape. A scalar dataset has rank 0 and empty size vectors, so the rank must
  // be tested before dims[0] or maxdims[0] is used.
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  H5T_class_t cls = H5T_NO_CLASS;
  bool simple = false;
};
// Gives the sizes as they stand in the file, hidden rows included, where view goes through
// "NumTimes". An object that is not simple still returns true with `simple` unset, so that callers
// can tell it from an absent one.
bool stored_shape(hid_t group, const char* name, Shape& s) {
  PrlpQuiet quiet;
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return false;
  PrlpHandle space = prlp_space(H5Dget_space(dset.get()));
  PrlpHandle type = prlp_type(H5Dget_type(dset.get()));
  if (!space.ok() || !type.ok()) return false;
  s.simple = H5Sis_simple(space.get()) > 0;
  s.rank = H5Sget_simple_extent_ndims(space.get());
  if (s.rank < 0) return false;
  s.dims.assign(static_cast<std::size_t>(s.rank), 0);
  s.maxdims.assign(static_cast<std::size_t>(s.rank), 0);
  if (s.rank > 0) H5Sget_simple_extent_dims(space.get(), s.dims.data(), s.maxdims.data());
  s.cls = H5Tget_class(type.get());
  return true;
}

// `row` counts from 0: with a maximum of 10 the rows 0 to 9 fit. Needs a rank of at least 1.
bool can_hold_row(const Shape& s, hsize_t row) { return s.maxdims[0] == H5S_UNLIMITED || row < s.maxdims[0]; }

// The null value of a dataset group: property "nullvalue" of its "PROPERTIES" subgroup.
bool null_value(hid_t dset, float& null) {
  // A dataset without a null value is an ordinary case, hence the quiet probing. When the result
  // is false the callers do not use `null`.
  PrlpQuiet quiet;
  PrlpHandle props = prlp_group(H5Gopen2(dset, pryl_names::PROPERTIES, H5P_DEFAULT));
  if (!props.ok()) return false;
  return prlReadPropertyFloat(props.get(), "nullvalue", 1, &null) >= 0;
}

// The search for extremes starts with the smallest at this value and the largest at its negative.
// If the smallest is still above the largest afterwards, no value was counted, which is what
// finish_extremes tests.
constexpr double kLargest = 1.7976931348623157e308;

// Smallest and largest of the values that are not the null value; both the null value
// (0 without one) when no value counts.
void finish_extremes(double& vmin, double& vmax, bool has_null, float null) {
  if (vmin > vmax) vmin = vmax = has_null ? null : 0.0;
}

// The group is needed for its null value, not for its stored data. With a null value of -999, the
// values {3, -999, 7} give 3 and 7; if all three were -999, both results would be -999.
int prlpScalarMinMax(hid_t dset, int n, const float* values, double& vmin, double& vmax) {
  if (n <= 0) return ERROR_TIMESTEP_NO_VALUES;
  float null = 0.0f;
  const bool has_null = null_value(dset, null);
  vmin = kLargest;
  vmax = -kLargest;
  for (int i = 0; i < n; ++i) {
    const float v = values[i];
    // The comparison is exact, which works because null value and data are both floats; a value
    // that is merely close to it counts as data.
    if (has_null && v == null) continue;
    // Two separate tests, because the first counted value has to set both extremes; with an else,
    // a single value would leave the largest at its start. NaN fails both comparisons and so never
    // becomes an extreme.
    if (v < vmin) vmin = v;
    if (v > vmax) vmax = v;
  }
  finish_extremes(vmin, vmax, has_null, null);
  return 1;
}

// Magnitude extremes of a vector step; null components are left out of the sum.
int vector_min_max(hid_t dset, int n, int ncomp, const float* values, double& vmin, double& vmax) {
  // The same search as for scalars, but over the lengths of the vectors. With two components the
  // values {3, 4, 6, 8} are two points of magnitude 5 and 10.
  if (n <= 0 || ncomp <= 0) return ERROR_TIMESTEP_NO_VALUES;
  float null = 0.0f;
  const bool has_null = null_value(dset, null);
  vmin = kLargest;
  vmax = -kLargest;
  for (int i = 0; i < n; ++i) {
    double sum = 0.0;
    for (int c = 0; c < ncomp; ++c) {
      // The components of a point lie side by side. The index is computed as size_t, since i *
      // ncomp could exceed an int for large steps.
      const float v = values[static_cast<std::size_t>(i) * ncomp + c];
      if (has_null && v == null) continue;
      sum += static_cast<double>(v) * v;
    }
    const double mag = std::sqrt(sum);
    if (mag < vmin) vmin = mag;
    if (mag > vmax) vmax = mag;
  }
  finish_extremes(vmin, vmax, has_null, null);
  return 1;
}

// What a step append may change, so that a failure can be undone.
class StepUndo {
 public:
  // Takes its snapshot on construction, so it has to be made before the first change to the group.
  // The names are kept as pointers and must outlive the object; the callers pass string literals.
  StepUndo(hid_t group, std::initializer_list<const char*> names) : group_(group) {
    prltGetNumTimes(group, &numtimes_);
    bool e = false;
    prlpAttributeExists(group, "Data Type", &e);
    datatype_existed_ = e;
    for (const char* n : names) {
      Entry en{n, false, {}};
      Shape s;
      if (stored_shape(group, n, s)) {
        en.existed = true;
        en.dims = s.dims;
      }
      entries_.push_back(en);
    }
  }
  // Brings back the sizes, "Data Type" and "NumTimes" from the snapshot. Datasets that the step
  // created are deleted, and those that existed are set back to their earlier sizes, which drops
  // an added row.
  void rollback() {
    PrlpQuiet quiet;
    for (const Entry& e : entries_) {
      if (!e.existed) {
        // The step may have failed before it came to this dataset, so its existence is tested
        // before the deletion.
        if (prlpLinkExists(group_, e.name)) H5Ldelete(group_, e.name, H5P_DEFAULT);
        continue;
      }
      PrlpHandle d = prlp_dataset(H5Dopen2(group_, e.name, H5P_DEFAULT));
      if (d.ok() && !e.dims.empty()) H5Dset_extent(d.get(), e.dims.data());
    }
    // "Data Type" is written together with the first "Values"; it goes only if it was not there
    // before the step.
    if (!datatype_existed_) {
      bool e = false;
      prlpAttributeExists(group_, "Data Type", &e);
      if (e) H5Adelete(group_, "Data Type");
    }
    if (numtimes_ >= 0) prlpWriteIntAttribute(group_, "NumTimes", 1, &numtimes_);
  }

 private:
  struct Entry {
    const char* name;
    bool existed;
    std::vector<hsize_t> dims;
  };
  hid_t group_;
  // -1 stands for a group without "NumTimes", and rollback then writes none.
  int numtimes_ = -1;
  bool datatype_existed_ = false;
  std::vector<Entry> entries_;
};

// The append core: a new row of "Times", "Values", "Mins" and "Maxs" for one step of
// n points (ncomp = 0 for scalars, the number of components for vectors), holding the
// time and the extremes; the row of "Values" is left for the caller. All checks come
// first; nothing is changed when one fails.
int append_core(hid_t dset, double time, int n, int ncomp, int dtype, double vmin, double vmax, hsize_t* step,
                StepUndo& undo) {
  if (n < 1 || ncomp < 0) return ERROR_TIMESTEP_NO_VALUES;
  const bool vector = ncomp > 0;
  // The kind of the group must agree with ncomp: a scalar step is refused by a vector group and
  // the other way round.
  if (!prlpIsDatasetKind(dset, !vector, vector)) return ERROR_WRONG_KIND_OR_SHAPE;
  const hid_t vtype = dtype == 0 ? prlpFloatFileType() : prlpDoubleFileType();
  int compression = 0;
  // A missing compression level is an error here. create_dataset_group writes the attribute, so a
  // group made by it has one.
  if (const int st = prlpReadIntAttribute(dset, "DatasetCompression", 1, &compression); st < 0) return st;

  Shape times, values, mins, maxs;
  const bool has_times = stored_shape(dset, "Times", times);
  const bool has_values = stored_shape(dset, "Values", values);
  const bool has_mins = stored_shape(dset, "Mins", mins);
  const bool has_maxs = stored_shape(dset, "Maxs", maxs);
  // Later code asks about "Mins" alone and lets the answer stand for both, which holds only
  // because a lone one is refused here.
  if (has_mins != has_maxs) return ERROR_MINS_MAXS_INCONSISTENT;
  int numtimes = -1;
  prltGetNumTimes(dset, &numtimes);

  // The row this step goes to: after the last valid step.
  hsize_t row = 0;
  if (has_times) {
    if (!times.simple || times.rank != 1) return -1;
    if (times.cls != H5T_FLOAT) return ERROR_WRONG_KIND_OR_SHAPE;
    // "NumTimes" may be smaller than the length of "Times"; rows beyond it do not count as steps.
    // With 5 rows and "NumTimes" 3 the new step goes to row 3 and is step number 4.
    row = numtimes >= 0 ? std::min<hsize_t>(static_cast<hsize_t>(numtimes), times.dims[0]) : times.dims[0];
    if (!can_hold_row(times, row)) return ERROR_WRONG_KIND_OR_SHAPE;
  } else if (numtimes > 0) {
    // Without "Times" no step can have been stored, so a positive "NumTimes" contradicts the
    // group.
    return ERROR_WRONG_KIND_OR_SHAPE;
  }
  // The number of points and components is fixed by the first step; a later step with another n is
  // refused before anything is written.
  if (has_values) {
    const int want_rank = vector ? 3 : 2;
    if (!values.simple || values.rank != want_rank || values.dims[1] != static_cast<hsize_t>(n) ||
        (vector && values.dims[2] != static_cast<hsize_t>(ncomp)) || values.cls != H5T_FLOAT ||
        !can_hold_row(values, row))
      return ERROR_WRONG_KIND_OR_SHAPE;
  }
  if (has_mins) {
    for (const Shape* s : {&mins, &maxs})
      if (!s->simple || s->rank != 1 || s->cls != H5T_FLOAT || !can_hold_row(*s, row)) return ERROR_WRONG_KIND_OR_SHAPE;
  }
  // Step numbers are ints in most public functions, and the number of this step, row + 1, must
  // still fit.
  if (row >= static_cast<hsize_t>(INT_MAX)) return ERROR_WRONG_KIND_OR_SHAPE;

  int st = 0;
  // The file changes from here on, so failures after this point have to leave through this helper.
  // It undoes the step and makes sure the result is negative, even if the status it got was not.
  auto failed = [&](int status) {
    undo.rollback();
    return status < 0 ? status : -1;
  };
  if (numtimes >= 0) prltIncrementNumTimes(dset);

  // "Times": created with the first step, extended after the last valid one later.
  if (!has_times) {
    // The dataset starts with one row, already the right size for this step, so it is written
    // whole. It grows by a row per step, and chunks of 10 let ten times share one.
    const hsize_t dims[1] = {1}, maxdims[1] = {H5S_UNLIMITED}, chunk[1] = {10};
    PrlpHandle d = prlp_dataset(
        prlpCreateChunked(dset, "Times", prlpDoubleFileType(), 1, dims, maxdims, chunk, compression));
    if (!d.ok()) return failed(prlp_status(d.get()));
    st = H5Dwrite(d.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, &time);
  } else {
    st = prltAppendDset1DDouble(dset, "Times", 1, &time);
  }
  if (st < 0) return failed(st);

  // "Values": the row is made here and written by the caller.
  if (!has_values) {
    float fill = 0.0f;
    bool extendable = false;
    if (!vector) {
      PrlpQuiet quiet;
      // The fill value attribute marks a dataset whose points may increase later. It is optional,
      // so its absence is no error and chooses the fixed layout below.
      extendable = prlpReadFloatAttribute(dset, "DatasetExtendFillValue", 1, &fill) >= 0;
    }
    PrlpHandle d;
    const hsize_t un = static_cast<hsize_t>(n);
    if (vector) {
      const hsize_t dims[3] = {1, un, static_cast<hsize_t>(ncomp)};
      const hsize_t maxdims[3] = {H5S_UNLIMITED, un, static_cast<hsize_t>(ncomp)};
      // The sizes serve as the chunk too, so one chunk holds one complete step, the unit in which
      // steps are written and read.
      d = prlp_dataset(prlpCreateChunked(dset, "Values", vtype, 3, dims, maxdims, dims, compression));
    } else if (extendable) {
      // Both dimensions are unlimited so that prlExtendScalarDataset can add columns. A chunk
      // spans at most 50 columns: 120 points start with chunks of {1, 50}. The columns added later
      // read as the fill value.
      const hsize_t dims[2] = {1, un}, maxdims[2] = {H5S_UNLIMITED, H5S_UNLIMITED};
      const hsize_t chunk[2] = {1, std::min<hsize_t>(un, 50)};
      d = prlp_dataset(
          prlpCreateChunked(dset, "Values", vtype, 2, dims, maxdims, chunk, compression, H5T_NATIVE_FLOAT, &fill));
    } else {
      const hsize_t dims[2] = {1, un}, maxdims[2] = {H5S_UNLIMITED, un};
      d = prlp_dataset(prlpCreateChunked(dset, "Values", vtype, 2, dims, maxdims, dims, compression));
    }
    if (!d.ok()) return failed(prlp_status(d.get()));
    // Written once, when "Values" is created, to record the precision chosen for it.
    st = prlpWriteIntAttribute(dset, "Data Type", 1, &dtype);
  } else if (vector) {
    st = prltExtendDset3D(dset, "Values", 1, static_cast<hsize_t>(n), static_cast<hsize_t>(ncomp), vtype);
  } else {
    st = prltExtendDset2D(dset, "Values", 1, static_cast<hsize_t>(n), vtype);
  }
  if (st < 0) return failed(st);

  // "Mins" and "Maxs" at the row of the time.
  const float fmin = static_cast<float>(vmin), fmax = static_cast<float>(vmax);
  // The memory type and the pointers below must change together: dtype 0 writes the values
  // narrowed to float, any other the doubles as given.
  const hid_t mtype = dtype == 0 ? H5T_NATIVE_FLOAT : H5T_NATIVE_DOUBLE;
  const void* pmin = dtype == 0 ? static_cast<const void*>(&fmin) : &vmin;
  const void* pmax = dtype == 0 ? static_cast<const void*>(&fmax) : &vmax;
  if (!has_mins) {
    const hsize_t dims[1] = {1}, maxdims[1] = {H5S_UNLIMITED}, chunk[1] = {10};
    for (auto [name, p] : {std::pair<const char*, const void*>{"Mins", pmin}, {"Maxs", pmax}}) {
      PrlpHandle d = prlp_dataset(prlpCreateChunked(dset, name, vtype, 1, dims, maxdims, chunk, compression));
      if (!d.ok()) return failed(prlp_status(d.get()));
      st = H5Dwrite(d.get(), mtype, H5S_ALL, H5S_ALL, H5P_DEFAULT, p);
      if (st < 0) return failed(st);
    }
  } else if (dtype == 0) {
    // "Maxs" is extended only if "Mins" was; a failure of either goes to the rollback, which
    // brings both back to one length.
    st = prltAppendDset1DFloat(dset, "Mins", 1, &fmin);
    if (st >= 0) st = prltAppendDset1DFloat(dset, "Maxs", 1, &fmax);
  } else {
    st = prltAppendDset1DDouble(dset, "Mins", 1, &vmin);
    if (st >= 0) st = prltAppendDset1DDouble(dset, "Maxs", 1, &vmax);
  }
  if (st < 0) return failed(st);
  *step = row + 1;
  return st;
}

// One appended step: the core, then the step's values (when given) as its row.
int append_step(hid_t dset, double time, int n, int ncomp, double vmin, double vmax, const float* values,
                hsize_t* step) {
  // Made before append_core, while the group is still in its old state; it covers the write of the
  // values further down as well.
  StepUndo undo(dset, {"Times", "Values", "Mins", "Maxs"});
  hsize_t s = 0;
  int st = append_core(dset, time, n, ncomp, 0, vmin, vmax, &s, undo);
  // Nothing to undo here: append_core either refused the step before changing anything or has
  // already rolled it back.
  if (st < 0) return st;
  // Without values the step exists with its time and extremes, and its row of "Values" is filled
  // later through the portion writers.
  if (values) {
    const hsize_t un = static_cast<hsize_t>(n);
    if (ncomp > 0) {
      // Steps count from 1 and rows from 0: step 4 is written to row 3.
      const hsize_t first[3] = {s - 1, 0, 0}, count[3] = {1, un, static_cast<hsize_t>(ncomp)};
      st = write_box(dset, "Values", 3, first, count, H5T_NATIVE_FLOAT, values);
    } else {
      const hsize_t first[2] = {s - 1, 0}, count[2] = {1, un};
      st = write_box(dset, "Values", 2, first, count, H5T_NATIVE_FLOAT, values);
    }
    // The core succeeded, so the row is there but without its values. Undoing the step keeps a
    // half-written one from being counted.
    if (st < 0) {
      undo.rollback();
      return st;
    }
  }
  if (step) *step = s;
  return st;
}

// Number of valid steps of a dataset group: "NumTimes" when set, never more than the
// length of "Times".
int valid_steps(hid_t dset, int* count) {
  // With 5 rows in "Times", a "NumTimes" of 3 gives 3, a "NumTimes" of 8 gives 5, and without the
  // attribute the result is 5.
  Shape t;
  if (!stored_shape(dset, "Times", t) || !t.simple || t.rank != 1) return ERROR_WRONG_KIND_OR_SHAPE;
  int numtimes = -1;
  prltGetNumTimes(dset, &numtimes);
  hsize_t n = t.dims[0];
  if (numtimes >= 0) n = std::min<hsize_t>(n, static_cast<hsize_t>(numtimes));
  if (!fits_int(n)) return ERROR_WRONG_KIND_OR_SHAPE;
  *count = static_cast<int>(n);
  return 1;
}

bool has_indices(hid_t dset) { return prlpLinkExists(dset, "Indices"); }

// Column of "Indices" row `row` whose entry names output position `index`.
int find_index_column(hid_t dset, hsize_t row, int index, hsize_t& column) {
  // `row` counts from 0 and `index` from 1, while the column returned counts from 0 again. The row
  // is searched from the left and the first match is taken; an index that no column names gives
  // ERROR_INCORRECT_SIZE.
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (!view(dset, "Indices", rank, dims, maxdims) || rank != 2) return ERROR_WRONG_KIND_OR_SHAPE;
  const hsize_t width = dims[1];
  std::vector<int> block;
  for (hsize_t c0 = 0; c0 < width; c0 += kIndexBlock) {
    const hsize_t cn = std::min(width - c0, kIndexBlock);
    block.assign(cn, -1);
    const int st = prltReadDset2DIntPortion(dset, "Indices", row, 1, c0, cn, block.data());
    if (st < 0) return st;
    for (hsize_t j = 0; j < cn; ++j)
      if (block[j] == index) {
        column = c0 + j;
        return 1;
      }
  }
  return ERROR_INCORRECT_SIZE;
}

// One step through "Indices": column j of the step goes to output position Indices[j].
int read_step_indexed(hid_t dset, hsize_t row, int n, int ncomp, float* values) {
  // ncomp = 0 means scalars, as in append_core. Output positions that no column names keep what
  // the caller put there, so a caller that cares must fill `values` first.
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (!view(dset, "Values", rank, dims, maxdims) || rank != (ncomp > 0 ? 3 : 2)) return ERROR_WRONG_KIND_OR_SHAPE;
  const hsize_t width = dims[1];
  if (width == 0) return -1;
  const std::size_t nc = static_cast<std::size_t>(ncomp > 0 ? ncomp : 1);
  std::vector<int> idx;
  std::vector<float> block;
  int st = -1;
  for (hsize_t c0 = 0; c0 < width; c0 += kIndexBlock) {
    const hsize_t cn = std::min(width - c0, kIndexBlock);
    // Both buffers are set afresh for each block, since the last one may be shorter than the
    // others.
    idx.assign(cn, -1);
    block.assign(cn * nc, 0.0f);
    st = prltReadDset2DIntPortion(dset, "Indices", row, 1, c0, cn, idx.data());
    if (st < 0) return st;
    st = ncomp > 0 ? prltReadDset3DFloatPortion(dset, "Values", row, 1, c0, cn, 0, nc, block.data())
                   : prltReadDset2DFloatPortion(dset, "Values", row, 1, c0, cn, block.data());
    if (st < 0) return st;
    for (hsize_t j = 0; j < cn; ++j) {
      const int k = idx[j];
      // Entries outside 1 to n, such as the -1 of an unused column, are skipped; this also keeps
      // the write inside `values`. With entries {3, 1, -1} the first column goes to values[2], the
      // second to values[0], and the third nowhere.
      if (k < 1 || k > n) continue;
      for (std::size_t c = 0; c < nc; ++c)
        values[static_cast<std::size_t>(k - 1) * nc + c] = block[static_cast<std::size_t>(j) * nc + c];
    }
  }
  return st;
}


// Creating a dataset at a path where a group exists replaces that group. The handle is returned
// and also stored in *id, to be closed once; on failure both are negative.
hid_t create_dataset_group(hid_t parent, const char* path, const char* kind, const char* units,
                           const char* timeunits, int compression, hid_t* id) {
  {
    // The block limits the quiet period to the probing, where a missing group is the normal case.
    // The old group is closed before its link is deleted.
    PrlpQuiet quiet;
    const hid_t old = H5Gopen2(parent, path, H5P_DEFAULT);
    if (old >= 0) {
      H5Gclose(old);
      H5Ldelete(parent, path, H5P_DEFAULT);
    }
  }
  const hid_t g = prlpOpenOrCreateGroup(parent, path, kind);
  *id = g;
  if (g < 0) return g;
  // The attributes are written in a chain that stops at the first failure, so one test at the end
  // covers all three.
  int st = prlpWriteStringAttribute(g, "TimeUnits", timeunits);
  if (st >= 0) st = prlpWriteStringAttribute(g, "DatasetUnits", units);
  if (st >= 0) st = prlpWriteIntAttribute(g, "DatasetCompression", 1, &compression);
  if (st < 0) {
    H5Gclose(g);
    *id = st;
    return st;
  }
  return g;
}

}  // namespace

// ---- Creation ----

hid_t prlCreateScalarDataset(hid_t parent, const char* path, const char* units, const char* timeunits,
                             int compression, hid_t* id) {
  return create_dataset_group(parent, path, pryl_names::DATASET_SCALAR, units, timeunits, compression, id);
}

hid_t prlCreateVectorDataset(hid_t parent, const char* path, const char* units, const char* timeunits,
                             int compression, hid_t* id) {
  return create_dataset_group(parent, path, pryl_names::DATASET_VECTOR, units, timeunits, compression, id);
}

int prlCreateScalarDsetExtndbl(hid_t parent, const char* path, const char* units, const char* timeunits,
                               float fill, int compression, hid_t* id) {
  // This returns 1, not the handle as the other creators do; the group is handed over through *id
  // alone.
  const hid_t g = prlCreateScalarDataset(parent, path, units, timeunits, compression, id);
  if (g < 0) return -1;
  // This attribute is what makes append_core create "Values" with room to widen. It is looked at
  // when the first step is appended, so it has to be in place before then.
  if (prlpWriteFloatAttribute(g, "DatasetExtendFillValue", 1, &fill) < 0) {
    prlpPushError("Error: couldn't add the fill value to this stupid data set");
    H5Gclose(g);
    *id = -1;
    return -1;
  }
  return 1;
}

// `dset` is the dataset group, and newn is the new total of columns, not the number to add. HDF5
// refuses sizes above the maximum, so widening needs a dataset that was created with the fill
// value attribute.
int prlExtendScalarDataset(hid_t dset, int newn) {
  PrlpHandle d = prlp_dataset(H5Dopen2(dset, "Values", H5P_DEFAULT));
  if (!d.ok()) {
    prlpPushError("Error: couldn't extend this stupid data set");
    return -1;
  }
  PrlpHandle space = prlp_space(H5Dget_space(d.get()));
  if (!space.ok() || H5Sis_simple(space.get()) <= 0) {
    prlpPushError("Error-Dataset Values are not simple");
    return -1;
  }
  hsize_t dims[2];
  // The rank is tested first because `dims` has two entries; for a higher rank the second call
  // would write past them, and the short-circuit keeps it from running.
  if (H5Sget_simple_extent_ndims(space.get()) != 2 || H5Sget_simple_extent_dims(space.get(), dims, nullptr) < 0) {
    prlpPushError("Error-Can't get dataset info or rank is wrong");
    return -1;
  }
  // Widening only: a narrower "Values" would lose stored columns.
  if (newn <= 0 || static_cast<hsize_t>(newn) < dims[1]) {
    prlpPushError("Error-Can't extend the space of the Data Set");
    return -1;
  }
  dims[1] = static_cast<hsize_t>(newn);
  // Widens the steps already stored as well; their new columns read as the fill value until they
  // are written.
  const herr_t st = H5Dset_extent(d.get(), dims);
  if (st < 0) prlpPushError("Error-Can't extend the space of the Data Set");
  return st;
}

// ---- Appending and writing steps ----

int prlWriteScalarTimestep(hid_t dset, double time, int n, const float* values) {
  double vmin, vmax;
  // The extremes are found before the append, so a step without values is refused while the group
  // is still untouched.
  if (const int st = prlpScalarMinMax(dset, n, values, vmin, vmax); st < 0) return st;
  return append_step(dset, time, n, 0, vmin, vmax, values, nullptr);
}

// The given extremes are stored as they are, without a look at the values, which saves a pass when
// the caller already knows them.
int prlWriteScalarTsMinMax(hid_t dset, double time, int n, const float* values, float vmin, float vmax) {
  return append_step(dset, time, n, 0, vmin, vmax, values, nullptr);
}

// The first half of a write in pieces: it reserves the step, then prlWriteScalarTimestepPortion
// fills it, using the number returned in *step. The extremes must be known now or set later with
// prlSetDatasetTimestepMinMax.
int prlInitializeScalarTimestep(hid_t dset, double time, int n, float vmin, float vmax, hsize_t* step) {
  return append_step(dset, time, n, 0, vmin, vmax, nullptr, step);
}

int prlWriteVectorTimestep(hid_t dset, double time, int n, int ncomp, const float* values) {
  double vmin, vmax;
  if (const int st = vector_min_max(dset, n, ncomp, values, vmin, vmax); st < 0) return st;
  return append_step(dset, time, n, ncomp, vmin, vmax, values, nullptr);
}

int prlWriteVectorTsMinMax(hid_t dset, double time, int n, int ncomp, const float* values, float vmin,
                           float vmax) {
  // append_step takes ncomp = 0 for a scalar step. Without this test a vector call with 0
  // components would be handled as one, and could succeed on a scalar group.
  if (ncomp <= 0) return ERROR_TIMESTEP_NO_VALUES;
  return append_step(dset, time, n, ncomp, vmin, vmax, values, nullptr);
}

int prlInitializeVectorTimestep(hid_t dset, double time, int n, int ncomp, float vmin, float vmax, hsize_t* step) {
  if (ncomp <= 0) return ERROR_TIMESTEP_NO_VALUES;
  return append_step(dset, time, n, ncomp, vmin, vmax, nullptr, step);
}

namespace {

// A step given by its number must be one of the valid steps.
int check_step(hid_t dset, long long step) {
  int nt = 0;
  if (const int st = valid_steps(dset, &nt); st < 0) return st;
  // Steps count from 1. With three valid steps 1 to 3 pass, while 0 and 4 give
  // ERROR_INCORRECT_SIZE.
  return step >= 1 && step <= nt ? 1 : ERROR_INCORRECT_SIZE;
}

}  // namespace

// `first` counts from 1: step 2, first 11 and count 5 fill columns 10 to 14 of row 1. The stored
// extremes are not recomputed; that is left to the caller through prlSetDatasetTimestepMinMax.
int prlWriteScalarTimestepPortion(hid_t dset, int step, int count, int first, const float* values) {
  if (!prlpIsDatasetKind(dset, true, false)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (count < 1 || first < 1) return ERROR_INCORRECT_SIZE;
  if (const int st = check_step(dset, step); st < 0) return st;
  const hsize_t f[2] = {static_cast<hsize_t>(step - 1), static_cast<hsize_t>(first - 1)};
  const hsize_t c[2] = {1, static_cast<hsize_t>(count)};
  return write_box(dset, "Values", 2, f, c, H5T_NATIVE_FLOAT, values);
}

int prlWriteVectorTimestepPortion(hid_t dset, int step, int npoints, int ncomp, int firstpoint, int firstcomp,
                                  const float* values) {
  if (!prlpIsDatasetKind(dset, false, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (npoints < 1 || ncomp < 1 || firstpoint < 1 || firstcomp < 1) return ERROR_INCORRECT_SIZE;
  if (const int st = check_step(dset, step); st < 0) return st;
  // The box covers one step, a run of points and a run of components, so single components can be
  // written separately. `values` holds the chosen components of a point side by side.
  const hsize_t f[3] = {static_cast<hsize_t>(step - 1), static_cast<hsize_t>(firstpoint - 1),
                        static_cast<hsize_t>(firstcomp - 1)};
  const hsize_t c[3] = {1, static_cast<hsize_t>(npoints), static_cast<hsize_t>(ncomp)};
  return write_box(dset, "Values", 3, f, c, H5T_NATIVE_FLOAT, values);
}

namespace {

// Stores one value at position `row` of an existing one-dimensional dataset.
int write_at(hid_t dset, const char* name, hsize_t row, float v) {
  // Unlike write_box this never extends the dataset: a row beyond the end is an error, since
  // extremes belong to a step that already exists.
  PrlpHandle d = prlp_dataset(H5Dopen2(dset, name, H5P_DEFAULT));
  if (!d.ok()) return ERROR_WRONG_KIND_OR_SHAPE;
  PrlpHandle space = prlp_space(H5Dget_space(d.get()));
  hsize_t dims[1] = {0};
  if (!space.ok() || H5Sget_simple_extent_ndims(space.get()) != 1) return ERROR_WRONG_KIND_OR_SHAPE;
  H5Sget_simple_extent_dims(space.get(), dims, nullptr);
  if (row >= dims[0]) return ERROR_INCORRECT_SIZE;
  const hsize_t off[1] = {row}, cnt[1] = {1};
  if (const herr_t st = H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, off, nullptr, cnt, nullptr); st < 0)
    return st;
  PrlpHandle mspace = prlp_space(H5Screate_simple(1, cnt, nullptr));
  return H5Dwrite(d.get(), H5T_NATIVE_FLOAT, mspace.get(), space.get(), H5P_DEFAULT, &v);
}

int store_extremes(hid_t dset, int step, float vmin, float vmax) {
  // Both datasets are looked for before either is written, so a missing "Maxs" cannot leave "Mins"
  // changed on its own.
  if (!prlpLinkExists(dset, "Mins") || !prlpLinkExists(dset, "Maxs")) return ERROR_WRONG_KIND_OR_SHAPE;
  const hsize_t row = static_cast<hsize_t>(step - 1);
  const int st = write_at(dset, "Mins", row, vmin);
  return st < 0 ? st : write_at(dset, "Maxs", row, vmax);
}

}  // namespace

int prlSetDatasetTimestepMinMax(hid_t dset, int step, float vmin, float vmax) {
  if (const int st = check_step(dset, step); st < 0) return st;
  return store_extremes(dset, step, vmin, vmax);
}

int prlChangeScalarValuesTimestepFloat(hid_t dset, int step, int count, const int* indices, const float* values) {
  if (!prlpIsDatasetKind(dset, true, false)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (count < 1) return ERROR_INCORRECT_SIZE;
  if (const int st = check_step(dset, step); st < 0) return st;
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (!view(dset, "Values", rank, dims, maxdims) || rank != 2) return ERROR_WRONG_KIND_OR_SHAPE;
  // The coordinates are row and column pairs in one flat array: step 3 with the indices 5 and 8
  // gives {2, 4, 2, 7}. All indices are checked in the loop before the first value is written.
  std::vector<hsize_t> coords(2 * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    if (indices[i] < 1 || static_cast<hsize_t>(indices[i]) > dims[1]) return ERROR_INCORRECT_SIZE;
    coords[2 * static_cast<std::size_t>(i)] = static_cast<hsize_t>(step - 1);
    coords[2 * static_cast<std::size_t>(i) + 1] = static_cast<hsize_t>(indices[i] - 1);
  }
  // The helper reads or writes through the same non-const pointer, so it gets a copy and the
  // caller's values stay const.
  std::vector<float> in(values, values + count);
  int st = prltReadWriteDsetFloatPoints(dset, true, "Values", static_cast<hsize_t>(count), coords.data(), 2, in.data());
  if (st < 0) return st;
  // The step's extremes again, over the whole step as it now stands.
  int n = 0;
  if ((st = prlGetDatasetNumvals(dset, &n)) < 0) return st;
  // Positions that the read below does not fill stay NaN, which prlpScalarMinMax passes over.
  // Zeros in their place could end up as a false minimum or maximum.
  std::vector<float> row(static_cast<std::size_t>(n), std::numeric_limits<float>::quiet_NaN());
  // The whole step is read back after the write. Changing a few values can also remove an old
  // extreme, so the new ones cannot be derived from the changed values alone.
  if ((st = prlReadScalarValuesTimestep(dset, step, n, row.data())) < 0) return st;
  double vmin, vmax;
  if ((st = prlpScalarMinMax(dset, n, row.data(), vmin, vmax)) < 0) return st;
  // A dataset without extremes is accepted here and left without them, where store_extremes would
  // report an error.
  if (prlpLinkExists(dset, "Mins") && prlpLinkExists(dset, "Maxs"))
    st = store_extremes(dset, step, static_cast<float>(vmin), static_cast<float>(vmax));
  return st;
}

// Can lower the number of valid steps but not raise it, since the current number already respects
// "NumTimes". Once set to 3 for a dataset of 5 rows, 4 is refused. The rows themselves stay in the
// file.
int prlSetDatasetNumTimes(hid_t dset, int numtimes) {
  if (numtimes < 0) return -1;
  int current = 0;
  // Without a usable "Times" the rows of "Values" set the limit instead, capped at INT_MAX to fit
  // the comparison.
  if (prlGetDatasetNumTimes(dset, &current) < 0) {
    Shape v;
    if (!stored_shape(dset, "Values", v)) return -1;
    if (!v.simple || v.rank < 1) return ERROR_WRONG_KIND_OR_SHAPE;
    current = fits_int(v.dims[0]) ? static_cast<int>(v.dims[0]) : INT_MAX;
  }
  if (numtimes > current) return -1;
  return prlpWriteIntAttribute(dset, "NumTimes", 1, &numtimes);
}

// The first `count` steps of the dataset group at `path` of the open file, its later
// ones removed: every time-indexed dataset of the group (one row per step of "Times")
// is cut to `count` rows and "NumTimes", when set, lowered to it; a group left without
// a step is removed from the file.
int prlKeepDatasetTimes(hid_t file, const char* path, int count) {
  PrlpHandle dset = prlp_group(H5Gopen2(file, path, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  if (!prlpIsDatasetKind(dset.get(), true, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  int current = 0;
  if (const int st = valid_steps(dset.get(), &current); st < 0) return st;
  if (count < 0 || count > current) return ERROR_WRONG_KIND_OR_SHAPE;
  if (count == 0) {
    // The group's own handle is released before its link is removed; the deletion goes through the
    // file and the path.
    dset.reset();
    return H5Ldelete(file, path, H5P_DEFAULT) < 0 ? ERROR_WRONG_KIND_OR_SHAPE : 1;
  }
  Shape times;
  // The sizes of "Times" are remembered before the loop, because "Times" is the first dataset cut
  // and the others are compared with its old length.
  if (!stored_shape(dset.get(), "Times", times) || times.rank != 1) return ERROR_WRONG_KIND_OR_SHAPE;
  for (const char* name : {"Times", "Values", "Mins", "Maxs", "Active", "Indices"}) {
    Shape s;
    if (!stored_shape(dset.get(), name, s)) continue;
    // A dataset counts as time-indexed only if it has as many rows as "Times" had. Keeping 2 of 5
    // steps cuts "Values" of {5, 100} to {2, 100}, while an "Indices" with a single row is left
    // alone.
    if (!s.simple || s.rank < 1 || s.dims[0] != times.dims[0] || s.dims[0] <= static_cast<hsize_t>(count)) continue;
    PrlpHandle d = prlp_dataset(H5Dopen2(dset.get(), name, H5P_DEFAULT));
    if (!d.ok()) return prlp_status(d.get());
    std::vector<hsize_t> extent = s.dims;
    extent[0] = static_cast<hsize_t>(count);
    if (H5Dset_extent(d.get(), extent.data()) < 0) return ERROR_WRONG_KIND_OR_SHAPE;
  }
  int numtimes = -1;
  prltGetNumTimes(dset.get(), &numtimes);
  // The attribute is lowered but never added: without it the length of "Times", cut above, already
  // gives the count.
  if (numtimes >= 0) return prlpWriteIntAttribute(dset.get(), "NumTimes", 1, &count);
  return 1;
}

// ---- Activity flags ----

int prlInitializeActivityTimestep(hid_t dset, int n, hsize_t* step) {
  if (n <= 0) return ERROR_TIMESTEP_NO_VALUES;
  int compression = 0;
  {
    PrlpQuiet quiet;
    // Flags can be written to a group without a compression level, which then counts as 0.
    // append_core is stricter and refuses such a group.
    if (prlpReadIntAttribute(dset, "DatasetCompression", 1, &compression) < 0) compression = 0;
  }
  const hsize_t un = static_cast<hsize_t>(n);
  // The first call creates "Active" with its first row in place and fixes the number of flags per
  // step; later calls add one row.
  if (!prlpLinkExists(dset, "Active")) {
    const hsize_t dims[2] = {1, un}, maxdims[2] = {H5S_UNLIMITED, un};
    PrlpHandle d = prlp_dataset(prlpCreateChunked(dset, "Active", H5T_STD_U8LE, 2, dims, maxdims, dims, compression));
    if (!d.ok()) return prlp_status(d.get());
    *step = 1;
    return 0;
  }
  const int st = prltExtendDset2D(dset, "Active", 1, un, H5T_NATIVE_UCHAR);
  if (st < 0) return st;
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (!view(dset, "Active", rank, dims, maxdims) || rank != 2) return ERROR_WRONG_KIND_OR_SHAPE;
  *step = dims[0];
  return st;
}

int prlWriteActivityTimestep(hid_t dset, int n, const unsigned char* flags) {
  // "Active" has its own row count and is appended apart from the values, so the snapshot names it
  // alone.
  StepUndo undo(dset, {"Active"});
  hsize_t step = 0;
  int st = prlInitializeActivityTimestep(dset, n, &step);
  if (st < 0) return st;
  // The row that was just added is the last one, hence step - 1. If its flags cannot be written,
  // the rollback takes the row away again.
  const hsize_t f[2] = {step - 1, 0}, c[2] = {1, static_cast<hsize_t>(n)};
  st = write_box(dset, "Active", 2, f, c, H5T_NATIVE_UCHAR, flags);
  if (st < 0) undo.rollback();
  return st;
}

int prlWriteActivityTimestepPortion(hid_t dset, hsize_t step, int count, int first, const unsigned char* flags) {
  if (step < 1 || count < 1 || first < 1) return ERROR_INCORRECT_SIZE;
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (!view(dset, "Active", rank, dims, maxdims) || rank != 2) return ERROR_WRONG_KIND_OR_SHAPE;
  // write_box would extend the dataset for a step beyond the end. This test keeps a portion within
  // the steps that were already initialized.
  if (step > dims[0]) return ERROR_INCORRECT_SIZE;
  const hsize_t f[2] = {step - 1, static_cast<hsize_t>(first - 1)}, c[2] = {1, static_cast<hsize_t>(count)};
  return write_box(dset, "Active", 2, f, c, H5T_NATIVE_UCHAR, flags);
}

int prlReadActivityTimestep(hid_t dset, int step, int n, unsigned char* flags) {
  if (step < 1 || n < 1) return ERROR_INCORRECT_SIZE;
  return prltReadDset2DBytePortion(dset, "Active", static_cast<hsize_t>(step - 1), 1, 0, static_cast<hsize_t>(n),
                                   flags);
}

int prlReadActiveValsAtIndex(hid_t dset, int index, int firststep, int nsteps, unsigned char* flags) {
  if (index < 1 || firststep < 1 || nsteps < 1) return ERROR_INCORRECT_SIZE;
  // Reads one column over several rows: index 7 from step 2 for 3 steps is column 6 of rows 1 to
  // 3. `flags` needs nsteps bytes.
  return prltReadDset2DBytePortion(dset, "Active", static_cast<hsize_t>(firststep - 1), static_cast<hsize_t>(nsteps),
                                   static_cast<hsize_t>(index - 1), 1, flags);
}

int prlGetDatasetNumactive(hid_t dset, int* n) {
  // A group without activity flags is a valid case and reports 0 with success, not an error.
  if (!prlpLinkExists(dset, "Active")) {
    *n = 0;
    return 1;
  }
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (!view(dset, "Active", rank, dims, maxdims) || rank != 2 || !fits_int(dims[1])) return ERROR_WRONG_KIND_OR_SHAPE;
  *n = static_cast<int>(dims[1]);
  return 1;
}

// ---- Location attributes ----

int prlScalarDataLocation(hid_t dset, int loc) { return prlpWriteIntAttribute(dset, "DatasetLocation", 1, &loc); }

int prlVector2dDataLocs(hid_t dset, int loci, int locj) {
  const int st = prlpWriteIntAttribute(dset, "DatasetLocationI", 1, &loci);
  // The second location is written only if the first one was, and the first failing status is
  // returned.
  return st < 0 ? st : prlpWriteIntAttribute(dset, "DatasetLocationJ", 1, &locj);
}

int prlVector3dDataLocs(hid_t dset, int loci, int locj, int lock) {
  const int st = prlVector2dDataLocs(dset, loci, locj);
  return st < 0 ? st : prlpWriteIntAttribute(dset, "DatasetLocationK", 1, &lock);
}

int prlVectorsInLocalCoords(hid_t dset) {
  const int one = 1;
  return prlpWriteIntAttribute(dset, "LocalCoords", 1, &one);
}

int prlGetScalarDataLoc(hid_t dset, int* loc) { return prlpReadInt1(dset, "DatasetLocation", loc); }

int prlGetVector2dDataLocs(hid_t dset, int* loci, int* locj) {
  const int st = prlpReadInt1(dset, "DatasetLocationI", loci);
  return st < 0 ? st : prlpReadInt1(dset, "DatasetLocationJ", locj);
}

int prlGetVector3dDataLocs(hid_t dset, int* loci, int* locj, int* lock) {
  const int st = prlGetVector2dDataLocs(dset, loci, locj);
  return st < 0 ? st : prlpReadInt1(dset, "DatasetLocationK", lock);
}

int prlAreVectorsInLocalCoords(hid_t dset, bool* local) {
  PrlpQuiet quiet;
  int v = 0;
  // The status of the read is passed on, so a group without the attribute gives a negative result
  // together with *local = false. Callers that just want the answer can look at *local.
  const int st = prlpReadInt1(dset, "LocalCoords", &v);
  *local = st >= 0 && v == 1;
  return st;
}

// ---- Readers ----

int prlGetDatasetNumTimes(hid_t dset, int* numtimes) {
  if (!prlpIsDatasetKind(dset, true, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  return valid_steps(dset, numtimes);
}

// `times` must have room for `count` doubles; the count normally comes from prlGetDatasetNumTimes,
// which leaves out the rows behind the last valid step.
int prlGetDatasetTimes(hid_t dset, int count, double* times) {
  if (!prlpIsDatasetKind(dset, true, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (count < 0) return ERROR_WRONG_KIND_OR_SHAPE;
  return prltReadDset1DDouble(dset, "Times", static_cast<hsize_t>(count), times);
}

int prlGetDatasetMins(hid_t dset, int count, float* mins) {
  if (!prlpIsDatasetKind(dset, true, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (count < 0) return ERROR_WRONG_KIND_OR_SHAPE;
  return prltReadDset1DFloat(dset, "Mins", static_cast<hsize_t>(count), mins);
}

int prlGetDatasetMaxs(hid_t dset, int count, float* maxs) {
  if (!prlpIsDatasetKind(dset, true, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (count < 0) return ERROR_WRONG_KIND_OR_SHAPE;
  return prltReadDset1DFloat(dset, "Maxs", static_cast<hsize_t>(count), maxs);
}

int prlGetDatasetNumvals(hid_t dset, int* n) {
  const bool scalar = prlpIsDatasetKind(dset, true, false);
  if (!scalar && !prlpIsDatasetKind(dset, false, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  // The kind found above decides the rank that "Values" must have; the points are the second
  // dimension in both layouts.
  if (!view(dset, "Values", rank, dims, maxdims) || rank != (scalar ? 2 : 3) || !fits_int(dims[1]))
    return ERROR_WRONG_KIND_OR_SHAPE;
  // Without "Indices", and for vectors in any case, the number of stored columns is the answer.
  if (!scalar || !has_indices(dset)) {
    *n = static_cast<int>(dims[1]);
    return 1;
  }
  // With "Indices": the columns of the first step that belong somewhere.
  int irank = 0;
  std::vector<hsize_t> idims, imax;
  if (!view(dset, "Indices", irank, idims, imax) || irank != 2) return ERROR_WRONG_KIND_OR_SHAPE;
  long long count = 0;
  std::vector<int> block;
  for (hsize_t c0 = 0; c0 < idims[1]; c0 += kIndexBlock) {
    const hsize_t cn = std::min(idims[1] - c0, kIndexBlock);
    block.assign(cn, -1);
    // Row 0, the first step, stands for all steps, so the result does not depend on a step number.
    const int st = prltReadDset2DIntPortion(dset, "Indices", 0, 1, c0, cn, block.data());
    if (st < 0) return st;
    // Columns marked -1 belong to no output position: a row of {3, 1, -1, 2} counts as 3. The sum
    // is a long long so that the test below can see a total beyond INT_MAX.
    count += std::count_if(block.begin(), block.end(), [](int k) { return k != -1; });
  }
  if (count > INT_MAX) return ERROR_WRONG_KIND_OR_SHAPE;
  *n = static_cast<int>(count);
  return 1;
}

int prlGetDatasetNumcomponents(hid_t dset, int* ncomp) {
  if (!prlpIsDatasetKind(dset, false, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (!view(dset, "Values", rank, dims, maxdims) || rank != 3 || !fits_int(dims[2])) return ERROR_WRONG_KIND_OR_SHAPE;
  *ncomp = static_cast<int>(dims[2]);
  return 1;
}

int prlGetDatasetTimeUnits(hid_t dset, std::string& units) {
  if (!prlpIsDatasetKind(dset, true, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  return prlpReadStringAttribute1(dset, "TimeUnits", units);
}

int prlReadScalarValuesTimestep(hid_t dset, int step, int n, float* values) {
  if (!prlpIsDatasetKind(dset, true, false)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (step < 1 || n < 1) return ERROR_INCORRECT_SIZE;
  const hsize_t row = static_cast<hsize_t>(step - 1);
  // The two ways differ in what they fill: through "Indices" the positions without a column stay
  // as the caller left them, while the direct way reads the first n columns as they are stored.
  if (has_indices(dset)) return read_step_indexed(dset, row, n, 0, values);
  return prltReadDset2DFloatPortion(dset, "Values", row, 1, 0, static_cast<hsize_t>(n), values);
}

int prlReadVectorValuesTimestep(hid_t dset, int step, int n, int ncomp, float* values) {
  if (!prlpIsDatasetKind(dset, false, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (step < 1 || n < 1 || ncomp < 1) return ERROR_INCORRECT_SIZE;
  const hsize_t row = static_cast<hsize_t>(step - 1);
  // As for scalars, but whole points are moved; `values` needs n * ncomp floats in both cases.
  if (has_indices(dset)) return read_step_indexed(dset, row, n, ncomp, values);
  return prltReadDset3DFloatPortion(dset, "Values", row, 1, 0, static_cast<hsize_t>(n), 0,
                                    static_cast<hsize_t>(ncomp), values);
}

int prlReadScalarValuesAtIndex(hid_t dset, int index, int firststep, int nsteps, float* values) {
  if (!prlpIsDatasetKind(dset, true, false)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (index < 1 || firststep < 1 || nsteps < 1) return ERROR_INCORRECT_SIZE;
  const hsize_t row = static_cast<hsize_t>(firststep - 1);
  // Without "Indices" the column is simply index - 1. With it, the column is looked up in the row
  // of firststep and used for all nsteps steps, so the mapping must be the same for all of them.
  hsize_t column = static_cast<hsize_t>(index - 1);
  if (has_indices(dset))
    if (const int st = find_index_column(dset, row, index, column); st < 0) return st;
  return prltReadDset2DFloatPortion(dset, "Values", row, static_cast<hsize_t>(nsteps), column, 1, values);
}

int prlReadVectorValuesAtIndex(hid_t dset, int index, int firststep, int nsteps, int ncomp, float* values) {
  if (!prlpIsDatasetKind(dset, false, true)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (index < 1 || firststep < 1 || nsteps < 1 || ncomp < 1) return ERROR_INCORRECT_SIZE;
  const hsize_t row = static_cast<hsize_t>(firststep - 1);
  hsize_t column = static_cast<hsize_t>(index - 1);
  if (has_indices(dset))
    if (const int st = find_index_column(dset, row, index, column); st < 0) return st;
  return prltReadDset3DFloatPortion(dset, "Values", row, static_cast<hsize_t>(nsteps), column, 1, 0,
                                    static_cast<hsize_t>(ncomp), values);
}

int prlReadScalarValuesAtIndicesFloat(hid_t dset, int npoints, const int* indices, int firststep, int nsteps,
                                      float* values) {
  if (!prlpIsDatasetKind(dset, true, false)) return ERROR_WRONG_KIND_OR_SHAPE;
  if (npoints < 1 || firststep < 1 || nsteps < 1) return ERROR_INCORRECT_SIZE;
  int nt = 0;
  if (const int st = valid_steps(dset, &nt); st < 0) return st;
  // The last step asked for must be valid: firststep 3 with nsteps 2 needs 4 steps. The sum is
  // made as a long long because two large ints could overflow.
  if (static_cast<long long>(firststep) + nsteps - 1 > nt) return ERROR_INCORRECT_SIZE;
  int rank = 0;
  std::vector<hsize_t> dims, maxdims;
  if (!view(dset, "Values", rank, dims, maxdims) || rank != 2) return ERROR_WRONG_KIND_OR_SHAPE;
  std::vector<hsize_t> coords;
  coords.reserve(2 * static_cast<std::size_t>(npoints) * static_cast<std::size_t>(nsteps));
  // The coordinates are listed step by step, with all points of one step together in the order of
  // `indices`. An index outside the stored columns ends the call before anything is read.
  // "Indices" is not consulted, so the indices are stored column numbers counted from 1.
  for (int s = 0; s < nsteps; ++s)
    for (int p = 0; p < npoints; ++p) {
      if (indices[p] < 1 || static_cast<hsize_t>(indices[p]) > dims[1]) return ERROR_INCORRECT_SIZE;
      coords.push_back(static_cast<hsize_t>(firststep - 1 + s));
      coords.push_back(static_cast<hsize_t>(indices[p] - 1));
    }
  // Two coordinates make a point, so half the length of the list is the number of values, npoints
  // * nsteps, that `values` must hold.
  return prltReadWriteDsetFloatPoints(dset, false, "Values", coords.size() / 2, coords.data(), 2, values);
}
