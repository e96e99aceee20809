// Coupling settings of the flow and wave models: the steering interval between two
// inline wave runs, the methods that hand water level, current and bed from the flow
// to the wave model, the extrapolation distances of the two grid-to-grid
// interpolations, the smoothing passes of the wave fields, the wave dataset paths of
// the dataset mode, the wave grid's size and place as the coupling holds them, and the
// constant-wave settings of the wave component.
#pragma once

#include <functional>
#include <string>

#include "utilities/array.h"

struct STEER_DEF {
  float STEER_INTERVAL = -1.0f;  // seconds between steering times; below 0: not set
  bool WAVE_TIME_INTERP = true;  // between two wave states: linear in time (true) or the earlier state
  int FLWAV_WSE = 3;             // water level given to the wave model, 0..3
  int FLWAV_VEL = 1;             // current given to the wave model, 0..1
  int FLWAV_ZB = 1;              // bed given to the wave model, 0..3
  // Extension distances (m) of the flow-to-wave and wave-to-flow interpolations: mode 1
  // as the card gives it, mode 2 derived from the grids when the tables are built.
  int FLWAV_EXTRAP_MODE = 2;
  float FLWAV_EXTRAP_DIST = 0.0f;
  int WAVFL_EXTRAP_MODE = 2;
  float WAVFL_EXTRAP_DIST = 0.0f;
  // Smoothing passes (0..10) of the wave forcing, breaking index, dissipation and period.
  int NSMOOTH_STRESS = 1;
  int NSMOOTH_BREAK = 3;
  int NSMOOTH_DISS = 3;
  int NSMOOTH_PERIOD = 4;
  float WAVE_DISS_MIN = 0.001f;  // dissipation above which a point counts as breaking
  int STEER_COUNT = 0;           // wave runs done (inline mode) or the last dataset record read
  // The coupling cycle: the times (s of simulation time) of the two wave levels, the
  // tidal levels (m) at the flow time of the last steering cycle and at the wave time,
  // and the end of the wave datasets once a record is missing.
  float WAVE_TIME1 = 0.0f, WAVE_TIME2 = 0.0f;
  float TIDE_FLOW_TIME = 0.0f, TIDE_WAVE_TIME = 0.0f;
  bool WAVE_DATA_ENDED = false;
  // A run continued from a hot start resumes the coupling of the run it continues at its
  // start time WAVE_RESUME_SEC (s): 0 a fresh start of the coupling; 1 the clock (inline
  // runs: STEER_COUNT the wave runs before the last one at or before the start,
  // WAVE_TIME1 and WAVE_TIME2 that run's time; wave datasets: the records read up to the
  // start); 2 the clock and the wave states of the hot-start file.
  int WAVE_RESUME = 0;
  float WAVE_RESUME_SEC = 0.0f;
  // The wave runs (inline) whose outputs the run continued wrote: a continued run
  // writes none of them again.
  int STEER_COUNT_WRITTEN = 0;
  double WAVE_DATA_SECONDS = 1.0;  // seconds per unit of the wave datasets' times
  // One run of the spectral wave model for the next steering time; empty: the model's
  // own run. Tests put a stand-in here.
  std::function<void(struct Model&)> WAVE_RUN;
  // Dataset paths of the wave fields in the dataset mode (run mode 4), with the file
  // word each dataset card gives before its path.
  std::string WAVE_HEIGHT_PATH, WAVE_PERIOD_PATH, WAVE_DIRECTION_PATH, WAVE_DISS_PATH, WAVE_RSTRESS_PATH;
  std::string WAVE_HEIGHT_FILE, WAVE_PERIOD_FILE, WAVE_DIRECTION_FILE, WAVE_DISS_FILE, WAVE_RSTRESS_FILE;

  // The wave grid as the coupling holds it after the first wave run: NI x NJ points,
  // the origin corner (m, in the flow grid's map coordinates) and the azimuth (degrees)
  // of its x axis, and the cache files of the two interpolation tables.
  int NI = 0, NJ = 0;
  int NIJ = 0;  // NI * NJ
  float WAVE_X0 = 0.0f, WAVE_Y0 = 0.0f, WAVE_AZIMUTH = 0.0f;
  std::string FLWAV_CACHE_FILE, WAVFL_CACHE_FILE;

  // Constant waves: the same significant height (m), peak period (s) and mean
  // direction (degrees, in the frame and sense of the grid's rotation angle) on every
  // cell for the whole run.
  bool CONST_WAVES = false;
  float CONST_WAVE_HEIGHT = 0.08f;
  float CONST_WAVE_PERIOD = 1.5f;
  float CONST_WAVE_DIRECTION = 0.0f;

  // Scratch of the flow-grid smoothing passes (NCELLSD) and of the wave-grid passes
  // (NI x NJ), sized by their first call; the all-usable mask of the wave-to-flow
  // interpolation (NI x NJ), sized with the tables.
  Array1<float> VECXOUT, VECYOUT;
  Array2<float> VAL2, VECX2, VECY2;
  Array2<int> WAVE_MASK;
};
