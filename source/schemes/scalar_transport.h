// Transport of the depth-averaged scalars of the flow (salinity, water temperature):
// the pieces their steps, boundaries and initial fields share.
//
// The scalar phi of a wet cell is advanced with the face fluxes F, face depths and face
// viscosity of the flow step just computed,
//   h1 A (phi - phi1)/dt + sum_k [f(D_k, F_k) (phi - phi_k)] = S,
// the conservative form with continuity substituted: the storage takes the old depth
// only, water leaving a cell carries nothing that needs a term, and a uniform field
// stays uniform under any flow. f is the advection scheme's coefficient function
// (upwind: D + max(0, -F)), D = VISKFL / Schmidt * HK * DSXY the diffusive conductance.
// With the three-level scheme the storage is a1 (phi - phi1) - a2 (phi - phi2),
// a1 = THETA_OLD1 h1 A/dt, a2 = THETA_OLD2 h2 A/dt.
// Every step builds its matrix once and iterates on the source alone: each iteration
// copies the fixed source, adds the deferred correction of the advection scheme from
// the latest iterate and solves (equation index 5 of SOLVE, the incomplete factors of
// the first solve kept for the others).
//
// Open boundary faces: with inflow (F < 0) the ghost cell holds the boundary value,
// which enters the fixed source times the face coefficient while the coefficient moves
// into the diagonal; with outflow or no flow the ghost takes the cell's value and the
// face exchanges nothing. Wet cells lose their couplings to dry neighbours; a dry cell
// becomes the mean of its wet active neighbours (of all its active neighbours, weighted
// by DSXY, when none is wet) and keeps its value through the step.
#pragma once

#include <cfloat>

#include <functional>
#include <string>
#include <vector>

#include "schemes/comp_lib.h"
#include "utilities/array.h"

struct Model;
class CardStream;

// ---- Boundary series ----

// The members of a component's string record R that each component names in its own
// way (schemes/scalar_strings.h works on the records).
template <class R>
struct ScalarStringMembers {
  Array1<float> R::*times;  // series times (hours)
  float R::*bnd;            // the string's value now
  Array1<float> R::*bnd0;   // each string cell's value in the initial field
};


// Value of a series at time t (hours): linear between the two records around t; before
// the first record the first value, after the last the last value. `inc` keeps the interval
// last used (INC, 1..ntimes-1) and never moves back. One record is a constant.
// `outside` tells whether t lies outside the records' span.
float SCALAR_SERIES_VALUE(int ntimes, const Array1<float>& times, const Array1<float>& vals, int& inc, float t,
                          bool& outside);

// The values a transported scalar can take, in its unit (none: every finite value).
struct ScalarRange {
  float lo = -FLT_MAX, hi = FLT_MAX;
  const char* unit = "";
};
// True when v lies within the range; the message line "  Allowed: lo to hi unit".
bool SCALAR_IN_RANGE(const ScalarRange& r, float v);
std::string SCALAR_RANGE_TEXT(const ScalarRange& r);

// What a component calls its series in a string's PRYL group and how it reports them.
struct ScalarSeriesNames {
  const char* times;     // "Sal_Times"
  const char* values;    // "Salinity"
  const char* missing;   // the error when the group or its times are missing
  const char* quantity;  // "salinity", for the other messages
  ScalarRange range{};   // the values the series may hold
};

// Reads the series of one string from the group `path` of the PRYL file `file` (the
// group of its cell list). Stops the run naming file, path and string (`label`) when
// the file, the group or the times are missing (message `names.missing`), when the
// values are missing or of another length, not finite or outside `names.range`, or the
// times do not increase strictly; warns when the series is empty.
void SCALAR_BND_SERIES(const std::string& file, const std::string& path, const ScalarSeriesNames& names,
                       const std::string& label, int& ntimes, Array1<float>& times, Array1<float>& vals);

// The Schmidt number of a card: above 0, else the run stops naming the card.
float SCALAR_SCHMIDT_CARD(CardStream& cards);

// One warning listing cards of a component that are read but have no effect on the
// run; nothing when the list is empty.
void SCALAR_WARN_UNUSED_CARDS(const std::string& component, const std::vector<std::string>& cards);

