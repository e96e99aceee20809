// Command line and console prompts of a run.
#include "main/get_com_arg.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <istream>

#include "input/card_parsers.h"
#include "model/model.h"
#include "steering/steering.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

constexpr int MAX_ARGS = 6;
constexpr float DEFAULT_STEER_INTERVAL = 10800.0f;  // 3 hours

void screen_lines(std::initializer_list<const char*> lines) {
  std::vector<std::string> out;
  for (const char* l : lines) out.push_back((ListDirected() << l).str());
  diag_write_screen(out);
}

// A fault of the command line: one free-format screen line (the diagnostic file does
// not exist yet), then the run stops.
[[noreturn]] void command_error(const std::string& text) {
  diag_write_screen({(ListDirected() << text).str()});
  diag_stop_run(text);
}

[[noreturn]] void usage_stop() {
  screen_lines({"Usage: tav [<case>.tavcards] [<case>.sim] [interval_hrs [wse_method [vel_method [bed_method]]]]",
                "  With no arguments the file names and coupling settings are asked for."});
  throw RunStop("end of input before an answer", 1);
}

// One answer typed at the console: the whole line without surrounding blanks and
// without enclosing quotes; blank lines are passed over. The end of input before an
// answer stops the run with the usage.
std::string ask(std::istream& console, std::initializer_list<const char*> prompt) {
  screen_lines(prompt);
  std::string line;
  while (std::getline(console, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = trim(line);
    if (t.empty()) continue;
    if (t.size() >= 2 && (t[0] == '\'' || t[0] == '"') && t.back() == t[0]) t = t.substr(1, t.size() - 2);
    return t;
  }
  usage_stop();
}

// The first value of a typed answer or an argument as a number.
double number_of(const std::string& text, const char* what) {
  const std::vector<FreeToken> toks = free_tokens(text);
  std::optional<double> v;
  if (!toks.empty()) v = parse_fortran_real(toks[0].text);
  if (!v) command_error(std::string("ERROR: ") + what + " is not a number: " + text);
  return *v;
}

int integer_of(const std::string& text, const char* what) {
  const std::vector<FreeToken> toks = free_tokens(text);
  std::optional<long long> v;
  if (!toks.empty()) v = parse_fortran_int(toks[0].text);
  if (!v || *v < -1000000 || *v > 1000000) command_error(std::string("ERROR: ") + what + " is not an integer: " + text);
  return static_cast<int>(*v);
}

// A coupling method of the command line: within its methods, else the run stops.
int method_of(const std::string& text, const char* what, int last) {
  const int v = integer_of(text, what);
  if (v < 0 || v > last)
    command_error(std::string("ERROR: ") + what + " out of range: " + text + " (allowed 0 to " + std::to_string(last) +
                  ")");
  return v;
}

// A steering interval in hours, as seconds: a value beyond single precision stops the run.
float interval_of(const std::string& text) {
  const double s = number_of(text, "Steering interval") * 3600.0;
  if (!(std::fabs(s) <= FLT_MAX)) command_error("ERROR: Steering interval is not a finite number of hours: " + text);
  return static_cast<float>(s);
}

// The card pre-read: every card the card loop of the set-up takes goes to the
// coupling card reader (the lines of blocks, comments and lines after the end of the
// cards do not), so that the coupling is known before the set-up.
void card_preread(Model& m, const std::string& file) {
  CardStream cards;
  if (!cards.open(file)) command_error("ERROR: " + file + " could not be read");
  CardRecords records(cards);
  while (records.next())
    if (!STEERING_CARDS(m, cards)) records.skip_block();
}

struct NamedFiles {
  int cards = 0;
  int sims = 0;
};

// One input file, by the kind its extension names.
void take_input_file(Model& m, const std::string& name, NamedFiles& named) {
  TAV_DEF& t = m.tav;
  std::string dir, base, ext;
  FILEPARTS(name, dir, base, ext);
  if (ext == "tavcards") {
    if (named.cards++ > 0) command_error("ERROR: More than one TAV-Flow Card File named: " + name);
    if (!file_exists(name)) command_error("ERROR: " + name + " does not exist");
    t.FLOWFILE = base + ".tavcards";
    t.FLOWPATH = dir;
    t.CASENAME = base;
    t.FLOWFLAG = true;
    card_preread(m, name);
  } else if (ext == "sim") {
    if (named.sims++ > 0) command_error("ERROR: More than one TAV-Wave Sim File named: " + name);
    if (!file_exists(name)) command_error("ERROR: " + name + " does not exist");
    t.WAVEFILE = base + ".sim";
    t.WAVEPATH = dir;
    t.WAVENAME = base;
    t.WAVEFLAG = true;
    t.noptset = RUNMODE_FLOW_WAVE_INLINE;
  } else if (ext == "flp") {
    // A flow file of the earlier kind names no card file, so a flow run has nothing to read.
    command_error("ERROR: Flow files of the earlier kind (flp) are not supported: " + name);
  } else {
    command_error("File not found: " + name);
  }
}

bool means_none(const std::string& answer) { return answer[0] == '0' || answer.compare(0, 4, "none") == 0; }

}  // namespace

