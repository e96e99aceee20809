// Sediment transport: settings and cards, the size-class and bed-layer blocks, the
// set-up of classes, bed and grain properties, the settings summary, and the routines
// every sediment step shares (total load, rescaling after a depth change, wave-induced
// transport, step statistics, the cell dump and the sediment balance).
//
// The sediment step itself (the concentration equations, capacity and bed change) is
// not built: a run with sediment transport on is refused before its first step.
#pragma once

#include <functional>
#include <string>

#include "input/card_stream.h"

struct Model;

// Every setting to its default; IPD from IPER.
void SED_DEFAULT(Model& m);
// One sediment card: true when it was one. The blocks "SEDIMENT_SIZE_CLASS_BEGIN" and
// "BED_LAYER_BEGIN" read their own lines.
bool SED_CARDS(Model& m, CardStream& cards);

// A size-class block: one class more, filled from the block's lines (at most 10), then
// every class sorted by diameter, the first of equal diameters first.
void SEDCLASS_BLOCK(Model& m, CardStream& cards);
// A bed-layer block: the next layer (or the one its id card names), filled from the
// block's lines (at most 30) and marked defined.
void BEDLAY_BLOCK(Model& m, CardStream& cards);
// SEDCLASS to NSED records (a negative count as 0), BEDLAY to NLAY records (NLAY 0
// becomes 1); existing records are kept, new ones have the defaults.
void SEDCLASS_RESIZE(Model& m);
void BEDLAY_RESIZE(Model& m);

// The set-up: size classes and the initial bed, grain properties, the arrays of the
// step, hard bottom, boundaries and the settings left for it to choose. Runs once.
void SED_INIT(Model& m);
// The hard-bottom dataset into HARDZB (elevations, never above the bed) and the list
// of hard-bottom cells.
void HARDBOTTOM_READ(Model& m);
// What the explicit solver's sediment step does where the summary would otherwise give
// the implicit step's settings: the intervals (s) of its transport and bed steps; for a
// single-size formulation its model and capacity formula in place of those of the
// sediment cards (empty: the cards'); whether it advects a concentration (upwind) and
// takes the bed slope with the derivative scheme.
struct SED_EXPLICIT_STEP {
  double transport_dt = 0.0, morph_dt = 0.0;
  std::string model, formula;
  bool concentration = true, bed_gradient = true;
};
// The settings summary, to the screen and the diagnostic file, with the flow step as
// the transport and morphologic step (the implicit step moves sediment and bed every
// flow step); the explicit solver gives what its own sediment step does.
void SED_PRINT(Model& m);
void SED_PRINT(Model& m, const SED_EXPLICIT_STEP& e);

// ---- Routines of every sediment step ----

// The id a report gives a cell: its full-grid id where the grid has them.
int SED_CELL_ID(const Model& m, int i);

// The totals of cell i over the size classes, from the classes' concentrations,
// capacities, suspended fractions, concentration gradients, bed loads and wave-induced
// transports and the flow fields as they stand: total concentration and capacity, the
// concentration-weighted suspended fraction and the total-load transport vector (0 at
// a dry cell).
struct SED_CELL_TOTALS {
  float CT = 0.0f, CTSTAR = 0.0f, RS = 0.0f, QTX = 0.0f, QTY = 0.0f;
};
SED_CELL_TOTALS SED_CELL_TOTAL(const Model& m, int i);
// Cell totals CT, CTSTAR, RS and the total-load transport vector QTX, QTY of every
// active cell (SED_CELL_TOTAL).
void SED_TOTAL(Model& m);
// Depth from the level and the bed; concentrations rescaled so that H CTK stays.
void SED_CONCDEPTHCHANGE(Model& m);
// Wave-induced transport QWS and its export from each cell into SB.
void SED_WAVE(Model& m);
// Bottom orbital velocity WORB of the constant waves.
void UPDATE_CONST_WAVE(Model& m);
// The sediment state of one cell and class, to the screen and the diagnostic file.
void PRINT_SEDVAR(Model& m, int i, int ks);
// The extremes of the step (total concentration, bed change, mixing-layer fraction
// change), one line to the screen and the diagnostic file.
void SED_STEP_STAT(Model& m);
// The sediment balance of the step and of the run, to the screen and the diagnostic
// file.
void SED_BALANCE(Model& m);
// Its parts, which the explicit sediment step's balance shares: the step's and the net
// records cleared; the bed terms of the cells `counted` selects (every active cell when
// it is empty): the step's change DZB, or DZBK per class, and ZB - ZB0 for the net
// record; and, once STORAGE and EFFLUX of the step's records and the net STORAGE are
// set, the run's sums, the closures and the table.
void SED_BALANCE_CLEAR(Model& m);
void SED_BALANCE_BEDS(Model& m, const std::function<bool(int)>& counted);
void SED_BALANCE_REPORT(Model& m);
// The wave-induced transport of class k out of the cells `counted` selects (every
// active cell when it is empty), kg/s, as the last SED_WAVE of the step left it; 0
// without wave-induced transport.
double SED_WAVE_EXPORT(const Model& m, int k, const std::function<bool(int)>& counted);
// The grains (m^3) that dredging has taken out of the model since the start of the run:
// the operations' excess, dredged and not placed, times 1 - porosity.
float SED_DREDGE_EXPORT(const Model& m);
