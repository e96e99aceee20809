// The march of one spectrum over the working grid (SETIN) and its per-row stages.
//
// Row 1 is the sea boundary; each march step has the row solver advance the spectral
// state SI(j, f, d) from the last solved row to row i, s rows further on. The rows in
// between get the linear interpolation of the energy, and every row of the step then
// runs the per-row stages in order: breakwater transmission, point spectra, height with
// its depth limit and breaking flag, wave parameters, incident height, row report with
// radiation stresses and set-up, run-up, the last row's set-up and the bottom mounds of
// the next row, and the energy flux. The step control then picks the next step. When
// the forward march has ended, the walls facing the waves send a reflected field back
// to sea on the grid reversed along the march.
#pragma once

#include <functional>

struct Model;
struct GLOBAL;

// The row solver: advances SI to row i over the march distance DXSTEP and leaves SJ
// (the energy of each cell) and WK2 (the wave numbers) of the row; i0 is handed on.
using WaveRowSolver = std::function<void(Model& m, int& i, int& i0)>;

// The model's row solver (waves/wave_calc.cpp): the spectrum of row i from the row
// solved before, every frequency bin through the implicit system of each stretch of
// cells; i0, the last row of the deep open water, limits the diffraction.
void CALC(Model& m, int& i, int& i0);

// The march of the pass with the row solver `calc` (SETIN uses CALC).
void WAVE_MARCH(Model& m, int& i0, const WaveRowSolver& calc);
// One call of the row solver on row i, with the systems it left unsolved and the
// values it dropped counted for the row and added to the spectrum's counts.
void WAVE_SOLVE_ROW(Model& m, const WaveRowSolver& calc, int& i, int& i0);

// The resets at the start of a march (fields, point spectra, reference heights, flags)
// and the per-cell maps of the pass's lists.
void WAVE_MARCH_RESET(Model& m);
// Per working cell the first backward reflection entry (KCRMAP) and the first run-up
// entry with the chain of further entries at the same cell (IRUNUP, NXRUNUP).
void WAVE_BACKWARD_MAP(GLOBAL& w);
void WAVE_RUNUP_MAP(GLOBAL& w);

// Corrections of a newly solved row i of a step of s rows: the lateral growth limiter
// of a second pass, the growth caps of single-row steps, the copies beside blocked
// cells and the equalisation of the first cell.
void WAVE_ROW_LIMITERS(Model& m, int i, int s);

// What the height stage of a row leaves for the later stages of the row.
struct WaveRowHeights {
  int mcell = 0;    // cell of the largest height (the stopping test reads it)
  float sum = 0.0f; // sum and count of the heights above 0.005 m (the row report)
  int count = 0;
};

// The per-row stages of row r.
void WAVE_ROW_TRANSMISSION(Model& m, int r);          // floating and permeable breakwaters
void WAVE_ROW_POINT_SPECTRA(Model& m, int r);         // save and nest points
WaveRowHeights WAVE_ROW_HEIGHT(Model& m, int r);      // progress line, height, depth limit, breaking
void WAVE_ROW_PARAMETERS(Model& m, int r);            // spectra, period, directions, swell and sea
void WAVE_ROW_INCIDENT(Model& m, int r);              // the incident height HSG under wind
void WAVE_ROW_REPORT(Model& m, int r, const WaveRowHeights& h);  // the row's mean height
// The systems of the row last solved that were left unsolved and its values dropped
// above 5000, a line of the row report when there are any (screen and diagnostic
// file); and after the last pass of a spectrum its counts, warned of once in the run.
void WAVE_ROW_SOLVER_REPORT(const Model& m);
void WAVE_SPECTRUM_SOLVER_REPORT(Model& m);
void WAVE_ROW_SETUP(Model& m, int r);                 // set-up of an interior row
void WAVE_ROW_RUNUP(Model& m, int r);                 // run-up at the run-up cells of row r + 1
void WAVE_ROW_LAST_AND_MOUNDS(Model& m, int r);       // last-row set-up, mound cells of row r + 1

// Radiation stresses of row i (energy times g) and the energy flux of row i.
void SXYCALC(Model& m, int i);
void DISSIP1(Model& m, int i);
// The energy flux of row i from the height, period and the peak wave number in the
// mean direction of each cell (over density and gravity), smoothed over three cells;
// and the breaking dissipation held non-positive with its edge cells copied, the flux
// turned into the frame of the second pass after a first pass. Neither has a caller in
// the run.
void DISSIP(Model& m, int i);
void DFDS(Model& m);

// The end of a march step at the solved row P: the old-row copy, the end test (false
// when the march ends) and the next step, P advanced by the new s with DXSTEP its
// distance. mcell is the cell of the largest height of row P.
bool WAVE_STEP_CONTROL(Model& m, int& P, int& s, int mcell);

// The backward reflection sweep after the forward march, on the reversed grid.
void WAVE_BACKWARD_SWEEP(Model& m, int& i0, const WaveRowSolver& calc);
// The grid reversed along the march for the sweep, and the row spacing and depth put
// back after it.
void WAVE_GRID_REVERSE(GLOBAL& w);
void WAVE_GRID_RESTORE(GLOBAL& w);
