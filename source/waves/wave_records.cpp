// Spectrum records: the header of each input spectrum (time stamp, wind, peak
// frequency, water level; in nested input also the position and height of the
// spectrum), its block of spectral densities, the time stamp's report, the start-over
// of a coupled run and the reset of a nested file at their ends, and what ends the
// input.
#include <cmath>
#include <limits>
#include <string>

#include "model/model.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_SPEC = 8, UNIT_SPEC2 = 24;
constexpr double MAX_STAMP = 1.0e14;  // a stamp whose leading digits fit an integer

// The value block of a spectrum: nf x NDIN densities into DSFD.
int read_block(GLOBAL& w, ListReader& rd, int nf) {
  return WAVE_READ_DENSITIES(rd, nf, w.NDIN, [&](int f, int k) -> float& { return w.DSFD(f, k); });
}

[[noreturn]] void block_error(const ListReader& rd) { wave_read_error(rd, "the spectral densities of a spectrum"); }

void check_stamp(const ListReader& rd, double stamp) {
  if (!(std::fabs(stamp) < MAX_STAMP))
    DIAG_PRINT_ERROR("The time stamp of a spectrum is out of range: " + ld_double(stamp), "  File: " + rd.filename(),
                     rd.where());
}

// The time stamp as two integers: its leading digits and its last five.
void split_stamp(GLOBAL& w, double stamp) {
  w.IDATE2 = static_cast<int>(std::trunc(std::fmod(stamp, 100000.0)));
  w.IDATE1 = static_cast<int>(std::trunc(stamp / 100000.0));
  if (stamp < 1.0e8) {
    w.IDATE1 = 0;
    w.IDATE2 = static_cast<int>(std::trunc(stamp));
  }
}

// The eight items of a header line read as text. Returns the number of items read
// and tells whether reading stopped at a value that is no number.
struct Items {
  int read = 0;
  bool bad = false;
};
Items header_items(const std::string& text, std::initializer_list<std::pair<float*, double*>> targets) {
  FreeReader fr(text);
  Items r;
  for (const auto& t : targets) {
    const bool ok = t.first ? fr.read(*t.first) : fr.read(*t.second);
    if (!ok) {
      r.bad = !fr.at_end();
      return r;
    }
    ++r.read;
  }
  return r;
}

// The frequency list again after a rewind: the file header is passed over.
void reread_frequencies(GLOBAL& w, ListReader& rd) {
  rd.seek_line(1);
  std::string head;
  if (!rd.read_columns(head, 0)) wave_read_error(rd, "the spectrum file header");
  rd.begin();
  for (int f = 1; f <= w.NFIN; ++f)
    if (!rd.next(w.FFCN(f))) wave_read_error(rd, "the frequencies of the spectrum file");
  rd.finish();
}

bool end_of_input(GLOBAL& w, bool in_record) {
  w.INPUT_ENDED = true;
  w.EOF_IN_RECORD = in_record;
  return false;
}

// Passing over spectra of a nested file: header lines as text, then their values.
// Returns the 1-based group in which the file failed, 0 when all were passed over.
int pass_over_nested(GLOBAL& w, ListReader& rd, int groups, int nspec, bool text_headers, bool& eof_in_block) {
  eof_in_block = false;
  std::string text;
  for (int g = 1; g <= groups; ++g)
    for (int s = 1; s <= nspec; ++s) {
      if (!rd.read_columns(text, 150)) {
        if (!text_headers) wave_read_error(rd, "a spectrum header to pass over");
        return g;
      }
      const int st = read_block(w, rd, w.NFIN);
      if (st != 0) {
        if (!text_headers) {
          if (st > 0) block_error(rd);
          eof_in_block = true;
        }
        return g;
      }
    }
  return 0;
}

// The report of the time stamp of a first-pass record.
void report_stamp(Model& m) {
  GLOBAL& w = m.wave;
  if (w.IPRPW == -2 || w.IPRPW == 1) w.WSPD = 0.0f;
  std::string line = "Wave Input Index =";
  if (w.IDATE1 <= 0) {
    w.IDATE2 = std::max(w.iidate, std::max(w.itms, w.IDATE2));
    line += fmt_i(w.IDATE2, 8);
  } else if (w.IDATE2 > 9999) {
    line += fmt_i(w.IDATE1, 8) + fmt_i(w.IDATE2, 5);
  } else {
    line += fmt_i(w.IDATE1 / 10, 7) + fmt_i((w.IDATE1 % 10) * 100000 + w.IDATE2, 6);
  }
  wave_say(m, {line, " "});
}

