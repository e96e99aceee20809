// Hydraulic structures: tide gates with operation schedules, weirs, culverts and rubble
// mounds. The set-up reads them from the cards (flat cards or blocks), places them on
// the grid and prints their summary; at every wet/dry update the gates open or close by
// their schedules and the structure cells get their wet flags; in every outer iteration
// the discharges are evaluated and enter the momentum and pressure-correction systems;
// after each step their totals are written.
#pragma once

#include <string>
#include <vector>

#include "input/card_stream.h"
#include "model/struct_def.h"
#include "utilities/array.h"

struct Model;

// Empties the block: the four counts 0.
void STRUCT_DEFAULT(Model& m);
// The nine structure card words: "TIDE_GATE", "TIDE_GATE_OPERATION_SCHEDULE", "WEIR",
// "CULVERT", "RUBBLE_MOUND" (flat records over as many lines as their values need) and
// the blocks "TIDE_GATE_BEGIN", "WEIR_BEGIN", "CULVERT_BEGIN", "RUBBLE_MOUND_BEGIN".
// True for each of them; false for every other word.
bool STRUCT_CARDS(Model& m, CardStream& cards);
// After the grid and the boundaries: the rubble mounds of the block from their datasets,
// the cell lists to active ids, the bed at structure cells.
void STRUCT_INIT(Model& m);
// The structure section of the settings summary, to the screen and the diagnostic file:
// the counts of each kind, a row per culvert, and the rubble mounds (a row per mound of
// the flat card, the ranges of the properties of those of the block).
void STRUCT_PRINT(Model& m);
// Open states of the tide-gate cells by the gates' schedules at the current time, and
// the wet flags of the tide-gate and weir cells: dry, except the cells of method-2
// structures (gates while open) beside a wet neighbour standing above their bed by more
// than the minimum depth. Serial: each cell sees the flags of the cells before it.
void STRUCT_WETDRY(Model& m);
// Ponding seeds of the structures: each tide-gate and weir cell takes its own wet flag
// and marks its wet neighbours, and both end cells of each culvert take their flags, so
// water on either side of a structure counts as connected through it.
void STRUCT_POND(Model& m, const Array1<int>& iwet, Array1<int>& ipond);

