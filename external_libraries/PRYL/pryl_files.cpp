// PRYL files and groups: library start and shutdown, creating and opening files with
// their identity ("File Type" = "Pryl"), groups along slash-separated paths with their
// "Grouptype", the search of a file for groups of one kind, and the housekeeping of
// identifiers still open in a file.
//
// Every file is opened with HDF5's strong close degree, so that closing a file also
// closes the groups and datasets still open in it.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>

#include "PRYL/pryl_private.h"

using namespace ERRORDEFINITIONS;

namespace {

struct LibraryState {
  bool started = false;
  bool exit_hook = false;      // the program's exit closes the library (in place of HDF5's hook)
  std::set<hid_t> failed_files;  // files whose close failed (a full disk, a lost device)
  hid_t float_type = -1;
  hid_t double_type = -1;
};

LibraryState& state() {
  static LibraryState s;
  return s;
}

// The library's end at the program's exit. A file whose close failed stays registered
// with state the library can no longer flush or free: touching it, as the library's
// own end does, crashes the program after its error message. Then every other open
// file is closed, so that it is complete, and the failed ones are left to the system.
void close_library_at_exit() {
  const LibraryState& s = state();
  if (s.failed_files.empty()) {
    H5close();
    return;
  }
  const ssize_t n = H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_FILE);
  if (n <= 0) return;
  std::vector<hid_t> ids(static_cast<std::size_t>(n));
  const ssize_t got = H5Fget_obj_ids(H5F_OBJ_ALL, H5F_OBJ_FILE, ids.size(), ids.data());
  for (ssize_t k = 0; k < got; ++k)
    if (s.failed_files.count(ids[static_cast<std::size_t>(k)]) == 0) H5Fclose(ids[static_cast<std::size_t>(k)]);
}

// Closes a file and remembers a failed close for the library's end at exit.
herr_t close_file(hid_t file) {
  const bool open = H5Iis_valid(file) > 0;
  const herr_t st = H5Fclose(file);
  if (st < 0 && open) state().failed_files.insert(file);
  return st;
}

// File-access settings of every file: strong close degree; optionally in memory.
hid_t file_access(bool in_memory) {
  const hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
  if (fapl < 0) return fapl;
  if (H5Pset_fclose_degree(fapl, H5F_CLOSE_STRONG) < 0 ||
      (in_memory && H5Pset_fapl_core(fapl, 10000, false) < 0)) {
    H5Pclose(fapl);
    return -1;
  }
  return fapl;
}

// Start of every file open and create: the library runs, the message stack is empty
// and HDF5 reports into it.
void begin_file_operation() {
  if (!prlpIsInitialized()) prlInitialize();
  prlpClearErrorStack();
  prlpInstallErrorHandler();
}

}  // namespace

// ---- Start and shutdown ----

void prlInitialize() {
  LibraryState& s = state();
  // Before the library's first start its own exit hook gives way to ours.
  if (!s.exit_hook) {
    s.exit_hook = true;
    if (H5dont_atexit() >= 0) std::atexit(close_library_at_exit);
  }
  H5open();
  s.float_type = H5T_IEEE_F32LE;
  s.double_type = H5T_IEEE_F64LE;
  prlpInstallErrorHandler();
  s.started = true;
}

bool prlpIsInitialized() { return state().started; }
hid_t prlpFloatFileType() { return state().float_type; }
hid_t prlpDoubleFileType() { return state().double_type; }

void prlpEnsureStarted() {
  if (!state().started) prlInitialize();
}

void prlpMarkShutDown() { state().started = false; }

int prlGetNumOpenIdentifiers(hid_t file, int* count) {
  const ssize_t n = H5Fget_obj_count(file, H5F_OBJ_ALL);
  const int v = n < 0 ? prlp_status(n) : static_cast<int>(std::min<ssize_t>(n, INT_MAX));
  *count = v;
  return v;
}

