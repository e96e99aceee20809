// The fixed texts that frame a run on the screen and in the diagnostic file: the
// start-up banner, the start and end banners of a simulation and the run summary.
// Each block goes first to the screen, then to the diagnostic file.
#pragma once

#include <string>
#include <vector>

#include "utilities/time_lib.h"

struct Model;

// Start-up banner with name, version and build date; starts the diagnostic file anew.
void PRINT_HEADER(Model& m);
// Start banner with the wall-clock date; records the CPU and clock times at the start
// from which the end banner and the progress lines measure.
void SIM_START_PRINT(Model& m);
// End banner: date, elapsed clock time, computational speed (flow runs) and CPU time.
void SIM_END_PRINT(Model& m);
// Run summary of a flow set-up: paths, card file, card-file version, wave file and
// the coupling settings.
void TAV_PRINT(Model& m);

// The banner blocks for given clock readings (the routines above read the clock).
std::vector<std::string> header_lines(const Model& m);
std::vector<std::string> sim_start_lines(const DateTimeValues& now);
std::vector<std::string> sim_end_lines(const Model& m, const DateTimeValues& now, double elapsed_clock,
                                       double elapsed_cpu);
std::vector<std::string> tav_print_lines(const Model& m);
