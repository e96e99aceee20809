// The wave run TAV_WAVE: the set-up once, then the input spectra one by one, each in
// one pass or, with iview > 0, in two (the second on the grid turned by 180 degrees).
// A wave-only run works through the whole spectrum file; a coupled run works one
// spectrum per call and keeps every field, option and open file for the next call.
#include <string>

#include "hot_start/hot_start.h"
#include "model/model.h"
#include "output/out_files.h"
#include "utilities/diag_lib.h"
#include "waves/wave.h"
#include "waves/wave_output.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_SPEC = 8, UNIT_OPTS = 11, UNIT_SPEC2 = 24;

void swap_back(GLOBAL& w) {
  if (w.IORIG == 1 || w.IORIG == 3) std::swap(w.NI, w.NJ);
}

// The end of the spectrum input: the run returns to its caller. A file that ends
// inside a record was cut short: the spectra before the cut are solved and written,
// and the run stops rather than end as if its input were complete (a coupled run
// would go on under the waves of the last spectrum).
void end_of_input(Model& m) {
  GLOBAL& w = m.wave;
  if (w.EOF_IN_RECORD) {
    wave_say(m, {ld("end of file encountered reading boundary spectrum")});
    const int unit = w.NPASS == 2 && w.ISPEC2 == 1 ? UNIT_SPEC2 : UNIT_SPEC;
    const std::string file = wave_in_open(w, unit) ? wave_in(w, unit).filename() : w.ENGINFILE;
    DIAG_PRINT_ERROR("The spectrum file ends inside a spectrum record", "  File: " + file);
  }
  if (w.ISPEC2 == 1) wave_close_in(w, UNIT_SPEC2);
  wave_close_in(w, UNIT_OPTS);
  swap_back(w);
  w.IORIG = 0;
  if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE) wave_close_all_out(w);
}

}  // namespace

void WAVE_SETUP(Model& m) {
  GLOBAL& w = m.wave;
  WAVE_START_VALUES(m);
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    GETWAVEFILENAMES(m);
  } else {
    wave_say(m, {ld("TAV-Wave V-3.2, last update 15 May 2014"), ld(std::string(39, '*')), ld(std::string(39, '*')), " "});
    GETSIMNAMEFILE(m);
  }
  WAVE_STARTUP_FILES(m);
  WAVE_OPTIONS(m);
  WAVE_PRYL_FOLDER(m);
  WAVE_POINT_FILES(m);
  WAVE_DEPTH_INPUT(m);
  WAVE_STRUCTURE_INPUT(m);
  WAVE_FIELD_FILES(m);
  WAVE_OUTPUT_FILES(m);
  WAVE_SPECTRUM_HEADERS(m);
  WAVE_SETUP_END(m);
  // Every input of the wave model is checked: the run's files are its own to write
  // before its first spectrum.
  if (w.ipryl > 0)
    RUN_FILE_WRITTEN(m, rtrim(w.PRYLFILE), "wave model's PRYL file", {}, "wave model's PRYL file",
                     WAVE_FILE_WHERE(w, w.PRYLFILE, "PRYL"));
  RUN_FILES_START(m);
  wave_say_afresh(m);
  w.STARTED = true;
}

namespace {

// The stages of a pass that has waves to solve, from the origin corner to the march.
void solve_pass(Model& m) {
  GLOBAL& w = m.wave;
  WAVE_WIND_FIELD(m);
  WAVE_ORIGIN_CORNER(m);
  WAVE_WORKING_GRID(m);
  WAVE_DEPTH_CONDITION(m);
  WAVE_FRICTION_MUD(m);
  WAVE_CURRENT(m);
  WAVE_WIND(m);
  WAVE_STRUCTURE_CELLS(m);
  WAVE_DEPTH_ARRAYS(m);
  WAVE_CELL_CODES(m);
  WAVE_REFLECTION_LISTS(m);
  WAVE_WALL_CORNER_DEPTHS(w);
  WAVE_CORNER_CURRENT(m);
  WAVE_SPECTRUM_PREPARE(m);
  if (WAVE_PASS_INIT(m)) SETIN(m, w.I0);
  if (w.irs > 0) RSTRESS(m);
}

// One input spectrum in its one or two passes.
WaveSpectrum spectrum(Model& m) {
  GLOBAL& w = m.wave;
  if (!WAVE_SPECTRUM_START(m)) return WaveSpectrum::RUN_ENDED;
  for (;;) {
    WAVE_PASS_START(m);
    WaveStep step = WaveStep::GO_ON;
    if (w.NPASS == 2) {
      step = WAVE_SECOND_PASS(m);
    } else {
      WAVE_DEPTH_REFRESH(m);
      if (!WAVE_READ_RECORD(m)) step = WaveStep::INPUT_ENDED;
    }
    if (step == WaveStep::GO_ON) step = WAVE_SPECTRUM_BINS(m);
    if (step == WaveStep::GO_ON && w.NPASS <= 1) step = WAVE_PASS_REPORT(m);
    if (step == WaveStep::INPUT_ENDED) return WaveSpectrum::INPUT_ENDED;
    if (step == WaveStep::GO_ON) solve_pass(m);
    if (!WAVE_PASS_WRAPUP(m)) return WaveSpectrum::SOLVED;
  }
}

}  // namespace

