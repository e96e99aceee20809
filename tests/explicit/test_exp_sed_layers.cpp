// The bed layers of explicit runs with several size classes, through the program: a
// basin at rest keeps every layer and the sediment of each class in it from one
// sediment step to the next, and the layers of a bed the currents move follow the bed
// while each class's sediment stays between the water and the layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "explicit/exp_test_grids.h"
#include "output/out_fixtures.h"

namespace fs = std::filesystem;

namespace {

constexpr int LAYERS = 5;  // the set-up raises the layers of the cards to five
constexpr int CLASSES = 2;
const double ULP1 = std::ldexp(1.0, -23);  // a unit in the last place of 1 in single precision

// Records of datasets: [dataset][record][cell].
using Records = std::vector<std::vector<std::vector<double>>>;

// The records of the datasets "Simulation/<name>" of a solution file, read at once.
Records records_of(const fs::path& file, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& n : names) paths.push_back("Simulation/" + n);
  const std::vector<out_test::H5View> views = out_test::h5_datasets(file, paths);
  Records out;
  for (const out_test::H5View& v : views) {
    out.emplace_back();
    for (int s = 1; v.count("values" + std::to_string(s)); ++s) out.back().push_back(out_test::numbers(v.at("values" + std::to_string(s))));
  }
  return out;
}

// The largest of a set of deviations, with where it lies.
struct Worst {
  double value = 0.0;
  std::string where;
  void take(double v, const std::string& at) {
    if (!(v <= value)) {
      value = v;
      where = at;
    }
  }
};

std::string at(const char* what, int index, std::size_t cell) {
  return std::string(what) + " " + std::to_string(index) + " cell " + std::to_string(cell + 1);
}

// The layers of a run's bed-composition file: thickness[layer][record][cell] and
// fraction[class][layer][record][cell].
struct Layers {
  Records thickness;
  std::vector<Records> fraction;
  // Sediment of class k (0-based) in the layers of cell p at record n, m of bed.
  double content(int k, std::size_t n, std::size_t p) const {
    double v = 0.0;
    for (int j = 0; j < LAYERS; ++j) v += thickness[j][n][p] * fraction[k][j][n][p];
    return v;
  }
  double column(std::size_t n, std::size_t p) const {
    double v = 0.0;
    for (int j = 0; j < LAYERS; ++j) v += thickness[j][n][p];
    return v;
  }
};

Layers layers_of(const fs::path& file) {
  std::vector<std::string> names;
  for (int j = 1; j <= LAYERS; ++j) names.push_back("Thickness (" + std::to_string(j) + ")");
  for (int k = 1; k <= CLASSES; ++k)
    for (int j = 1; j <= LAYERS; ++j) names.push_back("Fraction_0" + std::to_string(k) + " (" + std::to_string(j) + ")");
  const Records all = records_of(file, names);
  Layers l;
  l.thickness.assign(all.begin(), all.begin() + LAYERS);
  for (int k = 0; k < CLASSES; ++k) l.fraction.emplace_back(all.begin() + LAYERS * (k + 1), all.begin() + LAYERS * (k + 2));
  return l;
}

// The bed of the basins at rest: sand of 0.2 and 0.4 mm in the three layers of the cards,
// 0.05 m half and half over 0.5 m at 30/70 over 3 m at 80/20, Soulsby's capacity, the
// sediment step every 30 s of the 1 s flow step and the bed free to move from the start,
// the layers written every 30 s for 0.1 h.
const std::string STILL_BED =
    "TAV_VERSION 5.0\nSOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1.0 sec\nSED_TRAN_CALC_INTERVAL 30.0 sec\n"
    "MORPH_START_TIME 0.0\nDURATION_RUN 0.1 hrs\nMANNINGS_N_CONSTANT 0.02\nCALC_SEDIMENT_TRANSPORT ON\n"
    "TRANSPORT_FORMULA SOULSBY\nSEDIMENT_SIZE_CLASS_DIAMETERS 2 0.2 0.4\n"
    "BED_LAYER_BEGIN\nTHICKNESS 0.05\nFRACTIONS 2 0.5 0.5\nBED_LAYER_END\n"
    "BED_LAYER_BEGIN\nTHICKNESS 0.5\nFRACTIONS 2 0.3 0.7\nBED_LAYER_END\n"
    "BED_LAYER_BEGIN\nTHICKNESS 3.0\nFRACTIONS 2 0.8 0.2\nBED_LAYER_END\n"
    "SEDIMENT_DENSITY 2650.0\nSEDIMENT_POROSITY 0.4\nTIME_LIST_1 1 0.0 360.0 30.0 sec\nMORPH_OUT_TIMES_LIST 1\n"
    "BED_OUT_TIMES_LIST 1\nTHICKNESS_OUTPUT ON\nBED_FRAC_OUTPUT ON\n";

}  // namespace