// Discharges of the method-1 tide gates and weirs per cell and of the culverts, with
// their level derivatives, from the current levels (last step of BNDFLUX). The first
// call after a pressure-correction assembly first keeps what its solve moved
// (STRUCT_MOVED).
void STRUCT_FLUX(Model& m);
// Structure terms of the pressure-correction system (last step of BOUND_PP); keeps the
// levels and corrections the assembly starts from.
void STRUCT_PP(Model& m);
// After the solve of an assembly by STRUCT_PP, before the discharges are evaluated
// again: the water each structure moved at the solved corrections, into QTGMOVED,
// QWEIRMOVED (per face of each structure cell) and QCVMOVED (out of the bay end and
// into the sea end of each culvert). The solved correction of a cell is the change of
// its P since the assembly over the pressure relaxation.
void STRUCT_MOVED(Model& m);
// The water the last solve moved through the method-1 gates and weirs and the culverts
// (STRUCT_MOVED), as the outflow limit of the flow step reads and cuts it. Whether any
// such structure moves water at all.
bool STRUCT_MOVES_WATER(const STRUCT_DEF& s);
// Adds to OUT(c) the water the structures moved out of cell c (m^3/s).
void STRUCT_OUTFLOWS(const Model& m, Array1<float>& OUT);
// Cuts the water each structure moved by the largest share R(c) (0 to 1) of the cells it
// took water from, every one of its entries alike, and adds to GAIN(c) the water a cell
// no longer passes through it and to LOSS(c) the water a cell no longer receives
// (m^3/s); the scalars carried through the structures then follow the cut water.
void STRUCT_CUT_MOVED(Model& m, const Array1<float>& R, Array1<float>& GAIN, Array1<float>& LOSS);
// A step computed again: the culvert discharges of the start of the step, and no
// assembly waiting for its solve.
void STRUCT_RESTORE(Model& m);
// Structure terms of the u and v systems (last step of BOUND_UV).
void STRUCT_UV(Model& m);
// A transported scalar through the method-1 gates and weirs and the culverts, carried
// with the water the last pressure-correction solve moved through each structure
// (STRUCT_MOVED): each cell that water enters gains what continuity gave it, with the
// value of the side it comes from (the upstream end of a culvert; for a gate or weir
// the mean of the cells on its upstream side, weighted by the water each gave), so the
// scalar keeps its mass as the water does and a uniform value stays uniform.
// STRUCT_SCALAR (last step of the scalar's boundary terms, once per step): each
// receiving cell's water out of SP, and the neighbours of a gate or weir cell lose
// their coupling to it whatever the discharge; a closed gate cell changes nothing.
// STRUCT_SCALAR_SOURCE (every iteration of the scalar's step): that water times the
// value of the latest iterate phi into the source su. The cells the water leaves need
// no term: their storage is the old depth's with continuity substituted, so they lose
// it with their new values. STRUCT_SAL is STRUCT_SCALAR for salinity (last step of
// BOUND_SAL).
void STRUCT_SAL(Model& m);
void STRUCT_SCALAR(Model& m);
void STRUCT_SCALAR_SOURCE(Model& m, const Array1<float>& phi, Array1<float>& su);
// Suspended sediment of class ks through the method-1 gates and weirs and the culverts
// (last step of the class's boundary terms), matrix and source at once into SP and SU:
// as STRUCT_SCALAR and STRUCT_SCALAR_SOURCE with CTK(:, ks), of which only the
// suspended fraction RSK(:, ks) passes: the water a structure delivers brings the mean
// of RSK CTK over the cells it comes from (weighted by the water each gave; RSK CTK of
// the upstream end of a culvert), and each cell it leaves keeps back what does not
// pass, SP += water (1 - RSK). With RSK 1 everywhere the terms are salinity's.
void STRUCT_CTK(Model& m, int ks);
// Bed change of the sediment step at structures: DZB (and DZBK with several classes)
// zero at every tide-gate and weir cell, divided by the mound's porosity at every
// rubble-mound cell (after the zeroing).
void STRUCT_DZB(Model& m);
// HARDZB of every tide-gate cell raised to the gate's bottom elevation ELEVTIDEGATE.
void STRUCT_HARDZB(Model& m);
// Zero face eddy viscosity on every face of every rubble-mound cell (last step of
// FLOW_EDDYVIS).
void STRUCT_VIS(Model& m);
// Doubles the normal velocity of the cells across the bay and sea faces of method-1
// gate and weir cells (last step of VELFACE_ETA).
void STRUCT_VELBND(Model& m);
// Once per accepted step: the gate and weir totals to "fort.107" (gates, method 1),
// "fort.207" (gates, method 2), "fort.108" and "fort.208" (weirs) in the working
// directory, and one message line per culvert. A run writes the files anew, unless it
// continues the run that wrote them: then after that run's records up to the time it
// continues from.
// Keeps the culvert discharges of the step as those a step computed again starts from.
void FLUXTHRUSTRUCTURE(Model& m);
// The flow totals files the run's tide gates and weirs write (in the working directory).
std::vector<std::string> STRUCT_TOTALS_FILES(const Model& m);

// Share of cell c's volume that holds water: the porosity of the rubble mound the cell
// lies in, 1 elsewhere. The storage of the transported scalars takes it as continuity
// does (STRUCT_PP), so that they keep their mass in a mound as the water does.
inline float STRUCT_PORE_SHARE(const STRUCT_DEF& s, int c) { return s.PORECELL.allocated() ? s.PORECELL(c) : 1.0f; }

// True when any structure of any kind stands on the grid.
bool STRUCT_ANY(const Model& m);
// The cells of the method-1 tide gates and weirs: dry at every step, they pass water by
// their discharge formulas, so no water they hold enters the flow.
std::vector<int> STRUCT_FORMULA_CELLS(const Model& m);
