/*
 * Checks what the flow set-up derives from the cards and the grid: water properties, drying
 * depths, time weights, ramp, solver choice, Coriolis parameter and the arrays that exist
 * afterwards. Most tests read a grid, pass it with a few cards to set_up and then look straight at
 * the model's fields. The order is fixed: grid, defaults, cards, FLOW_INIT. Some checks call
 * FLOW_ALLOC on a bare model instead, and the last test offers its cards through the prestart path
 * shared by several components.
 */
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

#include "flow/flow_lib.h"
#include "flow/flow_test_support.h"
#include "main/prestart.h"
#include "salinity/salinity.h"
#include "temperature/temperature.h"
#include "support/test_support.h"

namespace {

// Flow defaults, the given cards and the flow set-up on a grid already read.
void set_up(Model& m, const std::vector<std::string>& cards) {
  FLOW_DEFAULT(m);
  SOLV_DEFAULT(m);
  // A failed ASSERT leaves only this function: FLOW_INIT is skipped but the calling test carries
  // on with a model that is not set up.
  ASSERT_TRUE(read_flow_cards(m, cards));
  FLOW_INIT(m);
}

// The tests that change the thread count give the run time back its own count.
class FlowSetup : public testing::Test {
 protected:
  void SetUp() override { threads_ = omp_get_max_threads(); }
  void TearDown() override { omp_set_num_threads(threads_); }
  std::filesystem::path dir_ = scratch_dir("flow_setup");
  int threads_ = 1;
};

}  // namespace

TEST_F(FlowSetup, defaults_on_a_regular_grid_derive_the_water_properties_and_solver_counts) {
  auto m = read_cart(dir_, cart_uniform(3, 2, 10.0f));
  set_up(*m, {"HYDRO_TIMESTEP 30"});
  const FLOW_DEF& f = m->flow;
  // Sea water of 15 deg C and 35 ppt: sigma about 25.97 by the 1980 equation of state.
  EXPECT_NEAR(f.RHOW, 1025.97f, 0.01f);
  EXPECT_NEAR(f.VISKIN, 1.1812e-6f, 1e-10f);
  EXPECT_FLOAT_EQ(f.GRAVINV, 1.0f / 9.81f);
  EXPECT_FLOAT_EQ(f.GRAVSQRT, std::sqrt(9.81f));
  EXPECT_EQ(m->time.TIME_ORDER, 1);
  EXPECT_FALSE(f.U2.allocated());
  // Derived from the default drying depth of 0.05 m: five times it for HDRY1 and twice it for
  // HDRY2.
  EXPECT_FLOAT_EQ(f.HDRY1, 0.25f);
  EXPECT_FLOAT_EQ(f.HDRY2, 0.1f);
  EXPECT_FLOAT_EQ(f.HMIN, 0.05f);
  EXPECT_FALSE(f.SKEWNESS_CORR_ON);
  EXPECT_EQ(m->solv.ISOLV, SOLV_GMRES);
  const SOLV_DEF& s = m->solv;
  EXPECT_EQ(std::vector<int>({s.NSWP(1), s.NSWP(2), s.NSWP(3), s.NSWP(4), s.NSWP(5)}),
            std::vector<int>({20, 5, 5, 3, 3}));
  EXPECT_EQ(f.HYDRO_MAX_ITER, 20);
  EXPECT_EQ(f.HYDRO_MAX_ITER_GIVEN, 20);
  EXPECT_FLOAT_EQ(f.RMOM0(1), 1.0e10f);
  // Every field of the implicit step exists.
  EXPECT_EQ(f.ACOEF.size1(), m->geo.NMAXFACES);
  EXPECT_EQ(f.ACOEF.size2(), m->geo.NCELLSD);
  EXPECT_EQ(f.ACTIVE_WORK.size(), m->geo.NCELLS);
  EXPECT_EQ(f.FC.size(), m->geo.NCELLSD);
  // Old levels start from the current fields: the depth of the level at rest.
  for (int i = 1; i <= m->geo.NCELLSD; ++i) {
    EXPECT_FLOAT_EQ(f.H(i), 1.0f);
    EXPECT_FLOAT_EQ(f.H1(i), f.H(i));
  }
  // These three belong to options not asked for here: a turbulence model that needs DISWALL, the
  // water balance and the semi-implicit scheme.
  EXPECT_FALSE(f.DISWALL.allocated());
  EXPECT_FALSE(f.HBAL0.allocated());
  EXPECT_FALSE(f.DETAX.allocated());
}

