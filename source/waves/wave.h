// The spectral wave model's run: the driver TAV_WAVE and its stages.
//
// The run reads the simulation file and every input it names, prepares the grid and
// the fields once, and then works through the input spectra one by one: for each it
// lays the grid out for the incident waves, prepares the spectrum and the per-spectrum
// fields and loads the march. Every stage works on the data block GLOBAL (m.wave) and
// the units of waves/wave_units.h; none takes data in arguments.
#pragma once

#include <string>

struct Model;

// The wave run. Run mode 1 (the wave model alone): one call, set-up and every spectrum
// of the spectrum file. Run mode 3 (inline in the flow model): the call that sees the
// steering cycle count m.steer.STEER_COUNT at 1 sets up and works one spectrum, every
// later call one more spectrum.
void TAV_WAVE(Model& m);

// --- Set-up, once -------------------------------------------------------------------
// The whole set-up of the first call: start values, banner (wave-only run), file names
// and the stages below in their order.
void WAVE_SETUP(Model& m);
// Start values of the first call: reflection coefficients of the lists, constants, flags.
void WAVE_START_VALUES(Model& m);
// The simulation file's name: the program's wave file (run mode 1), or the wave path and
// name of the coupling (run mode 3); then KVNFILES.
void GETSIMNAMEFILE(Model& m);
void GETWAVEFILENAMES(Model& m);
// The twenty file names from the simulation file SIMFILE, with the directory rule.
void KVNFILES(Model& m);
// The required files (options, spectra, depth), the structure file probe, "struct.dat",
// the wind file and the wind cycle file "wind1.dat".
void WAVE_STARTUP_FILES(Model& m);
// The option file in its plain or labelled form, "std.dat", the checks and resets and
// the thread count.
void WAVE_OPTIONS(Model& m);
// The save and nest point lists of the option file on `rd`: n pairs (i, j) in one
// free-format list (labelled form) or one pair per read (plain form).
class ListReader;
void WAVE_READ_SAVE_POINTS(Model& m, ListReader& rd, int n, bool one_list);
void WAVE_READ_NEST_POINTS(Model& m, ListReader& rd, int n, bool one_list);
// The point output files (before the depth grid).
void WAVE_POINT_FILES(Model& m);
// The depth grid, its size check, clipping and statistics, the water level of a
// wave-only run and the cell sizes; allocates the block's fields to the grid.
void WAVE_DEPTH_INPUT(Model& m);
void WAVE_ALLOCATE(Model& m);
// The structure file (cells of land, run-up and breakwaters).
void WAVE_STRUCTURE_INPUT(Model& m);
// The forward and backward reflection fields, the mud and friction file checks.
void WAVE_FIELD_FILES(Model& m);
// The point lists of a plain option file and the field output files.
void WAVE_OUTPUT_FILES(Model& m);
// The spectrum file headers, the second spectrum file, nested input and the cycle
// files, the frequency limit, the restart skip of a coupled run and the nest spectra
// output headers.
void WAVE_SPECTRUM_HEADERS(Model& m);
// The last settings of the set-up (wind file closed, counters, breaking index, irs).
void WAVE_SETUP_END(Model& m);
// The option echo before every spectrum.
void WAVE_OPTION_ECHO(Model& m);

// --- Per spectrum and pass ------------------------------------------------------------
// Depth and water level for a first (or only) pass: the coupling's fields in run mode 3,
// the next water-level record from spectrum 2 on in a wave-only run.
void WAVE_DEPTH_REFRESH(Model& m);
// Reads the spectrum record of the pass; false when the input is exhausted (then
// m.wave.INPUT_ENDED is set, and EOF_IN_RECORD when the end came inside a record).
bool WAVE_READ_RECORD(Model& m);
// Passes over n records of the spectrum file (the restart skip of a coupled run),
// taking their header values; false when the file ends first.
bool WAVE_SKIP_SPECTRA(Model& m, int n);
// The derived quantities of a record read: direction bin width, wind direction range,
// frequency bin widths and the input height.
void WAVE_RECORD_DERIVED(Model& m);

// Steering-cycle simulation file names: a name "...\<n>swsteer.<ext>" ("/" counts as
// "\") marks run n of a steered sequence.
struct WaveSteerName {
  bool cycle = false;  // the seven characters before the last four are "swsteer"
  bool first = false;  // "swsteer" directly follows "\1"
  std::string number;  // the cycle number's text
};
WaveSteerName WAVE_STEER_NAME(const std::string& simfile);
