// The files of a run: the outputs its writers name at set-up, the inputs its cards
// name, the check that no output is an input or another output, and the start of the
// files once every check of the set-up has passed.
#include "output/out_files.h"

#include <algorithm>
#include <utility>

#include "input/card_stream.h"
#include "model/model.h"
#include "output/output.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "waves/wave.h"

namespace {

constexpr const char* DIAGNOSTIC_SHARE = "diagnostic file";

// One use of a file: the file as its use names it, what it stands for on the disk and
// whether the run writes it.
struct Use {
  RUN_FILE file;
  std::string id;
  bool written = false;
};

// The outputs of the run: those its writers named and the diagnostic files (the one
// beside the card file, which every run begins, and those of DIAGNOSTIC_FILE).
std::vector<Use> written_uses(const Model& m) {
  std::vector<Use> uses;
  for (const RUN_FILE& f : m.files.WRITTEN) uses.push_back({f, FILE_IDENTITY(f.NAME), true});
  const std::vector<std::string> diag = diag_held_files();
  for (std::size_t k = 0; k < diag.size(); ++k) {
    RUN_FILE f{diag[k], "diagnostic file"};
    f.SHARE = DIAGNOSTIC_SHARE;
    if (k == 0)
      f.WHERE = "the diagnostic file of every run, beside the card file";
    else
      f.CARDS = {"DIAGNOSTIC_FILE"};
    uses.push_back({f, FILE_IDENTITY(f.NAME), true});
  }
  return uses;
}

std::vector<Use> read_uses(const Model& m) {
  std::vector<Use> uses;
  for (const RUN_FILE& f : RUN_FILE_INPUTS(m)) uses.push_back({f, FILE_IDENTITY(f.NAME), false});
  return uses;
}

// Two outputs may be one file when they are parts of it by design (one share), or one
// output named twice.
bool may_share(const RUN_FILE& a, const RUN_FILE& b) {
  return (!a.SHARE.empty() && a.SHARE == b.SHARE) || (a.USE == b.USE && a.NAME == b.NAME);
}

// The lines of the card file with their keyword and what each value stands for on the
// disk, taken as a file name as written and beside the card file.
struct CardLine {
  int line = 0;
  std::string keyword;
  std::vector<std::string> ids;
};

std::vector<CardLine> card_lines(const Model& m) {
  std::vector<CardLine> out;
  std::vector<std::string> text;
  if (m.tav.FLOWFILE.empty() || !read_text_lines(m.tav.FLOWFILE, text)) return out;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::string t = trim(text[k]);
    if (t.empty() || t[0] == '!' || t[0] == '#' || t[0] == '*') continue;
    const std::vector<FreeToken> tokens = free_tokens(t);
    if (tokens.empty()) continue;
    CardLine c;
    c.line = static_cast<int>(k) + 1;
    c.keyword = tokens[0].text;
    for (std::size_t v = 1; v < tokens.size(); ++v) {
      const std::string& name = tokens[v].text;
      if (name.empty()) continue;
      c.ids.push_back(FILE_IDENTITY(name));
      if (!m.tav.FLOWPATH.empty() && name[0] != '/') c.ids.push_back(FILE_IDENTITY(rtrim(m.tav.FLOWPATH) + name));
    }
    const bool last = c.keyword == "END_PARAMETERS";
    out.push_back(std::move(c));
    if (last) break;
  }
  return out;
}

// Where the run names a file of this use: the card of the card file that names it, the
// last of the cards that ask for it, else what its set-up said.
std::string where_of(const Model& m, const Use& u, const std::vector<CardLine>& lines) {
  const CardLine* found = nullptr;
  const auto names_it = [&u](const CardLine& c) { return std::find(c.ids.begin(), c.ids.end(), u.id) != c.ids.end(); };
  const std::vector<std::string>& cards = u.file.CARDS;
  for (const CardLine& c : lines) {
    const bool asks = std::find(cards.begin(), cards.end(), c.keyword) != cards.end();
    // An input is named where a card gives its name.
    if (!u.written && !found && names_it(c)) found = &c;
    if (!asks) continue;
    if (names_it(c)) {
      found = &c;
      break;
    }
    found = &c;
  }
  if (found) return "card " + found->keyword + ", line " + fmt_i0(found->line) + " of " + m.tav.FLOWFILE;
  if (!u.file.WHERE.empty()) return u.file.WHERE;
  return u.written ? "the name the run gives it" : "the name the run reads it by";
}

