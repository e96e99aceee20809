// Dredging cards: the defaults, the two top-level cards, the operation, dredge and
// placement blocks, and the growth of the operation records and their placement areas.
//
// Values stay in card units here (interval in minutes, rate in m^3 per day, start cells
// as full-grid cells); the interval, trigger depths, volumes, placement limits and
// trigger times are converted from the unit written on the card. Every operation must
// give its trigger's value card. Every block is read to its end card; the
// end of the file, or the end card of another block, before it stops the run naming the
// block. Card names match exactly (letter case counts).
#include "dredge/dredge.h"

#include <cfloat>
#include <string>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/unitconv_lib.h"

namespace {

constexpr std::size_t NAME_WIDTH = 32;    // operation names
constexpr std::size_t OPTION_WIDTH = 32;  // option words

void screen_line(const ListDirected& l) { diag_write_screen({l.str()}); }

DREDGE_OPERATION& last_operation(Model& m) { return m.dredge.DREDGE_OPERATIONS(m.dredge.NDREDGE_OPERATIONS); }

// The first value of the current card as a word.
std::string card_word(CardStream& cards) { return card_words(cards, 1).front(); }

// A number with an optional unit, in `unit` when none is written.
float card_scalar(CardStream& cards, const char* unit) {
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(cards, unit, unit, v, status);
  return v;
}

// An option card: its word becomes OPTION_WORD and is looked up among `words` (code
// k + 1 for words[k]); 0 when it is none of them.
int option_code(Model& m, CardStream& cards, std::initializer_list<const char*> words) {
  std::string w = card_word(cards);
  if (w.size() > OPTION_WIDTH) w.resize(OPTION_WIDTH);
  m.dredge.OPTION_WORD = w;
  int code = 0;
  for (const char* word : words) {
    ++code;
    if (rtrim(w) == word) return code;
  }
  return 0;
}

[[noreturn]] void option_refused(CardStream& cards, const char* what) {
  DIAG_PRINT_ERROR((ListDirected() << what).str(), "  Word: " + card_words(cards, 1).front(), card_where(cards));
}

// A trigger value card belongs to the option word of the latest option card.
void check_trigger_word(Model& m, CardStream& cards, std::initializer_list<const char*> words) {
  const std::string w = rtrim(m.dredge.OPTION_WORD);
  for (const char* word : words)
    if (w == word) return;
  DIAG_PRINT_ERROR((ListDirected() << "Incorrect Card entered for Trigger method: " << w).str(), card_where(cards));
}

// "TRIGGER_TIME_PERIODS n s1 f1 ... sn fn [unit]": the periods from the card's own line,
// converted from the unit (hours when none is written) to hours.
void read_time_periods(Model& m, CardStream& cards, DREDGE_OPERATION& op) {
  DREDGE_DEF& d = m.dredge;
  // An operation takes one list of periods (a list of none leaves the method set).
  if (op.TRIGGER_START.allocated() || op.NUM_TRIGGER_PERIODS != 0 || op.TRIGGER_METHOD == DREDGE_TRIGGER_TIME)
    DIAG_PRINT_ERROR("Dredge operation " + fmt_i0(d.NDREDGE_OPERATIONS) + " has a second TRIGGER_TIME_PERIODS card",
                     "  An operation takes one list of trigger periods", card_where(cards));
  const int n = CARD_INT(cards);
  const std::vector<std::string> words = card_words(cards, 1);
  const int np = n > 0 ? n : 0;
  const std::size_t ntimes = 2 * static_cast<std::size_t>(np);
  std::vector<float> times;
  for (std::size_t k = 1; k <= ntimes && k < words.size(); ++k) {
    const auto v = parse_fortran_float(words[k]);
    if (!v) break;
    times.push_back(*v);
  }
  if (times.size() < ntimes)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.current_line(),
                     "  The card gives " + fmt_i0(static_cast<long long>(times.size())) + " of the " +
                         fmt_i0(static_cast<long long>(ntimes)) + " start and finish times of " + fmt_i0(n) +
                         " trigger periods",
                     card_where(cards));

