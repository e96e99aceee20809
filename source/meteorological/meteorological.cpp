// Meteorological forcing: defaults, cards, set-up, the order of the evaluators in a
// step, the Lagrangian drag, the settings summary, and the rainfall and evaporation
// records with the mean rates of a time step.
#include "meteorological/meteorological.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "input/card_parsers.h"
#include "meteorological/met_cards.h"
#include "meteorological/met_lib.h"
#include "meteorological/windpres_fields.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/omp_team.h"

namespace {

// Length in seconds of one rainfall/evaporation record. RAINEVAP_RATES uses it to turn simulation
// time into a record number.
constexpr double HOUR = 3600.0;

using MetCardFn = std::function<void(Model&, CardStream&)>;
// One row of the card table: the accepted spellings of a card and the handler that reads its
// arguments. The words are views, so they must point at storage that outlives the table, as string
// literals do.
struct MetCard {
  std::vector<std::string_view> words;
  MetCardFn read;
};

// The field-file cards: their inputs are read by the gridded-field set-up.
void field_card(Model& m, CardStream& c, bool wind, int pres, int type) {
  // `pres` has three states: 1 switches the pressure field on, -1 switches it off, and 0 leaves
  // what earlier cards chose. A negative `type` would likewise leave WNDFILETYPE alone. Since each
  // call overwrites these settings, the last field card in the input decides them.
  MET_DEF& t = m.met;
  if (wind) {
    t.WNDFILE = card_words(c, 1).front();
    t.WNDFIELD = true;
    // The card's place is kept so that MET_INIT can quote it when a wind field and a wind curve
    // are both given.
    t.WNDFIELD_CARD = met_card_place(c);
  }
  if (pres == 1) t.PRESFIELD = true;
  // WIND_FLEET_FILE takes this branch, so it cancels a pressure field that an earlier card
  // switched on.
  if (pres == -1) t.PRESFIELD = false;
  if (type >= 0) t.WNDFILETYPE = type;
}

// Every card of the component with its aliases, in the order they are tried.
const std::vector<MetCard>& met_card_table() {
  // A function-local static: the table is built on the first call and the same one is handed out
  // afterwards, so the returned reference stays valid for the rest of the run.
  static const std::vector<MetCard> table = {
      {{"WIND_OUT_TIMES_LIST"},
       [](Model& m, CardStream& c) {
         const int k = met_card_int(c);
         // The range is tested before the store, so OUTLIST never receives an index outside 0 to
         // OUT_NSERIES; 0 passes and means no series.
         if (k < 0 || k > OUT_NSERIES)
           DIAG_PRINT_ERROR("Invalid output time series on card " + c.CARDNAME + ": " + fmt_i0(k),
                            "  The series must be 1 to 4, or 0 for none");
         m.out.OUTLIST(OUT_GROUP_MET).SERIES = k;
       }},
      {{"WIND_REFERENCE_FRAME", "WIND_RELATIVE_VELOCITY"}, met_card_frame},
      {{"WIND_DRAG_COEFFICIENT"}, [](Model& m, CardStream& c) { m.met.WNDDRAGCOEF = met_card_real(c, 0.0f); }},
      {{"WIND_DRAG_SCALE_FACTOR"}, [](Model& m, CardStream& c) { m.met.WNDDRAGCOEF = 0.4f * met_card_real(c, 0.0f); }},
      {{"WIND_FACTOR", "WIND_VELOCITY_FACTOR"}, [](Model& m, CardStream& c) { m.met.METWNDFAC = met_card_real(c, 0.0f); }},
      {{"ANEMOMETER_HEIGHT"}, met_card_anemometer},
      {{"AMBIENT_ATM_PRESSURE", "AMBIENT_ATMOSPHERIC_PRESSURE", "ATMOSPHERIC_PRESSURE", "AMB_ATM_PRESSURE",
        "AMB_ATM_PRES"},
       met_card_ambient},
      {{"WIND_INPUT_CURVE"},
       [](Model& m, CardStream& c) {
         CARD_DATASET(c, m.tav.PARAMS_FILE, m.tav.FLOWPATH, m.met.WNDFILE, m.met.WNDPATH);
         // This switch makes MET_INIT call WINDCURVE_INIT and excludes a wind field or station
         // winds in the same run.
         m.met.WNDCURVE = true;
         m.met.WNDCURVE_CARD = met_card_place(c);
       }},
      {{"WIND_SPEED_CURVE"},
       [](Model& m, CardStream& c) {
         const std::vector<std::string> w = card_words(c, 1);
         m.met.WNDFILE = w[0];
         // Only an h5 file takes a second word, the path inside the file. For another kind of file
         // the speed file goes to WNDFILE and WNDPATH is left for WIND_DIRECTION_CURVE to fill.
         if (FILEEXT(w[0]).compare(0, 2, "h5") == 0 && w.size() > 1) m.met.WNDPATH = w[1];
         m.met.WNDCURVE = true;
         m.met.WNDCURVE_CARD = met_card_place(c);
       }},
      {{"WIND_DIRECTION_CURVE"},
       [](Model& m, CardStream& c) {
         const std::vector<std::string> w = card_words(c, 1);
         // With an h5 file this card sets the same two fields as WIND_SPEED_CURVE, so the later of
         // the two cards wins.
         if (FILEEXT(w[0]).compare(0, 2, "h5") == 0) {
           m.met.WNDFILE = w[0];
           if (w.size() > 1) m.met.WNDPATH = w[1];
         } else {
           // For separate curve files WNDPATH holds a second file name, not a path inside WNDFILE:
           // speed in one, direction in the other. MET_PRINT relies on this pairing for xys files.
           m.met.WNDPATH = w[0];
         }
         m.met.WNDCURVE = true;
         m.met.WNDCURVE_CARD = met_card_place(c);
       }},
      {{"WIND_CURVE_BEGIN"}, WINDCURVE_BLOCK},
      {{"ATM_PRESSURE_INPUT_CURVE", "ATM_PRESSURE_CURVE", "PRESSURE_INPUT_CURVE", "PRESSURE_CURVE"},
       [](Model& m, CardStream& c) {
         // The file is looked for by the pressure-curve set-up, which names it.
         const std::vector<std::string> w = card_words(c, 1);
         m.met.PRESFILE = w[0];
         // The path is cleared when the card gives none, so one left by an earlier pressure card
         // cannot be paired with the new file.
         m.met.PRESPATH = w.size() > 1 ? w[1] : std::string();
         m.met.PRESCURVE = true;
       }},
      {{"OCEANWEATHER_WIND_FILE"}, [](Model& m, CardStream& c) { field_card(m, c, true, 0, 0); }},
      {{"OCEANWEATHER_PRES_FILE", "OCEANWEATHER_PRESSURE_FILE"},
       [](Model& m, CardStream& c) {
         // PRESFILE is stored here because field_card keeps a file name only for wind. The call
         // below then switches the pressure field on and sets file type 0.
         m.met.PRESFILE = card_words(c, 1).front();
         field_card(m, c, false, 1, 0);
       }},
      {{"OCEANWEATHER_XY_FILE"},
       [](Model& m, CardStream& c) {
         m.met.WNDXYFILE = card_words(c, 1).front();
         m.met.WNDXY = true;
         // The coordinates card also selects file type 0, whereas WIND_PRESSURE_XY_FILE further
         // down stores its file and leaves the type as it is.
         m.met.WNDFILETYPE = 0;
       }},
      {{"OCEANWEATHER_BEGIN"}, OCEANWEATHER_BLOCK},
      {{"WIND_FLEET_FILE"}, [](Model& m, CardStream& c) { field_card(m, c, true, -1, 3); }},
      {{"WIND_PRESSURE_SINGLE_FILE", "WIND_PRESSURE_FLEET_FILE", "WIND_AND_PRESSURE_FILE"},
       [](Model& m, CardStream& c) { field_card(m, c, true, 1, 6); }},
      {{"STRESS_PRESSURE_SINGLE_FILE"}, [](Model& m, CardStream& c) { field_card(m, c, true, 1, 7); }},
      {{"WIND_PRESSURE_XY_FILE", "WIND_PRES_XY_FILE", "WIND_PRESSURE_COORDINATES_FILE"},
       [](Model& m, CardStream& c) {
         m.met.WNDXYFILE = card_words(c, 1).front();
         m.met.WNDXY = true;
       }},
      {{"WIND_PRESSURE_GRID_PARAM", "WIND_GRID_PARAMETERS", "STRESS_PRESSURE_GRID_PARAMETERS"}, met_card_grid},
      {{"WIND_PRESSURE_TIME_INCREMENT", "WIND_TIME_INCREMENT", "STRESS_PRESSURE_TIME_INCREMENT"},
       [](Model& m, CardStream& c) {
         int status = 0;
         CARD_SCALAR(c, "sec", "hrs", m.met.WNDTIMEINC, status);
       }},
      {{"WIND_PRESSURE_SINGLE_BEGIN", "WIND_PRESSURE_BEGIN"}, WINDPRESFIELD_BLOCK},
      {{"MET_STATION_BEGIN", "METEOROLOGICAL_STATION_BEGIN", "MET_STA_BEGIN"}, METSTA_BLOCK},
      {{"OUTPUT_WIND_PRESSURE_GRID"},
       [](Model& m, CardStream& c) {
         int status = 0;
         CARD_BOOLEAN(c, m.met.WNDGRIDOUT, status);
       }},
      {{"OUTPUT_WIND_PRESSURE_GRID_FILE"},
       [](Model& m, CardStream& c) {
         m.met.WNDGRIDFILE = card_words(c, 1).front();
         // Naming the file is enough to request the output. It also keeps MET_INIT from putting
         // the output prefix before the name in debug mode.
         m.met.WNDGRIDOUT = true;
       }},
      {{"WIND_SPATIAL_SMOOTHING_ITERATIONS", "WIND_SPATIAL_SMOOTH_ITER"},
       [](Model& m, CardStream& c) { m.met.NSMOOTHWND = card_limit(c, met_card_int(c), 0, 100); }},
      {{"ATM_PRES_SPATIAL_SMOOTHING_ITERATIONS", "ATM_PRES_SPATIAL_SMOOTH_ITER"},
       [](Model& m, CardStream& c) { m.met.NSMOOTHPRES = card_limit(c, met_card_int(c), 0, 100); }},
      {{"RAIN_EVAP_INPUT_CURVE", "PRECIP_EVAP_INPUT_CURVE", "RAIN_EVAP_CURVE", "PRECIP_EVAP_CURVE"},
       [](Model& m, CardStream& c) {
         // A non-empty RAINEVAPFILE is what makes MET_INIT read records. If constant rates are
         // given as well, the file takes precedence, whatever the order of the cards.
         m.met.RAINEVAPFILE = resolve_card_file(m.tav.FLOWPATH, card_words(c, 1).front());
         m.met.PRECIPEVAP = true;
       }},
      // Rates are read from the combined rainfall/evaporation file only: a rain-only or
      // evaporation-only file would be taken for forcing that never reaches the flow.
      {{"RAIN_INPUT_CURVE", "PRECIPITATION_INPUT_CURVE", "RAIN_CURVE", "PRECIPITATION_CURVE", "EVAP_INPUT_CURVE",
        "EVAPORATION_INPUT_CURVE", "EVAP_CURVE", "EVAPORATION_CURVE"},
       [](Model&, CardStream& c) {
         DIAG_PRINT_ERROR("Card not available in this version of the model: " + c.CARDNAME,
                          "  Rainfall and evaporation rates are read from a file of both",
                          "  (card RAIN_EVAP_INPUT_CURVE) or given as constants (RAIN_VALUE,",
                          "  EVAPORATION_VALUE)");
       }},
      {{"RAIN_VALUE", "RAIN", "RAIN_CONSTANT", "PRECIPITATION_CONSTANT", "PRECIPITATION_VALUE"},
       [](Model& m, CardStream& c) {
         int status = 0;
         // The rate is kept in m/hr, the same unit as the file's records, so RAINEVAP_RATES can
         // return either without conversion.
         CARD_SCALAR(c, "m/hr", "m/hr", m.met.RAINRATE, status);
         m.met.PRECIPEVAP = true;
       }},
      {{"EVAPORATION_VALUE", "EVAPORATION", "EVAPORATION_CONSTANT"},
       [](Model& m, CardStream& c) {
         int status = 0;
         CARD_SCALAR(c, "m/hr", "m/hr", m.met.EVAPRATE, status);
         m.met.PRECIPEVAP = true;
       }},
  };
  return table;
}

// Rainfall/evaporation file: one header line, then two free-form numbers per record.
void read_rainevap_file(Model& m) {
  // The records go into growing vectors first because their number is unknown until the end of the
  // file; the arrays in MET_DEF are then allocated once at the exact size.
  MET_DEF& t = m.met;
  const std::string& file = t.RAINEVAPFILE;
  std::ifstream in(native_path(file));
  if (!in) DIAG_PRINT_ERROR("Could not open the rainfall/evaporation file: " + file);
  std::string line;
  // The first line is dropped whatever it holds, so a file without a header would lose its first
  // hour. `number` starts at 1 to count this line.
  std::getline(in, line);  // header
  std::vector<float> rain, evap;
  int record = 0, number = 1;
  while (std::getline(in, line)) {
    ++number;
    // Files with Windows line ends leave a carriage return after getline. Without this step a
    // blank line would not be recognised as blank by the next test.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t,") == std::string::npos) continue;
    ++record;
    FreeReader rd(line);
    float r = 0.0f, e = 0.0f;
    // Both numbers must be present and finite, since a NaN would pass the upper-limit test below
    // and spread into the mean rates. Anything after the second number is not looked at.
    if (!rd.read(r) || !rd.read(e) || !std::isfinite(r) || !std::isfinite(e))
      DIAG_PRINT_ERROR("Invalid record in the rainfall/evaporation file: " + file,
                       "  Record " + fmt_i0(record) + ": " + line, "  Expected the rain and evaporation rates (m/hr)");
    // Each rate is compared with the limit by itself, and a value equal to it is accepted. A file
    // written in mm/hr, with 12 for 12 mm, is typically caught here.
    if (r > MET_RAIN_EVAP_MAX || e > MET_RAIN_EVAP_MAX)
      DIAG_PRINT_ERROR("Rainfall/evaporation record beyond any rain or evaporation there is: " + file,
                       "  Record " + fmt_i0(record) + ", line " + fmt_i0(number) + ": " + line,
                       "  Rain and evaporation are at most " + fmt_f(MET_RAIN_EVAP_MAX, 0, 1) +
                           " m/hr: the heaviest hour of rain recorded is some 0.3 m");
    rain.push_back(r);
    evap.push_back(e);
  }
  // At least one record is required because the first one is read unconditionally below, and
  // RAINEVAP_RATES takes a count of zero to mean constant rates.
  if (rain.empty())
    DIAG_PRINT_ERROR("Could not read the rainfall/evaporation file: " + file, "  The file holds no record");
  t.NRAINREC = static_cast<int>(rain.size());
  t.RAINREC.allocate(t.NRAINREC, 0.0f);
  t.EVAPREC.allocate(t.NRAINREC, 0.0f);
  for (int n = 1; n <= t.NRAINREC; ++n) {
    // The MET_DEF arrays count from 1 and the vectors from 0, so record n, which covers hour n,
    // comes from element n - 1.
    t.RAINREC(n) = rain[n - 1];
    t.EVAPREC(n) = evap[n - 1];
  }
  // The current rates start at the first hour's values, replacing any constants from the cards.
  // While records exist, RAINEVAP_RATES works from the arrays and not from these two.
  t.RAINRATE = t.RAINREC(1);
  t.EVAPRATE = t.EVAPREC(1);
}

// A file name without its directory part.
std::string file_name_alone(const std::string& file) {
  std::string dir, base, ext;
  FILEPARTS(file, dir, base, ext);
  // The dot is added only when there is an extension, so a name such as "wind" does not come out
  // as "wind.".
  return ext.empty() ? base : base + "." + ext;
}

// The horizontal projection of the field grid in the settings summary.
void projection_lines(const PROJECTION& p) {
  diag_write_line("    Horizontal Projection");
  diag_write_line("      Coordinate System:        " + std::string(proj_name(AHORIZCOORDSYSTEM, p.HORIZ_COORD_SYSTEM)));
  // Datum and zone are left out for a local system, and a zone of 0 is not printed for the others.
  // The units are printed in both cases.
  if (p.HORIZ_COORD_SYSTEM != PROJ_LOCAL_SYSTEM) {
    diag_write_line("      Datum:                    " + std::string(proj_name(AHORIZDATUM, p.HORIZ_DATUM)));
    if (p.HORIZ_ZONE != 0) diag_write_line("      Zone:                     " + fmt_i(p.HORIZ_ZONE, 4));
  }
  diag_write_line("      Units:                    " + std::string(proj_name(AHORIZUNITS, p.HORIZ_UNITS)));
}

}  // namespace

