// The sediment set-up on a flat basin of 4 x 3 cells of 10 m, beds at -2 m: one grain
// size or several size classes, the log-normal bed, the split of the top layer, grain
// properties, the hard bottom and the input the set-up refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sediment/sed_bed.h"
#include "sediment/sed_fixtures.h"

using namespace sed_test;

namespace {

constexpr float RHOS = 2650.0f, RHOW = 1025.0f, G = 9.81f;

float layer_total(const SED_DEF& s, int i) {
  float t = 0.0f;
  for (int j = 1; j <= s.NLAY; ++j) t += s.DB(i, j);
  return t;
}

}  // namespace

TEST(SedInit, one_grain_size_gets_its_properties_and_the_arrays_of_the_step) {
  CapturedMessages cap;
  auto mp = basin("sed_init_single");
  Model& m = *mp;
  sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2 mm\n");
  const SED_DEF& s = m.sed;
  const int nd = m.geo.NCELLSD;
  ASSERT_EQ(s.NSED, 1);
  EXPECT_TRUE(s.SINGLE_GRAIN_SIZE);
  EXPECT_FLOAT_EQ(s.DIAM(1), 0.0002f);
  // Soulsby's settling velocity and threshold of 0.2 mm sand (by hand).
  EXPECT_NEAR(s.DSTAR(1), 4.46766f, 4.46766f * 1e-4f);
  EXPECT_NEAR(s.WSFALL(1), 0.0225196f, 0.0225196f * 1e-4f);
  EXPECT_NEAR(s.THETACR(1), 0.0518622f, 0.0518622f * 1e-4f);
  const float tau = (RHOS - RHOW) * 0.0518622f * G * 0.0002f;
  EXPECT_NEAR(s.TAUCR(1), tau, tau * 1e-4f);
  for (int i = 1; i <= nd; ++i) {
    EXPECT_FLOAT_EQ(s.D50(i), 0.0002f) << i;
    EXPECT_FLOAT_EQ(s.D90(i), 0.0005f) << i;
    EXPECT_EQ(s.PBK(i, 1, 1), 1.0f) << i;
    EXPECT_EQ(s.VARSIGMA(i, 1), 1.0f) << i;
    EXPECT_EQ(s.HARDZB(i), -999.0f) << i;
  }
  for (const Array2<float>* a : {&s.CTK, &s.CTK1, &s.CTKSTAR, &s.RSK, &s.BTK, &s.BTK1, &s.SB, &s.QBK}) {
    EXPECT_EQ(a->size1(), nd);
    EXPECT_EQ(a->size2(), 1);
  }
  EXPECT_FALSE(s.CTK2.allocated());  // two time levels
  EXPECT_EQ(s.QTX.size(), nd);
  EXPECT_EQ(s.RSCTKMAX.size(), nd);
  EXPECT_FALSE(s.PBK1.allocated());
  EXPECT_FALSE(s.DB.allocated());
  ASSERT_TRUE(m.geo.ZB0.allocated());
  EXPECT_EQ(m.geo.ZB0(1), m.geo.ZB(1));
  // Settings the set-up completes.
  EXPECT_EQ(s.IHIDEXPFORM, 3);
  EXPECT_EQ(s.IBEDSLOPE, 0);
  EXPECT_EQ(s.SEDIMENT_MAX_ITERATIONS, 18);
  EXPECT_NEAR(s.REPOSE_ANGLE, std::tan(32.0 * 3.14159265358979 / 180.0), 1e-6);
  EXPECT_FLOAT_EQ(s.SOLID_FRACTION, 0.6f);
  EXPECT_FLOAT_EQ(s.CONCENTRATION_CAPACITY_MAX, 200.0f);
  EXPECT_NEAR(s.DSTAR_FACTOR, 22338.32f, 0.3f);
}

