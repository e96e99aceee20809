// Exchange with the bed and the shape of the bed: the adaptation coefficient of the
// total load, the bed-slope term and the slope corrections of the transport,
// avalanching of slopes beyond repose, and erosion handed to dry banks.
#pragma once

#include "utilities/array.h"

struct Model;

// ---- Adaptation ----
//
// ALPHAT(i) = U h / (L w) of every active cell (0 when dry), the factor of the exchange
// alpha w (C - C*) between the water column and the bed, for the adaptation length L of
// the total-load method ITOTM; w is the characteristic fall velocity WF of the cell
// (the class's with one grain size, Soulsby's of the cell's D50 otherwise). Methods 5
// and 6 combine the bed-load and suspended-load lengths (their maximum, or weighted by
// the suspended fraction RS).
void ADAPTCOEF(Model& m);
// Suspended-load length VLSUS of every active cell by ISUSM, at least five drying
// depths (except the constant length of method 1).
void ADAPTLENSUS(Model& m, const Array1<float>& WF);
// Bed-load length VLBED of every active cell by IBEDM, at least five drying depths.
void ADAPTLENBED(Model& m);

// ---- Bed slope ----

// Bed-slope term of every class: the bed load QBK = h U (1 - RSK) CTK and the downslope
// exchange SB(i) = c_slope sum_f a_f (ZB1(nb) - ZB1(i)) / AREAP(i), where a_f is the
// face length over the centre distance times the harmonic mean of the two bed loads,
// formed once per face. No exchange crosses an open boundary or a wall, none across a
// face with a dry cell, and nothing leaves an exposed hard bottom downslope. Only with
// the term on (BEDSLOPE_ON), whose face coefficients BSFACE the set-up makes.
void BEDSLOPE(Model& m);
// Dey's slope factor on the hiding factor of every class where the current runs
// (above 1e-4 m/s), kept within the hiding limits. Without a hiding formula the factor
// is Dey's alone in each step.
void BEDSLOPECOR_DEY(Model& m);
// Bailard's slope correction of the capacity where the current runs: the bed-load part
// times 1 - c_b s, the suspended part times 1 - c_s u_wc s / w (s the slope along the
// current), each at least 0; RSK is resplit.
void BEDSLOPECOR_BAILARD(Model& m);

// ---- Avalanching ----

// Relaxes every pair of neighbouring active cells steeper than the critical slope
// towards it, moving bed volume from the higher to the lower cell, never below the
// giver's hard bottom; writes ZB, DZB and, with several classes, DZBK and the bed
// layers (a giver gives from the top of its bed, each class at the fractions of the
// layers the move passes through, and the taker gets that class by class; each mixing
// layer is the top of its new bed, the storage layers take or give the rest). Reports
// its iterations and the largest change. Only with avalanching on, whose work arrays
// the set-up makes.
void AVALANCHE(Model& m);

// ---- Dry banks ----

// Hands part of the erosion of each eroding wet cell to its higher dry neighbours,
// weighted by the step up to each; the volume eroded stays. No step calls it.
void SED_DRY(Model& m);
