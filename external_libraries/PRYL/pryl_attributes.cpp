// Attributes and properties of PRYL files, and the small stored datasets of the layout.
//
// Numeric attributes are one-dimensional arrays of n values (int32, float32, float64,
// little-endian); a string attribute holds one null-terminated string of its length
// + 1 bytes. Properties are one-dimensional datasets in a "PROPERTIES" group, chunked
// and deflated only when a level above 0 is asked for and they hold 50 values or more;
// string properties are always one deflated chunk. Readers check type class, shape and
// count before they read, and accept strings of any padding, fixed or variable length.
#include <algorithm>
#include <climits>
#include <cstring>

#include "PRYL/pryl_private.h"

using namespace ERRORDEFINITIONS;

namespace {

// Creates an attribute of n values of `ftype` and writes them.
int create_numeric_attribute(hid_t loc, const char* name, hid_t ftype, hid_t mtype, int n, const void* values) {
  // An attribute must hold at least one value, unlike a property, where write_numeric_property
  // accepts n = 0. This test also keeps a negative n from turning into a huge hsize_t in the cast
  // below.
  if (n <= 0) return ERROR_INCORRECT_SIZE;
  const hsize_t dims[1] = {static_cast<hsize_t>(n)};
  // The current sizes double as the maximum sizes, so the attribute keeps n values for life. To
  // change the count it has to be deleted and created again, as overwrite_numeric_attribute does.
  PrlpHandle space = prlp_space(H5Screate_simple(1, dims, dims));
  if (!space.ok()) return prlp_status(space.get());
  PrlpHandle attr = prlp_attr(H5Acreate2(loc, name, ftype, space.get(), H5P_DEFAULT, H5P_DEFAULT));
  if (!attr.ok()) return prlp_status(attr.get());
  return H5Awrite(attr.get(), mtype, values);
}

// Number of values and class of an existing attribute; false when unreadable.
bool attribute_shape(hid_t attr, hssize_t& npoints, H5T_class_t& cls) {
  // A false result does not stop overwrite_numeric_attribute: it treats an attribute it cannot
  // measure like one of the wrong shape and replaces it.
  PrlpHandle type = prlp_type(H5Aget_type(attr));
  PrlpHandle space = prlp_space(H5Aget_space(attr));
  if (!type.ok() || !space.ok()) return false;
  cls = H5Tget_class(type.get());
  npoints = H5Sget_simple_extent_npoints(space.get());
  return npoints >= 0;
}

// The checks shared by the numeric readers: the type class, then a simple
// one-dimensional space of exactly n values; the codes differ for attributes and
// properties.
int check_numeric(hid_t type, hid_t space, H5T_class_t want, int n, int not_simple, int wrong_count) {
  // The class is compared, not the width or the sign. A float64 attribute therefore passes when
  // floats are wanted, and HDF5 converts the values during the read, while an integer attribute is
  // refused.
  if (H5Tget_class(type) != want) return ERROR_INCORRECT_DATATYPE;
  // The callers pass the space on without testing it, so a failed handle is caught here, before
  // its rank is asked for. A scalar space has a class of its own in HDF5 and is refused too, even
  // when n is 1.
  if (space < 0 || H5Sget_simple_extent_type(space) != H5S_SIMPLE || H5Sget_simple_extent_ndims(space) != 1)
    return not_simple;
  // n is tested for its sign first, because a negative n could otherwise equal the negative status
  // of a failed count.
  if (n < 0 || H5Sget_simple_extent_npoints(space) != n) return wrong_count;
  return 0;
}

// The steps run from cheap to costly: open, look at type and space, then read. `out` must have
// room for n values and is not touched when a check fails; asking for n = 3 of an attribute that
// holds 4 gives ERROR_INCORRECT_SIZE.
int read_numeric_attribute(hid_t loc, const char* name, H5T_class_t want, hid_t mtype, int n, void* out) {
  PrlpHandle attr = prlp_attr(H5Aopen(loc, name, H5P_DEFAULT));
  if (!attr.ok()) return prlp_status(attr.get());
  PrlpHandle type = prlp_type(H5Aget_type(attr.get()));
  if (!type.ok()) return prlp_status(type.get());
  PrlpHandle space = prlp_space(H5Aget_space(attr.get()));
  const int st = check_numeric(type.get(), space.get(), want, n, ERROR_ATTRIBUTE_NOT_SIMPLE, ERROR_INCORRECT_SIZE);
  return st < 0 ? st : H5Aread(attr.get(), mtype, out);
}

// Finds the little-endian file type that belongs to a native memory type. The HDF5 native types
// are handles obtained at run time, so they are compared one by one instead of in a switch, and a
// copy of a type would not be recognised. Whatever is not int, unsigned or float is stored as a
// double.
hid_t property_file_type(hid_t native) {
  if (native == H5T_NATIVE_INT) return H5T_STD_I32LE;
  if (native == H5T_NATIVE_UINT) return H5T_STD_U32LE;
  if (native == H5T_NATIVE_FLOAT) return prlpFloatFileType();
  return prlpDoubleFileType();
}

// Unlike an attribute, a property may be empty. For n = 0 the creation list stays without chunks,
// prlpWriteWholeDataset creates the dataset and returns before it looks at `values`.
int write_numeric_property(hid_t group, const char* name, hid_t mtype, int n, const void* values,
                           int compression) {
  if (n < 0) return ERROR_INCORRECT_SIZE;
  const hsize_t dims[1] = {static_cast<hsize_t>(n)};
  PrlpHandle dcpl = prlp_plist(prlpPropertyDcpl(dims[0], compression));
  if (!dcpl.ok()) return prlp_status(dcpl.get());
  return prlpWriteWholeDataset(group, name, property_file_type(mtype), mtype, 1, dims, dcpl.get(), values);
}

// Both mismatch codes handed to check_numeric are the same here, so a caller cannot tell a wrong
// rank from a wrong count. A wrong type class still has its own code.
int read_numeric_property(hid_t group, const char* name, H5T_class_t want, hid_t mtype, int n, void* out) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  PrlpHandle type = prlp_type(H5Dget_type(dset.get()));
  if (!type.ok()) return prlp_status(type.get());
  PrlpHandle space = prlp_space(H5Dget_space(dset.get()));
  const int st =
      check_numeric(type.get(), space.get(), want, n, ERROR_WRONG_KIND_OR_SHAPE, ERROR_WRONG_KIND_OR_SHAPE);
  // An empty property that passed the checks ends here with 0, and `out` is not used.
  if (st < 0 || n == 0) return st;
  return H5Dread(dset.get(), mtype, H5S_ALL, H5S_ALL, H5P_DEFAULT, out);
}