  // The buffers keep the times as written.
  d.NUM_PERIODS = n;
  d.TRIGGER_START.allocate(np);
  d.TRIGGER_FINISH.allocate(np);
  for (int i = 1; i <= np; ++i) {
    d.TRIGGER_START(i) = times[static_cast<std::size_t>(2 * i - 2)];
    d.TRIGGER_FINISH(i) = times[static_cast<std::size_t>(2 * i - 1)];
  }

  std::string unit = "hr";
  if (words.size() > ntimes + 1) {
    const std::string& u = words[ntimes + 1];
    if (!u.empty() && u[0] != '!' && u[0] != '#') unit = u;
  }
  card_check_units(cards, unit, "hr");
  float factor = 1.0f, offset = 0.0f;
  UNITCONV_VAR(unit, "hr", factor, offset);

  op.TRIGGER_METHOD = DREDGE_TRIGGER_TIME;
  op.NUM_TRIGGER_PERIODS = n;
  op.TRIGGER_START.allocate(np);
  op.TRIGGER_FINISH.allocate(np);
  for (int i = 1; i <= np; ++i) {
    op.TRIGGER_START(i) = d.TRIGGER_START(i) * factor + offset;
    op.TRIGGER_FINISH(i) = d.TRIGGER_FINISH(i) * factor + offset;
    card_check_finite(cards, op.TRIGGER_START(i));
    card_check_finite(cards, op.TRIGGER_FINISH(i));
    // A period that ends before it starts would never dredge.
    if (!(op.TRIGGER_FINISH(i) > op.TRIGGER_START(i)))
      DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.current_line(),
                       "  Trigger period " + fmt_i0(i) + " ends at " + ld_value(op.TRIGGER_FINISH(i)) +
                           " h, not after its start at " + ld_value(op.TRIGGER_START(i)) + " h",
                       card_where(cards));
  }
  op.TRIGGER_LINE = cards.line_number();
}

// An operation starts only by its trigger: one without the value card of its trigger
// (none given, or a misspelt card passed over) would keep the default depth trigger at
// the datum, which a source under water never meets. Such an operation stops the run,
// named with the line its block begins at.
void check_trigger(Model& m, CardStream& cards, int begin) {
  const DREDGE_DEF& d = m.dredge;
  const DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(d.NDREDGE_OPERATIONS);
  const std::string who = "Dredge operation " + fmt_i0(d.NDREDGE_OPERATIONS) + " (" + op.NAME + ")";
  const std::string where = "  The operation begins at line " + fmt_i0(begin) + " of the card file " + cards.filename();
  const bool percent = op.TRIGGER_WORD == "PERCENT" || op.TRIGGER_METHOD == DREDGE_TRIGGER_PERCENT;
  if (op.TRIGGER_CARDS == 0) {
    const std::string method = op.TRIGGER_WORD.empty() ? "  No TRIGGER_METHOD card with its value card was read"
                                                       : "  TRIGGER_METHOD " + op.TRIGGER_WORD + " has no value card";
    DIAG_PRINT_ERROR(who + " has no trigger", method,
                     "  Each operation needs TRIGGER_METHOD and its value card: TRIGGER_DEPTH, TRIGGER_VOLUME,",
                     "  TRIGGER_PERCENT with TRIGGER_DEPTH, or TRIGGER_TIME_PERIODS", where);
  }
  if (percent && (op.TRIGGER_CARDS & (DREDGE_TRIGGER_CARD_PERCENT | DREDGE_TRIGGER_CARD_DEPTH)) !=
                     (DREDGE_TRIGGER_CARD_PERCENT | DREDGE_TRIGGER_CARD_DEPTH))
    DIAG_PRINT_ERROR(who + ": the PERCENT trigger needs TRIGGER_PERCENT and TRIGGER_DEPTH",
                     std::string("  Missing: ") +
                         ((op.TRIGGER_CARDS & DREDGE_TRIGGER_CARD_PERCENT) ? "TRIGGER_DEPTH" : "TRIGGER_PERCENT"),
                     where);
}

