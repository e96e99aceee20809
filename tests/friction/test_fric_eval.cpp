// Friction set-up and per-cell evaluation on a small Cartesian grid: constant and
// dataset inputs with their floors and ghost cells, the derived descriptions and bed
// stress, linear friction from rest, the bounded log law in shallow rough cells, the
// bed-slope factor and the wave-current branch.
#include <gtest/gtest.h>

#include <cmath>

#include "PRYL/prl_binding.h"
#include "fric_fixtures.h"
#include "friction/fric_lib.h"

using fric_test::friction_on_grid;
using reader_test::expect_stop;

namespace {

std::filesystem::path roughness_file(const std::filesystem::path& dir, const std::vector<float>& values) {
  const std::filesystem::path file = dir / "rough.h5";
  PrlId fid = -1, ds = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(file.string(), true, fid, st);
  PRL_CREATE_SCALAR_DATASET(fid, "Datasets/ks", "m", "Hours", -1, ds, st);
  PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, static_cast<int>(values.size()), values.data(), st);
  PRL_CLOSE_GROUP(ds, st);
  PRL_CLOSE_FILE(fid, st);
  return file;
}

}  // namespace

TEST(FrictionEvaluation, manning_input_gives_drag_roughness_and_stress_in_every_cell) {
  CapturedMessages cap;
  auto m = friction_on_grid(cap.dir(), {"MANNINGS_N_CONSTANT 0.025"});
  const GEO_DEF& g = m->geo;
  FRIC_DEF& f = m->fric;
  for (int i = 1; i <= g.NCELLSD; ++i) ASSERT_EQ(f.COEFMAN(i), 0.025f) << i;  // ghosts included
  EXPECT_EQ(f.CFRICT(1), 0.0f);
  m->flow.H(1) = 25.0f;  // deeper than the 10 m cap
  m->flow.H(2) = 4.0f;
  m->flow.U(2) = 0.6f;
  m->flow.V(2) = -0.8f;
  FRIC_EVAL(*m);
  EXPECT_NEAR(f.CFRICT(1), 9.81 * 0.025 * 0.025 / std::cbrt(10.0), 1e-6);
  EXPECT_NEAR(f.CFRICT(2), 9.81 * 0.025 * 0.025 / std::cbrt(4.0), 1e-6);
  EXPECT_NEAR(FRIC_CONV_LENGTH2DRAG(f.Z0(2), 4.0f), f.CFRICT(2), 1e-3f * f.CFRICT(2));  // consistent roughness
  EXPECT_FLOAT_EQ(m->flow.UV(2), 1.0f);
  EXPECT_FLOAT_EQ(f.UELWC(2), 1.0f);
  EXPECT_NEAR(f.BSXY(2), 1025.0f * f.CFRICT(2), 1e-3f);
  EXPECT_NEAR(f.BSVEL(2), std::sqrt(f.CFRICT(2)), 1e-6f);
  EXPECT_EQ(f.CMB(2), 1.0f);
}

TEST(FrictionEvaluation, roughness_heights_become_lengths_with_one_floor_for_constants_and_datasets) {
  CapturedMessages cap;
  {
    auto m = friction_on_grid(cap.dir(), {"ROUGHNESS_HEIGHT_CONSTANT 0.3"});
    EXPECT_NEAR(m->fric.Z0(1), 0.01f, 1e-9f);
    FRIC_EVAL(*m);  // h = 2 m
    EXPECT_NEAR(m->fric.CFRICT(1), std::pow(0.4 / (std::log(200.0) - 1.0), 2), 1e-6);
    EXPECT_NEAR(m->fric.COEFMAN(1), std::sqrt(m->fric.CFRICT(1) * std::pow(2.0f, 0.3333f) / 9.81f), 1e-6f);
  }
  auto m = friction_on_grid(cap.dir(), {"ROUGHNESS_HEIGHT_CONSTANT 0"});
  EXPECT_NEAR(m->fric.Z0(1), 1.0e-5f / 30.0f, 1e-12f);

  // A dataset: full-grid values of the 3 x 2 grid, one of them 0.
  const auto file = roughness_file(cap.dir(), {0.3f, 0.0f, 0.06f, 0.03f, 0.03f, 0.03f});
  auto d = friction_on_grid(cap.dir(), {"ROUGHNESS_HEIGHT_DATASET \"" + file.string() + "\" Datasets/ks"});
  const GEO_DEF& g = d->geo;
  std::vector<float> z0;
  for (int i = 1; i <= g.NCELLS; ++i) z0.push_back(d->fric.Z0(i));
  std::sort(z0.begin(), z0.end());
  EXPECT_NEAR(z0.front(), 1.0e-5f / 30.0f, 1e-12f);
  EXPECT_NEAR(z0.back(), 0.01f, 1e-9f);
  // Every ghost cell carries the roughness of its active neighbour.
  for (int i = g.NCELLS + 1; i <= g.NCELLSD; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k)
      if (g.CELL2CELL(k, i) >= 1 && g.CELL2CELL(k, i) <= g.NCELLS) {
        EXPECT_EQ(d->fric.Z0(i), d->fric.Z0(g.CELL2CELL(k, i))) << "ghost " << i;
        break;
      }
  // A negative height in the dataset, or a negative constant, is refused.
  const auto bad = roughness_file(cap.dir(), {0.3f, -0.1f, 0.06f, 0.03f, 0.03f, 0.03f});
  expect_stop([&] { friction_on_grid(cap.dir(), {"ROUGHNESS_DATASET \"" + bad.string() + "\" Datasets/ks"}); },
              {"Negative value in bottom friction dataset", "Datasets/ks"}, "negative dataset");
  // The constant is refused by its card, which the message names.
  expect_stop([&] { friction_on_grid(cap.dir(), {"MANNINGS_N_CONSTANT -0.02"}); },
              {"Card value out of range: -0.02", "Card: MANNINGS_N_CONSTANT"}, "negative constant");
}