// A count that came from a file, checked before it sizes anything of the caller's.
bool fits_int(hsize_t v) { return v <= static_cast<hsize_t>(INT_MAX); }

}  // namespace

// ---- Strings ----

int prlpStringInfo(hid_t type, PrlpStringInfo& info) {
  // Fills `info` for prlpReadStrings, which relies on it to choose between its two ways of
  // reading. It has to come first there, since the cset and the stored size cannot be asked of a
  // type that is not a string.
  if (H5Tget_class(type) != H5T_STRING) return ERROR_INCORRECT_DATATYPE;
  const htri_t var = H5Tis_variable_str(type);
  if (var < 0) return prlp_status(var);
  info.variable = var > 0;
  // For a variable-length string HDF5 reports the size of its in-memory pointer, not of the text.
  // It is set to 0 so that nobody takes it for a length; string_property_shape measures the
  // strings themselves instead.
  info.stored = info.variable ? 0 : H5Tget_size(type);
  info.cset = H5Tget_cset(type);
  // A character set that cannot be read does not fail the call; the strings are then read as
  // ASCII.
  if (info.cset < 0) info.cset = H5T_CSET_ASCII;
  return 0;
}

// `count` must be the number of elements in `space`: the buffers are sized by it, while HDF5
// writes the whole extent into them. On success `out` holds exactly `count` strings, and its
// earlier contents are dropped before the read, so a failed read leaves it empty.
int prlpReadStrings(hid_t obj, bool is_attr, hid_t space, const PrlpStringInfo& info, std::size_t count,
                    std::vector<std::string>& out) {
  PrlpHandle mtype = prlp_type(H5Tcopy(H5T_C_S1));
  if (!mtype.ok()) return prlp_status(mtype.get());
  // HDF5 does not convert between character sets, so the memory type takes over the stored one; a
  // UTF-8 string read as ASCII would fail.
  H5Tset_cset(mtype.get(), info.cset);
  herr_t st;
  out.clear();
  if (info.variable) {
    H5Tset_size(mtype.get(), H5T_VARIABLE);
    std::vector<char*> buf(count, nullptr);
    st = is_attr ? H5Aread(obj, mtype.get(), buf.data())
                 : H5Dread(obj, mtype.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, buf.data());
    if (st < 0) return st;
    // An entry that was never written comes back as a null pointer. It becomes an empty string,
    // which keeps the positions in `out` in step with those in the file.
    for (char* s : buf) out.emplace_back(s ? s : "");
    // HDF5 allocated the strings during the read, and `buf` owns just the pointers. The strings go
    // back to HDF5 here, after they were copied and before the pointers are lost.
    H5Dvlen_reclaim(mtype.get(), space, H5P_DEFAULT, buf.data());
    return st;
  }
  // One byte more than stored, because a padded string may fill its field without a NUL. "ABCD" in
  // a field of 4 bytes gets a slot of 5, and the conversion to a null-terminated type then has
  // room for the whole text.
  const std::size_t slot = info.stored + 1;
  H5Tset_size(mtype.get(), slot);
  H5Tset_strpad(mtype.get(), H5T_STR_NULLTERM);
  std::vector<char> buf(count * slot, '\0');
  st = is_attr ? H5Aread(obj, mtype.get(), buf.data())
               : H5Dread(obj, mtype.get(), H5S_ALL, H5S_ALL, H5P_DEFAULT, buf.data());
  if (st < 0) return st;
  // The strings lie one slot apart: with slots of 5 bytes, string 2 starts at byte 10. strnlen
  // ends at the NUL and cannot run into the next slot.
  for (std::size_t i = 0; i < count; ++i) {
    const char* s = buf.data() + i * slot;
    out.emplace_back(s, strnlen(s, slot));
  }
  return st;
}