TEST(SedInit, a_size_class_block_selects_the_formulas_of_wu_and_wang) {
  CapturedMessages cap;
  auto mp = basin("sed_init_wuwang");
  sed_setup(*mp, "SEDIMENT_SIZE_CLASS_BEGIN\nDIAMETER 0.2\nFALL_VELOCITY WU\nCRITICAL_SHEAR WU\nEND\n"
                 "CONCENTRATION_CAPACITY_MAX 5000\nSEDIMENT_POROSITY 0.35\n");
  const SED_DEF& s = mp->sed;
  EXPECT_TRUE(s.SINGLE_GRAIN_SIZE);
  EXPECT_NEAR(s.WSFALL(1), 0.0170832f, 0.0170832f * 1e-4f);
  EXPECT_NEAR(s.THETACR(1), 0.0575078f, 0.0575078f * 1e-4f);
  // The capacity never exceeds the packed bed, (1 - p) rho_s.
  EXPECT_FLOAT_EQ(s.CONCENTRATION_CAPACITY_MAX, 0.65f * RHOS);
}

TEST(SedInit, one_grain_size_from_a_median_dataset) {
  CapturedMessages cap;
  auto mp = basin("sed_init_d50");
  Model& m = *mp;
  const std::string path = write_field(m, "d50.h5", "D50", {0.1f, 0.3f});
  sed_setup(m, "D50_DATASET d50.h5 \"" + path + "\"\n");
  const SED_DEF& s = m.sed;
  EXPECT_TRUE(s.D50_FROM_DATASET);
  EXPECT_TRUE(s.VARIABLE_D50);
  EXPECT_NEAR(s.DIAM(1), 0.0002f, 1e-9f);  // the mean of the dataset
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    const float d = (i % 2 == 1) ? 0.0001f : 0.0003f;
    EXPECT_NEAR(s.D50(i), d, 1e-9f) << i;
    EXPECT_NEAR(s.D90(i), 2.5f * d, 1e-9f) << i;
  }
  // A constant grain size ignores the dataset.
  auto mc = basin("sed_init_d50_const");
  write_field(*mc, "d50.h5", "D50", {0.1f, 0.3f});
  sed_setup(*mc, "D50_DATASET d50.h5 \"" + path + "\"\nCONSTANT_GRAIN_SIZE 0.5\n");
  EXPECT_FALSE(mc->sed.VARIABLE_D50);
  for (int i = 1; i <= mc->geo.NCELLS; ++i) EXPECT_FLOAT_EQ(mc->sed.D50(i), 0.0005f) << i;
}

