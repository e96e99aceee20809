// The statistics block: running statistics of a flow run kept cell by cell over time
// windows, in four groups (flow, sediment, salinity, waves) and one global window.
//
// Window values are seconds of simulation time; each group samples from TSTART on and
// writes its statistics into the statistics file at every TSTART + k (TEND - TSTART).
// The accumulators hold one value per active and ghost cell (NCELLSD); only active
// cells are sampled, normalised and reset. A group's arrays exist exactly while its
// switch is on after STAT_INIT.
#pragma once

#include <string>

#include "utilities/array.h"

struct STAT_WINDOW {
  float TSTART = -1.0f;     // first time at which samples are taken (s)
  float TEND = -1.0f;       // end of the first period; the write period is TEND - TSTART (s)
  float TINTERVAL = -1.0f;  // update interval of the card (s); weights the net sediment transport
  std::string CARD{};       // where the window's card stands ("  Card: ..."), for the set-up's messages
  // A continued run: the time of the group's last period the statistics file holds
  // (hours), -1 none. Periods up to it were written by the run continued; their
  // samples are taken again, their writes are not.
  double LASTWRITE = -1.0;
};

// Start and reset value of the minima, and negated of the water-level maximum: beyond
// any sample, so that the first sample of a period sets the extreme.
inline constexpr float STAT_HUGE = 1.0e20f;

struct STAT_DEF {
  bool STATGLOBALON = false, STATFLOWON = false, STATSEDON = false, STATSALON = false, STATWAVEON = false;
  STAT_WINDOW STATGLOBAL, STATFLOW, STATSED, STATSAL, STATWAVE;
  int NSTATFLOW = 0, NSTATSED = 0, NSTATSAL = 0, NSTATWAVE = 0;  // samples since the group's last write
  // The group goes on with the sums and counts of a hot-start file, which hold the
  // sample of the start time already.
  bool FLOWCONT = false, SEDCONT = false, SALCONT = false, WAVECONT = false;

  std::string STATFILE;   // "<FLOWPATH><CASENAME>_stat.h5"
  std::string STATGROUP;  // the simulation label followed by "/"

  // Flow: extremes with their times (hours), sums of levels, velocities, curvatures,
  // wet samples and residuals, largest gradients, Froude and Courant numbers and
  // second derivatives; the grid-quality measures on grids without polygon cells.
  Array1<float> ETAMAX, ETAMIN, ETAMEAN, TETAMAX, TETAMIN;
  Array1<float> UVMAX, UMAX, VMAX, TUVMAX, UVR, UR, VR, UVCURV, HYDPER;
  Array1<float> ETAMAXGRAD, UVMAXGRAD;
  Array1<float> RSPAVG, RSUAVG, RSVAVG, RSPMAX, RSUMAX, RSVMAX;
  Array1<float> CFLXMAX, CFLYMAX, FRXMAX, FRYMAX;
  Array1<float> UMAXCURVX, UMAXCURVY, VMAXCURVX, VMAXCURVY;
  Array1<float> QAREACHG;                            // grid smoothness, fixed at set-up
  Array1<float> QCFLXMAX, QCFLYMAX, QFRXMAX, QFRYMAX;  // no polygon cells only

  // Sediment: signed transport components of largest magnitude and their magnitude,
  // net and gross transport, concentration residual; "Ones" holds 1 everywhere.
  Array1<float> QTXMAX, QTYMAX, QTMAX, QTXN, QTYN, QTN, QTG, RSCTM, ONES;

  // Salinity: extremes, mean, residual.
  Array1<float> SALMAX, SALMIN, SALAVG, RSSALM;

  // Waves: largest height, Ursell number and dissipation, mean height vector and its
  // length, mean period.
  Array1<float> WHGTMAX, WHGTMEAN, WPERMEAN, WHGTMEANX, WHGTMEANY, URSELLMAX, WDISSMAX;
};

// Group of the hot-start file that carries the sums and counts of every group in
// progress: "<STAT_HOT_PATH><group>/<dataset>", the group "Flow", "Sediment", "Salinity"
// or "Wave", the dataset the name of the statistics dataset (with "_X" and "_Y" for the
// two components of a vector), "Samples" (the count) and "Window" (start, end and
// interval, s).
inline constexpr const char* STAT_HOT_PATH = "Statistics/";

// Tolerance of the statistics due times on the double clock (s).
inline constexpr double STAT_DUE_TOLERANCE_SEC = 1.0e-3;
