// Gridded wind and pressure fields: the card blocks, the set-up and the evaluation of
// each step.
#pragma once

#include "input/card_stream.h"

struct Model;

// "OCEANWEATHER_BEGIN" block: "WIND_FILE", "PRESSURE_FILE" ("PRES_FILE",
// "PRESS_FILE"), a horizontal projection block, up to its end card ("OCEANWEATHER_END"
// or "END"), as every meteorological block is read; the file kind becomes 0 and,
// without a projection block, the field projection geographic NAD83 in degrees.
void OCEANWEATHER_BLOCK(Model& m, CardStream& cards);
// "WIND_PRESSURE_SINGLE_BEGIN" block: wind and pressure from one file (kind 6), with
// its file, grid, time increment, coordinates file, undefined and default values, grid
// output and projection, up to its end card.
void WINDPRESFIELD_BLOCK(Model& m, CardStream& cards);
// Set-up of the fields: the files found (named as given or in the card file's
// directory), the time increment of single files checked, the field grid and the
// weights of the cells (with their cache beside the field file), the time levels, the
// files opened, and one evaluation. Called by MET_INIT when the wind or pressure field
// is on.
void WINDPRES_INIT(Model& m);
// Reads the snapshots the current time needs and sets UWIND, VWIND, TAUWINDX, TAUWINDY
// and, with the pressure field, PRESSATM and its gradient PRESSATMDX, PRESSATMDY.
void WINDPRESFIELD_EVAL(Model& m);

// Time interpolation of a field between its two time levels (T1, A1) and (T2, A2),
// scaled by the ramp R, for the N cells: R A1 up to T1, R A2 after T2, linear between.
// With B given, the y components (B1, B2) likewise.
void INTERP_MET2HR(float T, float T1, float T2, float R, int N, float* A, const float* A1, const float* A2,
                   float* B = nullptr, const float* B1 = nullptr, const float* B2 = nullptr);