TEST(FrictionEvaluation, linear_friction_from_rest_is_finite_and_then_exactly_linear) {
  CapturedMessages cap;
  const float clin = 0.002f, h = 3.0f;
  auto m = friction_on_grid(cap.dir(), {"LINEAR_FRICTION_COEF_CONSTANT 0.002"}, h);
  FRIC_DEF& f = m->fric;
  FRIC_EVAL(*m);  // cold start: no velocity yet
  EXPECT_TRUE(std::isfinite(f.CFRICT(1)));
  EXPECT_LE(f.CFRICT(1), clin * h / FRIC_LINEAR_UMIN * 1.0001f);
  EXPECT_EQ(f.CFRICT(1) * f.UELWC(1), 0.0f);
  // The first step with a current: the friction term c_lin h u holds in the same evaluation.
  m->flow.U(1) = 0.5f;
  FRIC_EVAL(*m);
  EXPECT_NEAR(f.CFRICT(1) * f.UELWC(1), clin * h, 1e-6f);
  EXPECT_TRUE(std::isfinite(f.COEFMAN(1)) && std::isfinite(f.Z0(1)));
  // Linear friction given other than as a constant is refused once the cards are read.
  expect_stop([&] { friction_on_grid(cap.dir(), {"BOTTOM_ROUGHNESS_METHOD LINEAR_FRICTION_COEFFICIENT"}); },
              {"ERROR: Linear bottom friction must be spatially constant"}, "linear dataset");
}

TEST(FrictionEvaluation, very_rough_shallow_cells_get_a_bounded_drag_and_one_warning) {
  CapturedMessages cap;
  auto m = friction_on_grid(cap.dir(), {"ROUGHNESS_HEIGHT_CONSTANT 1.5"}, 0.05f);  // z0 = 5 cm in 5 cm of water
  m->flow.H(2) = 0.0f;
  FRIC_EVAL(*m);
  FRIC_EVAL(*m);
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    EXPECT_TRUE(std::isfinite(m->fric.CFRICT(i)));
    EXPECT_LE(m->fric.CFRICT(i), FRIC_LOGLAW_CD_MAX);
  }
  EXPECT_EQ(m->fric.CFRICT(1), FRIC_LOGLAW_CD_MAX);
  EXPECT_EQ(m->fric.CFRICT(2), 0.0f);  // no water, no log of zero
  const std::string out = cap.screen();
  const auto first = out.find("WARNING: Bottom roughness too large for the water depth");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING: Bottom roughness", first + 1), std::string::npos) << out;
}

TEST(FrictionEvaluation, bed_slope_factor_only_while_the_bed_moves) {
  CapturedMessages cap;
  auto m = friction_on_grid(cap.dir(), {"BED_SLOPE_FRICTION_FACTOR ON", "MANNINGS_N_CONSTANT 0.02"});
  m->geo.DZBX(1) = 0.1f;
  m->geo.DZBY(1) = -0.2f;
  FRIC_EVAL(*m);
  EXPECT_EQ(m->fric.CMB(1), 1.0f);
  m->sed.MORPH_ACTIVE = true;
  FRIC_EVAL(*m);
  EXPECT_FLOAT_EQ(m->fric.CMB(1), std::sqrt(1.05f));
  EXPECT_FLOAT_EQ(m->fric.CMB(2), 1.0f);
  m->sed.MORPH_ACTIVE = false;
  m->geo.DZBX(1) = 0.5f;
  FRIC_EVAL(*m);
  EXPECT_FLOAT_EQ(m->fric.CMB(1), std::sqrt(1.05f));  // kept from the last evaluation that set it
}

