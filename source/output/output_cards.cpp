// The output cards: one table of every output keyword with its aliases, and the
// readers of their values.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "output/output.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

// Maps a card name to an action through one static table: OUT_CARDS looks for the row that holds
// the current name and calls its handler with the row itself, so one handler serves many cards by
// reading the row's index or flag. Single values come through text_value, int_value and
// real_value, which stop the run and show the card's line when a value is missing or malformed.
// Handlers store what they read in the output block of the model or pass the stream on to the
// block readers, and the card loop continues after the last line consumed. OUT_GROUP_CARDS
// searches the same table the other way, from a solution group to its keywords.
struct OutCard;
using OutReader = void (*)(Model&, CardStream&, const OutCard&);

// One group of aliases and what its card does: `index` is the series, group, kind or
// save-point group the card speaks of, `flag` the switch of a boolean card.
struct OutCard {
  // Compared whole and with case, so "SAVE_POINT" does not catch "SAVE_POINT_BEGIN". The views own
  // no text: the keys must be string literals, or other text that lives as long as the static
  // table.
  std::vector<std::string_view> keys;
  // A plain function pointer, because OUT_GROUP_CARDS tells file and series rows apart by
  // comparing it with file_card and series_card. A row that wrapped one of these in another
  // function would drop out of that list.
  OutReader read;
  // Counted from 1 like the arrays it selects from; 0 stands in rows whose handler does not look
  // at it. The same number means different things under different handlers, so it identifies
  // nothing without `read`.
  int index = 0;
  // Set only by sw(). switch_card follows it without a test for null, so a row with that handler
  // must give a flag.
  bool OUT_DEF::*flag = nullptr;
};

// ---- Values read again from the card's own line ----

std::string line_of(CardStream& cards) {
  // The card's line has already been read, so the stream steps back one line and reads it again,
  // ending where it stood. Calling this repeatedly therefore gives the same text, but only while
  // the card's own line is the last one read; after a continuation line it would return that line
  // instead.
  cards.backspace();
  std::string line;
  cards.read_line(line);
  return line;
}

// The first value of the card as text; a card without one stops the run.
std::string text_value(CardStream& cards) {
  // A missing value shows up as an empty word, not as a shorter list, so element 0 is taken before
  // the test.
  const std::string w = card_words(cards, 1)[0];
  if (w.empty())
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line_of(cards), "  " + FREE_MISSING_VALUE(line_of(cards)));
  // Callers may count on at least one character here, since the empty case has ended the run.
  return w;
}

// The range is tested before the narrowing to int, so 3000000000 stops the run instead of wrapping
// to a negative number. The lower bound is -2147483647, one above the smallest int, so every
// accepted value can also be negated.
int int_value(CardStream& cards) {
  const std::string w = text_value(cards);
  const auto v = parse_fortran_int(w);
  if (!v || *v < -2147483647LL || *v > 2147483647LL)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line_of(cards), "  Card value is not an integer: " + w);
  // Reading the optional relies on DIAG_PRINT_ERROR ending the run: no value is present when the
  // test above fails.
  return static_cast<int>(*v);
}

// The counterpart of int_value for single precision. Sign and size are left to the caller, and no
// unit is looked for after the number.
float real_value(CardStream& cards) {
  const std::string w = text_value(cards);
  // A number too large for single precision is refused like any other non-number.
  const auto v = parse_fortran_float(w);
  if (!v) DIAG_PRINT_ERROR("Invalid Card Specification: ", line_of(cards), "  Card value is not a number: " + w);
  return *v;
}

// ---- Handlers ----

void switch_card(Model& m, CardStream& cards, const OutCard& c) {
  // The dot binds tighter than `.*`, so `c.flag` is fetched first and then picks the member of
  // m.out. CARD_BOOLEAN thus works directly on the chosen switch, and one handler covers every row
  // made by sw().
  int status = 0;
  CARD_BOOLEAN(cards, m.out.*c.flag, status);
}

// Recognised without effect; a boolean one still has its value tested.
void accepted(Model&, CardStream&, const OutCard&) {}
void accepted_boolean(Model&, CardStream& cards, const OutCard&) {
  bool ignored = false;
  int status = 0;
  CARD_BOOLEAN(cards, ignored, status);
}

// Takes the first value of the card only; whatever follows it on the line is not part of the
// label.
void simulation_label(Model& m, CardStream& cards, const OutCard&) { m.out.SIMLABEL = text_value(cards); }

