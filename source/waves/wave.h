// The spectral wave model's run: the driver TAV_WAVE and its stages.
//
// The run reads the simulation file and every input it names, prepares the grid and
// the fields once, and then works through the input spectra one by one: for each it
// lays the grid out for the incident waves, prepares the spectrum and the per-spectrum
// fields and loads the march. Every stage works on the data block GLOBAL (m.wave) and
// the units of waves/wave_units.h; none takes data in arguments.
#pragma once

#include <functional>
#include <string>

struct Model;
struct GLOBAL;

// The wave run. Run mode 1 (the wave model alone): one call, set-up and every spectrum
// of the spectrum file. Run mode 3 (inline in the flow model): the call that sees the
// steering cycle count m.steer.STEER_COUNT at 1 sets up and works one spectrum, every
// later call one more spectrum.
void TAV_WAVE(Model& m);

// --- Set-up, once -------------------------------------------------------------------
// The whole set-up of the first call: start values, banner (wave-only run), file names
// and the stages below in their order.
void WAVE_SETUP(Model& m);
// The next input spectrum of the run, in its one or two passes, from the settings made
// before every spectrum to its text outputs: SOLVED leaves the fields of its last pass
// in the block (working orientation) for the PRYL output and the coupling; INPUT_ENDED
// when the spectrum input has no more records; RUN_ENDED when the run ends before it.
enum class WaveSpectrum { SOLVED, INPUT_ENDED, RUN_ENDED };
WaveSpectrum WAVE_NEXT_SPECTRUM(Model& m);
// Start values of the first call: reflection coefficients of the lists, constants, flags.
void WAVE_START_VALUES(Model& m);
// The simulation file's name: the program's wave file (run mode 1), or the wave path and
// name of the coupling (run mode 3); then KVNFILES.
void GETSIMNAMEFILE(Model& m);
void GETWAVEFILENAMES(Model& m);
// The twenty file names from the simulation file SIMFILE, with the directory rule.
void KVNFILES(Model& m);
// Stops the run on an input file that is not there: "Could not find file: " and the name,
// then, for a file of the simulation file, the line that named it, or that none did and
// the default name was taken.
[[noreturn]] void WAVE_FILE_NOT_FOUND(const GLOBAL& w, const std::string& name);
// Where the run names a file of the wave model: the line of the simulation file that
// named it (the line of the keyword `keyword` when given: files of two keywords may
// share a name), else its default name.
std::string WAVE_FILE_WHERE(const GLOBAL& w, const std::string& name, const std::string& keyword = "");
// The required files (options, spectra, depth), the structure file probe, "struct.dat",
// the wind file and the wind cycle file "wind1.dat".
void WAVE_STARTUP_FILES(Model& m);
// The option file in its plain or labelled form, "std.dat", the checks and resets and
// the thread count.
void WAVE_OPTIONS(Model& m);
// The save and nest point lists of the option file on `rd`: n pairs (i, j) on the
// lines after their label (labelled form; a list of another length is an error naming
// the label's line) or one pair a line (plain form).
class ListReader;
// The counts of save points (their number |kout|; a negative kout asks for their heights
// alone) and of nest points (inest) as read from `file` at `line`: a negative inest, or
// more points than the model holds, stops the run naming the file and the line.
void WAVE_CHECK_POINT_COUNTS(long long kout, long long inest, const std::string& file, int line);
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
// The structures' depth changes applied again to depths the refresh renewed.
void WAVE_STRUCTURE_DEPTHS(Model& m);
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
// What a stage leaves the pass to do next.
enum class WaveStep {
  GO_ON,           // the next stage of the pass
  TO_OUTPUT,       // the pass has nothing to solve: straight to its outputs
  INPUT_ENDED,     // the spectrum input is exhausted
};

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
// The value block of one spectrum, nf x nd densities with the direction bin running
// fastest, into at(f, k): 0 when read, -1 at the end of the file, 1 on a value that is
// no number.
int WAVE_READ_DENSITIES(ListReader& rd, int nf, int nd, const std::function<float&(int f, int k)>& at);