namespace {

struct OpenIdentifier {
  hid_t id = -1;
  int kind = 0;      // HDF5's identifier kind: 1 file, 2 group, 3 datatype, 4 dataspace, 5 dataset, 6 attribute
  std::string name;  // as HDF5 reports it; empty for objects without a name
};

int open_identifiers_info(hid_t file, int expected, std::vector<OpenIdentifier>& entries) {
  int count = 0;
  if (prlGetNumOpenIdentifiers(file, &count) != expected) return -2;
  std::vector<hid_t> ids(static_cast<std::size_t>(expected));
  const ssize_t got = H5Fget_obj_ids(file, H5F_OBJ_ALL, ids.size(), ids.data());
  if (got < 0) return prlp_status(got);
  entries.clear();
  for (ssize_t i = 0; i < got; ++i) {
    OpenIdentifier e;
    e.id = ids[static_cast<std::size_t>(i)];
    const H5I_type_t kind = H5Iget_type(e.id);
    if (kind == H5I_BADID) return -3;
    e.kind = static_cast<int>(kind);
    if (kind == H5I_FILE || kind == H5I_GROUP || kind == H5I_DATATYPE || kind == H5I_DATASET || kind == H5I_ATTR) {
      const ssize_t len = H5Iget_name(e.id, nullptr, 0);
      if (len < 0) return prlp_status(len);
      std::vector<char> buf(static_cast<std::size_t>(len) + 1, '\0');
      if (H5Iget_name(e.id, buf.data(), buf.size()) < 0) return -1;
      e.name = buf.data();
    }
    entries.push_back(std::move(e));
  }
  return 1;
}

}  // namespace

int prlCloseOpenIdentifiers(hid_t file) {
  int count = 0;
  if (prlGetNumOpenIdentifiers(file, &count) < 0) return -2;
  if (count > 0) {
    std::vector<OpenIdentifier> entries;
    const int st = open_identifiers_info(file, count, entries);
    if (st < 0) return st;
    // Objects first, the files last: a file closed first would take its objects along.
    std::stable_partition(entries.begin(), entries.end(),
                          [](const OpenIdentifier& e) { return e.kind != H5I_FILE; });
    PrlpQuiet quiet;
    for (const OpenIdentifier& e : entries) {
      switch (e.kind) {
        case H5I_FILE: close_file(e.id); break;
        case H5I_GROUP: H5Gclose(e.id); break;
        case H5I_DATATYPE: H5Tclose(e.id); break;
        case H5I_DATASPACE: H5Sclose(e.id); break;
        case H5I_DATASET: H5Dclose(e.id); break;
        case H5I_ATTR: H5Aclose(e.id); break;
        default: break;
      }
    }
  }
  prlpClearErrorStack();
  return 1;
}

// ---- Files ----

hid_t prlpCreateFile(const char* name, hid_t* id, bool overwrite, bool in_memory) {
  begin_file_operation();
  *id = -1;
  PrlpHandle fapl = prlp_plist(file_access(in_memory));
  if (!fapl.ok()) return fapl.get();
  const hid_t file = H5Fcreate(name, overwrite ? H5F_ACC_TRUNC : H5F_ACC_EXCL, H5P_DEFAULT, fapl.get());
  if (file < 0) return file;
  // The file's identity at the root.
  int st = prlpWriteStringDataset1(file, "File Type", "Pryl");
  if (st >= 0) {
    const float version = PRYLDEFS::PRL_LIBRARY_VERSION;
    const hsize_t dims[1] = {1};
    st = prlpWriteWholeDataset(file, "File Version", prlpFloatFileType(), H5T_NATIVE_FLOAT, 1, dims, H5P_DEFAULT,
                               &version);
  }
  if (st < 0) {
    close_file(file);
    *id = st;
    return st;
  }
  *id = file;
  return file;
}

hid_t prlCreateFile(const char* name, hid_t* id, bool overwrite) { return prlpCreateFile(name, id, overwrite, false); }

