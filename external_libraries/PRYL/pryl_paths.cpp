// Geometric paths and multi-dataset groups in PRYL files.
//
// A geometric-path group ("GEOMETRIC PATHS") stores the d coordinates of p particles
// or path points per time step: "Times" [t] and "Locations" [t x p x d], whose path axis
// widens when a later step has more paths (the earlier steps then read the null value
// "GeompathNullvalue" there), with the running extremes of each coordinate in
// "GeompathMins" and "GeompathMaxs". A multi-dataset group ("MULTI DATASETS") ties its
// dataset groups to a mesh or grid through the GUID text "Guid".
#include <algorithm>

#include "PRYL/pryl_private.h"
#include "PRYL/pryl_timestep.h"
#include "utilities/fileparts.h"

using namespace ERRORDEFINITIONS;

namespace {

// Starting value for the running extremes: any smaller number replaces it as a minimum, and its
// negation works the same way for a maximum.
constexpr double kLargest = 1.7976931348623157e308;

// Returns false only when the dataset cannot be opened, and silently, so callers can use it as an
// existence test. When the dataset opens but its dataspace cannot be read, the result is still
// true, with simple false and dims empty; callers therefore check simple and the rank before they
// index dims.
bool dataset_dims(hid_t g, const char* name, bool& simple, std::vector<hsize_t>& dims) {
  PrlpQuiet quiet;
  PrlpHandle d = prlp_dataset(H5Dopen2(g, name, H5P_DEFAULT));
  if (!d.ok()) return false;
  PrlpHandle s = prlp_space(H5Dget_space(d.get()));
  simple = s.ok() && H5Sis_simple(s.get()) > 0;
  const int rank = s.ok() ? H5Sget_simple_extent_ndims(s.get()) : -1;
  dims.assign(static_cast<std::size_t>(std::max(rank, 0)), 0);
  if (rank > 0) H5Sget_simple_extent_dims(s.get(), dims.data(), nullptr);
  return true;
}

// One of the counters of a path group: a dimension of a simple dataset of known rank.
int path_counter(hid_t g, const char* name, std::size_t rank, std::size_t axis, int* out) {
  bool simple = false;
  std::vector<hsize_t> dims;
  if (!dataset_dims(g, name, simple, dims)) return -1;
  if (!simple) return ERROR_ATTRIBUTE_NOT_SIMPLE;
  // The rank must match exactly before axis is used as an index. On the next line the extent is
  // capped at 2147483647, so a huge dimension cannot turn negative in an int.
  if (dims.size() != rank) return -1;
  *out = static_cast<int>(std::min<hsize_t>(dims[axis], 0x7fffffff));
  return 1;
}

// Gives the readers below a d that is at least 1. The dimension probe itself is silent, so the
// message pushed here is what tells the caller that "Locations" is missing or unusable.
int dimensionality(hid_t g, int* d) {
  if (prlGetPathDimensionality(g, d) < 0 || *d <= 0) {
    prlpPushError("Error-Unable to get particle dimensionality");
    return -1;
  }
  return 1;
}

}  // namespace

// On success the caller owns the group identifier and must close it; on failure *id stays -1. The
// two attributes stored here steer prlWriteParticleTimestep later: it reads the compression at
// every step, and the null value only when it creates "Locations".
hid_t prlCreateGeometricPathGroup(hid_t parent, const char* path, const char* guid, int compression, hid_t* id,
                                  double nullvalue) {
  *id = -1;
  const hid_t g = prlpOpenOrCreateGroup(parent, path, pryl_names::GEOMETRIC_PATHS);
  if (g < 0) {
    prlpPushError("Failure creating Geometric Path Group");
    return g;
  }
  // From here each early return closes the group, until release() hands it to the caller.
  PrlpHandle owned = prlp_group(g);
  if (const int st = prlpWriteStringDataset1(g, "Guid", guid); st < 0) {
    prlpPushError("Failure writing GUID for Geometric Path Group");
    return st;
  }
  if (const int st = prlpWriteIntAttribute(g, "GeompathCompression", 1, &compression); st < 0) {
    prlpPushError("Failure writing compression type for Geometric Path Group");
    return st;
  }
  if (const int st = prlpWriteDoubleAttribute(g, "GeompathNullvalue", 1, &nullvalue); st < 0) {
    prlpPushError("Failure writing NULLVALUE for Geometric Path Group");
    return st;
  }
  *id = owned.release();
  return *id;
}

