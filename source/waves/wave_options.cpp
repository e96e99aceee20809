// The option file of the wave run: the 25 run options in the plain form (all on the
// first line) or the labelled form (each value on its own line before a label that
// begins with "!"), the save and nest point lists, the overrides of "std.dat" and the
// checks and resets of the values.
#include <omp.h>

#include <algorithm>
#include <cstdlib>

#include "model/model.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_OPTS = 11, UNIT_STD = 20;
constexpr int LABELLED_MAX_LINES = 500;

struct Option {
  int* i = nullptr;
  float* f = nullptr;
  bool read(FreeReader& fr) const { return i ? fr.read(*i) : fr.read(*f); }
};

// The 25 options in the order of the plain form.
std::vector<Option> plain_order(GLOBAL& w) {
  return {{&w.iprp},   {&w.icur},   {&w.ibk},    {&w.irs},   {&w.kout},   {&w.ibnd},  {&w.iwet},
          {&w.ibf},    {&w.iark},   {&w.iarkr},  {nullptr, &w.akap},      {nullptr, &w.bf},
          {nullptr, &w.ark},        {nullptr, &w.arkr},      {&w.iwvbk},  {&w.nonln}, {&w.igrav},
          {&w.irunup}, {&w.imud},   {&w.iwnd},   {&w.isolv}, {&w.ipryl},  {&w.iproc}, {&w.iview},
          {&w.iroll}};
}

// The values an option may take where the option file gives it (ibnd: 0 plain spectra,
// above 0 nested ones; no reader gives a negative value a meaning). Values the checks and
// resets below bring back within their bounds (ibk below 0, akap above 4, bf, ark and
// arkr above 1) are left to them; iwvbk 1 and 3 become 2 before every spectrum.
struct Bound {
  const void* target;
  const char* name;
  double lo, hi;
};

std::vector<Bound> option_bounds(GLOBAL& w) {
  constexpr double NONE = 1.0e30;
  return {{&w.icur, "icur", 0, 3},      {&w.ibk, "ibk", -NONE, 2},  {&w.irs, "irs", 0, 2},
          {&w.ibnd, "ibnd", 0, NONE},
          {&w.iark, "iark", 0, 2},      {&w.iarkr, "iarkr", 0, 2},  {&w.akap, "akap", 0, NONE},
          {&w.bf, "bf", 0, NONE},       {&w.ark, "ark", 0, NONE},   {&w.arkr, "arkr", 0, NONE},
          {&w.iwvbk, "iwvbk", 0, 4},    {&w.iproc, "iproc", 0, NONE}};
}

// An option value just read from `file` (its line `line`): one outside its bounds
// stops the run naming the option, the file and the line.
void check_option(GLOBAL& w, const Option& o, const std::string& file, int line) {
  const void* target = o.i ? static_cast<const void*>(o.i) : static_cast<const void*>(o.f);
  for (const Bound& b : option_bounds(w)) {
    if (b.target != target) continue;
    const double v = o.i ? static_cast<double>(*o.i) : static_cast<double>(*o.f);
    if (v >= b.lo && v <= b.hi) return;
    const std::string allowed = b.lo < -1.0e29 ? "at most " + ld_value(b.hi)
                                : b.hi > 1.0e29 ? ld_value(b.lo) + " or more"
                                                : ld_value(b.lo) + " to " + ld_value(b.hi);
    DIAG_PRINT_ERROR(std::string("Wave option out of range: ") + b.name + " " + ld_value(v),
                     "  Allowed: " + allowed, "  File: " + file, "  Line: " + std::to_string(line));
  }
  if (o.i == &w.kout || o.i == &w.inest) WAVE_CHECK_POINT_COUNTS(w.kout, w.inest, file, line);
}

// The options of a plain line in their order, each checked; a value that is no number
// ends the list, with a warning naming it, the file and the line when `warn` is set (the
// options from there on keep their values). Returns the number read.
int read_plain(GLOBAL& w, const std::vector<Option>& order, FreeReader& fr, const std::string& file, int line,
               int first, int last, bool warn) {
  int got = 0;
  for (int pos = first; pos <= last; ++pos) {
    const Option& o = order[static_cast<std::size_t>(pos - 1)];
    if (!o.read(fr)) {
      if (warn && !fr.at_end())
        DIAG_PRINT_WARNING("Wave option " + std::to_string(pos) + " is not a number: " +
                               fr.tokens()[fr.position()].text,
                           "  File: " + file, "  Line: " + std::to_string(line),
                           "  It and the options after it keep their values");
      return got;
    }
    check_option(w, o, file, line);
    ++got;
  }
  return got;
}