// The output directory: a relative one that does not exist as given lies in the
// card-file directory; a closing separator is added so that file names append to it.
void output_path(Model& m, CardStream& cards, const OutCard&) {
  // Never empty, as text_value stops the run first; dir[0] and dir.back() below depend on that.
  std::string dir = text_value(cards);
  std::error_code ec;
  // Either slash in front, or a colon as second character as in "D:/runs", counts as absolute on
  // every platform, so a path in the other system's style does not get the card-file directory put
  // in front.
  const bool absolute = dir[0] == '/' || dir[0] == '\\' || (dir.size() > 1 && dir[1] == ':');
  // With the error code passed, a failing lookup counts as "not a directory" instead of throwing.
  // No separator is inserted between the two parts, so FLOWPATH has to end in one: with "/case/"
  // and a value "out" that is not found from the working directory, the result is "/case/out". The
  // directory is not created here.
  if (!absolute && !std::filesystem::is_directory(native_path(dir), ec)) dir = rtrim(m.tav.FLOWPATH) + dir;
  // Continuing the example, "/case/out" becomes "/case/out/", while a value that already ends in
  // either kind of slash stays as it is.
  if (dir.back() != '/' && dir.back() != '\\') dir += '/';
  m.out.OUTPATH = dir;
  // The prefix holds a copy of the path, so it must be rebuilt whenever OUTPATH changes; otherwise
  // names formed from the prefix would still point into the default directory.
  m.out.OUTPREFIX = m.out.OUTPATH + rtrim(m.tav.CASENAME);
}

// "TIME_SERIES_k n t1 ... tn": n times in hours, as read; they may run on over the
// following lines, and the card loop goes on after the last line read. The n times
// must all be there.
void time_series(Model& m, CardStream& cards, const OutCard& c) {
  // The line, the name and the position are taken before any continuation line is read. Later,
  // line_of would step back to the wrong line, and the messages and s.CARD would point at a
  // continuation instead of the card.
  const std::string first = line_of(cards);
  const std::string key = cards.CARDNAME, where = card_where(cards);
  FreeReader rd(first);
  // Passes over the keyword, so that the next item is the count.
  rd.skip();
  long long n = 0;
  if (!rd.read(n) || n < 0)
    DIAG_PRINT_ERROR("Invalid time list: " + key, first, "  The count of times must be a whole number of 0 or more",
                     where);
  std::vector<double> times;
  std::vector<int> lines;
  auto take = [&](FreeReader& r, const std::string& line) {
    while (static_cast<long long>(times.size()) < n && !r.at_end()) {
      double t = 0.0;
      if (!r.read(t))
        DIAG_PRINT_ERROR("Invalid time list: " + key, line,
                         "  Value is not a number: " + r.tokens()[r.position()].text, where);
      times.push_back(t);
      lines.push_back(cards.line_number());
    }
  };
  // Must come before the loop: the times behind the count on the card's own line are the first of
  // the list.
  take(rd, first);
  std::string line;
  // Not entered when the first line held everything or n is 0, so no line of the next card is
  // consumed. With a count too high, the next card's line is taken as a continuation and its
  // keyword stops the run as a value that is not a number. A blank line adds nothing and reading
  // goes on.
  while (static_cast<long long>(times.size()) < n) {
    if (!cards.read_line(line))
      DIAG_PRINT_ERROR("Invalid time list: " + key, first,
                       "  " + fmt_i0(n) + " times expected, " + fmt_i0(static_cast<long long>(times.size())) +
                           " found before the end of the card file",
                       where);
    FreeReader more(line);
    take(more, line);
  }
  // The model is touched only from here on, once all n times have been read.
  OUT_SERIES& s = m.out.OUTSERIES(c.index);
  s.NTIMES = static_cast<int>(n);
  // A second card for the same series replaces the earlier list instead of adding to it. With a
  // count of 0 both arrays stay unallocated, and NTIMES is what tells a reader that there is
  // nothing to index.
  s.TIMES.deallocate();
  s.LINES.deallocate();
  if (n > 0) {
    s.TIMES.allocate(s.NTIMES);
    s.LINES.allocate(s.NTIMES);
  }
  // The arrays count from 1 and the vectors from 0, hence the shift. The times keep the order of
  // the card: nothing is sorted or merged here, unlike in READ_TIME_LIST.
  for (int i = 1; i <= s.NTIMES; ++i) {
    s.TIMES(i) = times[static_cast<std::size_t>(i - 1)];
    s.LINES(i) = lines[static_cast<std::size_t>(i - 1)];
  }
  s.CARD = where;
}

void time_list(Model& m, CardStream& cards, const OutCard& c) { READ_TIME_LIST(m, cards, c.index); }

// The series a group follows: 1 to 4, or 0 for none.
void series_card(Model& m, CardStream& cards, const OutCard& c) {
  // The group stores just the number of its series and nothing checks that the series has been
  // read, so this card may stand before or after the TIME_SERIES or TIME_LIST card it refers to.
  const int k = int_value(cards);
  if (k < 0 || k > OUT_NSERIES)
    DIAG_PRINT_ERROR("Invalid output time series on card " + cards.CARDNAME + ": " + fmt_i0(k),
                     "  The series must be 1 to 4, or 0 for none");
  m.out.OUTLIST(c.index).SERIES = k;
}