bool is_hot_start_and_start(const Use& a, const Use& b) {
  return a.file.USE == "hot start file" && b.file.USE == "initial condition file";
}

[[noreturn]] void refuse(const Model& m, const Use& a, const Use& b) {
  const std::vector<CardLine> lines = card_lines(m);
  const std::string as_a = "  Written as the " + a.file.USE + ": " + where_of(m, a, lines);
  // The other use by the name it gives the file, where that is another (a link).
  const std::string other = b.file.NAME == a.file.NAME ? "" : " " + b.file.NAME;
  const std::string as_b = std::string(b.written ? "  Written as the " : "  Read as the ") + b.file.USE + other + ": " +
                           where_of(m, b, lines);
  const bool diagnostic = a.file.SHARE == DIAGNOSTIC_SHARE;
  std::string remedy;
  if (is_hot_start_and_start(a, b))
    remedy =
        "  Start the run from a copy of the hot start file under another name, or name another file on "
        "HOT_START_FILE";
  else if (diagnostic && a.file.CARDS.empty())
    remedy = "  Every run writes its diagnostic file beside the card file: give the other file another name";
  else if (diagnostic)
    remedy = "  Name another file on the card DIAGNOSTIC_FILE";
  else if (!b.written)
    remedy = "  Name another file for the output, or give the run a copy of the input under another name";
  else
    remedy = "  Name another file for one of them";
  if (!b.written)
    DIAG_PRINT_ERROR(diagnostic ? "Diagnostic file is an input of this run: " : "Output file is an input of this run: ",
                     a.file.NAME, "  The file is left as it is", as_a, as_b, remedy);
  DIAG_PRINT_ERROR("Two outputs of this run are one file: ", a.file.NAME, "  The run writes nothing", as_a, as_b,
                   remedy);
}

// The first use of `written` after `a` (or any read use) that `a` cannot share its file
// with.
const Use* conflict_of(const Use& a, const std::vector<Use>& written, std::size_t after, const std::vector<Use>& read) {
  if (a.id.empty()) return nullptr;
  for (const Use& r : read)
    if (r.id == a.id) return &r;
  for (std::size_t k = after; k < written.size(); ++k)
    if (written[k].id == a.id && !may_share(a.file, written[k].file)) return &written[k];
  return nullptr;
}

}  // namespace

void RUN_FILE_WRITTEN(Model& m, const std::string& name, const std::string& use, const std::vector<std::string>& cards,
                      const std::string& share, const std::string& where) {
  if (trim(name).empty()) return;
  std::vector<RUN_FILE>& files = m.files.WRITTEN;
  for (const RUN_FILE& f : files)
    if (f.NAME == name && f.USE == use) return;
  files.push_back({name, use, cards, where, share});
}