struct Label {
  const char* text;
  Option opt;  // no target: the line is skipped ("!free")
};

// The labels in the order they are tested at each position of a line.
std::vector<Label> labels(GLOBAL& w) {
  return {{"!free", {}},
          {"!iprp", {&w.iprp}},
          {"!icur", {&w.icur}},
          {"!ibre", {&w.ibk}},
          {"!irs", {&w.irs}},
          {"!kout", {&w.kout}},
          {"!inest", {&w.inest}},
          {"!ibnd", {&w.ibnd}},
          {"!iwet", {&w.iwet}},
          {"!ibf", {&w.ibf}},
          {"!iark", {&w.iark}},
          {"!iarkr", {&w.iarkr}},
          {"!akap", {nullptr, &w.akap}},
          {"!bf", {nullptr, &w.bf}},
          {"!ark", {nullptr, &w.ark}},
          {"!arkr", {nullptr, &w.arkr}},
          {"!iwvb", {&w.iwvbk}},
          {"!nonln", {&w.nonln}},
          {"!igrav", {&w.igrav}},
          {"!irunu", {&w.irunup}},
          {"!imud", {&w.imud}},
          {"!iwnd", {&w.iwnd}},
          {"!isolv", {&w.isolv}},
          {"!ipryl", {&w.ipryl}},
          {"!iproc", {&w.iproc}},
          {"!iview", {&w.iview}},
          {"!iroll", {&w.iroll}}};
}

bool blank(const std::string& s, std::size_t n) {
  for (std::size_t k = 0; k < std::min(n, s.size()); ++k)
    if (s[k] != ' ' && s[k] != '\t') return false;
  return true;
}

// The label of a line, -1 for none: the first found at the lowest position of columns 1
// to 75, the labels tested in their order at each position. A note may come before the
// label ("1 ! radiation stresses !irs") or after it ("1 !irs ! not !kout").
int find_label(const std::string& text, const std::vector<Label>& labs) {
  for (std::size_t pos = text.find('!'); pos != std::string::npos && pos < 75; pos = text.find('!', pos + 1)) {
    for (std::size_t l = 0; l < labs.size(); ++l) {
      const std::string_view lab = labs[l].text;
      if (text.compare(pos, lab.size(), lab) != 0) continue;
      // "!iark" and "!ark" do not take the "r" of "!iarkr" and "!arkr".
      if ((lab == "!iark" || lab == "!ark") && pos + lab.size() < text.size() && text[pos + lab.size()] == 'r')
        continue;
      return static_cast<int>(l);
    }
  }
  return -1;
}

// The numbers a line holds before its first "!", counted up to the first token that is
// no number. A labelled line holds one, the value of its label; a line of more than one
// is a line of values whose note may name labels: the plain option line, or a line of
// a point list.
int values_before_note(const std::string& text) {
  FreeReader fr(std::string_view(text).substr(0, text.find('!')));
  int n = 0;
  for (double v = 0.0; fr.read(v);) ++n;
  return n;
}

// The file is labelled when its first line (the latest read) holds a "!" in its first
// 80 columns, holds at most one value before it, and a line of the file holds a label:
// a first line of more values is the plain option line with a note, and a "!" alone is
// the note of a plain line too. The next read starts on the first line of a labelled
// file and on the line after it of a plain one.
bool labelled_file(ListReader& rd, const std::string& first, const std::vector<Label>& labs) {
  if (first.substr(0, 80).find('!') == std::string::npos || values_before_note(first) > 1) return false;
  const int back = rd.start_line();
  bool found = false;
  std::string text;
  rd.seek_line(back);
  for (int n = 0; n < LABELLED_MAX_LINES && !found && rd.read_columns(text, 80); ++n)
    found = find_label(text, labs) >= 0;
  rd.seek_line(found ? back : back + 1);
  return found;
}