// Resets the meteorological settings by assigning a fresh MET_DEF, which also picks up the
// defaults of fields added to the struct later. A field that must survive the reset has to be
// saved before the assignment and restored after it, as the six here are.
void MET_DEFAULT(Model& m) {
  MET_DEF& t = m.met;
  const int filetype = t.WNDFILETYPE;
  const float inc = t.WNDTIMEINC, y0 = t.YWND0, x0 = t.XWND0, dy = t.DYWND, dx = t.DXWND;
  t = MET_DEF{};
  // The field-file kind, time increment and grid origin and spacing keep their values.
  t.WNDFILETYPE = filetype;
  t.WNDTIMEINC = inc;
  t.YWND0 = y0;
  t.XWND0 = x0;
  t.DYWND = dy;
  t.DXWND = dx;
  // This has to follow the assignment above, which would otherwise overwrite the projection
  // defaults.
  PROJ_DEFAULT(t.PROJMET);
}

// Offers the current card to this component. The result is true if a table row took it and false
// if the name is not one of its cards, in which case nothing has been read or changed.
bool MET_CARDS(Model& m, CardStream& cards) {
  const std::string& c = cards.CARDNAME;
  for (const MetCard& card : met_card_table()) {
    // The name must equal one of the aliases exactly, including case. The first matching row wins,
    // so an alias repeated in a later row would never be reached.
    if (std::find(card.words.begin(), card.words.end(), c) == card.words.end()) continue;
    card.read(m, cards);
    return true;
  }
  return false;
}

