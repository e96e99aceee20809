// Set-up sequence of a flow run.
#include "main/prestart.h"

#include <omp.h>

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include "boundaries/boundaries.h"
#include "derivatives/der_lib.h"
#include "derivatives/derivatives.h"
#include "dredge/dredge.h"
#include "explicit/exp_setup.h"
#include "explicit/tav_flow_exp.h"
#include "flow/flow.h"
#include "flow/flow_eddyvis.h"
#include "flow/flow_imp.h"
#include "flow/flow_wetdry.h"
#include "friction/friction.h"
#include "geospatial/bathy_update.h"
#include "geospatial/geospatial.h"
#include "hot_start/hot_start.h"
#include "input/card_parsers.h"
#include "input/diag_cards.h"
#include "interpolation/interp_lib.h"
#include "interpolation/interpolation.h"
#include "main/banners.h"
#include "main/bed_table.h"
#include "main/ignr_cards.h"
#include "meteorological/meteorological.h"
#include "model/model.h"
#include "output/output.h"
#include "quasi3d/quasi3d.h"
#include "roller/roller.h"
#include "salinity/salinity.h"
#include "schemes/momentum_corrections.h"
#include "schemes/scalar_corrections.h"
#include "sediment/sediment.h"
#include "statistics/statistics.h"
#include "structures/structures.h"
#include "temperature/temperature.h"
#include "vegetation/vegetation.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "waves/waves.h"

namespace {

void screen_note(const std::string& text) { diag_write_screen({(ListDirected() << text).str()}); }

// Version of the card file: the number on the first "TAV_VERSION" card, 0 without
// one. A version card whose value is no number, or a negative one, stops the run
// naming the card: the version decides the layout of the output files.
void read_input_version(Model& m) {
  m.tav.INPUTVERSION = 0.0f;
  CardStream cards;
  if (!cards.open(m.tav.FLOWFILE)) return;
  std::string line, word;
  while (cards.read_line(line)) {
    if (!card_keyword(line, word) || word.compare(0, 11, "TAV_VERSION") != 0) continue;
    cards.CARDNAME = word;
    m.tav.INPUTVERSION = CARD_REAL(cards, 0.0f);
    return;
  }
}

void component_defaults(Model& m) {
  GEO_DEFAULT(m);
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  FRIC_DEFAULT(m);
  BND_DEFAULT(m);
  STRUCT_DEFAULT(m);
  HOT_DEFAULT(m);
  SED_DEFAULT(m);
  SAL_DEFAULT(m);
  HEAT_DEFAULT(m);
  MET_DEFAULT(m);
  ROL_DEFAULT(m);
  OUT_DEFAULT(m);
  STAT_DEFAULT(m);
  DER_DEFAULT(m);
  DIAG_DEFAULT(m);
  WAVE_DEFAULT(m);
  DREDGE_DEFAULT(m);
  Q3D_DEFAULT(m);
  VEG_DEFAULT(m);
}

}  // namespace

const std::array<CardReader, 20> PRESTART_CARD_READERS = {{
    {"IGNR_CARDS", IGNR_CARDS},     {"GEO_CARDS", GEO_CARDS},       {"FLOW_CARDS", FLOW_CARDS},
    {"BND_CARDS", BND_CARDS},       {"STRUCT_CARDS", STRUCT_CARDS}, {"FRIC_CARDS", FRIC_CARDS},
    {"HOT_CARDS", HOT_CARDS},       {"SED_CARDS", SED_CARDS},       {"SAL_CARDS", SAL_CARDS},
    {"HEAT_CARDS", HEAT_CARDS},     {"MET_CARDS", MET_CARDS},       {"ROL_CARDS", ROL_CARDS},
    {"OUT_CARDS", OUT_CARDS},       {"DIAG_CARDS", DIAG_CARDS},     {"WAVE_CARDS", WAVE_CARDS},
    {"DREDGE_CARDS", DREDGE_CARDS}, {"DER_CARDS", DER_CARDS},       {"STAT_CARDS", STAT_CARDS},
    {"Q3D_CARDS", Q3D_CARDS},       {"VEG_CARDS", VEG_CARDS},
}};