// ---- Attributes ----

namespace {

// Writes n values over an existing attribute of the same count and class, or replaces
// the attribute, or creates it.
int overwrite_numeric_attribute(hid_t loc, const char* name, hid_t ftype, hid_t mtype, H5T_class_t want, int n,
                                const void* values) {
  // The count is checked before the old attribute is looked at, so a call with a bad n cannot
  // delete anything.
  if (n <= 0) return ERROR_INCORRECT_SIZE;
  bool exists = false;
  prlpAttributeExists(loc, name, &exists);
  if (exists) {
    PrlpHandle attr = prlp_attr(H5Aopen(loc, name, H5P_DEFAULT));
    if (!attr.ok()) return prlp_status(attr.get());
    hssize_t npoints = 0;
    H5T_class_t cls = H5T_NO_CLASS;
    // Writing in place keeps the stored type. Since the class alone is compared, doubles written
    // over a float32 attribute are converted by HDF5 and stay float32 in the file.
    if (attribute_shape(attr.get(), npoints, cls) && npoints == n && cls == want)
      return H5Awrite(attr.get(), mtype, values);
    // The handle is closed before the deletion, so that none is left open on the attribute being
    // removed.
    attr.reset();
    if (const herr_t st = H5Adelete(loc, name); st < 0) return st;
  }
  return create_numeric_attribute(loc, name, ftype, mtype, n, values);
}

}  // namespace

// Integer attributes may be written again and again under one name. The dataset code depends on
// this when it restores or lowers "NumTimes".
int prlpWriteIntAttribute(hid_t loc, const char* name, int n, const int* values) {
  return overwrite_numeric_attribute(loc, name, H5T_STD_I32LE, H5T_NATIVE_INT, H5T_INTEGER, n, values);
}

// Goes straight to the creation, and HDF5 refuses to create an attribute whose name is taken. A
// second write under the same name fails and leaves the first value standing.
int prlpWriteFloatAttribute(hid_t loc, const char* name, int n, const float* values) {
  return create_numeric_attribute(loc, name, prlpFloatFileType(), H5T_NATIVE_FLOAT, n, values);
}

int prlpWriteDoubleAttribute(hid_t loc, const char* name, int n, const double* values) {
  return create_numeric_attribute(loc, name, prlpDoubleFileType(), H5T_NATIVE_DOUBLE, n, values);
}

// The variant for values that change: it reuses or replaces an existing attribute, where
// prlpWriteDoubleAttribute would fail.
int prlpOverwriteDoubleAttribute(hid_t loc, const char* name, int n, const double* values) {
  return overwrite_numeric_attribute(loc, name, prlpDoubleFileType(), H5T_NATIVE_DOUBLE, H5T_FLOAT, n, values);
}

