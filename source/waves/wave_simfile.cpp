// The simulation file of the wave run: the names of every file it reads and writes,
// the grid origin and azimuth, and the directory rule that puts every file beside the
// simulation file.
#include <cmath>

#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_SIM = 41;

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

// The slot a keyword line sets; the first test that holds wins.
std::string* slot_of(GLOBAL& w, const std::string& kw) {
  auto is = [&](const char* word) { return kw.compare(0, std::char_traits<char>::length(word), word) == 0; };
  if (is("OPTS")) return &w.OPTSFILE;
  if (is("DEP")) return &w.DEPFILE;
  if (is("CURR")) return &w.CURRFILE;
  if (is("SPEC2")) return &w.SPECFILE;
  if (is("SPEC")) return &w.ENGINFILE;
  if (is("WAVE")) return &w.WAVEFILE;
  if (is("OBSE")) return &w.ENGOUTFILE;
  if (is("SELHT")) return &w.OBSFILE;
  if (is("NEST")) return &w.NESTFILE;
  if (is("BREAK")) return &w.BREAKFILE;
  if (is("RADS")) return &w.RADSFILE;
  if (is("STRUC")) return &w.STRUCFILE;
  if (is("SUR") || is("ETA")) return &w.SURGEFILE;
  if (is("MUD")) return &w.MUDFILE;
  if (is("FRIC")) return &w.FRICFILE;
  if (is("FREF")) return &w.FRFLFILE;
  if (is("BREF")) return &w.BRFLFILE;
  if (is("WIND")) return &w.WINDFILE;
  if (is("PRYL")) return &w.PRYLFILE;
  return nullptr;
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
  if (w.SIMFILE.compare(0, 4, "none") == 0) return;

  ListReader& rd = wave_open_old(w, UNIT_SIM, w.SIMFILE);
  std::string first;
  if (!rd.read_columns(first, 0)) {
    wave_close_in(w, UNIT_SIM);
    return;
  }
  // Columns 1-10: the model word; columns 11-90: origin and azimuth of the grid.
  const std::string word = padded(first, 6).substr(0, 6);
  const std::string values = first.size() > 10 ? first.substr(10, 80) : std::string();
  FreeReader fr(values);
  float x = 0.0f, y = 0.0f, az = 0.0f;
  if (!(fr.read(x) && fr.read(y) && fr.read(az))) {
    wave_close_in(w, UNIT_SIM);
    return;
  }
  w.XORIGIN = x;
  w.YORIGIN = y;
  w.AZIMUTH = az;
  w.COSAZ = std::cos(w.AZIMUTH * 0.017453292f);
  w.SINAZ = std::sin(w.AZIMUTH * 0.017453292f);

  // Keyword lines follow only under the model's own words.
  std::string last_value;
  bool any_keyword = false, pryl_given = false;
  if (word == "MIRKAN" || word.compare(0, 5, "GORVA") == 0 || word.compare(0, 3, "TAV") == 0) {
    std::string line;
    while (rd.read_columns(line, 0)) {
      const std::string kw = padded(line, 6).substr(0, 6);
      const std::string value = line.size() > 6 ? trim(line.substr(6)) : std::string();
      std::string* slot = slot_of(w, kw);
      if (!slot) continue;
      if (value.empty())
        DIAG_PRINT_ERROR("A file line of the simulation file names no file: " + trim(line),
                         "  File: " + rd.filename(), "  Line: " + std::to_string(rd.start_line()),
                         "  Give the file name after the keyword, or leave the line out for the default name");
      *slot = value;
      last_value = value;
      any_keyword = true;
      if (slot == &w.PRYLFILE) pryl_given = true;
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
  wave_close_in(w, UNIT_SIM);
}
