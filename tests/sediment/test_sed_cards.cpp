// Sediment settings and cards: the defaults, each card (and its other names) into its
// setting, the cards whose effect depends on what came before, and the values that stop
// the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_fixtures.h"

using namespace sed_test;

// Runs SED_DEFAULT on a bare Model, without cards, grid or set-up, so these are the values the
// card reader starts from. The case table below leans on them: a card expected to change nothing
// is recognised by the default still standing, such as ISEDMODEL 1 after an unknown formulation
// name. A changed default therefore has to be followed through those cases too.
TEST(SedCards, defaults_leave_sediment_off_with_the_set_up_to_choose_the_rest) {
  Model m;
  SED_DEFAULT(m);
  const SED_DEF& s = m.sed;
  EXPECT_FALSE(s.CALC_SEDIMENT_TRANSPORT);
  EXPECT_EQ(s.ISEDMODEL, 1);
  EXPECT_EQ(s.ICAPAC, 1);
  EXPECT_EQ(s.NSED, 0);
  EXPECT_EQ(s.NLAY, 0);
  // -1 stands for a choice that no card has made. It has to stay distinct from 0, which is a
  // setting of its own: the HAYASHI case below expects IHIDEXPFORM to end at 0, not at -1.
  EXPECT_EQ(s.IHIDEXPFORM, -1);
  EXPECT_EQ(s.IBEDSLOPE, -1);
  EXPECT_EQ(s.SEDIMENT_MAX_ITERATIONS, -1);
  EXPECT_TRUE(s.SINGLE_GRAIN_SIZE);
  EXPECT_FLOAT_EQ(s.SEDIMENT_DENSITY, 2650.0f);
  EXPECT_FLOAT_EQ(s.SEDIMENT_POROSITY, 0.4f);
  // The percentile look-up: the 13 accepted percentiles in order, no other.
  EXPECT_EQ(s.IPD[5], 1);
  // The index is the percentile itself and the entry is its place in the list counted from 1, with
  // 0 for a percentile that is not accepted, such as 51. PERDIAM counts from 0, so a dataset lands
  // one below its place: D50 has place 8 here and is found in PERDIAM[7] in the layer test further
  // down.
  EXPECT_EQ(s.IPD[16], 3);
  EXPECT_EQ(s.IPD[50], 8);
  EXPECT_EQ(s.IPD[90], 12);
  EXPECT_EQ(s.IPD[95], 13);
  EXPECT_EQ(s.IPD[51], 0);
  for (bool f : s.OUTPERDIAM) EXPECT_FALSE(f);
}

