// The output files of the wave run, opened at the set-up with their headers (the
// writers add one block per spectrum), the point lists of a plain option file, the last
// settings of the set-up and the option echo.
//
// Which files exist follows the options (kout, ipryl, ibk, irs, iwet), result files an
// earlier run left in the working directory ("swell.wav", "total.wav") and the steering
// cycle of the simulation file's name: a later cycle appends to the files of the first.
#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_output.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_SPECOUT = 10, UNIT_OPTS = 11, UNIT_SELHT = 12, UNIT_NEST = 13, UNIT_BREAK = 17, UNIT_RADS = 18,
              UNIT_WIND = 27, UNIT_WAVE = 66, UNIT_TOTAL = 95, UNIT_SWELL = 96, UNIT_SEA = 97, UNIT_SETUP = 98;
constexpr int GRID_HEADER = 3;  // NI NJ DX

std::string grid_header(const GLOBAL& w) { return rtrim(ld(w.NI, w.NJ, w.DX)); }

// A field file with the grid header: created anew, or appended to without a header by
// a later steering cycle.
void open_field_file(Model& m, int unit, const std::string& name, bool append) {
  TextOutFile& f = wave_open_out(m, unit, name, append ? TextOutFile::APPEND : TextOutFile::CREATE, GRID_HEADER);
  if (!append) f.line(grid_header(m.wave));
}

// Save and nest points off the grid are skipped by the march and the writers.
void check_points_inside(const GLOBAL& w, const ListReader& rd) {
  auto warn = [&](const char* kind, int k, int i, int j) {
    if (WAVE_POINT_INSIDE(w, i, j)) return;
    DIAG_PRINT_WARNING(std::string(kind) + " point " + std::to_string(k) + " lies outside the grid and is skipped: (" +
                           std::to_string(i) + ", " + std::to_string(j) + ")",
                       "  The grid has " + std::to_string(w.NI) + " x " + std::to_string(w.NJ) + " cells",
                       "  File: " + rd.filename());
  };
  for (int k = 1; k <= std::abs(w.kout); ++k) warn("Save", k, w.IJSP(1, k), w.IJSP(2, k));
  for (int k = 1; k <= w.inest; ++k) warn("Nest", k, w.INEST(k), w.JNEST(k));
}

}  // namespace

void WAVE_POINT_FILES(Model& m) {
  GLOBAL& w = m.wave;
  if (w.kout == 0 || w.ipryl == 2) return;
  if (w.kout > 0) wave_open_out(m, UNIT_SPECOUT, w.ENGOUTFILE, TextOutFile::CREATE, 2);
  // The wave model goes on at the end of the heights of the save points; the wave runs
  // of a coupled run do so only where the run goes on with the files of the folder: any
  // other coupled run writes them afresh, as it does every output.
  const bool goes_on = m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE || m.hot.CONTINUED;
  wave_open_out(m, UNIT_SELHT, w.OBSFILE, goes_on ? TextOutFile::APPEND : TextOutFile::CREATE, 0);
}