// The header line of a nested first-pass record, with the passing over of the groups
// the earlier steering cycles used and, with a "nest.dat", the reset to an earlier
// spectrum at the end of the file. False when the input ends.
bool nested_header(Model& m, ListReader& rd, std::string& text) {
  GLOBAL& w = m.wave;
  const bool flag = w.NESTFOUND;
  // A wave-only run that has worked through a spectrum ends at the file's end rather
  // than start the file over without end.
  const bool end_at_eof = flag && m.tav.noptset == RUNMODE_WAVE_ALONE && w.SPECTRUM_DONE;
  bool eof_in_block = false;
  int failed = pass_over_nested(w, rd, w.NCYCN, w.NSPEC, flag, eof_in_block);
  if (!flag && eof_in_block) return end_of_input(w, true);
  bool header_read = failed == 0 && rd.read_columns(text, 150);
  if (!flag && !header_read) return end_of_input(w, false);
  bool reset_pending = false;
  while (!header_read) {
    if (end_at_eof) return end_of_input(w, false);
    if (reset_pending)
      DIAG_PRINT_ERROR("The nested spectrum file holds no spectrum to read after a reset", "  File: " + rd.filename());
    reset_pending = true;
    const int g = failed > 0 ? failed : w.NCYCN + 1;
    wave_say(m, {" ", ld(" *** Reset Input Spectrum to No.", g - 1), " "});
    const int mgroups = std::max(g - 2, 0);
    reread_frequencies(w, rd);
    failed = pass_over_nested(w, rd, mgroups, w.NSPEC, true, eof_in_block);
    header_read = failed == 0 && rd.read_columns(text, 150);
  }
  return true;
}

}  // namespace

int WAVE_READ_DENSITIES(ListReader& rd, int nf, int nd, const std::function<float&(int f, int k)>& at) {
  rd.begin();
  for (int f = 1; f <= nf; ++f)
    for (int k = 1; k <= nd; ++k) {
      float& v = at(f, k);
      if (!rd.next(v)) {
        rd.finish();
        return rd.status();
      }
      // An energy density: a negative one would give no wave height.
      if (!(v >= 0.0f))
        DIAG_PRINT_ERROR("A spectral density is negative: " + ld_value(v), "  File: " + rd.filename(),
                         "  Line " + std::to_string(rd.last_line()) + ": frequency " + std::to_string(f) +
                             ", direction " + std::to_string(k));
    }
  rd.finish();
  return 0;
}

