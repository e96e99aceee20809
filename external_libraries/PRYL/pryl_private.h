// Private helpers of the PRYL library: the message stack filled from HDF5's error
// reports, silenced probes, owned HDF5 handles, attribute readers and writers, the
// group-path walk, the typed-group search and the storage rules of the layout.
// Nothing outside external_libraries/PRYL includes this header.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "PRYL/pryl.h"

namespace pryl_names {
inline constexpr const char* GROUPTYPE = "Grouptype";
inline constexpr const char* GENERIC = "Generic";
inline constexpr const char* PROPERTIES = "PROPERTIES";
inline constexpr const char* DATASET_SCALAR = "DATASET SCALAR";
inline constexpr const char* DATASET_VECTOR = "DATASET VECTOR";
inline constexpr const char* COORDINATES = "Coordinates";
inline constexpr const char* MESH = "MESH";
inline constexpr const char* GRID = "GRID";
inline constexpr const char* XSECS = "XSECS";
inline constexpr const char* GEOMETRIC_PATHS = "GEOMETRIC PATHS";
inline constexpr const char* MULTI_DATASETS = "MULTI DATASETS";
}  // namespace pryl_names

// ---- Library state ----
bool prlpIsInitialized();
hid_t prlpFloatFileType();   // IEEE 32-bit little-endian float
hid_t prlpDoubleFileType();  // IEEE 64-bit little-endian float
// Starts the library when it is not started; every entry of the binding calls it so
// that HDF5 reports failures to the message stack only, never to the screen.
void prlpEnsureStarted();
// Forgets the start after HDF5 was shut down, so that the next use starts it again.
void prlpMarkShutDown();
// Held by every routine of the binding for its duration: the library is started.
struct PrlpEnter {
  PrlpEnter() { prlpEnsureStarted(); }
};
// An input text of the binding up to its last non-blank character.
std::string prlpText(std::string_view s);
// A file name of the binding: trimmed, with "\" accepted as a directory separator.
std::string prlpFileName(std::string_view s);

// ---- Message stack ----
void prlpPushError(std::string_view text);
void prlpClearErrorStack();
herr_t prlpHdf5ErrorHandler(hid_t estack, void* client);
herr_t prlpHdf5ErrorWalker(unsigned n, const H5E_error2_t* err, void* client);
// The messages held (for inspection by tests; nothing in the model prints them).
const std::vector<std::string>& prlpErrorStackMessages();
void prlpInstallErrorHandler();

// HDF5's automatic error reporting switched off for the life of the object: an
// expected absence (an optional group, dataset or attribute) leaves no messages.
class PrlpQuiet {
 public:
  PrlpQuiet();
  ~PrlpQuiet();
  PrlpQuiet(const PrlpQuiet&) = delete;
  PrlpQuiet& operator=(const PrlpQuiet&) = delete;

 private:
  H5E_auto2_t func_ = nullptr;
  void* data_ = nullptr;
};

// One HDF5 identifier owned by the holder and closed when it goes out of scope.
class PrlpHandle {
 public:
  using Closer = herr_t (*)(hid_t);
  PrlpHandle() = default;
  PrlpHandle(hid_t id, Closer c) : id_(id), close_(c) {}
  PrlpHandle(PrlpHandle&& o) noexcept : id_(o.id_), close_(o.close_) { o.id_ = -1; }
  PrlpHandle& operator=(PrlpHandle&& o) noexcept {
    if (this != &o) {
      reset();
      id_ = o.id_;
      close_ = o.close_;
      o.id_ = -1;
    }
    return *this;
  }
  PrlpHandle(const PrlpHandle&) = delete;
  PrlpHandle& operator=(const PrlpHandle&) = delete;
  ~PrlpHandle() { reset(); }
  hid_t get() const { return id_; }
  bool ok() const { return id_ >= 0; }
  hid_t release() {
    const hid_t id = id_;
    id_ = -1;
    return id;
  }
  void reset() {
    if (id_ >= 0 && close_) close_(id_);
    id_ = -1;
  }

 private:
  hid_t id_ = -1;
  Closer close_ = nullptr;
};

inline PrlpHandle prlp_dataset(hid_t id) { return PrlpHandle(id, H5Dclose); }
inline PrlpHandle prlp_space(hid_t id) { return PrlpHandle(id, H5Sclose); }
inline PrlpHandle prlp_type(hid_t id) { return PrlpHandle(id, H5Tclose); }
inline PrlpHandle prlp_attr(hid_t id) { return PrlpHandle(id, H5Aclose); }
inline PrlpHandle prlp_group(hid_t id) { return PrlpHandle(id, H5Gclose); }
inline PrlpHandle prlp_plist(hid_t id) { return PrlpHandle(id, H5Pclose); }

// A negative HDF5 result as a status (HDF5 results are -1 in practice).
inline int prlp_status(long long v) { return v < 0 ? (v < -2147483647LL ? -1 : static_cast<int>(v)) : 0; }