// Reads the lines of a block after its begin card (cards.CARDNAME on entry): blank
// lines and lines whose first word begins with "!" or "#" are passed over, and the
// first word of every other line goes to `line` (also into cards.CARDNAME, so that the
// card parsers read the line again), which returns true at the block's end card. The
// block ends after max_lines lines that are not blank (comment lines count), or at the
// end of the file. (Blocks read to their end card however long use CardBlock.)
void SCALAR_BLOCK_LINES(CardStream& cards, int max_lines, const std::function<bool(const std::string&)>& line);

// ---- The step's system ----

// Storage and face coefficients of the active cells into ACOEF, SP and the fixed
// source su0, by the time scheme of the step (m.time.TIME_ORDER; the three-level form
// needs phi2 and H2). Parallel over the cells.
void SCALAR_COEFFSOURCESINK(Model& m, CoefFunction coef, float schmidt, const Array1<float>& phi1,
                            const Array1<float>& phi2, Array1<float>& su0);

// Wet and dry cells of the assembled system (a parallel pass): a wet cell loses its
// coefficients towards dry cells (ghosts included); a dry cell has no source and
// averages its wet active neighbours (weight 1), or all its active neighbours with the
// DSXY weights when none is wet, never its ghosts; a dry cell without any active
// neighbour is held at its value phi.
void SCALAR_BOUND_WETDRY(Model& m, const Array1<float>& phi, Array1<float>& su0);

// The open faces of one boundary string (serial): inflow takes the value
// r bnd + (1 - r) bnd0(j) of entry j, r the start-up ramp factor; outflow and no flow
// give the ghost the cell's value. The face coefficient ends at 0 in both cases.
void SCALAR_BOUND_STRING(Model& m, int ncells, const Array1<int>& cells, const Array1<int>& faces, float bnd,
                         const Array1<float>& bnd0, Array1<float>& phi, Array1<float>& su0);

// The arrays of one transported scalar (NCELLSD entries each).
struct ScalarFields {
  Array1<float>* phi = nullptr;   // the scalar now, solved in place
  Array1<float>* phi1 = nullptr;  // at the previous step
  Array1<float>* phi2 = nullptr;  // at the step before (three-level scheme only)
  Array1<float>* dx = nullptr;    // gradient work arrays of the corrections
  Array1<float>* dy = nullptr;
  Array1<float>* su0 = nullptr;   // the step's fixed source
  Array1<float>* rs = nullptr;    // residual of each solve
  Array1<float>* save = nullptr;  // phi before the iterations (dry cells keep it)
};

// One scalar's iterations of a step, with the arrays and settings of its component.
struct ScalarSystem {
  const char* header = "";         // line written before the iterations, to both destinations
  const char* quantity = "";       // "salinity", for the stop on a value that is not finite
  ScalarFields f;
  int maxiter = 30;
  float tol = 1.0e-5f;
  bool count_past_limit = false;   // a loop that runs to its limit reports limit + 1
};

// The iterations of a step on the system ACOEF, SP (fixed) and su0: the header, then
// up to `maxiter` solves of SU = su0 plus the deferred correction of the flow's
// advection scheme and the mass the structures deliver (STRUCT_SCALAR_SOURCE), both
// of the latest iterate, at least six unless the limit is lower, ended once RMOM(5)
// falls below `tol`; iteration lines on the screen at 1 and every tenth, the last one
// also in the diagnostic file. Then one Jacobi correction of the wet cells by the
// residual of that system summed in double precision (rs: the residual over the
// diagonal), so that the rounding of the solver does not drift the scalar's mass. Dry
// cells get their values before the step back. A wet cell whose value is not finite
// afterwards stops the run, naming the cell and the time.
void SCALAR_ITERATE(Model& m, const ScalarSystem& s);

// The statistics line of a step over the wet active cells: `avg` mean, `max` "(" cell
// ")=" maximum, `min` "(" cell ")=" minimum, cells by their full-grid id where the grid
// has one, values in 6-column fields with 3 decimals; to the screen and the file.
void SCALAR_STEP_STAT(const Model& m, const Array1<float>& phi, const char* avg, const char* max, const char* min);

// ---- Initial field ----

// The entries of a boundary string and one value of it (the value it holds during a
// fill).
struct ScalarHeldString {
  int ncells = 0;
  const Array1<int>* cells = nullptr;
  const Array1<int>* faces = nullptr;
  float value = 0.0f;
};