// File and path of a dataset card, as written.
void dataset_words(CardStream& cards, std::string& file, std::string& path) {
  const std::vector<std::string> w = card_words(cards, 2);
  file = rtrim(w[0]);
  path = rtrim(w[1]);
}

// A placement limit of -999 or less is one not given, the value of an area without the
// card; any such value but -999 itself is warned of (`kind` names the limit, `note` says
// what the card's values mean).
float not_given(Model& m, CardStream& cards, int area, float value, const char* kind, const std::string& note) {
  if (value != DREDGE_NOT_GIVEN)
    DIAG_PRINT_WARNING("Dredge operation " + fmt_i0(m.dredge.NDREDGE_OPERATIONS) + ", placement area " +
                           fmt_i0(area) + ": " + rtrim(cards.CARDNAME) + " " + ld_value(value) + " m gives no " +
                           kind + " limit",
                       note, card_where(cards));
  return DREDGE_NOT_GIVEN;
}

// "DEPTH_LIMIT": the depth below datum the placement fills to, negative above datum
// (-0.5: a mound 0.5 m above it), no deeper than the deepest sea; -999 or less: not
// given.
float depth_limit(Model& m, CardStream& cards, int area) {
  const float depth = card_scalar(cards, "m");
  card_check_range(cards, depth, -FLT_MAX, DREDGE_MAX_DEPTH, "m");
  if (depth > DREDGE_NOT_GIVEN) return depth;
  return not_given(m, cards, area, depth, "depth",
                   "  -999 m or less marks a limit not given (a limit above datum is negative: -0.5 lies 0.5 m above "
                   "it)");
}

// "THICKNESS_LIMIT": the rise of the bed the area may take, none below 0; -999 or less:
// not given.
float thickness_limit(Model& m, CardStream& cards, int area) {
  const float thickness = card_scalar(cards, "m");
  card_check_finite(cards, thickness);
  if (!(thickness > DREDGE_NOT_GIVEN))
    return not_given(m, cards, area, thickness, "thickness", "  -999 m or less marks a limit not given");
  card_check_range(cards, thickness, 0.0, FLT_MAX);
  return thickness;
}

}  // namespace

std::string DREDGE_TS_FILE(int k) { return "DredgeDetailsOpNum_" + fmt_i0(k) + ".csv"; }

std::string DREDGE_TS_HEADER_LINE(const DREDGE_OPERATION& op) {
  std::string h = DREDGE_TS_HEADER;
  if (op.NUM_PLACEMENT_AREAS <= 1) return h;
  h += ' ';
  for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j) h += ",VolPA_" + fmt_i0(j) + ",TotVolPA_" + fmt_i0(j);
  return h;
}

std::string DREDGE_DATASET_FILE(const Model& m, const std::string& name) {
  return resolve_card_file(m.tav.FLOWPATH, name);
}

void DREDGE_DEFAULT(Model& m) { m.dredge = DREDGE_DEF{}; }

void DREDGE_OPERATION_INCREMENT(Model& m) {
  DREDGE_DEF& d = m.dredge;
  screen_line(ListDirected() << "ndredge_operations = " << d.NDREDGE_OPERATIONS);
  d.DREDGE_OPERATIONS.resize(d.NDREDGE_OPERATIONS, DREDGE_OPERATION{});
  d.NUM_AREAS = 0;
}

void PLACEMENT_AREA_INCREMENT(Model& m) {
  DREDGE_DEF& d = m.dredge;
  const int n = d.NUM_AREAS;
  if (n <= 1) return;  // the first area has the elements of the operation's creation
  DREDGE_OPERATION& op = last_operation(m);
  op.DREDGEPLACEAREAFILE.resize(n);
  op.DREDGEPLACEAREAPATH.resize(n);
  op.PLACEMENT_APPROACH.resize(n, PLACEMENT_UNIFORM);
  op.PLACEMENT_START_CELL.resize(n, 1);
  op.PLACEMENT_THICKNESS.resize(n, DREDGE_NOT_GIVEN);
  op.PLACEMENT_DEPTH.resize(n, DREDGE_NOT_GIVEN);
  op.DREDGEPLACEMENTALLOCATION.resize(n, DREDGE_NOT_GIVEN);
}

