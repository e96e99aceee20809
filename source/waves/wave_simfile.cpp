// The simulation file of the wave run: the names of every file it reads and writes,
// the grid origin and azimuth, and the directory rule that puts every file beside the
// simulation file.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_SIM = 41;
// The grid azimuth turns the grid about its origin: an angle within one turn either way
// (degrees).
constexpr float WAVE_MAX_AZIMUTH = 360.0f;
// The grid's origin is a point of a map of the Earth: its circumference is some 4e7 m,
// and a projected coordinate with its zone number in front stays below 1e8, in metres
// or feet alike. A coordinate beyond it is a slip (at 1e30 the points of the grid fall
// on one in single precision).
constexpr float WAVE_MAX_COORDINATE = 1.0e8f;

// The part of a name after its own directory: after the last "/", or after the last
// "\" when it holds no "/".
std::string without_directory(const std::string& name) {
  std::size_t p = name.rfind('/');
  if (p == std::string::npos) p = name.rfind('\\');
  return p == std::string::npos ? name : name.substr(p + 1);
}

// The directory of a name with its separator, by the same rule.
std::string directory_of(const std::string& name) {
  std::size_t p = name.rfind('/');
  if (p == std::string::npos) p = name.rfind('\\');
  return p == std::string::npos ? std::string() : name.substr(0, p + 1);
}

std::string padded(const std::string& s, std::size_t n) { return s.size() >= n ? s : s + std::string(n - s.size(), ' '); }

void set_defaults(GLOBAL& w) {
  w.OPTSFILE = "options.std";
  w.DEPFILE = "dep.in";
  w.CURRFILE = "current.in";
  w.ENGINFILE = "spec.in";
  w.WAVEFILE = "wavfld";
  w.OBSFILE = "selhts.out";
  w.ENGOUTFILE = "spec.out";
  w.NESTFILE = "nest.out";
  w.BREAKFILE = "break";
  w.RADSFILE = "radstress";
  w.STRUCFILE = "struct.dat";
  w.SURGEFILE = "eta.in";
  w.MUDFILE = "mud.dat";
  w.FRICFILE = "friction.dat";
  w.FRFLFILE = "forward.dat";
  w.BRFLFILE = "backward.dat";
  w.SPECFILE = "wave.spc";
  w.WINDFILE = "wind.dat";
  w.PRYLFILE = "tav-wave_out.h5";
  w.SETUPFILE = "setup.wav";
}

// The file slots a keyword line may set, in the order they are tested: a keyword sets
// the slot of the first entry it begins with ("SPEC2" the second spectrum file before
// "SPEC" the first).
struct Slot {
  const char* keyword;
  std::string GLOBAL::*name;
  const char* what;
};
constexpr Slot SLOTS[] = {
    {"OPTS", &GLOBAL::OPTSFILE, "option file"},
    {"DEP", &GLOBAL::DEPFILE, "depth file"},
    {"CURR", &GLOBAL::CURRFILE, "current file"},
    {"SPEC2", &GLOBAL::SPECFILE, "second spectrum file"},
    {"SPEC", &GLOBAL::ENGINFILE, "spectrum file"},
    {"WAVE", &GLOBAL::WAVEFILE, "wave field output file"},
    {"OBSE", &GLOBAL::ENGOUTFILE, "point spectra output file"},
    {"SELHT", &GLOBAL::OBSFILE, "selected-point heights file"},
    {"NEST", &GLOBAL::NESTFILE, "nest spectra output file"},
    {"BREAK", &GLOBAL::BREAKFILE, "breaking output file"},
    {"RADS", &GLOBAL::RADSFILE, "radiation stress output file"},
    {"STRUC", &GLOBAL::STRUCFILE, "structure file"},
    {"SUR", &GLOBAL::SURGEFILE, "water level file"},
    {"ETA", &GLOBAL::SURGEFILE, "water level file"},
    {"MUD", &GLOBAL::MUDFILE, "mud file"},
    {"FRIC", &GLOBAL::FRICFILE, "friction file"},
    {"FREF", &GLOBAL::FRFLFILE, "forward reflection file"},
    {"BREF", &GLOBAL::BRFLFILE, "backward reflection file"},
    {"WIND", &GLOBAL::WINDFILE, "wind file"},
    {"PRYL", &GLOBAL::PRYLFILE, "PRYL output file"},
};

