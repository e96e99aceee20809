// Transport capacity of every size class in every active cell, and the hiding and
// exposure correction of the critical stress it uses.
//
// Each capacity routine writes, for the active cells 1..NCELLS (ghost cells keep the
// boundary values):
//   CTSTARP(i, k)  potential capacity (kg/m^3) of a bed made of class k alone, at most
//                  CONCENTRATION_CAPACITY_MAX: rho_s qt / (U h) from the total load qt;
//   RSK(i, k)      suspended fraction of that load.
// A dry cell gets CTSTARP = 0 and RSK = 1 (0 under Wu's formula). Runs with waves on
// the flow grid (run mode 3 and above) take the wave-and-current forms. The hiding
// factor VARSIGMA(i, k) multiplies the critical shear stress of class k; it is 1 where
// no correction is used.
//
// Every routine is a parallel loop over the cells: each cell writes only its own rows,
// and what depends on the cell alone is formed once for all classes.
#pragma once

struct Model;

// The hiding routine of IHIDEXPFORM (1 EGIAZAROFF, 2 PARKER, 3 WU, 4 ASHIDA_MICHIUE,
// 5 HAYASHI); any other index leaves VARSIGMA as it is.
void SED_HIDING_EXPOSURE(Model& m);
// The capacity routine of ICAPAC (1 LUND-VORK, 2 VAN_RIJN, 3 WATANABE, 4 SOULSBY, 5 WU).
void SED_CAPACITY(Model& m);

// ---- Hiding and exposure: VARSIGMA of every active cell (wet or dry) and class ----
//
// From the mixing layer: dm = sum_k DIAM(k) PBK(i, k, 1) for Egiazaroff, Ashida-Michiue
// and Hayashi, D50 for Parker, the fractions themselves for Wu; the exponent of Parker
// and Wu is HIDING_EXPOSURE_COEFFICIENT. Each factor is kept within
// HIDING_EXPOSURE_MINIMUM..HIDING_EXPOSURE_MAXIMUM (a value that is not a number takes
// the maximum).
void HIDEXPEGIAZAROFF(Model& m);
void HIDEXPPARKER(Model& m);
void HIDEXPWU(Model& m);
void HIDEXPASHIDAMICHIUE(Model& m);
void HIDEXPHAYASHI(Model& m);

// ---- Capacity formulas ----

// Lund-VORK: bed and suspended load from the roughness, friction factors and stresses of
// the cell's D50 (SHEARLUND); also the reference concentration CAK and the mixing
// coefficient EPSVK of every class, and with wave-induced transport the wave-related
// transport potential QWSP where the waves are higher than 2 HMIN and the water deeper
// than 3 HMIN. The loads of a class are divided by its hiding factor.
void SEDCAPAC_LUNDVORK(Model& m);
// van Rijn's simplified loads (2007), the hiding factor in the critical velocity.
void SEDCAPAC_VANRIJN(Model& m);
// Watanabe's total load with the maximum wave-current stress, split into its suspended
// fraction by van Rijn's loads; cells with a current of 1e-4 m/s or less carry none.
void SEDCAPAC_WATANABE(Model& m);
// Soulsby-van Rijn loads; with waves the drag coefficient of a 0.0006 m roughness.
void SEDCAPAC_SOULSBY(Model& m);
// Wu's fractional bed and suspended loads with a critical Shields number of 0.03 times
// the hiding factor; with waves, the crest and trough half-cycles of the wave.
void WUCAPAC(Model& m);