// Runs the equation of state backwards. Fresh water at 15 deg C weighs about 999.1 kg/m^3, so 1000
// needs a little salt, near 1.2 ppt; putting that salinity back must return the card's density.
TEST_F(FlowSetup, card_density_gives_the_salinity_of_that_density) {
  auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
  set_up(*m, {"HYDRO_TIMESTEP 30", "WATER_DENSITY 1000"});
  EXPECT_FLOAT_EQ(m->flow.RHOW, 1000.0f);
  EXPECT_NEAR(m->flow.SALW, 1.2f, 0.1f);
  EXPECT_NEAR(WATER_DENSITY_UNESCO(15.0f, m->flow.SALW), 1000.0f, 0.002f);
  // The viscosity follows from the salinity found.
  EXPECT_FLOAT_EQ(m->flow.VISKIN, WATER_VISCOSITY_DYNAMIC(15.0f, m->flow.SALW) / 1000.0f);
}

TEST_F(FlowSetup, a_card_density_below_fresh_water_stops_the_run_naming_the_card) {
  CapturedMessages cap;
  auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
  // Fresh water at 4 deg C weighs nearly 1000 kg/m^3, so no salinity from zero up can give 999.
  EXPECT_THROW(set_up(*m, {"HYDRO_TIMESTEP 30", "WATER_TEMPERATURE 4", "WATER_DENSITY 999"}), RunStop);
  EXPECT_NE(cap.screen().find("ERROR: Invalid value of card WATER_DENSITY: 999.00 kg/m^3"), std::string::npos)
      << cap.screen();
}

TEST_F(FlowSetup, drying_depths_follow_the_drying_depth_unless_channels_are_narrow) {
  {
    auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
    set_up(*m, {"HYDRO_TIMESTEP 30", "DRYING_DEPTH 0.1", "DRYING_DEPTH_ONE_CELL 0.7", "MIN_DEPTH 0.01"});
    // On a regular grid the card's 0.7 gives way to 5 x 0.1 = 0.5, and HDRY2 becomes 2 x 0.1 =
    // 0.2. The minimum depth of 0.01 is raised to the drying depth.
    EXPECT_FLOAT_EQ(m->flow.HDRY1, 0.5f);
    EXPECT_FLOAT_EQ(m->flow.HDRY2, 0.2f);
    EXPECT_FLOAT_EQ(m->flow.HMIN, 0.1f);
  }
  {
    // A mesh always has narrow channels: the card depths stay, skewness stays on.
    auto m = read_mesh(dir_, quad_mesh_text(2, 2, 10.0f));
    set_up(*m, {"HYDRO_TIMESTEP 30", "DRYING_DEPTH 0.1", "DRYING_DEPTH_ONE_CELL 0.7"});
    EXPECT_TRUE(m->flow.NARROW_CHANNELS);
    EXPECT_FLOAT_EQ(m->flow.HDRY1, 0.7f);
    EXPECT_FLOAT_EQ(m->flow.HDRY2, 0.1f);
    EXPECT_TRUE(m->flow.SKEWNESS_CORR_ON);
  }
}

TEST_F(FlowSetup, three_level_scheme_gets_its_weights_and_older_level) {
  struct Case {
    std::string card;
    int levels;
  };
  // A weighting factor alone can choose the scheme: 0.5 brings in the second old level, while
  // 0.0001 counts as none and leaves the two-level scheme.
  for (const Case& c : {Case{"TEMPORAL_SCHEME THREE-LEVEL", 2}, Case{"IMPLICIT_WEIGHTING_FACTOR 0.0001", 1},
                        Case{"IMPLICIT_WEIGHTING_FACTOR 0.5", 2}}) {
    SCOPED_TRACE(c.card);
    auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
    set_up(*m, {"HYDRO_TIMESTEP 30", c.card});
    const FLOW_DEF& f = m->flow;
    EXPECT_EQ(m->time.TIME_ORDER, c.levels);
    EXPECT_EQ(f.U2.allocated(), c.levels == 2);
    if (c.levels == 2) {
      // Weights of levels 0, 1, 2 of the time derivative sum to zero for a steady field.
      EXPECT_FLOAT_EQ(f.THETA_NEW - f.THETA_OLD1 + f.THETA_OLD2, 0.0f);
      // A weight of 1 gives 1.5, the leading 3/2 of the second-order backward difference; a weight
      // of 0 would give the 1 of backward Euler.
      EXPECT_FLOAT_EQ(f.THETA_NEW, 1.0f + 0.5f * m->time.TIME_WEIGHT);
      EXPECT_EQ(f.H2.size(), m->geo.NCELLSD);
      EXPECT_FLOAT_EQ(f.H2(1), f.H(1));
    }
  }
}