const Slot* slot_of(const std::string& kw) {
  for (const Slot& s : SLOTS)
    if (kw.compare(0, std::char_traits<char>::length(s.keyword), s.keyword) == 0) return &s;
  return nullptr;
}

// The grid's origin and azimuth (degrees) from columns 11 to 90 of the first line. A
// line without three numbers, or an azimuth that is no angle of a grid, stops the run
// naming the file and the line.
void read_origin(GLOBAL& w, const ListReader& rd, const std::string& first) {
  const std::string at = "  File: " + rd.filename(), line = "  Line: 1";
  const std::string values = first.size() > 10 ? first.substr(10, 80) : std::string();
  FreeReader fr(values);
  float x = 0.0f, y = 0.0f, az = 0.0f;
  if (!(fr.read(x) && fr.read(y) && fr.read(az)))
    DIAG_PRINT_ERROR("The first line of the simulation file does not give the grid's origin and azimuth: " +
                         trim(first),
                     "  Columns 1 to 10 hold the model word, columns 11 to 90 the origin x and y (m) and the",
                     "  azimuth of the grid (degrees), three numbers", at, line);
  if (!(std::fabs(az) <= WAVE_MAX_AZIMUTH))
    DIAG_PRINT_ERROR("Grid azimuth out of range in the simulation file: " + ld_value(az) + " degrees",
                     "  Allowed: " + ld_value(-WAVE_MAX_AZIMUTH) + " to " + ld_value(WAVE_MAX_AZIMUTH) + " degrees",
                     at, line);
  if (!(std::fabs(x) <= WAVE_MAX_COORDINATE && std::fabs(y) <= WAVE_MAX_COORDINATE))
    DIAG_PRINT_ERROR("Grid origin out of range in the simulation file: x " + ld_value(x) + ", y " + ld_value(y),
                     "  Allowed: " + ld_value(-WAVE_MAX_COORDINATE) + " to " + ld_value(WAVE_MAX_COORDINATE) +
                         " for each coordinate, the extent of a map of the Earth",
                     at, line);
  w.XORIGIN = x;
  w.YORIGIN = y;
  w.AZIMUTH = az;
  w.COSAZ = std::cos(w.AZIMUTH * 0.017453292f);
  w.SINAZ = std::sin(w.AZIMUTH * 0.017453292f);
}

// The model words under which file lines follow the first line.
bool model_word(const std::string& word) {
  return word == "MIRKAN" || word.compare(0, 5, "GORVA") == 0 || word.compare(0, 3, "TAV") == 0;
}
const char* const MODEL_WORDS = "MIRKAN, or one beginning GORVA or TAV, in capitals";

// The first word of the first line as a message shows it: up to the first blank of
// columns 1 to 10, a byte outside printable ASCII as its code in angle brackets, and a
// UTF-8 byte-order mark before it said so.
std::string shown_word(const std::string& first) {
  const std::string head = first.substr(0, std::min<std::size_t>(first.size(), 10));
  const std::size_t end = head.find_first_of(" \t");
  const std::string word = head.substr(0, end);
  static const char* const HEX = "0123456789ABCDEF";
  std::string shown;
  for (const char ch : word) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c < 0x7f) {
      shown += ch;
    } else {
      shown += std::string("<") + HEX[c >> 4] + HEX[c & 15] + ">";
    }
  }
  shown = "\"" + shown + "\"";
  if (word.compare(0, 3, "\xEF\xBB\xBF") == 0) shown += " (a UTF-8 byte-order mark before it)";
  return shown;
}

}  // namespace

