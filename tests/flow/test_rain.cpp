// Rainfall and evaporation: the hourly records of the rain file over steps that do not
// divide an hour, the hold at the end of the file, dry cells that take rain but do not
// evaporate, and the momentum of the column kept through the change of depth.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flow/flow_imp_conv.h"
#include "input/card_stream.h"
#include "meteorological/meteorological.h"
#include "model/model.h"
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
  const float p_dry0 = m.flow.P(2);
  const float uh0 = m.flow.U(1) * m.flow.H(1), vh0 = m.flow.V(1) * m.flow.H(1);
  for (int steps : {8, 12, 20}) {
    run_steps(m, steps - static_cast<int>(std::lround(m.time.SIM_TIME_SEC / 700.0)));
    const double t = m.time.SIM_TIME_SEC;
    const double net = integral(rec, t, false) - integral(rec, t, true);
    EXPECT_NEAR(m.flow.P(1) / m.flow.GRAV, net, 2e-6) << "wet cell after " << t << " s";
    EXPECT_NEAR(m.flow.H(1), 2.0 + net, 2e-6) << t;
    EXPECT_NEAR(m.flow.ETA(1), net, 2e-6) << t;
    // The dry cell takes the rain only.
    EXPECT_NEAR((m.flow.P(2) - p_dry0) / m.flow.GRAV, integral(rec, t, false), 2e-6) << "dry cell " << t;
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
  };
  for (const Case& c : {Case{"header only\n", "ERROR: Could not read the rainfall/evaporation file: "},
                        Case{"header\n0.1 0.0\n0.2\n", "ERROR: Invalid record in the rainfall/evaporation file: "},
                        Case{"header\n0.1 abc\n", "ERROR: Invalid record in the rainfall/evaporation file: "}}) {
    CapturedMessages cap;
    write_file(cap.dir() / "rain.txt", c.text);
    Model m;
    MET_DEFAULT(m);
    m.tav.FLOWPATH = cap.dir().string() + "/";
    read_card(m, "PRECIP_EVAP_CURVE rain.txt");
    EXPECT_THROW(MET_INIT(m), RunStop) << c.text;
    EXPECT_NE(cap.screen().find(c.first_line), std::string::npos) << cap.screen();
  }
}