// A plain file's first line without an option value (blank, or a title) in a file whose
// later lines carry labels is the labelled form begun a line late: read plainly, its
// options would keep their start values and its labelled lines be taken for point
// lists. The run stops, saying how the two forms begin. The next read starts on the
// line after the first, as for any plain file.
void check_plain_first_line(ListReader& rd, int first_line, const std::string& first, const std::vector<Label>& labs) {
  if (values_before_note(first) > 0) return;
  std::string text;
  int at = 0, label = -1;
  rd.seek_line(first_line + 1);
  for (int n = 0; n < LABELLED_MAX_LINES && at == 0 && rd.read_columns(text, 80); ++n) {
    label = find_label(text, labs);
    if (label >= 0) at = rd.start_line();
  }
  rd.seek_line(first_line + 1);
  if (at == 0) return;
  DIAG_PRINT_ERROR(blank(first, first.size()) ? std::string("The first line of the wave option file is blank")
                                              : "The first line of the wave option file holds no option value: " +
                                                    trim(first),
                   "  A plain option file gives the 25 options on its first line; a labelled one gives a value",
                   std::string("  and its label on every line from the first (\"1 !iprp\"), as line ") +
                       std::to_string(at) + " does (" + labs[static_cast<std::size_t>(label)].text + ")",
                   "  File: " + rd.filename(), "  Line: " + std::to_string(first_line));
}

std::string label_list(const std::vector<Label>& labs) {
  std::string t;
  for (const Label& l : labs) t += std::string(t.empty() ? "" : " ") + l.text;
  return t;
}

}  // namespace

// The point lists. A labelled file lists the pairs (i, j) on the lines after the label,
// as many to a line as the user likes; a plain file gives one pair a line. The list
// read sizes the points, and a list of another length than the count of its label is
// an error naming the file and the label's line.
namespace {

// The values of a line of a labelled point list: whole numbers only, a note after a "!"
// allowed. False for a line that ends the list (blank, labelled or holding other text).
bool list_line_values(const std::string& text, std::vector<int>& v) {
  const std::size_t bang = text.find('!');
  FreeReader fr(std::string_view(text).substr(0, bang));
  v.clear();
  int x = 0;
  while (!fr.at_end()) {
    if (!fr.read(x)) return false;
    v.push_back(x);
  }
  return !v.empty();
}

// The pairs of a labelled list, read from the line after its label (the latest line
// read) up to the first line that is no list line (blank, labelled or holding other
// text), which is stepped back. A line of more than one value is a line of the list
// whatever its note names; a line of one value is a labelled line when it holds a label.
std::vector<int> read_labelled_list(ListReader& rd, const std::vector<Label>& labs) {
  std::vector<int> values, v;
  std::string text;
  while (rd.read_columns(text, 0)) {
    const bool labelled = values_before_note(text) <= 1 && find_label(text, labs) >= 0;
    if (labelled || !list_line_values(text, v)) {
      rd.seek_line(rd.start_line());
      break;
    }
    values.insert(values.end(), v.begin(), v.end());
  }
  return values;
}

// The n pairs of a point list into a and b (allocated to max(n, 1)).
void read_pairs(Model& m, ListReader& rd, int n, bool labelled, Array1<int>& a, Array1<int>& b, const char* what,
                const char* count_name) {
  a.allocate(std::max(n, 1), 0);
  b.allocate(std::max(n, 1), 0);
  if (labelled) {
    const int label_line = rd.start_line();
    const std::vector<int> v = read_labelled_list(rd, labels(m.wave));
    if (v.size() % 2 != 0 || static_cast<long long>(v.size()) != 2LL * n)
      DIAG_PRINT_ERROR(std::string("The count of ") + what + " does not match their list: " + count_name + " gives " +
                           std::to_string(n) + ", the list holds " +
                           (v.size() % 2 == 0 ? std::to_string(v.size() / 2) + (v.size() == 2 ? " pair" : " pairs")
                                              : std::to_string(v.size()) + " values"),
                       "  File: " + rd.filename(), "  The count stands at line " + std::to_string(label_line));
    for (int k = 1; k <= n; ++k) {
      a(k) = v[static_cast<std::size_t>(2 * k - 2)];
      b(k) = v[static_cast<std::size_t>(2 * k - 1)];
    }
    return;
  }
  // One pair a line; blank lines between them are passed over.
  std::string text;
  for (int k = 1; k <= n; ++k) {
    do {
      if (!rd.read_columns(text, 0))
        DIAG_PRINT_ERROR(std::string("End of file reading ") + what + ": " + std::to_string(n) + " listed, " +
                             std::to_string(k - 1) + " found",
                         "  File: " + rd.filename(), rd.where());
    } while (FreeReader(text).at_end());
    FreeReader fr(text);
    if (!(fr.read(a(k)) && fr.read(b(k))))
      DIAG_PRINT_ERROR(std::string("A line of the ") + what + " does not begin with the pair of a cell (i, j): " +
                           std::to_string(n) + " listed, " + std::to_string(k - 1) + " found",
                       "  File: " + rd.filename(), rd.where());
  }
}

// After a labelled list: blank lines (first 10 columns) are passed over, at most 80;
// the next line with text is stepped back. False when the file ends first.
bool pass_blank_lines(ListReader& rd) {
  std::string text;
  for (int b = 0; b < 80; ++b) {
    if (!rd.read_columns(text, 10)) return false;
    if (!blank(text, 10)) {
      rd.seek_line(rd.start_line());
      return true;
    }
  }
  return true;
}

}  // namespace