// Appends one step: the time goes to "Times", p rows of d coordinates go to "Locations", then the
// extremes are updated. The locations array is packed path by path, so coordinate c of path i sits
// at i * d + c. A failure after writing has begun goes through undo, which keeps the two datasets
// at the same number of steps.
int prlWriteParticleTimestep(hid_t g, int d, double time, int p, const double* locations) {
  if (p <= 0) {
    prlpPushError("Error-Trying to save a timestep with 0 Geometric Paths");
    return -1;
  }
  if (d <= 0) return ERROR_INCORRECT_SIZE;
  int compression = 0;
  if (const int st = prlpReadIntAttribute(g, "GeompathCompression", 1, &compression); st < 0) return st;

  // Every check before anything is written.
  bool simple = false;
  std::vector<hsize_t> ldims, tdims;
  const bool has_locations = dataset_dims(g, "Locations", simple, ldims);
  if (has_locations) {
    if (!simple) {
      prlpPushError("Error-Geometric Paths data is not simple");
      return -1;
    }
    // The third axis is created with a fixed maximum, so d has to be the same for every step of
    // the group.
    if (ldims.size() != 3 || ldims[2] != static_cast<hsize_t>(d)) {
      prlpPushError("Error-Can't get Geometric Paths data info");
      return -1;
    }
    // The path count may stay equal or grow. With 5 paths stored, p = 5 or p = 8 is accepted and p
    // = 4 is refused.
    if (static_cast<hsize_t>(p) < ldims[1]) {
      prlpPushError("Error-Can't reduce the number of Geometric Paths");
      return -1;
    }
  }
  bool tsimple = false;
  const bool has_times = dataset_dims(g, "Times", tsimple, tdims);
  if (has_times && (!tsimple || tdims.size() != 1)) return ERROR_WRONG_KIND_OR_SHAPE;
  bool has_min = false, has_max = false;
  prlpAttributeExists(g, "GeompathMins", &has_min);
  prlpAttributeExists(g, "GeompathMaxs", &has_max);
  if (has_min != has_max) {
    prlpPushError("Error-Inconsistend mins and maxes of Geometric Paths");
    return -1;
  }
  double nullvalue = 0.0;
  // The null value is needed only for the first step, because it becomes the fill value when
  // "Locations" is created and stays with the dataset from then on.
  if (!has_locations && prlpReadDoubleAttribute(g, "GeompathNullvalue", 1, &nullvalue) < 0) {
    prlpPushError("Error-Unable to read Geometric Path NullValue");
    return -1;
  }

  // Undo of a step that fails on the way.
  auto undo = [&](int status) {
    PrlpQuiet quiet;
    if (!has_times) {
      H5Ldelete(g, "Times", H5P_DEFAULT);
    } else {
      PrlpHandle t = prlp_dataset(H5Dopen2(g, "Times", H5P_DEFAULT));
      // Setting the extent back to the one read before the write cuts off the appended time. The
      // same is done for "Locations" below, which drops the new row and any widening of the path
      // axis.
      H5Dset_extent(t.get(), tdims.data());
    }
    if (!has_locations) {
      // The creation of "Locations" may be the very call that failed, so the link is looked up
      // before it is deleted.
      if (prlpLinkExists(g, "Locations")) H5Ldelete(g, "Locations", H5P_DEFAULT);
    } else {
      PrlpHandle l = prlp_dataset(H5Dopen2(g, "Locations", H5P_DEFAULT));
      H5Dset_extent(l.get(), ldims.data());
    }
    // Guarantees a negative result, even if the caller passes a status that is zero or positive.
    return status < 0 ? status : -1;
  };

  // The time of the step.
  if (!has_times) {
    const hsize_t dims[1] = {1}, maxdims[1] = {H5S_UNLIMITED}, chunk[1] = {10};
    PrlpHandle t =
        prlp_dataset(prlpCreateChunked(g, "Times", prlpDoubleFileType(), 1, dims, maxdims, chunk, compression));
    if (!t.ok() || H5Dwrite(t.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, &time) < 0) {
      prlpPushError("Error-Unable to write Geometric Path times");
      return undo(-1);
    }
  } else if (const int st = prltAppendDset1DDouble(g, "Times", 1, &time); st < 0) {
    return undo(st);
  }

  // The locations of the step, as a new row.
  const hsize_t up = static_cast<hsize_t>(p), ud = static_cast<hsize_t>(d);
  int st = 0;
  if (!has_locations) {
    // The step and path axes are unlimited so that later steps can extend them. A chunk holds one
    // step of 20 paths, so appending a step starts new chunks and does not rewrite those of
    // earlier steps.
    const hsize_t dims[3] = {1, up, ud}, maxdims[3] = {H5S_UNLIMITED, H5S_UNLIMITED, ud}, chunk[3] = {1, 20, ud};
    PrlpHandle l = prlp_dataset(prlpCreateChunked(g, "Locations", prlpDoubleFileType(), 3, dims, maxdims, chunk,
                                                  compression, H5T_NATIVE_DOUBLE, &nullvalue));
    if (!l.ok()) return undo(prlp_status(l.get()));
    st = H5Dwrite(l.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, locations);
  } else {
    PrlpHandle l = prlp_dataset(H5Dopen2(g, "Locations", H5P_DEFAULT));
    // For example, with 2 steps of 3 paths stored and d = 3, a step of 5 paths extends the dataset
    // from 2 x 3 x 3 to 3 x 5 x 3. Paths 4 and 5 of the first two steps are never written and read
    // as the fill value.
    const hsize_t extent[3] = {ldims[0] + 1, std::max(ldims[1], up), ud};
    if (H5Dset_extent(l.get(), extent) < 0) {
      prlpPushError("Error-Can't extend the space of the Geometric Paths");
      return undo(-1);
    }
    // The file space has to be fetched after the extension; one taken earlier would still have the
    // old extent and could not select the new row.
    PrlpHandle space = prlp_space(H5Dget_space(l.get()));
    // In the same example the selection starts at {2, 0, 0} and covers {1, 5, 3}, which matches
    // the 15 consecutive doubles of the memory space.
    const hsize_t off[3] = {ldims[0], 0, 0}, cnt[3] = {1, up, ud};
    const hsize_t n[1] = {up * ud};
    PrlpHandle mspace = prlp_space(H5Screate_simple(1, n, nullptr));
    st = H5Sselect_hyperslab(space.get(), H5S_SELECT_SET, off, nullptr, cnt, nullptr);
    if (st >= 0) st = H5Dwrite(l.get(), H5T_NATIVE_DOUBLE, mspace.get(), space.get(), H5P_DEFAULT, locations);
  }
  if (st < 0) return undo(st);

  // Running extremes of each coordinate.
  std::vector<double> mins(ud, kLargest), maxs(ud, -kLargest);
  // Continues from the stored extremes; without them the first value of each coordinate sets both.
  // Only the has_min flag is tested, since the check above ensures that both attributes exist or
  // neither does.
  if (has_min) {
    if (prlpReadDoubleAttribute(g, "GeompathMins", d, mins.data()) < 0 ||
        prlpReadDoubleAttribute(g, "GeompathMaxs", d, maxs.data()) < 0)
      return undo(-1);
  }
  // Only the array passed in is scanned, so cells filled by widening the path axis never enter the
  // extremes. A NaN leaves them unchanged, because its comparisons are false and std::min and
  // std::max then keep their first argument.
  for (hsize_t i = 0; i < up; ++i)
    for (hsize_t c = 0; c < ud; ++c) {
      const double v = locations[i * ud + c];
      mins[c] = std::min(mins[c], v);
      maxs[c] = std::max(maxs[c], v);
    }
  if (prlpOverwriteDoubleAttribute(g, "GeompathMins", d, mins.data()) < 0 ||
      prlpOverwriteDoubleAttribute(g, "GeompathMaxs", d, maxs.data()) < 0) {
    if (!has_min) prlpPushError("Error-Can't setup mins and maxes of Geometric Paths");
    return undo(-1);
  }
  return st;
}

