// Output cards and time lists: every keyword is known, card values reach their
// settings, the time lists merge to the listed times and a group is due exactly at
// its times; malformed cards stop the run naming the card.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "output/output.h"
#include "support/test_support.h"

namespace {

// The directory and the case name are set before OUT_DEFAULT because the default output path and
// prefix are made from them: "/cases/bay/" and "bay" give the prefix "/cases/bay/bay".
std::unique_ptr<Model> out_model(const std::string& flowpath = "/cases/bay/") {
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = flowpath;
  m->tav.CASENAME = "bay";
  OUT_DEFAULT(*m);
  return m;
}

// Offers the lines to the output reader as the card loop does, one card after the
// other; the stream goes on after what each card read.
void read_out_cards(Model& m, const std::vector<std::string>& lines) {
  // One stream serves all the lines, and OUT_CARDS takes the values of a card from it. A card
  // whose values run over several lines therefore moves the loop forward, and read_line returns
  // the first line after them.
  CardStream cards;
  cards.assign(lines, "bay.tavcards");
  std::string line;
  while (cards.read_line(line)) {
    // Lines without a keyword are passed over. For the others the keyword is left in CARDNAME,
    // where the reader finds it.
    if (!card_keyword(line, cards.CARDNAME)) continue;
    // A card the output reader does not claim is recorded as a failure with its line, and the loop
    // goes on to the next.
    EXPECT_TRUE(OUT_CARDS(m, cards)) << line;
  }
}

// The run stopped by the cards, and what the screen showed.
struct Stop {
  // Stays false when all lines are read without a stop, so a test can tell an accepted card from a
  // refused one.
  bool stopped = false;
  std::string screen;
};
// Turns the RunStop of a refused card into a result. The capture starts before the first card is
// read, and the screen text is taken after the catch, so it is filled in whether the run stopped
// or not. Other exceptions pass through and fail the test.
Stop read_until_stop(Model& m, const std::vector<std::string>& lines) {
  CapturedMessages cap;
  Stop s;
  try {
    read_out_cards(m, lines);
  } catch (const RunStop&) {
    s.stopped = true;
  }
  s.screen = cap.screen();
  return s;
}

// Every keyword of the output cards, in alphabetical order.
const std::vector<std::string> OUTPUT_KEYWORDS = {
    "ADAPTATION_COEFFICIENT_TOTAL_OUTPUT", "ADAPTATION_LENGTH_BED_OUTPUT", "ADAPTATION_LENGTH_SUSPENDED_OUTPUT",
    "ADAPTATION_LENGTH_TOTAL_OUTPUT", "ADAPTATION_TOTAL_OUTPUT", "AREA_OUTPUT", "ATM_PRESS_GRAD_OUTPUT",
    "ATM_PRESS_OUTPUT", "ATM_PRES_GRAD_OUTPUT", "ATM_PRES_OUTPUT", "BEDCOMP_OUT_FILE", "BEDCOMP_OUT_TIMES_LIST",
    "BEDCOMP_SOL_FILE", "BEDLOAD_VELOCITY_OUTPUT", "BED_COMPOSITION_INCREMENT", "BED_FRACTION_OUTPUT",
    "BED_FRAC_OUTPUT", "BED_LOAD_VELOCITY_OUTPUT", "BED_OBS_CELLS_BEGIN", "BED_OBS_CELLS_END", "BED_OUT_FILE",
    "BED_OUT_TIMES_LIST", "BED_SHEAR_STRESS_OUT_FILE", "BED_SHEAR_STRESS_OUT_TIMES_LIST", "BED_SOL_FILE",
    "CAPACITY_OUTPUT", "CAPAC_OUTPUT", "CELL_AREA_OUTPUT", "CELL_FROM_CELL_OUTPUT", "CELL_TO_CELL_OUTPUT",
    "CELL_TO_NODE_OUTPUT", "CONCENTRATION_OUTPUT", "CONC_FRAC_OUTPUT", "CONC_OUTPUT", "CONC_SUSP_OUTPUT",
    "DUNE_ROUGHNESS_HEIGHT_OUTPUT", "EDDY_OUT_FILE", "EDDY_OUT_TIMES_LIST", "EDDY_VISCOSITY_OUT_FILE",
    "EDDY_VISCOSITY_OUT_TIMES_LIST", "ELAPSED_TIME_INTERVAL", "ELEV_OBS_CELLS_BEGIN", "ELEV_OBS_CELLS_END", "END",
    "ETA_TIME_SERIES_OUTPUT", "FLOW_OBS_CELLS_BEGIN", "FLOW_OBS_CELLS_END", "FLOW_OUTPUT_INTERVAL",
    "FLOW_RATE_INCREMENT", "FRACTION_SUSPENDED_OUTPUT", "FRAC_OUT_TIMES_LIST", "FRAC_SUSP_OUTPUT",
    "FRICTION_OUT_TIMES_LIST", "FRIC_OUT_TIMES_LIST", "GEOMETRY_OUTPUT", "GEO_CELLS_OUTPUT",
    "GLBL_CONCENTRATION_OUTPUT", "GLBL_CONC_CAPAC_OUTPUT", "GLOBAL_EDDY_VISCOSITY_OUTPUT", "GLOBAL_MORPHOLOGY_OUTPUT",
    "GLOBAL_PRYL", "GLOBAL_PRYL_OUTPUT", "GLOBAL_SALINITY_OUTPUT", "GLOBAL_SUPER_ASCII", "GLOBAL_SUPER_FILES",
    "GLOBAL_TECPLOT_FILES", "GLOBAL_TEMPERATURE_OUTPUT", "GLOBAL_TRANS_RATE_OUTPUT", "GLOBAL_VELOCITY_OUTPUT",
    "GLOBAL_WATER_LEVEL_OUTPUT", "GLOBAL_WAVES_OUTPUT", "GLOBAL_WAVE_OUTPUT", "GLOBAL_WIND_OUTPUT",
    "GRAIN_ROUGHNESS_HEIGHT_OUTPUT", "HEAT_OUT_FILE", "HYDRO_OBS_CELLS_BEGIN", "HYDRO_OUTPUT_INTERVAL",
    "LAYER_THICKNESS_OUTPUT", "MEAN_BED_SHEAR_STRESS_OUTPUT", "MEGARIPPLE_ROUGHNESS_HEIGHT_OUTPUT",
    "MORPHOLOGY_OUTPUT_FILE", "MORPHOLOGY_OUTPUT_INTERVAL", "MORPH_OUTPUT", "MORPH_OUTPUT_INTERVAL", "MORPH_OUT_FILE",
    "MORPH_OUT_TIMES_LIST", "NODE_TO_CELL_OUTPUT", "NORMALIZED_APPARENT_ROUGHNESS_OUTPUT",
    "NORMALIZED_BED_ROUGHNESS_OUTPUT", "NORMALIZED_ROUGHNESS_OUTPUT", "NORM_BED_APP_ROUGH_OUTPUT",
    "NORM_BED_ROUGH_OUTPUT", "OUTPUT_ADAPTATION_BED_TOTAL", "OUTPUT_ADAPTATION_COEFFICIENT_TOTAL",
    "OUTPUT_ADAPTATION_LENGTH_TOTAL", "OUTPUT_ADAPTATION_SUSPENDED_TOTAL", "OUTPUT_ADAPTATION_TOTAL", "OUTPUT_AREA",
    "OUTPUT_ASCII_INPUT", "OUTPUT_ATMOSPHERIC_PRESSURE", "OUTPUT_ATMOSPHERIC_PRESSURE_GRADIENT", "OUTPUT_ATM_PRES",
    "OUTPUT_ATM_PRESS", "OUTPUT_ATM_PRESS_GRAD", "OUTPUT_ATM_PRES_GRAD", "OUTPUT_BEDLOAD_VELOCITY", "OUTPUT_BED_FRAC",
    "OUTPUT_BED_FRACTION", "OUTPUT_BED_LOAD_VELOCITY", "OUTPUT_CAPAC", "OUTPUT_CAPACITY", "OUTPUT_CELL_AREA",
    "OUTPUT_CELL_FROM_CELL", "OUTPUT_CELL_TO_CELL", "OUTPUT_CELL_TO_NODE", "OUTPUT_CONC",
    "OUTPUT_CONCENCTRATION_FRACTION", "OUTPUT_CONCENCTRATION_SUSPENDED", "OUTPUT_CONCENTRATION", "OUTPUT_CONC_FRAC",
    "OUTPUT_CONC_SUSP", "OUTPUT_DUNE_ROUGHNESS_HEIGHT", "OUTPUT_FRAC_SUSP", "OUTPUT_GEOMETRY", "OUTPUT_GEO_CELLS",
    "OUTPUT_GLOBAL_PRYL", "OUTPUT_GRAIN_ROUGHNESS_HEIGHT", "OUTPUT_LAYER_THICKNESS", "OUTPUT_MEAN_BED_SHEAR_STRESS",
    "OUTPUT_MEGARIPPLE_ROUGHNESS_HEIGHT", "OUTPUT_MORPH", "OUTPUT_MORPHOLOGY_CHANGE", "OUTPUT_NODE_TO_CELL",
    "OUTPUT_PATH", "OUTPUT_PRESSURE", "OUTPUT_PRESSURE_CORRECTION", "OUTPUT_PRESSURE_CORRECTION_GRADIENT",
    "OUTPUT_PRESSURE_GRADIENT", "OUTPUT_PRESSURE_RESIDUALS", "OUTPUT_PRES_COR", "OUTPUT_PRES_COR_GRAD",
    "OUTPUT_RIPPLE_ROUGHNESS_HEIGHT", "OUTPUT_ROLLER_DISSIPATION", "OUTPUT_ROLLER_ENERGY", "OUTPUT_ROLLER_STRESS",
    "OUTPUT_ROUGHNESS_HEIGHT", "OUTPUT_SEDIMENT_CORRECTION_SUSPENDED", "OUTPUT_SEDIMENT_CORRECTION_TOTAL",
    "OUTPUT_SED_FRACTION", "OUTPUT_SIZE_FRACTION", "OUTPUT_STREAMWISE_CURVATURE", "OUTPUT_THICKNESS",
    "OUTPUT_TOTAL_VELOCITY", "OUTPUT_TOTAL_VELOCITY_MAGNITUDE", "OUTPUT_TRANSPORT_ROUGHNESS_HEIGHT",
    "OUTPUT_VELOCITY_CURVATURE", "OUTPUT_VELOCITY_GRADIENT", "OUTPUT_VELOCITY_MAGNITUDE", "OUTPUT_VELOCITY_RESIDUALS",
    "OUTPUT_VOLUME_BALANCE", "OUTPUT_VOLUME_RESIDUAL", "OUTPUT_WATER_DEPTH", "OUTPUT_WATER_LEVEL_GRADIENT",
    "OUTPUT_WATER_PRESSURE", "OUTPUT_WAVE_DETAILS", "OUTPUT_WAVE_LENGTH", "OUTPUT_WAVE_VELOCITY",
    "OUTPUT_WAVE_VELOCITY_MAGNITUDE", "OUTPUT_WIND_MAG", "OUTPUT_WIND_MAGNITUDE", "OUTPUT_WIND_STRESS",
    "OUTPUT_WIND_STRESS_MAG", "OUTPUT_WIND_VELOCITY", "PREDICTED_CURRENT_VELOCITY_OUTPUT",
    "PREDICTED_TOTAL_WATER_DEPTH_OUTPUT", "PREDICTED_WATER_DEPTH_OUTPUT", "PREDICTED_WATER_ELEVATION_OUTPUT",
    "PREDICTED_WATER_LEVEL_OUTPUT", "PRED_CUR_VEL_OUTPUT", "PRED_WATER_DEPTH_OUTPUT", "PRED_WATER_LEVEL_OUTPUT",
    "PRESSURE_CORRECTION_GRADIENT_OUTPUT", "PRESSURE_CORRECTION_OUTPUT", "PRESSURE_GRADIENT_OUTPUT",
    "PRESSURE_OUTPUT", "PRESSURE_RESIDUALS_OUTPUT", "PRES_COR_GRAD_OUTPUT", "PRES_COR_OUTPUT", "PRES_GRAD_OUTPUT",
    "PRES_OUTPUT", "PRYL_COMPRESSION", "QX_TRANS_RATE_OUTPUT", "QY_TRANS_RATE_OUTPUT", "Q_TRANS_OBS_CELLS_BEGIN",
    "Q_TRANS_OBS_CELLS_END", "Q_TRANS_RATE_INCREMENT", "RIPPLE_ROUGHNESS_HEIGHT_OUTPUT", "ROLLER_DISSIPATION_OUTPUT",
    "ROLLER_ENERGY_OUTPUT", "ROLLER_STRESS_OUTPUT", "ROUGHNESS_HEIGHT_OUTPUT", "ROUGHNESS_OUTPUT_FILE",
    "ROUGHNESS_OUT_FILE", "ROUGHNESS_OUT_TIMES_LIST", "ROUGHNESS_STRESS_OUT_TIMES_LIST", "ROUGH_OUT_TIMES_LIST",
    "SALINITY_OUTPUT_FILE", "SALINITY_OUTPUT_INTERVAL", "SALT_OUTPUT_INTERVAL", "SALT_OUT_FILE", "SAL_OUT_FILE",
    "SAVE_POINT", "SAVE_POINT_BEGIN", "SAVE_POINT_LABEL", "SEDIMENT_CORRECTION_SUSPENDED_OUTPUT",
    "SEDIMENT_CORRECTION_TOTAL_OUTPUT", "SEDIMENT_OUTPUT_FILE", "SEDIMENT_OUTPUT_INTERVAL", "SEDMIX_OUT_FILE",
    "SEDMIX_OUT_TIMES_LIST", "SED_FRAC_OUTPUT", "SED_OUT_FILE", "SED_OUT_TIMES_LIST", "SED_SOL_FILE",
    "SHEAR_OUT_FILE", "SIMULATION_LABEL", "SIZE_FRACTION_OUTPUT", "STREAMWISE_CURVATURE_OUTPUT",
    "STRESS_OUT_TIMES_LIST", "SUSP_FRAC_OUTPUT", "TEMPERATURE_OUTPUT_FILE", "THICKNESS_OUTPUT", "TIME_LIST_1",
    "TIME_LIST_2", "TIME_LIST_3", "TIME_LIST_4", "TIME_SERIES_1", "TIME_SERIES_2", "TIME_SERIES_3", "TIME_SERIES_4",
    "TIME_SERIES_INCREMENT", "TIME_SERIES_OBS_CELLS_BEGIN", "TOTAL_DEPTH_OUTPUT", "TOTAL_FLUX_VELOCITY_MAG_OUTPUT",
    "TOTAL_FLUX_VELOCITY_OUTPUT", "TOTAL_FLUX_VEL_MAG_OUTPUT", "TOTAL_FLUX_VEL_OUTPUT", "TOTAL_VEL_MAG_OUTPUT",
    "TOTAL_VEL_OUTPUT", "TOTAL_WATER_DEPTH_OUTPUT", "TRANSPORT_OUTPUT_FILE", "TRANSPORT_ROUGHNESS_HEIGHT_OUTPUT",
    "TRANS_OUT_FILE", "TRANS_OUT_TIMES_LIST", "USE_COMMON_SOLUTION_FILE", "U_TIME_SERIES_OUTPUT",
    "VELOCITY_CURVATURE_OUTPUT", "VELOCITY_GRADIENT_OUTPUT", "VELOCITY_MAGNITUDE_OUTPUT", "VELOCITY_RESIDUALS_OUTPUT",
    "VEL_MAG_OUTPUT", "VEL_OUT_FILE", "VEL_OUT_TIMES_LIST", "VEL_SOL_FILE", "VISC_OUT_FILE", "VISC_OUT_TIMES_LIST",
    "VISC_SOL_FILE", "VOLUME_BALANCE_OUTPUT", "VOLUME_RESIDUAL_OUTPUT", "VOL_RES_OUTPUT", "V_TIME_SERIES_OUTPUT",
    "WATER_DEPTH_OUTPUT", "WATER_LEVEL_GRADIENT_OUTPUT", "WATER_PRESSURE_OUTPUT", "WATER_PRES_GRAD_OUTPUT",
    "WAVEADV_OUTPUT_FILE", "WAVEADV_OUT_FILE", "WAVES_OUTPUT_INTERVAL", "WAVES_OUT_FILE", "WAVES_OUT_TIMES_LIST",
    "WAVE_BOT_ORB_VEL_OUTPUT", "WAVE_BREAKING_INDEX_OUTPUT", "WAVE_BREAK_DISS_OUTPUT", "WAVE_BREAK_INDEX_OUTPUT",
    "WAVE_DETAILS_OUT_TIMES_LIST", "WAVE_DISSIPATION_OUTPUT", "WAVE_DISSIP_COEFF_OUTPUT", "WAVE_DISSIP_COEF_OUTPUT",
    "WAVE_DISSIP_OUTPUT", "WAVE_DISS_OUTPUT", "WAVE_FLUX_VELOCITY_MAG_OUTPUT", "WAVE_FLUX_VELOCITY_OUTPUT",
    "WAVE_FLUX_VEL_MAG_OUTPUT", "WAVE_FRAC_BREAK_OUTPUT", "WAVE_LENGTH_OUTPUT", "WAVE_ORB_VEL_OUTPUT",
    "WAVE_OUTPUT_DETAILS", "WAVE_OUTPUT_INTERVAL", "WAVE_OUT_FILE", "WAVE_OUT_TIMES_LIST",
    "WAVE_RADIATION_STRESS_OUTPUT", "WAVE_RAD_OUTPUT", "WAVE_SOL_FILE", "WAVE_STRESS_OUTPUT",
    "WAVE_VELOCITY_MAGNITUDE_OUTPUT", "WAVE_VELOCITY_OUTPUT", "WAVE_VEL_MAG_OUTPUT", "WAVE_VEL_OUTPUT",
    "WIND_MAGNITUDE_OUTPUT", "WIND_MAG_OUTPUT", "WIND_OUTPUT_FILE", "WIND_OUT_FILE", "WIND_SOL_FILE",
    "WIND_STRESS_MAG_OUTPUT", "WIND_STRESS_OUTPUT", "WIND_VELOCITY_OUTPUT", "WRITE_ASCII_INPUT_FILES", "WSE_OUT_FILE",
    "WSE_OUT_TIMES_LIST", "WSE_SOL_FILE", "X_FLOW_RATE_OUTPUT", "Y_FLOW_RATE_OUTPUT",};

}  // namespace

