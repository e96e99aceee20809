// Bed composition from grain-size fields, percentile grain sizes of the mixing layer,
// the mixing-layer thickness, and the bed change with sorting and the bed-layer update
// of runs with several size classes.
//
// The log-normal routines fill the fractions of one bed layer (PBKLAY, cell by class)
// of every active cell from its median diameter and a log-standard deviation s:
//   PBKLAY(i, k) = (DIAMLIM(k+1) - DIAMLIM(k)) LOGNPDF(DIAM(k), ln D50(i), s),
// normalised by the sum of the values floored at 1e-20. All diameters share one unit
// (the callers pass millimetres). Statistics that leave the spread zero or undefined
// (sigma <= 1, D84 <= D16, D90 <= D35, a diameter <= 0 at an active cell) stop the run
// naming `where` (a line such as "  Bed Layer: 2") and the cell. SEDPERCENTILE
// interpolates ln d linearly in the cumulative fraction of the mixing layer.
//
// The per-cell loops of several size classes keep their work vectors in the sediment
// block's THREADWORK, one set per thread, made once by SED_THREADWORK.
//
// BEDCHANGE turns the exchange of one size class with the water column into the bed
// change of the step, and CHECK_HARDBOTTOM cuts the capacity where the bed would end
// below its hard bottom.
#pragma once

#include <functional>
#include <string>

#include "utilities/array.h"

struct Model;
struct SED_DEF;

// s = ln sigma, the same in every cell.
void BED_D50SIGMA(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                  const Array1<float>& D50LAY, float sigma, Array2<float>& PBKLAY, const std::string& where);
// s = ln sqrt(D84 / D16), per cell.
void BED_D16D50D84(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D16LAY, const Array1<float>& D50LAY, const Array1<float>& D84LAY,
                   Array2<float>& PBKLAY, const std::string& where);
// s = ln((D90 / D35)^0.61), per cell.
void BED_D35D50D90(int ncells, int nsed, const Array1<float>& DIAM, const Array1<float>& DIAMLIM,
                   const Array1<float>& D35LAY, const Array1<float>& D50LAY, const Array1<float>& D90LAY,
                   Array2<float>& PBKLAY, const std::string& where);
// The coarser of two percentile fields (mm) above the finer, and the finer above 0, at
// every active cell; otherwise the run stops naming `where`, the cell and the two.
void BED_SPREAD_CHECK(int ncells, const Array1<float>& lo, const Array1<float>& hi, const char* nlo, const char* nhi,
                      const std::string& where);
// Class limits (mm) of nsed >= 2 classes spaced evenly in ln d from the 0.1 % diameter
// of the finest cell's log-normal distribution (median min D50, spread ln sigma; at
// least 0.05 mm) to the 98 % diameter of the coarsest cell's, the outer limits half a
// step beyond: DIAMLIM(k) = exp(a + (k - 1.5)(b - a)/(nsed - 1)).
void D50SIGMA2DIAMLIM(int ncells, int nsed, const Array1<float>& D50LAY, float sigma, Array1<float>& DIAMLIM,
                      const std::string& where);
// Fractions of layer `layer` from the layer's percentile datasets (mm, read into their
// DPER lists): the cumulative curve through the given percentiles, linear in d, 0 below
// the smallest and 100 above the largest diameter, taken at the class limits (mm).
// Warns "Sum of fractions is less than 0.8" once for the layer where cells hold less.
void BED_PERDIAM(Model& m, int layer);
// Fractions of layer `layer` from one dataset per class, "<path>_NN (layer)" or, when
// the values of that one cannot be read, "<path>_NN"; normalised in each cell.
void READ_PBK(Model& m, int layer, const std::string& file, const std::string& path);
// The dataset of percentile entry `e` (percentile p, bed layer `layer`) into `field`
// (mm): an unreadable one through DPER_READ_ERROR_MSG; a diameter at an active cell
// that is not above 0 or above the largest grain (sed_cards_lib.h) stops the run naming
// the dataset and the cell.
struct PERDIAM_RECORD;
void BED_READ_PERCENTILE(Model& m, int layer, int p, PERDIAM_RECORD& e, Array1<float>& field);
// Two percentile fields of bed layer `layer` (percentiles pa < pb, fields fa, fb, with
// their dataset records) must increase at every active cell; otherwise the run stops
// naming both datasets and the cell.
void BED_PERCENTILE_ORDER(const Model& m, int layer, int pa, const PERDIAM_RECORD& ea, const Array1<float>& fa,
                          int pb, const PERDIAM_RECORD& eb, const Array1<float>& fb);
// A percentile dataset that could not be read: its own four-line report, then the stop.
[[noreturn]] void DPER_READ_ERROR_MSG(const std::string& file, const std::string& path);