// The name is stored as written, without adding the output path or an extension. If several
// aliases name a file for the same group, the last card read wins.
void file_card(Model& m, CardStream& cards, const OutCard& c) {
  OUT_GROUP& g = m.out.OUTLIST(c.index);
  g.FILE = text_value(cards);
  // Marks the name as given by a card, so that it can be told from a default one later.
  g.DEFAULT_FILE = false;
}

// "ON " switches compression on and "OFF" off, tested on the first three characters
// of the value; any other value, lower case included, leaves it as it is, with a
// warning naming the card.
void pryl_compression(Model& m, CardStream& cards, const OutCard&) {
  // The present setting is handed in as the fallback and assigned back, which is how an unknown
  // value leaves it unchanged. Since three characters count, "ONE" does not match "ON ", while
  // "OFFLINE" is taken as "OFF".
  m.out.PRYL_COMPRESS = CARD_CHOICE(cards, text_value(cards), {{"ON", 1, 3}, {"OFF", 0, 3}}, m.out.PRYL_COMPRESS);
}

// Stores into the time block of the model, not into the output block as the neighbouring handlers
// do.
void elapsed_time_interval(Model& m, CardStream& cards, const OutCard&) {
  int status = 0;
  CARD_SCALAR(cards, "sec", "sec", m.time.REPORT_INTERVAL_SEC, status);
}

void save_point_label(Model& m, CardStream& cards, const OutCard&) { m.out.SAVEPT_LABEL = text_value(cards); }

// c.index is the save-point group, from 1 for the hydro cards to 5 for the morphology cards. Each
// group has an interval of its own, so a card for one leaves the others as they are.
void save_point_interval(Model& m, CardStream& cards, const OutCard& c) {
  int status = 0;
  CARD_SCALAR(cards, "hrs", "sec", m.out.SAVEPT(c.index).INTERVAL, status);
}

// Consumes the lines of the block as well, whereas the one-line form below has everything on the
// card itself.
void save_point_block(Model& m, CardStream& cards, const OutCard&) { SAVEPT_BLOCK(m, cards); }
void save_point_card(Model& m, CardStream& cards, const OutCard&) { SAVEPT_CARD(m, cards); }

// The variables of each observation kind.
struct ObsKindTable {
  const char* name;
  // The order is part of the interface: the position, counted from 1, is the variable number j of
  // the file functions, so "velpro" must stay fourth in the first kind. Append new variables
  // rather than inserting them.
  std::vector<const char*> vars;
};
// Row i belongs to kind i + 1, the number the begin cards carry in the table below, so rows must
// not be reordered on their own.
const ObsKindTable OBS_KINDS[OUT_NOBSKINDS] = {{"Time_Series", {"u", "v", "eta", "velpro"}},
                                               {"Flow_Rate", {"Qx", "Qy"}},
                                               {"Transport", {"Csus", "qtx", "qty", "sal", "Csuspro"}},
                                               {"Bed_Composition", {"bed"}}};

// A begin card names the kind and its variables; the cell lines of the block follow.
void obs_begin(Model& m, CardStream& cards, const OutCard& c) {
  // The model's kinds count from 1 but the table from 0: FLOW_OBS_CELLS_BEGIN has index 2 and
  // takes row 1, "Flow_Rate".
  OBS_KIND& k = m.out.OBS(c.index);
  const ObsKindTable& t = OBS_KINDS[c.index - 1];
  k.NAME = t.name;
  k.ISON = true;
  // Derived from the list, so adding a variable to the table needs no count to be changed
  // elsewhere in this handler.
  k.NVARS = static_cast<int>(t.vars.size());
  k.NAMES.allocate(k.NVARS);
  for (int i = 1; i <= k.NVARS; ++i) k.NAMES(i) = t.vars[static_cast<std::size_t>(i - 1)];
  // The cells stand on the lines right after the begin card, so nothing above may move the stream
  // on before this call.
  READ_OBS_CELLS(m, cards, c.index);
}

// Leaves the kind's on switch alone: an increment card by itself starts no output, and it may
// stand before or after the begin card.
void obs_increment(Model& m, CardStream& cards, const OutCard& c) { m.out.OBS(c.index).INCREMENT = real_value(cards); }

// ---- The table ----

OutCard sw(std::vector<std::string_view> keys, bool OUT_DEF::*flag) { return {std::move(keys), switch_card, 0, flag}; }
// The flag keeps its null default, which series_card does not look at. Building the rows here
// guarantees the handler that OUT_GROUP_CARDS searches for.
OutCard series(int group, std::vector<std::string_view> keys) { return {std::move(keys), series_card, group}; }
// As series(), for the cards that name a group's file. The salinity, wind and temperature groups
// have only a row of this sort, with no card to choose their series.
OutCard file(int group, std::vector<std::string_view> keys) { return {std::move(keys), file_card, group}; }

