// The hot-start block: how a run starts (cold, or from an initial-condition file that
// may be a hot-start or solution file of an earlier run, or an ASCII dataset file),
// what the reader of that file found, and the hot-start files the run writes.
//
// Times are hours of simulation time. ICTIME and LASTOUTTIME are the single-precision
// values the summaries and tests show; their double companions carry the times the
// files store (doubles) to the run's clock, so a continued run starts on the clock
// time at which the earlier run wrote its state.
#pragma once

#include <string>

#include "utilities/array.h"

struct HOT_DEF {
  bool COLD_START = true;          // the run starts without an initial-condition file
  std::string ICFILE = "Initial_Cond_File.h5";  // initial-condition file, "NONE" after a card asking a cold start
  std::string ICPATH = "Datasets/";  // group path of the datasets in a PRYL initial-condition file
  float ICTIME = -999.0f;          // time of the initial condition (hours); -999 unknown
  double ICTIME_D = -999.0;        // the same time as a double (the file's own value when read)
  double ICREFTIME = 0.0;          // reference time (Julian day) of the datasets read
  float LASTOUTTIME = -1.0f;       // last time in the run's existing solution file (hours), -1 none
  double LASTOUTTIME_D = -1.0;     // the same as a double
  float HOTSTARTTIME = 0.0f;       // time the run starts from (hours), set by HOT_INIT

  // The run whose output files this run writes. A run continued from a hot start of
  // the run that wrote its output files goes on with them (CONTINUED) and carries that
  // run's identity, which every PRYL file it makes is marked with; any other run writes
  // its files afresh under an identity of its own. Empty: no mark (the files and hot
  // starts of earlier versions, which carry none, and the runs that continue them).
  // Decided by HOT_CONTINUATION.
  std::string RUN_ID;
  bool CONTINUED = false;
  // A continued run: the time (hrs) of the hot start it goes on from, to which its output
  // files keep their records (-1 unknown), and the last time its solution files held
  // before (-1 none), which its inline wave runs go on after.
  double CONTINUED_FROM = -1.0;
  double EARLIER_REACH = -1.0;
  // The folder held output files of the run at its start (of its line when CONTINUED).
  bool FOUND_OUTPUTS = false;

  // "INITIAL_CONDITION_DATE_TIME": the date read, converted to ICTIME after the card
  // loop with the start date the cards leave.
  bool ICDATE_GIVEN = false;
  int ICDATE_YEAR = 0, ICDATE_MONTH = 0, ICDATE_DAY = 0, ICDATE_HOUR = 0, ICDATE_MINUTE = 0, ICDATE_SECOND = 0;

  std::string HOTFILE;             // hot-start output file, "<FLOWPATH><case>_Hot_Start.h5" by default
  std::string HOTPATH = "Datasets/";  // group path of the datasets in the hot-start file
  bool HOTOUT = false;             // hot-start output on
  bool HOTTIMEON = false;          // one hot-start output time is set
  float HOTTIME = 0.0f;            // that time (hours)
  bool HOTINTON = false;           // a recurring hot-start interval is set
  float HOTINTERVAL = 0.0f;        // that interval (hours)
  // Where the time and interval cards stand ("  Card: ..., line n of ..."), for the
  // check against the end of the run once every card is read.
  std::string HOTTIME_CARD, HOTINTERVAL_CARD;

  // What the reader of a PRYL initial-condition file found.
  bool WSEREAD = false;            // a water level
  bool PRESREAD = false;           // the water pressure
  bool VELREAD = false;            // the current velocity
  bool WETREAD = false;            // the wet/dry states
  bool FLUXREAD = false;           // every cell-face flux
  bool CONCEQUIL = false;          // no sediment concentrations: start from the equilibrium ones
  bool STATEREAD = false;          // the exact flow state of the step end (under STATEPATH)
  bool SEDRESULTSREAD = false;     // what the sediment step of the step end formed its totals from
  bool BEDREAD = false;            // the bed of the file, which the run keeps whatever components it runs

  // Group of the hot-start file that holds the flow state of the step end exactly as
  // the run keeps it (see HOT_WRITE_STEP_STATE); files of other programs lack it.
  std::string STATEPATH = "Flow_State/";

  Array1<float> WORK;              // (NCELLSD) one field of the writer and the reader
};

// The kinds of the values a continued run takes from an initial-condition file, each
// held to the range a run's own field of that kind can hold (HOT_RANGE).
enum class StateKind {
  LEVEL,               // water levels, hard bottoms, tides (m)
  BED,                 // the bed elevation, within the Earth's relief as the grids hold it (m)
  BED_DEPTH,           // the depth of the bed below datum, the same relief (m)
  DEPTH,               // water depths, layer thicknesses, wave heights, bed remainders (m)
  PRESSURE,            // GRAV times a level (m2/s2)
  VELOCITY,            // currents, orbital and mass-flux velocities (m/s)
  VELOCITY_GRADIENT,   // (1/s)
  VELOCITY_CURVATURE,  // second derivatives of the velocity (1/m/s)
  PRESSURE_GRADIENT,   // (m/s2)
  LEVEL_SLOPE,         // gradient of the level (m/m)
  VISCOSITY,           // eddy viscosity (m2/s)
  FACE_FLUX,           // discharge through a cell face (m3/s)
  FLAG,                // 0 or 1
  WET_RUN,             // a cell's run of wet steps, 0 to 3
  SHARE,               // fractions, correction factors, breaking index (0 to 1)
  CONCENTRATION,       // sediment (kg/m3)
  CONCENTRATION_GRADIENT,  // sediment concentration gradients (kg/m4)
  SALINITY,            // (ppt)
  TEMPERATURE,         // (deg C)
  GRAIN_SIZE,          // percentile diameters (mm)
  WAVE_PERIOD,         // (s)
  WAVE_LENGTH,         // (m)
  DIRECTION,           // a component of a unit vector
  ANGLE,               // (rad)
  WAVE_STRESS,         // wave forcing over density (m2/s2)
  DISSIPATION,         // breaking dissipation (W/m2)
  ROLLER,              // roller energy over density (m3/s2)
  TRANSPORT,           // sediment transport (kg/m/s)
  VOLUME,              // volumes moved, dredged or placed (m3)
  NUMBER,              // dimensionless numbers and residual norms without a ceiling of their own
  CLOCK_HOURS,         // times of the run's clock up to the time of the file (hrs)
  CLOCK_SECONDS,       // ages on the run's clock up to the time of the file (s)
  COUNT,               // counts of samples or runs (whole, 0 up to what an int holds)
};

// Tolerance of the hot-start due times on the clock (s).
inline constexpr double HOT_DUE_TOLERANCE_SEC = 1.0e-3;