TEST(OutputCards, every_output_keyword_is_read_and_no_other) {
  // Guards the list itself: a keyword dropped from it by mistake would otherwise just go untested.
  // Change the number together with the list.
  ASSERT_EQ(OUTPUT_KEYWORDS.size(), 322u);
  CapturedMessages cap;
  for (const std::string& k : OUTPUT_KEYWORDS) {
    // A new model for each keyword keeps the settings made by one card from affecting the next.
    auto m = out_model();
    bool known = false;
    try {
      // ON suits the switches but not the cards that want a number, a list or a block. Those may
      // stop the run, which still proves that the keyword was recognised, so both outcomes count
      // as known.
      known = offer_card_line(*m, k + " ON", OUT_CARDS);
    } catch (const RunStop&) {
      known = true;  // read, and its value refused
    }
    EXPECT_TRUE(known) << k;
  }
  // Near misses of real keywords: a shortened one, a plural, one in lower case, a list number past
  // 4 and a bare beginning. They show that the whole name is compared, with its case, and not just
  // a part of it.
  for (const char* k : {"GRID_FILE", "WSE_OUT_TIMES", "SIMULATION_LABELS", "time_list_1", "TIME_LIST_5", "SAVE"}) {
    auto m = out_model();
    EXPECT_FALSE(offer_card_line(*m, std::string(k) + " 1", OUT_CARDS)) << k;
    // A line that is not claimed must also leave the settings alone; the label and the first
    // series stand as samples for this.
    EXPECT_EQ(m->out.SIMLABEL, "Simulation");
    EXPECT_EQ(m->out.OUTSERIES(1).NTIMES, 0);
  }
}