// The start of a spectrum: its running number, the end of a steering-cycle run with a
// nest file at its second spectrum (false), the pass counter.
bool WAVE_SPECTRUM_START(Model& m);
// The start of every pass: pass counter, spectra per step, the resets of the pass, the
// frequency and direction counts of the file.
void WAVE_PASS_START(Model& m);
// A second pass before anything is read: the wind direction on the turned grid, the
// second spectrum file's record or an empty spectrum; TO_OUTPUT when the pass has no
// waves to solve (its grid laid out turned).
WaveStep WAVE_SECOND_PASS(Model& m);
// The spectrum in the grid's direction frame: near-empty rules, fast mode, direction
// bins, the empty-spectrum guard, the spectra along the boundary and their rotation
// (nested input), peak direction, bin widths, height and its cap.
WaveStep WAVE_SPECTRUM_BINS(Model& m);
// Fast mode: the 35 input direction bins of at(f, k), f = 1..nf, merged into nd, the
// densities scaled by `width_ratio`, the input bin width over the merged one, so that
// each group keeps its energy.
void WAVE_MERGE_BINS(int nf, int ndin, int nd, float width_ratio, const std::function<float&(int f, int k)>& at);
// Width (radians) of the direction bins of the spectrum file: pi / (NDIN + 1) over a
// half plane, pi / NDIN in the layout of two passes (iview > 0).
float WAVE_INPUT_BIN_WIDTH(const GLOBAL& w);
// Frequency bin widths DF of the bins FCN(1..NF) in use.
void WAVE_BIN_WIDTHS(GLOBAL& w);
// The reports of a first pass and the calm sea, which goes straight to its outputs.
WaveStep WAVE_PASS_REPORT(Model& m);
// Nested input: the further spectra of the time step, their mean and the energy ratio
// and direction offset of every sea-boundary cell; false when the input ends.
bool WAVE_NESTED_SPECTRA(Model& m);
// Nested input: the mean spectrum and the wind direction turned into the grid's frame.
void WAVE_NESTED_ROTATION(Model& m);

// The origin corner of the pass, with the spectrum shifted for a quarter turn.
void WAVE_ORIGIN_CORNER(Model& m);
// A spectrum without energy gets one tiny bin in the middle direction, at the first
// frequency above what the wind (or 0.36 Hz) allows; an origin corner that turns the
// guard of an empty spectrum away puts it back, so a wind sea is the same from any
// corner.
void WAVE_EMPTY_GUARD(GLOBAL& w);
// The working grid of the corner: counts, views, depth, cell codes reset, cell sizes.
void WAVE_WORKING_GRID(Model& m);
// The wet and dry pattern of the working depth cleaned up for the march.
void WAVE_DEPTH_CONDITION(Model& m);
// Friction and mud fields of the pass.
void WAVE_FRICTION_MUD(Model& m);
// Current and wind at the cells of the pass; the current at the cell corners.
void WAVE_CURRENT(Model& m);
// The wind field of the spectrum as given (depth grid's axes), with its speed and the
// direction of its strongest wind, read before the origin corner is chosen; WAVE_WIND
// lays it out on the working grid of the corner.
void WAVE_WIND_FIELD(Model& m);
void WAVE_WIND(Model& m);
void WAVE_CORNER_CURRENT(Model& m);
// Structure cells of the pass: water depths over crests, the first structure row.
void WAVE_STRUCTURE_CELLS(Model& m);
// Alongshore-uniformity marks, corner depths and the smallest depth of each row.
void WAVE_DEPTH_ARRAYS(Model& m);
// Blocked cells ("block.dat") and the cell type codes IJB.
void WAVE_CELL_CODES(Model& m);
// The row of the deep open water i0 and the forward and backward reflection lists.
void WAVE_REFLECTION_LISTS(Model& m);
// With forward reflection on, the dry cells beside a wall along the march are a vertical
// wall, not a bed rising to the land: the corner depths on the wall side of every wet
// cell beside a dry one across the row are those of the wall's own row (the mean of its
// wet cells at the corner), so the wall cells see no slope toward the land that would
// turn the waves into the wall and the reflected waves back onto it.
void WAVE_WALL_CORNER_DEPTHS(GLOBAL& w);
// The frequency axis of the spectrum conditioned and its densities turned into bin
// energies, with the wind sea and the inflation of a weak swell.
void WAVE_SPECTRUM_PREPARE(Model& m);
// The last settings before the march; false for an empty second pass (no march).
bool WAVE_PASS_INIT(Model& m);
// The incident spectrum loaded into the starting rows of the march.
void INITL(Model& m);
// After the outputs of a pass: true when the second pass of the spectrum follows.
bool WAVE_PASS_WRAPUP(Model& m);
// The swell and wind-sea fields of a first pass turned by 180 degrees for the second.
void WAVE_PARTITION_TURN(GLOBAL& w);

// The march of the spectrum over the working grid (waves/wave_march.h); i0 the last
// row of the deep open water.
void SETIN(Model& m, int& i0);
// The wave forcing of the pass from the radiation-stress gradients, with the surface
// roller and the two-pass combination (waves/wave_stress.cpp).
void RSTRESS(Model& m);
// The text outputs of the pass (waves/wave_output.h).
void OUTFILE(Model& m);
void PRYLOUT(Model& m);

// Steering-cycle simulation file names: a name "...\<n>swsteer.<ext>" ("/" counts as
// "\") marks run n of a steered sequence.
struct WaveSteerName {
  bool cycle = false;  // the seven characters before the last four are "swsteer"
  bool first = false;  // "swsteer" directly follows "\1"
  std::string number;  // the cycle number's text
};
WaveSteerName WAVE_STEER_NAME(const std::string& simfile);
