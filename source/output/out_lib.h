// The PRYL dataset writers: every field the flow model stores in a PRYL file
// (solution datasets, the cell areas, debug datasets, hot-start files, statistics)
// goes through WRITESCALH5 (one scalar field) or WRITEVECH5 (one vector field in the
// grid's own axes).
//
// One call writes one time step of one field: the field is carried from the cells to
// the positions of the file (the full grid of a Cartesian or telescoping grid, with
// -999 where no active cell stands; the nodes of a mesh), the file is opened (created
// when it does not exist), the dataset is created with its attributes on first use
// ("Hours", the compression of the cards: deflate level 1 when on, no filter when
// off; the reference time REFTIME, "nullvalue" -999), the step is appended and
// everything is closed again. No handle is kept between calls. Every library status
// is checked: a file that cannot be opened or created, an existing file that is not
// an HDF5 or not a PRYL file, and a dataset that cannot be created, extended or
// closed stop the run naming the file and the dataset path. The dataset path is the
// group text followed directly by the name (callers pass groups ending in "/"); no
// path or name is cut.
#pragma once

#include <string>
#include <string_view>

#include "PRYL/prl_binding.h"
#include "utilities/array.h"

struct Model;

// Kinds of OPEN_CREATE_DATASET.
enum : int { OUT_DATASET_SCALAR = 1, OUT_DATASET_VECTOR = 2 };

// Cell masks of every writer: OUT_ALL_CELLS writes each cell's value as it is;
// OUT_WET_ONLY writes a dry cell (MAP_CELL_DRY) as the null value of the file, so that
// a field goes out the same way in the PRYL and the text files, in both solvers.
enum : int { OUT_WET_ONLY = 0, OUT_ALL_CELLS = 1 };
// True when cell i goes out as the null value under `mode`: a dry cell of a wet-only
// field.
bool OUT_NULL_CELL(const Model& m, int i, int mode);
// The value of `values` at cell i as a text file writes it under `mode`: the null value
// -999 for a null cell, else the cell's own.
float OUT_CELL_VALUE(const Model& m, const Array1<float>& values, int i, int mode);

// Mode 1 stores every active cell; any other mode stores wet cells only (dry cells
// get the null value). `values` holds one value per cell (NCELLSD on meshes, whose
// nodes also see the ghost cells; at least NCELLS elsewhere); `time` in hours.
void WRITESCALH5(Model& m, const std::string& file, const std::string& group, const std::string& name,
                 const Array1<float>& values, std::string_view units, float time, int mode);
void WRITEVECH5(Model& m, const std::string& file, const std::string& group, const std::string& name,
                const Array1<float>& xvalues, const Array1<float>& yvalues, std::string_view units, float time,
                int mode);

// The same with the time of the step as a double (hours): files whose times must carry
// the clock exactly (hot starts) pass SIM_TIME_SEC / 3600.
void WRITESCALH5_D(Model& m, const std::string& file, const std::string& group, const std::string& name,
                   const Array1<float>& values, std::string_view units, double time, int mode);
void WRITEVECH5_D(Model& m, const std::string& file, const std::string& group, const std::string& name,
                  const Array1<float>& xvalues, const Array1<float>& yvalues, std::string_view units, double time,
                  int mode);

// One step of `n` values exactly as they are (no carrying to grid positions or nodes,
// every value kept) appended to the scalar dataset at `path`: state that a continued
// run must take back as it was (the hot start's flow step and statistics sums).
void WRITEVALSH5_D(Model& m, const std::string& file, const std::string& path, const float* values, int n,
                   std::string_view units, double time);

// Text properties of PRYL files, one text under `name` in the properties of `group`
// (the root of the file when empty; a closing "/" is dropped): written into the open
// file `fid` (the library status, negative on failure), and read from `file` (empty
// when the file, the group or the text is not there or cannot be read).
PrlStatus OUT_PRYL_WRITE_TEXT(PrlId fid, const std::string& group, const std::string& name, const std::string& value);
std::string OUT_PRYL_TEXT(const std::string& file, const std::string& group, const std::string& name);
// Every PRYL file the writers above create is marked with the run that makes it
// (HOT_DEF::RUN_ID, no mark when that is empty): the mark of `file`, empty for a file
// without one (of an earlier version, or made elsewhere).
std::string OUT_PRYL_RUN(const std::string& file);
// The same, "?" for a file whose mark is there but is no text that can be read (a mark of
// no run of this system).
std::string OUT_PRYL_LINE_MARK(const std::string& file);
// Whether the open dataset group `dset` holds a step of `time` (hrs) or a later one,
// within `tol` (hrs).
bool OUT_DATASET_HOLDS_TIME(PrlId dset, double time, double tol);
// Marks the PRYL file `fid`, just created, with the line of runs `run` (HOT_DEF::RUN_ID)
// as every writer of the model marks its files; no mark when `run` is empty. The library
// status, negative on failure.
PrlStatus OUT_PRYL_MARK_RUN(PrlId fid, const std::string& run);