// Twenty classes derived from a log-normal bed of median 0.3 mm and sigma 1.5, given
// by the median and sigma, or by three percentiles of that distribution: each cell's fractions sum to 1, and the median and the spread of
// the mixing layer come back within half a class width in ln d (the resolution of the
// class limits) and the spread of the percentile method (a few per cent).
TEST(SedInit, a_log_normal_bed_gives_back_its_median_and_spread) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, float>> percentiles;  // (p, mm)
    std::string cards;
    int method;
  };
  // Percentiles of ln d ~ N(ln 0.3, ln 1.5) at z = -0.9945 (16), -0.3853 (35), 0.9945
  // (84) and 1.2816 (90).
  const std::vector<Case> cases = {
      {"median and sigma", {{50, 0.3f}}, "BED_COMPOSITION_INPUT D50_SIGMA\nSEDIMENT_STANDARD_DEVIATION 1.5\n", 1},
      {"D16, D50, D84", {{16, 0.2005f}, {50, 0.3f}, {84, 0.4490f}}, "COMPOSITION D16_D50_D84\n", 2},
      {"D35, D50, D90", {{35, 0.2566f}, {50, 0.3f}, {90, 0.5044f}}, "COMPOSITION D35_D50_D90\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    auto mp = basin("sed_init_lognormal");
    Model& m = *mp;
    // The three-percentile beds as a bed-layer block.
    std::string datasets;
    for (const auto& [p, d] : c.percentiles) {
      const std::string name = "D" + std::to_string(p);
      datasets += name + "_DATASET d.h5 \"" + write_field(m, "d.h5", name, {d}) + "\"\n";
    }
    std::string cards = "SEDIMENT_SIZE_CLASS_NUMBER 20\n";
    if (c.method == 1) cards += c.cards + datasets;
    else cards += "BED_LAYER_BEGIN\n" + c.cards + datasets + "BED_LAYER_END\n";
    sed_setup(m, cards);
    SED_DEF& s = m.sed;
    ASSERT_EQ(s.NSED, 20);
    ASSERT_FALSE(s.SINGLE_GRAIN_SIZE);
    EXPECT_EQ(s.BEDLAY(1).IPBKINP, c.method);
    const float half = 0.5f * (s.LOGDIAMLIM(2) - s.LOGDIAMLIM(1));
    Array1<float> d16(m.geo.NCELLSD, 0.0f), d84(m.geo.NCELLSD, 0.0f);
    SEDPERCENTILE(m, 16, d16);
    SEDPERCENTILE(m, 84, d84);
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      float sum = 0.0f;
      for (int k = 1; k <= s.NSED; ++k) sum += s.PBK(i, k, 1);
      EXPECT_NEAR(sum, 1.0f, 1e-5f) << i;
      EXPECT_NEAR(std::log(s.D50(i)), std::log(0.0003f), half) << i;
      EXPECT_NEAR(0.5f * std::log(d84(i) / d16(i)), std::log(1.5f), half + 0.02f) << i;
    }
    // Classes evenly spaced in ln d, each diameter the geometric mean of its limits.
    for (int k = 1; k <= s.NSED; ++k) {
      EXPECT_NEAR(s.LOGDIAMLIM(k + 1) - s.LOGDIAMLIM(k), 2.0f * half, 1e-4f) << k;
      EXPECT_NEAR(s.DIAM(k), std::sqrt(s.DIAMLIM(k) * s.DIAMLIM(k + 1)), 1e-6f * s.DIAM(k)) << k;
    }
    for (const auto& pd : c.percentiles) EXPECT_TRUE(s.OUTPERDIAM[s.IPD[pd.first] - 1]) << pd.first;
  }
}

// Five layers of the cards, each of its own composition: the mixing layer (0.1 m) and
// the rest of the top layer become layers 1 and 2, the others move down and the last two
// merge; the thickness and the amount of each class in the bed are kept.
TEST(SedInit, the_top_layer_splits_into_the_mixing_layer_and_the_rest) {
  struct Case {
    const char* what;
    float top, mixing;
    std::vector<float> db;  // expected layers
  };
  const std::vector<Case> cases = {
      {"split", 0.3f, 0.1f, {0.1f, 0.2f, 0.3f, 0.3f, 0.9f}},
      {"rest thinner than the minimum", 0.12f, 0.1f, {0.12f, 0.3f, 0.3f, 0.3f, 0.6f}},
      {"mixing layer thicker than the top layer", 0.15f, 0.2f, {0.15f, 0.3f, 0.3f, 0.3f, 0.6f}},
  };
  const float f1[] = {1.0f, 0.0f, 0.5f, 1.0f, 0.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    auto mp = basin("sed_init_split");
    Model& m = *mp;
    std::string cards = "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nBED_LAYERS_MIN_THICKNESS 0.05\n"
                        "MIXING_LAYER_CONSTANT_THICKNESS " + std::to_string(c.mixing) + "\n";
    const float thick[] = {c.top, 0.3f, 0.3f, 0.3f, 0.6f};
    float in1 = 0.0f, in2 = 0.0f, total = 0.0f;
    for (int j = 0; j < 5; ++j) {
      cards += "BED_LAYER_BEGIN\nTHICKNESS " + std::to_string(thick[j]) + "\nFRACTIONS 2 " + std::to_string(f1[j]) +
               " " + std::to_string(1.0f - f1[j]) + "\nEND\n";
      in1 += thick[j] * f1[j];
      in2 += thick[j] * (1.0f - f1[j]);
      total += thick[j];
    }
    sed_setup(m, cards);
    const SED_DEF& s = m.sed;
    ASSERT_EQ(s.NLAY, 5);
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      float a1 = 0.0f, a2 = 0.0f;
      for (int j = 1; j <= 5; ++j) {
        EXPECT_NEAR(s.DB(i, j), c.db[j - 1], 1e-6f) << "cell " << i << " layer " << j;
        EXPECT_GE(s.DB(i, j), 0.0f);
        a1 += s.DB(i, j) * s.PBK(i, 1, j);
        a2 += s.DB(i, j) * s.PBK(i, 2, j);
        EXPECT_NEAR(s.PBK(i, 1, j) + s.PBK(i, 2, j), 1.0f, 1e-6f);
      }
      EXPECT_NEAR(layer_total(s, i), total, 1e-5f);
      EXPECT_NEAR(a1, in1, 1e-5f);
      EXPECT_NEAR(a2, in2, 1e-5f);
      EXPECT_EQ(s.DB1(i, 1), s.DB(i, 1));
      EXPECT_EQ(s.PBK1(i, 1), s.PBK(i, 1, 1));
    }
  }
}

