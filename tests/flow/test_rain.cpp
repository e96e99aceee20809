// Rainfall and evaporation: the hourly records of the rain file over steps that do not
// divide an hour, the hold at the end of the file, dry cells that take rain but do not
// evaporate, and the momentum of the column kept through the change of depth; through
// the program, rain on dry land kept as the film it makes on the bed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "boundaries/bnd_run_fixtures.h"
#include "flow/flow_imp_conv.h"
#include "input/card_stream.h"
#include "meteorological/meteorological.h"
#include "model/model.h"
#include "output/out_fixtures.h"
#include "support/test_support.h"

namespace {

bool read_card(Model& m, const std::string& line) { return offer_card_line(m, line, MET_CARDS); }

// Cell 1 wet (bed -2 m, level 0, u = 1 m/s), cell 2 dry (bed +1 m, level 0.5 m below
// the bed kept in P), ghost 3 dry; step dt from time 0, no ramp.
void columns(Model& m, double dt) {
  GEO_DEF& g = m.geo;
  g.NCELLS = 2;
  g.NCELLSD = 3;
  g.ZB.allocate(3, 0.0f);
  g.ZB(1) = -2.0f;
  g.ZB(2) = 1.0f;
  g.ZB(3) = 1.0f;
  FLOW_DEF& f = m.flow;
  f.IWET.allocate(3, 0);
  f.IWET(1) = 1;
  f.P.allocate(3, 0.0f);
  f.P(2) = f.P(3) = 0.5f * f.GRAV;
  f.ETA.allocate(3, 0.0f);
  f.H.allocate(3, f.HMIN);
  f.H(1) = 2.0f;
  f.U.allocate(3, 0.0f);
  f.V.allocate(3, 0.0f);
  f.U(1) = 1.0f;
  f.V(1) = -0.5f;
  m.time.STEP_DT = dt;
  m.time.STEP_DT_SP = static_cast<float>(dt);
  m.time.RAMP_FACTOR = 1.0f;
}

void run_steps(Model& m, int steps) {
  for (int s = 0; s < steps; ++s) {
    m.time.SIM_TIME_SEC += m.time.STEP_DT;
    FLOW_RAINEVAP(m);
  }
}

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// Rain and evaporation depth (m) over [0, t] s for hourly records {rain, evap} (m/hr),
// the last one held beyond the file.
double integral(const std::vector<std::pair<double, double>>& rec, double t, bool evap) {
  double d = 0.0;
  for (int h = 0; h * 3600.0 < t; ++h) {
    const auto& r = rec[std::min<std::size_t>(h, rec.size() - 1)];
    d += (evap ? r.second : r.first) * (std::min(t, (h + 1) * 3600.0) - h * 3600.0) / 3600.0;
  }
  return d;
}

}  // namespace

TEST(RainEvaporation, records_cover_their_simulated_hours_and_the_last_is_held) {
  const std::vector<std::pair<double, double>> rec = {{0.010, 0.002}, {0.020, 0.0}, {0.0, 0.004}};
  CapturedMessages cap;
  write_file(cap.dir() / "rain.txt", "rain evap (m/hr)\n0.010 0.002\r\n0.020, 0.0\n\n0.0 0.004\n");
  Model m;
  MET_DEFAULT(m);
  m.tav.FLOWPATH = cap.dir().string() + "/";
  ASSERT_TRUE(read_card(m, "RAIN_EVAP_CURVE rain.txt"));
  MET_INIT(m);
  ASSERT_EQ(m.met.NRAINREC, 3);
  EXPECT_FLOAT_EQ(m.met.RAINRATE, 0.010f);

  // 700 s does not divide an hour: record 2 starts inside the sixth step.
  columns(m, 700.0);
  const float p_ghost0 = m.flow.P(3);
  const float uh0 = m.flow.U(1) * m.flow.H(1), vh0 = m.flow.V(1) * m.flow.H(1);
  for (int steps : {8, 12, 20}) {
    run_steps(m, steps - static_cast<int>(std::lround(m.time.SIM_TIME_SEC / 700.0)));
    const double t = m.time.SIM_TIME_SEC;
    const double net = integral(rec, t, false) - integral(rec, t, true);
    EXPECT_NEAR(m.flow.P(1) / m.flow.GRAV, net, 2e-6) << "wet cell after " << t << " s";
    EXPECT_NEAR(m.flow.H(1), 2.0 + net, 2e-6) << t;
    EXPECT_NEAR(m.flow.ETA(1), net, 2e-6) << t;
    // The dry cell takes the rain only, on its bed: its level lay below the bed, and
    // the rain stands over the bed. The dry ghost takes the rain on its level.
    EXPECT_NEAR(m.flow.P(2) / m.flow.GRAV - m.geo.ZB(2), integral(rec, t, false), 2e-6) << "dry cell " << t;
    EXPECT_NEAR((m.flow.P(3) - p_ghost0) / m.flow.GRAV, integral(rec, t, false), 2e-6) << "dry ghost " << t;
    EXPECT_NEAR(m.flow.U(1) * m.flow.H(1), uh0, 1e-5) << t;
    EXPECT_NEAR(m.flow.V(1) * m.flow.H(1), vh0, 1e-5) << t;
  }
  // 14000 s runs 3200 s past the last record: one warning, however many steps.
  EXPECT_EQ(count(cap.screen(), "End of the rainfall/evaporation file reached"), 1) << cap.screen();
  EXPECT_TRUE(m.met.RAINREC_HELD);
}