void WAVE_CHECK_POINT_COUNTS(long long kout, long long inest, const std::string& file, int line) {
  const std::string at = "  Line: " + std::to_string(line);
  if (inest < 0)
    DIAG_PRINT_ERROR("The count of nest points is negative: " + std::to_string(inest), "  File: " + file, at);
  const std::string limit =
      "  The save and nest points together may number at most " + std::to_string(WAVE_MAX_POINTS);
  const long long nsave = std::llabs(kout);
  if (nsave > WAVE_MAX_POINTS)
    DIAG_PRINT_ERROR("Too many save points in the option file: " + std::to_string(nsave), limit, "  File: " + file, at);
  if (inest > WAVE_MAX_POINTS)
    DIAG_PRINT_ERROR("Too many nest points in the option file: " + std::to_string(inest), limit, "  File: " + file, at);
  if (nsave + inest > WAVE_MAX_POINTS)
    DIAG_PRINT_ERROR("Too many save and nest points in the option file: " + std::to_string(nsave + inest), limit,
                     "  File: " + file, at);
}

void WAVE_READ_SAVE_POINTS(Model& m, ListReader& rd, int n, bool one_list) {
  GLOBAL& w = m.wave;
  Array1<int> i, j;
  read_pairs(m, rd, n, one_list, i, j, "save points", "kout");
  w.IJSP.allocate(2, std::max(n, 1), 0);
  for (int k = 1; k <= n; ++k) {
    w.IJSP(1, k) = i(k);
    w.IJSP(2, k) = j(k);
  }
}

void WAVE_READ_NEST_POINTS(Model& m, ListReader& rd, int n, bool one_list) {
  GLOBAL& w = m.wave;
  read_pairs(m, rd, n, one_list, w.INEST, w.JNEST, "nest points", "inest");
}