void GET_COM_ARG(Model& m, const std::vector<std::string>& args, std::istream& console) {
  TAV_DEF& t = m.tav;
  STEER_DEF& s = m.steer;
  const int n = std::min(static_cast<int>(args.size()), MAX_ARGS);
  NamedFiles named;

  // The named files.
  if (n == 0) {
    take_input_file(m, ask(console, {"Type name of TAV-Flow Card File or ", "TAV-Wave Sim File and Press <RETURN>"}),
                    named);
  } else {
    take_input_file(m, args[0], named);
    if (n >= 2) take_input_file(m, args[1], named);
  }

  // The second file by prompt.
  if (n == 0 && !t.FLOWFLAG && t.WAVEFLAG) {
    const std::string a = ask(console, {"Type name of TAV-Flow Card File", "or type 0 for none and Press <RETURN>"});
    if (!means_none(a)) take_input_file(m, a, named);
  } else if (n == 0 && t.FLOWFLAG && !t.WAVEFLAG) {
    const std::string a = ask(console, {"Type name of TAV-Wave Sim File", "or type 0 for none and Press <RETURN>"});
    if (!means_none(a)) take_input_file(m, a, named);
  }

  // The run mode.
  if (t.WAVEFLAG && !t.FLOWFLAG && n <= 1) {
    t.noptset = RUNMODE_WAVE_ALONE;
    t.CASENAME = t.WAVENAME;
  } else if (t.WAVEFLAG && t.FLOWFLAG && n >= 2) {
    t.noptset = RUNMODE_FLOW_WAVE_INLINE;
  } else if (t.FLOWFLAG && !t.WAVEFLAG && n <= 1) {
    t.noptset = RUNMODE_FLOW_ALONE;
  }

  // A simulation file named on the cards must exist, as one named on the command line
  // must: the card alone would switch the coupling on. A steering interval switches
  // the coupling on too, and then needs a simulation file to run.
  if (t.WAVEFLAG && t.noptset == RUNMODE_FLOW_WAVE_INLINE && t.WAVEFILE.empty())
    command_error("ERROR: A steering interval is given but no TAV-Wave Sim File is named");
  if (t.WAVEFLAG && t.noptset == RUNMODE_FLOW_WAVE_INLINE && !file_exists(native_path(t.WAVEPATH + t.WAVEFILE)))
    command_error("ERROR: TAV-Wave Sim File named on the cards does not exist: " + t.WAVEPATH + t.WAVEFILE);

  // Coupling interval and methods. In inline coupling an interval below zero means
  // "not set" and takes the default of 3 hours; an interval of zero is refused.
  // An interval given on the command line or at the prompt must be above zero.
  const bool inline_coupling = t.noptset == RUNMODE_FLOW_WAVE_INLINE;
  bool interval_given = false;
  if (n >= 3) {
    s.STEER_INTERVAL = interval_of(args[2]);
    interval_given = true;
    if (n >= 4) s.FLWAV_WSE = method_of(args[3], "Water level method", 3);
    if (n >= 5) s.FLWAV_VEL = method_of(args[4], "Current velocity method", 1);
    if (n >= 6) s.FLWAV_ZB = method_of(args[5], "Bed elevation method", 3);
  } else if (inline_coupling && s.STEER_INTERVAL < 0.0f && n == 0) {
    const std::string a = ask(console, {"Type the steering interval", "in hours and Press <RETURN>"});
    s.STEER_INTERVAL = interval_of(a);
    interval_given = true;
  }
  if (inline_coupling && interval_given && !(s.STEER_INTERVAL > 0.0f))
    command_error("ERROR: Steering interval must be greater than zero");
  if (inline_coupling && s.STEER_INTERVAL < 0.0f) s.STEER_INTERVAL = DEFAULT_STEER_INTERVAL;
  if (inline_coupling && s.STEER_INTERVAL == 0.0f) command_error("ERROR: Steering interval must be greater than zero");

  if (n == 0 && inline_coupling) {
    s.FLWAV_WSE = std::clamp(
        integer_of(ask(console, {"Select the method for estimating the wave ",
                                 "water levels from below and Press <RETURN>", "  0 - wse(wave_time,wave_grid)=0.0",
                                 "  1 - wse(wave_time,wave_grid)=wse(flow_time,flow_grid)",
                                 "  2 - wse(wave_time,wave_grid)=tide(wave_time,flow_grid)",
                                 "  3 - wse(wave_time,wave_grid)=wse(flow_time,flow_grid) ",
                                 "        +tide(wave_time)-tide(flow_time)"}),
                   "Water level method"),
        0, 3);
    s.FLWAV_VEL = std::clamp(
        integer_of(ask(console, {"Select the method for estimating the wave ",
                                 "current velocities from below and Press <RETURN>",
                                 "  0 - vel(wave_time,wave_grid)=0.0",
                                 "  1 - vel(wave_time,wave_grid)=vel(flow_time,flow_grid)"}),
                   "Current velocity method"),
        0, 1);
    s.FLWAV_ZB = std::clamp(
        integer_of(ask(console, {"Select the method for estimating the wave ",
                                 "bed elevations from below and Press <RETURN>", "  0 - zb(wave_grid)=zb(wave_grid)",
                                 "  1 - zb(wave_time,wave_grid)=zb(flow_time,flow_grid)"}),
                   "Bed elevation method"),
        0, 1);
  }

  // Derived names.
  if (t.WAVEPATH.empty() && !t.FLOWPATH.empty()) t.WAVEPATH = t.FLOWPATH;
  MessageSink& sink = diag_sink();
  sink.DIAGUNIT = 9;
  std::string diagdir;
  if (t.FLOWFLAG && !t.FLOWPATH.empty()) {
    diagdir = t.FLOWPATH;
  } else if (t.WAVEFLAG && !t.WAVEPATH.empty()) {
    diagdir = t.WAVEPATH;
  }
  sink.DIAGFILE = diagdir + "TAV_DIAG.txt";
  if (t.noptset >= RUNMODE_FLOW_ALONE) {
    t.FLOWFILE = t.FLOWPATH + t.FLOWFILE;
    const std::string stem = t.FLOWPATH + t.CASENAME;
    m.geo.GRDFILE = stem + "_grid.h5";
    t.PARAMS_FILE = stem + "_mp.h5";
    m.geo.TELFILE = stem + ".tel";
  }
}
