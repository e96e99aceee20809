// The files of the wave run, by the unit numbers of the model, and its messages.
//
// Every file has a fixed unit: 7 the wind and nest cycle files, 8 the input spectra,
// 9 the diagnostic file, 10 the point spectra, 11 the options, 12 the selected-point
// heights, 13 the nest spectra, 14 "nst.dat", 15 the depth, 16 the current, 17 the
// breaking output, 18 the radiation stresses and the reflection fields, 19 "block.dat",
// 20 "std.dat", 21 the water level, 23 the structures, 24 the second spectrum file, 25
// and 26 "wave1.dat", 27 the wind, 28 the friction field, 29 the mud field, 30
// "wav.spc", 41 the simulation file, 66 the wave fields, 95 to 98 "total.wav",
// "swell.wav", "sea.wav", "setup.wav". A stage opens its file on its unit and later
// stages read on from where it stopped; the units live in the data block, so a coupled
// run's later calls find them open at their positions.
//
// An input unit holds its whole file (ListReader: free-format reads over line ends,
// reads of one line as text, seek_line for backspace and rewind). An output unit is a
// checked text file kept open for the run: a failed open, write or close stops the run
// naming the file.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "input/list_reader.h"
#include "output/out_text.h"

struct Model;
struct GLOBAL;

struct WAVE_UNITS {
  struct In {
    bool open = false;
    ListReader rd;
  };
  std::array<In, 100> in;
  std::array<std::unique_ptr<TextOutFile>, 100> out;
  // While a coupled run continued from a hot start repeats wave runs whose outputs the
  // run it continues wrote, the output units write to the null device, each keeping the
  // name of its file; once the runs are new they go on at the end of those files.
  bool held = false;
  std::array<std::string, 100> held_name;
  // The wave run is on no state of the flow run (the start's wave run of a continued
  // run that lacks the flow's state of the run it repeats): its PRYL record is not
  // written either.
  bool no_state = false;
  // The PRYL file the run goes on with is of its line but carries no mark (an earlier
  // version marked no wave file): the run's first write marks it.
  bool pryl_unmarked = false;
  // The text outputs a continued coupled run writes afresh (of another line of runs),
  // said once at the end of the set-up.
  std::vector<std::string> afresh;
  // The text outputs the run has entered in the record of its folder ("TAV_RUNS.txt").
  std::vector<std::string> recorded;
};

// The units of the block, created by the first call.
WAVE_UNITS& wave_units(GLOBAL& w);

// Opens `name` on input unit `unit` at its first line (closing what the unit held);
// false when the file cannot be read.
bool wave_open_in(GLOBAL& w, int unit, const std::string& name);
// The same for a file that must exist: a missing file stops the run naming it.
ListReader& wave_open_old(GLOBAL& w, int unit, const std::string& name);
ListReader& wave_in(GLOBAL& w, int unit);
bool wave_in_open(GLOBAL& w, int unit);
void wave_close_in(GLOBAL& w, int unit);

// Output units. CREATE is status "unknown" (the file written from its start), APPEND
// position "append". A file that is an input of the wave run, or that exists and does
// not begin with the header of its kind (`header_values` free-format numbers; 0 for a
// file that carries no header of its own), is refused: the run stops naming it and
// leaves the file as it is. In a coupled run every text output is of the run's line of
// runs, recorded with its mark in "TAV_RUNS.txt" beside it as the flow's text outputs
// are (output/out_series.h); a continued run that finds one recorded with another line
// writes it afresh from its own first wave run on (status "unknown", not held), which
// wave_say_afresh says once.
TextOutFile& wave_open_out(Model& m, int unit, const std::string& name, TextOutFile::Mode mode, int header_values);
void wave_say_afresh(Model& m);
TextOutFile& wave_out(GLOBAL& w, int unit);
bool wave_out_open(GLOBAL& w, int unit);
void wave_close_out(GLOBAL& w, int unit);
// Closes every output unit, each close checked.
void wave_close_all_out(GLOBAL& w);
// Holds the output of the wave runs (`hold`: the units opened from now on write
// nothing) or releases it: every unit opened while held goes on at the end of its file,
// without the header it was opened with.
void wave_hold_output(GLOBAL& w, bool hold);

// The files the wave run reads (the simulation file, the files it names, the fixed
// names of the working directory that exist).
std::vector<std::string> wave_input_files(const Model& m);
// True when `name` is one of them.
bool wave_is_input(const Model& m, const std::string& name);

// Screen lines of the wave run: each line without its trailing blanks; with `unit9`
// the same lines go to the diagnostic file in a coupled run (run mode 3).
void wave_say(const Model& m, const std::vector<std::string>& lines, bool unit9 = false);
// The same lines to the diagnostic file (unit 9) in a coupled run only.
void wave_unit9(const Model& m, const std::vector<std::string>& lines);
// One list-directed record of the given items.
template <class... T>
std::string ld(const T&... items);

// Reads the rows of a field file laid out like the depth grid (the last row q = nj
// first, each row one free-format read of `values` numbers, 1 or 2, for each cell p =
// 1..ni) and hands each cell's values to put(p, q, a, b); false as soon as a row cannot
// be read (the reader's status tells why).
bool wave_read_field_rows(ListReader& rd, int ni, int nj, int values,
                          const std::function<void(int p, int q, float a, float b)>& put);

// Stops the run after a failed read of `what` from the file on `rd`, naming the file
// and the line (or the end of the file).
[[noreturn]] void wave_read_error(const ListReader& rd, const std::string& what);

// Stops a wave run that reaches a stage this version does not have.
[[noreturn]] void WAVE_STAGE_NOT_BUILT(const std::string& stage);

#include "utilities/fortran_format.h"
template <class... T>
std::string ld(const T&... items) {
  ListDirected r;
  (r << ... << items);
  return r.str();
}