hid_t prlOpenFile(const char* name, hid_t* id, bool readonly) {
  begin_file_operation();
  *id = -1;
  {
    PrlpQuiet quiet;  // a missing file is told by the status alone
    if (H5Fis_hdf5(name) <= 0) return ERROR_FILE_NOT_HDF5;
  }
  PrlpHandle fapl = prlp_plist(file_access(false));
  if (!fapl.ok()) return fapl.get();
  const hid_t file = H5Fopen(name, readonly ? H5F_ACC_RDONLY : H5F_ACC_RDWR, fapl.get());
  if (file < 0) return ERROR_FILE_NOT_PRYL;
  std::string type;
  bool exists = prlpLinkExists(file, "File Type");
  if (!exists || prlpReadStringDataset1(file, "File Type", type) < 0 || type != "Pryl") {
    close_file(file);
    return ERROR_FILE_NOT_PRYL;
  }
  *id = file;
  return file;
}

int prlCloseFile(hid_t file) { return close_file(file); }

int prlGetLibraryVersionFile(hid_t file, float* version) {
  return prlpReadWholeDataset1D(file, "File Version", H5T_FLOAT, H5T_NATIVE_FLOAT, 1, version);
}

// ---- Groups ----

hid_t prlpOpenOrCreateGroup(hid_t parent, const char* path, const char* kind) {
  const std::string p = path ? path : "";
  if (p.empty() || p[0] == '/') {
    // No component: the parent itself must be of the kind. It is handed back as an
    // identifier of its own, so that the caller may close it like any other.
    std::string k;
    if (!prlpGroupKind(parent, k) || k != kind) return ERROR_WRONG_KIND_OR_SHAPE;
    return H5Gopen2(parent, ".", H5P_DEFAULT);
  }
  PrlpHandle current;  // the group reached so far (empty: the parent)
  bool created = false;
  std::size_t pos = 0;
  while (pos < p.size()) {
    const std::size_t end = std::min(p.find('/', pos), p.size());
    if (end == pos) break;  // a doubled or trailing "/" ends the walk
    const std::string component = p.substr(pos, end - pos);
    const hid_t at = current.ok() ? current.get() : parent;
    hid_t next;
    {
      PrlpQuiet quiet;
      next = H5Gopen2(at, component.c_str(), H5P_DEFAULT);
    }
    if (next < 0) {
      PrlpHandle gcpl = prlp_plist(H5Pcreate(H5P_GROUP_CREATE));
      if (gcpl.ok()) H5Pset_local_heap_size_hint(gcpl.get(), 1);
      next = H5Gcreate2(at, component.c_str(), H5P_DEFAULT, gcpl.get() >= 0 ? gcpl.get() : H5P_DEFAULT, H5P_DEFAULT);
      if (next < 0) return next;
      created = true;
    }
    current = prlp_group(next);
    pos = end + 1;
  }
  if (created) {
    const int st = prlpWriteStringAttribute(current.get(), pryl_names::GROUPTYPE, kind);
    if (st < 0) return st;
    return current.release();
  }
  std::string k;
  if (!prlpGroupKind(current.get(), k) || k != kind) return ERROR_WRONG_KIND_OR_SHAPE;
  return current.release();
}

hid_t prlCreateGenericGroup(hid_t parent, const char* path, hid_t* id) {
  *id = prlpOpenOrCreateGroup(parent, path, pryl_names::GENERIC);
  return *id;
}

hid_t prlOpenGroup(hid_t parent, const char* path, hid_t* id) {
  *id = H5Gopen2(parent, path, H5P_DEFAULT);
  return *id;
}

int prlCloseGroup(hid_t group) { return H5Gclose(group); }

hid_t prlScalarDatasetGroupId(hid_t parent) { return H5Gopen2(parent, pryl_names::DATASET_SCALAR, H5P_DEFAULT); }
hid_t prlVectorDatasetGroupId(hid_t parent) { return H5Gopen2(parent, pryl_names::DATASET_VECTOR, H5P_DEFAULT); }

int prlpObjectName(hid_t id, std::string& name) {
  const ssize_t len = H5Iget_name(id, nullptr, 0);
  if (len < 0) return prlp_status(len);
  std::vector<char> buf(static_cast<std::size_t>(len) + 1, '\0');
  const ssize_t got = H5Iget_name(id, buf.data(), buf.size());
  if (got < 0) return prlp_status(got);
  name.assign(buf.data());
  return 0;
}

