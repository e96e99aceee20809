// Sub-blocks of a boundary block: flux, water level, velocity, and the constituents of a
// tidal string (named constituents, harmonics, or those of one station of a tidal
// station database).
//
// Directions and water-level gradients on the cards are in map terms (degrees, map
// axes) and stay so in the block's records: the grid angle may still change after the
// cards (a grid file gives its own), so the set-up turns them into the grid's
// convention once the grid is read.
#include <cmath>
#include <fstream>
#include <vector>

#include "boundaries/bnd_block.h"
#include "boundaries/bnd_cards_lib.h"
#include "boundaries/tide_lib.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/unitconv_lib.h"

namespace {

// Applied where degrees are implied: speeds of the constituent table and phases of the station
// database. Phases and speeds typed on cards go through unit_factor instead, because their unit
// can be chosen.
constexpr float DEG2RAD = 0.017453292f;

// The line number is taken at the moment of the call, so this must run before the loop reads on;
// each block calls it while setting up its BndLines, and later messages then point to where the
// block began.
std::string sub_block(const CardStream& cards, const char* begin) {
  return std::string(begin) + " sub-block (line " + fmt_i0(cards.line_number()) + ")";
}

float scalar(CardStream& cards, const char* defunit, const char* intunit) {
  float v = 0.0f;
  // The status is not passed on: a caller gets v as CARD_SCALAR leaves it, which is 0 unless it
  // was set.
  int status = 0;
  CARD_SCALAR(cards, defunit, intunit, v, status);
  return v;
}

void on_off(CardStream& cards, bool& flag) {
  int status = 0;
  CARD_BOOLEAN(cards, flag, status);
}

// The data cards of the flux, level and velocity blocks all come through here, so each is handed
// the same parameter file and flow path of the model.
void dataset(Model& m, CardStream& cards, std::string& file, std::string& path) {
  CARD_DATASET(cards, m.tav.PARAMS_FILE, m.tav.FLOWPATH, file, path);
}

// Units words of the flux values, each code with its accepted words.
int flux_units(const std::string& w) {
  // The words are matched exactly, case included. A bare "!" or "#" counts as per cell because
  // FLUX_BLOCK takes the token after a constant flux as its units, and that token may be the start
  // of a comment.
  static const std::vector<std::pair<int, std::vector<std::string>>> table = {
      {0, {"m^3/s/cell", "m^3/sec/cell", "CUBIC_METERS_PER_SECOND_PER_CELL", "!", "#"}},
      {1, {"m^3/s", "m^3/s/boundary", "m^3/sec", "m^3/sec/boundary", "CUBIC_METERS_PER_SECOND_PER_BOUNDARY"}},
      {2, {"ft^3/s", "ft^3/sec", "ft^3/s/boundary", "ft^3/sec/boundary", "CUBIC_FEET_PER_SECOND_PER_BOUNDARY"}},
      {3, {"ft^3/s/cell", "ft^3/sec/cell", "CUBIC_FEET_PER_SECOND_PER_CELL"}},
  };
  for (const auto& [code, words] : table)
    for (const std::string& x : words)
      if (x == w) return code;
  // No valid code is negative, so FLUX_BLOCK can test for < 0 and stop with the list of units.
  return -1;
}

// Exact, case-sensitive comparison; a card word in another case falls through to the unknown
// branch of its loop.
bool is_one_of(const std::string& w, std::initializer_list<const char*> words) {
  for (const char* x : words)
    if (w == x) return true;
  return false;
}

}  // namespace

