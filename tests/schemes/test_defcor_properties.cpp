// Properties every scalar deferred correction must keep on every grid kind: nothing
// for a uniform scalar, no net source over the domain, no change at dry cells, the
// same result on one and on several threads; and the choice of the routine by scheme
// index and grid.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

#include "schemes/defcor_fixtures.h"

using namespace defcor;

namespace {

const Grid all_grids[] = {Grid::CartUniform, Grid::CartVaried, Grid::Tel, Grid::QuadMesh, Grid::ShearedMesh};

// Random fluxes and conductances, exponential coefficients.
void random_flow(Model& m, unsigned seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> flux(-4.0f, 4.0f), cond(0.0f, 3.0f);
  set_fluxes(m, [&](int, int) { return flux(gen); });
  set_coefficients(m, EXPONENTIALCOEF, [&](int, int) { return cond(gen); });
}

class Restore1Thread : public ::testing::Test {
 protected:
  void TearDown() override { omp_set_num_threads(1); }
};

TEST(DeferredCorrections, uniform_scalar_gets_no_correction) {
  for (Grid kind : all_grids) {
    auto m = make_grid(kind, "uniform");
    random_flow(*m, 11);
    const int nd = m->geo.NCELLSD;
    const Array1<float> phi(1, nd, 3.7f), zero(1, nd, 0.0f);
    const Array1<float> su0 = random_field(nd, 5, -1.0f, 1.0f);
    for (const auto& r : routines()) {
      if (!applies(r, kind)) continue;
      Array1<float> su = su0;
      r.run(*m, phi, zero, zero, su);
      for (int i = 1; i <= nd; ++i) ASSERT_EQ(su(i), su0(i)) << r.name << " on " << grid_name(kind) << " cell " << i;
    }
  }
}

// Random scalar, gradient and flow with a few dry cells: every face's correction
// leaves one cell and enters the other, dry cells and ghosts keep their source, and
// something was corrected at all. One and four threads give the same bits.
TEST_F(Restore1Thread, corrections_conserve_skip_dry_cells_and_agree_across_threads) {
  for (Grid kind : all_grids) {
    auto m = make_grid(kind, "conserve");
    m->tav.TEAM_CELLS = 1;  // every loop on all the threads, however few its cells
    random_flow(*m, 23);
    const GEO_DEF& g = m->geo;
    const int nd = g.NCELLSD;
    for (int i = 3; i <= g.NCELLS; i += 7) m->flow.IWET(i) = 0;
    const Array1<float> phi = random_field(nd, 1, 0.0f, 10.0f);
    const Array1<float> gx = random_field(nd, 2, -0.5f, 0.5f), gy = random_field(nd, 3, -0.5f, 0.5f);
    for (const auto& r : routines()) {
      if (!applies(r, kind)) continue;
      const std::string what = r.name + " on " + grid_name(kind);
      Array1<float> su1(1, nd, 0.0f), su4(1, nd, 0.0f);
      omp_set_num_threads(1);
      r.run(*m, phi, gx, gy, su1);
      omp_set_num_threads(4);
      r.run(*m, phi, gx, gy, su4);
      double net = 0.0, gross = 0.0;
      for (int i = 1; i <= nd; ++i) {
        ASSERT_EQ(su1(i), su4(i)) << what << " cell " << i;
        net += su1(i);
        gross += std::fabs(su1(i));
        if (i > g.NCELLS || m->flow.IWET(i) == 0) {
          EXPECT_EQ(su1(i), 0.0f) << what << " cell " << i;
        }
      }
      const bool offsets = kind == Grid::Tel || kind == Grid::ShearedMesh;
      if (!r.skewness || offsets) {
        EXPECT_GT(gross, 0.0) << what;
      }
      EXPECT_NEAR(net, 0.0, 1.0e-5 * gross) << what;
    }
  }
}

// On grids without joint or polygon cells the skewness correction has nothing to do.
TEST(DeferredCorrections, skewness_changes_nothing_on_cartesian_grids) {
  for (Grid kind : {Grid::CartUniform, Grid::CartVaried}) {
    auto m = make_grid(kind, "skewcart");
    random_flow(*m, 7);
    const int nd = m->geo.NCELLSD;
    const Array1<float> gx = random_field(nd, 2, -1.0f, 1.0f), gy = random_field(nd, 3, -1.0f, 1.0f);
    Array1<float> su(1, nd, 0.0f);
    DEFCORPARAGRAD(*m, gx, gy, su);
    for (int i = 1; i <= nd; ++i) ASSERT_EQ(su(i), 0.0f) << grid_name(kind);
  }
}

TEST(DeferredCorrections, regular_forms_refuse_grids_with_joint_or_polygon_cells) {
  for (Grid kind : {Grid::Tel, Grid::QuadMesh}) {
    auto m = make_grid(kind, "refuse");
    const Array1<float> phi(1, m->geo.NCELLSD, 1.0f);
    Array1<float> su(1, m->geo.NCELLSD, 0.0f);
    CapturedMessages quiet;
    EXPECT_THROW(DEFCORHLPA(*m, phi, su), RunStop) << grid_name(kind);
    EXPECT_THROW(DEFCORGAMMA(*m, GAMMADEFCOR, phi, su), RunStop) << grid_name(kind);
  }
}

// A correction called before the flow fields exist stops the run instead of reading
// outside them.
TEST(DeferredCorrections, refuse_a_grid_without_flow_fields) {
  auto m = make_grid(Grid::Tel, "nofields");
  m->flow.FLUX.deallocate();
  const Array1<float> phi(1, m->geo.NCELLSD, 1.0f);
  Array1<float> su(1, m->geo.NCELLSD, 0.0f);
  CapturedMessages quiet;
  EXPECT_THROW(DEFCORHLPAGRAD(*m, phi, phi, phi, su), RunStop);
  EXPECT_THROW(DEFCORPARAGRAD(*m, phi, phi, su), RunStop);
}

// The scheme index picks the routine: the regular form on a Cartesian grid, the
// gradient form elsewhere, the skewness correction for the low-order schemes on grids
// that are not regular while it is switched on.
TEST(DeferredCorrections, scheme_index_and_grid_choose_the_routine) {
  struct Row {
    Grid kind;
    int index;
    bool skew_on;
    const char* expected;  // routine name, or "" for no correction
  };
  const Row rows[] = {
      {Grid::CartUniform, 5, true, "DEFCORHLPA"},
      {Grid::Tel, 5, true, "DEFCORHLPAGRAD"},
      {Grid::ShearedMesh, 5, true, "DEFCORHLPAGRAD"},
      {Grid::CartUniform, 7, true, "DEFCORGAMMA/CUBISTADEFCOR"},
      {Grid::Tel, 9, true, "DEFCORGAMMAGRAD/HOABDEFCOR"},
      {Grid::ShearedMesh, 6, true, "DEFCORGAMMAGRAD/GAMMADEFCOR"},
      {Grid::CartUniform, 1, true, ""},
      {Grid::Tel, 4, true, "DEFCORPARAGRAD"},
      {Grid::ShearedMesh, 12, true, "DEFCORPARAGRAD"},
      {Grid::Tel, 1, false, ""},
  };
  for (const auto& row : rows) {
    auto m = make_grid(row.kind, "choose");
    random_flow(*m, 31);
    m->flow.SKEWNESS_CORR_ON = row.skew_on;
    const int nd = m->geo.NCELLSD;
    const Array1<float> phi = random_field(nd, 1, 0.0f, 10.0f);
    const Array1<float> gx = random_field(nd, 2, -0.5f, 0.5f), gy = random_field(nd, 3, -0.5f, 0.5f);
    Array1<float> chosen(1, nd, 0.0f), direct(1, nd, 0.0f);
    SCALAR_DEFCOR(*m, row.index, phi, gx, gy, chosen);
    for (const auto& r : routines())
      if (r.name == row.expected) r.run(*m, phi, gx, gy, direct);
    const std::string what = std::string(grid_name(row.kind)) + " index " + std::to_string(row.index);
    for (int i = 1; i <= nd; ++i) ASSERT_EQ(chosen(i), direct(i)) << what << " cell " << i;
    EXPECT_EQ(SCALAR_DEFCOR_NEEDS_GRADIENT(*m, row.index), std::string(row.expected).find("GRAD") != std::string::npos)
        << what;
  }
}

}  // namespace