// Table-driven: each row is read into a model of its own and then checked, so no row sees the
// settings of another. A row that needs an earlier card carries both in one text, parted by a line
// break and read in that order.
TEST(SedCards, every_card_into_its_setting) {
  struct Case {
    std::string text;
    // A plain function pointer, which a lambda converts to only when it captures nothing. A check
    // can thus look at the settings it is handed and at constants, not at locals of the test.
    void (*check)(const SED_DEF&);
  };
  // Several rows pin how a value is read rather than where it goes. Formula names are matched with
  // their case: WAT gives 3 like WATANABE, but lower-case soulsby leaves the default 1. Start
  // times without a unit are days kept as hours, so 2 becomes 48 and 0.5 becomes 12, while "6
  // hours" stays 6 and -1 becomes 0. A diffusion coefficient as small as 0.00001 switches
  // BEDSLOPE_ON off, and an iteration limit of 2 is raised to 5.
  const std::vector<Case> cases = {
      {"SED_TRAN_FORMULATION WATANABE", [](const SED_DEF& s) {
         // A capacity formula given as the formulation sets two things at once, the model to 3 and
         // the formula to the one named, so no TRANSPORT_FORMULA card is needed beside it.
         EXPECT_EQ(s.ISEDMODEL, 3);
         EXPECT_EQ(s.ICAPAC, 3);
       }},
      {"SED_TRANS_FORMULATION LUND_VORK", [](const SED_DEF& s) {
         EXPECT_EQ(s.ISEDMODEL, 3);
         EXPECT_EQ(s.ICAPAC, 2);
       }},
      {"TRANSPORT_FORMULA SOULSBY\nSED_TRAN_FORMULATION EXNER", [](const SED_DEF& s) {
         // EXNER picks the same model but names no formula, so the SOULSBY read before it must
         // survive as 4. Resetting ICAPAC here would drop the user's choice.
         EXPECT_EQ(s.ISEDMODEL, 3);
         EXPECT_EQ(s.ICAPAC, 4);
       }},
      {"SED_TRAN_FORMULATION NOTHING", [](const SED_DEF& s) { EXPECT_EQ(s.ISEDMODEL, 1); }},
      {"NET_TRANSPORT_CAPACITY WU", [](const SED_DEF& s) { EXPECT_EQ(s.ICAPAC, 5); }},
      {"TRANSPORT_FORMULA WAT", [](const SED_DEF& s) { EXPECT_EQ(s.ICAPAC, 3); }},
      {"TRANSPORT_FORMULA soulsby", [](const SED_DEF& s) { EXPECT_EQ(s.ICAPAC, 1); }},
      {"CONCENTRATION_PROFILE ROUSE", [](const SED_DEF& s) {
         // The profile also decides how the total-load factor is found: ROUSE brings method 2 and
         // LUND-VORK method 1. The two fields have to move together.
         EXPECT_EQ(s.ICONCPROF, 2);
         EXPECT_EQ(s.IBTKMETHOD, 2);
       }},
      {"CONCENTRATION_PROFILE LUND-VORK", [](const SED_DEF& s) {
         EXPECT_EQ(s.ICONCPROF, 3);
         EXPECT_EQ(s.IBTKMETHOD, 1);
       }},
      {"TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.5", [](const SED_DEF& s) {
         // A constant factor of 1.5 comes back as 1, and giving a constant moves the method to 0,
         // away from those tied to a profile.
         EXPECT_FLOAT_EQ(s.TOTAL_LOAD_CORR_FACTOR_CONSTANT, 1.0f);
         EXPECT_EQ(s.IBTKMETHOD, 0);
       }},
      {"MORPH_ACCEL_FACTOR 0", [](const SED_DEF& s) { EXPECT_EQ(s.MORPH_ACCEL_FACTOR, 0.0f); }},
      {"MORPH_ACCEL_FACTOR 50", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.MORPH_ACCEL_FACTOR, 50.0f); }},
      {"SEDIMENT_COREY_SHAPE_FACTOR 0.05", [](const SED_DEF& s) {
         // Out-of-range shape factors are moved to the nearer limit instead of stopping the run:
         // 0.05 becomes 0.1 and, in the next row, 1.2 becomes 1.
         EXPECT_FLOAT_EQ(s.SEDIMENT_COREY_SHAPE_FACTOR, 0.1f);
       }},
      {"SEDIMENT_COREY_SHAPE_FACTOR 1.2", [](const SED_DEF& s) {
         EXPECT_FLOAT_EQ(s.SEDIMENT_COREY_SHAPE_FACTOR, 1.0f);
       }},
      {"REPOSE_ANGLE 30", [](const SED_DEF& s) {
         // Giving an angle is enough to turn avalanching on, with no USE_AVALANCHING card. The
         // angle can also overrule that card: 90 after ON switches avalanching off again, whereas
         // 4 after ON leaves it on.
         EXPECT_TRUE(s.USE_AVALANCHING);
         EXPECT_FLOAT_EQ(s.REPOSE_ANGLE, 30.0f);
       }},
      {"USE_AVALANCHING ON\nAVALANCHE_CRITICAL_BEDSLOPE 90", [](const SED_DEF& s) { EXPECT_FALSE(s.USE_AVALANCHING); }},
      {"USE_AVALANCHING ON\nREPOSE_ANGLE 4", [](const SED_DEF& s) { EXPECT_TRUE(s.USE_AVALANCHING); }},
      {"MORPH_START_TIME 2", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.MORPH_START_TIME, 48.0f); }},
      {"BED_CHANGE_START_TIME 6 hours", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.MORPH_START_TIME, 6.0f); }},
      {"MORPH_START_TIME -1", [](const SED_DEF& s) { EXPECT_EQ(s.MORPH_START_TIME, 0.0f); }},
      {"BED_COMP_START_TIME 0.5", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.BED_COMPOSITION_START_TIME, 12.0f); }},
      {"ADAPTATION_LENGTH_TOTAL -1", [](const SED_DEF& s) { EXPECT_EQ(s.ITOTM, 5); }},
      {"ADAPTATION_LENGTH_TOTAL -2", [](const SED_DEF& s) { EXPECT_EQ(s.ITOTM, 6); }},
      {"ADAPTATION_LENGTH_TOTAL 0.05", [](const SED_DEF& s) {
         // For the total load a positive length means a constant length, method 1, held to at
         // least 0.1, so 0.05 becomes 0.1. Negative values are codes for other methods: -1 gives
         // method 5 and -2 gives method 6 in the rows above.
         EXPECT_EQ(s.ITOTM, 1);
         EXPECT_FLOAT_EQ(s.ADAPTATION_LENGTH_TOTAL, 0.1f);
       }},
      {"ADAPTATION_TIME_TOTAL 3", [](const SED_DEF& s) {
         // The time card selects its own method, 2, so the ADAPTATION_METHOD_TOTAL card is not
         // needed to make the value count.
         EXPECT_EQ(s.ITOTM, 2);
         EXPECT_FLOAT_EQ(s.ADAPTATION_TIME_TOTAL, 3.0f);
       }},
      {"ADAPTATION_METHOD_TOTAL SPATIAL_LENGTH", [](const SED_DEF& s) { EXPECT_EQ(s.ITOTM, 3); }},
      {"ADAPTATION_METHOD_SUSPENDED XBEACH", [](const SED_DEF& s) { EXPECT_EQ(s.ISUSM, 8); }},
      {"ADAPTATION_LENGTH_BED -3", [](const SED_DEF& s) {
         // The bed-load card treats a negative number differently from the total-load one: -3 is
         // not a method code. It selects method 5, and its magnitude 3 is stored both as the
         // length and as the depth factor.
         EXPECT_EQ(s.IBEDM, 5);
         EXPECT_FLOAT_EQ(s.ADAPTATION_LENGTH_BED, 3.0f);
         EXPECT_FLOAT_EQ(s.ADAPTATION_DEPTH_FACTOR_BED, 3.0f);
       }},
      {"ADAPTATION_DEPOSITION_LENGTH_TOTAL 7", [](const SED_DEF& s) {
         EXPECT_FLOAT_EQ(s.ADAPTATION_DEPO_LENGTH_TOTAL, 7.0f);
       }},
      {"SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.5 0.1 0.25", [](const SED_DEF& s) {
         // The ASSERT guards the indexing of SEDCLASS below. It returns from this lambda alone, so
         // the remaining rows still run. The diameters are given as 0.5, 0.1, 0.25 and must come
         // out ascending, since class k is compared with the k-th smallest.
         ASSERT_EQ(s.NSED, 3);
         EXPECT_FALSE(s.SINGLE_GRAIN_SIZE);
         const float d[] = {0.1f, 0.25f, 0.5f};
         for (int k = 1; k <= 3; ++k) {
           EXPECT_FLOAT_EQ(s.SEDCLASS(k).DIAMETER, d[k - 1]);
           EXPECT_EQ(s.SEDCLASS(k).IDIAM, 1);
         }
       }},
      {"SEDIMENT_SIZE_CLASS_LIMITS 4 0.5 0.1 0.25 1", [](const SED_DEF& s) {
         // Limits are sorted as well, and n of them bound n - 1 classes: 0.5, 0.1, 0.25, 1 become
         // 0.1, 0.25, 0.5, 1, which makes class 2 run from 0.25 to 0.5. IDIAM 2 tells classes made
         // from limits from those made from diameters, which have 1.
         ASSERT_EQ(s.NSED, 3);
         const float lo[] = {0.1f, 0.25f, 0.5f}, hi[] = {0.25f, 0.5f, 1.0f};
         for (int k = 1; k <= 3; ++k) {
           EXPECT_FLOAT_EQ(s.SEDCLASS(k).DIAMLOWER, lo[k - 1]);
           EXPECT_FLOAT_EQ(s.SEDCLASS(k).DIAMUPPER, hi[k - 1]);
           EXPECT_EQ(s.SEDCLASS(k).IDIAM, 2);
         }
       }},
      {"SEDIMENT_SIZE_CLASS_NUMBER 3\nSEDIMENT_SIZE_CLASS_FRACTIONS 3 0.2 0.5 0.3", [](const SED_DEF& s) {
         // The number of fractions has to agree with the number of classes set before; two
         // fractions for three classes stop the run in the last test. The fractions belong to
         // layer 1, and PBCONST counts from 1, so entry 2 is the middle value 0.5.
         ASSERT_EQ(s.BEDLAY(1).PBCONST.size(), 3);
         EXPECT_FLOAT_EQ(s.BEDLAY(1).PBCONST(2), 0.5f);
         EXPECT_EQ(s.BEDLAY(1).IPBKINP, 4);
         EXPECT_TRUE(s.BEDLAY(1).DEFINED);
       }},
      {"CONSTANT_GRAIN_SIZE 0.3 mm", [](const SED_DEF& s) {
         EXPECT_EQ(s.NSED, 1);
         EXPECT_TRUE(s.CONSTANT_GRAIN_SPECIFIED);
         EXPECT_FLOAT_EQ(s.SEDCLASS(1).DIAMETER, 0.3f);
         EXPECT_FLOAT_EQ(s.CONSTANT_GRAIN_SIZE, 0.3f);
       }},
      {"TRANSPORT_GRAIN_SIZE 0.0004 m", [](const SED_DEF& s) {
         // Class diameters are kept in millimetres, so 0.0004 m is stored as 0.4. The conversion
         // may round, hence a tolerance. Unlike the constant grain size, this card is also
         // expected to make the median vary.
         EXPECT_TRUE(s.TRANSPORT_GRAIN_SPECIFIED);
         EXPECT_TRUE(s.VARIABLE_D50);
         EXPECT_NEAR(s.SEDCLASS(1).DIAMETER, 0.4f, 1e-6f);
       }},
      {"SEDIMENT_STANDARD_DEVIATION 0.8", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.BEDLAY(1).SIGMA, 1.1f); }},
      {"SEDIMENT_STANDARD_DEVIATION 12", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.BEDLAY(1).SIGMA, 10.0f); }},
      {"BED_COMPOSITION_INPUT PERCENTILES", [](const SED_DEF& s) {
         EXPECT_EQ(s.BEDLAY(1).IPBKINP, 6);
         EXPECT_FALSE(s.SINGLE_GRAIN_SIZE);
       }},
      {"HARDBOTTOM_DATASET hb.h5 NONE", [](const SED_DEF& s) { EXPECT_FALSE(s.HARDBOTTOM_DATASET); }},
      {"HARDBOTTOM_DATASET hb.h5 \"Data/Hard\"", [](const SED_DEF& s) {
         // The path decides the flag: the word NONE in its place, as in the row above, leaves the
         // hard bottom off even though a file is named. Quotes are stripped from the stored path.
         EXPECT_TRUE(s.HARDBOTTOM_DATASET);
         EXPECT_EQ(s.HARDBOTTOM_PATH, "Data/Hard");
       }},
      {"GLOBAL_SEDIMENT_BALANCE ON", [](const SED_DEF& s) { EXPECT_TRUE(s.GLOBAL_SEDIMENT_BUDGET); }},
      {"MAXIMUM_BED_CHANGE 0.2", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.BED_CHANGE_MAX, 0.2f); }},
      {"SEDIMENT_CONSTANT_MIX_COEFFICIENT 0.5", [](const SED_DEF& s) {
         EXPECT_TRUE(s.CONSTMIX_ON);
         EXPECT_FLOAT_EQ(s.SEDIMENT_CONSTANT_MIX_COEFF, 0.5f);
       }},
      {"SEDIMENT_CONSTANT_MIX_COEFF 0.5\nSCHMIDT_NUMBER 0.7", [](const SED_DEF& s) {
         // The later of the two cards wins: SCHMIDT_NUMBER switches off the constant mixing that
         // the card before it switched on.
         EXPECT_FALSE(s.CONSTMIX_ON);
         EXPECT_FLOAT_EQ(s.SCHMIDT_NUMBER, 0.7f);
       }},
      {"SEDIMENT_INFLOW_BC CLEAR_WATER", [](const SED_DEF& s) {
         // CLEAR_WATER sets the loading factor to 0 together with the boundary type, so that the
         // two cannot disagree after this card.
         EXPECT_EQ(s.SEDIMENT_INFLOW_BC, 1);
         EXPECT_EQ(s.SEDIMENT_INFLOW_LOADING_FACTOR, 0.0f);
       }},
      {"SEDIMENT_INFLOW_BC INFLOW_RATE", [](const SED_DEF& s) { EXPECT_EQ(s.SEDIMENT_INFLOW_BC, 2); }},
      {"HIDING_EXPOSURE_FORMULATION PARKER", [](const SED_DEF& s) { EXPECT_EQ(s.IHIDEXPFORM, 2); }},
      {"HIDING_EXPOSURE_FORMULA HAYASHI", [](const SED_DEF& s) { EXPECT_EQ(s.IHIDEXPFORM, 0); }},
      {"HID_EXP_COR_MAX 20", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.HIDING_EXPOSURE_MAXIMUM, 20.0f); }},
      {"BEDSLOPE_CAPACITY_FORMULATION BAILARD", [](const SED_DEF& s) { EXPECT_EQ(s.IBEDSLOPE, 2); }},
      {"BEDSLOPE_DIFFUSION_COEF 0.00001", [](const SED_DEF& s) { EXPECT_FALSE(s.BEDSLOPE_ON); }},
      {"BEDSLOPE_SUSPENDED_COEFFICIENT 0.5", [](const SED_DEF& s) {
         // A coefficient of 0.5 is cut to 0.06 rather than refused.
         EXPECT_FLOAT_EQ(s.BEDSLOPE_SUSPENDED_COEFFICIENT, 0.06f);
       }},
      {"WAVE-INDUCED_SED_TRANS ON", [](const SED_DEF& s) { EXPECT_TRUE(s.WAVE_INDUCED_SED_TRANS); }},
      {"MIXING_LAYER_THICKNESS 0.2", [](const SED_DEF& s) {
         EXPECT_TRUE(s.MIXING_LAYER_CONSTANT);
         EXPECT_FLOAT_EQ(s.MIXING_LAYER_CONSTANT_THICKNESS, 0.2f);
       }},
      {"INACTIVE_LAYER_MIN_THICKNESS 0.1", [](const SED_DEF& s) { EXPECT_FLOAT_EQ(s.BED_LAYERS_MIN_THICKNESS, 0.1f); }},
      {"SEDIMENT_MAX_ITER 2", [](const SED_DEF& s) { EXPECT_EQ(s.SEDIMENT_MAX_ITERATIONS, 5); }},
      {"COHESIVE_SEDIMENT_SIMPLE 1 1 2 3 4 5 6 7 8", [](const SED_DEF& s) {
         EXPECT_TRUE(s.COHESIVE_SEDIMENT);
         EXPECT_EQ(s.COHESIVE_PARAMETERS.size(), 8u);
       }},
      {"SED_TRAN_CALC_INTERVAL 600", [](const SED_DEF&) {}},
  };
  // The trace puts the card text into any failure message, as the checks themselves do not say
  // which row they belong to. The last row has an empty check: it asks just that the interval card
  // is read without stopping the run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CapturedMessages cap;
    auto m = sed_cards(c.text);
    c.check(m->sed);
  }
}

