// The PRYL model data file library: PRYL files on HDF5.
//
// A PRYL file is an HDF5 file whose root holds "File Type" = "Pryl" and "File
// Version" = 2.1, with typed groups (string attribute "Grouptype") for properties,
// scalar and vector datasets stored time step by time step, the coordinate system,
// meshes, grids, cross sections, geometric paths and multi-dataset groups. Every
// operation returns a status: zero or positive on success (operations that open or
// create an object return its identifier), negative on failure (pryl_defs.h).
//
// Components outside the library use the PRL_ binding (prl_binding.h); this header
// is the library layer beneath it. Time steps are numbered from 1.
#pragma once

#include <hdf5.h>

#include <string>
#include <vector>

#include "PRYL/pryl_defs.h"

// ---- Library start and shutdown ----
void prlInitialize();
int prlGetNumOpenIdentifiers(hid_t file, int* count);
int prlCloseOpenIdentifiers(hid_t file);

// ---- Files and groups ----
hid_t prlCreateFile(const char* name, hid_t* id, bool overwrite);
hid_t prlOpenFile(const char* name, hid_t* id, bool readonly);
int prlCloseFile(hid_t file);
int prlGetLibraryVersionFile(hid_t file, float* version);
hid_t prlCreateGenericGroup(hid_t parent, const char* path, hid_t* id);
hid_t prlOpenGroup(hid_t parent, const char* path, hid_t* id);
int prlCloseGroup(hid_t group);
hid_t prlScalarDatasetGroupId(hid_t parent);
hid_t prlVectorDatasetGroupId(hid_t parent);
int prlGetGroupAbsolutePathSize(hid_t id, int* size);
int prlGetGroupAbsolutePath(hid_t id, int size, std::string& path);

// Count and list the groups of one "Grouptype" below a file or group. The count gives
// the number of groups and the longest path + 1; a list takes the number of paths it
// may return and the length reserved per path, and fails when they do not suffice.
int prlGrpPthsSzForMeshes(hid_t start, int* count, int* maxlen);
int prlGetGroupPathsForMeshes(hid_t start, int count, int maxlen, std::vector<std::string>& paths);
int prlGrpPthsSzForGrids(hid_t start, int* count, int* maxlen);
int prlGetGroupPathsForGrids(hid_t start, int count, int maxlen, std::vector<std::string>& paths);
int prlGrpPthsSzForXsecs(hid_t start, int* count, int* maxlen);
int prlGetGroupPathsForXsecs(hid_t start, int count, int maxlen, std::vector<std::string>& paths);
int prlGrpPthsSzForGeomPths(hid_t start, int* count, int* maxlen);
int prlGrpPthsForGeomPths(hid_t start, int count, int maxlen, std::vector<std::string>& paths);
int prlGetGrpPthsSzMltDsets(hid_t start, int* count, int* maxlen);
int prlGetAllGrpPathsMltDsets(hid_t start, int count, int maxlen, std::vector<std::string>& paths);
int prlGetScalarDatasetsInfo(hid_t start, int* count, int* maxlen);
int prlGetScalarDatasetPaths(hid_t start, int count, int maxlen, std::vector<std::string>& paths);
int prlGetVectorDatasetsInfo(hid_t start, int* count, int* maxlen);
int prlGetVectorDatasetPaths(hid_t start, int count, int maxlen, std::vector<std::string>& paths);

// ---- Properties ----
hid_t prlCreatePropertyGroup(hid_t parent, hid_t* id);
hid_t prlOpenPropertyGroup(hid_t parent, hid_t* id);
int prlWritePropertyInt(hid_t group, const char* name, int n, const int* values, int compression);
int prlWritePropertyUint(hid_t group, const char* name, int n, const unsigned* values, int compression);
int prlWritePropertyFloat(hid_t group, const char* name, int n, const float* values, int compression);
int prlWritePropertyDouble(hid_t group, const char* name, int n, const double* values, int compression);
// `count` strings of `length` characters, laid at a stride of length + 1 bytes.
int prlWritePropertyString(hid_t group, const char* name, int count, int length, const char* strings);
int prlReadPropertyInt(hid_t group, const char* name, int n, int* values);
int prlReadPropertyFloat(hid_t group, const char* name, int n, float* values);
int prlReadPropertyDouble(hid_t group, const char* name, int n, double* values);
// Reads `count` strings; `maxlen` must be at least their stored size (length + 1).
int prlReadPropertyString(hid_t group, const char* name, int count, int maxlen, std::vector<std::string>& texts);
int prlGetPropertyNumber(hid_t group, const char* name, int* n);
int prlGetPropertyStringLength(hid_t group, const char* name, int* count, int* length);
int prlGetPropertyType(hid_t group, const char* name, int* code);
int prlDoesPropWNameExist(hid_t group, const char* name, bool* exists);

// ---- Scalar and vector datasets ----
hid_t prlCreateScalarDataset(hid_t parent, const char* path, const char* units, const char* timeunits,
                             int compression, hid_t* id);
hid_t prlCreateVectorDataset(hid_t parent, const char* path, const char* units, const char* timeunits,
                             int compression, hid_t* id);
int prlCreateScalarDsetExtndbl(hid_t parent, const char* path, const char* units, const char* timeunits,
                               float fill, int compression, hid_t* id);
int prlExtendScalarDataset(hid_t dset, int newn);