int prlGetGroupAbsolutePathSize(hid_t id, int* size) {
  std::string name;
  const int st = prlpObjectName(id, name);
  if (st < 0) return st;
  if (name.size() > static_cast<std::size_t>(INT_MAX)) return ERROR_WRONG_KIND_OR_SHAPE;
  *size = static_cast<int>(name.size());
  return 1;
}

int prlGetGroupAbsolutePath(hid_t id, int size, std::string& path) {
  if (size < 2) return -1;
  std::string name;
  const int st = prlpObjectName(id, name);
  if (st < 0) return st;
  // The path without its leading slash, plus its NUL, must fit the size given.
  if (name.size() > static_cast<std::size_t>(size)) return ERROR_WRONG_KIND_OR_SHAPE;
  path = name.empty() ? name : name.substr(1);
  return 0;
}

int prlpDeleteGroupMembers(hid_t group) {
  for (;;) {
    H5G_info_t info;
    const herr_t st = H5Gget_info(group, &info);
    if (st < 0) return st;
    if (info.nlinks == 0) return 1;
    const herr_t del = H5Ldelete_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, 0, H5P_DEFAULT);
    if (del < 0) return del;
  }
}

// ---- Typed-group search ----

namespace {

struct Search {
  const char* kind;
  int count = 0;
  int maxlen = 0;
  std::vector<std::string>* list = nullptr;
  int capacity = 0;
  int slotlen = 0;
  std::set<std::pair<unsigned long, haddr_t>> visited;  // groups already searched (hard links may repeat)
};

int search_group(hid_t group, Search& s) {
  H5G_info_t ginfo;
  if (const herr_t st = H5Gget_info(group, &ginfo); st < 0) return st;
  for (hsize_t i = 0; i < ginfo.nlinks; ++i) {
    const ssize_t len = H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, i, nullptr, 0, H5P_DEFAULT);
    if (len < 0) {
      prlpPushError("Error in prlpRecurseCountGroups. The length of a group's name could not be found.");
      return prlp_status(len);
    }
    std::vector<char> buf(static_cast<std::size_t>(len) + 1, '\0');
    H5Lget_name_by_idx(group, ".", H5_INDEX_NAME, H5_ITER_INC, i, buf.data(), buf.size(), H5P_DEFAULT);
    hid_t obj;
    {
      PrlpQuiet quiet;
      H5L_info_t linfo;
      if (H5Lget_info(group, buf.data(), &linfo, H5P_DEFAULT) < 0 || linfo.type != H5L_TYPE_HARD) continue;
      obj = H5Oopen(group, buf.data(), H5P_DEFAULT);
    }
    if (obj < 0) continue;
    if (H5Iget_type(obj) != H5I_GROUP) {
      H5Oclose(obj);
      continue;
    }
    PrlpHandle member = prlp_group(obj);
    H5O_info_t oinfo;
    if (H5Oget_info2(member.get(), &oinfo, H5O_INFO_BASIC) >= 0 &&
        !s.visited.insert({oinfo.fileno, oinfo.addr}).second)
      continue;
    std::string kind;
    const bool typed = prlpGroupKind(member.get(), kind);
    bool descend = !typed;
    if (typed && kind == s.kind) {
      std::string name;
      if (const int st = prlpObjectName(member.get(), name); st < 0) return st;
      const std::string path = name.size() > 0 ? name.substr(1) : name;
      const int need = static_cast<int>(std::min<std::size_t>(path.size() + 1, INT_MAX));
      if (!s.list) {
        ++s.count;
        s.maxlen = std::max(s.maxlen, need);
      } else {
        // A path that finds no slot ends the list as a failure.
        if (static_cast<int>(s.list->size()) >= s.capacity) return ERROR_INCORRECT_SIZE;
        if (need > s.slotlen) return ERROR_WRONG_KIND_OR_SHAPE;
        s.list->push_back(path);
      }
    }
    if (typed && kind == pryl_names::GENERIC) descend = true;
    if (descend) {
      if (const int st = search_group(member.get(), s); st < 0) return st;
    }
  }
  return 1;
}

}  // namespace

