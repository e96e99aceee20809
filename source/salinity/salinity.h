// Salinity transport: depth-averaged salinity carried by the flow of each implicit
// step, with the open boundary strings of the flow as salinity boundaries, the
// exchange through hydraulic structures and an initial field from a constant, a
// dataset or a Laplace fill between scattered measurements.
//
// The step (SAL_IMP) follows the flow step: boundary values of the new time
// (BNDSALEVAL), the system of the step (COEFFSOURCESINK_SAL), its wet/dry, boundary and
// structure terms (BOUND_SAL with STRUCT_SAL), iterations with the deferred correction
// of the flow's advection scheme (equation index 5), statistics (SAL_STEP_STAT). The
// scheme itself is the one of every transported scalar (schemes/scalar_transport.h).
#pragma once

#include <string>

#include "input/card_stream.h"
#include "model/salinity_def.h"
#include "schemes/comp_lib.h"
#include "schemes/scalar_transport.h"
#include "utilities/array.h"

struct Model;

// Where the shared string code finds the series times, the value now and the initial
// cell values of a string.
inline constexpr ScalarStringMembers<SAL_STR_RECORD> SAL_MEMBERS{&SAL_STR_RECORD::TIMESAL, &SAL_STR_RECORD::SALBND, &SAL_STR_RECORD::SALBND0};

// Settings of the block to their defaults (salinity off, 30 iterations, tolerance
// 1e-5, Schmidt number 1, constant initial salinity 35 ppt), no strings.
void SAL_DEFAULT(Model& m);
// The salinity cards; true when the card was one of them:
//   "WATER_SALINITY" (ppt; also the salinity of the flow's water properties),
//   "SALINITY_SCHMIDT_NUMBER" (above 0), "SALT_OUT_TIMES_LIST" (0..4), "CALC_SALINITY",
//   "SALINITY_MAX_ITERATIONS"/"SALINITY_MAX_ITER", "SALINITY_IC_CONSTANT"/"SALINITY_IC",
//   "SALINITY_IC_DATASET", "SALINITY_IC_ASCII"/"SALINITY_IC_SCATTERSET",
//   "SALINITY_CELLSTRING", "SALINITY_BOUNDARY_BEGIN" (block) and
//   "SALINITY_CALC_INTERVAL". The last three are read but have no effect on an implicit
//   run; the explicit card pass reads the interval of explicit runs.
bool SAL_CARDS(Model& m, CardStream& cards);
// One salinity boundary block after "SALINITY_BOUNDARY_BEGIN": at most 10 lines up to
// "SALINITY_BOUNDARY_END", "SALT_BOUNDARY_END" or "END", into a new SAL_STR record.
void SAL_BND_BLOCK(Model& m, CardStream& cards);
// Appends one empty record to SAL_STR and counts it in NSALSTR.
void SALSTR_RESIZE(Model& m);

// Set-up of a run with salinity on: the strings (SAL_BC_INIT), the fields, the initial
// field by SALICTYPE, the older levels and each string's initial cell salinities.
void SAL_INIT(Model& m);
// The salinity section of the settings summary (screen and diagnostic file).
void SAL_PRINT(Model& m);
// Initial field from the scattered points of SALSCATFILE.
void SAL_LAPLACE(Model& m);

// The salinity step of one implicit time step.
void SAL_IMP(Model& m);
// Coefficients, storage and fixed source SUSAL0 of the step with the coefficient
// function of the advection scheme.
void COEFFSOURCESINK_SAL(Model& m, CoefFunction coef);
// Mean, maximum and minimum salinity of the wet cells, one line to both destinations.
void SAL_STEP_STAT(Model& m);

// Salinity strings: one per open flow string, in the order of the ten types, with the
// series of its PRYL group; earlier records of the cards are replaced.
void SAL_BC_INIT(Model& m);
// Fills record count + 1 from one flow string (its file and path, entries) and raises
// count.
void SAL_BND_CHK(Model& m, const std::string& file, const std::string& path, const std::string& label, int ncells,
                 const Array1<int>& cells, const Array1<int>& faces, int& count);
// SALBND of every string with a series at the current time (hours); at most one
// warning per string once the time leaves its series, whose extension never falls
// below 0 ppt.
void BNDSALEVAL(Model& m);
// Wet/dry, open-boundary and structure terms of the assembled salinity system.
void BOUND_SAL(Model& m);