// Every name of every sediment card, with a value it accepts, is the component's; so
// is the percentile-dataset card of each of the 13 percentiles.
TEST(SedCards, every_card_name_is_taken) {
  // Names in one family are synonyms and share one value. The table is kept by hand, so a name
  // added to the reader is covered here only once it is listed too.
  struct Family {
    std::vector<std::string> names;
    // Text placed after the name, with a space between. For the block cards it starts with a line
    // break and holds the inner cards and the closing card. It must be a usable value, because an
    // unusable one stops the run before the name can be judged.
    std::string value;
  };
  // Not const, because the percentile families are appended below.
  std::vector<Family> families = {
      {{"CALC_SEDIMENT_TRANSPORT"}, "ON"},
      {{"SED_TRAN_FORMULATION", "SED_TRANS_FORMULATION"}, "NET"},
      {{"SED_TRAN_CALC_INTERVAL", "MORPH_UPDATE_INTERVAL"}, "1"},
      {{"HARDBOTTOM_DATASET"}, "f.h5 \"Data/D50\""},
      {{"BED_LOAD_SCALE_FACTOR"}, "1"},
      {{"SUSP_LOAD_SCALE_FACTOR"}, "1"},
      {{"A_COEFFICIENT_WATANABE"}, "1"},
      {{"MORPH_ACCEL_FACTOR"}, "1"},
      {{"NET_TRANSPORT_CAPACITY", "TRANSPORT_FORMULA"}, "LUND-VORK"},
      {{"CONCENTRATION_CAPACITY_MAX", "CONCENTRATION_CAPACITY_MAX_TOTAL", "CAPACITY_MAX_TOTAL"}, "1"},
      {{"BED_CHANGE_MAX", "BED_CHANGE_MAXIMUM", "MAXIMUM_BED_CHANGE", "MAX_BED_CHANGE"}, "1"},
      {{"SEDIMENT_DENSITY"}, "2650"},
      {{"SEDIMENT_POROSITY"}, "0.4"},
      {{"SEDIMENT_COREY_SHAPE_FACTOR"}, "1"},
      {{"CONSTANT_GRAIN_SIZE"}, "0.2"},
      {{"SEDIMENT_GRAIN_SIZE"}, "0.2"},
      {{"TRANSPORT_GRAIN_SIZE"}, "0.2"},
      {{"TOTAL_LOAD_CORR_FACTOR_CONSTANT", "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT"}, "1"},
      {{"CONCENTRATION_PROFILE"}, "EXPONENTIAL"},
      {{"USE_AVALANCHING"}, "ON"},
      {{"REPOSE_ANGLE", "AVALANCHE_CRITICAL_BEDSLOPE"}, "32"},
      {{"AVALANCHE_MAXIMUM_ITERATIONS", "AVALANCHE_MAX_ITERATIONS", "AVALANCHING_MAX_ITERATIONS"}, "2"},
      {{"AVALANCHE_RELAX", "AVALANCHE_RELAX_COEF", "AVALANCHE_RELAX_COEFFICIENT", "AVALANCHE_RELAXATION_COEFFICIENT"}, "1"},
      {{"SLOPE_COEFFICIENT", "BEDSLOPE_COEFFICIENT", "BEDSLOPE_DIFFUSION_COEF", "BEDSLOPE_DIFFUSION_COEFFICIENT"}, "1"},
      {{"BEDSLOPE_TRANSPORT_FORMULATION", "BEDSLOPE_CAPACITY_FORMULATION"}, "DEY"},
      {{"BEDSLOPE_BEDLOAD_COEFFICIENT"}, "1"},
      {{"BEDSLOPE_SUSPENDED_COEFFICIENT"}, "1"},
      {{"SEDIMENT_FALL_VELOCITY_FORMULA", "SEDIMENT_FALL_VEL_FORM", "FALL_VELOCITY_FORMULA"}, "SOULSBY"},
      {{"SEDIMENT_FALL_VELOCITY"}, "1"},
      {{"SEDIMENT_FALL_VELOCITIES"}, "2 0.01 0.02"},
      {{"SCHMIDT_NUMBER"}, "1"},
      {{"SEDIMENT_CONSTANT_MIX_COEFF", "SEDIMENT_CONSTANT_MIX_COEFFICIENT"}, "1"},
      {{"BEDLOAD_DISPERSION_PARAMETER"}, "1"},
      {{"SEDIMENT_INFLOW_BC"}, "CAPACITY"},
      {{"SEDIMENT_INFLOW_TRANSPORT_RATE"}, "1"},
      {{"SEDIMENT_INFLOW_LOADING_FACTOR"}, "1"},
      {{"WAVE_INDUCED_SED_TRANS", "WAVE-INDUCED_SED_TRANS"}, "ON"},
      {{"ONSHORE_SED_TRANS_SCALE_FACTOR"}, "1"},
      {{"OFFSHORE_SED_TRANS_SCALE_FACTOR"}, "1"},
      {{"ROLLER_SED_TRANS_SCALE_FACTOR"}, "1"},
      {{"UNDERTOW_SED_TRANS_SCALE_FACTOR"}, "1"},
      {{"WAVE_ASYM_SED_TRANS_SCALE_FACTOR"}, "1"},
      {{"CALC_MORPH_DURING_RAMP", "MORPH_DURING_RAMP_CALC"}, "ON"},
      {{"MORPH_START_TIME", "BED_CHANGE_START_TIME"}, "1"},
      {{"CALC_BED_COMPOSITION", "BED_COMPOSITION_CALC"}, "ON"},
      {{"BED_COMPOSITION_START_TIME", "BED_COMP_START_TIME"}, "1"},
      {{"GLOBAL_SEDIMENT_BUDGET", "GLOBAL_SEDIMENT_BALANCE"}, "ON"},
      {{"HIDING_EXPOSURE_FORMULA", "HIDING_EXPOSURE_FORMULATION"}, "WU"},
      {{"HIDING_EXPOSURE_COEFFICIENT", "HIDING_EXPOSURE_COEFF", "HIDING_EXPOSURE_COEF"}, "1"},
      {{"HIDING_EXPOSURE_MINIMUM", "HIDING_EXPOSURE_CORRECTION_MINIMUM", "HID_EXP_COR_MIN"}, "1"},
      {{"HIDING_EXPOSURE_MAXIMUM", "HIDING_EXPOSURE_CORRECTION_MAXIMUM", "HID_EXP_COR_MAX"}, "1"},
      {{"SEDIMENT_SIZE_CLASS_BEGIN"}, "\nDIAMETER 0.2\nSEDIMENT_SIZE_CLASS_END"},
      {{"BED_LAYER_BEGIN"}, "\nTHICKNESS 0.1\nBED_LAYER_END"},
      {{"BED_COMPOSITION_INPUT"}, "D50_SIGMA"},
      {{"BED_FRACTIONAL_COMPOSITION_DATASET"}, "f.h5 \"Data/D50\""},
      {{"SEDIMENT_STANDARD_DEVIATION"}, "1"},
      {{"SEDIMENT_SIZE_CLASS_NUMBER"}, "2"},
      {{"MULTIPLE_GRAIN_SIZES"}, "2 0.1 0.2"},
      {{"SEDIMENT_SIZE_CLASS_DIAMETERS"}, "2 0.1 0.2"},
      {{"SEDIMENT_SIZE_CLASS_LIMITS"}, "3 0.1 0.2 0.4"},
      {{"SEDIMENT_SIZE_CLASS_FRACTIONS"}, "2 0.5 0.5"},
      {{"BED_LAYER_THICKNESS_INPUT"}, "CONSTANT"},
      {{"BED_LAYER_THICKNESS_DATASET"}, "f.h5 \"Data/D50\""},
      {{"BED_LAYERS_MAX_NUMBER", "BED_LAYER_MAX_NUMBER"}, "2"},
      {{"BED_LAYERS_NUMBER"}, "2"},
      {{"BED_LAYERS_CONSTANT_THICKNESS", "BED_LAYER_CONSTANT_THICKNESS", "BED_LAYERS_THICKNESS_CONSTANT", "BED_LAYER_THICKNESS_CONSTANT"}, "1"},
      {{"BED_LAYERS_THICKNESS", "BED_LAYER_THICKNESSES", "BED_LAYER_THICKNESS", "BED_LAYER_THICKNESS_LIST"}, "2 0.1 0.2"},
      {{"MIXING_LAYER_FORMULATION", "ACTIVE_LAYER_FORMULATION"}, "CONSTANT"},
      {{"MIXING_LAYER_CONSTANT_THICKNESS", "MIXING_LAYER_THICKNESS", "MIXING_LAYER_THICKNESS_CONSTANT", "ACTIVE_LAYER_CONSTANT_THICKNESS", "ACTIVE_LAYER_THICKNESS_CONSTANT"}, "1"},
      {{"BED_LAYERS_MIN_THICKNESS", "BED_LAYER_MIN_THICKNESS", "INACTIVE_LAYER_MIN_THICKNESS"}, "1"},
      {{"ACTIVE_LAYER_MIN_THICKNESS"}, "1"},
      {{"BED_LAYERS_MAX_THICKNESS", "BED_LAYER_MAX_THICKNESS"}, "1"},
      {{"ADAPTATION_METHOD_TOTAL"}, "CONSTANT_LENGTH"},
      {{"ADAPTATION_LENGTH_TOTAL"}, "1"},
      {{"ADAPTATION_TIME_TOTAL"}, "1"},
      {{"ADAPTATION_EROS_LENGTH_TOTAL", "ADAPTATION_LENGTH_TOTAL_EROSION"}, "1"},
      {{"ADAPTATION_DEPO_LENGTH_TOTAL", "ADAPTATION_DEPOS_LENGTH_TOTAL", "ADAPTATION_DEPOSITION_LENGTH_TOTAL", "ADAPTATION_LENGTH_TOTAL_DEPOSITION"}, "1"},
      {{"ADAPTATION_LENGTH_DATASET"}, "f.h5 \"Data/D50\""},
      {{"ADAPTATION_METHOD_SUSPENDED"}, "CONSTANT_LENGTH"},
      {{"ADAPTATION_COEFF_SUSPENDED", "ADAPTATION_COEFF_METHOD_SUSP"}, "2"},
      {{"ADAPTATION_LENGTH_SUSPENDED"}, "1"},
      {{"ADAPTATION_TIME_SUSPENDED"}, "1"},
      {{"ADAPTATION_COEFFICIENT_SUSPENDED"}, "1"},
      {{"ADAPTATION_EROS_LENGTH_SUSPENDED"}, "1"},
      {{"ADAPTATION_DEPO_LENGTH_SUSPENDED", "ADAPTATION_DEPOS_LENGTH_SUSPENDED"}, "1"},
      {{"ADAPTATION_METHOD_BED"}, "CONSTANT_LENGTH"},
      {{"ADAPTATION_LENGTH_BED"}, "1"},
      {{"ADAPTATION_TIME_BED"}, "1"},
      {{"ADAPTATION_DEPTH_FACTOR_BED"}, "1"},
      {{"ADAPTATION_EROS_LENGTH_BED"}, "1"},
      {{"ADAPTATION_DEPO_LENGTH_BED"}, "1"},
      {{"SEDIMENT_MAX_ITERATIONS", "SEDIMENT_MAX_ITER"}, "2"},
      {{"SEDIMENT_CONCENTRATION_ITERATIONS", "SEDIMENT_TRANSPORT_ITERATIONS"}, "2"},
      {{"SEDIMENT_COUPLING"}, "ON"},
      {{"CONC_TOLERANCE"}, "1"},
      {{"COMP_TOLERANCE"}, "1"},
      {{"COHESIVE_SEDIMENT"}, "0"},
      {{"COHESIVE_SEDIMENT_SIMPLE"}, "0"},
      {{"BED_CONSOLIDATION"}, "0"},
      {{"SEDIMENT_SOURCE_CELLSTRING"}, "f.h5 \"Data/D50\""},
      {{"SEDIMENT_FLUX_CELLSTRING"}, "f.h5 \"Data/D50\""},
      {{"CUSTOM_DATASET"}, "f.h5 \"Data/D50\""},
  };
  for (int p : {5, 10, 16, 20, 30, 35, 40, 50, 65, 75, 84, 90, 95}) {
    // The card name pads the percentile to two digits while the path does not: 5 gives D05_DATASET
    // with "Data/D5". The unpadded D5_DATASET is not a card, as the test on other components
    // shows.
    const std::string n = std::string("D") + (p < 10 ? "0" : "") + std::to_string(p) + "_DATASET";
    families.push_back({{n}, "f.h5 \"Data/D" + std::to_string(p) + "\""});
  }
  for (const Family& f : families)
    for (const std::string& name : f.names) {
      SCOPED_TRACE(name);
      CapturedMessages cap;
      Model m;
      SED_DEFAULT(m);
      m.tav.FLOWPATH = card_dir();
      // The reader returns the names it did not take, so an empty list is the proof. For the block
      // cards this covers the inner lines as well: a DIAMETER left outside its block would come
      // back in the list.
      EXPECT_TRUE(read_sed_cards(m, name + " " + f.value + "\n").empty());
    }
}