// A ramp shorter than the step is stretched to one step: 10 s becomes 30 s, or 0.0083 hours, with
// full forcing from the start. At 60 s the ramp spans two steps and the factor begins at 0.
TEST_F(FlowSetup, ramp_is_at_least_one_step_and_starts_from_zero_when_longer) {
  struct Case {
    std::string card;
    float hours, factor;
  };
  for (const Case& c : {Case{"RAMP_DURATION 10 sec", 30.0f / 3600.0f, 1.0f}, Case{"RAMP_DURATION 60 sec", 60.0f / 3600.0f, 0.0f},
                        Case{"RAMP_DURATION 2 hrs", 2.0f, 0.0f}}) {
    SCOPED_TRACE(c.card);
    auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
    set_up(*m, {"HYDRO_TIMESTEP 30", c.card});
    EXPECT_FLOAT_EQ(m->time.RAMP_HOURS, c.hours);
    EXPECT_FLOAT_EQ(m->time.RAMP_FACTOR, c.factor);
    EXPECT_EQ(m->time.REPORT_EVERY, 20);
    EXPECT_EQ(m->time.STEP_COUNT, 0);
  }
}

TEST_F(FlowSetup, solver_repairs_and_iteration_defaults_by_solver) {
  struct Case {
    bool telescoping;
    std::vector<std::string> cards;
    // Expected values after the set-up. Without iteration cards both counts depend on the solver;
    // the BICGSTAB case shows that counts given by cards are kept.
    int solver, pressure_sweeps, outer;
  };
  const std::vector<Case> cases = {
      {false, {"MATRIX_SOLVER GAUSS-SEIDEL"}, SOLV_GAUSS_SEIDEL, 100, 30},
      {false, {"MATRIX_SOLVER GAUSS-SEIDEL-SOR"}, SOLV_GAUSS_SEIDEL_SOR, 80, 30},
      {false, {"MATRIX_SOLVER BICGSTAB", "PRES_ITER 9", "HYDRO_MAX_ITER 7"}, SOLV_BICGSTAB, 9, 7},
      // Joint cells do not serve the incomplete Cholesky solver.
      {true, {"MATRIX_SOLVER ICCG"}, SOLV_GMRES, 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards.front());
    auto m = c.telescoping ? read_tel(dir_, TEL_STEP3) : read_cart(dir_, cart_uniform(2, 2, 10.0f));
    // The table is const, so the time step card is added to a copy. It goes last, which leaves the
    // solver card at the front.
    std::vector<std::string> cards = c.cards;
    cards.push_back("HYDRO_TIMESTEP 30");
    set_up(*m, cards);
    EXPECT_EQ(m->solv.ISOLV, c.solver);
    EXPECT_EQ(m->solv.NSWP(1), c.pressure_sweeps);
    EXPECT_EQ(m->flow.HYDRO_MAX_ITER, c.outer);
    // Only the telescoping grid keeps the skewness correction; the regular grid has it switched
    // off.
    EXPECT_EQ(m->flow.SKEWNESS_CORR_ON, c.telescoping);
  }
}