int prlWriteScalarTimestep(hid_t dset, double time, int n, const float* values);
int prlWriteScalarTsMinMax(hid_t dset, double time, int n, const float* values, float vmin, float vmax);
int prlInitializeScalarTimestep(hid_t dset, double time, int n, float vmin, float vmax, hsize_t* step);
int prlWriteScalarTimestepPortion(hid_t dset, int step, int count, int first, const float* values);
int prlWriteVectorTimestep(hid_t dset, double time, int n, int ncomp, const float* values);
int prlWriteVectorTsMinMax(hid_t dset, double time, int n, int ncomp, const float* values, float vmin,
                           float vmax);
int prlInitializeVectorTimestep(hid_t dset, double time, int n, int ncomp, float vmin, float vmax, hsize_t* step);
int prlWriteVectorTimestepPortion(hid_t dset, int step, int npoints, int ncomp, int firstpoint, int firstcomp,
                                  const float* values);
int prlSetDatasetTimestepMinMax(hid_t dset, int step, float vmin, float vmax);
int prlChangeScalarValuesTimestepFloat(hid_t dset, int step, int count, const int* indices, const float* values);
int prlSetDatasetNumTimes(hid_t dset, int numtimes);

int prlInitializeActivityTimestep(hid_t dset, int n, hsize_t* step);
int prlWriteActivityTimestep(hid_t dset, int n, const unsigned char* flags);
int prlWriteActivityTimestepPortion(hid_t dset, hsize_t step, int count, int first, const unsigned char* flags);
int prlReadActivityTimestep(hid_t dset, int step, int n, unsigned char* flags);
int prlReadActiveValsAtIndex(hid_t dset, int index, int firststep, int nsteps, unsigned char* flags);
int prlGetDatasetNumactive(hid_t dset, int* n);

int prlScalarDataLocation(hid_t dset, int loc);
int prlVector2dDataLocs(hid_t dset, int loci, int locj);
int prlVector3dDataLocs(hid_t dset, int loci, int locj, int lock);
int prlVectorsInLocalCoords(hid_t dset);
int prlGetScalarDataLoc(hid_t dset, int* loc);
int prlGetVector2dDataLocs(hid_t dset, int* loci, int* locj);
int prlGetVector3dDataLocs(hid_t dset, int* loci, int* locj, int* lock);
int prlAreVectorsInLocalCoords(hid_t dset, bool* local);

int prlGetDatasetNumTimes(hid_t dset, int* numtimes);
int prlGetDatasetTimes(hid_t dset, int count, double* times);
int prlGetDatasetMins(hid_t dset, int count, float* mins);
int prlGetDatasetMaxs(hid_t dset, int count, float* maxs);
int prlGetDatasetNumvals(hid_t dset, int* n);
int prlGetDatasetNumcomponents(hid_t dset, int* ncomp);
int prlGetDatasetTimeUnits(hid_t dset, std::string& units);
int prlReadScalarValuesTimestep(hid_t dset, int step, int n, float* values);
int prlReadVectorValuesTimestep(hid_t dset, int step, int n, int ncomp, float* values);
int prlReadScalarValuesAtIndex(hid_t dset, int index, int firststep, int nsteps, float* values);
int prlReadVectorValuesAtIndex(hid_t dset, int index, int firststep, int nsteps, int ncomp, float* values);
int prlReadScalarValuesAtIndicesFloat(hid_t dset, int npoints, const int* indices, int firststep, int nsteps,
                                      float* values);

// ---- Coordinates and reference times ----
int prlCreateCoordinateGroup(hid_t parent, hid_t* id);
hid_t prlOpenCoordinateGroup(hid_t parent, hid_t* id);
int prlSetHorizDatum(hid_t coords, int v);
int prlGetHorizDatum(hid_t coords, int* v);
int prlSetHorizUnits(hid_t coords, int v);
int prlGetHorizUnits(hid_t coords, int* v);
int prlSetVertDatum(hid_t coords, int v);
int prlGetVertDatum(hid_t coords, int* v);
int prlSetVertUnits(hid_t coords, int v);
int prlGetVertUnits(hid_t coords, int* v);
int prlSetLat(hid_t coords, int v);
int prlGetLat(hid_t coords, int* v);
int prlSetLon(hid_t coords, int v);
int prlGetLon(hid_t coords, int* v);
int prlSetUtmZone(hid_t coords, int v);
int prlGetUtmZone(hid_t coords, int* v);
int prlSetSpcZone(hid_t coords, int v);
int prlGetSpcZone(hid_t coords, int* v);
int prlSetHpgnArea(hid_t coords, int v);
int prlGetHpgnArea(hid_t coords, int* v);
int prlSetEllipse(hid_t coords, int v);
int prlGetEllipse(hid_t coords, int* v);
int prlSetMajorR(hid_t coords, double v);
int prlGetMajorR(hid_t coords, double* v);
int prlSetMinorR(hid_t coords, double v);
int prlGetMinorR(hid_t coords, double* v);
int prlSetCppLat(hid_t coords, double v);
int prlGetCppLat(hid_t coords, double* v);
int prlSetCppLon(hid_t coords, double v);
int prlGetCppLon(hid_t coords, double* v);
int prlGetCoordVersion(hid_t coords, int* version);
int prlGetWktStringSize(hid_t coords, int* size);
int prlGetWkt(hid_t coords, std::string& wkt);

int prlWriteReftime(hid_t dset, double julian);
int prlGetDatasetReftime(hid_t dset, double* julian);
int prlUseReftime(hid_t dset, bool* used);
int prlCalendarToJulian(bool era, int year, int month, int day, int hour, int minute, int second, double* julian);
int prlJulianToCalendar(bool* era, int* year, int* month, int* day, int* hour, int* minute, int* second,
                        double julian);