void WAVE_OUTPUT_FILES(Model& m) {
  GLOBAL& w = m.wave;
  // The point lists of a plain option file follow its option line.
  ListReader& rd = wave_in(w, UNIT_OPTS);
  if (!w.OPT_LABELLED) {
    if (w.kout != 0) WAVE_READ_SAVE_POINTS(m, rd, std::abs(w.kout), false);
    w.inest = 0;
    if (!rd.read(w.inest)) {
      if (rd.status() > 0) wave_read_error(rd, "the number of nest points");
      w.inest = 0;
    }
    WAVE_CHECK_POINT_COUNTS(w.kout, w.inest, rd.filename(), rd.last_line());
    if (w.inest > 0) WAVE_READ_NEST_POINTS(m, rd, w.inest, false);
  }
  if (w.IJSP.size1() == 0) w.IJSP.allocate(2, 1);
  if (!w.INEST.allocated()) {
    w.INEST.allocate(1);
    w.JNEST.allocate(1);
  }
  check_points_inside(w, rd);
  w.SOP.allocate(std::max(1, std::abs(w.kout) + w.inest), WAVE_MAX_BINS, WAVE_MAX_BINS, 0.0f);
  if (w.inest != 0) wave_open_out(m, UNIT_NEST, w.NESTFILE, TextOutFile::CREATE, 4);

  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) w.irs = w.NSTR2 > 0 ? 2 : 1;

  const WaveSteerName steer = WAVE_STEER_NAME(w.SIMFILE);
  const bool later_cycle = steer.cycle && !steer.first;
  if (w.ipryl == 0) {
    open_field_file(m, UNIT_WAVE, w.WAVEFILE, false);
    if (w.ibk > 0) open_field_file(m, UNIT_BREAK, w.BREAKFILE, false);
    if (file_exists("swell.wav")) w.iwet = -3;
    else if (file_exists("total.wav")) w.iwet = -2;
    w.isteer = 0;
    if (steer.cycle) {
      w.isteer = 1;
      FreeReader fr(steer.number);
      if (!fr.read(w.iidate))
        DIAG_PRINT_ERROR("The steering cycle number of the simulation file's name is not a number: " + steer.number,
                         "  Simulation file: " + w.SIMFILE);
    }
  }
  // The total, swell and sea fields.
  if (w.ipryl == 0 && w.iwet < 0) {
    if (w.iwet != -1) open_field_file(m, UNIT_TOTAL, "total.wav", later_cycle);
    if (w.iwet != -2) {
      open_field_file(m, UNIT_SWELL, "swell.wav", later_cycle);
      open_field_file(m, UNIT_SEA, "sea.wav", later_cycle);
    }
  }
  // Radiation stresses and the set-up.
  if (w.kout >= 0 && w.irs > 0 && w.ipryl == 0) {
    open_field_file(m, UNIT_RADS, w.RADSFILE, false);
    if (w.irs >= 2) {
      if (w.iwet == -2) {
        if (!steer.cycle) {
          wave_open_out(m, UNIT_SETUP, w.SETUPFILE, TextOutFile::APPEND, 0).line(grid_header(w));
        } else if (steer.first) {
          open_field_file(m, UNIT_SETUP, w.SETUPFILE, false);
        } else {
          wave_open_out(m, UNIT_SETUP, w.SETUPFILE, TextOutFile::APPEND, 0);
        }
      } else {
        open_field_file(m, UNIT_SETUP, w.SETUPFILE, false);
      }
    }
  }
}

void WAVE_SETUP_END(Model& m) {
  GLOBAL& w = m.wave;
  if (((w.iprp == -2 || w.iprp == 1) && wave_in_open(w, UNIT_WIND)) || w.iwnd == 1) {
    wave_close_in(w, UNIT_WIND);
    w.iwind = 0;
  }
  w.itms = 0;
  w.IORIG = 0;
  if (w.iwvbk != 2 && w.iwvbk != 4) w.iwvbk = 2;
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE && w.irs == 0) w.irs = 1;
}

void WAVE_OPTION_ECHO(Model& m) {
  const GLOBAL& w = m.wave;
  auto i3 = [](int v) { return fmt_i(v, 3) + fmt_x(5); };
  const std::string head1 = ld("iprp    icur    ibk     irs    kout", "     ibnd     iwet    ibf     iark    iarkr");
  const std::string head2 = ld("akap    bf      ark     arkr   iwvbk ", "   nonln    igrav   irunup  imud    iwnd ");
  const std::string head3 = ld("isolv   ipryl   iproc   iview   iroll");
  std::string first = i3(w.iprp) + i3(w.icur) + i3(w.ibk) + fmt_i(w.irs, 3) + fmt_x(3) + fmt_i(w.kout, 5) + fmt_x(5);
  std::string first9 = i3(w.iprp) + i3(w.icur) + i3(w.ibk) + i3(w.irs) + i3(w.kout);
  for (int v : {w.ibnd, w.iwet, w.ibf, w.iark, w.iarkr}) {
    first += i3(v);
    first9 += i3(v);
  }
  std::string second;
  for (float v : {w.akap, w.bf, w.ark, w.arkr}) second += fmt_f(v, 7, 4) + fmt_x(1);
  for (int v : {w.iwvbk, w.nonln, w.igrav, w.irunup, w.imud, w.iwnd}) second += i3(v);
  std::string third;
  for (int v : {w.isolv, w.ipryl, w.iproc, w.iview, w.iroll}) third += i3(v);
  wave_say(m, {head1, first, "", head2, second, "", head3, third, ""});
  wave_unit9(m, {head1, first9, "", head2, second, "", head3, third, ""});
}