// `text` must not be null, as its length is taken at once. An empty text is stored as one NUL
// byte, which matters because HDF5 has no string type of size 0; "days" gets a type of 5 bytes.
// The space is an array of one element, not a scalar.
int prlpWriteStringAttribute(hid_t loc, const char* name, const char* text) {
  const std::size_t len = std::strlen(text);
  PrlpHandle type = prlp_type(H5Tcopy(H5T_C_S1));
  if (!type.ok()) return prlp_status(type.get());
  H5Tset_size(type.get(), len + 1);
  H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
  const hsize_t dims[1] = {1};
  PrlpHandle space = prlp_space(H5Screate_simple(1, dims, dims));
  if (!space.ok()) return prlp_status(space.get());
  PrlpHandle attr = prlp_attr(H5Acreate2(loc, name, type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT));
  if (!attr.ok()) return prlp_status(attr.get());
  return H5Awrite(attr.get(), type.get(), text);
}

int prlpReadIntAttribute(hid_t loc, const char* name, int n, int* out) {
  return read_numeric_attribute(loc, name, H5T_INTEGER, H5T_NATIVE_INT, n, out);
}

int prlpReadFloatAttribute(hid_t loc, const char* name, int n, float* out) {
  // The existence test comes first so that an absent attribute gives a plain -1 without an attempt
  // to open it. append_core probes for an optional fill value in this way.
  bool exists = false;
  prlpAttributeExists(loc, name, &exists);
  if (!exists) return -1;
  return read_numeric_attribute(loc, name, H5T_FLOAT, H5T_NATIVE_FLOAT, n, out);
}

int prlpReadDoubleAttribute(hid_t loc, const char* name, int n, double* out) {
  return read_numeric_attribute(loc, name, H5T_FLOAT, H5T_NATIVE_DOUBLE, n, out);
}

int prlpReadStringAttribute(hid_t loc, const char* name, int n, std::vector<std::string>& out) {
  PrlpHandle attr = prlp_attr(H5Aopen(loc, name, H5P_DEFAULT));
  if (!attr.ok()) return prlp_status(attr.get());
  PrlpHandle type = prlp_type(H5Aget_type(attr.get()));
  if (!type.ok()) return prlp_status(type.get());
  PrlpStringInfo info;
  if (const int st = prlpStringInfo(type.get(), info); st < 0) return st;
  PrlpHandle space = prlp_space(H5Aget_space(attr.get()));
  if (!space.ok()) return ERROR_ATTRIBUTE_NOT_SIMPLE;
  const H5S_class_t sc = H5Sget_simple_extent_type(space.get());
  // More lenient than the numeric readers: a scalar string counts as an array of one, so files
  // that store their strings either way can be read.
  if (sc == H5S_SCALAR) {
    if (n != 1) return ERROR_INCORRECT_SIZE;
  } else if (sc == H5S_SIMPLE) {
    if (H5Sget_simple_extent_ndims(space.get()) != 1 || n <= 0 || H5Sget_simple_extent_npoints(space.get()) != n)
      return ERROR_INCORRECT_SIZE;
  } else {
    return ERROR_ATTRIBUTE_NOT_SIMPLE;
  }
  // Both accepted branches above leave n positive, so the cast to an unsigned size is exact.
  return prlpReadStrings(attr.get(), true, space.get(), info, static_cast<std::size_t>(n), out);
}

int prlpReadStringAttribute1(hid_t loc, const char* name, std::string& out) {
  std::vector<std::string> texts;
  const int st = prlpReadStringAttribute(loc, name, 1, texts);
  // texts.front() exists because a successful read of n = 1 yields one string. On failure `out`
  // keeps its old value.
  if (st >= 0) out = texts.front();
  return st;
}

// The return value is 1 in all cases; the answer is in *exists. An error from H5Aexists counts as
// absent.
int prlpAttributeExists(hid_t loc, const char* name, bool* exists) {
  PrlpQuiet quiet;
  *exists = H5Aexists(loc, name) > 0;
  return 1;
}