TEST(OutputCards, defaults_write_pryl_solutions_into_the_card_file_directory) {
  auto m = out_model();
  const OUT_DEF& o = m->out;
  EXPECT_EQ(o.SIMLABEL, "Simulation");
  // With no OUTPUT_PATH card the solutions go beside the card file, so this is FLOWPATH unchanged.
  EXPECT_EQ(o.OUTPATH, "/cases/bay/");
  EXPECT_EQ(o.OUTPREFIX, "/cases/bay/bay");
  // No list holds times until a card fills it.
  for (int k = 1; k <= OUT_NSERIES; ++k) EXPECT_EQ(o.OUTSERIES(k).NTIMES, 0);
  EXPECT_TRUE(o.WRITE_GLOBAL_PRYL && o.OUT_VEL_MAG && o.OUT_MORPH && o.OUT_CAPACITY && o.OUT_CONC);
  EXPECT_FALSE(o.WRITE_TECPLOT || o.WRITE_SUPER || o.WRITE_ASCII_INPUT || o.OUT_AREA || o.OUT_DEPTH);
  EXPECT_EQ(o.PRYL_COMPRESS, 0);
  EXPECT_EQ(o.SAVEPT(5).NAME, "Morhology");
  EXPECT_EQ(o.SAVEPT(5).OUNIT(1), "m");
  EXPECT_EQ(o.SAVEPT(5).OUNIT(2), "m");
  EXPECT_EQ(o.SAVEPT(2).OUNIT(2), "kg/m/sec");
  EXPECT_EQ(o.SAVEPT(4).VALS(3), 2);
  EXPECT_EQ(out_model("")->out.OUTPATH, "");
}