WaveSteerName WAVE_STEER_NAME(const std::string& simfile) {
  WaveSteerName r;
  std::string name = simfile;
  const std::size_t pair = name.find("  ");
  if (pair != std::string::npos) name.resize(pair);
  name = rtrim(name);
  for (char& c : name)
    if (c == '/') c = '\\';
  // k: the position of the first pair of blanks after the name, at least 12; the seven
  // characters at k-11 .. k-5 are those before the name's last four.
  const std::size_t k = std::max<std::size_t>(name.size() + 1, 12);
  const std::string p = padded(name, k + 1);
  if (p.compare(k - 12, 7, "swsteer") != 0) return r;
  r.cycle = true;
  const std::size_t s = k - 12;  // where "swsteer" begins (0-based)
  r.first = s >= 2 && p.compare(s - 2, 2, "\\1") == 0;
  const std::string before = p.substr(s >= 7 ? s - 7 : 0, s >= 7 ? 7 : s);
  const std::size_t bs = before.rfind('\\');
  r.number = bs == std::string::npos ? before : before.substr(bs + 1);
  return r;
}

void GETSIMNAMEFILE(Model& m) {
  // The wave file of the command line or of the prompt, as the program found it.
  m.wave.SIMFILE = m.tav.WAVEPATH + m.tav.WAVEFILE;
  KVNFILES(m);
}

void GETWAVEFILENAMES(Model& m) {
  m.wave.SIMFILE = rtrim(m.tav.WAVEPATH) + rtrim(m.tav.WAVEFILE);
  KVNFILES(m);
}

void KVNFILES(Model& m) {
  GLOBAL& w = m.wave;
  set_defaults(w);
  w.PATH.clear();
  w.SIMFILE_LINES.clear();
  w.SIMFILE_KEYWORD_LINES.clear();
  if (w.SIMFILE.compare(0, 4, "none") == 0) return;

  ListReader& rd = wave_open_old(w, UNIT_SIM, w.SIMFILE);
  std::string first;
  if (!rd.read_columns(first, 0))
    DIAG_PRINT_ERROR("The simulation file is empty: its first line gives the grid's origin and azimuth",
                     "  File: " + rd.filename());
  // Columns 1-10: the model word; columns 11-90: origin and azimuth of the grid.
  const std::string word = padded(first, 6).substr(0, 6);
  read_origin(w, rd, first);

  // Keyword lines follow only under the model's own words; the line that named each
  // file is kept for the messages of the stages that open it.
  std::string last_value;
  bool any_keyword = false, pryl_given = false;
  std::vector<std::pair<const Slot*, int>> named_at;
  w.SIMFILE_WORD.clear();
  if (!model_word(word)) {
    // No file line is read; one that stands in the file is said, since the run takes the
    // default names in its place, and the word is kept for the message of a default
    // name that is not found.
    std::string line;
    while (rd.read_columns(line, 0)) {
      const Slot* slot = slot_of(padded(line, 6).substr(0, 6));
      if (!slot) continue;
      w.SIMFILE_WORD = shown_word(first);
      DIAG_PRINT_WARNING("The first word of the simulation file is not the model's own: its file lines are not read",
                         "  First word: " + w.SIMFILE_WORD + ", line 1",
                         std::string("  The model's own: ") + MODEL_WORDS,
                         "  Line " + std::to_string(rd.start_line()) + " names the " + slot->what + ": " + trim(line),
                         "  The default names are taken", "  File: " + rd.filename());
      break;
    }
  } else {
    std::string line;
    while (rd.read_columns(line, 0)) {
      const std::string kw = padded(line, 6).substr(0, 6);
      const std::string value = line.size() > 6 ? trim(line.substr(6)) : std::string();
      const Slot* slot = slot_of(kw);
      if (!slot) continue;
      if (value.empty())
        DIAG_PRINT_ERROR("A file line of the simulation file names no file: " + trim(line),
                         "  File: " + rd.filename(), "  Line: " + std::to_string(rd.start_line()),
                         "  Give the file name after the keyword, or leave the line out for the default name");
      w.*slot->name = value;
      named_at.emplace_back(slot, rd.start_line());
      last_value = value;
      any_keyword = true;
      if (slot->name == &GLOBAL::PRYLFILE) pryl_given = true;
    }
  }

  // Every file lies beside the simulation file: its own directory is replaced.
  w.PATH = directory_of(w.SIMFILE);
  for (std::string* s : {&w.OPTSFILE, &w.DEPFILE, &w.CURRFILE, &w.ENGINFILE, &w.WAVEFILE, &w.ENGOUTFILE,
                         &w.NESTFILE, &w.BREAKFILE, &w.RADSFILE, &w.STRUCFILE, &w.MUDFILE, &w.FRICFILE,
                         &w.FRFLFILE, &w.BRFLFILE, &w.WINDFILE, &w.SPECFILE, &w.OBSFILE, &w.SURGEFILE})
    *s = rtrim(w.PATH) + without_directory(*s);

  // The PRYL output file: the name given, or one made from the last file named.
  if (pryl_given) {
    w.PRYLFILE = rtrim(w.PATH) + without_directory(w.PRYLFILE);
  } else {
    const std::string base = any_keyword ? without_directory(last_value) : std::string();
    const std::size_t dot = base.find('.');
    w.PRYLFILE = rtrim(w.PATH) + (dot == std::string::npos ? std::string() : base.substr(0, dot)) + "_out.h5";
  }
  w.SETUPFILE = "setup.wav";
  for (const auto& [slot, line] : named_at) {
    w.SIMFILE_LINES[w.*slot->name] = line;
    w.SIMFILE_KEYWORD_LINES[slot->keyword] = line;
  }
  wave_close_in(w, UNIT_SIM);
}