// Prepares the forcing after all cards are read. Conflicting inputs are refused first, then cell
// arrays are allocated, each source is set up, and one evaluation fills the starting values.
void MET_INIT(Model& m) {
  MET_DEF& t = m.met;
  // Cell arrays are sized by NCELLSD, while the drag loop in WIND_LAGRANGIAN_UPDATE runs to
  // NCELLS.
  const int nd = m.geo.NCELLSD;

  // Station pressure is not built: it stops the run before anything is prepared.
  if (t.METSTAPRES) {
    std::string names;
    // Collects the stations that carry the pressure card into a comma-separated list, so the
    // message points at the blocks to change. Unnamed stations still appear, as "(no name)".
    for (const METSTA_REC& s : t.METSTA)
      if (s.PRESSURE_CARD) names += (names.empty() ? "" : ", ") + (s.STANAME.empty() ? std::string("(no name)") : s.STANAME);
    DIAG_PRINT_ERROR("Station pressure is not available in this version of the model",
                     "  Card PRESSURE_INPUT_CURVE of Met Station: " + names,
                     "  No input would give the pressure gradient it switches on");
  }

  // A wind curve drives the run alone: its uniform wind is not spread over the cells,
  // so beside the cell winds of a field or of stations the momentum equations would
  // take the curve's stress only and the open boundaries both. (A field with stations
  // is allowed: the stations' winds replace the field's, as the summary says.)
  if (t.WNDCURVE && (t.WNDFIELD || t.METSTAWIND))
    DIAG_PRINT_ERROR(std::string("A wind curve cannot be combined with ") +
                         (t.WNDFIELD && t.METSTAWIND ? "a wind field and Met Stations"
                          : t.WNDFIELD               ? "a wind field"
                                                     : "Met Stations"),
                     "  Wind curve: " + t.WNDCURVE_CARD,
                     "  Wind field: " + (t.WNDFIELD ? t.WNDFIELD_CARD : std::string("none")),
                     "  Met Stations: " + fmt_i0(t.METSTAWIND ? t.NMETSTA : 0),
                     "  Give the wind by the curve alone, or by the field or the stations");

  // 1-3. Cell arrays of the inputs that write cell winds, and the Lagrangian drag.
  if (t.WNDFIELD && t.WNDFILETYPE == 7) t.WNDLAGR = 0;
  if (t.WNDFIELD || t.METSTAWIND || t.METSTAPRES) {
    t.UWIND.allocate(nd, 0.0f);
    t.VWIND.allocate(nd, 0.0f);
    if (t.WNDLAGR == 0) {
      t.TAUWINDX.allocate(nd, 0.0f);
      t.TAUWINDY.allocate(nd, 0.0f);
    }
  }
  // This does not depend on the source of the wind, so a run driven by a wind curve alone gets the
  // array too. The 0.001 is a starting value that stands until WIND_LAGRANGIAN_UPDATE writes the
  // cells.
  if (t.WNDLAGR == 1) t.CDWNDAREAP.allocate(nd, 0.001f);

  // 4-6. Stations, wind curve, pressure curve.
  if (t.METSTAWIND || t.METSTAPRES) METSTA_INIT(m);
  if (t.WNDCURVE) WINDCURVE_INIT(m);
  if (t.PRESCURVE) PRESCURVE_INIT(m);

  // 7. Gridded fields; in debug mode their grid is written under the output prefix
  // unless a card names the grid file.
  if (t.WNDFIELD || t.PRESFIELD) {
    // With the prefix "run1" and the file name "grid.txt" the output becomes "run1_grid.txt". The
    // switch and the name are settled before WINDPRES_INIT is called.
    if (m.diag.DEBUGMODE && !t.WNDGRIDOUT) {
      t.WNDGRIDOUT = true;
      t.WNDGRIDFILE = m.out.OUTPREFIX + "_" + t.WNDGRIDFILE;
    }
    WINDPRES_INIT(m);
  }

  // 8. Rainfall and evaporation: without a record file the constant rates of the cards
  // hold for the whole run.
  t.RAINCLOCK = 0.0f;
  // Clearing the flag lets the end-of-file warning appear once in each initialised run.
  t.RAINREC_HELD = false;
  // The count is zeroed before the optional read, so records from an earlier set-up cannot outlive
  // a change to constant rates.
  t.NRAINREC = 0;
  if (t.PRECIPEVAP && !t.RAINEVAPFILE.empty()) read_rainevap_file(m);

  // 9. One evaluation at the start time.
  MET_EVAL_STEP(m);
}