bool WAVE_READ_RECORD(Model& m) {
  GLOBAL& w = m.wave;
  w.INPUT_ENDED = w.EOF_IN_RECORD = false;
  ListReader* block_unit = &wave_in(w, UNIT_SPEC);

  if (w.NPASS == 2 && w.ISPEC2 == 1) {
    // The second spectrum file: a header line, its wind and peak frequency taken.
    ListReader& rd = wave_in(w, UNIT_SPEC2);
    block_unit = &rd;
    std::string text;
    if (rd.read_columns(text, 150)) {
      double stamp = 0.0;
      float wspd = w.WSPD, wdir = w.WDIR, fp = w.FP, fifth = 0.0f;
      const Items it = header_items(text, {{nullptr, &stamp}, {&wspd, nullptr}, {&wdir, nullptr}, {&fp, nullptr},
                                          {&fifth, nullptr}, {&w.XC(1), nullptr}, {&w.YC(1), nullptr},
                                          {&w.HS13(1), nullptr}});
      if (it.read == 8 || it.bad) {
        if (std::fabs(wspd) < 0.001f) wdir = 0.0f;
        w.WDIR = wdir;
        w.WSPD = wspd;
        if (std::fabs(fp) > 0.001f) w.FP = fp;
        if (w.IPRPW == -2 || w.IPRPW == 1) w.WSPD = 0.0f;
        wave_say(m, {ld("Wave Spc Input Index =", stamp)});
      }
    }
  } else if (w.ibnd > 0) {
    // Nested input: a header line of eight items.
    ListReader& rd = wave_in(w, UNIT_SPEC);
    std::string text;
    if (!nested_header(m, rd, text)) return false;
    w.HS13(1) = 0.0f;
    double stamp = 0.0;
    const Items it = header_items(text, {{nullptr, &stamp}, {&w.WSPD, nullptr}, {&w.WDIR, nullptr}, {&w.FP, nullptr},
                                        {&w.WLEV, nullptr}, {&w.XC(1), nullptr}, {&w.YC(1), nullptr},
                                        {&w.HS13(1), nullptr}});
    if (it.read == 8) {
      check_stamp(rd, stamp);
      w.TIMESTAMP = stamp;
      split_stamp(w, stamp);
    }
    report_stamp(m);
  } else {
    // Plain input: five header values.
    ListReader& rd = wave_in(w, UNIT_SPEC);
    double stamp = 0.0;
    float wspd = 0.0f, wdir = 0.0f, fp = 0.0f, wlev = 0.0f;
    bool read = rd.read(stamp, wspd, wdir, fp, wlev);
    if (!read && rd.status() > 0) wave_read_error(rd, "a spectrum header");
    if (!read && m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE) return end_of_input(w, false);
    if (!read) {
      // A coupled run starts the file over.
      wave_say(m, {" ", ld(" *** Reset Input Spectrum ***"), " "});
      reread_frequencies(w, rd);
      read = rd.read(stamp, wspd, wdir, fp, wlev);
      if (!read && rd.status() > 0) wave_read_error(rd, "a spectrum header");
      if (!read) return end_of_input(w, true);
      check_stamp(rd, stamp);
      w.IDATE1 = static_cast<int>(std::trunc(stamp / 100000.0));
      w.IDATE2 = w.itms + static_cast<int>(std::trunc(std::fmod(stamp, 100000.0))) - 1;
    } else {
      check_stamp(rd, stamp);
      split_stamp(w, stamp);
    }
    w.TIMESTAMP = stamp;
    w.WSPD = wspd;
    w.WDIR = wdir;
    w.FP = fp;
    w.WLEV = wlev;
    report_stamp(m);
  }

  const int st = read_block(w, *block_unit, w.NF);
  if (st > 0) block_error(*block_unit);
  if (st < 0) return end_of_input(w, true);
  WAVE_RECORD_DERIVED(m);
  return true;
}

void WAVE_RECORD_DERIVED(Model& m) {
  GLOBAL& w = m.wave;
  w.DTH = WAVE_INPUT_BIN_WIDTH(w);
  if (w.WDIR > 270.0f) w.WDIR -= 360.0f;
  if (w.WDIR < -270.0f) w.WDIR += 360.0f;
  for (int f = 2; f <= w.NF - 1; ++f) w.DF(f) = (w.FFCN(f + 1) - w.FFCN(f - 1)) / 2.0f;
  w.DF(1) = w.DF(2);
  w.DF(w.NF) = w.DF(w.NF - 1);
  float e = 0.0f;
  for (int k = 1; k <= w.NDIN; ++k)
    for (int f = 1; f <= w.NF; ++f) e += w.DSFD(f, k) * w.DF(f);
  w.Hs = 4.0f * std::sqrt(w.DTH * e);
}

bool WAVE_SKIP_SPECTRA(Model& m, int n) {
  GLOBAL& w = m.wave;
  ListReader& rd = wave_in(w, UNIT_SPEC);
  for (int s = 1; s <= n; ++s) {
    double stamp = 0.0;
    if (w.ibnd > 0) {
      std::string text;
      if (!rd.read_columns(text, 150)) return false;
      w.HS13(1) = 0.0f;
      header_items(text, {{nullptr, &stamp}, {&w.WSPD, nullptr}, {&w.WDIR, nullptr}, {&w.FP, nullptr},
                          {&w.WLEV, nullptr}, {&w.XC(1), nullptr}, {&w.YC(1), nullptr}, {&w.HS13(1), nullptr}});
    } else {
      float wspd = 0.0f, wdir = 0.0f, fp = 0.0f, wlev = 0.0f;
      if (!rd.read(stamp, wspd, wdir, fp, wlev)) {
        if (rd.status() > 0) wave_read_error(rd, "a spectrum header");
        return false;
      }
      w.WSPD = wspd;
      w.WDIR = wdir;
      w.FP = fp;
      w.WLEV = wlev;
    }
    const int st = read_block(w, rd, w.NFIN);
    if (st > 0) block_error(rd);
    if (st < 0) return false;
  }
  return true;
}