bool prlpLinkExists(hid_t loc, const char* name) {
  PrlpQuiet quiet;
  if (!name || !*name) return false;
  // Two questions in this order: H5Oexists_by_name fails if the link itself is missing, and
  // H5Lexists alone would say yes to a soft link that leads nowhere. True means that the name
  // leads to an object.
  const htri_t link = H5Lexists(loc, name, H5P_DEFAULT);
  if (link <= 0) return false;
  return H5Oexists_by_name(loc, name, H5P_DEFAULT) > 0;
}

bool prlpGroupKind(hid_t group, std::string& kind) {
  PrlpQuiet quiet;
  if (H5Aexists(group, pryl_names::GROUPTYPE) <= 0) return false;
  return prlpReadStringAttribute1(group, pryl_names::GROUPTYPE, kind) >= 0;
}

// The two flags say which kinds the caller accepts: true, true lets either kind of dataset group
// pass, true, false just the scalar one. A group without a readable type attribute is neither.
bool prlpIsDatasetKind(hid_t group, bool scalar, bool vector) {
  std::string kind;
  if (!prlpGroupKind(group, kind)) return false;
  return (scalar && kind == pryl_names::DATASET_SCALAR) || (vector && kind == pryl_names::DATASET_VECTOR);
}

// ---- Stored datasets of the layout ----

int prlpWriteStringDataset1(hid_t loc, const char* name, const char* text) {
  PrlpHandle type = prlp_type(H5Tcopy(H5T_C_S1));
  if (!type.ok()) return prlp_status(type.get());
  H5Tset_size(type.get(), std::strlen(text) + 1);
  H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
  const hsize_t dims[1] = {1};
  // The type serves for file and memory alike, so HDF5 copies strlen + 1 bytes from `text` without
  // converting them.
  return prlpWriteWholeDataset(loc, name, type.get(), type.get(), 1, dims, H5P_DEFAULT, text);
}

int prlpReadStringDataset1(hid_t loc, const char* name, std::string& out) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(loc, name, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  PrlpHandle type = prlp_type(H5Dget_type(dset.get()));
  if (!type.ok()) return prlp_status(type.get());
  PrlpStringInfo info;
  if (const int st = prlpStringInfo(type.get(), info); st < 0) return st;
  PrlpHandle space = prlp_space(H5Dget_space(dset.get()));
  // The number of elements is checked, not the rank, so a scalar string passes as well as a
  // one-element array.
  if (!space.ok() || H5Sget_simple_extent_npoints(space.get()) != 1) return ERROR_INCORRECT_SIZE;
  std::vector<std::string> texts;
  const int st = prlpReadStrings(dset.get(), false, space.get(), info, 1, texts);
  if (st >= 0) out = texts.front();
  return st;
}

// Returns an open dataset that the caller must close, or a negative status. Chunks are needed
// because HDF5 lets a dataset grow in no other layout. A null `fill` leaves the fill value at the
// HDF5 default.
hid_t prlpCreateChunked(hid_t loc, const char* name, hid_t ftype, int rank, const hsize_t* dims,
                        const hsize_t* maxdims, const hsize_t* chunk, int compression, hid_t filltype,
                        const void* fill) {
  PrlpHandle space = prlp_space(H5Screate_simple(rank, dims, maxdims));
  if (!space.ok()) return space.get();
  PrlpHandle dcpl = prlp_plist(H5Pcreate(H5P_DATASET_CREATE));
  if (!dcpl.ok()) return dcpl.get();
  herr_t st = H5Pset_chunk(dcpl.get(), rank, chunk);
  // A negative level leaves the filter out. Level 0 still installs deflate, which then stores the
  // data without compressing it, and levels above 9 are lowered to 9, the highest that deflate
  // knows.
  if (st >= 0 && compression >= 0) st = H5Pset_deflate(dcpl.get(), static_cast<unsigned>(std::min(compression, 9)));
  if (st >= 0 && fill) st = H5Pset_fill_value(dcpl.get(), filltype, fill);
  if (st < 0) return st;
  return H5Dcreate2(loc, name, ftype, space.get(), H5P_DEFAULT, dcpl.get(), H5P_DEFAULT);
}

