// Sediment and bed datasets of an initial condition: two size classes in three bed
// layers under both spellings of the layer datasets, a fraction set that stops
// part-way, the two percentile routes to the composition, and the split of a total
// concentration; and the percentile grain sizes of a composition.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "hot_fixtures.h"
#include "hot_start/hot_start.h"
#include "sediment/sed_bed.h"

namespace fs = std::filesystem;
using namespace hot_test;

namespace {

constexpr int NSED = 2, NLAY = 3;

// A 3 x 2 basin with the sediment block of two classes (0.1 and 0.4 mm, limits 0.05,
// 0.2 and 0.8 mm) in three layers as a sediment set-up would leave it: every layer
// 60 % fine, 40 % coarse, 0.1 m thick.
std::unique_ptr<Model> sediment_basin(const fs::path& dir) {
  write_case(dir, "HYDRO_TIMESTEP 60 sec\nDURATION_RUN 1 hrs\n", 3, 2);
  auto m = prestart_case(dir);
  SED_DEF& s = m->sed;
  const int nd = m->geo.NCELLSD;
  s.CALC_SEDIMENT_TRANSPORT = true;
  s.NSED = NSED;
  s.NLAY = NLAY;
  s.SINGLE_GRAIN_SIZE = false;
  s.DIAM.allocate(NSED);
  s.DIAM(1) = 0.0001f;
  s.DIAM(2) = 0.0004f;
  s.DIAMLIM.allocate(NSED + 1);
  s.DIAMLIM(1) = 0.00005f;
  s.DIAMLIM(2) = 0.0002f;
  s.DIAMLIM(3) = 0.0008f;
  s.LOGDIAMLIM.allocate(NSED + 1);
  for (int k = 1; k <= NSED + 1; ++k) s.LOGDIAMLIM(k) = std::log(s.DIAMLIM(k));
  s.BEDLAY.allocate(NLAY);
  s.BEDLAY(1).SIGMA = 1.6f;
  s.PBK.allocate(nd, NSED, NLAY, 0.0f);
  for (int j = 1; j <= NLAY; ++j)
    for (int i = 1; i <= nd; ++i) {
      s.PBK(i, 1, j) = 0.6f;
      s.PBK(i, 2, j) = 0.4f;
    }
  s.PBK1.allocate(nd, NSED, 0.0f);
  s.DB.allocate(nd, NLAY, 0.1f);
  s.DB1.allocate(nd, NLAY, 0.1f);
  s.CTK.allocate(nd, NSED, 0.0f);
  s.CTK1.allocate(nd, NSED, 0.0f);
  s.ZB1 = m->geo.ZB;
  s.D50.allocate(nd, 0.0f);
  s.D90.allocate(nd, 0.0f);
  m->hot.ICPATH = "Datasets/";
  return m;
}

std::string uniform(float v) {
  std::string s;
  for (int p = 0; p < 6; ++p) s += (p ? "," : "") + std::to_string(v);
  return s;
}

}  // namespace

// The writer's file of a two-class, three-layer bed restores every field.
TEST(HotSediment, the_hot_start_of_a_sorted_bed_restores_depth_layers_and_concentrations) {
  HOT_NEED_H5PY();
  CapturedMessages cap;
  const fs::path dir = cap.dir();
  auto m = sediment_basin(dir);
  SED_DEF& s = m->sed;
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    m->geo.ZB(i) = -5.0f - 0.1f * i;
    for (int j = 1; j <= NLAY; ++j) {
      s.DB(i, j) = 0.01f * j + 0.001f * i;
      s.PBK(i, 1, j) = 0.1f * j + 0.01f * i;
      s.PBK(i, 2, j) = 1.0f - s.PBK(i, 1, j);
    }
    s.CTK(i, 1) = 0.02f * i;
    s.CTK(i, 2) = 0.03f * i;
  }
  const SED_DEF written = s;
  const Array1<float> zb = m->geo.ZB;
  m->hot.HOTFILE = (dir / "Hot_Start.h5").string();
  HOT_WRITE_PRYL(*m);
  const std::string names = h5_dataset(dir / "Hot_Start.h5", "").at("dataset");
  for (const char* n : {"Datasets/Depth", "Datasets/Concentration_01", "Datasets/Concentration_02",
                        "Datasets/Thickness (3)", "Datasets/Fraction_02 (3)"})
    EXPECT_NE(names.find(n), std::string::npos) << names;

  auto r = sediment_basin(dir);
  r->hot.ICFILE = (dir / "Hot_Start.h5").string();
  HOT_READ_SED(*r);
  for (int i = 1; i <= r->geo.NCELLS; ++i) {
    EXPECT_EQ(r->geo.ZB(i), zb(i));
    EXPECT_EQ(r->sed.ZB1(i), zb(i));
    for (int j = 1; j <= NLAY; ++j) {
      EXPECT_EQ(r->sed.DB(i, j), written.DB(i, j));
      EXPECT_EQ(r->sed.DB1(i, j), written.DB(i, j));
      for (int k = 1; k <= NSED; ++k) EXPECT_EQ(r->sed.PBK(i, k, j), written.PBK(i, k, j));
    }
    for (int k = 1; k <= NSED; ++k) {
      EXPECT_EQ(r->sed.CTK(i, k), written.CTK(i, k));
      EXPECT_EQ(r->sed.CTK1(i, k), written.CTK(i, k));
      EXPECT_EQ(r->sed.PBK1(i, k), written.PBK(i, k, 1));
    }
  }
  EXPECT_FALSE(r->hot.CONCEQUIL);
  EXPECT_EQ(cap.screen().find("Problem reading bed composition"), std::string::npos);
  EXPECT_EQ(cap.screen().find("D35"), std::string::npos);
}

