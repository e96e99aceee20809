// Bed composition from grain-size fields and percentile grain sizes of the mixing
// layer, for runs with several size classes.
//
// The log-normal routines fill the fractions of one bed layer (PBKLAY, cell by class)
// of every active cell from its median diameter and a log-standard deviation s:
//   PBKLAY(i, k) = (DIAMLIM(k+1) - DIAMLIM(k)) LOGNPDF(DIAM(k), ln D50(i), s),
// normalised by the sum of the values floored at 1e-20. All diameters share one unit
// (the callers pass millimetres). SEDPERCENTILE interpolates ln d linearly in the
// cumulative fraction of the mixing layer.
//
// The transport capacity and hiding-and-exposure routines belong to the sediment
// step, which is not built: SED_HIDING_EXPOSURE and SED_CAPACITY stop the run saying so.
#pragma once

#include "utilities/array.h"

struct Model;

// s = ln sigma, the same in every cell.
void BED_D50SIGMA(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                  const Array1<float>& D50LAY, float sigma, Array2<float>& PBKLAY);
// s = ln((D90 / D35)^0.61), per cell.
void BED_D35D50D90(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D35LAY, const Array1<float>& D50LAY, const Array1<float>& D90LAY,
                   Array2<float>& PBKLAY);
// The diameter (m) below which `percentile` percent of the mixing layer lies, for every
// active cell (ghost cells unchanged); from PBK(:, :, 1), DIAM, DIAMLIM and LOGDIAMLIM.
void SEDPERCENTILE(Model& m, int percentile, Array1<float>& DPER);

// Hiding-and-exposure correction and transport capacity CTSTARP by the formula indexes
// of the sediment block; index 0 (none) does nothing.
void SED_HIDING_EXPOSURE(Model& m);
void SED_CAPACITY(Model& m);