// The caller owns the returned list. A hundredth of the values goes into a chunk, kept between 10
// and 1000: n = 50 gives 10, n = 5000 gives 50, n = 200000 gives 1000.
hid_t prlpPropertyDcpl(hsize_t n, int compression) {
  const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
  if (dcpl < 0 || compression <= 0 || n < 50) return dcpl;
  const hsize_t chunk[1] = {std::min(n, std::max<hsize_t>(10, std::min<hsize_t>(1000, n / 100)))};
  if (H5Pset_chunk(dcpl, 1, chunk) < 0 || H5Pset_deflate(dcpl, static_cast<unsigned>(std::min(compression, 9))) < 0) {
    // The list is a bare handle here, not a PrlpHandle, so the failing path has to close it
    // itself.
    H5Pclose(dcpl);
    return -1;
  }
  return dcpl;
}

// `rank` must be 1 or 2, since the chunk has two entries. A negative level or an empty array gives
// a contiguous layout; level 0 is chunked at any length, higher levels from 50 rows on. Sizes
// {2500, 3} give chunks of {1000, 3}, whole rows at a time.
hid_t prlpMeshArrayDcpl(int rank, const hsize_t* dims, int compression) {
  const hid_t dcpl = H5Pcreate(H5P_DATASET_CREATE);
  if (dcpl < 0 || compression < 0 || (compression > 0 && dims[0] < 50) || dims[0] == 0) return dcpl;
  hsize_t chunk[2] = {std::min<hsize_t>(dims[0], 1000), rank > 1 ? dims[1] : 1};
  // HDF5 refuses a chunk with a size of 0, so an array without columns keeps the default layout.
  if (rank > 1 && chunk[1] == 0) return dcpl;
  if (H5Pset_chunk(dcpl, rank, chunk) < 0 || H5Pset_deflate(dcpl, static_cast<unsigned>(std::min(compression, 9))) < 0) {
    H5Pclose(dcpl);
    return -1;
  }
  return dcpl;
}