// Class 1 given by its limits and class 2 by its diameter: the boundary between them is
// class 1's upper limit, the outer limit of class 2 mirrors it about its diameter.
TEST(SedInit, class_limits_follow_the_records) {
  CapturedMessages cap;
  auto mp = basin("sed_init_limits");
  sed_setup(*mp, "SEDIMENT_SIZE_CLASS_BEGIN\nDIAMETER 0.1\nDIAMETER_LIMITS 0.07 0.14\nEND\n"
                 "SEDIMENT_SIZE_CLASS_BEGIN\nDIAMETER 0.3\nEND\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.4 0.6\n");
  const SED_DEF& s = mp->sed;
  ASSERT_EQ(s.NSED, 2);
  EXPECT_NEAR(s.DIAM(1), std::sqrt(0.07e-3 * 0.14e-3), 1e-9);
  EXPECT_NEAR(s.DIAMLIM(1), 0.07e-3, 1e-10);
  EXPECT_NEAR(s.DIAMLIM(2), 0.14e-3, 1e-10);
  EXPECT_NEAR(s.DIAMLIM(3), 0.3e-3 * 0.3e-3 / 0.14e-3, 1e-9);
  EXPECT_FLOAT_EQ(s.PBK(1, 2, 1), 0.6f);
  EXPECT_EQ(s.NLAY, 5);  // several sizes use at least five layers
}

TEST(SedInit, the_hard_bottom_is_read_as_depths_and_kept_below_the_bed) {
  CapturedMessages cap;
  auto mp = basin("sed_init_hard");
  Model& m = *mp;
  // Cell 2 a hard bottom 1 m deep (above the bed at 2 m), cell 5 at 3 m, no other.
  std::vector<float> hb(12, -999.0f);
  hb[1] = 1.0f;
  hb[4] = 3.0f;
  const std::string path = write_field(m, "hb.h5", "HB", hb);
  sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\nHARDBOTTOM_DATASET hb.h5 \"" + path + "\"\n");
  const SED_DEF& s = m.sed;
  EXPECT_NE(cap.screen().find("Specified hard bottom above bed elevation"), std::string::npos);
  EXPECT_TRUE(s.HARDBOTTOM_DATASET);
  ASSERT_EQ(s.NHARD, 2);
  EXPECT_EQ(s.IDHARD(1), 2);
  EXPECT_EQ(s.IDHARD(2), 5);
  EXPECT_FLOAT_EQ(s.HARDBED(1), -2.0f);
  EXPECT_FLOAT_EQ(s.HARDBED(2), -3.0f);
  EXPECT_FLOAT_EQ(s.HARDZB(2), -2.0f);
  EXPECT_FLOAT_EQ(s.HARDZB(5), -3.0f);
  EXPECT_EQ(s.HARDZB(1), -999.0f);

  // A dataset without a hard-bottom cell switches the hard bottom off.
  auto none = basin("sed_init_hard_none");
  const std::string p0 = write_field(*none, "hb.h5", "HB", {-999.0f});
  sed_setup(*none, "SEDIMENT_GRAIN_SIZE 0.2\nHARDBOTTOM_DATASET hb.h5 \"" + p0 + "\"\n");
  EXPECT_FALSE(none->sed.HARDBOTTOM_DATASET);
  EXPECT_EQ(none->sed.NHARD, 0);
  EXPECT_FALSE(none->sed.IDHARD.allocated());
}

