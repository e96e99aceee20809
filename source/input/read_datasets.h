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

#include <limits>
#include <string>
#include <vector>

#include "utilities/array.h"

struct Model;

// What a field of the model can hold, for the check of the values a file brings into
// it: LO to HI in UNIT, whole numbers only when WHOLE, and besides NULL_VALUE when
// HAS_NULL (the mark a field holds where it has no value: the -999 of fields
// interpolated between grids, the start of an extreme no sample has reached).
struct VALUE_RANGE {
  double LO = -std::numeric_limits<double>::infinity();
  double HI = std::numeric_limits<double>::infinity();
  std::string UNIT;
  bool WHOLE = false;
  bool HAS_NULL = false;
  float NULL_VALUE = 0.0f;
};
// LO to HI in UNIT, of whole numbers only when `whole`.
VALUE_RANGE VALUE_BETWEEN(double lo, double hi, const std::string& unit, bool whole = false);
// The ranges of a dataset's values: none (finite values only), one for every
// position, one for each position in turn, or, fewer than the positions and dividing
// their number, one for each of as many equal runs of consecutive positions (a dataset
// of several fields of one size one after the other).
using VALUE_RANGES = std::vector<VALUE_RANGE>;

// The check every reader makes of the step it read (`step` of the dataset `path` of
// `file`): n positions of ncomp values each; a value that is not finite, or that lies
// outside the range of its position, stops the run naming the file, the dataset, the
// step, the position (`label`, as "  Cell:") and the value with the range. A position
// whose entry of `taken` is 0 (a full-grid cell no active cell takes its value from:
// the grid's IDMAP) is held to finite values only.
void CHECK_DATASET_VALUES(const std::string& file, const std::string& path, int step, const float* values, int n,
                          int ncomp, const VALUE_RANGES& ranges, const char* label,
                          const Array1<int>* taken = nullptr);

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
// The values of the last step are held to `ranges` (CHECK_DATASET_VALUES) at the
// positions an active cell takes them from. With one range that has a null, the null
// is no value: on a mesh a cell one of whose nodes holds the null (in either component
// of a vector) gets the null, and no mean with it.
void READSCALLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& values,
                    double& reftime, float& time, int& status, const VALUE_RANGES& ranges = {});
void READVECLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& x,
                   Array1<float>& y, double& reftime, float& time, int& status, const VALUE_RANGES& ranges = {});
// The same with the stored time as the double the file holds.
void READSCALLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& values,
                    double& reftime, double& time, int& status, const VALUE_RANGES& ranges = {});
void READVECLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& x,
                   Array1<float>& y, double& reftime, double& time, int& status, const VALUE_RANGES& ranges = {});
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
// is read then). A step that cannot be read, or a value that is not finite or lies
// outside `ranges` (CHECK_DATASET_VALUES), stops the run naming file and path.
void READVALSLASTH5(const std::string& file, const std::string& path, int n, float* values, double& time,
                    int& status, const VALUE_RANGES& ranges = {});

// The time of the last step of the dataset group `path` of `file` (hours in the model's
// own files; -1 when the group holds no step); false when the group is not there.
// Times that cannot be read stop the run: output would be appended to a file whose
// contents are unknown. With `up_to`, the last of the steps before the first later than
// it: the last step the group keeps when it is cut after that time.
bool DATASET_LAST_TIME(const std::string& file, const std::string& path, double& last,
                       double up_to = std::numeric_limits<double>::infinity());

// The float property `name` of group `group`: values is created with count entries.
// A missing file, group or property stops the run naming them.
void READ_DATASETH5(const std::string& file, const std::string& group, const std::string& name, int& count,
                    Array1<float>& values);
