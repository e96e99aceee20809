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
int prlKeepDatasetTimes(hid_t file, const char* path, int count);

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

// ---- Meshes ----
hid_t prlCreateGroupForMesh(hid_t parent, const char* path, hid_t* id);
int prlSetNumberOfNodes(hid_t mesh, int n);
int prlSetNumberOfElements(hid_t mesh, int n);
int prlGetNumberOfNodes(hid_t mesh, int* n);
int prlGetNumberOfElements(hid_t mesh, int* n);
int prlSetAllElemsSameType(hid_t mesh, int type);
int prlWriteElemTypes(hid_t mesh, int n, const int* types, int compression);
int prlWriteElemNodeIds(hid_t mesh, int n, int m, const int* ids, int compression);
int prlWriteXNodeLocations(hid_t mesh, int n, const double* x, int compression);
int prlWriteYNodeLocations(hid_t mesh, int n, const double* y);
int prlWriteZNodeLocations(hid_t mesh, int n, const double* z);
int prlReadXNodeLocations(hid_t mesh, int n, double* x);
int prlReadYNodeLocations(hid_t mesh, int n, double* y);
int prlReadZNodeLocations(hid_t mesh, int n, double* z);
int prlAreAllElemsSameType(hid_t mesh, bool* same);
int prlReadElemTypes(hid_t mesh, int n, int* types);
int prlReadElemTypesSingleValue(hid_t mesh, int* type);
int prlGetMaxNodesInElem(hid_t mesh, int* m);
int prlReadElemNodeIds(hid_t mesh, int n, int m, int* ids);
// Property groups of a mesh or grid, opened or else created.
hid_t prlGetGridPropertyGroup(hid_t parent, hid_t* id);
hid_t prlGetMeshNodePropertyGroup(hid_t parent, hid_t* id);
hid_t prlGetMeshElemPropGrp(hid_t parent, hid_t* id);
hid_t prlGetGridCellPropertyGroup(hid_t parent, hid_t* id);
hid_t prlGetGridNodePropertyGroup(hid_t parent, hid_t* id);

// ---- Structured grids ----
hid_t prlCreateGroupForGrid(hid_t parent, const char* path, hid_t* id);
int prlSetGridType(hid_t grid, int type);
int prlSetNumberOfDimensions(hid_t grid, int ndims);
int prlSetNumberCellsInI(hid_t grid, int n);
int prlSetNumberCellsInJ(hid_t grid, int n);
int prlSetNumberCellsInK(hid_t grid, int n);
int prlSetExtrusionType(hid_t grid, int type);
int prlSetOrigin(hid_t grid, double x, double y, double z);
int prlSetOrientation(hid_t grid, int orientation);
int prlSetBearing(hid_t grid, double angle);
int prlSetDip(hid_t grid, double angle);
int prlSetRoll(hid_t grid, double angle);
int prlSetComputationalOrigin(hid_t grid, int origin);
int prlSetUDirection(hid_t grid, int direction);
int prlSetGridCoordsI(hid_t grid, int n, const double* values);
int prlSetGridCoordsJ(hid_t grid, int n, const double* values);
int prlSetGridCoordsK(hid_t grid, int n, const double* values);
int prlWriteExtrudeLayerData(hid_t grid, int layers, int count, const double* values);
int prlGetGridType(hid_t grid, int* type);
int prlGetNumberOfDimensions(hid_t grid, int* ndims);
int prlGetNumberCellsInI(hid_t grid, int* n);
int prlGetNumberCellsInJ(hid_t grid, int* n);
int prlGetNumberCellsInK(hid_t grid, int* n);
int prlGetExtrusionType(hid_t grid, int* type);
int prlGetOrigin(hid_t grid, double* x, double* y, double* z);
int prlGetOrientation(hid_t grid, int* orientation);
int prlGetBearing(hid_t grid, double* angle);
int prlGetDip(hid_t grid, double* angle);
int prlGetRoll(hid_t grid, double* angle);
int prlGetComputationalOrigin(hid_t grid, int* origin);
int prlGetUDirection(hid_t grid, int* direction);
int prlGetGridCoordsI(hid_t grid, int n, double* values);
int prlGetGridCoordsJ(hid_t grid, int n, double* values);
int prlGetGridCoordsK(hid_t grid, int n, double* values);
int prlGetExtrudeNumLayers(hid_t grid, int* layers);
int prlGetExtrudeValues(hid_t grid, int count, double* values);
int prlOriginDefined(hid_t grid, bool* defined);
int prlBearingDefined(hid_t grid, bool* defined);
int prlDipDefined(hid_t grid, bool* defined);
int prlRollDefined(hid_t grid, bool* defined);
int prlComputationalOriginDefined(hid_t grid, bool* defined);
int prlGetUDirectionDefined(hid_t grid, bool* defined);