bool PRESTART_OFFER_CARD(Model& m, CardStream& cards, std::span<const CardReader> readers) {
  for (const CardReader& r : readers)
    if (r.read(m, cards)) return true;
  return false;
}

void PRESTART_CARD_LOOP(Model& m, const std::string& file, std::span<const CardReader> readers) {
  CardStream cards;
  if (!cards.open(file)) DIAG_PRINT_ERROR("Could not find file: ", file);
  std::vector<char>& taken = m.tav.CARD_LINES_TAKEN;
  taken.clear();
  // Lines up to the one last read, each marked with `flag`.
  const auto take = [&](char flag) { taken.resize(static_cast<std::size_t>(cards.line_number()), flag); };
  // An explicit run reads its own cards in a pass of its own later: their lines, and
  // the value lines of its lists up to the next card a reader knows, are left to it.
  // The scheme card may come anywhere, so they are held to the end of the loop and
  // reported then when the run is not explicit.
  std::vector<std::pair<int, std::string>> held;  // line and keyword
  bool in_list = false;
  CardRecords records(cards);
  while (records.next()) {
    // The blank and comment lines before the card.
    taken.resize(static_cast<std::size_t>(cards.line_number() - 1), CARD_LINE_READ);
    const std::string word = cards.CARDNAME;
    if (PRESTART_OFFER_CARD(m, cards, readers)) {
      take(CARD_LINE_READ);
      in_list = false;
      continue;
    }
    if (EXP_CARD_KNOWN(word) || in_list) {
      take(CARD_LINE_HELD);
      held.emplace_back(cards.line_number(), rtrim(word));
      if (EXP_CARD_KNOWN(word)) in_list = EXP_CARD_RUNS_ON(word);
      continue;
    }
    take(CARD_LINE_UNKNOWN);
    diag_write_block({rtrim(word) + " not found"});
    // The lines of a block no reader knows are not cards of the file.
    if (records.skip_block()) take(CARD_LINE_READ);
  }
  take(CARD_LINE_READ);
  if (!RUNS_IMPLICIT_STEP(m.tav)) return;
  for (const auto& [at, keyword] : held) {
    taken[static_cast<std::size_t>(at - 1)] = CARD_LINE_UNKNOWN;
    diag_write_block({keyword + " not found"});
  }
}

