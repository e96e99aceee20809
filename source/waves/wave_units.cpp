// Files and messages of the wave run.
#include "waves/wave_units.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "input/card_stream.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_series.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/free_format.h"
#include "waves/wave.h"

// The record is made at the first call and kept in w.UNITS, so later calls work on the same units.
// A unit number indexes its arrays directly and must lie inside them.
WAVE_UNITS& wave_units(GLOBAL& w) {
  if (!w.UNITS) w.UNITS = std::make_shared<WAVE_UNITS>();
  return *w.UNITS;
}

bool wave_open_in(GLOBAL& w, int unit, const std::string& name) {
  WAVE_UNITS::In& u = wave_units(w).in[static_cast<std::size_t>(unit)];
  // The result is stored as well as returned, so after a failed open wave_in_open answers false
  // for the unit.
  u.open = u.rd.open(name);
  return u.open;
}

ListReader& wave_open_old(GLOBAL& w, int unit, const std::string& name) {
  if (!wave_open_in(w, unit, name)) WAVE_FILE_NOT_FOUND(w, name);
  return wave_in(w, unit);
}

ListReader& wave_in(GLOBAL& w, int unit) { return wave_units(w).in[static_cast<std::size_t>(unit)].rd; }

bool wave_in_open(GLOBAL& w, int unit) { return wave_units(w).in[static_cast<std::size_t>(unit)].open; }

void wave_close_in(GLOBAL& w, int unit) {
  WAVE_UNITS::In& u = wave_units(w).in[static_cast<std::size_t>(unit)];
  u.open = false;
  u.rd.assign({});
}

std::vector<std::string> wave_input_files(const Model& m) {
  const GLOBAL& w = m.wave;
  // Names set by the run come first, then the fixed names. The list is built anew at each call and
  // holds just the files that exist at that moment.
  std::vector<std::string> files = {w.SIMFILE,  w.OPTSFILE, w.DEPFILE,  w.CURRFILE, w.ENGINFILE, w.STRUCFILE,
                                    w.SURGEFILE, w.MUDFILE, w.FRICFILE, w.FRFLFILE, w.BRFLFILE,  w.SPECFILE,
                                    w.WINDFILE, "std.dat", "struct.dat", "wind.dat", "nest.dat", "block.dat"};
  std::vector<std::string> out;
  for (const std::string& f : files)
    if (file_exists(f)) out.push_back(f);
  return out;
}

bool wave_is_input(const Model& m, const std::string& name) {
  std::error_code ec;
  // Files are compared by identity, not by spelling, so "a.dat" and "./a.dat" match, as does a
  // link to an input. With the error code passed in, a name that does not exist yet gives false
  // instead of an exception.
  for (const std::string& in : wave_input_files(m))
    if (std::filesystem::equivalent(native_path(in), native_path(name), ec)) return true;
  return false;
}

namespace {

// The keyword of the simulation file that names the output of a unit ("" for the files
// of fixed names).
std::string unit_keyword(int unit) {
  switch (unit) {
    case 10: return "OBSE";
    case 12: return "SELHT";
    case 13: return "NEST";
    case 17: return "BREAK";
    case 18: return "RADS";
    case 66: return "WAVE";
    default: return "";
  }
}

// What an output of the wave model's units is to the run.
std::string unit_use(int unit) {
  switch (unit) {
    case 10: return "wave point spectra output file";
    case 12: return "wave selected-point heights file";
    case 13: return "wave nest spectra output file";
    case 14: return "wave nest spectra file nst.dat";
    case 17: return "wave breaking output file";
    case 18: return "wave radiation stress output file";
    case 25: return "wave point grid output file";
    case 30: return "wave nest spectra file wav.spc";
    case 66: return "wave field output file";
    case 95: return "total wave field file";
    case 96: return "swell wave field file";
    case 97: return "sea wave field file";
    case 98: return "wave set-up file";
    default: return "wave model's output file of unit " + std::to_string(unit);
  }
}

// A header of the wave model's own files: one line of exactly n numbers.
bool begins_with_header(const std::string& name, int n) {
  std::vector<std::string> lines;
  // A file that cannot be read passes here too.
  if (!read_text_lines(name, lines) || lines.empty()) return true;  // an empty file holds nothing to keep
  const std::vector<FreeToken> toks = free_tokens(lines[0]);
  // For n = 3, the line "10 20" fails on the count and "10 20 x" on the last token. Later lines
  // are not looked at.
  if (static_cast<int>(toks.size()) != n) return false;
  for (const FreeToken& t : toks)
    if (!parse_fortran_real(t.text)) return false;
  return true;
}

// The rule of the folder for a text output of a coupled run: recorded with the run's
// line at its first opening in the run (the wave runs open some files anew each time);
// true when a continued run finds it of another line and writes it afresh.
bool of_another_line(Model& m, const std::string& name) {
  if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE) return false;
  std::vector<std::string>& recorded = wave_units(m.wave).recorded;
  // A name seen before in this run returns false, so a second opening keeps the caller's mode and
  // does not wipe what the run has already written.
  if (std::find(recorded.begin(), recorded.end(), name) != recorded.end()) return false;
  recorded.push_back(name);
  const OUT_SERIES_FILE f(name, OutSeriesKind::WAVE_TEXT);
  bool other = false;
  if (m.hot.CONTINUED && file_exists(name)) {
    const std::optional<std::string> line = OUT_SERIES_LINE(f);
    // A file without a recorded line is not taken for another run's; only a line that is present
    // and differs from RUN_ID counts.
    other = line && *line != m.hot.RUN_ID;
  }
  // The record is written before the file is touched (and its record checked at once).
  if (!wave_is_input(m, name) && !OUT_IS_RUN_INPUT(m, name)) {
    OUT_CHECK_SERIES_FILES(m, {f});
    RUN_FILES_AT_START(m, [f](Model& m) { OUT_RECORD_TEXT_OUTPUTS(m, {f}); });
  }
  if (other) {
    // Before the wave run has started the names just gather here, for one later message; after
    // that each is reported at once.
    wave_units(m.wave).afresh.push_back(name);
    if (m.wave.STARTED) wave_say_afresh(m);
  }
  return other;
}

}  // namespace