// ---- Cross-section sets ----
// A set holds the member groups "XSECS", "CrossSectionGeometry", "LineProperties",
// "PointProperties" and "Profiles". Items of one cross section (or one material enum
// group) live in numbered subgroups, counted from 0. Text items are `count` texts of
// `length` characters laid at a stride of length + 1 bytes. Getters give the number of
// values (and for texts the stored size) with the values, sized from the file.
hid_t prlCreateGroupForXsec(hid_t parent, const char* path, hid_t* id);
int prlSetNumOfXsects(hid_t set, int count, int compression);
int prlGetNumOfXsects(hid_t set, int* count);
int prlSetXsectLineEnumGroup(hid_t set, int count, int compression);
int prlGetXsectLineEnumGroup(hid_t set, int* count);

// The items, each a property of one member group (numbered ones take the number).
enum class PrlXsecItem {
  CsId, CsName, ReachName, TopoId, Station, Type, Ptype, CsDbLink, Note,             // "XSECS"
  GeomX, GeomY, GeomD, GeomZ,                                                       // geometry, numbered
  LineId, LineName, LineDesc, LineCategory, LineDefault, LineExclusive,             // line properties
  LineFrom, LineTo, LineFvalue, LineType, LineIvalue,                               // line properties, numbered
  LineEnum, LineEnumId, LineEnumMatId, LineEnumName,                                // material enums, numbered
  PointId, PointName, PointDesc, PointExclusive,                                    // point properties
  PointMeasure, PointType,                                                          // point properties, numbered
  TopoName, TopoDesc,                                                               // profiles
};
bool prlXsecItemNumbered(PrlXsecItem item);
int prlSetXsecInt(hid_t set, PrlXsecItem item, int number, int n, const int* values, int compression);
int prlSetXsecDouble(hid_t set, PrlXsecItem item, int number, int n, const double* values, int compression);
int prlSetXsecText(hid_t set, PrlXsecItem item, int number, int count, int length, const char* texts);
int prlGetXsecInt(hid_t set, PrlXsecItem item, int number, int* n, std::vector<int>& values);
int prlGetXsecDouble(hid_t set, PrlXsecItem item, int number, int* n, std::vector<double>& values);
int prlGetXsecText(hid_t set, PrlXsecItem item, int number, int* count, int* length, std::vector<std::string>& texts);
int prlGetXsecTextLen(hid_t set, PrlXsecItem item, int number, int* count, int* length);

// ---- Geometric paths ----
hid_t prlCreateGeometricPathGroup(hid_t parent, const char* path, const char* guid, int compression, hid_t* id,
                                  double nullvalue);
int prlWriteParticleTimestep(hid_t group, int ndims, double time, int npaths, const double* locations);
int prlGetNumberOfPaths(hid_t group, int* npaths);
int prlGetNumberOfTimes(hid_t group, int* ntimes);
int prlGetPathDimensionality(hid_t group, int* ndims);
int prlGetPathNullVal(hid_t group, double* nullvalue);
int prlGetPathTimesArray(hid_t group, int count, double* times);
int prlReadPathLocationsAtTime(hid_t group, int step, int firstpath, int npaths, double* locations);
int prlReadPathLocsForPart(hid_t group, int path, int firststep, int nsteps, double* locations);
int prlReadPathLocsForParts(hid_t group, int count, const int* paths, int firststep, int nsteps, double* locations);

// ---- Multi-dataset groups ----
hid_t prlCreateMultiDatasetsGroup(hid_t parent, const char* path, const char* guid, hid_t* id);
hid_t prlOpenMultiDatasetsGroup(hid_t meshorgrid, hid_t* id);
int prlGetDatasetsSdoGuid(hid_t group, std::string& guid);
// Opens (or creates) a file and the group below its multi-dataset group that datasets
// are written to. Option 1 creates the file anew, 2 empties the target group of an
// existing file, any other value adds to it. A file that exists but cannot be opened
// as a PRYL file is reported, never replaced.
int prlSetupToWriteDatasets(const char* file, const char* mdpath, const char* inner, const char* guid, int option,
                            hid_t* fileid, hid_t* groupid);