// Cards may come in any order: units are only collected in the loop and turned into a code after
// it. Each data card sets ITYPE to 1 and QTYPE to its kind (1 constant, 2 curve in time, 3 rating
// curve), so of several data cards the last decides. ITYPE still 0 at the end means that no data
// card was met.
void FLUX_BLOCK(Model& m, CardStream& cards, FLUX_BLOCK_OUT& out) {
  out.ITYPE = 0;
  std::string units = "m^3/s/cell";
  bool units_given = false;
  BndLines lines(cards, sub_block(cards, "FLUX_BEGIN"), {"FLUX_BOUNDARY_END", "FLUX_END", "END"});
  std::string w;
  while (lines.next(w)) {
    if (is_one_of(w, {"RATING_CURVE", "STAGE_FLOW_CURVE", "STAGE_FLUX_CURVE"})) {
      dataset(m, cards, out.QFILE, out.QPATH);
      out.QTYPE = 3;
      out.ITYPE = 1;
    } else if (is_one_of(w, {"FLUX_CONSTANT", "FLUX_VALUE", "VALUE"})) {
      out.QCONST = bnd_real(cards, 1);
      const auto toks = bnd_tokens(cards);
      // Token 0 is the card, 1 the value, 2 the optional units. "FLUX_VALUE 12.5 m^3/s" gives code
      // 1; "FLUX_VALUE 12.5 ! note" makes units "!", which flux_units maps to code 0, and
      // units_given stays false since a comment is no choice of units.
      if (toks.size() > 2 && !toks[2].empty && !toks[2].text.empty()) {
        units = toks[2].text;
        units_given = !bnd_is_comment(units);
      }
      out.QTYPE = 1;
      out.ITYPE = 1;
    } else if (is_one_of(w, {"FLUX_CURVE", "FLUX_DATA", "FLUX_TIMESERIES", "CURVE"})) {
      dataset(m, cards, out.QFILE, out.QPATH);
      out.QTYPE = 2;
      out.ITYPE = 1;
    } else if (is_one_of(w, {"FLUX_UNITS", "UNITS"})) {
      units = bnd_text(cards, 1);
      units_given = true;
    } else if (is_one_of(w, {"INFLOW_DIRECTION", "INFLOW_ANGLE", "ANGLE", "DIRECTION", "POSITIVE_FLOW_DIRECTION"})) {
      out.QANGLE = bnd_direction(cards);
    } else if (is_one_of(w, {"CONVEYANCE_COEFFICIENT", "CONVEYANCE_COEF", "CONVEYANCE"})) {
      // BNDRIVER_VEL raises the depth at each face to the power held in the string's field of this
      // name and divides by Manning's n to share out the discharge. At 4 m the limits 0.5 and 1.0
      // give 2 and 4, so a larger value sends more of the flow to the deep faces.
      out.CONVCOEF = bnd_real_limited(cards, 1, 0.5f, 1.0f);
    } else if (is_one_of(w, {"TEMPORAL_INTERPOLATION_ORDER", "ORDER", "ORDER_INTERP"})) {
      out.IORDER = bnd_int_limited(cards, 1, 1, 3);
    } else if (w == "TIME_SMOOTH_ITER") {
      out.SMOOTHITER = bnd_int_limited(cards, 1, 0, 3);
    } else if (w == "TIME_SMOOTH_WIDTH") {
      out.SMOOTHWIDTH = bnd_int_limited(cards, 1, 0, 9);
    } else {
      lines.unknown(w);
    }
  }
  // Options alone, such as a direction or units, do not make a flux boundary, so a block holding
  // nothing else ends the reading here.
  if (out.ITYPE == 0)
    DIAG_PRINT_ERROR("Input flux data must be specified for flux block", "  " + lines.what());
  // A rating curve gives the discharge of the whole string unless its units say
  // otherwise: per cell it would grow with the number of the string's cells.
  if (out.QTYPE == 3 && !units_given) units = "m^3/s/boundary";
  // Whichever of the value line and the units card came last has set the word by now. Without any
  // units a constant or a curve gets code 0 (per cell) and a rating curve code 1 (whole string).
  out.IUNITS = flux_units(units);
  if (out.IUNITS < 0)
    DIAG_PRINT_ERROR("Unrecognized Flux Units", " Optional units are:", "  CUBIC_METERS_PER_SECOND_PER_CELL",
                     "  CUBIC_METERS_PER_SECOND_PER_BOUNDARY", "  CUBIC_FEET_PER_SECOND_PER_BOUNDARY",
                     "  " + lines.what() + ": " + units);
}