bool DREDGE_CARDS(Model& m, CardStream& cards) {
  DREDGE_DEF& d = m.dredge;
  const std::string& key = cards.CARDNAME;
  if (key == "DREDGE_UPDATE_INTERVAL") {
    // Minutes, or the unit of time written after the number.
    d.DREDGE_UPDATE_INTERVAL = card_scalar(cards, "min");
    card_check_range(cards, d.DREDGE_UPDATE_INTERVAL, 0.0, FLT_MAX);
    d.INTERVAL_CARD = card_where(cards);
    return true;
  }
  if (key == "DREDGE_OPERATION_BEGIN") {
    ++d.NDREDGE_OPERATIONS;
    d.DREDGING = true;
    DREDGE_OPERATION_INCREMENT(m);
    DREDGE_OP_BLOCK(m, cards);
    return true;
  }
  return false;
}

void DREDGE_OP_BLOCK(Model& m, CardStream& cards) {
  const int begin = cards.line_number();
  CardBlock block(cards, {"DREDGE_OPERATION_END"});
  while (block.next()) {
    const std::string key = cards.CARDNAME;
    if (key == "NAME") {
      std::string name = card_word(cards);
      if (name.size() > NAME_WIDTH) name.resize(NAME_WIDTH);
      last_operation(m).NAME = rtrim(name);
    } else if (key == "DREDGE_BEGIN") {
      DREDGE_SOURCE_BLOCK(m, cards);
    } else if (key == "PLACEMENT_BEGIN") {
      PLACEMENT_BLOCK(m, cards);
    } else {
      block.unknown();
      screen_line(ListDirected() << rtrim(key) << " not recognized");
    }
  }
  check_trigger(m, cards, begin);
}

