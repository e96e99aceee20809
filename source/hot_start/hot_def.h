// The start-mode block: cold start or a start from an initial condition or hot-start
// file, and the hot-start output of a run.
#pragma once

#include <string>

struct HOT_DEF {
  bool COLDSTART = true;          // the run starts without an initial condition or hot-start file
  bool HOTSTART_OUTPUT = false;   // hot-start files are written during the run
  bool FLUX_FROM_HOTSTART = false;  // the hot-start file supplied the face fluxes
  std::string HOTSTART_FILE;      // hot-start output file, "<FLOWPATH>Hot_Start.h5" by default
  float TIME_INIT_COND = -1.0f;   // time (hours) of the state read from a file, -1 when none
};