// Cards that depend on what the cards before them made, or reach other blocks.
TEST(SedCards, cards_act_on_what_the_earlier_cards_made) {
  CapturedMessages cap;
  {
    // A formula card reaches only the classes that exist.
    auto m = sed_cards("SEDIMENT_FALL_VELOCITY_FORMULA WU\nSEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.2\n");
    // The formula came first, when there was no class to receive it, so the classes made
    // afterwards keep 0. With the cards the other way round both classes get 3. The order of cards
    // in the file therefore matters.
    EXPECT_EQ(m->sed.SEDCLASS(1).IFALLVEL, 0);
    m = sed_cards("SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.2\nFALL_VELOCITY_FORMULA WU\n");
    EXPECT_EQ(m->sed.SEDCLASS(1).IFALLVEL, 3);
    EXPECT_EQ(m->sed.SEDCLASS(2).IFALLVEL, 3);
  }
  {
    // The percentile datasets go to every layer, D50 making the median vary.
    auto m = sed_cards("BED_LAYERS_MAX_NUMBER 3\nD16_DATASET d.h5 \"Data/D16\"\nD50_DATASET d.h5 \"Data/D50\"\n"
                       "CUSTOM_DATASET d.h5 \"Data/D90\"\n");
    // The layers have to exist before the datasets are read, which is why the layer count comes
    // first. CUSTOM_DATASET names no percentile; its path "Data/D90" supplies it, and the entry
    // appears at PERDIAM[11], the twelfth place.
    const SED_DEF& s = m->sed;
    ASSERT_EQ(s.BEDLAY.size(), 3);
    for (int j = 1; j <= 3; ++j) {
      EXPECT_TRUE(s.BEDLAY(j).PERDIAM[2].DPERGIVEN) << j;
      EXPECT_EQ(s.BEDLAY(j).PERDIAM[7].DPERPATH, "Data/D50") << j;
      EXPECT_EQ(s.BEDLAY(j).PERDIAM[11].DPERPATH, "Data/D90") << j;
      EXPECT_FALSE(s.BEDLAY(j).PERDIAM[0].DPERGIVEN) << j;
    }
    EXPECT_TRUE(s.VARIABLE_D50);
  }
  {
    // Thickness dataset to every existing layer; the thickness list to its layers and
    // the last of them to the layers below, all as constant thicknesses unless a
    // thickness method was given for them.
    auto m = sed_cards("BED_LAYERS_MAX_NUMBER 3\nBED_LAYER_THICKNESS_DATASET t.h5 \"Data/T\"\n");
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(m->sed.BEDLAY(j).IDBINP, 3);
      EXPECT_EQ(m->sed.BEDLAY(j).DBPATH, "Data/T");
    }
    // Two thicknesses for four layers: 0.1 and 0.3 go to layers 1 and 2, and 0.3 is repeated for
    // layers 3 and 4.
    m = sed_cards("BED_LAYERS_MAX_NUMBER 4\nBED_LAYERS_THICKNESS 2 0.1 0.3\n");
    const float t[] = {0.1f, 0.3f, 0.3f, 0.3f};
    for (int j = 1; j <= 4; ++j) EXPECT_FLOAT_EQ(m->sed.BEDLAY(j).DBCONST, t[j - 1]) << j;
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(m->sed.BEDLAY(j).IDBINP, 1) << j;
    // Here the dataset card has already set the method to 3, and the list that follows must not
    // turn it back to 1.
    m = sed_cards("BED_LAYERS_MAX_NUMBER 2\nBED_LAYER_THICKNESS_DATASET t.h5 \"Data/T\"\nBED_LAYERS_THICKNESS 2 0.1 0.3\n");
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(m->sed.BEDLAY(j).IDBINP, 3) << j;
  }
  {
    // Long cell-string paths are kept whole, one per card in order; the file is the last.
    const std::string p1(150, 'a'), p2(150, 'b');
    auto m = sed_cards("SEDIMENT_FLUX_CELLSTRING one.h5 \"" + p1 + "\"\nSEDIMENT_SOURCE_CELLSTRING s.h5 \"S\"\n" +
                       "SEDIMENT_FLUX_CELLSTRING two.h5 \"" + p2 + "\"\n");
    // Paths are appended, whereas the file name is a single string that the second card
    // overwrites. The source card between the two flux cards is counted apart and does not disturb
    // their order.
    EXPECT_EQ(m->sed.SEDFLUXPATH, (std::vector<std::string>{p1, p2}));
    EXPECT_EQ(m->sed.NSEDFLUX, 2);
    EXPECT_EQ(m->sed.NSEDSOURCE, 1);
    EXPECT_EQ(m->sed.SEDFLUXFILE, "two.h5");
  }
  {
    // Morphology off during the ramp starts it after the ramp.
    Model m;
    SED_DEFAULT(m);
    // The ramp length must be in the model before the card is read, because the start time is
    // taken from it at that moment. That is why this block builds its own Model instead of passing
    // the text to sed_cards.
    m.time.RAMP_HOURS = 3.0f;
    read_sed_cards(m, "CALC_MORPH_DURING_RAMP OFF\n");
    EXPECT_FLOAT_EQ(m.sed.MORPH_START_TIME, 3.0f);
    // The concentration iterations set the solver's sweeps of the sediment equations.
    read_sed_cards(m, "SEDIMENT_CONCENTRATION_ITERATIONS 12\n");
    EXPECT_EQ(m.solv.NSWP(4), 12);
    EXPECT_EQ(m.solv.NSWP0(4), 12);
  }
}

