// The explicit card pass: the cards of the explicit solver, read in a second pass over
// the whole card file after the shared set-up has read it.
//
// The cards give the switches of the advection and mixing terms, the single-size
// sediment formulation with its intervals and coefficients, the salinity interval,
// the extrapolation coefficient of open boundaries, the water-level modification
// series, the cohesive settings, the rubble mounds and culverts, and the rainfall file.
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "explicit/exp_setup.h"
#include "input/card_parsers.h"
#include "input/card_stream.h"
#include "input/list_reader.h"
#include "model/model.h"
#include "structures/struct_read.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// Keywords are compared on their first 30 characters.
constexpr std::size_t KEY_WIDTH = 30;

void screen(const ListDirected& line) { diag_write_screen({line.str()}); }

// The first value of the card as a word.
std::string word(CardStream& c) { return card_words(c, 1).front(); }
// The first `n` characters of a word, as a field of that width keeps them.
std::string field(const std::string& w, std::size_t n) { return w.substr(0, std::min(n, w.size())); }

void set_all(Array1<float>& a, int n, float v) {
  for (int k = 1; k <= n; ++k) a(k) = v;
}

// ---- Water-level modification series ----

// A water-level modification: no level of the sea or of a river lies 100 m from the
// datum (the explicit step stops beyond that).
constexpr float MODBC_LIMIT = 100.0f;

void modbc_constant(Model& m, CardStream& c) {
  const float v = CARD_REAL(c, -MODBC_LIMIT, MODBC_LIMIT);
  EXP_BNDCOND_DEF& b = m.expbnd;
  b.modbc_on = true;
  b.MODBC.DTIME.allocate(2, 0.0f);
  b.MODBC.DVALUE.allocate(2, v);
  b.MODBC.DTIME(2) = 1.0e8f;
  b.MODBC.ICUR = 1;
}

// The modification file: one point per line, the time of simulation (s) and the level
// modification; at least two points with ascending times.
void modbc_variable(Model& m, CardStream& c, const std::string& dir) {
  const std::string given = word(c);
  const std::string file = resolve_card_file(dir, given);
  std::vector<std::string> lines;
  if (!read_text_lines(file, lines))
    DIAG_PRINT_ERROR("Water-level modification file not found: " + given, card_where(c));
  std::vector<float> t, v;
  for (std::size_t l = 0; l < lines.size(); ++l) {
    FreeReader rd{std::string_view(lines[l])};
    if (rd.at_end()) continue;  // a blank line holds no point
    float time = 0.0f, value = 0.0f;
    const std::string where = "  Line " + fmt_i0(static_cast<long long>(l + 1)) + " of " + file;
    if (!rd.read(time) || !rd.read(value) || !std::isfinite(time) || !std::isfinite(value))
      DIAG_PRINT_ERROR("Problem reading water-level modification file", where,
                       "  Expected a time (s) and a level modification");
    if (!(std::fabs(value) <= MODBC_LIMIT))
      DIAG_PRINT_ERROR("Problem reading water-level modification file", where,
                       "  Level modification out of range: " + ld_value(value) + " m, allowed -100 to 100 m");
    if (!t.empty() && !(time > t.back()))
      DIAG_PRINT_ERROR("Times of the water-level modification file do not ascend", where,
                       "  Time " + ld_real(time) + " after " + ld_real(t.back()));
    t.push_back(time);
    v.push_back(value);
  }
  if (t.size() < 2)
    DIAG_PRINT_ERROR("Water-level modification file holds fewer than two points: " + file, card_where(c));
  EXP_BNDCOND_DEF& b = m.expbnd;
  b.modbc_on = true;
  const int n = static_cast<int>(t.size());
  b.MODBC.DTIME.allocate(n, 0.0f);
  b.MODBC.DVALUE.allocate(n, 0.0f);
  for (int i = 1; i <= n; ++i) {
    b.MODBC.DTIME(i) = t[static_cast<std::size_t>(i - 1)];
    b.MODBC.DVALUE(i) = v[static_cast<std::size_t>(i - 1)];
  }
  b.MODBC.ICUR = 1;
}

// ---- Counted lists ----

// The cards of the explicit pass: a counted list that runs into one of them is short.
const std::vector<std::string_view>& card_names();

// The values of a counted list: the count on the card's own line, then `per` values
// for each entry, which may run on over the following lines.
StructRecord list_record(CardStream& c) { return StructRecord(c, "Card " + c.CARDNAME, &card_names()); }
int list_count(CardStream& c, StructRecord& r, int per) {
  const int n = CARD_INT(c);
  r.integer("number of entries");
  if (n < 0) r.fail("Negative number of entries: " + fmt_i0(n));
  r.require(static_cast<long long>(n) * per, "number of values");
  return n;
}

