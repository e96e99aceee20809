// The temperature block: settings of the temperature cards, the water-temperature
// fields, the temperature boundary strings and the meteorological heat records of the
// surface heat exchange.
//
// Cell arrays have NCELLSD entries and exist only while temperature transport is on
// (HEAT_INIT creates them); HEAT2 exists only when the three-level time scheme can be
// used. Every open boundary string of the flow is a temperature string: HEAT_BC_INIT
// builds one HEAT_STR record per flow string, in the order of the ten string types,
// with the series of its PRYL group ("Temp_Times", hours, and "Temperature", deg C).
#pragma once

#include <string>
#include <vector>

#include "utilities/array.h"

// The temperature of liquid water at the surface (deg C): from the freezing point of
// brine to boiling.
inline constexpr float HEAT_MIN_C = -10.0f;
inline constexpr float HEAT_MAX_C = 100.0f;

// One temperature boundary string.
struct HEAT_STR_RECORD {
  int ID = 0;               // not used
  int NCELLS = 0;           // entries of the string
  Array1<int> CELLS;        // (NCELLS) active cells in string order
  Array1<int> FACES;        // (NCELLS) face k of each cell on the open boundary
  std::string BIDFILE;      // not used
  std::string BIDPATH;      // not used
  int NTIMES = 0;           // records of the temperature series; 0: none
  int INC = 1;              // series interval last used
  float HEATBND = 0.0f;     // temperature of the string now (deg C)
  Array1<float> TIMEHEAT;   // (NTIMES) hours, strictly increasing
  Array1<float> VAL;        // (NTIMES) deg C
  Array1<float> HEATBND0;   // (NCELLS) temperature of each string cell in the initial field
  std::string HEATFILE;     // not used
  std::string HEATPATH;     // not used
  std::string LABEL;        // how messages name the string
  bool EXTRAPOLATED = false;  // the run went beyond the series (warned once)
};

struct HEAT_DEF {
  // ---- Settings ----
  bool CALC_HEAT = false;            // temperature transport on, "CALC_HEAT", "CALC_TEMPERATURE"
  float WATER_HEAT = 10.0f;          // constant initial temperature (deg C); the flow card WATER_TEMPERATURE sets it too
  int HEAT_IC_METHOD = 1;            // initial field: 1 constant, 2 dataset, 3 scattered points
  std::string HEAT_IC_FILE, HEAT_IC_PATH;  // initial-temperature dataset
  std::string HEAT_IC_ASCII;         // scattered initial temperatures
  int HEAT_MAX_ITERATIONS = 30;      // iterations of a step; three times as many for the scatter fill
  float HEAT_TOLERANCE = 1.0e-5f;    // residual tolerance of the iterations (deg C)
  float HEAT_SCHMIDT_NUMBER = 1.0f;  // diffusivity = face eddy viscosity / HEAT_SCHMIDT_NUMBER
  int NHEATSTR = 0;                  // temperature strings
  int NHEATOBS = 0;                  // scattered points read
  std::vector<std::string> HEATUNUSED;  // cards read that have no effect on the run

  // ---- Fields ----
  Array1<float> HEAT, HEAT1, HEAT2;  // water temperature (deg C) now, at the previous step and the step before
  Array1<float> SUHEAT0;             // fixed source of the step's system (m3 deg C/s)
  Array1<float> RSHEAT;              // residual of the last solve per cell
  Array1<float> HEATDX, HEATDY;      // gradient of HEAT (deg C/m)
  Array1<float> TEMPHEAT;            // HEAT before the iterations of a step (work)
  Array2<float> HEATOBSPTS;          // (NHEATOBS, 4) x, y in the grid frame, temperature, cell

  // ---- Boundary strings ----
  Array1<HEAT_STR_RECORD> HEAT_STR;  // (NHEATSTR)

  // ---- Meteorological heat records (time order) and their values now ----
  int NHEATREC = 0;
  Array1<float> DATHTFLUX;   // (NHEATREC) hours on the simulation clock
  Array1<float> AIRTMPDAT;   // air temperature (deg C)
  Array1<float> DEWPTDAT;    // dew-point temperature (deg C)
  Array1<float> CLOUDDAT;    // cloud cover (0..1)
  Array1<float> SOLARMSDAT;  // net solar radiation (W/m2)
  int HEATRECINC = 1;        // record interval used last (DATHTFLUX(HEATRECINC) ..)
  float AIRTEMP = 0.0f, DEWPOINT = 0.0f, CLOUDCOVER = 0.0f, SOLARRAD = 0.0f;
  float WINDSPD = 0.0f;      // wind speed of the last cell the heat exchange treated (m/s)
  std::string HEATRECFILE;   // the file the records came from
};
