// Water balance and volume residual on a two-cell fixture whose inflow, face fluxes
// and rain are known, so that every term can be worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "flow/flow_imp_conv.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

// Cell 1 (area 100 m2, wet, bed -1 m) takes 2 m3/s through an open boundary face and
// passes 1.5 m3/s to cell 2 (area 50 m2, flagged dry, bed -0.5 m), which loses
// 0.25 m3/s through a wall face that belongs to no boundary string. Rain 0.036 m/hr,
// evaporation 0.018 m/hr, steps of 10 s. Each step the depths change by the flows,
// then the rain step adds its part.
constexpr float DT = 10.0f;

void fixture(Model& m) {
  GEO_DEF& g = m.geo;
  g.NCELLS = 2;
  g.NCELLSD = 4;
  g.NMAXFACES = 2;
  g.NCFACE.allocate(4, 0);
  g.NCFACE(1) = g.NCFACE(2) = 2;
  g.CELL2CELL.allocate(2, 4, 0);
  g.CELL2CELL(1, 1) = 2;
  g.CELL2CELL(2, 1) = 3;
  g.CELL2CELL(1, 2) = 1;
  g.CELL2CELL(2, 2) = 4;
  g.AREAP.allocate(4, 0.0f);
  g.AREAP(1) = 100.0f;
  g.AREAP(2) = 50.0f;
  g.ZB.allocate(4, 0.0f);
  g.ZB(1) = -1.0f;
  g.ZB(2) = -0.5f;

  FLOW_DEF& f = m.flow;
  f.IWET.allocate(4, 0);
  f.IWET(1) = 1;
  f.FLUX.allocate(2, 4, 0.0f);
  f.FLUX(2, 1) = -2.0f;
  f.FLUX(1, 1) = 1.5f;
  f.FLUX(1, 2) = -1.5f;
  f.FLUX(2, 2) = 0.25f;
  f.H1.allocate(4, 0.0f);
  f.H1(1) = 1.0f;
  f.H1(2) = 0.5f;
  f.H = f.H1;
  f.P.allocate(4, 0.0f);
  f.ETA.allocate(4, 0.0f);
  f.U.allocate(4, 0.0f);
  f.V.allocate(4, 0.0f);

  m.bnd.NBNDSTR = 1;
  m.bnd.BND_STR.allocate(1, BND_STR_RECORD{});
  BND_STR_RECORD& s = m.bnd.BND_STR(1);
  s.NCELLS = 1;
  s.CELLS.allocate(1, 1);
  s.FACES.allocate(1, 2);

  m.met.PRECIPEVAP = true;
  m.met.RAINRATE = 0.036f;
  m.met.EVAPRATE = 0.018f;
  m.time.STEP_DT = DT;
  m.time.STEP_DT_SP = DT;
  m.time.RAMP_FACTOR = 1.0f;
  m.time.TIME_ORDER = 1;
}

// One step: the flows change the depths (and the level with them), then the rain.
void step(Model& m) {
  FLOW_DEF& f = m.flow;
  f.H1 = f.H;
  for (int i = 1; i <= 2; ++i) {
    float q = 0.0f;
    for (int k = 1; k <= 2; ++k) q += f.FLUX(k, i);
    f.H(i) = f.H1(i) - q * DT / m.geo.AREAP(i);
    f.P(i) = f.GRAV * (f.H(i) + m.geo.ZB(i));
  }
  m.time.SIM_TIME_SEC += DT;
  FLOW_RAINEVAP(m);
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace

TEST(WaterBalance, known_inflow_rain_and_a_leaking_wall) {
  CapturedMessages cap;
  Model m;
  fixture(m);
  step(m);
  FLOW_BALANCE(m);
  const FLOW_DEF& f = m.flow;
  // Storage: 5 m3 net inflow and 0.005 m3 net rain in cell 1, 12.5 m3 and 0.005 m3 of
  // rain (no evaporation: it is dry) in cell 2.
  EXPECT_NEAR(f.BAL_STORAGE_CUM, 17.51, 2e-4);
  EXPECT_NEAR(f.BAL_EFFLUX_CUM, -17.5, 1e-5);   // every face of the active cells
  EXPECT_NEAR(f.BAL_BNDFLUX_CUM, -20.0, 1e-5);  // the open boundary face only
  EXPECT_NEAR(f.BAL_PRECIP_CUM, 0.015, 1e-7);
  EXPECT_NEAR(f.BAL_EVAP_CUM, -0.005, 1e-7);
  const std::vector<std::string> l = lines(cap.screen());
  ASSERT_EQ(l.size(), 7u) << cap.screen();
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], "              Storage, Net Efflux, Evaporation, Precipitation, Balance");
  EXPECT_EQ(l[2].substr(0, 60), " Current     1.751E+01  -1.750E+01  -5.000E-03     1.500E-02") << l[2];
  // The face balance closes; the boundary balance misses the 2.5 m3 through the wall.
  EXPECT_EQ(l[3], " Cumulative  1.751E+01  -2.000E+01  -5.000E-03     1.500E-02  -2.500E+00");
  std::istringstream last(l[4].substr(62));
  float bf = 1.0f;
  last >> bf;
  EXPECT_NEAR(bf, 0.0f, 1e-4);
  // Against the water that moved: 17.51 m3 into the two cells, 20 m3 in through the
  // string, 0.015 m3 of rain and 0.005 m3 of evaporation: 100 * -2.5 / 37.53.
  EXPECT_EQ(l[5], " Current Water Percent Mass Error:    -6.661E+00 % of  3.753E+01 m^3 moved, balance -2.500E+00 m^3");
  EXPECT_EQ(l[6], " Cumulative Water Percent Mass Error: -6.661E+00 % of  3.753E+01 m^3 moved, balance -2.500E+00 m^3");

  // A second step accumulates; the largest stored volume grows with it.
  cap.clear_screen();
  step(m);
  FLOW_BALANCE(m);
  EXPECT_NEAR(f.BAL_STORAGE_CUM, 35.02, 4e-4);
  EXPECT_NEAR(f.BAL_STORAGE_MAX, 35.02, 4e-4);
  EXPECT_NEAR(f.BAL_PRECIP_CUM, 0.030, 2e-7);
  EXPECT_EQ(lines(cap.screen())[6],
            " Cumulative Water Percent Mass Error: -6.661E+00 % of  7.506E+01 m^3 moved, balance -5.000E+00 m^3");
}