void wave_say_afresh(Model& m) {
  std::vector<std::string>& files = wave_units(m.wave).afresh;
  // With nothing gathered the call does nothing. The list is emptied after the message, so a name
  // is told once.
  if (files.empty()) return;
  std::vector<std::string> lines = {"",
                                    " The run does not continue the run that wrote its wave output files: they are "
                                    "written afresh"};
  for (const std::string& f : files) lines.push_back("  The output file " + f + " is of another run than the hot start file");
  lines.push_back("  Initial condition file: " + m.hot.ICFILE);
  diag_write_block(lines);
  files.clear();
}

TextOutFile& wave_open_out(Model& m, int unit, const std::string& name, TextOutFile::Mode mode, int header_values) {
  GLOBAL& w = m.wave;
  if (RUN_FILES_HELD(m)) {
    const std::string keyword = unit_keyword(unit);
    RUN_FILE_WRITTEN(m, name, unit_use(unit), {}, "",
                     keyword.empty() ? "the fixed name of the wave model's file" : WAVE_FILE_WHERE(w, name, keyword));
  }
  // This comes before the checks below because it can turn an append into a create, which then has
  // to pass the header check as well.
  const bool afresh = of_another_line(m, name);
  if (afresh) mode = TextOutFile::CREATE;
  if (file_exists(name)) {
    if (wave_is_input(m, name))
      DIAG_PRINT_ERROR("Output file is an input of this run: " + name, "  The file is left as it is");
    // The header is tested only where the old content would be lost and the caller gave a header
    // length; appending skips it.
    if (mode == TextOutFile::CREATE && header_values > 0 && !begins_with_header(name, header_values))
      DIAG_PRINT_ERROR("Output file exists and is not a file of its kind written by this model: " + name,
                       "  The file is left as it is");
  }
  WAVE_UNITS& units = wave_units(w);
  std::unique_ptr<TextOutFile>& u = units.out[static_cast<std::size_t>(unit)];
  if (u) u->close();
  // A name left from an earlier held opening is dropped, or the release of the hold would reopen
  // the old file on this unit.
  units.held_name[static_cast<std::size_t>(unit)].clear();
  // While output is held the text goes to the null device and the real file stays untouched; its
  // name is kept for wave_hold_output. A file of another run bypasses the hold, since it has to be
  // emptied now and the release only appends.
  if (units.held && !afresh) {
    units.held_name[static_cast<std::size_t>(unit)] = name;
    u = std::make_unique<TextOutFile>("/dev/null", TextOutFile::APPEND);
    return *u;
  }
  if (RUN_FILES_HELD(m)) {
    // Opened at the set-up, before the run may touch its files: its text is kept, and the
    // file is opened (and the text written) once they are started.
    auto held = std::make_shared<TextOutHeld>();
    u = std::make_unique<TextOutFile>(name, held);
    // The lambda shares ownership of the held text, so the text outlives the unit's own object if
    // the unit is closed before the start.
    RUN_FILES_AT_START(m, [unit, name, mode, held](Model& m) {
      {
        // The inner block creates the file with the requested mode and closes it before it is
        // opened again below, this time to append, so that the text just put is kept.
        TextOutFile f(name, mode);
        f.put(held->text);
        f.close();
      }
      // A unit closed in the meantime gets its text written but is not reopened. The assignment
      // destroys the object wave_open_out returned, so callers must fetch the file again through
      // wave_out rather than keep that reference.
      if (held->open) wave_units(m.wave).out[static_cast<std::size_t>(unit)] =
                          std::make_unique<TextOutFile>(name, TextOutFile::APPEND);
    });
    return *u;
  }
  u = std::make_unique<TextOutFile>(name, mode);
  return *u;
}

