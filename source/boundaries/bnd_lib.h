// Readers of the boundary set-up: the geometry of boundary strings (cells and open
// faces from boundary-id files, PRYL cell lists and mesh nodestrings) and the forcing
// series of the strings (PRYL groups, XY-series and time-series files).
//
// A string's geometry is a list of entries (cell, face): the active cell and the local
// face k of that cell on the open boundary, so that CELL2CELL(k, cell) is the ghost cell
// beyond it. A cell with several open faces occupies several consecutive entries.
// Every fault stops the run with a message naming the string and the file.
//
// Series are returned in single precision with times in hours after the simulation's
// start; per-cell tables are (time, string position), time first.
#pragma once

#include <string>
#include <vector>

#include "model/bnd_def.h"
#include "utilities/array.h"

struct Model;

// How messages name the i-th string of a type (1..10): "Flux string 2".
std::string BND_STRING_LABEL(int type, int i);

// Calls f(type, i, record) for every open boundary string, the types in the order of
// their codes (flux, tidal, single water level, ..., tidal-database water level and
// velocity) and each type's strings in record order.
template <class B, class F>
void BND_FOR_EACH_STRING(B& b, F f) {
  for (int i = 1; i <= b.NQSTR; ++i) f(1, i, b.Q_STR(i));
  for (int i = 1; i <= b.NTHSTR; ++i) f(2, i, b.TH_STR(i));
  for (int i = 1; i <= b.NHSTR; ++i) f(3, i, b.H_STR(i));
  for (int i = 1; i <= b.NMHSTR; ++i) f(4, i, b.MH_STR(i));
  for (int i = 1; i <= b.NMHVSTR; ++i) f(5, i, b.MHV_STR(i));
  for (int i = 1; i <= b.NCSSTR; ++i) f(6, i, b.CS_STR(i));
  for (int i = 1; i <= b.NNHSTR; ++i) f(7, i, b.NH_STR(i));
  for (int i = 1; i <= b.NNHVSTR; ++i) f(8, i, b.NHV_STR(i));
  for (int i = 1; i <= b.NNTHSTR; ++i) f(9, i, b.NTH_STR(i));
  for (int i = 1; i <= b.NNTHVSTR; ++i) f(10, i, b.NTHV_STR(i));
}

// How the messages name one boundary string: its kind and number among the strings of
// its kind ("Flux string 2"), with the boundary-id file and id it was given by.
struct BND_STRING_NAME {
  std::string label;
  std::string file;
  std::string path;
  // "  String: <label> (<file> <path>)".
  std::string line() const;
};

// Stops the run with the lines, then the line naming the string (at most eight lines).
[[noreturn]] void BND_STRING_ERROR(const BND_STRING_NAME& s, std::vector<std::string> lines);

// The number a cell goes by in input files: its full-grid id where the grid has the map
// (Cartesian and telescoping grids), else its cell number.
int BND_CELL_ID(const Model& m, int cell);
// The ids of cells for a message, each after a blank: the first `most` of them, then
// " ... (<n> cells)" when there are more.
std::string BND_CELL_ID_LIST(const Model& m, const std::vector<int>& cells, std::size_t most = 12);

// ---- String geometry ----

// Cells and open faces of one string. The extension of BIDFILE (any letter case)
// chooses the source: "h5" a PRYL group with the integer property "Cells", "bid" a text
// boundary-id file, "2dm" a nodestring of the mesh read as the grid. IDTYPE 1 lists
// cells (full-grid ids), 2 mesh nodes. IDNUM 0 is read from BIDPATH first. Every entry
// must lie on the open boundary (the cell beyond its face a ghost cell).
void READ_BNDSTR(Model& m, const BND_STRING_NAME& s, int IDTYPE, int& IDNUM, int& NCELLS, Array1<int>& CELLS,
                 Array1<int>& FACES);