TEST(SedInit, input_the_set_up_cannot_use_stops_the_run) {
  struct Case {
    std::string cards;
    std::vector<std::string> message;
  };
  const std::vector<Case> cases = {
      {"", {"No sediment grain size given", "CONSTANT_GRAIN_SIZE"}},
      {"SEDIMENT_GRAIN_SIZE 0", {"Grain diameter out of range: 0 mm", "Card: SEDIMENT_GRAIN_SIZE"}},
      {"SEDIMENT_GRAIN_SIZE 0.2\nSEDIMENT_FALL_VELOCITY -0.01",
       {"Fall velocity out of range", "Card: SEDIMENT_FALL_VELOCITY"}},
      {"SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.2", {"Bed composition for first layer must be specified"}},
      {"SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.2\nBED_LAYER_BEGIN\nD16_DATASET d.h5 \"Data/A\"\n"
       "D84_DATASET d.h5 \"Data/B\"\nEND",
       {"Invalid number of input percentile diameter datasets for", "Bed Layer: 1"}},
      {"SEDIMENT_SIZE_CLASS_NUMBER 3\nBED_COMPOSITION_INPUT SIZE_CLASS_FRACTIONS",
       {"Cannot determine sediment size class diameters"}},
      {"SEDIMENT_GRAIN_SIZE 0.2\nADAPTATION_METHOD_TOTAL SPATIAL_LENGTH\nADAPTATION_LENGTH_DATASET al.h5 \"Data/AL\"",
       {"Invalid adaptation length dataset", "Cell 2", "must be above 0"}},
  };
  for (const Case& c : cases) {
    CapturedMessages quiet;
    auto mp = basin("sed_init_refused");
    write_field(*mp, "al.h5", "AL", {5.0f, 0.0f});
    write_file(case_dir(*mp) / "d.h5", "");
    expect_stop_with([&] { sed_setup(*mp, c.cards + "\n"); }, c.message, c.cards);
  }
}