int prlGetNumberOfPaths(hid_t g, int* n) { return path_counter(g, "Locations", 3, 1, n); }
int prlGetNumberOfTimes(hid_t g, int* n) { return path_counter(g, "Times", 1, 0, n); }
int prlGetPathDimensionality(hid_t g, int* n) { return path_counter(g, "Locations", 3, 2, n); }
int prlGetPathNullVal(hid_t g, double* v) { return prlpReadDoubleAttribute(g, "GeompathNullvalue", 1, v); }

int prlGetPathTimesArray(hid_t g, int count, double* times) {
  if (count < 0) return ERROR_WRONG_KIND_OR_SHAPE;
  return prltReadDset1DDouble(g, "Times", static_cast<hsize_t>(count), times);
}

// Steps and paths count from 1 here and from 0 in the file. Step 3 with firstpath 2 and npaths 4
// reads offsets 2 and 1 with counts 1 and 4, so locations must have room for 4 * d values.
int prlReadPathLocationsAtTime(hid_t g, int step, int firstpath, int npaths, double* locations) {
  int d = 0;
  if (dimensionality(g, &d) < 0) return -1;
  if (step < 1 || firstpath < 1 || npaths < 1) return ERROR_INCORRECT_SIZE;
  return prltReadDset3DDoublePortion(g, "Locations", static_cast<hsize_t>(step - 1), 1,
                                     static_cast<hsize_t>(firstpath - 1), static_cast<hsize_t>(npaths), 0,
                                     static_cast<hsize_t>(d), locations);
}

