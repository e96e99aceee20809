// Meteorological forcing: the cards, the set-up and the evaluators of wind and
// atmospheric pressure (uniform curves, gridded fields and stations), the drag of the
// Lagrangian wind frame, and rainfall and evaporation.
//
// Each step the flow step calls, after the boundary values and wetting and drying,
// WINDCURVE_EVAL, PRESCURVE_EVAL, WINDPRESFIELD_EVAL and METSTA_EVAL by their switches
// (MET_EVAL_STEP); then the step-constant sources take the stress of the curve
// (TAUXCRV, TAUYCRV) or of the cells (TAUWINDX, TAUWINDY), in the Lagrangian frame
// every outer iteration refreshes CDWNDAREAP before the momentum assembly, and a
// pressure field adds its gradient there.
#pragma once

#include "input/card_stream.h"

struct Model;

// Every setting to its default; PROJMET to the projection defaults.
void MET_DEFAULT(Model& m);
// The meteorological cards and the blocks of the wind curve and the stations; true when
// the card was one of them. The rain-only and evaporation-only curve cards, which no
// input reads, stop the run naming the card.
bool MET_CARDS(Model& m, CardStream& cards);
// Set-up in its order: cell arrays, stations, wind curve, pressure curve, gridded
// fields, rain file, then one evaluation. Station pressure stops the run as not
// available.
void MET_INIT(Model& m);
// The meteorological settings summary.
void MET_PRINT(Model& m);

// The evaluators of one step, in their order, each by its switch.
void MET_EVAL_STEP(Model& m);
// The forcing at the start time of a continued run, once its clock is set (the set-up
// evaluated it at the clock of a cold start): the evaluators of a step, the pressure
// curve without the level change of the boundaries, which the first step adds to its
// fresh boundary values.
void MET_EVAL_START(Model& m);
// CDWNDAREAP of the active cells from the wind relative to U - US, V - VS.
void WIND_LAGRANGIAN_UPDATE(Model& m);

// Wind curve block ("WIND_CURVE_BEGIN" read): the lines up to its end card.
void WINDCURVE_BLOCK(Model& m, CardStream& cards);
// Reads the wind curve by the extension of WNDFILE ("h5", "txt", "tsd", "xys") and
// turns speed and direction into grid components at 10 m. Another extension stops the
// run naming the file.
void WINDCURVE_INIT(Model& m);
// UWNDCRV, VWNDCRV at the current time and, outside the Lagrangian frame, the ramped
// stress TAUXCRV, TAUYCRV.
void WINDCURVE_EVAL(Model& m);
// Reads the pressure curve ("xys" or "tsd").
void PRESCURVE_INIT(Model& m);
// The pressure of the current time and its ramped inverse-barometer change
// PRESCRV_DETA = RAMP (PRESAMB - p) / (RHOW GRAV).
void PRESCURVE_VALUE(Model& m);
// PRESCURVE_VALUE, and the change added to the boundary water levels through
// BND_PRESSURE_WSE_HOOK.
void PRESCURVE_EVAL(Model& m);
// Adds the change to the water levels of the tidal and single water-level boundary
// strings, whose values of the step BND_EVAL has just set.
void BND_PRESSURE_WSE_HOOK(Model& m, float deta);

// One station block (its begin card read).
void METSTA_BLOCK(Model& m, CardStream& cards);
// Positions, series and weights of every station.
void METSTA_INIT(Model& m);
// Station winds of the current time, spread over the active cells, and their stress.
void METSTA_EVAL(Model& m);

// Mean rates of the simulated interval (t0, t1] (s since the start of the run, t1 >
// t0): with records, each hour n of the interval takes record n for its share of the
// interval; past the last record its rates are held, with one warning in the run.
// Without records, the constant rates. Results in m/hr.
void RAINEVAP_RATES(Model& m, double t0, double t1, float& rain, float& evap);