std::string WAVE_FILE_WHERE(const GLOBAL& w, const std::string& name, const std::string& keyword) {
  const std::map<std::string, int>& lines = keyword.empty() ? w.SIMFILE_LINES : w.SIMFILE_KEYWORD_LINES;
  const auto line = lines.find(keyword.empty() ? name : keyword);
  if (line == lines.end()) return "the default name of the wave model's file";
  return "line " + std::to_string(line->second) + " of " + w.SIMFILE;
}

void WAVE_FILE_NOT_FOUND(const GLOBAL& w, const std::string& name) {
  const std::string what = "Could not find file: " + name;
  const Slot* slot = nullptr;
  for (const Slot& s : SLOTS)
    if (slot == nullptr && w.*s.name == name && s.name != &GLOBAL::PRYLFILE) slot = &s;
  if (slot == nullptr) DIAG_PRINT_ERROR(what);
  const auto line = w.SIMFILE_LINES.find(name);
  if (line != w.SIMFILE_LINES.end())
    DIAG_PRINT_ERROR(what, std::string("  The ") + slot->what + " named by the simulation file",
                     "  File: " + w.SIMFILE, "  Line: " + std::to_string(line->second));
  if (w.SIMFILE.compare(0, 4, "none") == 0)
    DIAG_PRINT_ERROR(what, std::string("  The default name of the ") + slot->what + ": the run has no simulation file");
  if (!w.SIMFILE_WORD.empty())
    DIAG_PRINT_ERROR(what,
                     std::string("  The default name of the ") + slot->what +
                         ": the file lines of the simulation file are not read",
                     "  First word: " + w.SIMFILE_WORD + ", line 1", std::string("  The model's own: ") + MODEL_WORDS,
                     "  File: " + w.SIMFILE);
  DIAG_PRINT_ERROR(what,
                   std::string("  The simulation file names no ") + slot->what + " (no " + slot->keyword +
                       " line): the default name is taken",
                   "  File: " + w.SIMFILE);
}
