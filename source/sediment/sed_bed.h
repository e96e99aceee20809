// Bed composition from grain-size fields and percentile grain sizes of the mixing
// layer, for runs with several size classes, and the mixing-layer thickness.
//
// The log-normal routines fill the fractions of one bed layer (PBKLAY, cell by class)
// of every active cell from its median diameter and a log-standard deviation s:
//   PBKLAY(i, k) = (DIAMLIM(k+1) - DIAMLIM(k)) LOGNPDF(DIAM(k), ln D50(i), s),
// normalised by the sum of the values floored at 1e-20. All diameters share one unit
// (the callers pass millimetres). SEDPERCENTILE interpolates ln d linearly in the
// cumulative fraction of the mixing layer.
//
// BEDCHANGE turns the exchange of one size class with the water column into the bed
// change of the step, and CHECK_HARDBOTTOM cuts the capacity where the bed would end
// below its hard bottom.
#pragma once

#include <string>

#include "utilities/array.h"

struct Model;

// s = ln sigma, the same in every cell.
void BED_D50SIGMA(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                  const Array1<float>& D50LAY, float sigma, Array2<float>& PBKLAY);
// s = ln sqrt(D84 / D16), per cell.
void BED_D16D50D84(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D16LAY, const Array1<float>& D50LAY, const Array1<float>& D84LAY,
                   Array2<float>& PBKLAY);
// s = ln((D90 / D35)^0.61), per cell.
void BED_D35D50D90(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D35LAY, const Array1<float>& D50LAY, const Array1<float>& D90LAY,
                   Array2<float>& PBKLAY);
// Class limits (mm) of nsed >= 2 classes spaced evenly in ln d from the 0.1 % diameter
// of the finest cell's log-normal distribution (median min D50, spread ln sigma; at
// least 0.05 mm) to the 98 % diameter of the coarsest cell's, the outer limits half a
// step beyond: DIAMLIM(k) = exp(a + (k - 1.5)(b - a)/(nsed - 1)).
void D50SIGMA2DIAMLIM(int ncells, int nsed, const Array1<float>& D50LAY, float sigma, Array1<float>& DIAMLIM);
// Fractions of layer `layer` from the layer's percentile datasets (mm, read into their
// DPER lists): the cumulative curve through the given percentiles, linear in d, 0 below
// the smallest and 100 above the largest diameter, taken at the class limits (mm).
// Warns "Sum of fractions is less than 0.8" where the classes hold less.
void BED_PERDIAM(Model& m, int layer);
// Fractions of layer `layer` from one dataset per class, "<path>_NN (layer)" or, when
// that cannot be read, "<path>_NN"; normalised in each cell.
void READ_PBK(Model& m, int layer, const std::string& file, const std::string& path);
// A percentile dataset that could not be read: the report and the stop.
[[noreturn]] void DPER_READ_ERROR_MSG(const std::string& file, const std::string& path);
// Mixing-layer thickness DB(i, 1) of every active cell: the constant (at least twice
// D50) in constant mode, otherwise half the current-ripple height 1000 D50 / 7, at
// least 2 D50 and ACTIVE_LAYER_MIN_THICKNESS; never above BED_LAYERS_MAX_THICKNESS. The
// wave-ripple estimate of runs with waves on the flow grid is not built: such a run
// stops.
void MIXING_LAYER(Model& m);

// The diameter (m) below which `percentile` percent of the mixing layer lies, for every
// active cell (ghost cells unchanged); from PBK(:, :, 1), DIAM, DIAMLIM and LOGDIAMLIM.
void SEDPERCENTILE(Model& m, int percentile, Array1<float>& DPER);

// Bed change of the step with one size class, every active cell:
//   DZB = ((f dt / (1 - p)) / rho_s) (ALPHAT ws (CTK - CTKSTAR) + SB),
// f the morphologic acceleration factor, dt the time step in force, p the porosity.
void BEDCHANGE(Model& m);
// At each hard-bottom cell whose bed would end below the hard bottom
// (HARDZB > ZB1 + DZB) the capacity CTSTARP of every class is cut to 0.7 of itself, so
// the next outer iteration erodes less there; DZB is left as it is.
void CHECK_HARDBOTTOM(Model& m);