void DREDGE_SOURCE_BLOCK(Model& m, CardStream& cards) {
  CardBlock block(cards, {"DREDGE_END"});
  while (block.next()) {
    DREDGE_OPERATION& op = last_operation(m);
    const std::string key = cards.CARDNAME;
    if (key == "DEPTH_DATASET") {
      dataset_words(cards, op.DREDGEAREAFILE, op.DREDGEAREAPATH);
      DIAG_PRINT_MESSAGE((ListDirected() << "  Dredge file: " << op.DREDGEAREAFILE).str(),
                         (ListDirected() << "  Dredge path: " << op.DREDGEAREAPATH).str());
    } else if (key == "START_METHOD") {
      const int code = option_code(m, cards, {"SHALLOW", "CELL"});
      if (code == 0) option_refused(cards, "DREDGING_METHOD CARD INPUT NOT RECOGNIZED");
      op.START_METHOD = code;
    } else if (key == "START_CELL") {
      op.START_CELL = CARD_INT(cards);
    } else if (key == "DREDGE_RATE") {
      op.DREDGE_RATE = CARD_REAL(cards, 0.0f);  // m^3 per day
    } else if (key == "TRIGGER_METHOD") {
      option_code(m, cards, {});
      op.TRIGGER_WORD = rtrim(m.dredge.OPTION_WORD);
    } else if (key == "TRIGGER_DEPTH") {
      check_trigger_word(m, cards, {"DEPTH", "PERCENT"});
      op.TRIGGER_DEPTH = card_scalar(cards, "m");
      if (op.TRIGGER_METHOD == DREDGE_TRIGGER_PERCENT && (op.TRIGGER_CARDS & DREDGE_TRIGGER_CARD_PERCENT)) {
        // The depth of a percentage trigger given after its percentage.
        DIAG_PRINT_WARNING("Dredge operation " + fmt_i0(m.dredge.NDREDGE_OPERATIONS) +
                               ": TRIGGER_DEPTH follows TRIGGER_PERCENT",
                           "  The operation keeps its PERCENT trigger, with this depth", card_where(cards));
      } else {
        op.TRIGGER_METHOD = DREDGE_TRIGGER_DEPTH;
      }
      op.TRIGGER_CARDS |= DREDGE_TRIGGER_CARD_DEPTH;
    } else if (key == "TRIGGER_VOLUME") {
      check_trigger_word(m, cards, {"VOLUME"});
      op.TRIGGER_VOLUME = card_scalar(cards, "m^3");
      card_check_range(cards, op.TRIGGER_VOLUME, 0.0, FLT_MAX);
      op.TRIGGER_METHOD = DREDGE_TRIGGER_VOLUME;
      op.TRIGGER_CARDS |= DREDGE_TRIGGER_CARD_VOLUME;
    } else if (key == "TRIGGER_PERCENT") {
      check_trigger_word(m, cards, {"PERCENT"});
      op.TRIGGER_PERCENT = CARD_REAL(cards, 0.0f, 100.0f);
      op.TRIGGER_METHOD = DREDGE_TRIGGER_PERCENT;
      op.TRIGGER_CARDS |= DREDGE_TRIGGER_CARD_PERCENT;
    } else if (key == "TRIGGER_TIME_PERIODS") {
      check_trigger_word(m, cards, {"TIME_PERIODS"});
      read_time_periods(m, cards, op);
      op.TRIGGER_CARDS |= DREDGE_TRIGGER_CARD_TIME;
    } else if (key == "DISTRIBUTION") {
      const int code = option_code(m, cards, {"SEQUENTIAL", "PERCENT"});
      if (code == 0) option_refused(cards, "DISTRIBUTION CARD INPUT NOT RECOGNIZED");
      op.DISTRIBUTION = code;
    } else {
      block.unknown();
      DIAG_PRINT_WARNING((ListDirected() << rtrim(key) << " not recognized").str());
    }
  }
}

void PLACEMENT_BLOCK(Model& m, CardStream& cards) {
  DREDGE_DEF& d = m.dredge;
  DREDGE_OPERATION& op = last_operation(m);
  screen_line(ListDirected() << "IN placement block num areas = " << d.NUM_AREAS);
  ++d.NUM_AREAS;
  op.NUM_PLACEMENT_AREAS = d.NUM_AREAS;
  PLACEMENT_AREA_INCREMENT(m);
  screen_line(ListDirected() << "and updated to num areas = " << d.NUM_AREAS);
  screen_line(ListDirected() << "num ar set to: " << op.NUM_PLACEMENT_AREAS);

  const int j = d.NUM_AREAS;
  CardBlock block(cards, {"PLACEMENT_END"});
  while (block.next()) {
    const std::string key = cards.CARDNAME;
    if (key == "AREA") {
      dataset_words(cards, op.DREDGEPLACEAREAFILE(j), op.DREDGEPLACEAREAPATH(j));
    } else if (key == "PLACEMENT_METHOD") {
      const int code = option_code(m, cards, {"UNIFORM", "CELL"});
      if (code == 0) option_refused(cards, "PLACEMENT_METHOD CARD INPUT NOT RECOGNIZED");
      op.PLACEMENT_APPROACH(j) = code;
    } else if (key == "DISTRIBUTION_PERCENTAGE") {
      op.DREDGEPLACEMENTALLOCATION(j) = CARD_REAL(cards);
    } else if (key == "START_CELL") {
      op.PLACEMENT_START_CELL(j) = CARD_INT(cards);
    } else if (key == "THICKNESS_LIMIT") {
      op.PLACEMENT_THICKNESS(j) = thickness_limit(m, cards, j);
    } else if (key == "DEPTH_LIMIT") {
      op.PLACEMENT_DEPTH(j) = depth_limit(m, cards, j);
    } else {
      block.unknown();
      screen_line(ListDirected() << rtrim(key) << " not recognized");
    }
  }
}