TEST(RainEvaporation, ramp_scales_and_constant_rates_hold_without_a_file) {
  Model m;
  MET_DEFAULT(m);
  ASSERT_TRUE(read_card(m, "RAIN 0.1 ft/hr"));
  ASSERT_TRUE(read_card(m, "EVAPORATION_VALUE 0.0036"));
  ASSERT_FALSE(read_card(m, "RAIN_RATE 0.2"));  // not a card of the component
  EXPECT_TRUE(m.met.PRECIPEVAP);
  MET_INIT(m);
  columns(m, 600.0);
  m.time.RAMP_FACTOR = 0.5f;
  run_steps(m, 12);  // two hours
  // (0.03048 - 0.0036) m/hr for two hours at half strength.
  EXPECT_NEAR(m.flow.P(1) / m.flow.GRAV, 0.5 * 2.0 * (0.03048 - 0.0036), 1e-6);
  EXPECT_NEAR(m.met.RAIN_DEPTH_STEP, 0.5 * 0.03048 / 6.0, 1e-8);
}

TEST(RainEvaporation, a_record_file_without_records_or_with_a_bad_record_stops) {
  struct Case {
    const char* text;
    const char* first_line;
    const char* also = "";  // besides, in the message
  };
  // No rain or evaporation of an hour comes near 10 m of water (the heaviest hour of
  // rain recorded is some 0.3 m): 1e30 m/hr of evaporation ran to its end, levels off.
  const char* beyond = "ERROR: Rainfall/evaporation record beyond any rain or evaporation there is: ";
  for (const Case& c : {Case{"header only\n", "ERROR: Could not read the rainfall/evaporation file: "},
                        Case{"header\n0.1 0.0\n0.2\n", "ERROR: Invalid record in the rainfall/evaporation file: "},
                        Case{"header\n0.1 abc\n", "ERROR: Invalid record in the rainfall/evaporation file: "},
                        Case{"header\n0.1 0.0\n\n0.0 1e30\n", beyond, "Record 2, line 4: 0.0 1e30"},
                        Case{"header\n15 0.0\n", beyond, "Record 1, line 2: 15 0.0"}}) {
    CapturedMessages cap;
    write_file(cap.dir() / "rain.txt", c.text);
    Model m;
    MET_DEFAULT(m);
    m.tav.FLOWPATH = cap.dir().string() + "/";
    read_card(m, "PRECIP_EVAP_CURVE rain.txt");
    EXPECT_THROW(MET_INIT(m), RunStop) << c.text;
    EXPECT_NE(cap.screen().find(c.first_line), std::string::npos) << cap.screen();
    EXPECT_NE(cap.screen().find(c.also), std::string::npos) << cap.screen();
  }
}

