// Water temperature: depth-averaged temperature carried by the flow of each implicit
// step like salinity (schemes/scalar_transport.h), with the open boundary strings of
// the flow as temperature boundaries, the exchange through hydraulic structures, the
// heat exchange with the atmosphere at the surface and an initial field from a
// constant, a dataset or a Laplace fill between scattered measurements.
//
// The step (HEAT_IMP): boundary values of the new time (BNDHEATEVAL), the heat records
// of the new time (HEATDATAINTERPOL), the system of the step (COEFFSOURCESINK_HEAT),
// the surface heat exchange (HEATFLUXSRC), the wet/dry, boundary and structure terms
// (BOUND_HEAT), the iterations (equation index 5, shared with salinity) and the
// statistics (HEAT_STEP_STAT).
#pragma once

#include <string>

#include "input/card_stream.h"
#include "model/temperature_def.h"
#include "schemes/comp_lib.h"
#include "schemes/scalar_transport.h"
#include "utilities/array.h"

struct Model;

// Where the shared string code finds the series times, the value now and the initial
// cell values of a string.
inline constexpr ScalarStringMembers<HEAT_STR_RECORD> HEAT_MEMBERS{&HEAT_STR_RECORD::TIMEHEAT, &HEAT_STR_RECORD::HEATBND, &HEAT_STR_RECORD::HEATBND0};

// Settings of the block to their defaults (temperature off, 10 deg C, 30 iterations,
// tolerance 1e-5, Schmidt number 1), no strings, no heat records.
void HEAT_DEFAULT(Model& m);
// The temperature cards; true when the card was one of them:
//   "WATER_HEAT" (deg C; also the temperature of the flow's water properties),
//   "HEAT_SCHMIDT_NUMBER" (above 0), "HEAT_OUT_TIMES_LIST" (0..4),
//   "CALC_HEAT"/"CALC_TEMPERATURE", "HEAT_MAX_ITERATIONS"/"HEAT_MAX_ITER"/
//   "TEMPERATURE_MAX_ITER", "HEAT_IC_CONSTANT"/"HEAT_IC", "HEAT_IC_DATASET"/
//   "TEMPERATURE_IC_DATASET", "HEAT_IC_ASCII"/"HEAT_IC_SCATTERSET"/"TEMPERATURE_IC_ASCII",
//   and, read but without effect on the run, "HEAT_CELLSTRING"/"TEMPERATURE_CELLSTRING",
//   the blocks "HEAT_BOUNDARY_BEGIN"/"TEMPERATURE_BEGIN" (at most 10 lines up to
//   "HEAT_BOUNDARY_END" or "END") and "TEMPERATURE_CALC_INTERVAL".
bool HEAT_CARDS(Model& m, CardStream& cards);
// The temperature section of the settings summary (screen and diagnostic file).
void HEAT_PRINT(Model& m);

// Set-up of a run with temperature on: the strings (HEAT_BC_INIT), the fields, the
// initial field by HEAT_IC_METHOD, the older levels, each string's initial cell
// temperatures, then the heat records (READ_HEAT_SOLAR).
void HEAT_INIT(Model& m);
// Initial field from the scattered points of HEAT_IC_ASCII.
void HEAT_LAPLACE(Model& m);

// The temperature step of one implicit time step.
void HEAT_IMP(Model& m);
// Coefficients, storage and fixed source SUHEAT0 of the step.
void COEFFSOURCESINK_HEAT(Model& m, CoefFunction coef);
// Mean, maximum and minimum temperature of the wet cells, one line to both destinations.
void HEAT_STEP_STAT(Model& m);

// Temperature strings: one per open flow string, in the order of the ten types, with
// the series of its PRYL group ("Temp_Times", "Temperature").
void HEAT_BC_INIT(Model& m);
// Fills record count + 1 from one flow string and raises count.
void HEAT_BND_CHK(Model& m, const std::string& file, const std::string& path, const std::string& label, int ncells,
                  const Array1<int>& cells, const Array1<int>& faces, int& count);
// HEATBND of every string with a series at the current time (hours); one warning per
// string once the time leaves its series (the value of its nearest end held).
void BNDHEATEVAL(Model& m);
// Wet/dry, open-boundary and structure terms of the assembled temperature system: at
// the faces of every temperature string, inflow takes r HEATBND + (1 - r) HEATBND0,
// outflow a zero gradient.
void BOUND_HEAT(Model& m);

// The meteorological heat records: the file named by the environment variable "FORT41",
// or "fort.41" in the working directory. Its first record is the count n, then n
// records of time (hours), air temperature, dew point (deg C), cloud cover and net
// solar radiation (W/m2), each starting on a new line. A missing file, a count below 1,
// fewer records than announced, a value that is not a number and times that do not
// increase stop the run naming the file and the record.
void READ_HEAT_SOLAR(Model& m);
// The heat records at the current time: linear between the records around it, the
// first or the last held outside them.
void HEATDATAINTERPOL(Model& m);
// The surface heat exchange of every wet cell into SUHEAT0 (explicit part) and SP
// (implicit part), from the current records, the wind at the cell and the temperature
// at the start of the step. The wind is that of the cells with wind fields or stations,
// else that of the wind curve, else calm; stress field files (kind 7) give calm air.
void HEATFLUXSRC(Model& m);

// Net surface heat flux into the water (W/m2) of water at temperature T (deg C) under
// air temperature Ta, dew point Td (deg C), cloud cover C, net solar radiation S (W/m2)
// and wind speed W (m/s): solar plus atmospheric long-wave radiation, less back
// radiation, evaporation and conduction. With `tnew` the new temperature of the step
// the back radiation is linearised around T and conduction taken at tnew (tnew = T:
// the full flux).
float HEAT_SURFACE_FLUX(float T, float tnew, float Ta, float Td, float C, float S, float W);
