// The headers of the spectrum files: the frequency and direction counts and the
// frequencies of the main file (or of "nest.dat" in nested input), the second file of
// a two-pass run, the cycle counters of a steered sequence ("wave1.dat", "nest1.dat"),
// the restart skip of a coupled run and the headers of the spectral output files.
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_CYCLE = 7, UNIT_SPEC = 8, UNIT_SPECOUT = 10, UNIT_NEST = 13, UNIT_NST = 14,
              UNIT_SPEC2 = 24, UNIT_WAVE1R = 26, UNIT_WAVSPC = 30;

void check_counts(const ListReader& rd, int nfin, int ndin) {
  if (nfin < 3 || nfin > WAVE_MAX_BINS)
    DIAG_PRINT_ERROR("The number of frequencies of a spectrum file must lie between 3 and 50: " + std::to_string(nfin),
                     "  File: " + rd.filename());
  if (ndin < 1 || ndin > WAVE_MAX_BINS)
    DIAG_PRINT_ERROR("The number of direction bins of a spectrum file must lie between 1 and 50: " + std::to_string(ndin),
                     "  File: " + rd.filename());
}

void check_nspec(const ListReader& rd, int nspec) {
  if (nspec < 1 || nspec > WAVE_MAX_SPECTRA)
    DIAG_PRINT_ERROR("The number of spectra per time step must lie between 1 and 3998: " + std::to_string(nspec),
                     "  File: " + rd.filename());
}

// An integer cycle count of a cycle file.
int read_cycle(GLOBAL& w, int unit, const std::string& name) {
  ListReader& rd = wave_open_old(w, unit, name);
  int n = 0;
  if (!rd.read(n)) wave_read_error(rd, "the steering cycle number");
  wave_close_in(w, unit);
  return n;
}

void write_cycle(Model& m, const std::string& name, int next, const char* modify) {
  TextOutFile f(name, TextOutFile::CREATE);
  f.line(ld(next));
  f.close();
  wave_say(m, {" ", ld(" *** Please check Cycle Number ***"), ld("     You are in Cycle", next),
               ld("     Check Cycle Number is correct not!!"), ld(modify), " "});
}

// The frequency header of a spectral output: the counts, then the frequencies five
// to a line.
void frequency_header(TextOutFile& f, const std::string& first, const GLOBAL& w) {
  f.line(rtrim(first));
  std::vector<double> freqs;
  for (int k = 1; k <= w.NFIN; ++k) freqs.push_back(w.FFCN(k));
  if (!freqs.empty())
    for (const std::string& line : fmt_repeat(freqs, 5, {'E', 15, 7})) f.line(line);
}

// Passes over one record of the second file (a header line and its values); false at
// the end of the file or on a value that is no number.
bool pass_over_second(GLOBAL& w, ListReader& rd) {
  std::string text;
  if (!rd.read_columns(text, 150)) return false;
  rd.begin();
  float v = 0.0f;
  for (long long k = 0; k < static_cast<long long>(w.NFIN) * w.NDIN; ++k)
    if (!rd.next(v)) {
      rd.finish();
      return false;
    }
  rd.finish();
  return true;
}

// The second file from its start: header and frequency list.
void second_file_over(GLOBAL& w, ListReader& rd) {
  rd.seek_line(1);
  std::string text;
  rd.read_columns(text, 80);
  rd.begin();
  float v = 0.0f;
  for (int k = 1; k <= w.NFIN; ++k)
    if (!rd.next(v)) wave_read_error(rd, "the frequencies of the second spectrum file");
  rd.finish();
}

}  // namespace