// On an open PRYL file: opens the dataset group at `path`, or creates it as a scalar
// (kind 1) or vector (kind 2) dataset with the writers' attributes; any other kind
// does nothing. `status` is the last library status. A failure to create the dataset
// or any of its attributes stops the run naming `filename` and the path. Nothing is
// written or closed.
void OPEN_CREATE_DATASET(Model& m, PrlId fileid, const std::string& path, PrlId& dset, int kind,
                         std::string_view units, PrlStatus& status, const std::string& filename = "");

// Time-series (TSD) files of the nesting: "TIME_SERIES", then the two names in quotes,
// the column count n + 1, the row count and the start date (MM/DD/YYYY HH:MM:SS of the
// day number `startday`, day 0 = 1899-12-30) in quotes; then one record per call of
// APPEND_TSD: the time (F13.3), a blank and the n values (F11.4 each, 10000 a line).
// OPEN_TSD creates the file anew (an existing file must be a time-series file and no
// input of the run); APPEND_TSD on a missing file stops the run. The start date is a
// double-precision day number, so the header's time of day is exact to the second.
void OPEN_TSD(Model& m, const std::string& file, const std::string& name1, const std::string& name2, int n, int rows,
              double startday);
void APPEND_TSD(Model& m, const std::string& file, int n, float time, const Array1<float>& values);
void APPEND_TSD(Model& m, const std::string& file, int n, float time, const float* values);
// A continued run goes on with the time-series file of the run it continues: the
// header and the records of n values before `time` (s) are kept, the later ones (this
// run writes them again) are dropped. The file must be a time-series file and no input
// of the run.
void KEEP_TSD_BEFORE(Model& m, const std::string& file, int n, float time);

// QEL ASCII files. The super file "<prefix>_sol.sup" lists the xy file "<prefix>.xy"
// (a scatter set of the cell centres in world coordinates, XC and YC of the grid
// set-up, from the last cell down to cell 1) and one "DATA" line per dataset file
// "<prefix>_<short>.dat". A dataset file holds its header, one "TS" block per write
// (cells 1 to n; n the active cells, with the ghost cells in debug mode) and the
// closing "ENDDS"; vectors are turned from grid axes into world axes by the rotation
// of the cell centres, and a value that is not a number (either component of a
// vector) is written as the null value -999 (F12.0); a dry cell of a field written
// with the mask OUT_WET_ONLY holds the value -999, as in the PRYL files. The first write of a run creates the file with its
// header unless the run continues the run that wrote it (HOT_DEF::CONTINUED) and the
// super file lists it; then it extends the file of the earlier run, which must end with
// "ENDDS", after its last block (a block of the run's start time it holds is not
// written again). Every later write replaces "ENDDS" by its block and a new "ENDDS".
void WRITE_SUP_FILE(Model& m, const std::string& prefix);
// The dataset file "<prefix>_<short>.dat".
std::string QEL_DATASET_FILE(const std::string& prefix, const std::string& shortname);
void WRITE_XY_FILE(Model& m, const std::string& prefix, const std::string& name);
void WRITE_SCAL_DAT_FILE(Model& m, const std::string& prefix, const std::string& name, const std::string& shortname,
                         const Array1<float>& values, int mode = OUT_ALL_CELLS);
void WRITE_VEC_DAT_FILE(Model& m, const std::string& prefix, const std::string& name, const std::string& shortname,
                        const Array1<float>& xvalues, const Array1<float>& yvalues, int mode = OUT_ALL_CELLS);
// The number of points of the QEL files (active cells; with ghost cells in debug mode).
int QEL_POINT_COUNT(const Model& m);

// Tecplot files: the snapshot "<prefix>_tecplot.dat" replaced at every call, and the
// history "<prefix>_tecplot.his", one zone per call (the file is started anew by the
// first zone of a run and appended to otherwise, and by a continued run always, after
// its last zone: a zone of the run's start time it holds is not written again). Block packing, every cell
// with the ghost cells; the fields that the PRYL output writes for wet cells only give
// a dry cell -999.
void WRITE_TECPLOT_DAT(Model& m);
void WRITE_TECPLOT_HIS(Model& m);

// Grid axes to world axes: the rotation by which the grid set-up places the cell
// centres XC, YC (the grid angle GRIDANGLE), for every vector written in world axes.
struct GridToWorld {
  float c = 1.0f, s = 0.0f;
  explicit GridToWorld(const Model& m);
  float x(float u, float v) const { return c * u - s * v; }
  float y(float u, float v) const { return s * u + c * v; }
};
// The roller forcing of the wave grid on every flow cell, turned from the wave grid's
// axes onto the flow grid's.
void OUT_ROLLER_FORCING(Model& m, Array1<float>& x, Array1<float>& y);

// World coordinates of cell i: XC, YC where the grid set-up computes them (Cartesian
// and telescoping grids), the cell centre X, Y elsewhere (meshes).
float OUT_WORLD_X(const Model& m, int i);
float OUT_WORLD_Y(const Model& m, int i);