// Percentile datasets of D10, D50 and D90 (a curve linear in d through them, 0 below
// D10... 100 above D90) over the classes 0.1-0.25 and 0.25-0.4 mm. Odd cells 0.15, 0.2
// and 0.3 mm: 0 % finer than 0.1 mm, 70 % finer than 0.25 mm, 100 % finer than 0.4
// mm. Even cells 0.05, 0.2 and 0.6 mm: 23.33 %, 55 % and 70 %, so the classes hold
// 31.67 % and 15 %, less than 0.8 of the bed (a warning), normalised to 0.6786 and
// 0.3214.
TEST(SedInit, a_bed_from_percentile_datasets) {
  CapturedMessages cap;
  auto mp = basin("sed_init_percentiles");
  Model& m = *mp;
  std::string cards = "SEDIMENT_SIZE_CLASS_LIMITS 3 0.1 0.25 0.4\nBED_LAYER_BEGIN\n";
  const std::vector<std::pair<int, std::vector<float>>> given = {
      {10, {0.15f, 0.05f}}, {50, {0.2f, 0.2f}}, {90, {0.3f, 0.6f}}};
  for (const auto& [p, d] : given) {
    const std::string name = "D" + std::to_string(p);
    cards += name + "_DATASET d.h5 \"" + write_field(m, "d.h5", name, d) + "\"\n";
  }
  sed_setup(m, cards + "BED_LAYER_END\n");
  const SED_DEF& s = m.sed;
  EXPECT_EQ(s.BEDLAY(1).IPBKINP, 6);
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    const float fine = i % 2 == 1 ? 0.7f : 0.31666667f / 0.46666667f;
    EXPECT_NEAR(s.PBK(i, 1, 1), fine, 1e-5f) << i;
    EXPECT_NEAR(s.PBK(i, 2, 1), 1.0f - fine, 1e-5f) << i;
  }
  // The datasets read stay with the layer; the output gives their percentiles.
  EXPECT_FLOAT_EQ(s.BEDLAY(1).PERDIAM[s.IPD[90] - 1].DPER(2), 0.6f);
  EXPECT_TRUE(s.OUTPERDIAM[s.IPD[10] - 1]);
  const std::string out = cap.screen();
  EXPECT_NE(out.find("WARNING: Sum of fractions is less than 0.8"), std::string::npos) << out;
  EXPECT_NE(out.find("  Cells: 6, the first"), std::string::npos) << out;
}

// One fraction dataset per class and layer, "<path>_NN (layer)", normalised in each
// cell; a layer whose labelled datasets hold no values takes "<path>_NN".
TEST(SedInit, a_bed_from_fraction_datasets_with_the_name_without_the_layer) {
  CapturedMessages cap;
  auto mp = basin("sed_init_fractions");
  Model& m = *mp;
  write_field(m, "f.h5", "Frac_01 (1)", {0.2f, 0.6f});
  write_field(m, "f.h5", "Frac_02 (1)", {0.6f, 0.2f});
  write_field(m, "f.h5", "Frac_01", {1.8f});
  write_field(m, "f.h5", "Frac_02", {0.2f});
  // Layer 2's labelled datasets exist without a time step.
  empty_dataset(m, "f.h5", "Data/Frac_01 (2)");
  empty_dataset(m, "f.h5", "Data/Frac_02 (2)");
  sed_setup(m, "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\n"
               "BED_LAYER_BEGIN\nFRACTIONS_DATASET f.h5 \"Data/Frac\"\nEND\n"
               "BED_LAYER_BEGIN\nFRACTIONS_DATASET f.h5 \"Data/Frac\"\nEND\n");
  const SED_DEF& s = m.sed;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    const float top = i % 2 == 1 ? 0.25f : 0.75f;
    EXPECT_NEAR(s.PBK(i, 1, 1), top, 1e-6f) << i;  // the mixing layer
    EXPECT_NEAR(s.PBK(i, 2, 1), 1.0f - top, 1e-6f) << i;
    EXPECT_NEAR(s.PBK(i, 1, 3), 0.9f, 1e-6f) << i;  // the second layer of the cards, below the split top
    EXPECT_NEAR(s.PBK(i, 2, 3), 0.1f, 1e-6f) << i;
  }

  // Neither name readable: the run stops naming file and path.
  CapturedMessages quiet;
  auto none = basin("sed_init_fractions_none");
  write_field(*none, "f.h5", "Frac_02 (1)", {0.5f});
  empty_dataset(*none, "f.h5", "Data/Frac_01 (1)");
  empty_dataset(*none, "f.h5", "Data/Frac_01");
  expect_stop_with(
      [&] {
        sed_setup(*none, "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\n"
                         "BED_LAYER_BEGIN\nFRACTIONS_DATASET f.h5 \"Data/Frac\"\nEND\n");
      },
      {"Could not read the size-class fractions of bed layer 1", "f.h5", "Path: Data/Frac_01"}, "no fractions");
}