void depth_table(Model& m, CardStream& c) {
  EXP_TRANSPORT_DEF& t = m.exptrans;
  StructRecord r = list_record(c);
  const int n = list_count(c, r, 3);
  if (n == 0) r.fail("The depth table has no rows");
  t.tcrit_on = true;
  t.ntcrit = n;
  t.DEPTH.allocate(n, 0.0f);
  t.TCRIT_EV.allocate(n, 0.0f);
  t.TCRIT_DV.allocate(n, 0.0f);
  for (int i = 1; i <= n; ++i) {
    t.DEPTH(i) = r.real("depth of row " + fmt_i0(i), 0.0f, 0.0f);
    t.TCRIT_EV(i) = r.real("critical stress for erosion of row " + fmt_i0(i), 0.0f, 0.0f);
    t.TCRIT_DV(i) = r.real("critical stress for deposition of row " + fmt_i0(i), 0.0f, 0.0f);
  }
  screen(ListDirected() << "COHESIVE: Variable E and D Invoked");
  for (int i = 1; i <= n; ++i) screen(ListDirected() << t.DEPTH(i) << t.TCRIT_EV(i) << t.TCRIT_DV(i));
}

void rubble_mounds(Model& m, CardStream& c) {
  EXP_STRUCTURES_DEF& s = m.expstruct;
  RM_CELL_LIST& rm = s.RMS;
  StructRecord r = list_record(c);
  const int n = list_count(c, r, 1);
  s.struct_on = true;
  s.rm_on = true;
  rm.N = n;
  rm.CELLS.allocate(n, 0);
  r.integers(n, rm.CELLS, "cells of the rubble mounds");
  rm.POR.allocate(n, 0.2f);
  rm.HGT.allocate(n, -1.0f);
  rm.HC.allocate(n, 2000.0f);
  rm.A.allocate(n, 0.02f);
  rm.B.allocate(n, 3.0f);
  rm.IVAL.allocate(n, 0);
  screen(ListDirected() << "Rubble Mound Structures (RM) Invoked");
  screen(ListDirected() << "number of RM cells = " << n);
}

void culverts(Model& m, CardStream& c) {
  EXP_STRUCTURES_DEF& s = m.expstruct;
  CULVERT_LIST& cl = s.CULS;
  StructRecord r = list_record(c);
  const int n = list_count(c, r, 2);
  s.struct_on = true;
  s.cul_on = true;
  cl.N = n;
  cl.CELLS1.allocate(n, 0);
  cl.CELLS2.allocate(n, 0);
  for (int i = 1; i <= n; ++i) {
    cl.CELLS1(i) = r.integer("first cell of culvert " + fmt_i0(i));
    cl.CELLS2(i) = r.integer("second cell of culvert " + fmt_i0(i));
  }
  screen(ListDirected() << n << s.cul_on);
  for (int i = 1; i <= n; ++i) screen(ListDirected() << "cul pair = " << cl.CELLS1(i) << cl.CELLS2(i));
  cl.INVERT.allocate(n, 1.0f);
  cl.DIA.allocate(n, 0.67f);
  cl.FRIC.allocate(n, 0.025f);
  cl.LENGTH.allocate(n, 5.0f);
}

// ---- Rainfall ----

void rainfall_file(Model& m, CardStream& c, const std::string& dir) {
  EXP_GLOBAL_DEF& e = m.exp;
  const std::string given = word(c);
  const std::string file = resolve_card_file(dir, given);
  auto in = std::make_shared<ListReader>();
  if (!in->open(file)) DIAG_PRINT_ERROR("Rainfall file not found: " + given, card_where(c));
  e.rain_file = file;
  e.rain_on = true;
  e.rain_unit = ++e.nunit;
  e.rain_stream = std::move(in);
  screen(ListDirected() << "rainfall enabled using file =" << rtrim(given));
  screen(ListDirected() << "thus rainfall set to " << e.rain_on);
}

void rainfall_fraction(Model& m, CardStream& c) {
  const float v = CARD_REAL(c);
  m.exp.rain_frac_ro = v;
  m.exp.rain_frac_card = true;
  if (v < 0.0f || v > 1.0f)
    DIAG_PRINT_ERROR("RF_FRAC_RO 0 <= and <= 1.0", "  Value: " + ld_real(v), card_where(c));
}

// ---- The card table, in the order of comparison ----

using CardAction = void (*)(Model&, CardStream&, const std::string& dir);

struct ExpCard {
  const char* name;
  CardAction read;
  bool runs_on = false;  // a counted list whose values may run on over the following lines
};

#define EXP_VALUE(target) [](Model& m, CardStream& c, const std::string&) { target = CARD_REAL(c); }
// A value that cannot be negative: an interval, a rate, a stress, a concentration.
#define EXP_AT_LEAST_0(target) [](Model& m, CardStream& c, const std::string&) { target = CARD_REAL(c, 0.0f); }