// A closed basin at rest, 2 m deep, of 6 by 4 cells of 50 m (or a telescoping basin of
// 100 m cells with a column split into cells of 50 m): nothing moves, so the bed and
// every class's sediment in its layers stay as they start. The first sediment step
// regroups the layers once: the mixing layer takes its own thickness (0.0202 m from the
// ripples of the 0.3 mm median, thinner than the first layer, whose rest goes into the
// second layer, or 0.1 m, which takes the top of the second layer) and the second layer,
// now beyond the largest layer thickness, splits. From then on every layer keeps its
// thickness and its fractions. Each class's sediment in the layers of a cell, the sum
// over the layers of thickness times fraction, is that of the start to a few roundings
// of single precision on the column's 9.55 m (2^-21 of it).
TEST(ExpSedLayers, a_basin_at_rest_keeps_every_layer_and_the_sediment_of_each_class) {
  OUT_NEED_H5PY();
  struct Case {
    const char* what;
    bool tel;
    const char* cards;
  };
  const Case cases[] = {{"mixing layer from the ripples", false, ""},
                        {"mixing layer from the ripples, telescoping grid", true, ""},
                        {"mixing layer of 0.1 m", false, "MIXING_LAYER_CONSTANT_THICKNESS 0.1\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("expsedlayers");
    if (c.tel) {
      const std::vector<TelLeaf> leaves = patch_leaves(3, 2, 1, 2);
      write_file(dir / "basin.tel", tel_text_of("basin", leaves, 6, 4, 50.0f, [](std::size_t) { return 2.0f; }));
    } else {
      write_file(dir / "basin.cart", cart_text(6, 4, 50.0f, std::vector<std::vector<float>>(4, std::vector<float>(6, 2.0f))));
    }
    write_file(dir / "basin.tavcards", std::string(c.tel ? "GRID_FILE basin.tel\n" : "GRID_FILE basin.cart\n") + STILL_BED +
                                           c.cards + "END_PARAMETERS\n");
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const Records dz = records_of(dir / "basin_morph.h5", {"Morphology_Change"});
    const Layers l = layers_of(dir / "basin_bedcomp.h5");
    fs::remove_all(dir);
    const std::size_t ns = 13;
    ASSERT_EQ(dz[0].size(), ns);
    for (int j = 0; j < LAYERS; ++j) {
      ASSERT_EQ(l.thickness[j].size(), ns);
      for (int k = 0; k < CLASSES; ++k) ASSERT_EQ(l.fraction[k][j].size(), ns);
    }
    const std::size_t nc = dz[0][0].size();
    ASSERT_EQ(nc, c.tel ? 12u : 24u);
    for (std::size_t n = 0; n < ns; ++n)
      for (std::size_t p = 0; p < nc; ++p) ASSERT_EQ(dz[0][n][p], 0.0) << "record " << n << " cell " << p + 1;
    // The first step regrouped the layers.
    ASSERT_NE(l.thickness[1][1][0], l.thickness[1][0][0]);
    // Relative moves of thicknesses and fractions from the first step's, and of each
    // class's sediment from the start's over the column, the largest of each record.
    for (std::size_t n = 1; n < ns; ++n) {
      Worst layer, fraction, content;
      for (std::size_t p = 0; p < nc; ++p) {
        for (int j = 0; j < LAYERS; ++j) {
          const double th = l.thickness[j][1][p];
          layer.take(std::fabs(l.thickness[j][n][p] - th) / th, at("layer", j + 1, p));
          for (int k = 0; k < CLASSES; ++k) {
            const double f = l.fraction[k][j][1][p];
            fraction.take(std::fabs(l.fraction[k][j][n][p] - f) / f, at("class", k + 1, p) + " layer " + std::to_string(j + 1));
          }
        }
        for (int k = 0; k < CLASSES; ++k)
          content.take(std::fabs(l.content(k, n, p) - l.content(k, 0, p)) / l.column(0, p), at("class", k + 1, p));
      }
      EXPECT_LE(layer.value, ULP1) << "record " << n << ", " << layer.where;
      EXPECT_LE(fraction.value, ULP1) << "record " << n << ", " << fraction.where;
      EXPECT_LE(content.value, 4.0 * ULP1) << "record " << n << ", " << content.where;
    }
  }
}

// A closed basin of 40 by 3 cells of 25 m, 2 m deep, sloshing from a level 0.3 m up in
// its west half and 0.3 m down in its east half over a bed of 0.1 and 0.3 mm sand half
// and half (one layer of 1 m on the cards), the bed at ten times the rate of the currents,
// the sediment step every 10 s; the correction factor held at 1, so the water holds h C.
// The currents move the bed by up to a millimetre or so, and the layers follow it: in
// every cell the change of the layers' total thickness is the bed's change, to the
// roundings of the layer update, at most half a unit in the last place of the 5 m column
// (2^-22 m) at each of the S sediment steps so far, and of the written bed (2^-22 m at
// 2 m). Each class's sediment, in the water (A h C / (rho_s (1 - p))) and in the layers
// (A times thickness times fraction, over the factor 10), stays what it was: the layer
// update rounds the fractions and thicknesses of the mixing layer and the second layer
// (together under 0.52 m), twice 2^-24 of them per cell at each step.
TEST(ExpSedLayers, the_layers_of_a_moving_bed_follow_it_and_keep_each_class) {
  OUT_NEED_H5PY();
  const int nx = 40, ny = 3;
  const double A = 25.0 * 25.0, F = 10.0, RHOB = 2650.0 * 0.6;
  const fs::path dir = scratch_dir("expsedlayersmove");
  write_file(dir / "run.cart", cart_text(nx, ny, 25.0f, std::vector<std::vector<float>>(ny, std::vector<float>(nx, 2.0f))));
  write_file(dir / "start.dat", tilted_basin_start(nx, ny));
  write_file(dir / "run.tavcards",
             "TAV_VERSION 5.0\nGRID_FILE run.cart\nSOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1.0 sec\n"
             "SIMULATION_DURATION 0.3\nMANNINGS_N_CONSTANT 0.02\nINITIAL_CONDITION_FILE start.dat\n"
             "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.3\nBED_LAYER_BEGIN\nLAYER 1\n"
             "THICKNESS 1.0\nFRACTIONS 2 0.5 0.5\nBED_LAYER_END\nTRANSPORT_FORMULA VAN_RIJN\n"
             "TOTAL_LOAD_CORRECTION_FACTOR_CONSTANT 1.0\nSED_TRAN_CALC_INTERVAL 10 sec\nMORPH_ACCEL_FACTOR 10\n"
             "MORPH_START_TIME 0.0\nBEDSLOPE_COEFFICIENT 0\nTIME_LIST_1 1 0.0 0.3 0.05 hrs\nWSE_OUT_TIMES_LIST 1\n"
             "SED_OUT_TIMES_LIST 1\nCONC_FRAC_OUTPUT ON\nMORPH_OUT_TIMES_LIST 1\nBED_OUT_TIMES_LIST 1\n"
             "BED_FRAC_OUTPUT ON\nTHICKNESS_OUTPUT ON\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav({"run.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const Records eta = records_of(dir / "run_wse.h5", {"Water_Elevation"});
  const Records morph = records_of(dir / "run_morph.h5", {"Depth", "Morphology_Change"});
  const Records C = records_of(dir / "run_sed.h5", {"Concentration_01", "Concentration_02"});
  const Layers l = layers_of(dir / "run_bedcomp.h5");
  fs::remove_all(dir);
  const std::size_t ns = 7, nc = static_cast<std::size_t>(nx * ny);
  const int steps_per_record = 18;  // sediment steps of 10 s in 0.05 h
  ASSERT_EQ(eta[0].size(), ns);
  for (const auto& d : morph) ASSERT_EQ(d.size(), ns);
  for (const auto& d : C) ASSERT_EQ(d.size(), ns);
  for (int j = 0; j < LAYERS; ++j) ASSERT_EQ(l.thickness[j].size(), ns);
  const auto& D = morph[0];
  const auto& dz = morph[1];
  double moved = 0.0;
  for (std::size_t n = 0; n < ns; ++n)
    for (std::size_t p = 0; p < nc; ++p) moved = std::max(moved, std::fabs(dz[n][p]));
  ASSERT_GT(moved, 5e-4);  // m: the slosh moves the bed
  const double half_unit = std::ldexp(1.0, -22);
  std::vector<double> start(CLASSES, 0.0);
  for (std::size_t n = 0; n < ns; ++n) {
    const double S = static_cast<double>(n * steps_per_record);
    Worst follow;
    for (std::size_t p = 0; p < nc; ++p)
      follow.take(std::fabs(l.column(n, p) - l.column(0, p) - dz[n][p]), at("record", static_cast<int>(n), p));
    EXPECT_LE(follow.value, (S + 1.0) * half_unit) << follow.where;
    for (int k = 0; k < CLASSES; ++k) {
      double water = 0.0, bed = 0.0;
      for (std::size_t p = 0; p < nc; ++p) {
        water += A * (eta[0][n][p] + D[n][p]) * C[k][n][p] / RHOB;
        bed += A * l.content(k, n, p) / F;
      }
      if (n == 0) start[k] = water + bed;
      const double tol = S * static_cast<double>(nc) * A * 2.0 * std::ldexp(1.0, -24) * 0.52 / F;
      EXPECT_NEAR(water + bed, start[k], tol) << "class " << k + 1 << " record " << n << " water " << water;
    }
  }
}