void PRESTART(Model& m) {
  read_input_version(m);
  screen_note("Setting Module Defaults");
  component_defaults(m);

  std::string dir, name, ext;
  FILEPARTS(m.tav.FLOWFILE, dir, name, ext);
  screen_note("Reading TAV-Flow Card File: " + rtrim(name) + "." + rtrim(ext));
  PRESTART_CARD_LOOP(m, m.tav.FLOWFILE);
  // The run's team of threads from here on, before the first parallel loop of the set-up
  // (the grid's), so that no thread beyond the card's count is ever started.
  omp_set_num_threads(std::max(m.flow.NUM_THREADS, 1));
  BND_CARDS_END(m);
  HOT_CARDS_END(m);
  WAVE_CARDS_END(m);
  if (!RUNS_IMPLICIT_STEP(m.tav)) EXP_TEMPERATURE_OFF(m);

  // Grid: the telescoping file overrides the grid type, then the reader of the type
  // (it writes "Reading Grid" and stops on an unknown type or extension).
  GEO_SET_GRIDTYPE(m);
  GEO_READ_GRID(m);

  screen_note("Initializing Modules");
  GEO_INIT(m);
  BND_INIT(m);
  STRUCT_INIT(m);
  SOLV_INIT(m);
  FLOW_INIT(m);
  INTERP_INIT(m);
  DER_INIT(m);
  MOMADV_INIT(m);
  DEFCOR_INIT(m);
  FRIC_INIT(m);
  MET_INIT(m);
  if (m.sed.CALC_SEDIMENT_TRANSPORT) SED_INIT(m);
  Q3D_INIT(m);
  VEG_INIT(m);
  if (m.sal.SALTRANS) SAL_INIT(m);
  if (m.heat.CALC_HEAT) HEAT_INIT(m);
  OUT_INIT(m);
  if (m.out.OBS_CELLS_ON) OBS_CELL_INIT(m);
  if (m.out.SAVE_POINTS_ON) SAVE_POINT_INIT(m);
  STAT_INIT(m);
  if (m.dredge.DREDGING) DREDGE_INIT(m);
  // The bed-distribution table the run ends with must not replace a file of another.
  BED_DIST_TABLE_CHECK(m);

  TAV_PRINT(m);
  DIAG_PRINT(m);
  GEO_PRINT(m);
  FLOW_PRINT(m);
  BND_PRINT(m);
  STRUCT_PRINT(m);
  FRIC_PRINT(m);
  MET_PRINT(m);
  // The explicit solver prints the sediment summary once its own cards have given the
  // intervals of its sediment step.
  if (RUNS_IMPLICIT_STEP(m.tav)) SED_PRINT(m);
  SAL_PRINT(m);
  HEAT_PRINT(m);
  OUT_PRINT(m);
  STAT_PRINT(m);
  if (m.dredge.DREDGING) DREDGE_PRINT(m);
  ROL_PRINT(m);
  WAVE_PRINT(m);
  HOT_PRINT(m);
  Q3D_PRINT(m);
  VEG_PRINT(m);

  // The initial condition of a continued run, the wave coupling, and the state of the
  // continued run made consistent.
  FLOW_DEF& f = m.flow;
  const Array1<int> built_for = f.IWET;  // the wet flags the gradient operators were built for
  if (!m.hot.COLD_START) HOT_READ(m);
  // Inline wave runs of a continued run resume the steering clock and the wave states of
  // the run it continues.
  if (!m.hot.COLD_START) HOT_READ_WAVE_CLOCK(m);
  WAVE_INIT(m);
  if (!m.hot.COLD_START) HOT_RESTORE_WAVE_STATE(m);
  if (!m.hot.COLD_START) {
    HOT_INIT(m);
    // The wind and pressure of the start time, which its output shows.
    MET_EVAL_START(m);
  }
  // Output and statistics times that no step end of the run reaches, from its start on.
  OUT_WARN_UNREACHED_TIMES(m);
  STAT_WARN_UNREACHED_PERIODS(m);
  HOT_WARN_UNREACHED_TIME(m);

  // Wetting and drying; a grid left entirely dry ponds its water.
  FLOW_WETDRY(m, 0);
  int dry = 0;
  for (int i = 1; i <= m.geo.NCELLS; ++i) dry += 1 - f.IWET(i);
  if (dry == m.geo.NCELLS) {
    f.PONDING = true;
    FLOW_WETDRY(m, 0);
  }
  FLOW_POND_NOTE(m);
  // The wet operator follows the flags the set-up leaves (a closed basin dried before
  // the operators were built and wetted again by ponding would otherwise keep empty
  // columns, since the first step sees no change of its flags).
  f.IWET1 = built_for;
  DER_UPDATE(m);
  f.IWET1 = f.IWET;
  f.ETA.allocate(f.IWET.size(), 0.0f);
  for (int i = 1; i <= f.IWET.size(); ++i)
    f.ETA(i) = f.P(i) * f.GRAVINV * static_cast<float>(f.IWET(i)) - 999.0f * static_cast<float>(1 - f.IWET(i));

  // Bed slopes and face values of the bed.
  GEO_DEF& g = m.geo;
  if (g.DZBX.size() != g.NCELLSD) g.DZBX.allocate(g.NCELLSD, 0.0f);
  if (g.DZBY.size() != g.NCELLSD) g.DZBY.allocate(g.NCELLSD, 0.0f);
  GEO_BED_FACES_UPDATE(m);

  // Gradients and face values of the flow fields, the face fluxes of the initial
  // velocities (unless a hot-start file supplied them), then friction and eddy
  // viscosity of that state, as the first step expects them.
  FLOW_GRAD_INTERP(m);
  if (m.hot.COLD_START || !m.hot.FLUXREAD) FLOW_CONVFLUX(m);
  FRIC_EVAL(m);
  FLOW_EDDYVIS(m);
  // A continued run whose file holds the exact state of the step end starts from it.
  if (!m.hot.COLD_START) HOT_RESTORE_STEP(m);
  // The first dredging update counts from the timer the run goes on with: that of the
  // run it continues, which the step state brings back.
  if (m.dredge.DREDGING) DREDGE_WARN_UNREACHED_UPDATE(m);
}