TEST(OutputCards, card_values_reach_their_settings) {
  struct Case {
    std::vector<std::string> lines;
    // Most checks look at the output settings alone; the model is passed as well because
    // ELAPSED_TIME_INTERVAL is kept with the run times in m.time.
    std::function<void(const OUT_DEF&, const Model&)> check;
  };
  // Each entry is a small card file and the check to make after it. An unquoted text value ends at
  // the first blank, so My Run gives "My", while quotes keep both words. For PRYL_COMPRESSION the
  // case of the value counts: "on" leaves the default 0 and ON gives 1.
  const std::vector<Case> cases = {
      {{"SIMULATION_LABEL My Run"}, [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.SIMLABEL, "My"); }},
      {{"SIMULATION_LABEL 'My Run'"}, [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.SIMLABEL, "My Run"); }},
      {{"PRYL_COMPRESSION on"}, [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.PRYL_COMPRESS, 0); }},
      {{"PRYL_COMPRESSION ON"}, [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.PRYL_COMPRESS, 1); }},
      {{"PRYL_COMPRESSION ON", "PRYL_COMPRESSION ONE"}, [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.PRYL_COMPRESS, 1); }},
      {{"PRYL_COMPRESSION ON", "PRYL_COMPRESSION OFF"}, [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.PRYL_COMPRESS, 0); }},
      {{"WSE_OUT_FILE results.h5"},
       [](const OUT_DEF& o, const Model&) {
         // The card names a file for its own group and clears DEFAULT_FILE there; the velocity
         // group, which no card named, keeps its default.
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_WSE).FILE, "results.h5");
         EXPECT_FALSE(o.OUTLIST(OUT_GROUP_WSE).DEFAULT_FILE);
         EXPECT_TRUE(o.OUTLIST(OUT_GROUP_VEL).DEFAULT_FILE);
       }},
      {{"ROUGHNESS_OUTPUT_FILE 'my runs/fric.h5'"},
       [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.OUTLIST(OUT_GROUP_FRIC).FILE, "my runs/fric.h5"); }},
      {{"TIME_SERIES_2 3 5 1 2"},
       [](const OUT_DEF& o, const Model&) {
         // The first number is the count and the rest are the times. They stay in the order of the
         // card, 5, 1, 2, and are not sorted as those of a TIME_LIST card are.
         ASSERT_EQ(o.OUTSERIES(2).NTIMES, 3);
         EXPECT_EQ(o.OUTSERIES(2).TIMES(1), 5.0);
         EXPECT_EQ(o.OUTSERIES(2).TIMES(2), 1.0);
         EXPECT_EQ(o.OUTSERIES(2).TIMES(3), 2.0);
       }},
      // The times run on over the following lines; the next card is read after them.
      {{"TIME_SERIES_3 4 0.5", "1.5 2", "", "4", "WSE_OUT_TIMES_LIST 3"},
       [](const OUT_DEF& o, const Model&) {
         // The four times come from three lines: 0.5 from the card, 1.5 and 2 from the next line
         // and, after a blank one, 4. The reader must stop right there, or the WSE_OUT_TIMES_LIST
         // card would be lost.
         ASSERT_EQ(o.OUTSERIES(3).NTIMES, 4);
         EXPECT_EQ(o.OUTSERIES(3).TIMES(3), 2.0);
         EXPECT_EQ(o.OUTSERIES(3).TIMES(4), 4.0);
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_WSE).SERIES, 3);
       }},
      {{"TIME_SERIES_1 0"}, [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.OUTSERIES(1).NTIMES, 0); }},
      {{"TIME_LIST_1 1 0 6 1", "TIME_SERIES_1 2 7 8"},
       [](const OUT_DEF& o, const Model&) {
         // Both cards fill series 1 and the later one replaces the earlier: the seven times 0 to 6
         // are gone and only 7 and 8 remain.
         ASSERT_EQ(o.OUTSERIES(1).NTIMES, 2);
         EXPECT_EQ(o.OUTSERIES(1).TIMES(1), 7.0);
       }},
      {{"FLOW_OUTPUT_INTERVAL 0.5", "HYDRO_OUTPUT_INTERVAL 30 min", "MORPH_OUTPUT_INTERVAL 2"},
       [](const OUT_DEF& o, const Model&) {
         // Intervals are kept in seconds and a bare number counts as hours, so 0.5 and 30 min both
         // give 1800 and 2 gives 7200. The next case offers FLOW_OUTPUT_INTERVAL alone to show
         // that it sets save point group 1 by itself.
         EXPECT_FLOAT_EQ(o.SAVEPT(1).INTERVAL, 1800.0f);
         EXPECT_FLOAT_EQ(o.SAVEPT(5).INTERVAL, 7200.0f);
       }},
      {{"FLOW_OUTPUT_INTERVAL 0.5"}, [](const OUT_DEF& o, const Model&) { EXPECT_FLOAT_EQ(o.SAVEPT(1).INTERVAL, 1800.0f); }},
      {{"ELAPSED_TIME_INTERVAL 2 hrs"},
       [](const OUT_DEF&, const Model& m) { EXPECT_FLOAT_EQ(m.time.REPORT_INTERVAL_SEC, 7200.0f); }},
      {{"EDDY_VISCOSITY_OUT_TIMES_LIST 2", "FRIC_OUT_TIMES_LIST 4", "WAVES_OUT_TIMES_LIST 0"},
       [](const OUT_DEF& o, const Model&) {
         // A group holds just the number of its list. Besides 1 to 4 the number 0 is accepted,
         // although no list has it; 5 and -1 stop the run, as the test of malformed cards shows.
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_EDDY).SERIES, 2);
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_FRIC).SERIES, 4);
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_WAVE).SERIES, 0);
       }},
      {{"OUTPUT_VELOCITY_MAGNITUDE OFF", "CELL_AREA_OUTPUT ON", "GEO_CELLS_OUTPUT ON", "OUTPUT_ASCII_INPUT ON",
        "USE_COMMON_SOLUTION_FILE ON", "OUTPUT_WAVE_DETAILS ON"},
       [](const OUT_DEF& o, const Model&) {
         // The velocity magnitude is on by default, so OFF is the value that shows the card at
         // work. The card names come in both word orders, OUTPUT_ first or _OUTPUT last.
         EXPECT_FALSE(o.OUT_VEL_MAG);
         EXPECT_TRUE(o.OUT_AREA && o.OUT_GEO_CELLS && o.WRITE_ASCII_INPUT && o.USE_COMMON_FILE && o.OUT_WAVE_DETAILS);
       }},
      {{"OUTPUT_PATH results"},
       [](const OUT_DEF& o, const Model&) {
         // A relative path is put below the directory of the card file and gets its closing slash.
         // The prefix has to follow it, or files named from the prefix would still go to the old
         // place.
         EXPECT_EQ(o.OUTPATH, "/cases/bay/results/");
         EXPECT_EQ(o.OUTPREFIX, "/cases/bay/results/bay");
       }},
      {{"TIME_SERIES_INCREMENT 0.25", "BED_COMPOSITION_INCREMENT 3"},
       [](const OUT_DEF& o, const Model&) {
         // Increments are stored as they are written, unlike the save point intervals above, which
         // are turned into seconds.
         EXPECT_FLOAT_EQ(o.OBS(1).INCREMENT, 0.25f);
         EXPECT_FLOAT_EQ(o.OBS(4).INCREMENT, 3.0f);
       }},
      {{"SAVE_POINT_LABEL 'Inlet points'"}, [](const OUT_DEF& o, const Model&) { EXPECT_EQ(o.SAVEPT_LABEL, "Inlet points"); }},
  };
  for (const Case& c : cases) {
    auto m = out_model();
    read_out_cards(*m, c.lines);
    c.check(m->out, *m);
  }
}