// The source cards each set ITYPE: 3 for a constant or a single curve, 4 for a data set, 7 for a
// parent solution, 2 for constituents, 9 for the tidal database. The last one read wins. A block
// with options only leaves ITYPE at 0 without a message, unlike the flux block, so the caller has
// to allow for 0.
void WSE_BLOCK(Model& m, CardStream& cards, WSE_BLOCK_OUT& out) {
  out.ITYPE = 0;
  BndLines lines(cards, sub_block(cards, "WSE_BEGIN"), {"WSE_BOUNDARY_END", "WSE_END", "WSE_FORCING_END", "END"});
  std::string w;
  while (lines.next(w)) {
    if (is_one_of(w, {"WSE_CONSTANT", "WSE_VALUE", "VALUE"})) {
      out.WSECONST = scalar(cards, "m", "m");
      out.ITYPE = 3;
      // Cleared by the data cards so that a WSE_CONSTITUENTS TIDAL line earlier in the block does
      // not leave the string marked as tidal.
      out.ISTIDAL = false;
      // A constant and a curve share ITYPE 3; order 0 lies outside the 1 to 3 asked of
      // TIME_INTERP_ORDER and so marks the constant. That card placed after the constant would
      // overwrite the 0.
      out.IORDER = 0;
    } else if (is_one_of(w, {"WSE_CURVE", "CURVE"})) {
      dataset(m, cards, out.WSEFILE, out.WSEPATH);
      out.ITYPE = 3;
      out.ISTIDAL = false;
    } else if (is_one_of(w, {"WSE_DATA", "WSE_DATASET", "DATASET", "DATA", "CURVES"})) {
      dataset(m, cards, out.WSEFILE, out.WSEPATH);
      out.ITYPE = 4;
      out.ISTIDAL = false;
    } else if (is_one_of(w, {"WSE_OUTPUT", "OUT", "OUTPUT"})) {
      on_off(cards, out.WSEOUT);
    } else if (is_one_of(w, {"WSE_OUTPUT_FILE", "OUTPUT_FILE"})) {
      out.WSEOUTFILE = bnd_text(cards, 1);
      // Naming a file also switches the output on, so no separate WSE_OUTPUT card is needed; one
      // that follows can still set the flag again.
      out.WSEOUT = true;
    } else if (is_one_of(w, {"WSE_NEST", "WSE_PARENT", "SIMULATION", "SOLUTION", "WSE_SOLUTION"})) {
      out.ITYPE = 7;
      out.ISTIDAL = false;
    } else if (w == "INTERPOLATION_METHOD") {
      const std::string v = bnd_text(cards, 1);
      if (v == "PIECEWISE_POLYNOMIAL" || v == "PWP") {
        out.INTERPMETHOD = 1;
      } else if (v == "CUBIC_SPLINE" || v == "CS") {
        out.INTERPMETHOD = 2;
        DIAG_PRINT_WARNING("INTERPOLATION_METHOD " + v + " has no effect (line " + fmt_i0(cards.line_number()) + ")",
                           "  Boundary series are interpolated by piecewise polynomials");
      } else {
        bnd_bad_card(cards, "Valid options are PIECEWISE_POLYNOMIAL (PWP) and CUBIC_SPLINE (CS)");
      }
    } else if (w == "TIME_INTERP_ORDER") {
      out.IORDER = bnd_int_limited(cards, 1, 1, 3);
      // Giving an order also selects piecewise polynomials, replacing a CUBIC_SPLINE chosen
      // earlier in the block.
      out.INTERPMETHOD = 1;
    } else if (w == "TIME_SMOOTH_ITER") {
      out.SMOOTHITER = bnd_int_limited(cards, 1, 0, 10);
    } else if (w == "TIME_SMOOTH_WIDTH") {
      out.SMOOTHWIDTH = bnd_int_limited(cards, 1, 0, 9);
    } else if (is_one_of(w, {"SPACE_SMOOTH_ITER", "SPACE_SMOOTH_ITERATIONS", "SPACIAL_SMOOTHING_ITERATIONS",
                             "SMOOTHING_ITERATIONS", "SMOOTH_ITERATIONS", "SMOOTHING_ITER"})) {
      out.SPACEITER = bnd_int(cards, 1);
    } else if (is_one_of(w, {"SPACE_SMOOTH_WIDTH", "SPACAIAL_SMOOTHING_WIDTH", "SMOOTHING_WIDTH", "SMOOTH_WIDTH"})) {
      // As given: the smoother itself takes an even width as the next odd one.
      out.SPACEWIDTH = bnd_int(cards, 1);
    } else if (is_one_of(w, {"WSE_OFFSET", "OFFSET_WSE", "OFFSET"})) {
      out.WSEOFFSET = scalar(cards, "m", "m");
    } else if (is_one_of(w, {"WSE_ADJUSTMENT", "ADJUSTMENT", "WIND_WAVE_CORRECTION", "WIND_WAVE_ADJUSTMENT",
                             "CORRECTION"})) {
      on_off(cards, out.WSEFORCECORR);
    } else if (w == "WSE_GRADIENTS") {
      out.WSEGRADX = bnd_real(cards, 1);
      out.WSEGRADY = bnd_real(cards, 2);
      // Records that the card was present, so gradients given as 0 0 can be told from none given.
      out.HASGRAD = true;
    } else if (w == "WSE_CONSTITUENTS") {
      const std::string v = bnd_text(cards, 1);
      if (v == "TIDAL_CONSTITUENTS" || v == "TIDAL") {
        // Tidal and harmonic constituents share ITYPE 2 and differ in ISTIDAL alone. This card
        // only states the kind; the constituents themselves are read by TIDAL_BLOCK,
        // HARMONIC_BLOCK or TSTA_BLOCK into a record of their own.
        out.ITYPE = 2;
        out.ISTIDAL = true;
      } else if (v == "HARMONIC_CONSTITUENTS" || v == "HARMONIC") {
        out.ITYPE = 2;
        out.ISTIDAL = false;
      } else if (v == "TIDAL_DATABASE") {
        out.ITYPE = 9;
      } else {
        DIAG_PRINT_ERROR("Invalid value for card WSE_CONSTITUENTS", "  Valid options are:", "    TIDAL_CONSTITUENTS",
                         "    HARMONIC_CONSTITUENTS", "    TIDAL_DATABASE",
                         "  Line " + fmt_i0(cards.line_number()) + ": " + rtrim(cards.current_line()));
      }
    } else if (is_one_of(w, {"TEMPORAL_INTERPOLATION_ORDER", "ORDER", "ORDER_INTERP"})) {
      // These words set the order in the flux and velocity blocks but not here, so the message
      // names the card that does.
      lines.unknown(w, "  The order of the time interpolation of water levels is TIME_INTERP_ORDER");
    } else {
      lines.unknown(w);
    }
  }
}