// Grain-size statistics the composition cannot use, and a percentile dataset whose
// values cannot be read (its own report: four lines, each with a leading blank).
TEST(SedInit, bed_statistics_that_cannot_make_a_composition_stop_the_run) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::vector<float>>> fields;
    std::string cards;
    std::vector<std::string> message;
  };
  const std::string classes = "SEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4\n";
  const std::vector<Case> cases = {
      {"D84 below D16 in cell 3",
       {{"D16", {0.1f}}, {"D50", {0.2f}}, {"D84", {0.3f, 0.3f, 0.05f}}},
       classes,
       {"Percentile diameters of bed layer 1 do not increase", "Cell 3: D84", "must be above D50", "d.h5, path Data/D84"}},
      {"the same when the classes come from the statistics",
       {{"D16", {0.1f}}, {"D50", {0.2f}}, {"D84", {0.3f, 0.3f, 0.05f}}},
       "SEDIMENT_SIZE_CLASS_NUMBER 4\nBED_LAYER_BEGIN\nCOMPOSITION D16_D50_D84\n",
       {"Percentile diameters of bed layer 1 do not increase", "Cell 3: D84", "must be above D50", "d.h5, path Data/D84"}},
      {"D90 equal to D35",
       {{"D35", {0.15f}}, {"D50", {0.2f}}, {"D90", {0.4f, 0.15f}}},
       classes,
       {"Percentile diameters of bed layer 1 do not increase", "Cell 2: D90", "must be above D50"}},
      {"a median of 0",
       {{"D50", {0.2f, 0.2f, 0.2f, 0.0f}}},
       classes + "BED_COMPOSITION_INPUT D50_SIGMA\nSEDIMENT_STANDARD_DEVIATION 1.5\n",
       {"Invalid percentile diameter dataset of bed layer 1", "Cell 4: D50 0 mm", "path Data/D50"}},
      {"percentiles without a dataset", {}, classes + "BED_COMPOSITION_INPUT PERCENTILES\n",
       {"No percentile diameter dataset given for bed layer 1"}},
  };
  for (const Case& c : cases) {
    CapturedMessages quiet;
    auto mp = basin("sed_init_statistics");
    std::string cards = c.cards;
    const bool block = c.cards.find("BED_COMPOSITION_INPUT") == std::string::npos;
    if (block && c.cards.find("BED_LAYER_BEGIN") == std::string::npos) cards += "BED_LAYER_BEGIN\n";
    for (const auto& [name, v] : c.fields)
      cards += name + "_DATASET d.h5 \"" + write_field(*mp, "d.h5", name, v) + "\"\n";
    if (block) cards += "BED_LAYER_END\n";
    expect_stop_with([&] { sed_setup(*mp, cards); }, c.message, c.what);
  }

  CapturedMessages quiet;
  auto mp = basin("sed_init_unreadable");
  write_field(*mp, "d.h5", "D16", {0.1f});
  empty_dataset(*mp, "d.h5", "Data/D50");
  const reader_test::Stop stop = reader_test::stop_of([&] {
    sed_setup(*mp, classes + "BED_COMPOSITION_INPUT D50_SIGMA\nSEDIMENT_STANDARD_DEVIATION 1.5\n"
                             "D50_DATASET d.h5 \"Data/D50\"\n");
  });
  EXPECT_TRUE(stop.stopped);
  EXPECT_EQ(stop.status, 1);
  const std::string report = " ERROR: Could not find percentile dataset \n        File: " +
                             (case_dir(*mp) / "d.h5").string() + "\n        Path: Data/D50\n Check input files and restart\n";
  EXPECT_NE(stop.screen.find(report), std::string::npos) << stop.screen;
  EXPECT_NE(stop.diag.find(report), std::string::npos) << stop.diag;
}
