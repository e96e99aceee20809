// The implicit sediment step on small set-up basins: the row of one cell against the
// closed form of its storage and exchange, the total-load correction factor at its
// bounds, and the rows of dry cells.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "friction/fric_lib.h"
#include "schemes/comp_lib.h"
#include "sediment/sed_beta.h"
#include "sediment/sed_fixtures.h"
#include "sediment/sed_imp.h"

using namespace sed_test;

namespace {

// Two cells of still water without diffusivity: cell 1 stands alone in its row.
std::unique_ptr<Model> one_cell(const std::string& tag, const std::string& cards = "") {
  auto m = basin(tag, 2, 1);
  sed_setup(*m, "SEDIMENT_GRAIN_SIZE 0.2\n" + cards);
  return m;
}

// The concentration row i solves to: (SU + sum ACOEF C_nb) / (sum ACOEF - SP).
double row_solution(const Model& m, int i, int k) {
  const FLOW_DEF& f = m.flow;
  double num = f.SU(i), diag = -f.SP(i);
  for (int j = 1; j <= m.geo.NCFACE(i); ++j) {
    num += f.ACOEF(j, i) * m.sed.CTK(m.geo.CELL2CELL(j, i), k);
    diag += f.ACOEF(j, i);
  }
  return num / diag;
}

}  // namespace

// One cell of unchanged depth, no flux through its faces: h C / beta - h C1 / beta = dt a (C* - C), so
//   C = (h C1 / (beta dt) + a C*) / (h / (beta dt) + a),  a = ALPHAT ws,
// for several correction factors (the capacity far below the erodible-bed bound).
TEST(SedImp, one_cell_relaxes_towards_capacity_by_storage_and_exchange) {
  CapturedMessages quiet;
  auto m = one_cell("sedimp_one_cell");
  Model& md = *m;
  SED_DEF& s = md.sed;
  FLOW_DEF& f = md.flow;
  const double h = 2.0, dt = md.time.STEP_DT_SP, c1 = 0.05, cstar = 0.2, alphat = 0.5;
  for (float beta : {1.0f, 0.5f, 0.1f}) {
    SCOPED_TRACE(beta);
    f.H(1) = f.H1(1) = static_cast<float>(h);
    f.IWET(1) = f.IWET1(1) = 1;  // wet at the start of the step and at its end
    s.CTK1(1, 1) = s.CTK(1, 1) = static_cast<float>(c1);
    s.BTK(1, 1) = s.BTK1(1, 1) = beta;
    s.ALPHAT(1) = static_cast<float>(alphat);
    s.CTSTARP(1, 1) = static_cast<float>(cstar);
    COEFFSOURCESINK_C(md, UPWINDCOEF, 1);
    const double a = alphat * s.WSFALL(1);
    const double want = (h * c1 / (beta * dt) + a * cstar) / (h / (beta * dt) + a);
    EXPECT_NEAR(row_solution(md, 1, 1), want, 1e-6 * want);
    EXPECT_FLOAT_EQ(s.CTKSTAR(1, 1), static_cast<float>(cstar));
  }
}

// The capacity of a step never asks more of the bed than lies above the hard bottom:
// erosion over the step, dt a (C* - C) / ((1 - p) rho_s), equals the erodible thickness
// at the bound.
TEST(SedImp, capacity_is_bounded_by_the_erodible_bed) {
  CapturedMessages quiet;
  auto m = one_cell("sedimp_bound");
  Model& md = *m;
  SED_DEF& s = md.sed;
  md.flow.IWET(1) = 1;
  const float dz = 1.0e-4f;
  s.HARDZB(1) = md.geo.ZB(1) - dz;
  s.CTK(1, 1) = 0.0f;
  s.ALPHAT(1) = 1.0f;
  s.CTSTARP(1, 1) = 100.0f;
  COEFFSOURCESINK_C(md, UPWINDCOEF, 1);
  const double a = s.ALPHAT(1) * s.WSFALL(1), dt = md.time.STEP_DT_SP;
  const double eroded = dt * a * s.CTKSTAR(1, 1) / (s.SOLID_FRACTION * s.SEDIMENT_DENSITY);
  // The thickness as the single-precision bed and hard bottom hold it.
  const double held = static_cast<double>(md.geo.ZB(1)) - s.HARDZB(1);
  EXPECT_NEAR(eroded, held, 1e-5 * held);
}