// Works like WSE_BLOCK, with separate fields ending in VEL so that velocities can be smoothed and
// interpolated differently from levels. The sources are a data set (5), a parent solution (8) and
// the tidal database (9); there is no card for a constant, and without a source ITYPE stays 0.
void VEL_BLOCK(Model& m, CardStream& cards, VEL_BLOCK_OUT& out) {
  out.ITYPE = 0;
  BndLines lines(cards, sub_block(cards, "VEL_BEGIN"), {"VEL_BOUNDARY_END", "VEL_END", "VEL_FORCING_END", "END"});
  std::string w;
  while (lines.next(w)) {
    if (is_one_of(w, {"VEL_DATA", "VEL_DATASET", "DATASET", "DATA", "CURVES"})) {
      dataset(m, cards, out.VELFILE, out.VELPATH);
      out.ITYPE = 5;
    } else if (is_one_of(w, {"VEL_NEST", "VEL_PARENT", "SIMULATION", "SOLUTION", "VEL_SOLUTION"})) {
      out.ITYPE = 8;
    } else if (is_one_of(w, {"VEL_OUTPUT", "OUT", "OUTPUT"})) {
      on_off(cards, out.VELOUT);
    } else if (is_one_of(w, {"VEL_OUTPUT_FILE", "OUTPUT_FILE"})) {
      out.VELOUTFILE = bnd_text(cards, 1);
      out.VELOUT = true;
    } else if (is_one_of(w, {"TEMPORAL_INTERPOLATION_ORDER", "ORDER", "ORDER_INTERP"})) {
      out.IORDERVEL = bnd_int_limited(cards, 1, 1, 3);
    } else if (w == "TIME_SMOOTH_ITER") {
      out.SMOOTHITERVEL = bnd_int_limited(cards, 1, 0, 10);
    } else if (w == "TIME_SMOOTH_WIDTH") {
      out.SMOOTHWIDTHVEL = bnd_int_limited(cards, 1, 0, 9);
    } else if (is_one_of(w, {"SPACE_SMOOTH_ITER", "SPACE_SMOOTH_ITERATIONS", "SPACIAL_SMOOTHING_ITERATIONS",
                             "SMOOTHING_ITERATIONS", "SMOOTH_ITERATIONS", "SMOOTHING_ITER"})) {
      out.SPACEITERVEL = bnd_int(cards, 1);
    } else if (is_one_of(w, {"SPACE_SMOOTH_WIDTH", "SPACAIAL_SMOOTHING_WIDTH", "SMOOTHING_WIDTH", "SMOOTH_WIDTH"})) {
      out.SPACEWIDTHVEL = bnd_int(cards, 1);
    } else if (is_one_of(w, {"VEL_CONSTITUENTS", "CONSTITUENTS", "VELOCITY_CONSTITUENTS"})) {
      // The database is the one source of velocity constituents, so any other word is reported
      // before the type is set.
      if (bnd_text(cards, 1) != "TIDAL_DATABASE")
        DIAG_PRINT_ERROR("Invalid value for card VEL_CONSTITUENTS", "  Only valid options is:", "    TIDAL_DATABASE",
                         "  Line " + fmt_i0(cards.line_number()) + ": " + rtrim(cards.current_line()));
      out.ITYPE = 9;
    } else {
      lines.unknown(w);
    }
  }
}