std::vector<RUN_FILE> RUN_FILE_INPUTS(const Model& m) {
  std::vector<RUN_FILE> files = OUT_RUN_INPUTS(m);
  // The inputs of the wave model, once the simulation file has named them, beside the
  // simulation file (or by the fixed names of its files of the working directory).
  const GLOBAL& w = m.wave;
  if (!w.SIMFILE.empty() && !w.OPTSFILE.empty()) {
    const std::pair<const std::string*, const char*> named[] = {{&w.SIMFILE, "wave simulation file"},
                                                                {&w.OPTSFILE, "wave option file"},
                                                                {&w.DEPFILE, "wave depth file"},
                                                                {&w.CURRFILE, "wave current file"},
                                                                {&w.ENGINFILE, "wave spectrum file"},
                                                                {&w.STRUCFILE, "wave structure file"},
                                                                {&w.SURGEFILE, "wave water level file"},
                                                                {&w.MUDFILE, "wave mud file"},
                                                                {&w.FRICFILE, "wave friction file"},
                                                                {&w.FRFLFILE, "wave forward reflection file"},
                                                                {&w.BRFLFILE, "wave backward reflection file"},
                                                                {&w.SPECFILE, "second wave spectrum file"},
                                                                {&w.WINDFILE, "wave wind file"}};
    for (const auto& [name, use] : named) files.push_back({*name, use, {}, WAVE_FILE_WHERE(w, *name)});
    for (const char* fixed : {"std.dat", "struct.dat", "wind.dat", "nest.dat", "block.dat", "simgrid.dat"})
      files.push_back({fixed, "wave model's input", {}, "the fixed name of the wave model's file"});
  }
  std::erase_if(files, [](const RUN_FILE& f) { return trim(f.NAME).empty() || !file_exists(f.NAME); });
  return files;
}

bool RUN_FILES_HELD(const Model& m) { return m.files.HOLDING && !m.files.STARTED; }

void RUN_FILES_AT_START(Model& m, std::function<void(Model&)> write) {
  if (RUN_FILES_HELD(m)) {
    m.files.AT_START.push_back(std::move(write));
    return;
  }
  write(m);
}

void RUN_FILES_HOLD(Model& m) {
  m.files.HOLDING = true;
  m.files.STARTED = false;
  diag_hold_file();
}

void RUN_FILES_CHECK_FILE(const Model& m, const std::string& name) {
  const std::string id = FILE_IDENTITY(name);
  if (id.empty()) return;
  const std::vector<Use> written = written_uses(m), read = read_uses(m);
  for (std::size_t k = 0; k < written.size(); ++k) {
    if (written[k].id != id) continue;
    if (const Use* other = conflict_of(written[k], written, k + 1, read)) refuse(m, written[k], *other);
  }
}

void RUN_FILE_INPUT_ERROR(const Model& m, const std::string& name) {
  RUN_FILES_CHECK_FILE(m, name);
  // No output of the run is named so: the writer that found the file says so alone.
  DIAG_PRINT_ERROR("Output file is an input of this run: ", name, "  The file is left as it is");
}

void RUN_FILES_START(Model& m) {
  FILES_DEF& files = m.files;
  if (files.STARTED) return;
  files.STARTED = true;
  if (!files.HOLDING) return;
  files.STARTED = false;
  const std::vector<Use> written = written_uses(m), read = read_uses(m);
  for (std::size_t k = 0; k < written.size(); ++k)
    if (const Use* other = conflict_of(written[k], written, k + 1, read)) refuse(m, written[k], *other);
  files.STARTED = true;
  files.HOLDING = false;
  diag_release_file([](const std::string& f) { return f; });
  std::vector<std::function<void(Model&)>> writes = std::move(files.AT_START);
  files.AT_START.clear();
  for (const auto& write : writes) write(m);
}

void RUN_FILES_STOPPED(Model& m) {
  FILES_DEF& files = m.files;
  if (!files.HOLDING || files.STARTED) return;
  files.HOLDING = false;
  files.AT_START.clear();
  const std::vector<Use> written = written_uses(m), read = read_uses(m);
  // A diagnostic file is the run's to write when it is no input and no other output; the
  // one every run begins anew only when it is a diagnostic file (the set-up may have
  // stopped before it knew every input).
  const std::vector<std::string> diag = diag_held_files();
  const auto own = [&](const std::string& file) {
    if (!diag.empty() && file == diag.front() && !diag_file_is_diagnostic(file)) return false;
    const std::string id = FILE_IDENTITY(file);
    for (const Use& r : read)
      if (r.id == id) return false;
    for (const Use& w : written)
      if (w.id == id && w.file.SHARE != DIAGNOSTIC_SHARE) return false;
    return true;
  };
  std::string fallback;
  for (const std::string& f : diag)
    if (fallback.empty() && own(f)) fallback = f;
  diag_release_file([&](const std::string& f) { return own(f) ? f : fallback; });
}