// A dry cell follows the mean of its wet active neighbours; with none wet, its active
// neighbours by face weight; a wet cell sees no dry neighbour and hands it its value.
TEST(SedImp, dry_cells_follow_their_neighbours) {
  CapturedMessages quiet;
  auto m = basin("sedimp_dry", 3, 1);
  sed_setup(*m, "SEDIMENT_GRAIN_SIZE 0.2\n");
  Model& md = *m;
  FLOW_DEF& f = md.flow;
  SED_DEF& s = md.sed;
  const int w = cell(md, 1, 1), d = cell(md, 2, 1), e = cell(md, 3, 1);
  f.IWET(w) = 1;
  f.IWET(d) = 0;
  f.IWET(e) = 0;
  s.CTK(w, 1) = 0.3f;
  s.CTK(d, 1) = 0.9f;
  s.CTK(e, 1) = 0.6f;
  COEFFSOURCESINK_C(md, UPWINDCOEF, 1);
  EXPECT_EQ(f.ACOEF(face_to(md, w, d), w), 0.0f);
  EXPECT_FLOAT_EQ(s.CTK(d, 1), 0.3f);  // the wet cell's value, handed over
  EXPECT_FLOAT_EQ(static_cast<float>(row_solution(md, d, 1)), 0.3f);
  // The last cell has only dry active neighbours: their face-weighted mean.
  EXPECT_FLOAT_EQ(static_cast<float>(row_solution(md, e, 1)), s.CTK(d, 1));
  EXPECT_EQ(f.SU(e), 0.0f);
}

// The correction factor at its limits: a dry cell 1; no suspended load gives the bed-load
// velocity ratio, 0.2 below the critical stress; all suspended gives the table's
// beta_s, which the closed form of the exponential profile gives too.
TEST(SedImp, correction_factor_cases) {
  CapturedMessages quiet;
  auto m = basin("sedimp_btk", 2, 1);
  sed_setup(*m, "SEDIMENT_GRAIN_SIZE 0.2\nCONCENTRATION_PROFILE EXPONENTIAL\n");
  Model& md = *m;
  FLOW_DEF& f = md.flow;
  SED_DEF& s = md.sed;
  FRIC_DEF& fr = md.fric;
  for (int i = 1; i <= 2; ++i) {
    f.IWET(i) = 1;
    f.UV(i) = 0.5f;
    f.H(i) = 2.0f;
    fr.UELWC(i) = 0.5f;
    fr.CFRICT(i) = 0.003f;
    fr.COEFMAN(i) = 0.025f;
    fr.BSXY(i) = 0.1f * s.TAUCR(1);  // below the critical stress
    s.EPSVK(i, 1) = 0.01f;
  }
  s.RSK(1, 1) = 0.0f;
  s.RSK(2, 1) = 1.0f;
  BTKLOGEXP(md);
  EXPECT_FLOAT_EQ(s.BTK(1, 1), 0.2f);
  const float za = FRIC_NORMAPPROUGH(0.5f, 0.5f, 0.003f);
  const float phi = s.WSFALL(1) * 2.0f / 0.01f;
  EXPECT_NEAR(s.BTK(2, 1), BSLOGEXP(za, phi), 0.02);
  f.IWET(1) = 0;
  BTKLOGEXP(md);
  EXPECT_EQ(s.BTK(1, 1), 1.0f);
  EXPECT_EQ(s.BSK(1, 1), 1.0f);
}

// Every capacity formula but Lund-VORK mixes suspended sediment with the depth-mean
// vertical eddy viscosity of the bed and surface shear velocities: on a case file with
// the default shear coefficient 0.067, a base of 2e-4 m^2/s from its card and no wind,
//   EPSVK = (0.067 u*b h + 2e-4) / Schmidt
// in every wet cell, the bed shear velocity taken from the friction of each cell.
TEST(SedImp, vertical_mixing_is_the_eddy_viscosity_of_the_shear_velocities) {
  CapturedMessages quiet;
  auto m = basin("sedimp_mixing", 3, 2,
                 "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2\nTRANSPORT_FORMULA VAN_RIJN\n"
                 "SCHMIDT_NUMBER 0.7\nEDDY_VISCOSITY_VERTICAL_BASE 2.0e-4\n");
  Model& md = *m;
  ASSERT_EQ(md.sed.ICAPAC, 2);
  ASSERT_EQ(md.q3d.EDDYVERT_SHEAR, 0.067f);
  for (int i = 1; i <= md.geo.NCELLS; ++i) md.fric.BSVEL(i) = 0.01f * static_cast<float>(i);
  SED_IMP(md);
  for (int i = 1; i <= md.geo.NCELLS; ++i) {
    const double want = (0.067 * 0.01 * i * md.flow.H(i) + 2.0e-4) / 0.7;
    EXPECT_NEAR(md.sed.EPSVK(i, 1), want, 1e-5 * want) << "cell " << i;
  }
}