namespace {

// Named constituents in line order, each once: a later line for the same constituent
// replaces its values, with a warning.
struct NamedList {
  std::vector<int> index;  // table positions 1..37
  // Parallel to `index`, one entry for each constituent, and still in the units of their source:
  // fill_named applies the factors.
  std::vector<float> amp, phase;

  void add(const CardStream& cards, const TIDE_LIB& t, const std::string& name, float a, float p) {
    const int i = tide_index(t, name);
    // Positions count from 1 and 0 means not found. A 0 must not get into the list, since
    // fill_named subtracts 1 from each position to index the table.
    if (i == 0)
      bnd_bad_card(cards, "Unknown tidal constituent: " + name + " (names are upper case, as M2, K1, LDA2)");
    // Replacing in place keeps the three vectors equally long and the order unchanged: M2 0.5, S2
    // 0.2, M2 0.6 gives M2 0.6, S2 0.2 and a count of 2.
    for (std::size_t k = 0; k < index.size(); ++k)
      if (index[k] == i) {
        DIAG_PRINT_WARNING("Tidal constituent " + name + " is listed twice (line " + fmt_i0(cards.line_number()) +
                               ")",
                           "  The values of the later line are kept");
        amp[k] = a;
        phase[k] = p;
        return;
      }
    index.push_back(i);
    amp.push_back(a);
    phase.push_back(p);
  }
};

// Fills the named constituents: amplitudes and phases times their unit factors,
// speeds from the table in rad/h. F and VU follow after the card loop.
void fill_named(TIDAL_BLOCK_OUT& out, const TIDE_LIB& t, const NamedList& list, float a, float p) {
  const int n = static_cast<int>(list.index.size());
  out.NCON = n;
  out.NAME.allocate(n);
  out.AMP.allocate(n);
  out.PHASE.allocate(n);
  out.SPEED.allocate(n);
  for (int k = 1; k <= n; ++k) {
    // Two shifts meet here: the output arrays and the stored table positions count from 1, the
    // vectors and the table itself from 0.
    const std::size_t j = static_cast<std::size_t>(list.index[static_cast<std::size_t>(k - 1)] - 1);
    out.NAME(k) = t.NAME[j];
    out.AMP(k) = a * list.amp[static_cast<std::size_t>(k - 1)];
    out.PHASE(k) = p * list.phase[static_cast<std::size_t>(k - 1)];
    // The table holds degrees per hour: M2 at about 28.984 becomes about 0.5059 rad/h.
    out.SPEED(k) = t.SPEED[j] * DEG2RAD;
  }
}

// Converts the value 1 in place, which yields the factor itself: "deg" to "rad" gives about
// 0.01745. This holds only for units that differ by a factor, not by an offset.
float unit_factor(const std::string& from, const char* to) {
  float f = 1.0f;
  UNITCONV_VAR(from, to, f);
  return f;
}

// A unit word of a constituent block: one the unit table does not know, or one of
// another kind than `to`, stops the run naming the card and its line.
std::string unit_word(CardStream& cards, const char* to) {
  // The word is checked now, while the card is still the current line, but converted only after
  // the loop.
  const std::string u = bnd_text(cards, 1);
  card_check_units(cards, u, to);
  return u;
}

}  // namespace