// How the initial field is given: 1 a constant `value`, 2 the dataset `path` of the
// PRYL file `file` (`dataset_error` the message when it cannot be read), 3 scattered
// points.
struct ScalarStart {
  int method = 1;
  float value = 0.0f;
  std::string file, path;
  const char* dataset_error = "";
};

// The texts of a component's section of the settings summary.
struct ScalarSummaryTexts {
  const char* off;         // "Salinity Transport:             OFF"
  const char* on;          // "Salinity Transport:             ON"
  const char* constant;    // label of the constant initial value
  const char* iterations;  // label of the iteration limit
};
// The section of the settings summary (screen and diagnostic file): a blank line, on or
// off, then the initial field of `s` (the constant, the dataset, or the scatter file)
// and the iteration limit.
void SCALAR_PRINT(bool on, const ScalarSummaryTexts& t, const ScalarStart& s, const std::string& scatter,
                  int maxiter);

// The arrays of the scalar at 0 (phi2 is made by SCALAR_START_LEVELS).
void SCALAR_ALLOCATE(const Model& m, const ScalarFields& f);
// The initial field of methods 1 and 2 into phi (a dataset's ghosts beyond the faces
// of `strings` take their cells' values).
void SCALAR_START_FIELD(Model& m, const ScalarStart& s, const std::vector<ScalarHeldString>& strings,
                        Array1<float>& phi);
// The older levels from the initial field: phi1, and phi2 when the time scheme can be
// the three-level one.
void SCALAR_START_LEVELS(const Model& m, const ScalarFields& f);
// The ghosts beyond the faces of the strings take their cells' values.
void SCALAR_GHOSTS_FROM_CELLS(const Model& m, const std::vector<ScalarHeldString>& strings, Array1<float>& phi);

// ---- Initial field from scattered points ----

// The texts of one component's scatter fill.
struct ScalarFillTexts {
  const char* not_found;     // "Salinity initial condition scatterset not found: "
  const char* card;          // "  Check TAV-Flow card: SALINITY_IC_ASCII"
  const char* outside;       // "Found salinity initial condition measurement point outside of computational grid"
  const char* title;         // "Salinity Initial Condition"
  const char* columns;       // "          Iteration    Residual"
  ScalarRange range{};       // the values a point may hold
};

// Reads the points of a scatter file (one header line, then x, y and the value per
// line, at most 1000 points, later lines warned of and ignored), turns them into the
// grid frame (origin and angle) and finds the cell of each: the first active cell
// whose extent holds it on Cartesian and telescoping grids, the first polygon that
// holds it on meshes; one screen line (cell, column, row) per point. obs(n, 1..4) =
// x, y, value, cell. A missing file, a file without points, a line that does not begin
// with three finite numbers, a value outside `t.range` and a point outside the grid
// stop the run.
void SCALAR_SCATTER_POINTS(Model& m, const std::string& file, const ScalarFillTexts& t, Array2<float>& obs,
                           int& nobs);
// First guess by inverse squared distance of the points at every cell, ghosts included.
void SCALAR_FIRST_GUESS(const Model& m, const Array2<float>& obs, int nobs, Array1<float>& phi);
// The Laplace fill between the held cells (dry cells at 0, the cells of the strings at
// their string's value, the cells holding points at their value, later rules winning)
// with the DSXY weights between wet active cells: up to 3 maxiter solves, a line every
// fifth, ended once RMOM(5) is at most tol; then every string's ghosts take their
// cells' values. A cell is dry when the depth of the initial water level is below the
// drying depth HDRY.
void SCALAR_LAPLACE_FILL(Model& m, const ScalarFillTexts& t, int maxiter, float tol,
                         const std::vector<ScalarHeldString>& strings, const Array2<float>& obs, int nobs,
                         Array1<float>& phi, Array1<float>& rs);
// The whole fill from the scatter file `file`: its points into obs (nobs), the first
// guess, the clock at the start time, `strings_now` (the strings with their values at
// that time) and the Laplace fill.
void SCALAR_SCATTER_FILL(Model& m, const ScalarFillTexts& t, const std::string& file, int maxiter, float tol,
                         const std::function<std::vector<ScalarHeldString>()>& strings_now, Array2<float>& obs,
                         int& nobs, Array1<float>& phi, Array1<float>& rs);
