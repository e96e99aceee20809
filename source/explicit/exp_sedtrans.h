// Single-size sediment of the explicit Cartesian step: the sediment and morphology
// clocks, cell-centred velocities, the Watanabe and Lund-VORK rates, the A-D bed
// exchange, avalanching, hard bottom, bed change by a donor-cell divergence, and the
// morphology update.
//
// Rates QSX, QSY are grain volumes per unit width and time (m2/s) at cell centres,
// along the cell's current; BED is the grain volume per unit area (m, without pores)
// gathered since the last morphology update, which turns it into bed level with the
// porosity factor 1/(1 - n) and the morphological acceleration factor.
#pragma once

struct Model;

// The sub-step of one explicit step (UPDATE_SEDTRANS is declared in exp_step.h).
void UPDATE_Q_FORSEDTRANS(Model& m);  // CDX, CDY from the face discharges and ETAN - ZB
void ST_WET_DRY_CHECK(Model& m);      // no rate towards a dry neighbour
void ST_WATANABE(Model& m);
void ST_LUNDVORK(Model& m);
void ST_ADEQ(Model& m);               // A-D: bed load, pick-up, deposition and mixing
void ST_AVALANCHE(Model& m);          // downslope rate where the bed is steeper than repose
void ST_HARDBOTTOM(Model& m);         // Watanabe and Lund-VORK: no rate that cuts below the hard bottom
void ST_HARDBOTTOM_AD(Model& m);      // A-D: no bed load or pick-up that cuts below the hard bottom
// The lowest bed cell c can reach by the next morphology update: its level, its gathered
// change BED and, over the sediment interval, the rates qx, qy it passes on and the
// grain volume eros (m/s) it gives up, with the porosity and acceleration factors.
float EXP_LOWEST_BED(const Model& m, int c, float qx, float qy, float eros);
void ST_BED_CHANGES_3(Model& m);      // slope factor, donor-cell divergence, flux-string inflow cells
void ST_MORPHOLOGY(Model& m);         // BED into ZB, the depth floor, dummies and volumes
// A-D output: CT = rho_s CONC, the total load rho_s QSX plus the suspended load of the
// start-of-step discharges, and (with "FRACTION_SUSPENDED_OUTPUT") its suspended share.
void ADSS_PREP_FOR_OUTPUT(Model& m);

// Suspended concentrations over one sediment interval (exp_sedconc.cpp). A-D: the bed
// exchange EROS - DEPO into the content CONC VOL, the dummies beyond flux strings and
// the inflow cells of water-level strings set (ADEQ_CONC_BC), then the conservative
// update. Cohesive: bed stress, erosion and deposition by their critical stresses
// (deposition at most 0.99 of the content per interval) and the mixing of current and
// waves (ST_COHESIVE); no erosion into the hard bottom (ST_HARDBOTTOM_COHES); the
// exchange, the flux-string series at the dummies (UPDATE_COHES_FLOW_BC), the
// "COHESIVE_WSE_BC" value at water-level string cells and the conservative update
// (UPDATE_COHES_CONC); CT = rho_s CONC (COHES_PREP_FOR_OUTPUT).
void ADEQ_CONC_BC(Model& m);
void UPDATE_ADSS_CONC(Model& m);
void ST_COHESIVE(Model& m);
void ST_HARDBOTTOM_COHES(Model& m);
void UPDATE_COHES_FLOW_BC(Model& m);
void UPDATE_COHES_CONC(Model& m);
void COHES_PREP_FOR_OUTPUT(Model& m);

// Linear waves of period T (s) in depth h (m) under gravity g: the wave number k from
// the explicit dispersion approximation y (y + 1/P(y)) with y = (2 pi/T)^2 h/g and P the
// ninth-degree polynomial, L = 2 pi/k, n = 0.5 (1 + x/sinh x) with x = 4 pi h/L (0.5
// from x = 15), group velocity Cg = n L/T. pi is the single-precision value.
struct LINEAR_WAVE {
  double k = 0.0, L = 0.0, n = 0.0, Cg = 0.0;
};
LINEAR_WAVE DISPD(double g, double T, double h);

// The Lund-VORK load of one cell under waves (height H, period T <= 0 for none, breaking
// dissipation Db, angle phi to the current) and current U in depth h, for grains d50
// of density rhos in water of density rho and viscosity nu, in double precision:
// orbital velocity from DISPD, D*, fall velocity and threshold of Soulsby, then the
// stresses, suspended and bed load of the sediment library. F, the depth factor
// (eps/ws)(1 - exp(-ws h/eps)) of the suspended load, is left as it was when the
// suspended load is not evaluated (h, eps or ws not positive).
struct LUNDVORK_RESULT {
  double qb = 0.0, qs = 0.0;    // bed and suspended load (m2/s)
  double F = 0.0;               // depth factor of the suspended load (m)
  double cR = 0.0, ws = 0.0;    // reference concentration, fall velocity (m/s)
  double usc = 0.0, usw = 0.0;  // shear velocities of current and waves (m/s)
  double taucr = 0.0;           // critical bed stress (Pa)
  double taucwm1 = 0.0, taucwmax1 = 0.0;  // mean and largest ripple-free stress (Pa)
  double eps = 0.0;             // sediment mixing (m2/s)
  double fc = 0.0, fw = 0.0;    // friction factors with ripples
};
void LUNDVORK_(double g, double H, double T, double Db, double U, double h, double d50, double phi, double nu,
               double rho, double rhos, int ibedform, LUNDVORK_RESULT& r);