// Units are applied once, after the loop, so a units card holds for all constituents of the block,
// those listed above it included. With the default degrees, a phase of 90 is stored as 1.5708. A
// block without a CONSTITUENT card ends with NCON 0 and no message.
void TIDAL_BLOCK(Model& m, CardStream& cards, TIDAL_BLOCK_OUT& out) {
  const TIDE_LIB t = TIDAL_DATA(0);  // names and speeds; the year's factors come later
  std::string ampunit = "m", phaseunit = "deg";
  out.ITYPE = 2;
  out.NCON = 0;
  NamedList list;
  BndLines lines(cards, sub_block(cards, "TIDAL_CONSTITUENTS_BEGIN"),
                 {"TIDAL_CONSTITUENTS_END", "TIDAL_END", "END"});
  std::string w;
  while (lines.next(w)) {
    if (w == "AMPLITUDE_UNITS") {
      ampunit = unit_word(cards, "m");
    } else if (w == "PHASE_UNITS") {
      phaseunit = unit_word(cards, "rad");
    } else if (w == "INCIDENT_ANGLE" || w == "INCIDENT_DIRECTION") {
      out.INCANGLE = bnd_direction(cards);
    } else if (w == "CONSTITUENT") {
      const std::string name = bnd_text(cards, 1);
      list.add(cards, t, name, bnd_real(cards, 2), bnd_real(cards, 3));
    } else {
      lines.unknown(w);
    }
  }
  fill_named(out, t, list, unit_factor(ampunit, "m"), unit_factor(phaseunit, "rad"));
}

// Takes the speeds from the cards rather than from the table, so any period can be forced. Nothing
// is merged: two lines with the same speed stay two harmonics, where TIDAL_BLOCK would replace the
// first.
void HARMONIC_BLOCK(Model& m, CardStream& cards, TIDAL_BLOCK_OUT& out) {
  std::string ampunit = "m", phaseunit = "deg", speedunit = "deg";
  out.ITYPE = 2;
  out.NCON = 0;
  std::vector<float> speed, amp, phase;
  BndLines lines(cards, sub_block(cards, "HARMONIC_CONSTITUENTS_BEGIN"),
                 {"HARMONIC_CONSTITUENTS_END", "HARMONIC_END", "END"});
  std::string w;
  while (lines.next(w)) {
    if (w == "AMPLITUDE_UNITS") {
      ampunit = unit_word(cards, "m");
    } else if (w == "PHASE_UNITS") {
      phaseunit = unit_word(cards, "rad");
    } else if (w == "SPEED_UNITS") {
      // Only the angle is converted; the time part of the speed stays as typed. With the default
      // unit a speed of 30 is stored as 0.5236.
      speedunit = unit_word(cards, "rad");
    } else if (w == "INCIDENT_ANGLE" || w == "INCIDENT_DIRECTION") {
      out.INCANGLE = bnd_direction(cards);
    } else if (w == "HARMONIC" || w == "CONSTITUENT") {
      // The three vectors grow together on each line, so that entry j of each belongs to the same
      // harmonic.
      speed.push_back(bnd_real(cards, 1));
      amp.push_back(bnd_real(cards, 2));
      phase.push_back(bnd_real(cards, 3));
    } else {
      lines.unknown(w);
    }
  }
  const float a = unit_factor(ampunit, "m"), p = unit_factor(phaseunit, "rad"), s = unit_factor(speedunit, "rad");
  const int n = static_cast<int>(speed.size());
  out.NCON = n;
  // Harmonics have no names; this drops any that the record still held.
  out.NAME.deallocate();
  out.AMP.allocate(n);
  out.PHASE.allocate(n);
  out.SPEED.allocate(n);
  for (int k = 1; k <= n; ++k) {
    const auto j = static_cast<std::size_t>(k - 1);
    out.AMP(k) = a * amp[j];
    out.PHASE(k) = p * phase[j];
    out.SPEED(k) = s * speed[j];
  }
}