TEST(SedCards, cards_of_other_components_are_not_taken) {
  Model m;
  SED_DEFAULT(m);
  // Names come back in the order read and without their values, so that they can be offered to
  // another component. DIAMETER is a sediment name only inside a size-class block; on its own it
  // is refused and, as the next check shows, makes no class.
  EXPECT_EQ(read_sed_cards(m, "CALC_SALINITY ON\nD5_DATASET d.h5 \"x\"\nDIAMETER 0.2\n"),
            (std::vector<std::string>{"CALC_SALINITY", "D5_DATASET", "DIAMETER"}));
  EXPECT_EQ(m.sed.NSED, 0);
}

TEST(SedCards, values_that_cannot_be_used_stop_the_run_naming_the_card) {
  struct Case {
    std::string text;
    // Pieces of text expected in the stop message. Rows that repeat the card with its value make
    // sure the user can find the offending line.
    std::vector<std::string> message;
  };
  // These inputs stop the run, while others, such as the shape factor, are moved into range. The
  // acceleration factor accepts 0 and 50 in the table above but not 0.5. Porosity may be 0 yet not
  // 1. A list must hold as many values as its leading count, and that count may not be 0.
  // Fractions may not be negative, nor add up to 0.
  const std::vector<Case> cases = {
      {"MORPH_ACCEL_FACTOR 0.5", {"Invalid value for morphologic acceleration factor"}},
      {"SED_TRAN_FORMULATION A-D", {"A-D model is currently not supported"}},
      {"SEDIMENT_POROSITY 1.0", {"SEDIMENT_POROSITY 1.0", "The porosity must be 0 or more and below 1"}},
      {"SEDIMENT_POROSITY -0.1", {"SEDIMENT_POROSITY -0.1"}},
      {"SEDIMENT_SIZE_CLASS_NUMBER 100", {"SEDIMENT_SIZE_CLASS_NUMBER 100"}},
      {"SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2", {"SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2"}},
      {"SEDIMENT_SIZE_CLASS_DIAMETERS 0", {"SEDIMENT_SIZE_CLASS_DIAMETERS 0"}},
      {"SEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 -0.1", {"A size-class fraction is negative"}},
      {"SEDIMENT_SIZE_CLASS_FRACTIONS 2 0 0", {"The size-class fractions sum to 0"}},
      {"SEDIMENT_SIZE_CLASS_NUMBER 3\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5",
       {"Number of sediment classes is defined incorrectly"}},
      {"BED_LAYERS_THICKNESS 2 0.1 -0.2", {"A layer thickness is negative"}},
      {"D45_DATASET d.h5 \"Data/D45\"", {"D45_DATASET", "5, 10, 16, 20, 30, 35, 40, 50, 65, 75, 84, 90, 95"}},
  };
  for (const Case& c : cases) {
    Model m;
    SED_DEFAULT(m);
    m.tav.FLOWPATH = card_dir();
    // The reader is called inside the lambda so that the stop happens where the helper expects it.
    // Each row has a fresh model, since a stopped reading may leave settings half made.
    expect_stop_with([&] { read_sed_cards(m, c.text); }, c.message, c.text);
  }
}