TEST(OutputCards, malformed_cards_stop_the_run_naming_the_card) {
  struct Case {
    std::vector<std::string> lines;
    // A part of the expected message, searched for anywhere on the screen.
    const char* message;
  };
  // The refused time lists fail at different points. "2 0 3 1 10 20" promises two triples, six
  // numbers, and has five; 1e999 is beyond double precision; 1e9 hours in steps of 1e-3 would be
  // 1e12 times, far over the limit. A TIME_SERIES card short of values reads on, so it meets
  // either the end of the file or the name of the next card, which is then refused as a number.
  const std::vector<Case> cases = {
      {{"WSE_OUT_TIMES_LIST 5"}, "Invalid output time series on card WSE_OUT_TIMES_LIST: 5"},
      {{"VEL_OUT_TIMES_LIST -1"}, "Invalid output time series on card VEL_OUT_TIMES_LIST: -1"},
      {{"VEL_OUT_TIMES_LIST"}, "Missing Card Value"},
      {{"VEL_OUT_TIMES_LIST two"}, "Card value is not an integer: two"},
      {{"WSE_OUT_FILE"}, "Missing Card Value"},
      {{"SIMULATION_LABEL"}, "Missing Card Value"},
      {{"TIME_SERIES_INCREMENT x"}, "Card value is not a number: x"},
      {{"TIME_LIST_1 2 0 3 1 10 20"}, "Invalid time list: TIME_LIST_1"},
      {{"TIME_LIST_2 -1"}, "Invalid time list: TIME_LIST_2"},
      {{"TIME_LIST_3 x 0 1 1"}, "Invalid time list: TIME_LIST_3"},
      {{"TIME_LIST_4"}, "Invalid time list: TIME_LIST_4"},
      {{"TIME_LIST_1 1 0 6 1 metres"}, "Not a time unit: metres"},
      {{"TIME_LIST_1 1 0 6 1 m"}, "Not a time unit: m"},
      {{"TIME_LIST_1 1 0 1e999 1"}, "Times and increments must be finite numbers"},
      {{"TIME_LIST_1 1 0 1e9 1e-3"}, "More than 10000000 times"},
      {{"TIME_SERIES_1 3 1 2"}, "3 times expected, 2 found before the end of the card file"},
      {{"TIME_SERIES_1 3 1 2", "WSE_OUT_TIMES_LIST 1"}, "Value is not a number: WSE_OUT_TIMES_LIST"},
      {{"TIME_SERIES_4 -2 1 2"}, "Invalid time list: TIME_SERIES_4"},
  };
  for (const Case& c : cases) {
    auto m = out_model();
    // The text is needed as well as the stop, because a card refused for the wrong reason would
    // stop the run too.
    const Stop s = read_until_stop(*m, c.lines);
    EXPECT_TRUE(s.stopped) << c.lines[0];
    EXPECT_NE(s.screen.find(c.message), std::string::npos) << c.lines[0] << "\n" << s.screen;
    // The keyword is the part before the first blank. For a line without one, such as TIME_LIST_4,
    // find returns npos and substr then gives the whole line.
    const std::string key = c.lines[0].substr(0, c.lines[0].find(' '));
    EXPECT_NE(s.screen.find(key), std::string::npos) << s.screen;
    // Nothing of a refused list is kept.
    for (int k = 1; k <= OUT_NSERIES; ++k) EXPECT_EQ(m->out.OUTSERIES(k).NTIMES, 0) << c.lines[0];
  }
}

