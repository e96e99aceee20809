// The text outputs of a pass (OUTFILE) and the stages it runs in order:
//   1. the nest spectra (units 13 and 14, or 30 in the second pass);
//   2. the output height H13S, with DMN and T13 combined from the other pass or the
//      backward-reflected field;
//   3. the wave height of blocked cells of the sea boundary ("block.dat");
//   4. with the origin corner 0, the wave values on the point grid of "simgrid.dat";
//   5. the alongshore-uniform fill of the leading uniform rows;
//   6. the breaking and radiation-stress files (not in a first pass);
//   7. the highest water level DSSS, and with irs >= 2 the set-up rules, the header of
//      "setup.wav" and the exchange of a two-pass spectrum through "setup.dat"; a first
//      pass ends here;
//   8. the directions turned into the user's frame, then the field files;
//   9. the save-point spectra and heights.
// Every field is held in the working orientation; every file lists the cells of the
// user's grid (the depth grid), its rows from the top down and each row from its first
// cell, whatever the origin corner of the pass.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "waves/wave_orient.h"

struct Model;
struct GLOBAL;

// The identifier that opens a spectrum's block (idate, itime the two parts of the
// spectrum's time stamp). Form A: I8 with itime when idate <= 0, I8, I5 when itime >
// 9999, else I7, I6 with the date's last digit carried into the time (13 digits in a
// row). Form B ("total.wav", "swell.wav", "sea.wav"): the steering cycle number in free
// format for a steering cycle with itime < 10000, else 1X, I8 for idate 0, else as form
// A's second and third cases. The header of "setup.wav": the cycle number as in form B,
// else I8, I10 when itime > 9999, else I7, I6.
std::string WAVE_ID_FORM_A(int idate, int itime);
std::string WAVE_ID_FORM_B(const GLOBAL& w);
std::string WAVE_ID_SETUP(const GLOBAL& w);

// The output unit of a field file, which the set-up opened by the same options as the
// writer's (a unit not open stops the run naming it).
class TextOutFile;
TextOutFile& WAVE_FIELD_UNIT(GLOBAL& w, int unit);

// The rows of the user's grid, the top row first, each handed to row() as the working
// cells of its columns from the first.
void WAVE_USER_ROWS(const GLOBAL& w, const std::function<void(const std::vector<WaveCell>& cells)>& row);

// OUTFILE (waves/wave.h) runs the stages below in the order above.
void WAVE_COMBINE_FIELDS(Model& m);      // 2
void WAVE_BLOCK_HEIGHTS(Model& m);       // 3
void WAVE_UNIFORM_FILL(Model& m);        // 5
void WAVE_BREAK_STRESS_FILES(Model& m);  // 6
// 7; false when the pass ends here (the first pass of a two-pass spectrum).
bool WAVE_SETUP_LEVELS(Model& m);
void WAVE_DIRECTION_TURN(Model& m);      // 8, before any file
void WAVE_FIELD_BLOCKS(Model& m);        // 8, the field files (ipryl 0)

// The point outputs of stages 1, 4 and 9 (wave_points.cpp). Save and nest points off
// the user's grid are skipped (the set-up warned of them).
void WAVE_NEST_OUTPUT(Model& m);
void WAVE_POINT_GRID_OUTPUT(Model& m);
void WAVE_SAVE_POINT_OUTPUT(Model& m);
// True when (i, j) is a cell of the user's grid.
bool WAVE_POINT_INSIDE(const GLOBAL& w, int i, int j);
// The identifier of the point files (nest spectra, "spec.out", "selhts.out"): 5X, I8
// for a plain spectrum number, else as form A.
std::string WAVE_ID_POINTS(int idate, int itime);
// The spectrum of output point p (SOP) in the input spectrum's bins: record(v) once for
// each input frequency in order, v its NDIN values. Below the lowest solved frequency
// zeros; at it its values; above the highest the highest's values tapered linearly to
// 0 at the last input frequency; between two solved frequencies their linear
// interpolation (zeros for a frequency in no interval). With regrouped
// directions (FASTM 2) each solved bin's density goes back to the input bins its arc
// covers, by the share of the arc each holds, so the energy and its mean direction
// stay as solved.
void WAVE_REMAP_SPECTRUM(const GLOBAL& w, int p, const std::function<void(const std::vector<float>&)>& record);

// The PRYL output of the spectrum (PRYLOUT, wave_pryl.cpp): its step time in hours (the
// steering cycle's simulation time in a coupled run, else the spectrum's time part
// itime) and the "Direction" of a cell, brought into 0..360 once each way.
double WAVE_PRYL_TIME(const Model& m);
// Whether the PRYL file of a coupled run continued from a hot start of the run that
// wrote it (HOT_DEF::CONTINUED) already holds the step of `time` (hours) in its dataset
// group `dataset`: the run writes only the times after the last one the file holds
// (once WAVE_PRYL_FOLDER has kept its steps up to the hot start). False in every other
// run and for a file not there; a file there that is no PRYL file stops the run.
bool WAVE_PRYL_TIME_HELD(const Model& m, const std::string& file, const std::string& dataset, double time);
float WAVE_PRYL_DIRECTION(float d);
// At the set-up of a coupled run continued from a hot start at T (HOT_DEF::CONTINUED,
// CONTINUED_FROM), with the PRYL output on: a PRYL file of the run's line of runs keeps
// its steps up to T, the later ones giving way to the run's own (OUT_KEEP_RECORDS_UP_TO
// names the file and the times dropped), and also the step of the wave run the start
// repeats when the run cannot write it again (the hot start lacks the flow's state of
// it); a coupled run's file without a mark beside flow files of the line (an earlier
// version marked no wave file) is of the line. One of another line, or without a mark
// otherwise, is deleted, said once, and written afresh. A file that is an input of the
// run, or no PRYL file, stops the run and is left as it is. Every other run leaves the
// file to the first spectrum.
void WAVE_PRYL_FOLDER(Model& m);