void WAVE_START_VALUES(Model& m) {
  GLOBAL& w = m.wave;
  w.RK.allocate(WAVE_MAX_FWD_REFL, 0.5f);
  w.RKR.allocate(WAVE_MAX_BWD_REFL, 0.3f);
  w.NESTFOUND = false;
  w.iidate = 0;
  w.IDATE1 = 0;
  w.g = 9.806f;
  w.pi = 3.1415927f;
  w.halfpi = 1.5707964f;
  w.twopi = 6.2831855f;
  w.rad = 0.017453292f;
  w.HFACTOR = 4.0f;
  wave_units(w);
}

WaveSpectrum WAVE_NEXT_SPECTRUM(Model& m) {
  GLOBAL& w = m.wave;
  // Before every spectrum.
  w.IORIG = 0;
  if (w.iwvbk != 2 && w.iwvbk != 4) w.iwvbk = 2;
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE && w.irs == 0) w.irs = 1;
  WAVE_OPTION_ECHO(m);
  return spectrum(m);
}

void TAV_WAVE(Model& m) {
  GLOBAL& w = m.wave;
  const bool coupled = m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE;
  // The first wave run of a run that resumes the coupling of the run it continues
  // repeats the last wave run of that run, on the flow's state that run was given (the
  // hot start holds it): it gives that run's fields. On the wave model's own inputs (a
  // file of an earlier version) its fields are no state of either run, and none of its
  // outputs is written.
  const bool repeat = coupled && !w.STARTED && m.steer.WAVE_RESUME == 2;
  HOT_WAVE_RUN_INPUTS given;
  const bool resumed = repeat && HOT_READ_WAVE_RUN_INPUTS(m, given);
  WAVE_UNITS& units = wave_units(w);
  units.no_state = repeat && !resumed;
  if (units.no_state)
    DIAG_PRINT_WARNING("The hot start file holds no flow state of the last wave run of the run it continues",
                       "  The start's wave run is on the wave model's own inputs: none of its outputs is written",
                       "  File: " + m.hot.ICFILE);
  // A continued run writes no output of a wave run the run it continues wrote.
  wave_hold_output(w, units.no_state ||
                          (coupled && m.hot.CONTINUED && m.steer.STEER_COUNT <= m.steer.STEER_COUNT_WRITTEN));
  if (coupled && m.steer.STEER_COUNT > 1 && w.STARTED) {
    w.IORIG = 0;
  } else {
    WAVE_SETUP(m);
    if (w.INPUT_ENDED) return end_of_input(m);
    if (resumed && !HOT_TAKE_WAVE_RUN_INPUTS(m, given)) {
      units.no_state = true;
      DIAG_PRINT_WARNING("The wave grid is not that of the run the hot start file continues",
                         "  Its last wave run was on " + std::to_string(given.NI) + " x " + std::to_string(given.NJ) +
                             " cells, this run's grid has " + std::to_string(w.NI) + " x " + std::to_string(w.NJ),
                         "  The start's wave run is on the wave model's own inputs; its PRYL record is not written",
                         "  File: " + m.hot.ICFILE);
    }
  }
  for (;;) {
    const WaveSpectrum s = WAVE_NEXT_SPECTRUM(m);
    if (s == WaveSpectrum::INPUT_ENDED) return end_of_input(m);
    if (s == WaveSpectrum::RUN_ENDED) {
      // The end of the program, also for the flow model of a coupled run.
      if (coupled) throw RunStop("a steering-cycle run with a nest file ends after its first spectrum", 0);
      w.EOF_IN_RECORD = false;
      return end_of_input(m);
    }
    w.SPECTRUM_DONE = true;
    if (coupled) {
      wave_close_in(w, UNIT_OPTS);
      swap_back(w);
      return;
    }
    swap_back(w);
  }
}