// In both time schemes. The three-level weights 1.5, 2 and 0.5 times depths of 0.7 m
// and 3.1 m, unchanged over the three levels, leave in single precision some 1e-5 m^3
// of storage when summed as they stand, which the balance reported as a mass error of
// 100 % of the "water moved".
TEST(WaterBalance, basin_at_rest_reports_zero_errors) {
  for (const int order : {1, 2}) {
    SCOPED_TRACE(order == 1 ? "two-level" : "three-level");
    CapturedMessages cap;
    Model m;
    fixture(m);
    m.flow.FLUX.fill(0.0f);
    m.met.PRECIPEVAP = false;
    if (order == 2) {
      FLOW_DEF& f = m.flow;
      m.time.TIME_ORDER = 2;
      f.THETA_NEW = 1.5f;
      f.THETA_OLD1 = 2.0f;
      f.THETA_OLD2 = 0.5f;
      f.H1(1) = 0.7f;
      f.H1(2) = 3.1f;
      f.H = f.H2 = f.H1;
    }
    FLOW_BALANCE(m);
    const std::vector<std::string> l = lines(cap.screen());
    ASSERT_EQ(l.size(), 7u);
    EXPECT_EQ(l[2], " Current     0.000E+00   0.000E+00   0.000E+00     0.000E+00   0.000E+00");
    EXPECT_EQ(l[5], " Current Water Percent Mass Error:     0.000E+00 % of  0.000E+00 m^3 moved, balance  0.000E+00 m^3");
    EXPECT_EQ(l[6], " Cumulative Water Percent Mass Error:  0.000E+00 % of  0.000E+00 m^3 moved, balance  0.000E+00 m^3");
  }
}

TEST(VolumeResidual, zero_for_a_conserving_step_and_the_excess_volume_otherwise) {
  Model m;
  fixture(m);
  step(m);
  Array1<float> res(4, 7.0f);
  FLOW_VOLRES(m, res);
  EXPECT_NEAR(res(1), 0.0f, 2e-4);
  EXPECT_NEAR(res(2), 0.0f, 2e-4);
  EXPECT_EQ(res(3), 7.0f);  // ghosts are left as they are
  EXPECT_EQ(res(4), 7.0f);
  // One centimetre of water appearing in cell 2 from nowhere: 0.5 m3.
  m.flow.H(2) += 0.01f;
  FLOW_VOLRES(m, res);
  EXPECT_NEAR(res(2), 0.5f, 2e-4);

  // Three-level scheme, weight 1: storage 1.5 H - 2 H1 + 0.5 H2 (0.05 m over cell 1
  // for H = 1.1, H1 = 1, H2 = 0.8), against 5 m3 of net inflow; no rain.
  m.met.PRECIPEVAP = false;
  m.time.TIME_ORDER = 2;
  m.flow.THETA_NEW = 1.5f;
  m.flow.THETA_OLD1 = 2.0f;
  m.flow.THETA_OLD2 = 0.5f;
  m.flow.H(1) = 1.1f;
  m.flow.H1(1) = 1.0f;
  m.flow.H2.allocate(4, 0.0f);
  m.flow.H2(1) = 0.8f;
  FLOW_VOLRES(m, res);
  EXPECT_NEAR(res(1), 0.0f, 2e-4);
}

// A cell holding less than the minimum depth keeps that depth as its H, so the water
// it takes in shows in its level only: cell 2, dry with a film of 0.01 m over its bed
// at the step's start, takes 0.5 m3 (0.01 m over 50 m2) and its level rises to 0.02 m
// over the bed; its storage is that 0.5 m3, against the 0.5 m3 its faces brought in.
TEST(VolumeResidual, a_film_below_the_minimum_depth_stores_the_water_it_takes_in) {
  Model m;
  fixture(m);
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  m.met.PRECIPEVAP = false;
  f.FLUX.fill(0.0f);
  f.FLUX(1, 2) = -0.05f;  // 0.5 m3 in over the step of 10 s
  f.FLUX(1, 1) = 0.05f;
  f.H(1) = f.H1(1) = 1.0f;
  f.H(2) = f.H1(2) = f.HMIN;
  f.P1.allocate(4, 0.0f);
  f.P1(1) = f.P(1) = f.GRAV * (g.ZB(1) + 1.0f);
  f.P1(2) = f.GRAV * (g.ZB(2) + 0.01f);
  f.P(2) = f.GRAV * (g.ZB(2) + 0.02f);
  f.P(1) -= f.GRAV * 0.005f;  // cell 1 gives the 0.5 m3 over its 100 m2
  f.H(1) -= 0.005f;
  Array1<float> res(4, 7.0f);
  FLOW_VOLRES(m, res);
  EXPECT_NEAR(res(1), 0.0f, 2e-5);
  EXPECT_NEAR(res(2), 0.0f, 2e-5);
}