// String `id` of a text boundary-id file: the string count, then per string a count
// line and its ids (the rest of each count line and of the line of the last id is
// ignored). ids is created with n elements.
void BND_READ_STR_BID(const BND_STRING_NAME& s, const std::string& file, int id, int& n, Array1<int>& ids);
// The property "Cells" of the group `path` of a PRYL file.
void READ_CELLSTR_H5(const BND_STRING_NAME& s, const std::string& file, const std::string& path, int& n,
                     Array1<int>& ids);
// Nodestring `id` of the mesh.
void BND_READ_NODESTR_2DM(const Model& m, const BND_STRING_NAME& s, int id, int& n, Array1<int>& nodes);

// Entries of a cell string from its active cells: the middle cells take each of their
// open faces; an end cell takes, for each open face of its neighbour in the string, its
// own first face of the same direction when that face is open (an end cell beside a
// corner cell takes only the corner's direction it faces the boundary in). A string of
// one cell takes its own open faces.
// ICELLS and NCELLS are replaced by the entries; KFACES is created.
void CELLSTR_BND(Model& m, const BND_STRING_NAME& s, int& NCELLS, Array1<int>& ICELLS, Array1<int>& KFACES);
// Entries of a node string: one per pair of consecutive nodes, the first active cell
// around the first node with a face joining the two. NCELLS = n - 1.
void NODESTR_BND(Model& m, const BND_STRING_NAME& s, int n, const Array1<int>& JNODES, int& NCELLS, Array1<int>& ICELLS,
                 Array1<int>& KFACES);

// ---- Forcing series ----
//
// The file kind comes from the extension (any letter case): "h5" a PRYL group, "xys" an
// XY series (single series only), "tsd" a time series whose first column is seconds
// after the file's start date; it becomes hours after the simulation's start date. A
// file that is missing or of another kind, a missing group or property, times and
// values of different lengths, a series without records and a time-series column count
// that does not fit the string stop the run naming the file, the path and the string.

// The message of a property that cannot be read, with the string.
[[noreturn]] void ERROR_INVALID_DATASET(const BND_STRING_NAME& s, const std::string& file, const std::string& path,
                                        const std::string& name);

// Discharge series: "Times" and "Flow" of a PRYL group, the pairs of an XY series, or
// the first value column of a time series. A rating curve (`stage_curve`: the first
// series the stages, the second the discharges) is not read from a time series, whose
// first column would be shifted as a time.
void READ_FLUXDATA(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int& n,
                   Array1<float>& times, Array1<float>& values, bool stage_curve = false);
// Water-level series: "Times" and "WaterLevel" of a PRYL group, an XY series, or the
// first value column of a time series.
void READ_SNGLWSEDATA(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int& n,
                      Array1<float>& times, Array1<float>& values);
// One water-level series per string entry: in a PRYL group the times ("Times", or
// "WSE_Times" from card-file version 5.0 on) and the subgroup "WSE" with
// "WaterLevel_<id>" per entry (id: the full-grid id of the entry's cell); in a time
// series one value column per entry. WSEDATA is (n, NCELLS).
void READ_MULTIWSEDATA(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int NCELLS,
                       const Array1<int>& ICELLS, int& n, Array1<float>& times, Array2<float>& WSEDATA);
// One velocity series per string entry: in a PRYL group (READ_MULTIVELH5) the times
// ("Times", or "Vel_Times" from version 5.0 on) and the subgroups "Left", "Right",
// "Top" and "Bottom" with "Velocity_<id>": u is the mean of left and right, v of top
// and bottom; in a time series the columns 2j-1 and 2j are u and v of entry j.
void READ_MULTIVELDATA(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int NCELLS,
                       const Array1<int>& ICELLS, int& n, Array1<float>& times, Array2<float>& UDATA,
                       Array2<float>& VDATA);
void READ_MULTIVELH5(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int NCELLS,
                     const Array1<int>& ICELLS, int& n, Array1<float>& times, Array2<float>& UDATA,
                     Array2<float>& VDATA);