// The merged times of the time-list cards, in hours. `per_unit` is the factor of the
// card's unit to hours as the unit table holds it (single precision), so a list in
// seconds carries its rounding: 900 s is not exactly 0.25 h.
TEST(OutputTimeLists, time_list_cards_merge_their_triples_into_ascending_times) {
  // Single precision is meant here: the expected times must carry the same rounding as the unit
  // factor used by the reader. With double factors the exact comparison below would fail for
  // seconds.
  const float sec = 1.0f / 3600.0f, min = 1.0f / 60.0f;
  struct Case {
    const char* line;
    std::vector<double> times;  // in the card's unit
    float per_unit;
  };
  // After the count each triple is start, end, increment. "0 10 5" and "5 15 5" share 5 and 10,
  // which are kept once. An increment of 0 or below gives the start alone. 0.004 h lies so close
  // to 0 that it is merged with it. An end before the start keeps the start if it is less than one
  // increment back (10 9 2) and gives nothing if it is further (10 0 2). The days case lists its
  // times in hours, hence its factor 1.
  const std::vector<Case> cases = {
      {"TIME_LIST_1 1 0 6 1", {0, 1, 2, 3, 4, 5, 6}, 1.0f},
      {"TIME_LIST_1 2 0 3 1 10 20 5 min", {0, 1, 2, 3, 10, 15, 20}, min},
      {"TIME_LIST_1 2 10 20 5 0 3 1", {0, 1, 2, 3, 10, 15, 20}, 1.0f},
      {"TIME_LIST_2 2 0 10 5 5 15 5", {0, 5, 10, 15}, 1.0f},
      {"TIME_LIST_3 3 1 0 0 2 0 0 1 0 0", {1, 2}, 1.0f},
      {"TIME_LIST_4 2 0 1 0.5 0.004 0.005 1", {0, 0.5, 1}, 1.0f},
      {"TIME_LIST_1 1 0 3600 900 sec", {0, 900, 1800, 2700, 3600}, sec},
      {"TIME_LIST_1 1 0 10 -1", {0}, 1.0f},
      {"TIME_LIST_1 0", {}, 1.0f},
      {"TIME_LIST_1 1 10 9 2", {10}, 1.0f},
      {"TIME_LIST_1 1 10 0 2", {}, 1.0f},
      {"TIME_LIST_1 2 10 0 2 0 3 1", {0, 1, 2, 3}, 1.0f},
      {"TIME_LIST_2 1 0 2 1 ! hourly", {0, 1, 2}, 1.0f},
      {"TIME_LIST_2 1 0 1 0.5 days", {0, 12, 24}, 1.0f},
  };
  for (const Case& c : cases) {
    auto m = out_model();
    const std::string line = c.line;
    // The ten characters of TIME_LIST_ come first, so index 10 is the digit of the list, which is
    // also the number of the series it fills.
    const int k = line[10] - '0';
    read_out_cards(*m, {line});
    const OUT_SERIES& s = m->out.OUTSERIES(k);
    // Ends the test on a wrong count, since the loop below uses NTIMES to index the expected
    // times.
    ASSERT_EQ(s.NTIMES, static_cast<int>(c.times.size())) << line;
    for (int i = 1; i <= s.NTIMES; ++i)
      EXPECT_EQ(s.TIMES(i), c.times[static_cast<std::size_t>(i - 1)] * static_cast<double>(c.per_unit)) << line;
  }
  auto m = out_model();
  read_out_cards(*m, {"TIME_LIST_1 1 0 3600 900 sec"});
  // Shows the rounding from outside: the second time is 900 times the single-precision 1/3600,
  // close to a quarter of an hour but not equal to it.
  EXPECT_NE(m->out.OUTSERIES(1).TIMES(2), 0.25);
  EXPECT_NEAR(m->out.OUTSERIES(1).TIMES(2), 0.25, 1e-7);
}