// ---- Attributes ----
int prlpWriteIntAttribute(hid_t loc, const char* name, int n, const int* values);
int prlpWriteFloatAttribute(hid_t loc, const char* name, int n, const float* values);
int prlpWriteDoubleAttribute(hid_t loc, const char* name, int n, const double* values);
// Writes a float64 attribute of n values over an existing one, or creates it.
int prlpOverwriteDoubleAttribute(hid_t loc, const char* name, int n, const double* values);
int prlpWriteStringAttribute(hid_t loc, const char* name, const char* text);
int prlpReadIntAttribute(hid_t loc, const char* name, int n, int* out);
int prlpReadFloatAttribute(hid_t loc, const char* name, int n, float* out);
int prlpReadDoubleAttribute(hid_t loc, const char* name, int n, double* out);
int prlpReadStringAttribute(hid_t loc, const char* name, int n, std::vector<std::string>& out);
int prlpReadStringAttribute1(hid_t loc, const char* name, std::string& out);
int prlpAttributeExists(hid_t loc, const char* name, bool* exists);
// One-value forms of the above.
inline int prlpWriteInt1(hid_t loc, const char* name, int v) { return prlpWriteIntAttribute(loc, name, 1, &v); }
inline int prlpReadInt1(hid_t loc, const char* name, int* v) { return prlpReadIntAttribute(loc, name, 1, v); }
inline int prlpWriteDouble1(hid_t loc, const char* name, double v) {
  return prlpWriteDoubleAttribute(loc, name, 1, &v);
}
inline int prlpReadDouble1(hid_t loc, const char* name, double* v) {
  return prlpReadDoubleAttribute(loc, name, 1, v);
}
// Probes silently whether an object (group or dataset) is linked at `name`.
bool prlpLinkExists(hid_t loc, const char* name);
// "Grouptype" of a group, read silently; false when it is absent or unreadable.
bool prlpGroupKind(hid_t group, std::string& kind);
// Whether the group is a scalar or vector dataset group (either when both are allowed).
bool prlpIsDatasetKind(hid_t group, bool scalar, bool vector);

// Strings of a dataset or attribute: fixed-length or variable-length, any padding.
// `type` and `space` belong to the object; `read` reads with a memory type.
struct PrlpStringInfo {
  bool variable = false;
  std::size_t stored = 0;  // bytes per string as stored (fixed-length)
  H5T_cset_t cset = H5T_CSET_ASCII;
};
int prlpStringInfo(hid_t type, PrlpStringInfo& info);
int prlpReadStrings(hid_t obj, bool is_attr, hid_t space, const PrlpStringInfo& info, std::size_t count,
                    std::vector<std::string>& out);

// ---- Datasets of the layout ----
// Creates a one-dimensional string dataset of one text ("File Type", "Guid").
int prlpWriteStringDataset1(hid_t loc, const char* name, const char* text);
// Reads a dataset that must hold exactly one string.
int prlpReadStringDataset1(hid_t loc, const char* name, std::string& out);
// Creates a chunked dataset of a time-indexed layout with its deflate level (-1 none).
hid_t prlpCreateChunked(hid_t loc, const char* name, hid_t ftype, int rank, const hsize_t* dims,
                        const hsize_t* maxdims, const hsize_t* chunk, int compression, hid_t filltype = -1,
                        const void* fill = nullptr);
// Creation settings of a property of n values (chunked and deflated only when the
// level is above 0 and n is 50 or more).
hid_t prlpPropertyDcpl(hsize_t n, int compression);
// Creation settings of a mesh array of n rows.
hid_t prlpMeshArrayDcpl(int rank, const hsize_t* dims, int compression);
// Writes a whole dataset of fixed shape, created with the given settings.
int prlpWriteWholeDataset(hid_t loc, const char* name, hid_t ftype, hid_t mtype, int rank, const hsize_t* dims,
                          hid_t dcpl, const void* data);
// Reads an n-value one-dimensional numeric dataset of the given class.
int prlpReadWholeDataset1D(hid_t loc, const char* name, H5T_class_t cls, hid_t mtype, hsize_t n, void* out);

// ---- Groups ----
// Opens or creates the groups along `path` below `parent`; the last gets `kind`.
// Returns the last group's identifier, or a negative status (-4304 when an existing
// group has another kind).
hid_t prlpOpenOrCreateGroup(hid_t parent, const char* path, const char* kind);
int prlpDeleteGroupMembers(hid_t group);
hid_t prlpCreateFile(const char* name, hid_t* id, bool overwrite, bool in_memory);
// Absolute HDF5 name of an object ("/a/b"), sized from HDF5.
int prlpObjectName(hid_t id, std::string& name);

// Typed-group search: counts (list == nullptr) or lists the groups of `kind`.
int prlpRecurseCountGroups(hid_t start, const char* kind, int* count, int* maxlen,
                           std::vector<std::string>* list, int capacity, int slotlen);