// The counterpart of prlReadPathLocationsAtTime: one path over nsteps consecutive steps, filling
// nsteps * d values.
int prlReadPathLocsForPart(hid_t g, int path, int firststep, int nsteps, double* locations) {
  int d = 0;
  if (dimensionality(g, &d) < 0) return -1;
  if (path < 1 || firststep < 1 || nsteps < 1) return ERROR_INCORRECT_SIZE;
  return prltReadDset3DDoublePortion(g, "Locations", static_cast<hsize_t>(firststep - 1),
                                     static_cast<hsize_t>(nsteps), static_cast<hsize_t>(path - 1), 1, 0,
                                     static_cast<hsize_t>(d), locations);
}

int prlReadPathLocsForParts(hid_t g, int count, const int* paths, int firststep, int nsteps, double* locations) {
  int d = 0;
  if (dimensionality(g, &d) < 0) return -1;
  if (count < 1 || firststep < 1 || nsteps < 1) return ERROR_INCORRECT_SIZE;
  // Step by step, the listed paths in the order of the list.
  int st = -1;
  for (int s = 0; s < nsteps; ++s)
    for (int i = 0; i < count; ++i) {
      if (paths[i] < 1) return ERROR_INCORRECT_SIZE;
      // With count = 2 and d = 3, the second listed path of the second step (s = 1, i = 1) lands
      // at (1 * 2 + 1) * 3 = 9. Each path is read on its own, so the list may be unsorted or name
      // a path twice.
      double* out = locations + (static_cast<std::size_t>(s) * count + i) * static_cast<std::size_t>(d);
      st = prltReadDset3DDoublePortion(g, "Locations", static_cast<hsize_t>(firststep - 1 + s), 1,
                                       static_cast<hsize_t>(paths[i] - 1), 1, 0, static_cast<hsize_t>(d), out);
      if (st < 0) return st;
    }
  return st;
}

// ---- Multi-dataset groups ----

hid_t prlCreateMultiDatasetsGroup(hid_t parent, const char* path, const char* guid, hid_t* id) {
  *id = -1;
  const hid_t g = prlpOpenOrCreateGroup(parent, path, pryl_names::MULTI_DATASETS);
  if (g < 0) return g;
  PrlpHandle owned = prlp_group(g);
  if (prlpLinkExists(g, "Guid")) {
    // An existing group belongs to the mesh or grid of its own GUID only.
    std::string old;
    if (prlpReadStringDataset1(g, "Guid", old) < 0 || old != guid) return -1;
  } else if (const int st = prlpWriteStringDataset1(g, "Guid", guid); st < 0) {
    return st;
  }
  *id = owned.release();
  return *id;
}