const ExpCard EXP_CARDS[] = {
    {"USE_ADVECTION_TERMS",
     [](Model& m, CardStream& c, const std::string&) {
       if (field(word(c), 3) == "OFF") m.exp.iadv = 0;
     }},
    {"USE_MIXING_TERMS",
     [](Model& m, CardStream& c, const std::string&) {
       if (field(word(c), 3) == "OFF") m.exp.imix = 0;
     }},
    {"SED_TRAN_FORMULATION",
     [](Model& m, CardStream& c, const std::string&) {
       const std::string w = field(word(c), 12);
       if (w == "WATANABE") m.exp.isedform = 1;
       if (w == "LUND_VORK" || w == "EXNER") m.exp.isedform = 2;
       if (w == "A-D") m.exp.isedform = 3;
       if (w == "COHES") m.exp.isedform = 5;
     }},
    {"SED_TRAN_CALC_INTERVAL", EXP_AT_LEAST_0(m.exp.dtsed)},
    {"MORPH_UPDATE_INTERVAL", EXP_AT_LEAST_0(m.exp.dtmorph)},
    {"A_COEFFICIENT_WATANABE", EXP_VALUE(m.exp.awat)},
    {"THETA_CRITICAL", EXP_VALUE(m.exp.thetacr)},
    {"AVALANCHE_RATE", EXP_VALUE(m.exptrans.avalrate)},
    {"SALINITY_DENSITY",
     [](Model& m, CardStream& c, const std::string&) {
       // OFF turns the density of salt water off; any other word leaves it on, a word
       // that is not ON with a warning naming the card.
       m.exptrans.saldens = CARD_CHOICE(c, word(c), {{"ON", 1, 3}, {"OFF", 0, 3}}, 1, "ON") == 1;
     }},
    {"SALINITY_CALC_INTERVAL", EXP_AT_LEAST_0(m.exp.dtsal)},
    {"TEMPERATURE_CALC_INTERVAL", EXP_AT_LEAST_0(m.exp.dttemp)},
    {"BOUND_ADVECTION_EXTRAP_COEFFIC", EXP_VALUE(m.exp.extrapcoef)},
    {"MODIFY_BC_CONSTANT", [](Model& m, CardStream& c, const std::string&) { modbc_constant(m, c); }},
    {"MODIFY_BC_VARIABLE", modbc_variable},
    {"COHESIVE_E",
     [](Model& m, CardStream& c, const std::string&) {
       m.exptrans.cohes_e = CARD_REAL(c, 0.0f);
       m.exp.isedform = 5;
     }},
    {"COHESIVE_TCRIT_EROSION", EXP_AT_LEAST_0(m.exptrans.cohes_tce)},
    {"COHESIVE_TCRIT_DEPOSITION", EXP_AT_LEAST_0(m.exptrans.cohes_tcd)},
    {"COHESIVE_WS_MAX", EXP_AT_LEAST_0(m.exptrans.cohes_wsmax)},
    {"COHESIVE_CONC_MAX", EXP_AT_LEAST_0(m.exptrans.cohes_cmax)},
    {"COHESIVE_CONC_PEAK", EXP_AT_LEAST_0(m.exptrans.cohes_cpeak)},
    {"COHESIVE_WSE_BC", EXP_AT_LEAST_0(m.exptrans.cohes_wsebc)},
    {"COHESIVE_DIFF_FAC", EXP_AT_LEAST_0(m.exptrans.cohes_difffac)},
    {"COHES_FLOW_BC_INPUT",
     [](Model& m, CardStream& c, const std::string& dir) {
       m.exptrans.cohes_bcfile = resolve_card_file(dir, word(c));
       m.exptrans.cohes_bc_on = true;
     }},
    {"COHES_TCRIT_VARIABLE", [](Model& m, CardStream& c, const std::string&) { depth_table(m, c); }, true},
    {"STRUCT_RM", [](Model& m, CardStream& c, const std::string&) { rubble_mounds(m, c); }, true},
    // The porosity is the share of the mound open to water, as the implicit structure
    // blocks take it; the resistance coefficients are not negative; the base is a bed
    // elevation of the earth's relief.
    {"STRUCT_RM_POR",
     [](Model& m, CardStream& c, const std::string&) {
       const float v = CARD_REAL(c, 0.0f, 1.0f);
       if (!(v > 0.0f))
         DIAG_PRINT_ERROR("Invalid Card Specification: ", rtrim(c.current_line()),
                          "  The porosity of the rubble mounds must be above 0", card_where(c));
       set_all(m.expstruct.RMS.POR, m.expstruct.RMS.N, v);
     }},
    {"STRUCT_RM_BASE",
     [](Model& m, CardStream& c, const std::string&) {
       m.expstruct.RMS.BASE = CARD_REAL(c, -12000.0f, 12000.0f);
       m.expstruct.rm_base_on = true;
     }},
    {"STRUCT_RM_HC",
     [](Model& m, CardStream& c, const std::string&) {
       set_all(m.expstruct.RMS.HC, m.expstruct.RMS.N, CARD_REAL(c, 0.0f));
     }},
    {"STRUCT_RM_A",
     [](Model& m, CardStream& c, const std::string&) {
       set_all(m.expstruct.RMS.A, m.expstruct.RMS.N, CARD_REAL(c, 0.0f));
     }},
    {"STRUCT_RM_B",
     [](Model& m, CardStream& c, const std::string&) {
       set_all(m.expstruct.RMS.B, m.expstruct.RMS.N, CARD_REAL(c, 0.0f));
     }},
    {"STRUCT_CUL", [](Model& m, CardStream& c, const std::string&) { culverts(m, c); }, true},
    {"STRUCT_CUL_INVERT",
     [](Model& m, CardStream& c, const std::string&) {
       set_all(m.expstruct.CULS.INVERT, m.expstruct.CULS.N, CARD_REAL(c));
     }},
    {"STRUCT_CUL_DIA",
     [](Model& m, CardStream& c, const std::string&) { set_all(m.expstruct.CULS.DIA, m.expstruct.CULS.N, CARD_REAL(c)); }},
    {"STRUCT_CUL_FRIC",
     [](Model& m, CardStream& c, const std::string&) {
       set_all(m.expstruct.CULS.FRIC, m.expstruct.CULS.N, CARD_REAL(c));
     }},
    {"STRUCT_CUL_LEN",
     [](Model& m, CardStream& c, const std::string&) {
       set_all(m.expstruct.CULS.LENGTH, m.expstruct.CULS.N, CARD_REAL(c));
     }},
    {"RF_FILENAME", rainfall_file},
    {"RF_FRAC_RO", [](Model& m, CardStream& c, const std::string&) { rainfall_fraction(m, c); }},
    {"END_PARAMETERS", [](Model&, CardStream&, const std::string&) {}},
};