int prlpWriteWholeDataset(hid_t loc, const char* name, hid_t ftype, hid_t mtype, int rank, const hsize_t* dims,
                          hid_t dcpl, const void* data) {
  PrlpHandle space = prlp_space(H5Screate_simple(rank, dims, dims));
  if (!space.ok()) return prlp_status(space.get());
  PrlpHandle dset = prlp_dataset(H5Dcreate2(loc, name, ftype, space.get(), H5P_DEFAULT, dcpl, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  // An empty dataset is complete once it is created; `data` may be null then.
  if (H5Sget_simple_extent_npoints(space.get()) == 0) return 0;
  return H5Dwrite(dset.get(), mtype, H5S_ALL, H5S_ALL, H5P_DEFAULT, data);
}

int prlpReadWholeDataset1D(hid_t loc, const char* name, H5T_class_t cls, hid_t mtype, hsize_t n, void* out) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(loc, name, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  PrlpHandle type = prlp_type(H5Dget_type(dset.get()));
  PrlpHandle space = prlp_space(H5Dget_space(dset.get()));
  // All mismatches share one code. A failed count is negative and turns into a huge number in the
  // cast, so it cannot equal a sensible n.
  if (!type.ok() || !space.ok() || H5Tget_class(type.get()) != cls ||
      H5Sget_simple_extent_type(space.get()) != H5S_SIMPLE || H5Sget_simple_extent_ndims(space.get()) != 1 ||
      static_cast<hsize_t>(H5Sget_simple_extent_npoints(space.get())) != n)
    return ERROR_WRONG_KIND_OR_SHAPE;
  if (n == 0) return 0;
  return H5Dread(dset.get(), mtype, H5S_ALL, H5S_ALL, H5P_DEFAULT, out);
}

// ---- Properties ----

hid_t prlCreatePropertyGroup(hid_t parent, hid_t* id) {
  *id = prlpOpenOrCreateGroup(parent, pryl_names::PROPERTIES, pryl_names::PROPERTIES);
  // The same handle is returned and stored in *id, so it must be closed once, not twice. A
  // negative value in both places means failure.
  return *id;
}

hid_t prlOpenPropertyGroup(hid_t parent, hid_t* id) {
  *id = H5Gopen2(parent, pryl_names::PROPERTIES, H5P_DEFAULT);
  return *id;
}

int prlWritePropertyInt(hid_t group, const char* name, int n, const int* values, int compression) {
  return write_numeric_property(group, name, H5T_NATIVE_INT, n, values, compression);
}

int prlWritePropertyUint(hid_t group, const char* name, int n, const unsigned* values, int compression) {
  return write_numeric_property(group, name, H5T_NATIVE_UINT, n, values, compression);
}

int prlWritePropertyFloat(hid_t group, const char* name, int n, const float* values, int compression) {
  return write_numeric_property(group, name, H5T_NATIVE_FLOAT, n, values, compression);
}

int prlWritePropertyDouble(hid_t group, const char* name, int n, const double* values, int compression) {
  return write_numeric_property(group, name, H5T_NATIVE_DOUBLE, n, values, compression);
}

// `strings` is one flat buffer of count fields, each length + 1 bytes wide. With count = 3 and
// length = 4 it has 15 bytes, and string 2 starts at byte 10.
int prlWritePropertyString(hid_t group, const char* name, int count, int length, const char* strings) {
  if (count <= 0 || length < 0) return ERROR_INCORRECT_SIZE;
  PrlpHandle type = prlp_type(H5Tcopy(H5T_C_S1));
  if (!type.ok()) return prlp_status(type.get());
  H5Tset_size(type.get(), static_cast<std::size_t>(length) + 1);
  H5Tset_strpad(type.get(), H5T_STR_NULLTERM);
  // One chunk of all the strings, deflated at the strongest level.
  const hsize_t dims[1] = {static_cast<hsize_t>(count)};
  PrlpHandle dcpl = prlp_plist(H5Pcreate(H5P_DATASET_CREATE));
  if (!dcpl.ok()) return prlp_status(dcpl.get());
  if (H5Pset_chunk(dcpl.get(), 1, dims) < 0 || H5Pset_deflate(dcpl.get(), 9) < 0) return -1;
  return prlpWriteWholeDataset(group, name, type.get(), type.get(), 1, dims, dcpl.get(), strings);
}

// An unsigned property passes too, because signed and unsigned integers share a class. HDF5 clips
// a stored value above INT_MAX to INT_MAX in the conversion.
int prlReadPropertyInt(hid_t group, const char* name, int n, int* values) {
  return read_numeric_property(group, name, H5T_INTEGER, H5T_NATIVE_INT, n, values);
}

int prlReadPropertyFloat(hid_t group, const char* name, int n, float* values) {
  return read_numeric_property(group, name, H5T_FLOAT, H5T_NATIVE_FLOAT, n, values);
}

int prlReadPropertyDouble(hid_t group, const char* name, int n, double* values) {
  return read_numeric_property(group, name, H5T_FLOAT, H5T_NATIVE_DOUBLE, n, values);
}

namespace {

// Opens a string property and finds its count and the size one string needs with its
// NUL (for variable-length strings the longest one read + 1).
int string_property_shape(hid_t dset, PrlpStringInfo& info, hsize_t& count, std::size_t& size,
                          std::vector<std::string>* texts) {
  PrlpHandle type = prlp_type(H5Dget_type(dset));
  if (!type.ok()) return prlp_status(type.get());
  if (const int st = prlpStringInfo(type.get(), info); st < 0) return st;
  PrlpHandle space = prlp_space(H5Dget_space(dset));
  if (!space.ok() || H5Sget_simple_extent_type(space.get()) != H5S_SIMPLE ||
      H5Sget_simple_extent_ndims(space.get()) != 1)
    return ERROR_ATTRIBUTE_NOT_SIMPLE;
  // `count` is a single number and the call writes one size per dimension, so the test for rank 1
  // above has to stay in front of it.
  H5Sget_simple_extent_dims(space.get(), &count, nullptr);
  if (!fits_int(count)) return ERROR_WRONG_KIND_OR_SHAPE;
  size = info.stored;
  // For fixed-length strings the type already tells the size, and nothing is read unless the
  // caller wants the texts. Variable-length strings have to be read just to be measured.
  if (info.variable || texts) {
    std::vector<std::string> local;
    std::vector<std::string>& t = texts ? *texts : local;
    const int st = prlpReadStrings(dset, false, space.get(), info, count, t);
    if (st < 0) return st;
    if (info.variable) {
      // Starts at 1, the room for the NUL, so a property without strings still reports a usable
      // size.
      size = 1;
      for (const auto& s : t) size = std::max(size, s.size() + 1);
    }
  }
  return 0;
}

}  // namespace

int prlReadPropertyString(hid_t group, const char* name, int count, int maxlen, std::vector<std::string>& texts) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  PrlpStringInfo info;
  hsize_t n = 0;
  std::size_t size = 0;
  std::vector<std::string> read;
  const int st = string_property_shape(dset.get(), info, n, size, &read);
  if (st == ERROR_INCORRECT_DATATYPE) return st;
  // The shared helper answers with an attribute code; it is translated so that this reader reports
  // a bad shape like the numeric property readers.
  if (st == ERROR_ATTRIBUTE_NOT_SIMPLE) return ERROR_WRONG_KIND_OR_SHAPE;
  if (st < 0) return st;
  // maxlen includes the NUL: strings written with length = 4 are stored in 5 bytes and need maxlen
  // of 5 or more. The count must match exactly.
  if (maxlen < 0 || static_cast<std::size_t>(maxlen) < size || count < 0 || n != static_cast<hsize_t>(count))
    return ERROR_WRONG_KIND_OR_SHAPE;
  // The result is handed over after the last check, so `texts` is unchanged whenever the call
  // fails.
  texts = std::move(read);
  return 0;
}

int prlGetPropertyNumber(hid_t group, const char* name, int* n) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  PrlpHandle space = prlp_space(H5Dget_space(dset.get()));
  if (!space.ok()) return ERROR_ATTRIBUTE_NOT_SIMPLE;
  const H5S_class_t sc = H5Sget_simple_extent_type(space.get());
  if (sc == H5S_SCALAR) {
    *n = 1;
    return 1;
  }
  if (sc != H5S_SIMPLE) return ERROR_ATTRIBUTE_NOT_SIMPLE;
  const int rank = H5Sget_simple_extent_ndims(space.get());
  if (rank < 1) return ERROR_ATTRIBUTE_NOT_SIMPLE;
  // Any rank from 1 up is accepted, and the first dimension is the answer, not the number of
  // elements: a 200 x 3 property reports 200.
  std::vector<hsize_t> dims(static_cast<std::size_t>(rank));
  H5Sget_simple_extent_dims(space.get(), dims.data(), nullptr);
  if (!fits_int(dims[0])) return ERROR_WRONG_KIND_OR_SHAPE;
  *n = static_cast<int>(dims[0]);
  return 1;
}