int prlpRecurseCountGroups(hid_t start, const char* kind, int* count, int* maxlen, std::vector<std::string>* list,
                           int capacity, int slotlen) {
  PrlpHandle root;
  hid_t group;
  const H5I_type_t t = H5Iget_type(start);
  if (t == H5I_FILE) {
    root = prlp_group(H5Gopen2(start, "/", H5P_DEFAULT));
    if (!root.ok()) return -1;
    group = root.get();
  } else if (t == H5I_GROUP) {
    group = start;
  } else {
    return -1;
  }
  Search s;
  s.kind = kind;
  s.list = list;
  s.capacity = capacity;
  s.slotlen = slotlen;
  if (list) list->clear();
  const int st = search_group(group, s);
  if (st < 0) return st;
  if (count) *count = s.count;
  if (maxlen) *maxlen = s.maxlen;
  return 1;
}

namespace {

int count_groups(hid_t start, const char* kind, int* count, int* maxlen) {
  return prlpRecurseCountGroups(start, kind, count, maxlen, nullptr, 0, 0);
}

// Lists the paths of the groups of one kind, relative to the start object unless it
// is the root.
int list_groups(hid_t start, const char* kind, int count, int maxlen, std::vector<std::string>& paths) {
  std::vector<std::string> found;
  const int st = prlpRecurseCountGroups(start, kind, nullptr, nullptr, &found, count, maxlen);
  if (st < 0) return st;
  if (H5Iget_type(start) == H5I_GROUP) {
    std::string own;
    if (prlpObjectName(start, own) >= 0 && own.size() > 1) {
      const std::string prefix = own.substr(1) + "/";
      for (std::string& p : found)
        if (p.compare(0, prefix.size(), prefix) == 0) p.erase(0, prefix.size());
    }
  }
  paths = std::move(found);
  return 1;
}

}  // namespace

int prlGrpPthsSzForMeshes(hid_t s, int* c, int* m) { return count_groups(s, pryl_names::MESH, c, m); }
int prlGetGroupPathsForMeshes(hid_t s, int c, int m, std::vector<std::string>& p) {
  return list_groups(s, pryl_names::MESH, c, m, p);
}
int prlGrpPthsSzForGrids(hid_t s, int* c, int* m) { return count_groups(s, pryl_names::GRID, c, m); }
int prlGetGroupPathsForGrids(hid_t s, int c, int m, std::vector<std::string>& p) {
  return list_groups(s, pryl_names::GRID, c, m, p);
}
int prlGrpPthsSzForXsecs(hid_t s, int* c, int* m) { return count_groups(s, pryl_names::XSECS, c, m); }
int prlGetGroupPathsForXsecs(hid_t s, int c, int m, std::vector<std::string>& p) {
  return list_groups(s, pryl_names::XSECS, c, m, p);
}
int prlGrpPthsSzForGeomPths(hid_t s, int* c, int* m) { return count_groups(s, pryl_names::GEOMETRIC_PATHS, c, m); }
int prlGrpPthsForGeomPths(hid_t s, int c, int m, std::vector<std::string>& p) {
  return list_groups(s, pryl_names::GEOMETRIC_PATHS, c, m, p);
}
int prlGetGrpPthsSzMltDsets(hid_t s, int* c, int* m) { return count_groups(s, pryl_names::MULTI_DATASETS, c, m); }
int prlGetAllGrpPathsMltDsets(hid_t s, int c, int m, std::vector<std::string>& p) {
  return list_groups(s, pryl_names::MULTI_DATASETS, c, m, p);
}
int prlGetScalarDatasetsInfo(hid_t s, int* c, int* m) { return count_groups(s, pryl_names::DATASET_SCALAR, c, m); }
int prlGetScalarDatasetPaths(hid_t s, int c, int m, std::vector<std::string>& p) {
  return list_groups(s, pryl_names::DATASET_SCALAR, c, m, p);
}
int prlGetVectorDatasetsInfo(hid_t s, int* c, int* m) { return count_groups(s, pryl_names::DATASET_VECTOR, c, m); }
int prlGetVectorDatasetPaths(hid_t s, int c, int m, std::vector<std::string>& p) {
  return list_groups(s, pryl_names::DATASET_VECTOR, c, m, p);
}
