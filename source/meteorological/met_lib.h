// Meteorological library: wind drag laws, the normalised sea-surface roughness, the
// correction of a measured wind to 10 m, and the reader of yearly station files.
//
// The kinematic wind stress of the model is tau = RAMP RHOAIRWAT Cd(|W|) |W| W, with W
// the wind at 10 m; only the Hsu law is used for it, the other laws are offered for
// comparison.
#pragma once

#include <string>

#include "utilities/array.h"

// Hsu: Cd = (a / (14.56 - 2 ln max(W, 0.01)))^2 up to 30 m/s, with a the numerator
// (WNDDRAGCOEF, 0.4 by default); above (and for a speed that is not a number)
// max(0.00386 - 0.00004 W, 0.0015).
float WIND_DRAG_HSU(float W, float a = 0.4f);
// Teeter: (0.4 / (16.11 - 0.5 ln max(b, 0.001) - 2.48 ln max(W, 0.01)))^2.
float WIND_DRAG_TEETER(float W, float b);
// Smith and Banke: C1 up to W1, linear to C2 at W2, C2 beyond.
float WIND_DRAG_COEFF_SMITH_BANKE(float W, float W1, float W2, float C1, float C2);
// Garratt: (0.75 + 0.067 W) 1e-3 within 0.00075 and 0.00264.
float WIND_DRAG_GARRATT(float W);
// Large and Pond: (0.49 + 0.065 W) 1e-3 within 0.00075 and 0.00264.
float WIND_DRAG_LARGE_POND(float W);
// exp(1 - 0.4 / sqrt(Cd)) with the Hsu Cd of the speed of (u, v) and numerator a.
float WIND_NORMROUGH(float u, float v, float a = 0.4f);
// (zref / max(z, 0.01))^p: the factor that carries a speed measured at z to zref.
float WIND_HEIGHTCORR(float z, float zref = 10.0f, float p = 1.0f / 7.0f);

// Wind records of one station from its yearly station files
// "<directory><station>h<year>.txt" for every year from that of `start` to that of
// `end` (day numbers from 1899-12-30): two header lines, then one record per line of
// year, month, day, hour, minute, direction (999 missing), speed (99 missing), gust,
// three wave values, mean wave direction and pressure. Records within an hour of the
// period are kept, as hours since `start` (those of the hour before it at 0; of two
// records at one time the later is kept); a record past the period ends its file. A
// line that cannot be read is reported naming file and line and passed over. A missing
// file, or no record in the period, stops the run. With `pres` given the pressures are
// returned too.
void READ_STDMETFILE(const std::string& station, const std::string& directory, double start, double end, int& n,
                     Array1<float>& times, Array1<float>& wspd, Array1<float>& wdir, Array1<float>* pres = nullptr);