// Files made without this system: the other spellings, a set that stops part-way and
// the percentile routes. The composition from percentile sizes is a log-normal one
// about the given median, so its median comes out near 0.2 mm (the two classes are
// coarse: within a third of it); D35, D50 and D90 together give the spread of the
// given D90/D35.
TEST(HotSediment, spellings_a_partial_fraction_set_and_the_percentile_routes) {
  HOT_NEED_H5PY();
  const std::string th = uniform(0.2f), half = uniform(0.5f);
  struct Case {
    const char* what;
    std::vector<std::string> datasets;
    std::function<void(const Model&, const std::string&)> check;
  };
  const std::vector<Case> cases = {
      {"no blank before the layer label, third thickness name",
       {"Thickness(1)=" + th, "Thickness_(2)=" + th, "Thickness (3)=" + th, "Fraction_01(1)=" + half,
        "Fraction_02(1)=" + half, "Fraction_01(2)=" + half, "Fraction_02(2)=" + half, "Fraction_01 (3)=" + half,
        "Fraction_02 (3)=" + half, "Concentration=" + uniform(0.1f)},
       [](const Model& m, const std::string& out) {
         EXPECT_FLOAT_EQ(m.sed.DB(1, 2), 0.2f);
         EXPECT_FLOAT_EQ(m.sed.PBK(1, 2, 3), 0.5f);
         // The total concentration split by the mixing-layer fractions.
         EXPECT_FLOAT_EQ(m.sed.CTK(1, 1), 0.05f);
         EXPECT_FLOAT_EQ(m.sed.CTK(1, 2), 0.05f);
         EXPECT_EQ(out.find("WARNING: Unable to find initial bed layer thickness"), std::string::npos);
         EXPECT_EQ(out.find("WARNING: Problem reading bed composition"), std::string::npos);
         // The median of half and half: the geometric mean of 0.05 and 0.8 mm.
         EXPECT_NEAR(m.sed.D50(1), 0.0002f, 1e-8f);
       }},
      {"fractions of the first layer only, and no percentiles",
       {"Fraction_01(1)=" + half, "Fraction_02(1)=" + half, "Concentration_01=" + uniform(0.1f)},
       [](const Model& m, const std::string& out) {
         EXPECT_NE(out.find("WARNING: Unable to find initial bed layer thickness"), std::string::npos);
         EXPECT_FLOAT_EQ(m.sed.DB(1, 1), 0.01f);
         EXPECT_FLOAT_EQ(m.sed.DB(1, 2), 0.49f);
         EXPECT_FLOAT_EQ(m.sed.DB(1, 3), 0.5f);
         EXPECT_NE(out.find("WARNING: Problem reading bed composition"), std::string::npos);
         EXPECT_NE(out.find("WARNING: Unable to find initial D35 dataset"), std::string::npos);
         EXPECT_NE(out.find("WARNING: Unable to find initial D50 dataset"), std::string::npos);
         // The set-up composition everywhere, the layer read first included.
         EXPECT_FLOAT_EQ(m.sed.PBK(1, 1, 1), 0.6f);
         EXPECT_FLOAT_EQ(m.sed.PBK(4, 2, 3), 0.4f);
         // Class 1 read, class 2 missing: equilibrium concentrations.
         EXPECT_TRUE(m.hot.CONCEQUIL);
         EXPECT_FLOAT_EQ(m.sed.CTK(1, 1), 0.1f);
       }},
      {"median only",
       {"D50=" + uniform(0.2f)},
       [](const Model& m, const std::string& out) {
         EXPECT_NE(out.find("Calculating bed composition based on D50 dataset and standard deviation"),
                   std::string::npos);
         EXPECT_NEAR(m.sed.D50(1), 0.0002f, 0.0002f / 3);
         EXPECT_FLOAT_EQ(m.sed.PBK(1, 1, 3), m.sed.PBK(1, 1, 1));
         EXPECT_NEAR(m.sed.PBK(1, 1, 1) + m.sed.PBK(1, 2, 1), 1.0f, 1e-6f);
         // The diameters are metres again.
         EXPECT_FLOAT_EQ(m.sed.DIAMLIM(3), 0.0008f);
       }},
      {"D35 without D90 takes the median route",
       {"D35=" + uniform(0.15f), "D50=" + uniform(0.2f)},
       [](const Model&, const std::string& out) {
         EXPECT_NE(out.find("WARNING: Unable to find initial D90 dataset"), std::string::npos);
         EXPECT_NE(out.find("based on D50 dataset and standard deviation"), std::string::npos);
       }},
      {"D35, D50 and D90",
       {"D35=" + uniform(0.1f), "D50=" + uniform(0.2f), "D90=" + uniform(0.6f)},
       [](const Model& m, const std::string& out) {
         EXPECT_NE(out.find("Calculating bed composition based on D35, D50, and D90 datasets"), std::string::npos);
         // The wider spread (D90/D35 = 6) puts more into the coarse class than sigma 1.6.
         const float s = std::log(std::pow(6.0f, 0.61f));
         const float coarse = 0.6f * std::exp(-0.5f * std::pow(std::log(0.4f / 0.2f) / s, 2.0f)) / (0.4f * s);
         const float fine = 0.15f * std::exp(-0.5f * std::pow(std::log(0.1f / 0.2f) / s, 2.0f)) / (0.1f * s);
         EXPECT_NEAR(m.sed.PBK(1, 2, 1), coarse / (coarse + fine), 1e-5f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    const fs::path dir = cap.dir();
    make_ic(dir / "ic.h5", c.datasets);
    auto m = sediment_basin(dir);
    m->hot.ICFILE = (dir / "ic.h5").string();
    m->sed.BED_LAYERS_MAX_THICKNESS = 0.5f;
    m->sed.MIXING_LAYER_CONSTANT_THICKNESS = 0.01f;
    HOT_READ_SED(*m);
    c.check(*m, cap.screen());
  }
}

// Percentiles of one class filled: D_p = DIAMLIM(k)^(1-p) DIAMLIM(k+1)^p.
TEST(HotSediment, percentile_of_a_single_filled_class_is_the_log_interpolated_limit) {
  CapturedMessages cap;
  auto m = sediment_basin(cap.dir());
  SED_DEF& s = m->sed;
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    s.PBK(i, 1, 1) = 0.0f;
    s.PBK(i, 2, 1) = 1.0f;
  }
  Array1<float> d(m->geo.NCELLSD, -1.0f);
  SEDPERCENTILE(*m, 90, d);
  EXPECT_NEAR(d(1), std::pow(0.0002f, 0.1f) * std::pow(0.0008f, 0.9f), 1e-9f);
  for (int i = 1; i <= m->geo.NCELLS; ++i) s.PBK(i, 2, 1) = 0.8f;  // sums below 0.9
  SEDPERCENTILE(*m, 90, d);
  EXPECT_FLOAT_EQ(d(1), 0.0008f);
}

// Without concentrations the run starts from capacity times mixing-layer fraction.
TEST(HotSediment, equilibrium_concentrations_are_capacity_times_the_mixing_layer_fraction) {
  CapturedMessages cap;
  auto m = sediment_basin(cap.dir());
  SED_DEF& s = m->sed;
  s.CTSTARP.allocate(m->geo.NCELLSD, NSED, 2.0f);
  HOT_EQUILIBRIUM_CONC(*m);
  EXPECT_FLOAT_EQ(s.CTK(1, 1), 1.2f);
  EXPECT_FLOAT_EQ(s.CTK1(1, 2), 0.8f);
  EXPECT_FLOAT_EQ(s.CTKSTAR(2, 2), 0.8f);
}