namespace {

// The warning in TSTA_BLOCK spells this number out in its text, so both have to change together.
constexpr int MAX_STATIONS = 1000;

// One station line: number, name, id, latitude, longitude, then phase and amplitude of
// each constituent of the table.
struct StationLine {
  std::string name;
  int id = 0;
  double lat = 0.0, lon = 0.0;
  // The tokens after the longitude, left unread until the station is chosen.
  FreeReader rest{std::vector<FreeToken>{}};
};

// Reads the five leading fields and hands the remaining tokens to s.rest, so stations that are
// passed over cost no parsing of their constituents. The running number must be there but is not
// kept. False when a field is missing or unreadable.
bool read_station_head(const std::string& line, StationLine& s) {
  FreeReader rd(line);
  int number = 0;
  if (!rd.read(number) || !rd.read(s.name) || !rd.read(s.id) || !rd.read(s.lat) || !rd.read(s.lon)) return false;
  std::vector<FreeToken> rest(rd.tokens().begin() + static_cast<long>(rd.position()), rd.tokens().end());
  s.rest = FreeReader(std::move(rest));
  return true;
}

// Phase comes before amplitude in each pair, and all TIDE_NCON pairs must be present. On false the
// arrays may be partly filled, so the caller has to test the result before using them.
bool read_station_pairs(StationLine& s, std::array<float, TIDE_NCON>& phase, std::array<float, TIDE_NCON>& amp) {
  for (int k = 0; k < TIDE_NCON; ++k)
    if (!s.rest.read(phase[static_cast<std::size_t>(k)]) || !s.rest.read(amp[static_cast<std::size_t>(k)]))
      return false;
  return true;
}

}  // namespace