void WAVE_SPECTRUM_HEADERS(Model& m) {
  GLOBAL& w = m.wave;
  const WaveSteerName steer = WAVE_STEER_NAME(w.SIMFILE);

  // Two passes and the propagation option.
  if (w.iprp == 2 && w.iview == 2) {
    wave_say(m, {ld("*** Conflict: iprp(=iview)= 2, reset to 0 ***")});
    w.iprp = 0;
  }
  if (w.iprp == 2 && w.iview == 1) {
    wave_say(m, {ld("*** Given: iview=1 but iprp=2, reset to 0 ***")});
    w.iview = 0;
  }

  // The second spectrum file of the second half-plane pass.
  int nfin2 = -1, ndin2 = -1;
  if (w.iview > 0) {
    if (w.iview != 1 && file_exists(w.SPECFILE)) {
      wave_say(m, {ld(" *** 2nd Wave FILE FOUND ***"), ld("     Read 2nd wave file"), " "});
      w.ISPEC2 = 1;
      ListReader& rd = wave_open_old(w, UNIT_SPEC2, w.SPECFILE);
      std::string text;
      if (rd.read_columns(text, 80)) {
        w.NSPEC2 = 1;
        nfin2 = w.NFIN;
        ndin2 = w.NDIN;
        FreeReader fr(text);
        if (fr.read(nfin2) && fr.read(ndin2)) fr.read(w.NSPEC2);
        wave_say(m, {ld("2nd Wave File header =", nfin2, ndin2, w.NSPEC2)});
        check_counts(rd, nfin2, ndin2);
        check_nspec(rd, w.NSPEC2);
        rd.begin();
        float v = 0.0f;
        for (int k = 1; k <= nfin2; ++k)
          if (!rd.next(v)) wave_read_error(rd, "the frequencies of the second spectrum file");
        rd.finish();
      }
    }
    int ncyc2 = 0;
    if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE && file_exists("wave1.dat")) {
      ncyc2 = read_cycle(w, UNIT_WAVE1R, "wave1.dat");
      if (steer.first) {
        ncyc2 = 0;
        wave_say(m, {ld("*** 2nd Wave Steering No.1 Cycle ***")});
      }
    }
    if (w.ISPEC2 == 1 && nfin2 >= 0 && steer.cycle) {
      // The spectra the earlier cycles of the sequence used are passed over; a file
      // that holds no more starts over.
      if (steer.number == "2") ncyc2 = 1;
      ListReader& rd = wave_in(w, UNIT_SPEC2);
      const int nfin = w.NFIN, ndin = w.NDIN;
      w.NFIN = nfin2;
      w.NDIN = ndin2;
      bool passed = true;
      for (long long r = 0; r < static_cast<long long>(ncyc2) * w.NSPEC2 && passed; ++r) passed = pass_over_second(w, rd);
      std::string probe;
      double first = 0.0;
      if (passed && rd.read_columns(probe, 150) && FreeReader(probe).read(first)) {
        rd.seek_line(rd.start_line());
      } else {
        second_file_over(w, rd);
        ncyc2 = 0;
      }
      w.NFIN = nfin;
      w.NDIN = ndin;
      write_cycle(m, "wave1.dat", ncyc2 + 1, " *** Modify wave1.dat for correct cycle?");
    }
  }
  if (w.iprp == 1 && w.ISPEC2 == 0) w.iview = 0;

  ListReader* rd = &wave_in(w, UNIT_SPEC);
  if (w.ibnd == 0) {
    if (!rd->read(w.NFIN, w.NDIN)) wave_read_error(*rd, "the spectrum file header");
    if (w.NFIN > WAVE_MAX_BINS) {
      wave_unit9(m, {ld("ERROR: Number of input frequencies ", w.NFIN),
                     ld("  is larger than then maximum value of ", WAVE_MAX_BINS)});
      DIAG_PRINT_ERROR("Number of input frequencies " + std::to_string(w.NFIN),
                       "  is larger than then maximum value of " + std::to_string(WAVE_MAX_BINS),
                       "  File: " + rd->filename());
    }
  } else {
    // Nested input, from "nest.dat" when there is one.
    w.NESTFOUND = file_exists("nest.dat");
    if (w.NESTFOUND) {
      rd = &wave_open_old(w, UNIT_SPEC, "nest.dat");
      wave_say(m, {" ", ld(" *** nest.dat FILE FOUND ***"), ld("     Read new nested spectral input file"), " "});
    }
    w.NCYCN = 0;
    if (file_exists("nest1.dat")) {
      w.NCYCN = read_cycle(w, UNIT_CYCLE, "nest1.dat");
      if (steer.first) {
        w.NCYCN = 0;
        wave_say(m, {ld("*** Start Steering No.1 Cycle ***")});
      }
    }
    if (w.NESTFOUND) write_cycle(m, "nest1.dat", w.NCYCN + 1, " *** Modify nest1.dat for correct cycle?");
    if (!rd->read(w.NFIN, w.NDIN, w.NSPEC1, w.ANGNEST)) wave_read_error(*rd, "the nested spectrum file header");
    check_nspec(*rd, w.NSPEC1);
    if (w.AZIMUTH >= 330.0f && std::fabs(w.ANGNEST) <= 10.0f) w.ANGNEST += 360.0f;
    if (std::fabs(w.AZIMUTH) <= 10.0f && w.ANGNEST >= 330.0f) w.ANGNEST -= 360.0f;
  }
  check_counts(*rd, w.NFIN, w.NDIN);
  if (nfin2 >= 0 && (nfin2 != w.NFIN || ndin2 != w.NDIN))
    DIAG_PRINT_ERROR("The second spectrum file's counts differ from the main file's",
                     "  " + std::to_string(nfin2) + " frequencies and " + std::to_string(ndin2) +
                         " directions in " + w.SPECFILE,
                     "  " + std::to_string(w.NFIN) + " frequencies and " + std::to_string(w.NDIN) + " directions in " +
                         rd->filename());
  rd->begin();
  for (int f = 1; f <= w.NFIN; ++f) {
    if (!rd->next(w.FFCN(f))) wave_read_error(*rd, "the frequencies of the spectrum file");
    // The bin widths are the differences of neighbouring frequencies: a list that does
    // not rise from above 0 gives bins of no or negative width and a wrong energy.
    const float below = f > 1 ? w.FFCN(f - 1) : 0.0f;
    if (!(w.FFCN(f) > below))
      DIAG_PRINT_ERROR("The frequencies of a spectrum file must be above 0 Hz and increase",
                       "  Frequency " + std::to_string(f) + ": " + ld_value(w.FFCN(f)) + " Hz" +
                           (f > 1 ? ", frequency " + std::to_string(f - 1) + ": " + ld_value(below) + " Hz" : ""),
                       "  File: " + rd->filename(), "  Line " + std::to_string(rd->last_line()));
  }
  rd->finish();
  w.NF = w.NFIN;

  if (w.kout > 0 && w.ipryl != 2) frequency_header(wave_out(w, UNIT_SPECOUT), ld(w.NFIN, w.NDIN), w);

  // A coupled run restarted from an initial condition passes over the spectra of the
  // wave runs before its first one: the run of count k reads the k-th spectrum.
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE && !w.STARTED && !m.hot.COLD_START) {
    const int n = std::max(m.steer.STEER_COUNT - 1, 0);
    wave_say(m, {" "}, true);
    wave_say(m, {ld("Skipping ", n, " spectra")}, true);
    if (!WAVE_SKIP_SPECTRA(m, n)) {
      w.INPUT_ENDED = w.EOF_IN_RECORD = true;
      return;
    }
  }

  // Headers of the nest spectra outputs.
  if (w.inest > 0) {
    w.NSTFLAG = 0;
    const std::string first = ld(w.NFIN, w.NDIN, w.inest, w.AZIMUTH);
    frequency_header(wave_out(w, UNIT_NEST), first, w);
    if (w.iview > 0) {
      if (file_exists("wav.spc") && steer.cycle && !steer.first) {
        wave_open_out(m, UNIT_WAVSPC, "wav.spc", TextOutFile::APPEND, 0);
      } else {
        frequency_header(wave_open_out(m, UNIT_WAVSPC, "wav.spc", TextOutFile::CREATE, 4), first, w);
      }
    }
    if (steer.first) {
      TextOutFile& f = wave_open_out(m, UNIT_NST, "nst.dat", TextOutFile::CREATE, 4);
      frequency_header(f, first, w);
      wave_close_out(w, UNIT_NST);
    }
    if (file_exists("nst.dat")) {
      w.NSTFLAG = 1;
      wave_open_out(m, UNIT_NST, "nst.dat", TextOutFile::APPEND, 0);
    }
  }
}