namespace {

// The evaluators in their order, each by its switch; the pressure curve changes the
// boundary water levels only when `boundary_levels` (they must be fresh from BND_EVAL).
void met_evaluate(Model& m, bool boundary_levels) {
  // The order matters where sources overlap: stations come after the gridded field because their
  // winds replace the field's. Reversed, the field would overwrite the station winds.
  const MET_DEF& t = m.met;
  if (t.WNDCURVE) WINDCURVE_EVAL(m);
  if (t.PRESCURVE) boundary_levels ? PRESCURVE_EVAL(m) : PRESCURVE_VALUE(m);
  if (t.WNDFIELD || t.PRESFIELD) WINDPRESFIELD_EVAL(m);
  if (t.METSTAWIND || t.METSTAPRES) METSTA_EVAL(m);
}

}  // namespace

// The evaluation for a time step, including the pressure curve's change to the boundary water
// levels. BND_EVAL has to run before each call, or the change would be applied to levels that
// already contain it.
void MET_EVAL_STEP(Model& m) { met_evaluate(m, true); }

// The same evaluation without touching the boundary water levels, for a point where BND_EVAL has
// not just refreshed them.
void MET_EVAL_START(Model& m) { met_evaluate(m, false); }

// Recomputes the drag factor of each cell from the wind relative to the moving water. It writes
// CDWNDAREAP, which MET_INIT allocates only when WNDLAGR is 1, so it must be called only in that
// frame. Because it depends on U and V, the result goes out of date when the flow changes.
void WIND_LAGRANGIAN_UPDATE(Model& m) {
  MET_DEF& t = m.met;
  const GEO_DEF& g = m.geo;
  const FLOW_DEF& f = m.flow;
  const bool curve = t.WNDCURVE;
  // The allocation test protects the cell reads in the loop. A wind curve has no cell winds: its
  // single pair UWNDCRV, VWNDCRV serves all cells.
  const bool cells = (t.WNDFIELD || t.METSTAWIND) && t.UWIND.allocated();
  if (!curve && !cells) return;
  // US and VS count as zero unless both are allocated, so runs without them use the plain current.
  const bool waves = f.US.allocated() && f.VS.allocated();
  const float ramp = m.time.RAMP_FACTOR;
  const float a = t.WNDDRAGCOEF;
#pragma omp parallel for schedule(static) num_threads(OMP_TEAM(m.tav, g.NCELLS))
  for (int i = 1; i <= g.NCELLS; ++i) {
    const float us = waves ? f.US(i) : 0.0f, vs = waves ? f.VS(i) : 0.0f;
    // The wind is taken relative to U - US. With a wind of 10, U of 1 and US of 0.2, wx is 9.2.
    const float wx = (curve ? t.UWNDCRV : t.UWIND(i)) - f.U(i) + us;
    const float wy = (curve ? t.VWNDCRV : t.VWIND(i)) - f.V(i) + vs;
    const float W = std::sqrt(wx * wx + wy * wy);
    // One factor of the speed W is already included, so it must not be multiplied in again
    // together with the coefficient. Relative components of 3 and 4 give W = 5. A ramp factor of 0
    // removes the drag entirely.
    t.CDWNDAREAP(i) = ramp * t.RHOAIRWAT * W * WIND_DRAG_HSU(W, a) * g.AREAP(i);
  }
}