// The work vectors of the per-cell loops (THREADWORK) for the current class and layer
// counts and the run's thread count; made once, kept while they fit.
void SED_THREADWORK(Model& m);
// Mixing-layer thickness DB(i, 1) of every active cell, wet or dry: the constant (at
// least twice D50) in constant mode, otherwise half the ripple height, at least 2 D50
// and ACTIVE_LAYER_MIN_THICKNESS: the current ripples 1000 D50 / 7 and, in runs with
// waves on the flow grid (run mode 3 and above), the wave ripples from WORB and WPER
// when those are higher. Never above BED_LAYERS_MAX_THICKNESS.
void MIXING_LAYER(Model& m);

// The diameter (m) below which `percentile` percent of the mixing layer lies, for every
// active cell (ghost cells unchanged); from PBK(:, :, 1), DIAM, DIAMLIM and LOGDIAMLIM.
// The upper limit of the coarsest class where the fractions hold less than the
// percentile; the lower limit of the finest for a percentile <= 0 or fractions that are
// not finite.
void SEDPERCENTILE(Model& m, int percentile, Array1<float>& DPER);

// The same for bed layer `layer` (1 the mixing layer), with no special case for a
// percentile <= 0: a layer that holds no material gives the upper limit of the coarsest
// class for every percentile of 0 or more.
void SEDPERCENTILE_BEDLAYER(Model& m, int percentile, int layer, Array1<float>& DPER);

// Bed change of the step with one size class, every active cell:
//   DZB = ((f dt / (1 - p)) / rho_s) (ALPHAT ws (CTK - CTKSTAR) + SB),
// f the morphologic acceleration factor, dt the time step in force, p the porosity.
void BEDCHANGE(Model& m);
// Whether cell i dries in the step (wet at its start, dry at its end); such a cell lays
// the sediment of its water, SED_DRYING_CONTENT (h1 C1 / beta1 of class k, kg/m^2), on
// its bed in BEDCHANGE and BEDCHANGESORT, as the storage of the balance counts it.
bool SED_DRIES(const Model& m, int i);
float SED_DRYING_CONTENT(const Model& m, int i, int k);
// No bed change in the step: DZB and, with several classes, DZBK cleared at every
// active cell.
void SED_CLEAR_BED_CHANGE(Model& m);
// At each hard-bottom cell whose bed would end below the hard bottom
// (HARDZB > ZB1 + DZB) the capacity CTSTARP of every class is cut to 0.7 of itself, so
// the next outer iteration erodes less there; DZB is left as it is.
void CHECK_HARDBOTTOM(Model& m);
// A hard-bottom cell whose bed would end below its hard bottom (ZB1 + DZB < HARDZB)
// erodes only what lies above it: DZB and every class's DZBK scaled down to it, and
// `give_back(i, k, dz)` told of the bed change dz (m, negative) each class no longer
// takes; a warning counts the cells so limited and names the first.
void SED_HARDBOTTOM_LIMIT(Model& m, const std::function<void(int, int, float)>& give_back);

// Bed change with sorting, one pass per active cell: DZBK, DZB, the new mixing-layer
// fractions PBK(:, :, 1) (none below 0) and the composition PBKSTAR that crosses the
// bottom of the mixing layer; a dry cell gets no bed change. Raises COMP_ERROR to the
// largest move of a fraction. Cells where a fraction came below 0 are reported once per
// step. `relaxed`: the fractions move half-way from those on entry, for the outer
// iterations of a step that repeat the pass until they settle; otherwise they are those
// the layer's balance gives, which keep each class's sediment in one pass.
void BEDCHANGESORT(Model& m, bool relaxed = true);
// Bed-layer update of every active cell after the bed change: layers 2..L rebuilt from
// DB1, DZB, the mixing layer DB(:, 1) and PBKSTAR, within BED_LAYERS_MIN_THICKNESS and
// BED_LAYERS_MAX_THICKNESS by splitting or merging the second layer; a dry cell takes
// back every thickness of the previous step. No thickness below 0: a column eroded
// through is reported.
void BEDGRAD(Model& m);
// The bed layers of cell i as a step leaves them become those of the previous step,
// which the next step's bed change with sorting and bed-layer update start from:
// DB1(i, :) = DB(i, :) and PBK1(i, :) = PBK(i, :, 1). Several size classes only.
void SED_BED_LAYERS_TO_PREVIOUS(SED_DEF& s, int i);
// The storage layers of cell i when the bottom of its mixing layer moves up by d (m;
// down when negative): layer 2 takes d of the composition PBKSTAR(i, :) (or gives it up,
// then layers 3, 4, ... in turn), then splits or merges within the thickness limits.
// th holds the thicknesses of layers 1..L before the move (it is used as work); writes
// DB(i, 2..L) and PBK(i, :, 2..L). False when the column was eroded through.
bool BED_STACK_EXCHANGE(SED_DEF& s, int i, float d, Array1<float>& th);
// The material of each class (m) in the slab of the bed of cell i from `top` to
// `bottom` (depths below the bed surface, m), added into out(1..NSED): the mixing layer
// DB(i, 1) at PBK(i, :, 1), then the storage layers in turn; below them the bed goes on
// as the deepest layer that holds material.
void BED_COLUMN_SLAB(const SED_DEF& s, int i, float top, float bottom, Array1<float>& out);