TEST_F(FlowSetup, turbulence_and_advection_fall_back_without_their_coefficients) {
  auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
  // With a zero horizontal coefficient the mixing-length model cannot stand, and the set-up falls
  // back to model 2.
  set_up(*m, {"HYDRO_TIMESTEP 30", "TURBULENCE_MODEL MIXING-LENGTH", "EDDY_VISCOSITY_HORIZONTAL 0"});
  EXPECT_EQ(m->flow.TURB_MODEL, 2);
  EXPECT_EQ(m->flow.DISWALL.size(), m->geo.NCELLSD);  // created for the model asked for
  // A bare model with just the sizes and the turbulence code shows the starting value that
  // FLOW_ALLOC itself writes to DISWALL.
  Model a;
  a.geo.NCELLSD = 3;
  a.geo.NMAXFACES = 4;
  a.flow.TURB_MODEL = 4;
  FLOW_ALLOC(a);
  for (int i = 1; i <= 3; ++i) EXPECT_FLOAT_EQ(a.flow.DISWALL(i), 1.0e8f);

  auto n = read_cart(dir_, cart_uniform(2, 2, 10.0f));
  set_up(*n, {"HYDRO_TIMESTEP 30", "USE_MIXING_TERMS OFF", "ADVECTION_SCHEME POWERLAW"});
  // The power-law scheme weighs advection against diffusion. With the mixing terms off there is no
  // diffusion to weigh, so another scheme takes its place.
  EXPECT_EQ(n->flow.ADVECTION_SCHEME_CODE, 1);
}

TEST_F(FlowSetup, coriolis_parameter_on_the_f_and_beta_planes) {
  auto f = read_cart(dir_, cart_uniform(3, 3, 1000.0f));
  // Set between reading the grid and the set-up, because FLOW_INIT derives the parameter from this
  // latitude.
  f->geo.AVGLAT = 30.0f;
  set_up(*f, {"HYDRO_TIMESTEP 30"});
  // 2 Omega sin 30 deg = Omega, with one turn in 86400 s.
  const float omega = static_cast<float>(2.0 * M_PI / 86400.0);
  EXPECT_NEAR(f->flow.FCORI0, omega, 1e-9f);
  for (int i = 1; i <= f->geo.NCELLSD; ++i) EXPECT_FLOAT_EQ(f->flow.FC(i), f->flow.FCORI0);

  auto b = read_cart(dir_, cart_uniform(3, 3, 1000.0f));
  b->geo.AVGLAT = 30.0f;
  set_up(*b, {"HYDRO_TIMESTEP 30", "CORIOLIS_PLANE BETA"});
  const GEO_DEF& g = b->geo;
  // Beta is 2 Omega cos(latitude) / earth radius, about 2e-11 per metre at 30 degrees. A row of
  // 1000 m thus changes the parameter by about 2e-8, far more than the 1e-11 allowed below for
  // single-precision rounding.
  const float beta = 2.0f * omega * std::cos(30.0f * static_cast<float>(M_PI) / 180.0f) / 6371000.0f;
  double mean = 0.0;
  for (int i = 1; i <= g.NCELLS; ++i) mean += b->flow.FC(i) / g.NCELLS;
  EXPECT_NEAR(mean, b->flow.FCORI0, 1e-12);  // about the mean ordinate of the active cells
  for (int i = 2; i <= g.NCELLS; ++i) EXPECT_NEAR(b->flow.FC(i) - b->flow.FC(1), beta * (g.YC(i) - g.YC(1)), 1e-11f);
  // The loop above would also pass if all ordinates were equal; this demands a real increase from
  // the first cell to the last.
  EXPECT_GT(b->flow.FC(g.NCELLS) - b->flow.FC(1), 0.0f);
}

TEST_F(FlowSetup, semi_implicit_scheme_has_every_implicit_array) {
  auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
  set_up(*m, {"HYDRO_TIMESTEP 30", "SOLUTION_SCHEME SEMI-IMPLICIT", "IMPLICIT_WEIGHTING_FACTOR 1"});
  const FLOW_DEF& f = m->flow;
  const int n = m->geo.NCELLSD;
  // The time order stays 1 although the weighting factor is 1, yet the older-level arrays U2, V2,
  // P2 and H2 must still exist.
  EXPECT_EQ(m->time.TIME_ORDER, 1);
  EXPECT_EQ(m->time.REPORT_EVERY, 4000);
  for (const Array1<float>* a : {&f.SPU, &f.SPV, &f.SSU0, &f.SSV0, &f.SSPP0, &f.SPUV0, &f.SPPP0, &f.PP, &f.DPPX,
                                 &f.DPPY, &f.SUMU, &f.APUAREAP, &f.DAPUAREAPX, &f.DAPUAREAPY, &f.HU, &f.DHUX, &f.DHUY,
                                 &f.HV, &f.DHVX, &f.DHVY, &f.RSP, &f.RSU, &f.RSV, &f.U2, &f.V2, &f.P2, &f.H2,
                                 &f.DETAX, &f.DETAY})
    EXPECT_EQ(a->size(), n);
  EXPECT_EQ(f.ACOEF.size2(), n);
  EXPECT_EQ(f.SEMI_FACE_WORK.size2(), n);
}