// Built at the first call and kept for the rest of the run; the reference returned stays valid, so
// both callers can loop over it without copying.
const std::vector<OutCard>& out_card_table() {
  using O = OUT_DEF;
  // The rows are searched from the top and the first match ends the search, so a keyword entered
  // twice would only ever reach its upper row. Apart from that the order matters only to
  // OUT_GROUP_CARDS, which lists keywords as they stand here.
  static const std::vector<OutCard> table = {
      // General cards.
      {{"SIMULATION_LABEL"}, simulation_label},
      {{"OUTPUT_PATH"}, output_path},
      {{"TIME_SERIES_1"}, time_series, 1},
      {{"TIME_SERIES_2"}, time_series, 2},
      {{"TIME_SERIES_3"}, time_series, 3},
      {{"TIME_SERIES_4"}, time_series, 4},
      {{"TIME_LIST_1"}, time_list, 1},
      {{"TIME_LIST_2"}, time_list, 2},
      {{"TIME_LIST_3"}, time_list, 3},
      {{"TIME_LIST_4"}, time_list, 4},
      {{"PRYL_COMPRESSION"}, pryl_compression},
      {{"ELAPSED_TIME_INTERVAL"}, elapsed_time_interval},
      sw({"OUTPUT_GLOBAL_PRYL", "GLOBAL_PRYL", "GLOBAL_PRYL_OUTPUT"}, &O::WRITE_GLOBAL_PRYL),
      sw({"GLOBAL_TECPLOT_FILES"}, &O::WRITE_TECPLOT),
      sw({"GLOBAL_SUPER_FILES", "GLOBAL_SUPER_ASCII"}, &O::WRITE_SUPER),
      sw({"WRITE_ASCII_INPUT_FILES", "OUTPUT_ASCII_INPUT"}, &O::WRITE_ASCII_INPUT),
      sw({"USE_COMMON_SOLUTION_FILE"}, &O::USE_COMMON_FILE),

      // The series each solution-file group follows.
      series(OUT_GROUP_WSE, {"WSE_OUT_TIMES_LIST"}),
      series(OUT_GROUP_VEL, {"VEL_OUT_TIMES_LIST"}),
      series(OUT_GROUP_EDDY, {"EDDY_OUT_TIMES_LIST", "VISC_OUT_TIMES_LIST", "EDDY_VISCOSITY_OUT_TIMES_LIST"}),
      series(OUT_GROUP_SED, {"SED_OUT_TIMES_LIST"}),
      series(OUT_GROUP_MORPH, {"MORPH_OUT_TIMES_LIST"}),
      series(OUT_GROUP_WAVE, {"WAVE_OUT_TIMES_LIST", "WAVES_OUT_TIMES_LIST"}),
      series(OUT_GROUP_TRANS, {"TRANS_OUT_TIMES_LIST"}),
      series(OUT_GROUP_BEDCOMP, {"BED_OUT_TIMES_LIST", "BEDCOMP_OUT_TIMES_LIST"}),
      series(OUT_GROUP_SEDFRAC, {"SEDMIX_OUT_TIMES_LIST", "FRAC_OUT_TIMES_LIST"}),
      series(OUT_GROUP_WAVEADV, {"WAVE_DETAILS_OUT_TIMES_LIST"}),
      series(OUT_GROUP_FRIC, {"STRESS_OUT_TIMES_LIST", "BED_SHEAR_STRESS_OUT_TIMES_LIST", "ROUGHNESS_OUT_TIMES_LIST",
                              "ROUGH_OUT_TIMES_LIST", "ROUGHNESS_STRESS_OUT_TIMES_LIST", "FRICTION_OUT_TIMES_LIST",
                              "FRIC_OUT_TIMES_LIST"}),

      // The file of each group.
      file(OUT_GROUP_WSE, {"GLOBAL_WATER_LEVEL_OUTPUT", "WSE_OUT_FILE", "WSE_SOL_FILE"}),
      file(OUT_GROUP_VEL, {"GLOBAL_VELOCITY_OUTPUT", "VEL_OUT_FILE", "VEL_SOL_FILE"}),
      file(OUT_GROUP_EDDY, {"GLOBAL_EDDY_VISCOSITY_OUTPUT", "EDDY_VISCOSITY_OUT_FILE", "EDDY_OUT_FILE",
                            "VISC_OUT_FILE", "VISC_SOL_FILE"}),
      file(OUT_GROUP_SED, {"SED_OUT_FILE", "SED_SOL_FILE", "SEDIMENT_OUTPUT_FILE"}),
      file(OUT_GROUP_MORPH, {"GLOBAL_MORPHOLOGY_OUTPUT", "MORPH_OUT_FILE", "MORPHOLOGY_OUTPUT_FILE"}),
      file(OUT_GROUP_SALT, {"GLOBAL_SALINITY_OUTPUT", "SAL_OUT_FILE", "SALT_OUT_FILE", "SALINITY_OUTPUT_FILE"}),
      file(OUT_GROUP_WAVE, {"GLOBAL_WAVES_OUTPUT", "GLOBAL_WAVE_OUTPUT", "WAVE_OUT_FILE", "WAVES_OUT_FILE",
                            "WAVE_SOL_FILE"}),
      file(OUT_GROUP_MET, {"GLOBAL_WIND_OUTPUT", "WIND_OUT_FILE", "WIND_SOL_FILE", "WIND_OUTPUT_FILE"}),
      file(OUT_GROUP_TRANS, {"GLOBAL_TRANS_RATE_OUTPUT", "TRANS_OUT_FILE", "TRANSPORT_OUTPUT_FILE"}),
      file(OUT_GROUP_BEDCOMP, {"BED_OUT_FILE", "BED_SOL_FILE", "BEDCOMP_OUT_FILE", "BEDCOMP_SOL_FILE"}),
      file(OUT_GROUP_SEDFRAC, {"SEDMIX_OUT_FILE"}),
      file(OUT_GROUP_WAVEADV, {"WAVEADV_OUT_FILE", "WAVEADV_OUTPUT_FILE"}),
      file(OUT_GROUP_FRIC, {"BED_SHEAR_STRESS_OUT_FILE", "SHEAR_OUT_FILE", "ROUGHNESS_OUT_FILE",
                            "ROUGHNESS_OUTPUT_FILE"}),
      file(OUT_GROUP_TEMP, {"GLOBAL_TEMPERATURE_OUTPUT", "HEAT_OUT_FILE", "TEMPERATURE_OUTPUT_FILE"}),

      // Optional datasets.
      sw({"TRANSPORT_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_TRANSPORT_ROUGHNESS_HEIGHT"}, &O::OUT_ROUGH_TRANSPORT),
      sw({"GRAIN_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_GRAIN_ROUGHNESS_HEIGHT"}, &O::OUT_ROUGH_GRAIN),
      sw({"DUNE_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_DUNE_ROUGHNESS_HEIGHT"}, &O::OUT_ROUGH_DUNE),
      sw({"MEGARIPPLE_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_MEGARIPPLE_ROUGHNESS_HEIGHT"}, &O::OUT_ROUGH_MEGARIPPLE),
      sw({"RIPPLE_ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_RIPPLE_ROUGHNESS_HEIGHT"}, &O::OUT_ROUGH_RIPPLE),
      sw({"ROUGHNESS_HEIGHT_OUTPUT", "OUTPUT_ROUGHNESS_HEIGHT"}, &O::OUT_ROUGH_TOTAL),
      sw({"NORMALIZED_APPARENT_ROUGHNESS_OUTPUT", "NORM_BED_APP_ROUGH_OUTPUT"}, &O::OUT_NORM_APP_ROUGH),
      sw({"NORMALIZED_BED_ROUGHNESS_OUTPUT", "NORMALIZED_ROUGHNESS_OUTPUT", "NORM_BED_ROUGH_OUTPUT"},
         &O::OUT_NORM_ROUGH),
      sw({"MEAN_BED_SHEAR_STRESS_OUTPUT", "OUTPUT_MEAN_BED_SHEAR_STRESS"}, &O::OUT_MEAN_SHEAR),
      sw({"ATM_PRESS_GRAD_OUTPUT", "OUTPUT_ATM_PRESS_GRAD", "ATM_PRES_GRAD_OUTPUT", "OUTPUT_ATM_PRES_GRAD",
          "OUTPUT_ATMOSPHERIC_PRESSURE_GRADIENT"},
         &O::OUT_ATM_PRES_GRAD),
      sw({"ATM_PRESS_OUTPUT", "OUTPUT_ATM_PRESS", "ATM_PRES_OUTPUT", "OUTPUT_ATM_PRES", "OUTPUT_ATMOSPHERIC_PRESSURE"},
         &O::OUT_ATM_PRES),
      sw({"WIND_STRESS_MAG_OUTPUT", "OUTPUT_WIND_STRESS_MAG"}, &O::OUT_WIND_STRESS_MAG),
      sw({"WIND_STRESS_OUTPUT", "OUTPUT_WIND_STRESS"}, &O::OUT_WIND_STRESS),
      sw({"WIND_MAG_OUTPUT", "OUTPUT_WIND_MAG", "WIND_MAGNITUDE_OUTPUT", "OUTPUT_WIND_MAGNITUDE"}, &O::OUT_WIND_MAG),
      sw({"OUTPUT_WIND_VELOCITY", "WIND_VELOCITY_OUTPUT"}, &O::OUT_WIND_VEL),
      sw({"ROLLER_DISSIPATION_OUTPUT", "OUTPUT_ROLLER_DISSIPATION"}, &O::OUT_ROLLER_DISS),
      sw({"ROLLER_STRESS_OUTPUT", "OUTPUT_ROLLER_STRESS"}, &O::OUT_ROLLER_STRESS),
      sw({"ROLLER_ENERGY_OUTPUT", "OUTPUT_ROLLER_ENERGY"}, &O::OUT_ROLLER_ENERGY),
      sw({"WAVE_VELOCITY_MAGNITUDE_OUTPUT", "OUTPUT_WAVE_VELOCITY_MAGNITUDE", "WAVE_VEL_MAG_OUTPUT",
          "WAVE_FLUX_VELOCITY_MAG_OUTPUT", "WAVE_FLUX_VEL_MAG_OUTPUT"},
         &O::OUT_WAVE_VEL_MAG),
      sw({"WAVE_VELOCITY_OUTPUT", "OUTPUT_WAVE_VELOCITY", "WAVE_VEL_OUTPUT", "WAVE_FLUX_VELOCITY_OUTPUT"},
         &O::OUT_WAVE_VEL),
      sw({"WAVE_LENGTH_OUTPUT", "OUTPUT_WAVE_LENGTH"}, &O::OUT_WAVE_LENGTH),
      sw({"WAVE_BOT_ORB_VEL_OUTPUT", "WAVE_ORB_VEL_OUTPUT"}, &O::OUT_WAVE_ORB_VEL),
      sw({"WAVE_RAD_OUTPUT", "WAVE_STRESS_OUTPUT", "WAVE_RADIATION_STRESS_OUTPUT"}, &O::OUT_WAVE_RAD_STRESS),
      sw({"WAVE_DISS_OUTPUT", "WAVE_DISSIP_OUTPUT", "WAVE_BREAK_DISS_OUTPUT", "WAVE_DISSIPATION_OUTPUT"},
         &O::OUT_WAVE_DISS),
      sw({"WAVE_BREAK_INDEX_OUTPUT", "WAVE_BREAKING_INDEX_OUTPUT"}, &O::OUT_WAVE_BREAK),
      sw({"OUTPUT_WAVE_DETAILS", "WAVE_OUTPUT_DETAILS"}, &O::OUT_WAVE_DETAILS),
      sw({"ADAPTATION_COEFFICIENT_TOTAL_OUTPUT", "OUTPUT_ADAPTATION_COEFFICIENT_TOTAL", "ADAPTATION_TOTAL_OUTPUT",
          "OUTPUT_ADAPTATION_TOTAL"},
         &O::OUT_ADAPT_TOTAL),
      sw({"MORPH_OUTPUT", "OUTPUT_MORPH", "OUTPUT_MORPHOLOGY_CHANGE"}, &O::OUT_MORPH),
      sw({"THICKNESS_OUTPUT", "OUTPUT_THICKNESS", "LAYER_THICKNESS_OUTPUT", "OUTPUT_LAYER_THICKNESS"},
         &O::OUT_THICKNESS),
      sw({"BED_FRAC_OUTPUT", "BED_FRACTION_OUTPUT", "OUTPUT_BED_FRAC", "OUTPUT_BED_FRACTION", "SIZE_FRACTION_OUTPUT",
          "OUTPUT_SIZE_FRACTION", "SED_FRAC_OUTPUT", "OUTPUT_SED_FRACTION"},
         &O::OUT_BED_FRACTION),
      sw({"CONC_FRAC_OUTPUT", "OUTPUT_CONC_FRAC", "OUTPUT_CONCENCTRATION_FRACTION"}, &O::OUT_CONC_FRACTION),
      sw({"FRAC_SUSP_OUTPUT", "SUSP_FRAC_OUTPUT", "OUTPUT_FRAC_SUSP", "FRACTION_SUSPENDED_OUTPUT"}, &O::OUT_FRAC_SUSP),
      sw({"CAPAC_OUTPUT", "CAPACITY_OUTPUT", "OUTPUT_CAPAC", "OUTPUT_CAPACITY"}, &O::OUT_CAPACITY),
      sw({"CONC_OUTPUT", "CONCENTRATION_OUTPUT", "OUTPUT_CONC", "OUTPUT_CONCENTRATION"}, &O::OUT_CONC),
      sw({"VOL_RES_OUTPUT", "VOLUME_RESIDUAL_OUTPUT", "OUTPUT_VOLUME_RESIDUAL", "VOLUME_BALANCE_OUTPUT",
          "OUTPUT_VOLUME_BALANCE"},
         &O::OUT_VOL_RES),
      sw({"STREAMWISE_CURVATURE_OUTPUT", "OUTPUT_STREAMWISE_CURVATURE"}, &O::OUT_STREAM_CURV),
      sw({"VELOCITY_RESIDUALS_OUTPUT", "OUTPUT_VELOCITY_RESIDUALS"}, &O::OUT_VEL_RES),
      sw({"PRESSURE_RESIDUALS_OUTPUT", "OUTPUT_PRESSURE_RESIDUALS"}, &O::OUT_PRES_RES),
      sw({"PRESSURE_GRADIENT_OUTPUT", "WATER_PRES_GRAD_OUTPUT", "OUTPUT_PRESSURE_GRADIENT", "PRES_GRAD_OUTPUT"},
         &O::OUT_PRES_GRAD),
      sw({"PRESSURE_CORRECTION_GRADIENT_OUTPUT", "PRES_COR_GRAD_OUTPUT", "OUTPUT_PRES_COR_GRAD",
          "OUTPUT_PRESSURE_CORRECTION_GRADIENT"},
         &O::OUT_PRESCOR_GRAD),
      sw({"PRESSURE_CORRECTION_OUTPUT", "PRES_COR_OUTPUT", "OUTPUT_PRES_COR", "OUTPUT_PRESSURE_CORRECTION"},
         &O::OUT_PRESCOR),
      sw({"VELOCITY_GRADIENT_OUTPUT", "OUTPUT_VELOCITY_GRADIENT"}, &O::OUT_VEL_GRAD),
      sw({"WATER_LEVEL_GRADIENT_OUTPUT", "OUTPUT_WATER_LEVEL_GRADIENT"}, &O::OUT_WSE_GRAD),
      sw({"VELOCITY_CURVATURE_OUTPUT", "OUTPUT_VELOCITY_CURVATURE"}, &O::OUT_VEL_CURV),
      sw({"PRED_CUR_VEL_OUTPUT", "PREDICTED_CURRENT_VELOCITY_OUTPUT"}, &O::OUT_PRED_VEL),
      sw({"PREDICTED_WATER_LEVEL_OUTPUT", "PREDICTED_WATER_ELEVATION_OUTPUT", "PRED_WATER_LEVEL_OUTPUT"},
         &O::OUT_PRED_WSE),
      sw({"PRED_WATER_DEPTH_OUTPUT", "PREDICTED_TOTAL_WATER_DEPTH_OUTPUT", "PREDICTED_WATER_DEPTH_OUTPUT"},
         &O::OUT_PRED_DEPTH),
      sw({"TOTAL_DEPTH_OUTPUT", "WATER_DEPTH_OUTPUT", "TOTAL_WATER_DEPTH_OUTPUT", "OUTPUT_WATER_DEPTH"}, &O::OUT_DEPTH),
      sw({"PRESSURE_OUTPUT", "WATER_PRESSURE_OUTPUT", "OUTPUT_PRESSURE", "PRES_OUTPUT", "OUTPUT_WATER_PRESSURE"},
         &O::OUT_PRESSURE),
      sw({"TOTAL_VEL_MAG_OUTPUT", "OUTPUT_TOTAL_VELOCITY_MAGNITUDE", "TOTAL_FLUX_VELOCITY_MAG_OUTPUT",
          "TOTAL_FLUX_VEL_MAG_OUTPUT"},
         &O::OUT_TOTAL_VEL_MAG),
      sw({"TOTAL_VEL_OUTPUT", "OUTPUT_TOTAL_VELOCITY", "TOTAL_FLUX_VELOCITY_OUTPUT", "TOTAL_FLUX_VEL_OUTPUT"},
         &O::OUT_TOTAL_VEL),
      sw({"VEL_MAG_OUTPUT", "OUTPUT_VELOCITY_MAGNITUDE", "VELOCITY_MAGNITUDE_OUTPUT"}, &O::OUT_VEL_MAG),
      sw({"GEOMETRY_OUTPUT", "OUTPUT_GEOMETRY", "GEO_CELLS_OUTPUT", "OUTPUT_GEO_CELLS"}, &O::OUT_GEO_CELLS),
      sw({"NODE_TO_CELL_OUTPUT", "OUTPUT_NODE_TO_CELL"}, &O::OUT_NODE2CELL),
      sw({"CELL_TO_NODE_OUTPUT", "OUTPUT_CELL_TO_NODE"}, &O::OUT_CELL2NODE),
      sw({"CELL_TO_CELL_OUTPUT", "OUTPUT_CELL_TO_CELL"}, &O::OUT_CELL2CELL),
      sw({"CELL_AREA_OUTPUT", "OUTPUT_CELL_AREA", "OUTPUT_AREA", "AREA_OUTPUT"}, &O::OUT_AREA),

      // Save points.
      {{"SAVE_POINT_LABEL"}, save_point_label},
      {{"SAVE_POINT_BEGIN"}, save_point_block},
      {{"SAVE_POINT"}, save_point_card},
      {{"HYDRO_OUTPUT_INTERVAL", "FLOW_OUTPUT_INTERVAL"}, save_point_interval, 1},
      {{"SEDIMENT_OUTPUT_INTERVAL"}, save_point_interval, 2},
      {{"SALINITY_OUTPUT_INTERVAL", "SALT_OUTPUT_INTERVAL"}, save_point_interval, 3},
      {{"WAVE_OUTPUT_INTERVAL", "WAVES_OUTPUT_INTERVAL"}, save_point_interval, 4},
      {{"MORPHOLOGY_OUTPUT_INTERVAL", "MORPH_OUTPUT_INTERVAL"}, save_point_interval, 5},

      // Observation cells: begin, increment and end cards of the four kinds.
      {{"ELEV_OBS_CELLS_BEGIN", "HYDRO_OBS_CELLS_BEGIN", "TIME_SERIES_OBS_CELLS_BEGIN"}, obs_begin, 1},
      {{"FLOW_OBS_CELLS_BEGIN"}, obs_begin, 2},
      {{"Q_TRANS_OBS_CELLS_BEGIN"}, obs_begin, 3},
      {{"BED_OBS_CELLS_BEGIN"}, obs_begin, 4},
      {{"TIME_SERIES_INCREMENT"}, obs_increment, 1},
      {{"FLOW_RATE_INCREMENT"}, obs_increment, 2},
      {{"Q_TRANS_RATE_INCREMENT"}, obs_increment, 3},
      {{"BED_COMPOSITION_INCREMENT"}, obs_increment, 4},
      {{"ELEV_OBS_CELLS_END", "END"}, accepted},
      {{"FLOW_OBS_CELLS_END"}, accepted},
      {{"Q_TRANS_OBS_CELLS_END"}, accepted},
      {{"BED_OBS_CELLS_END"}, accepted},

      // Cards of earlier versions, accepted without effect.
      {{"GLBL_CONC_CAPAC_OUTPUT", "GLBL_CONCENTRATION_OUTPUT", "U_TIME_SERIES_OUTPUT", "V_TIME_SERIES_OUTPUT",
        "ETA_TIME_SERIES_OUTPUT", "X_FLOW_RATE_OUTPUT", "Y_FLOW_RATE_OUTPUT", "QX_TRANS_RATE_OUTPUT",
        "QY_TRANS_RATE_OUTPUT"},
       accepted},
      {{"WAVE_DISSIP_COEF_OUTPUT", "WAVE_DISSIP_COEFF_OUTPUT", "WAVE_FRAC_BREAK_OUTPUT", "BEDLOAD_VELOCITY_OUTPUT",
        "OUTPUT_BEDLOAD_VELOCITY", "BED_LOAD_VELOCITY_OUTPUT", "OUTPUT_BED_LOAD_VELOCITY",
        "SEDIMENT_CORRECTION_SUSPENDED_OUTPUT", "OUTPUT_SEDIMENT_CORRECTION_SUSPENDED",
        "SEDIMENT_CORRECTION_TOTAL_OUTPUT", "OUTPUT_SEDIMENT_CORRECTION_TOTAL", "ADAPTATION_LENGTH_BED_OUTPUT",
        "OUTPUT_ADAPTATION_BED_TOTAL", "ADAPTATION_LENGTH_SUSPENDED_OUTPUT", "OUTPUT_ADAPTATION_SUSPENDED_TOTAL",
        "ADAPTATION_LENGTH_TOTAL_OUTPUT", "OUTPUT_ADAPTATION_LENGTH_TOTAL", "CONC_SUSP_OUTPUT", "OUTPUT_CONC_SUSP",
        "OUTPUT_CONCENCTRATION_SUSPENDED", "CELL_FROM_CELL_OUTPUT", "OUTPUT_CELL_FROM_CELL"},
       accepted_boolean},
  };
  return table;
}

}  // namespace