int prlGetPropertyStringLength(hid_t group, const char* name, int* count, int* length) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  PrlpStringInfo info;
  hsize_t n = 0;
  std::size_t size = 0;
  // With no vector for the texts, the helper reads strings just when their length varies. For "ab"
  // and "abcd" of variable length the result is count 2 and length 5.
  const int st = string_property_shape(dset.get(), info, n, size, nullptr);
  if (st < 0) return st;
  if (size > static_cast<std::size_t>(INT_MAX)) return ERROR_WRONG_KIND_OR_SHAPE;
  *count = static_cast<int>(n);
  *length = static_cast<int>(size);
  return 1;
}

int prlGetPropertyType(hid_t group, const char* name, int* code) {
  PrlpHandle dset = prlp_dataset(H5Dopen2(group, name, H5P_DEFAULT));
  if (!dset.ok()) return prlp_status(dset.get());
  PrlpHandle type = prlp_type(H5Dget_type(dset.get()));
  if (!type.ok()) return prlp_status(type.get());
  *code = PRYLDEFS::PROPERTY_TYPE_OTHER;
  switch (H5Tget_class(type.get())) {
    case H5T_INTEGER: {
      const H5T_sign_t sign = H5Tget_sign(type.get());
      if (sign == H5T_SGN_2) *code = PRYLDEFS::PROPERTY_TYPE_INT;
      if (sign == H5T_SGN_NONE) *code = PRYLDEFS::PROPERTY_TYPE_UINT;
      break;
    }
    case H5T_FLOAT: {
      const std::size_t size = H5Tget_size(type.get());
      if (size == 4) *code = PRYLDEFS::PROPERTY_TYPE_FLOAT;
      if (size == 8) *code = PRYLDEFS::PROPERTY_TYPE_DOUBLE;
      break;
    }
    case H5T_STRING: *code = PRYLDEFS::PROPERTY_TYPE_STRING; break;
    default: break;
  }
  return 1;
}

int prlDoesPropWNameExist(hid_t group, const char* name, bool* exists) {
  PrlpQuiet quiet;
  // H5Dopen2 opens datasets only, so a group of that name counts as not existing. As in
  // prlpAttributeExists, the answer is in *exists and not in the return value.
  const hid_t dset = H5Dopen2(group, name, H5P_DEFAULT);
  *exists = dset >= 0;
  if (dset >= 0) H5Dclose(dset);
  return 1;
}