// Writes the settings summary. It reads what the cards and MET_INIT left behind, including the
// length of the wind curve and the number of stations, so it belongs after the set-up.
void MET_PRINT(Model& m) {
  const MET_DEF& t = m.met;
  DiagFileHold hold;
  diag_write_line("");
  const bool wind = t.WNDCURVE || t.WNDFIELD || t.METSTAWIND;
  diag_write_line(std::string("Wind Forcing:                   ") + (wind ? "ON" : "OFF"));
  const std::string frame = std::string("  Reference frame:              ") + (t.WNDLAGR == 1 ? "LAGRANGIAN" : "EULERIAN");
  if (t.WNDCURVE) {
    // The extension tells how the curve was given. Without one, WNDFILE is shown as a station
    // name; for xys, WNDFILE and WNDPATH are the speed and direction files; otherwise WNDPATH is
    // the path of the curve.
    const std::string ext = FILEEXT(t.WNDFILE);
    if (ext.empty()) {
      diag_write_line("  Met Station Name:            " + std::string(" ") + t.WNDFILE);
      if (!t.WNDPATH.empty()) diag_write_line("  Met Station Path:            " + std::string(" ") + t.WNDPATH);
    } else if (ext.compare(0, 3, "xys") == 0) {
      diag_write_line("  Wind Speed:                  " + std::string(" ") + t.WNDFILE);
      diag_write_line("  Wind Direction:              " + std::string(" ") + t.WNDPATH);
    } else {
      diag_write_line("  Wind Curve:                  " + std::string(" ") + t.WNDPATH);
    }
    diag_write_line("    Length of Wind Data:       " + fmt_i(t.NWNDCRV, 8));
  } else if (t.WNDFIELD) {
    diag_write_line("  Wind Field:                  " + std::string(" ") + file_name_alone(t.WNDFILE));
    projection_lines(t.PROJMET);
  }
  // These lines describe a curve or a field. Stations are left to the block below because each has
  // its own anemometer height and scaling factor.
  if (t.WNDCURVE || t.WNDFIELD) {
    diag_write_line("  Anemometer Height:         " + fmt_f(t.METANEMHGT, 9, 3) + " m");
    // Dividing by 0.4 undoes the scaling of WIND_DRAG_SCALE_FACTOR: a factor of 1.5 is stored as
    // 0.6 and printed as 1.5. A coefficient of 0.6 given directly prints the same.
    diag_write_line("  Drag Coefficient Factor:   " + fmt_f(t.WNDDRAGCOEF / 0.4f, 8, 3));
    diag_write_line(frame);
  }
  if (t.METSTAWIND) {
    diag_write_line(frame);
    if (t.WNDFIELD) diag_write_line("  Wind Applied:                 MET STATIONS (they replace the field's winds)");
    diag_write_line("  Number of Met Stations:    " + fmt_i(t.NMETSTA, 8));
    for (const METSTA_REC& s : t.METSTA) {
      diag_write_line("  Met Station:                  " + s.STANAME);
      diag_write_line("    Anemometer Height:       " + fmt_f(s.ANEMHGT, 9, 3) + " m");
      diag_write_line("    Wind Scaling Factor:     " + fmt_f(s.WNDFAC, 8, 3));
      diag_write_line("    Coordinates:             " + fmt_f(s.XSTA, 12, 3) + fmt_f(s.YSTA, 12, 3) + " m");
      diag_write_line("    Power Parameter:         " + fmt_f(s.POWERPAR, 8, 3));
      diag_write_line("    Time Series Length:      " + fmt_i(s.NTIMES, 8));
      if (!s.METFILE.empty()) {
        diag_write_line("    File:                       " + s.METFILE);
        diag_write_line("    Path:                       " + s.METPATH);
      }
    }
  }
  const std::string ambient = "  Ambient Atm Pressure:        " + fmt_f(t.PRESAMB, 10, 2) + " Pa";
  // File type 0 has a pressure file of its own, which is checked and named here. The single-file
  // cards, types 6 and 7, store no PRESFILE, so the existence test would not suit them.
  if (t.PRESFIELD && t.WNDFILETYPE == 0) {
    if (!file_exists(native_path(t.PRESFILE))) DIAG_PRINT_ERROR("Could not find pressure file: ", t.PRESFILE);
    diag_write_line("");
    diag_write_line("Atm Pressure Forcing:           ON");
    diag_write_line("  Pressure Field:              " + std::string(" ") + file_name_alone(t.PRESFILE));
    diag_write_line(ambient);
    projection_lines(t.PROJMET);
  } else if (t.PRESCURVE) {
    diag_write_line("");
    diag_write_line("Atm Pressure Forcing:           ON");
    diag_write_line("  Pressure Curve:              " + std::string(" ") + t.PRESFILE);
    diag_write_line(ambient);
  }
  if (t.PRECIPEVAP) {
    diag_write_line("");
    diag_write_line("Precipitation/Evaporation:      ON");
    // The constants are printed only without a record file, since the file's rates change from
    // hour to hour.
    if (!t.RAINEVAPFILE.empty()) {
      diag_write_line("  File:                      " + std::string(" ") + t.RAINEVAPFILE);
    } else {
      diag_write_line("  Precipitation:          " + fmt_f(t.RAINRATE, 10, 2) + " m/hr");
      diag_write_line("  Evaporation:            " + fmt_f(t.EVAPRATE, 10, 2) + " m/hr");
    }
  }
}

