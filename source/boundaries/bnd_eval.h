// Boundary values of the new time level, once per implicit step.
//
// Every open boundary string gets the values the boundary terms of the flow solver read:
// the discharge QBND of flux strings, the level WSEBND of every water-level string and
// the velocities UBND, VBND of strings that prescribe them. Targets follow the start-up
// ramp: a level or velocity is RAMP * target + (1 - RAMP) * its initial value, a
// discharge RAMP * target. Series are interpolated in time with Lagrange polynomials of
// at most four points (degree limited by the string's order); the start of the
// interpolation window is kept in the string from step to step.
#pragma once

#include "utilities/array.h"

struct Model;
struct TH_STR_RECORD;
struct NTH_STR_RECORD;
struct NTHV_STR_RECORD;

// Evaluates the strings in the fixed order: flux, tidal and harmonic, single water
// level, water level per cell, water level and velocity per cell, then the parents'
// windows and the nested strings (level plus offset, velocities turned from the
// parent's axes into the grid's, both ramped; a wet cell left without a level stops
// the run), tidal-database water level, tidal-database water level and velocity.
// Called first in every implicit step and again when a step is recomputed with a
// smaller time step.
void BND_EVAL(Model& m);

// The part of BND_EVAL that follows the parents: their windows of the time now, then
// the levels (and velocities) of the nested strings with the ramp RAMP, as BND_EVAL
// forms them. The explicit step calls it on its own.
void BND_EVAL_NESTED(Model& m, float RAMP);

// Value of the series (X, Y) of N points at time T: the Lagrange polynomial of degree
// min(N - 1, 3, MAXORD) through the window that holds T, the end value outside the
// series, 0 for an empty series. ISTART is the kept window start.
float bnd_series_value(int N, const Array1<float>& X, const Array1<float>& Y, float T, int MAXORD, int& ISTART);

// The window starts of the level and velocity series of the water-level strings as a
// run from 0 h sets them at its first evaluation. The window a search keeps depends on
// where it began (each search goes forward from the last window to the first one
// reaching the time), so a continued run that took its first window afresh at its
// start would interpolate between other points of the series than the run it
// continues; from these starts it takes the windows that run takes.
void BND_SERIES_START_WINDOWS(Model& m);

// The tidal and harmonic sums of one string at run time T_RUN (hours since the start)
// and year time T_YEAR (hours since 0 h on 1 January of the start year), ramped with
// RAMP. Arguments are formed in double precision and reduced modulo 2 pi.
void TH_STR_EVAL(TH_STR_RECORD& s, double T_RUN, double T_YEAR, float RAMP);
void NTH_STR_EVAL(NTH_STR_RECORD& s, double T_YEAR, float RAMP);
// Currents are summed as east and north components and turned into the grid's axes by
// ROTANGLE (degrees, the grid's stored angle) before the ramp.
void NTHV_STR_EVAL(NTHV_STR_RECORD& s, double T_YEAR, float RAMP);

// The mean over all water-level strings of the level of each string's middle cell
// (position max(1, n / 2)) at T_SEC seconds since the start, as BND_EVAL forms it with
// the ramp RAMP; nested strings give the level of the last evaluation. 0 without
// water-level strings. Changes nothing.
float BND_WSE_MEAN_MIDDLE(const Model& m, double T_SEC, float RAMP);