void WAVE_OPTIONS(Model& m) {
  GLOBAL& w = m.wave;
  ListReader& rd = wave_in(w, UNIT_OPTS);
  std::string text;
  if (!rd.read_columns(text, 150)) wave_read_error(rd, "the options");

  const std::vector<Label> labs = labels(w);
  const int first_line = rd.start_line();
  w.OPT_LABELLED = labelled_file(rd, text, labs);
  if (!w.OPT_LABELLED) {
    check_plain_first_line(rd, first_line, text, labs);
    // What follows a "!" on the plain line is a note.
    FreeReader fr(std::string_view(text).substr(0, text.find('!')));
    read_plain(w, plain_order(w), fr, rd.filename(), rd.start_line(), 1, 25, true);
  } else {
    // The line each label was last given on: a label given again sets its option anew
    // from the later line, with a warning naming both lines.
    std::vector<int> given(labs.size(), 0);
    for (int n = 0; n < LABELLED_MAX_LINES; ++n) {
      if (!rd.read_columns(text, 80)) break;
      const int l = find_label(text, labs);
      if (l < 0) {
        if (blank(text, 80)) continue;
        // A line with a label this reader does not know is passed over, and said so;
        // a line of text without any label ends the labelled options.
        if (text.find('!') != std::string::npos) {
          DIAG_PRINT_WARNING("A line of the wave option file has no known label and is skipped: " + trim(text),
                             "  File: " + rd.filename(), "  Line: " + std::to_string(rd.start_line()),
                             "  The labels: " + label_list(labs));
          continue;
        }
        rd.seek_line(rd.start_line());
        break;
      }
      const Label& lab = labs[static_cast<std::size_t>(l)];
      if (!lab.opt.i && !lab.opt.f) continue;  // "!free"
      int& earlier = given[static_cast<std::size_t>(l)];
      if (earlier > 0)
        DIAG_PRINT_WARNING(std::string("The wave option ") + lab.text +
                               " is given twice in the option file: the later line sets it",
                           "  File: " + rd.filename(),
                           "  Lines: " + std::to_string(earlier) + " and " + std::to_string(rd.start_line()));
      earlier = rd.start_line();
      FreeReader fr(text);
      if (!lab.opt.read(fr)) wave_read_error(rd, std::string("the value of the option ") + (lab.text + 1));
      check_option(w, lab.opt, rd.filename(), rd.start_line());
      // A count of save points (|kout|, negative for heights alone) or nest points is
      // followed by its list.
      const bool points = lab.opt.i == &w.kout || lab.opt.i == &w.inest;
      if (!points) continue;
      if (lab.opt.i == &w.kout) WAVE_READ_SAVE_POINTS(m, rd, std::abs(w.kout), true);
      else WAVE_READ_NEST_POINTS(m, rd, w.inest, true);
      if (!pass_blank_lines(rd)) break;
    }
  }

  // "std.dat" of the working directory overrides options 7 to 25 and raises ibk and
  // kout.
  int std_ibk = 0;
  if (file_exists("std.dat")) {
    ListReader& sd = wave_open_old(w, UNIT_STD, "std.dat");
    std::string line;
    if (!sd.read_columns(line, 150)) wave_read_error(sd, "the options");
    const std::string std_name = sd.filename();
    wave_close_in(w, UNIT_STD);
    FreeReader fr(line);
    std::vector<Option> order = plain_order(w);
    int discard = 0, std_kout = 0, got = 0;
    for (int pos = 1; pos <= 6; ++pos) {
      bool ok;
      if (pos == 3) ok = fr.read(std_ibk);
      else if (pos == 5) ok = fr.read(std_kout);
      else ok = fr.read(discard);
      if (!ok) break;
      ++got;
    }
    // Options 7 to 25 replace those of the option file one by one, each checked.
    // A line that ends early, or holds a value that is no number, keeps the rest as they
    // are without a message.
    if (got == 6) got += read_plain(w, order, fr, std_name, 1, 7, 25, false);
    if (got == 25) {
      WAVE_CHECK_POINT_COUNTS(std_kout, w.inest, std_name, 1);
      // The save points of a labelled file were listed for its own count; another
      // count in "std.dat" has no list to take its points from.
      if (w.OPT_LABELLED && std_kout != 0 && std::abs(std_kout) != std::abs(w.kout))
        DIAG_PRINT_ERROR("The count of save points of std.dat does not match the list of the option file: kout = " +
                             std::to_string(std_kout) + " in std.dat, " + std::to_string(std::abs(w.kout)) +
                             " points listed",
                         "  File: std.dat", "  Option file: " + rd.filename());
      w.kout = std_kout;
    }
  }

  // Checks and resets.
  if (w.isolv != 0 || w.iproc == 0) w.iproc = 1;
  const int procs = omp_get_num_procs();
  if (w.iproc > 1 && procs > 1) w.iproc = std::min(w.iproc, procs);
  if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE && w.iproc > 0) omp_set_num_threads(w.iproc);
  if (w.ibk < std_ibk) {
    w.ibk = std_ibk;
    wave_say(m, {ld("*** Reset dissipation index to", w.ibk, " ***")});
  }
  if (w.akap > 4.0f) {
    wave_say(m, {ld("*** diffraction coef akap > 4, reset to 4 ***")}, true);
    w.akap = 4.0f;
  }
  if (w.bf > 1.0f) {
    wave_say(m, {ld("*** bed friction index bf > 3, reset to 1 ***")}, true);
    w.bf = 1.0f;
  }
  if (w.ibf == 0) w.bf = 0.0f;
  if (w.ark > 1.0f) {
    wave_say(m, {ld("*** norm reflect index ark > 1, reset to 1 ***")}, true);
    w.ark = 1.0f;
  }
  if (w.arkr > 1.0f) {
    wave_say(m, {ld("*** sea reflect index arkr > 1, reset to 1 ***")}, true);
    w.arkr = 1.0f;
  }
  if (WAVE_STEER_NAME(w.SIMFILE).cycle) w.ipryl = 0;
}