// Decimal times whose quotient by the increment falls a hair short of the whole number
// still end on the end time, and an end a hair short of an increment does not reach it.
TEST(OutputTimeLists, an_end_that_lies_on_the_increments_is_among_the_times) {
  // In double precision 0.3 / 0.1 comes out just under 3; cut to a whole number it would be 2 and
  // the list would end at 0.2 with three times. Four are expected. For 0.2999 the quotient is
  // 2.999, which must not be rounded up, so any tolerance has to be smaller than a thousandth of
  // an increment.
  const struct {
    const char* line;
    int count;
    double last;  // hours
  } cases[] = {
      {"TIME_LIST_1 1 0.0 0.3 0.1 hrs", 4, 0.3},
      {"TIME_LIST_1 1 0 0.15 0.05", 4, 0.15},
      {"TIME_LIST_1 1 0.7 2.8 0.7", 4, 2.8},
      {"TIME_LIST_1 1 0 0.2999 0.1", 3, 0.2},
  };
  for (const auto& c : cases) {
    auto m = out_model();
    read_out_cards(*m, {c.line});
    const OUT_SERIES& s = m->out.OUTSERIES(1);
    ASSERT_EQ(s.NTIMES, c.count) << c.line;
    // The last time is computed from start and increment, so it may differ from the decimal value
    // in its last bits.
    EXPECT_NEAR(s.TIMES(s.NTIMES), c.last, 1e-12) << c.line;
  }
}

namespace {

// A model whose water-level group follows the given list times (hours).
std::unique_ptr<Model> due_model(std::vector<double> times, float dt, int scheme = 0) {
  // Fills the group's own list directly, without cards or OUTSERIES, so that only the decision in
  // CHECK_TIME_LIST is tested.
  auto m = out_model();
  m->tav.nfsch = scheme;
  // The step is in seconds while the list times are in hours.
  m->time.STEP_DT_SP = dt;
  OUT_GROUP& g = m->out.OUTLIST(OUT_GROUP_WSE);
  g.ISON = true;
  // ITIME is the 1-based place in the list of the time now waited for; it must start at the first
  // one.
  g.ITIME = 1;
  g.NTIMES = static_cast<int>(times.size());
  g.TIMES.allocate(g.NTIMES);
  for (int i = 1; i <= g.NTIMES; ++i) g.TIMES(i) = times[static_cast<std::size_t>(i - 1)];
  return m;
}

// Hours and seconds are set together because both describe the same moment. The call may change
// both of them and ITIME, so the order of the calls in a test matters.
bool due_at(Model& m, float hours) {
  m.time.SIM_TIME_HOURS = hours;
  m.time.SIM_TIME_SEC_SP = 3600.0f * hours;
  return CHECK_TIME_LIST(m, OUT_GROUP_WSE);
}

}  // namespace