#undef EXP_VALUE
#undef EXP_AT_LEAST_0

const std::vector<std::string_view>& card_names() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> v;
    for (const ExpCard& card : EXP_CARDS) v.emplace_back(card.name);
    return v;
  }();
  return names;
}

// The card of the table named `keyword` (cut to the keyword width), none when unknown.
const ExpCard* card_of(std::string_view keyword) {
  const std::string_view key = keyword.substr(0, std::min(keyword.size(), KEY_WIDTH));
  for (const ExpCard& card : EXP_CARDS)
    if (key == card.name) return &card;
  return nullptr;
}

}  // namespace

void READCARDFILE_EXP(Model& m, CardStream& cards, const std::string& dir) {
  // Start values that hold whether or not their card is given.
  EXP_GLOBAL_DEF& e = m.exp;
  e.iadv = 1;
  e.imix = 1;
  e.iripple = 1;
  m.exptrans.avalrate = 0.01f;
  e.extrapcoef = 1.0f;
  m.exptrans.cohes_difffac = 1.0f;
  e.rain_on = false;
  e.hdry = m.flow.HMIN;
  e.dtexp = static_cast<float>(m.time.STEP_DT_CARD);
  e.awat = -1.0f;
  e.thetacr = -1.0f;

  std::string line, word;
  while (cards.read_line(line)) {
    if (!card_keyword(line, word) || word[0] == '!') continue;
    const std::string key = field(word, KEY_WIDTH);
    cards.CARDNAME = key;
    if (const ExpCard* card = card_of(key)) {
      card->read(m, cards, dir);
      continue;
    }
    // A line the shared card loop left to this pass is known to no reader of the run;
    // a card the shared card loop took is no stranger to the run.
    const char mark = CARD_LINE_MARK(m.tav, cards.line_number());
    if (mark == CARD_LINE_HELD) diag_write_block({rtrim(word) + " not found"});
    if (mark != CARD_LINE_READ) screen(ListDirected() << "WARNING: UNRECOGNIZED CARD: " << rtrim(key));
  }
}

bool EXP_CARD_KNOWN(std::string_view keyword) { return card_of(keyword) != nullptr; }

bool EXP_CARD_RUNS_ON(std::string_view keyword) {
  const ExpCard* card = card_of(keyword);
  return card && card->runs_on;
}

void READCARDFILE_EXP(Model& m) {
  CardStream cards;
  if (!cards.open(m.tav.FLOWFILE)) DIAG_PRINT_ERROR("Could not find file: ", m.tav.FLOWFILE);
  READCARDFILE_EXP(m, cards, m.tav.FLOWPATH);
}