hid_t prlOpenMultiDatasetsGroup(hid_t meshorgrid, hid_t* id) {
  *id = -1;
  std::string kind;
  // Only a mesh or grid group can hold the "Datasets" group; another kind, or an unreadable one,
  // is refused.
  if (!prlpGroupKind(meshorgrid, kind) || (kind != pryl_names::MESH && kind != pryl_names::GRID)) return -1;
  {
    PrlpQuiet quiet;
    // Looking for an existing group first is silent, since its absence is normal and leads to the
    // creation below. In both cases the caller owns the identifier returned.
    const hid_t g = H5Gopen2(meshorgrid, "Datasets", H5P_DEFAULT);
    if (g >= 0) {
      *id = g;
      return g;
    }
  }
  // The mesh's or grid's own GUID, when it has one, goes to the new group.
  std::vector<std::string> guid;
  {
    PrlpQuiet quiet;
    PrlpHandle props = prlp_group(H5Gopen2(meshorgrid, pryl_names::PROPERTIES, H5P_DEFAULT));
    // A GUID that cannot be read is treated as absent, and the new group is then made without a
    // "Guid" dataset.
    if (props.ok() && prlReadPropertyString(props.get(), "Guid", 1, 37, guid) < 0) guid.clear();
  }
  const hid_t g = prlpOpenOrCreateGroup(meshorgrid, "Datasets", pryl_names::MULTI_DATASETS);
  if (g < 0) return g;
  if (!guid.empty() && prlpWriteStringDataset1(g, "Guid", guid.front().c_str()) < 0) {
    H5Gclose(g);
    return -1;
  }
  *id = g;
  return g;
}

int prlGetDatasetsSdoGuid(hid_t g, std::string& guid) { return prlpReadStringDataset1(g, "Guid", guid); }

// Opens or creates the file, then the multi-dataset group at mdpath, then the optional inner
// group. On success the caller receives and must close both identifiers; on failure both outputs
// are -1.
int prlSetupToWriteDatasets(const char* file, const char* mdpath, const char* inner, const char* guid, int option,
                            hid_t* fileid, hid_t* groupid) {
  *fileid = -1;
  *groupid = -1;
  hid_t f = -1;
  bool created = false;
  if (option == PRYLDEFS::SETUP_NEW_FILE) {
    const hid_t st = prlCreateFile(file, &f, true);
    if (st < 0) return static_cast<int>(st);
    created = true;
  } else if (const hid_t opened = prlOpenFile(file, &f, false); opened < 0) {
    // Only a file that does not exist is created; one that exists but cannot be opened
    // as a PRYL file is reported and left as it is.
    if (file_exists(file)) return static_cast<int>(opened);
    const hid_t st = prlCreateFile(file, &f, false);
    if (st < 0) return static_cast<int>(st);
    created = true;
  }
  // Declared before the group holders, so on an early return the groups are closed first and the
  // file last.
  PrlpHandle fh(f, H5Fclose);

  hid_t md = -1;
  bool md_created = created;
  // A file just created cannot contain the group, so the lookup is made only in one that was
  // already there.
  if (!created) {
    PrlpQuiet quiet;
    md = H5Gopen2(f, mdpath, H5P_DEFAULT);
  }
  if (md >= 0) {
    PrlpHandle mh = prlp_group(md);
    std::string kind, old;
    // A group already at mdpath is reused only if its kind and its GUID both match; otherwise
    // nothing in it is touched.
    if (!prlpGroupKind(md, kind) || kind != pryl_names::MULTI_DATASETS ||
        prlpReadStringDataset1(md, "Guid", old) < 0 || old != guid)
      return -1;
    md = mh.release();
  } else {
    md = prlCreateMultiDatasetsGroup(f, mdpath, guid, &md);
    if (md < 0) return -1;
    md_created = true;
  }
  PrlpHandle mdh = prlp_group(md);

  hid_t target = -1;
  if (inner && *inner) {
    // Tells an inner group that was already there from one made by the next line, because only the
    // former has old members to clear when overwriting.
    const bool existed = !md_created && prlpLinkExists(md, inner);
    target = prlpOpenOrCreateGroup(md, inner, pryl_names::GENERIC);
    if (target < 0) return -1;
    if (existed && option == PRYLDEFS::SETUP_OVERWRITE && prlpDeleteGroupMembers(target) < 0) {
      H5Gclose(target);
      return -1;
    }
  } else {
    if (!md_created && option == PRYLDEFS::SETUP_OVERWRITE) {
      // "Guid" is itself a member of the group and is deleted with the rest, so it has to be
      // written again for later calls to recognise the group.
      if (prlpDeleteGroupMembers(md) < 0 || prlpWriteStringDataset1(md, "Guid", guid) < 0) return -1;
    }
    // Without an inner name the multi-dataset group is itself the target and must stay open. With
    // one, mdh closes the outer group on return.
    target = mdh.release();
  }
  *fileid = fh.release();
  *groupid = target;
  return 1;
}