// With a 720 s step (a third of it is 4 minutes) the steps ending at 0.4 h and 0.6 h
// are both 6 minutes from 0.5 h: that time is never due, and 0.6 h moves the group
// on to 1 h.
TEST(OutputTimeLists, a_group_is_due_only_within_a_third_of_the_step_of_its_times) {
  auto m = due_model({0.0, 0.5, 1.0}, 720.0f);
  // A reference, so the checks below see ITIME move as the calls go by.
  const OUT_GROUP& g = m->out.OUTLIST(OUT_GROUP_WSE);
  EXPECT_TRUE(due_at(*m, 0.0f));
  EXPECT_FALSE(due_at(*m, 0.2f));
  EXPECT_FALSE(due_at(*m, 0.4f));
  // Time 0 was left behind by the later steps, and the group now waits for 0.5 h.
  EXPECT_EQ(g.ITIME, 2);
  EXPECT_FALSE(due_at(*m, 0.6f));
  // 0.5 h has passed by more than the window without being written, and the group gives it up
  // instead of writing it late.
  EXPECT_EQ(g.ITIME, 3);
  EXPECT_FALSE(due_at(*m, 0.8f));
  // A step ending 3 minutes short of 1 h is due, at the list time.
  EXPECT_TRUE(due_at(*m, 0.95f));
  // The clock itself is moved from 0.95 h to the list time, and the seconds with it from 3420 to
  // 3600, so what is written carries the time the user asked for.
  EXPECT_EQ(m->time.SIM_TIME_HOURS, 1.0f);
  EXPECT_EQ(m->time.SIM_TIME_SEC_SP, 3600.0f);
  // Asked again in the same step it is due again; past its last time never more.
  EXPECT_TRUE(CHECK_TIME_LIST(*m, OUT_GROUP_WSE));
  EXPECT_FALSE(due_at(*m, 1.2f));
  // The place stays on the last entry and does not run past NTIMES, which would read outside the
  // list.
  EXPECT_EQ(g.ITIME, 3);
  // Half a step is the window of the explicit scheme.
  auto e = due_model({0.5}, 720.0f, 1);
  // 0.42 h is 4.8 minutes before 0.5 h: outside the 4 minutes of a third of the step but inside
  // the 6 minutes of half of it, so this holds only with the wider window.
  EXPECT_TRUE(due_at(*e, 0.42f));
  // A group that is off is never due.
  auto off = due_model({0.0}, 720.0f);
  // Time 0 is in the list and would be due at once, so the switch alone decides here.
  off->out.OUTLIST(OUT_GROUP_WSE).ISON = false;
  EXPECT_FALSE(due_at(*off, 0.0f));
}

// Observation cells and save points a user got wrong, through the program: each stops
// the set-up naming the card file's line; a group name that is not known is warned of.
TEST(OutInput, malformed_observation_cells_and_save_points_stop_the_run_naming_the_line) {
  struct Case {
    std::string cards;
    // Pieces the output must contain; the line number is among them because a user needs it to
    // find the entry.
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"TIME_SERIES_OBS_CELLS_BEGIN\n1\n2.5\nELEV_OBS_CELLS_END\n",
       {"Observation cell is not a whole number: 2.5", "Line 6 of bay.tavcards"}},
      {"FLOW_OBS_CELLS_BEGIN\n1\n0\nFLOW_OBS_CELLS_END\n", {"Observation cell number out of range: 0", "Line 6"}},
      {"HYDRO_OBS_CELLS_BEGIN\n1\nTIME_SERIES_INCREMENT 60\n",
       {"Observation cell block HYDRO_OBS_CELLS_BEGIN without its end card", "begins at line 4",
        "Line 6: TIME_SERIES_INCREMENT"}},
      // The basin has four cells.
      {"TIME_SERIES_OBS_CELLS_BEGIN\n2\n9\nELEV_OBS_CELLS_END\n",
       {"Problem mapping cell from full grid to active", "Cell:            9", "Line 6 of bay.tavcards"}},
      {"SAVE_POINT P 0 NaN 5 HYDRO\n",
       {"Save point coordinate is not a finite number: NaN", "Card: SAVE_POINT, line 4"}},
      {"SAVE_POINT P 0 5\n", {"Missing Card Value", "Expected: SAVE_POINT name cell x y groups", "line 4"}},
      {"SAVE_POINT_BEGIN\nNAME A\nCOORDINATES 1e39 5\nGROUPS HYDRO\nSAVE_POINT_END\n",
       {"Save point coordinate is beyond single precision: 1e39", "Line 6 of bay.tavcards"}},
      {"SAVE_POINT_BEGIN\nNAME A\nCELL 2.5\nGROUPS HYDRO\nSAVE_POINT_END\n",
       {"Save point cell is not a cell id: 2.5", "Line 6 of bay.tavcards"}},
  };
  for (const Case& c : cases) {
    // Adds the cards to each failure reported from inside expect_stop, which could not be told
    // apart otherwise.
    SCOPED_TRACE(c.cards);
    expect_stop(run_bay_cards(c.cards), c.words);
  }
  // Group names are compared with their case, so hydro is unknown. That is no reason to stop: the
  // run ends with status 0 after two warnings, first for the name and then for the point, which is
  // left without a group.
  const CaseRun run = run_bay_cards("SAVE_POINT P 0 5 5 hydro\n");
  EXPECT_EQ(run.r.status, 0) << run.r.out;
  expect_in_order(run.r.out, {"WARNING: Unknown save point group: hydro (point P)", "Card: SAVE_POINT, line 4",
                              "WARNING: Save point P belongs to no group and is not written"});
}