// A linear search with exact comparison. On false nothing has been read or changed, so the card
// loop can offer the same card to another reader.
bool OUT_CARDS(Model& m, CardStream& cards) {
  const std::string& c = cards.CARDNAME;
  for (const OutCard& card : out_card_table())
    for (std::string_view key : card.keys)
      if (c == key) {
        // The row is passed along because the handler has no other way to know its series, group,
        // kind or switch.
        card.read(m, cards, card);
        // Leaves at once: the handler may have moved the stream on, and `c` refers to the stream's
        // own card name, so comparing further rows with it could run a second handler.
        return true;
      }
  // Not an error here; what becomes of an unknown card is up to the caller.
  return false;
}

// Gives the keywords as owned strings, series cards before file cards, as the table has them. For
// OUT_GROUP_SEDFRAC these are "SEDMIX_OUT_TIMES_LIST", "FRAC_OUT_TIMES_LIST" and
// "SEDMIX_OUT_FILE"; a number that no group has gives an empty list.
std::vector<std::string> OUT_GROUP_CARDS(int group) {
  std::vector<std::string> keys;
  // The handler is tested along with the index because other cards use the same numbers:
  // TIME_SERIES_1, HYDRO_OUTPUT_INTERVAL and TIME_SERIES_INCREMENT all carry 1 without speaking of
  // a solution group.
  for (const OutCard& card : out_card_table())
    if ((card.read == file_card || card.read == series_card) && card.index == group)
      for (std::string_view key : card.keys) keys.emplace_back(key);
  return keys;
}