TEST(FrictionEvaluation, dynamic_input_allocates_bedforms_and_grain_sizes) {
  CapturedMessages cap;
  auto m = friction_on_grid(cap.dir(), {});
  EXPECT_EQ(m->fric.RIPHGT.size(), m->geo.NCELLSD);
  EXPECT_FLOAT_EQ(m->sed.D50(1), 0.0002f);
  EXPECT_FLOAT_EQ(m->sed.D90(1), 0.0003f);
  FRIC_EVAL(*m);  // from the start roughness 1e-5 m at 2 m depth
  EXPECT_NEAR(m->fric.CFRICT(1), std::pow(0.4 / (std::log(2.0 / 1e-5) - 1.0), 2), 1e-6);

  Model g;
  g.sed.CONSTANT_GRAIN_SPECIFIED = true;
  g.sed.CONSTANT_GRAIN_SIZE = 0.3f;
  g.geo.NCELLS = g.geo.NCELLSD = 2;
  FRIC_DEFAULT(g);
  FRIC_INIT(g);
  EXPECT_FLOAT_EQ(g.sed.D50(2), 0.0003f);
  EXPECT_FLOAT_EQ(g.sed.D90(2), 0.00045f);
  // The bedform driver: current ripples of 1000 D50 and the roughness length of all five heights.
  m->flow.UV.fill(0.6f);
  FRIC_ROUGH_EVAL(*m);
  const FRIC_DEF& f = m->fric;
  EXPECT_FLOAT_EQ(f.RIPLEN(1), 0.2f);
  EXPECT_GT(f.RKSG(1), 0.0f);
  EXPECT_NEAR(f.Z0(1), (f.RKSR(1) + f.RKSMR(1) + f.RKSD(1) + f.RKSG(1) + f.RKSTC(1)) / 30.0f, 1e-9f);
  // With a given input nothing of the bedform predictors is allocated.
  auto c = friction_on_grid(cap.dir(), {"MANNINGS_N_CONSTANT 0.02"});
  EXPECT_EQ(c->fric.RIPHGT.size(), 0);
  EXPECT_EQ(c->sed.D50.size(), 0);
}

TEST(FrictionEvaluation, with_waves_the_model_sees_the_current_relative_to_the_mass_flux) {
  CapturedMessages cap;
  for (const char* model : {"QUAD", "DATA2"}) {
    auto m = friction_on_grid(cap.dir(), {"BOTTOM_FRICTION_COEF_CONSTANT 0.003",
                                          std::string("WAVE_CURRENT_MEAN_STRESS ") + model});
    Model& md = *m;
    md.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
    const int n = md.geo.NCELLSD;
    WAVE_FLOWGRID_DEF& w = md.wavfl;
    for (Array1<float>* a : {&w.WHGT, &w.WPER, &w.WORB, &w.WORBREP, &w.WANG, &w.WAVEDISS}) a->allocate(n, 0.0f);
    w.WPER.fill(8.0f);
    md.flow.U.fill(1.0f);
    md.flow.US.fill(0.2f);
    w.WORB(2) = w.WORBREP(2) = 0.5f;  // waves in cell 2 only
    FRIC_EVAL(md);
    const bool quad = std::string(model) == "QUAD";
    // Cell 1 has no waves: the quadratic law on the relative current, DATA2 on the total.
    EXPECT_FLOAT_EQ(md.flow.UV(1), quad ? 0.8f : 1.0f) << model;
    EXPECT_FLOAT_EQ(md.flow.UV(2), 0.8f) << model;
    EXPECT_GT(md.fric.UELWC(2), 0.8f) << model;
    EXPECT_NEAR(md.fric.BSXY(2), 1025.0f * 0.003f * md.flow.UV(2) * md.fric.UELWC(2), 1e-3f) << model;
    EXPECT_NEAR(md.fric.BSVEL(2), std::sqrt(md.fric.BSXY(2) / 1025.0f), 1e-5f) << model;
    // One location: Cf U_wc of the same model.
    EXPECT_NEAR(FRIC_BED(md, 2.0f, 0.003f, md.fric.Z0(2), 1.0f, 0.0f, 0.2f, 0.0f, 0.5f, 0.5f, 8.0f, 0.0f),
                0.003f * md.fric.UELWC(2), 1e-7f)
        << model;
  }
}