// Gives the mean rain and evaporation rates over the interval from t0 to t1, in seconds, weighting
// each hourly record by the time it covers. With records loaded, t1 must be greater than t0,
// because the sums are divided by the length.
void RAINEVAP_RATES(Model& m, double t0, double t1, float& rain, float& evap) {
  MET_DEF& t = m.met;
  if (t.NRAINREC == 0) {
    rain = t.RAINRATE;
    evap = t.EVAPRATE;
    return;
  }
  // Hour n covers [(n-1) 3600, n 3600) s of simulation time; sum each record over its
  // share of the interval.
  double sr = 0.0, se = 0.0;
  const double len = t1 - t0;
  // Walks the interval in pieces that end at the next full hour or at t1. From 3000 to 4200 s
  // there are 600 s of record 1 and 600 s of record 2, so rates of 0.01 and 0.03 average to 0.02.
  for (double a = t0; a < t1;) {
    // A time exactly on an hour belongs to the hour that begins there: 3600 s gives h = 1 and
    // record 2. The end b therefore lies beyond a, and the loop moves forward.
    const double h = std::floor(a / HOUR);
    const double b = std::min(t1, (h + 1.0) * HOUR);
    int n = static_cast<int>(h) + 1;
    // Past the last record its rates are held. With 24 records, 86400 s asks for record 25 and
    // gets record 24; the flag limits the warning to the first time.
    if (n > t.NRAINREC) {
      if (!t.RAINREC_HELD)
        DIAG_PRINT_WARNING("End of the rainfall/evaporation file reached: " + t.RAINEVAPFILE,
                           "  The rates of its last record (hour " + fmt_i0(t.NRAINREC) + ") are held");
      t.RAINREC_HELD = true;
      n = t.NRAINREC;
    }
    // A time before zero gives a record number below 1; it is raised to the first record to keep
    // the index within the arrays.
    n = std::max(n, 1);
    sr += (b - a) * t.RAINREC(n);
    se += (b - a) * t.EVAPREC(n);
    a = b;
  }
  // Sums and length are kept in double and narrowed only here, which limits rounding when a short
  // step falls late in a long run.
  rain = static_cast<float>(sr / len);
  evap = static_cast<float>(se / len);
}