TEST_F(FlowSetup, thread_count_in_force_after_the_set_up) {
  auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
  set_up(*m, {"HYDRO_TIMESTEP 30", "NUM_THREADS 1"});
  EXPECT_EQ(omp_get_max_threads(), 1);
}

TEST_F(FlowSetup, water_balance_and_cleanup_of_the_fields) {
  auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
  // The cards ask for the optional arrays, so that finding U2 and H2 gone after the clean-up means
  // they were released and not merely never created.
  set_up(*m, {"HYDRO_TIMESTEP 30", "WATER_BALANCE ON", "TEMPORAL_SCHEME THREE-LEVEL"});
  FLOW_DEF& f = m->flow;
  EXPECT_EQ(f.HBAL0.size(), m->geo.NCELLSD);
  FLOW_CLEANUP(*m);
  for (const Array1<float>* a : {&f.H, &f.U, &f.V, &f.P, &f.SU, &f.PP, &f.U2, &f.H2, &f.VIS})
    EXPECT_FALSE(a->allocated());
  EXPECT_FALSE(f.IWET.allocated());
  EXPECT_FALSE(f.FLUX.allocated());
  EXPECT_FALSE(f.ACOEF.allocated());
  // The Coriolis parameter and the wave mass-flux velocity stay with the process.
  EXPECT_TRUE(f.FC.allocated());
  EXPECT_TRUE(f.US.allocated());
}

TEST(FlowAlloc, a_grid_without_cells_gives_empty_fields) {
  Model m;
  m.geo.NMAXFACES = 4;
  // A nonzero weight asks for the older level too, so U2 also meets a cell count of zero.
  m.time.TIME_WEIGHT = 1.0f;
  EXPECT_NO_THROW(FLOW_ALLOC(m));
  EXPECT_EQ(m.flow.H.size(), 0);
  EXPECT_EQ(m.flow.U2.size(), 0);
  EXPECT_EQ(m.flow.FLUX.size(), 0);
  EXPECT_NO_THROW(FLOW_CLEANUP(m));
}

TEST_F(FlowSetup, salinity_and_temperature_cards_of_other_components_reach_the_water_properties) {
  auto m = read_cart(dir_, cart_uniform(2, 2, 10.0f));
  FLOW_DEFAULT(*m);
  SOLV_DEFAULT(*m);
  SAL_DEFAULT(*m);
  HEAT_DEFAULT(*m);
  CardStream cards;
  // Two cards set the same temperature, 25 and then 20, to show that file order decides.
  cards.assign({"HYDRO_TIMESTEP 30", "WATER_SALINITY 30", "WATER_TEMPERATURE 25", "WATER_HEAT 20"});
  std::string line;
  while (cards.read_line(line)) {
    ASSERT_TRUE(card_keyword(line, cards.CARDNAME));
    EXPECT_TRUE(PRESTART_OFFER_CARD(*m, cards)) << line;
  }
  // The last temperature card in file order wins for both components.
  EXPECT_FLOAT_EQ(m->flow.TEMPW, 20.0f);
  EXPECT_FLOAT_EQ(m->heat.WATER_HEAT, 20.0f);
  EXPECT_FLOAT_EQ(m->sal.SALIC, 30.0f);
  // Called once all cards are in, so the density comes from the final 20 deg C and 30 ppt and not
  // from the earlier 25.
  FLOW_INIT(*m);
  EXPECT_FLOAT_EQ(m->flow.SALW, 30.0f);
  EXPECT_FLOAT_EQ(m->flow.RHOW, WATER_DENSITY_UNESCO(20.0f, 30.0f));
}
