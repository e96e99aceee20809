// Readers of PRYL datasets onto the model grid: one time step of a scalar or vector
// dataset (step 1, a given step, the last step, or the step nearest a time), and
// one-dimensional property arrays such as the "Times" and values of a series.
//
// Datasets hold one value per position of the grid file's full index space (cells of
// the full Cartesian grid or of a telescoping grid file, nodes of a mesh). On meshes
// every cell receives the mean of its corner nodes; on other grids each position hands
// its value to its active cell. Only active cells are written: ghost cells and cells no
// position maps to keep what the caller put there. Every call opens and closes the file.
//
// Status: 0 success; -2 the dataset group is not in the file (step, last and time
// readers; no message); 3 the step could not be read (step readers); a negative
// library status when READSCALH5 cannot read its values. A missing file, a dataset whose
// values per step differ from the grid's full index space and the other faults named
// below stop the run naming the file and the path. A step time or reference time that
// cannot be read is -999 after a warning.
#pragma once

#include <string>

#include "utilities/array.h"

struct Model;

void READSCALH5(Model& m, const std::string& file, const std::string& path, Array1<float>& values, int& status);
void READVECH5(Model& m, const std::string& file, const std::string& path, Array1<float>& x, Array1<float>& y,
               int& status);
// `time` is the stored time of the step (hours in the model's own files).
void READSCALSTEPH5(Model& m, const std::string& file, const std::string& path, int step, float& time,
                    Array1<float>& values, int& status);
void READVECSTEPH5(Model& m, const std::string& file, const std::string& path, int step, float& time,
                   Array1<float>& x, Array1<float>& y, int& status);
// Seconds per unit of the times of a dataset, from its "TimeUnits" attribute (any unit
// of time under any of its names in the unit table); 0 when the dataset is not in the
// file. Without the attribute (or with an empty one) the times are seconds, with a
// warning naming the file and the dataset unless `warn_missing` is false; a unit that
// is no unit of time stops the run naming the file, the dataset, the unit and the
// names known.
double DATASET_TIME_SECONDS(const std::string& file, const std::string& path, bool warn_missing = true);
void READSCALLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& values,
                    double& reftime, float& time, int& status);
void READVECLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& x,
                   Array1<float>& y, double& reftime, float& time, int& status);
// The same with the stored time as the double the file holds.
void READSCALLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& values,
                    double& reftime, double& time, int& status);
void READVECLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& x,
                   Array1<float>& y, double& reftime, double& time, int& status);
// The step whose time is nearest `time` (ties to the earlier step); a warning when none
// lies within 0.001 of it.
void READSCALTIMEH5(Model& m, const std::string& file, const std::string& path, double time, Array1<float>& values,
                    double& reftime, int& status);
void READVECTIMEH5(Model& m, const std::string& file, const std::string& path, double time, Array1<float>& x,
                   Array1<float>& y, double& reftime, int& status);

// The last step of a dataset that holds `n` values per step as they stand in memory
// (cells in their own order with the ghost cells, no grid positions or nodes): the
// values into `values`, the step's time into `time`. Status 0 read; -2 the dataset is
// not in the file; -3 it holds another number of values per step or no step (nothing
// is read then). A step that cannot be read, or a value that is not finite, stops the
// run naming file and path.
void READVALSLASTH5(const std::string& file, const std::string& path, int n, float* values, double& time,
                    int& status);

// The time of the last step of the dataset group `path` of `file` (hours in the model's
// own files; -1 when the group holds no step); false when the group is not there.
// Times that cannot be read stop the run: output would be appended to a file whose
// contents are unknown.
bool DATASET_LAST_TIME(const std::string& file, const std::string& path, double& last);

// The float property `name` of group `group`: values is created with count entries.
// A missing file, group or property stops the run naming them.
void READ_DATASETH5(const std::string& file, const std::string& group, const std::string& name, int& count,
                    Array1<float>& values);