// Works in three steps: the cards say which station and which constituents are wanted, the
// database is searched for that station, and its values go through NamedList and fill_named into
// the same kind of record that TIDAL_BLOCK fills.
void TSTA_BLOCK(Model& m, CardStream& cards, TIDAL_BLOCK_OUT& out) {
  const TIDE_LIB t = TIDAL_DATA(0);
  out.ITYPE = 2;
  out.STANAME.clear();
  out.NCON = 0;
  int staid = 0;
  // -999 stands for not given; a search by position needs both coordinates.
  double lon = -999.0, lat = -999.0;
  std::string dbname = "station_database.txt", dbpath, dbfile;
  std::vector<std::string> wanted;
  BndLines lines(cards, sub_block(cards, "TIDAL_STATION_BEGIN"), {"TIDAL_STATION_END", "STATION_END", "END"});
  std::string w;
  while (lines.next(w)) {
    if (w == "DATABASE_NAME" || w == "STATION_DATABASE") {
      dbname = bnd_text(cards, 1);
    } else if (w == "DATABASE_PATH") {
      // Put in front of the name with no separator added, so the path has to end in its own:
      // "data/" gives "data/station_database.txt". Neither card counts once DATABASE_FILE is
      // given.
      dbpath = bnd_text(cards, 1);
    } else if (w == "DATABASE_FILE" || w == "DATABASE") {
      dbfile = bnd_text(cards, 1);
    } else if (w == "STATION_NAME" || w == "NAME") {
      out.STANAME = bnd_text(cards, 1);
    } else if (w == "STATION_ID" || w == "ID" || w == "ID_NUMBER") {
      staid = bnd_int(cards, 1);
    } else if (w == "LONGITUDE") {
      lon = bnd_real(cards, 1);
    } else if (w == "LATITUDE") {
      lat = bnd_real(cards, 1);
    } else if (w == "CONSTITUENTS") {
      const int n = bnd_int(cards, 1);
      const auto toks = bnd_tokens(cards);
      std::vector<std::string> names;
      // Names start at token 2, after the card and the count, and stop at an unquoted comment:
      // "CONSTITUENTS 2 M2 S2 ! main" yields two names and passes the count check.
      for (std::size_t k = 2; k < toks.size() && !(bnd_is_comment(toks[k].text) && !toks[k].quoted); ++k)
        names.push_back(toks[k].text);
      if (n < 0 || static_cast<std::size_t>(n) != names.size())
        bnd_bad_card(cards, "The count " + fmt_i0(n) + " must equal the number of names on the line (" +
                                fmt_i0(static_cast<long long>(names.size())) + ")");
      // Checked here so that the message can name the card's line, and because the lookup after
      // the search subtracts 1 from the position without testing for 0.
      for (const std::string& nm : names)
        if (tide_index(t, nm) == 0) bnd_bad_card(cards, "Unknown tidal constituent: " + nm);
      // A repeated card replaces the earlier list. A count of 0 leaves the list empty, which
      // selects by amplitude as if the card were absent.
      wanted = names;
    } else if (w == "INCIDENT_ANGLE" || w == "INCIDENT_DIRECTION") {
      out.INCANGLE = bnd_direction(cards);
    } else {
      lines.unknown(w);
    }
  }

  // The database file: DATABASE_FILE names it whole, else the path and the name joined.
  const std::string file = resolve_card_file(m.tav.FLOWPATH, dbfile.empty() ? rtrim(dbpath) + rtrim(dbname) : dbfile);
  std::vector<std::string> text;
  if (!read_text_lines(native_path(file), text))
    DIAG_PRINT_ERROR("Could not find tidal station database file: ", file, "  " + lines.what());

  // One criterion is used, in the order id, name, position. An id of 0 or less counts as not
  // given, and with an id or a name present the coordinates are ignored.
  const bool by_id = staid > 0, by_name = !by_id && !out.STANAME.empty();
  const bool by_place = !by_id && !by_name && std::fabs(lon + 999.0) > 0.001 && std::fabs(lat + 999.0) > 0.001;
  // A lower-case copy for comparing, so that STANAME keeps the spelling of the card when the
  // search is by name. A search by id or position replaces STANAME with the database's own name.
  std::string wanted_name = out.STANAME;
  LOWERCASE(wanted_name);
  bool taken = false, read_ok = false;
  double best = 1.0e6;
  std::array<float, TIDE_NCON> phase{}, amp{};
  int nstations = 0;
  // The first three lines are passed over as no station lines. With no criterion at all the loop
  // does not run and the error below says so.
  for (std::size_t l = 3; l < text.size() && (by_id || by_name || by_place); ++l) {
    StationLine s;
    // The first line without a readable head, a blank one for instance, ends the list; stations
    // after it are not seen.
    if (!read_station_head(text[l], s)) break;
    if (++nstations > MAX_STATIONS) {
      DIAG_PRINT_WARNING("The tidal station database holds more than 1000 stations: " + file,
                         "  Only the first 1000 are searched");
      break;
    }
    if (by_id) {
      if (s.id != staid) continue;
      out.STANAME = s.name;
      taken = true;
      // An id or a name ends the search at its first match, so a later station with the same one
      // is not considered.
      read_ok = read_station_pairs(s, phase, amp);
      break;
    }
    if (by_name) {
      std::string n = rtrim(s.name);
      LOWERCASE(n);
      if (n != rtrim(wanted_name)) continue;
      taken = true;
      read_ok = read_station_pairs(s, phase, amp);
      break;
    }
    // Plain distance in degrees, used for ranking only. Longitudes must follow the database's
    // convention, since -75 and 285 count as 360 apart.
    const double d = std::sqrt((lon - s.lon) * (lon - s.lon) + (lat - s.lat) * (lat - s.lat));
    // Strictly less, so of two stations equally far away the one listed first is kept.
    if (d < best) {
      best = d;
      out.STANAME = s.name;
      taken = true;
      std::array<float, TIDE_NCON> ph{}, am{};
      // read_ok follows the nearest station so far. If its line is incomplete the run stops below,
      // even when a more distant station had been read in full.
      read_ok = read_station_pairs(s, ph, am);
      phase = ph;
      amp = am;
    }
  }
  if (!taken || !read_ok) {
    const std::string why = !(by_id || by_name || by_place) ? "  No station id, name or position is given"
                            : !taken                        ? "  No such station in " + file
                                                            : "  The station line is incomplete in " + file;
    DIAG_PRINT_ERROR("Problem reading Station Constituents", why, "  " + lines.what());
  }

  // Without a list, every constituent of the station with an amplitude of 1 mm or more.
  if (wanted.empty())
    for (int k = 0; k < TIDE_NCON; ++k)
      if (amp[static_cast<std::size_t>(k)] >= 0.001f) wanted.push_back(t.NAME[static_cast<std::size_t>(k)]);
  // Names from the card are kept whatever their amplitude, zero included, and one listed twice
  // comes out once. If no card was given and every amplitude is below 1 mm, the list is empty and
  // NCON becomes 0.
  NamedList list;
  for (const std::string& nm : wanted) {
    const auto j = static_cast<std::size_t>(tide_index(t, nm) - 1);
    list.add(cards, t, nm, amp[j], phase[j]);
  }
  // Database amplitudes are taken as they stand, in metres, and phases as degrees; this block has
  // no unit cards.
  fill_named(out, t, list, 1.0f, DEG2RAD);
}