void wave_hold_output(GLOBAL& w, bool hold) {
  WAVE_UNITS& units = wave_units(w);
  // Setting the hold affects later openings only; units already open go on writing to their files.
  units.held = hold;
  if (hold) return;
  for (std::size_t unit = 0; unit < units.out.size(); ++unit) {
    std::string& name = units.held_name[unit];
    if (name.empty()) continue;
    std::unique_ptr<TextOutFile>& u = units.out[unit];
    // A unit closed during the hold is not reopened, and only its name is cleared. An open one is
    // swapped from the null device to the end of its real file, which makes earlier references to
    // it invalid.
    if (u) {
      u->close();
      u = std::make_unique<TextOutFile>(name, TextOutFile::APPEND);
    }
    name.clear();
  }
}

// The unit must be open, as the pointer is dereferenced without a test; wave_out_open tells.
TextOutFile& wave_out(GLOBAL& w, int unit) { return *wave_units(w).out[static_cast<std::size_t>(unit)]; }

// This is also true for a unit whose text currently goes to the null device or is kept until the
// start.
bool wave_out_open(GLOBAL& w, int unit) { return static_cast<bool>(wave_units(w).out[static_cast<std::size_t>(unit)]); }

void wave_close_out(GLOBAL& w, int unit) {
  std::unique_ptr<TextOutFile>& u = wave_units(w).out[static_cast<std::size_t>(unit)];
  // Closing a unit that is not open does nothing, which lets wave_close_all_out run over every
  // number.
  if (!u) return;
  u->close();
  u.reset();
}

void wave_close_all_out(GLOBAL& w) {
  for (int unit = 0; unit < 100; ++unit) wave_close_out(w, unit);
}

void wave_say(const Model& m, const std::vector<std::string>& lines, bool unit9) {
  std::vector<std::string> t;
  t.reserve(lines.size());
  for (const std::string& l : lines) t.push_back(diag_trim_line(l));
  diag_write_screen(t);
  // The screen gets the lines in any run, the diagnostic file only in a coupled one and when the
  // caller asks for it.
  if (unit9 && m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) diag_write_file(t);
}

void wave_unit9(const Model& m, const std::vector<std::string>& lines) {
  if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE) return;
  std::vector<std::string> t;
  for (const std::string& l : lines) t.push_back(diag_trim_line(l));
  diag_write_file(t);
}

bool wave_read_field_rows(ListReader& rd, int ni, int nj, int values,
                          const std::function<void(int p, int q, float a, float b)>& put) {
  // The first row read is the one of the highest q. With ni = 2 and nj = 2 the calls of put are
  // (1,2), (2,2), (1,1), (2,1).
  for (int q = nj; q >= 1; --q) {
    rd.begin();
    for (int p = 1; p <= ni; ++p) {
      float a = 0.0f, b = 0.0f;
      // The second number is read only when values is 2; otherwise put receives 0 for b. On a
      // failure the values before it have already been passed on, so the caller's field is partly
      // filled when false comes back.
      if (!rd.next(a) || (values == 2 && !rd.next(b))) {
        rd.finish();
        return false;
      }
      put(p, q, a, b);
    }
    rd.finish();
  }
  return true;
}

void wave_read_error(const ListReader& rd, const std::string& what) {
  // A negative status marks the end of the file; any other is reported as a read error.
  DIAG_PRINT_ERROR((rd.status() < 0 ? "End of file reading " : "Error reading ") + what,
                   "  File: " + rd.filename(), rd.where());
}

void WAVE_STAGE_NOT_BUILT(const std::string& stage) {
  DIAG_PRINT_ERROR("The spectral wave solution is not available in this version of TAV",
                   "  Stage not built: " + stage);
}