// A closed basin of 10 x 3 cells of 20 m whose western half lies 1 m below datum and
// holds water at datum, its eastern half dry land 0.5 m above datum, under 0.02 m/hr of
// rain and 0.005 m/hr of evaporation for an hour. The rain falls on all 12000 m^2 and
// the water evaporates from the 6000 m^2 of the pool, so the basin stores
// 0.02 * 12000 - 0.005 * 6000 = 210 m^3: 90 m^3 in the pool, whose level rises 15 mm,
// and 120 m^3 as a film of 2 cm on the land, too thin to run. (The rain on the land used
// to go into the 0.5 m between the start level and the bed, and the balance found those
// 120 m^3 missing.)
TEST(RainEvaporation, rain_on_dry_land_stands_on_its_bed_and_the_balance_keeps_it) {
  OUT_NEED_H5PY();
  using namespace bnd_run_test;
  const fs::path dir = scratch_dir("rain_dry_land");
  write_file(dir / "case.cart", cart_grid(10, 3, 20.0, 20.0, [](int i, int) { return i <= 5 ? 1.0 : -0.5; }));
  const ProcessResult r = run_case(dir, "HYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nMANNINGS_N_CONSTANT 0.025\n"
                                        "WATER_BALANCE ON\nRAIN_VALUE 0.02 m/hr\nEVAPORATION_VALUE 0.005 m/hr\n"
                                        "TIME_LIST_1 1 1 1 1\nWSE_OUT_TIMES_LIST 1\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const Balance b = last_balance(r.out);
  // The balance prints four digits.
  EXPECT_NEAR(b.storage, 210.0, 0.05);
  const std::vector<StepBalance> cum = cumulative_balances(r.out);
  ASSERT_FALSE(cum.empty());
  EXPECT_NEAR(cum.back().strings.precipitation, 240.0, 0.05);
  EXPECT_NEAR(cum.back().strings.evaporation, -30.0, 0.01);
  // What is left is the rounding of the single-precision levels: a level of 0.5 m over
  // the land is held to some 5e-8 m, 2e-5 m^3 a cell and step, 0.02 m^3 over the 15
  // land cells and 60 steps.
  EXPECT_NEAR(cum.back().strings.balance, 0.0, 0.02);
  const auto eta = out_test::steps_of(dir / "case_sol.h5", "Simulation/Water_Elevation");
  ASSERT_EQ(eta.size(), 1u);
  for (int p = 0; p < 30; ++p) {
    if (p % 10 < 5) {
      EXPECT_NEAR(eta[0][p], 0.015, 1e-4) << "pool cell " << p + 1;
    } else {
      EXPECT_EQ(eta[0][p], -999.0) << "land cell " << p + 1;  // a film below the drying depth
    }
  }
}

// Evaporation finds the water it takes. A closed basin of 10 x 3 cells of 20 m: the west
// half a pool 6 cm deep on a bed at -0.06 m beside the east half 1 m deep, all at datum,
// under 0.5 m/hr of evaporation at steps of 600 s for an hour; and the same basin 1 m
// deep everywhere under 0.036 m/hr of rain with two of its cells a rubble mound of
// porosity 0.4. The water the basin stores changes by what the evaporation took or the
// rain brought as the balance counts it, to the rounding of the levels, and no level ends
// below its bed. (A step's evaporation of 8.3 cm took the pool below its bed, and the
// balance counted the 2.3 cm the pool did not hold; the rain on the mound raised its
// level by the rain's depth, so its pores held 0.4 of the rain on it and the balance
// missed the rest.)
TEST(RainEvaporation, evaporation_takes_only_the_water_there_is_and_rain_fills_a_mounds_pores) {
  OUT_NEED_H5PY();
  using namespace bnd_run_test;
  struct Case {
    const char* name;
    double pool_bed;
    const char* cards;
  };
  const Case cases[] = {
      {"evaporation from a shallow pool", -0.06, "EVAPORATION_VALUE 0.5 m/hr\n"},
      {"rain on a rubble mound", -1.0, "RAIN_VALUE 0.036 m/hr\nRUBBLE_MOUND 1 2 15 16\n 0.5 0.4 2\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = scratch_dir("rain_takes_water");
    const auto bed = [&](int i) { return i <= 5 ? c.pool_bed : -1.0; };
    write_file(dir / "case.cart", cart_grid(10, 3, 20.0, 20.0, [&](int i, int) { return -bed(i); }));
    const ProcessResult r = run_case(dir, std::string("HYDRO_TIMESTEP 600.0\nDURATION_RUN 1.0\nMANNINGS_N_CONSTANT 0.025\n"
                                                      "WATER_BALANCE ON\nTIME_LIST_1 1 0 60 10 min\nWSE_OUT_TIMES_LIST 1\n"
                                                      "PRESSURE_OUTPUT ON\n") +
                                              c.cards);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<StepBalance> cum = cumulative_balances(r.out);
    ASSERT_FALSE(cum.empty());
    const BalanceLine& b = cum.back().strings;
    // The balance prints four digits; the levels round to some 1e-7 m over 12000 m^2.
    EXPECT_NEAR(b.storage, b.precipitation + b.evaporation, 5e-4 * std::fabs(b.storage) + 0.01);
    EXPECT_NEAR(b.balance, 0.0, 0.01);
    const auto p = out_test::steps_of(dir / "case_sol.h5", "Simulation/Pressure");
    ASSERT_EQ(p.size(), 7u);
    for (std::size_t s = 0; s < p.size(); ++s)
      for (int k = 0; k < 30; ++k)
        EXPECT_GE(p[s][static_cast<std::size_t>(k)] / 9.81, bed(k % 10 + 1) - 1e-6) << "cell " << k + 1 << ", record " << s;
  }
}
