// The step bookkeeping of the explicit drivers: time advance, refresh cadence, clocks,
// step count and progress line; the cell velocities of a telescoping grid; and the
// refusal of inputs whose explicit step is not built.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "explicit/exp_step.h"
#include "explicit/exp_test_grids.h"
#include "explicit/tav_flow_exp.h"

TEST(ExpDrivers, the_time_advance_counts_steps_and_ramps_the_forcing) {
  Model m;
  TIME_DEF& t = m.time;
  t.STEP_DT = 900.0;
  t.RAMP_HOURS = 1.0f;
  EXP_TIMING(m);
  EXPECT_EQ(t.STEP_COUNT, 1);
  EXPECT_EQ(t.SIM_TIME_SEC, 900.0);
  EXPECT_EQ(t.SIM_TIME_SEC_SP, 900.0f);
  EXPECT_FLOAT_EQ(t.SIM_TIME_HOURS, 0.25f);
  // 0.5 - 0.5 cos(pi t / T) at a quarter of the ramp.
  EXPECT_NEAR(t.RAMP_FACTOR, 0.5 - 0.5 * std::cos(M_PI / 4.0), 1e-6);
  for (int k = 0; k < 4; ++k) EXP_TIMING(m);
  EXPECT_FLOAT_EQ(t.RAMP_FACTOR, 1.0f);  // beyond the ramp
}

TEST(ExpDrivers, a_hot_start_halfway_runs_the_second_half_of_the_steps) {
  // 12 h into a 24 h run at 1 s: the loop runs on while the duration is beyond the time.
  Model m;
  TIME_DEF& t = m.time;
  t.SIM_TIME_SEC = 43200.0;
  t.SIM_TIME_SEC_SP = 43200.0f;
  t.RUN_DURATION_SEC = 86400.0f;
  t.STEP_DT = 1.0;
  int steps = 0;
  while (t.RUN_DURATION_SEC > t.SIM_TIME_SEC_SP) {
    EXP_TIMING(m);
    ++steps;
  }
  EXPECT_EQ(steps, 43200);
  EXPECT_EQ(t.STEP_COUNT, 43200);
  EXPECT_FLOAT_EQ(t.SIM_TIME_HOURS, 24.0f);
  // The progress line still counts the steps of the whole duration.
  EXPECT_EQ(EXP_NSTEPS(24.0f, 0.0f, 1.0f) - 1, 86400);
}

TEST(ExpDrivers, refresh_steps_and_clocks_by_step_number) {
  // The refresh cadence from the drivers' start values.
  NUPDATEMOD u;
  u.nupdate = u.iupdate = 20;
  std::vector<int> refreshed;
  for (int step = 1; step <= 45; ++step)
    if (EXP_REFRESH_DECISION(u)) refreshed.push_back(step);
  EXPECT_EQ(refreshed, (std::vector<int>{1, 21, 41}));

  // Clocks: the steps on which the action runs and the interval it sees.
  struct Case {
    float dt, interval;
    std::vector<int> steps;
    float seen;
  };
  const Case cases[] = {
      {4.0f, 15.0f, {4, 8, 12}, 16.0f},   // a 15 s sediment or dredging interval at 4 s
      {10.0f, 25.0f, {3, 6, 9, 12}, 30.0f},
      {2.0f, 2.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2.0f},  // the interval of one step
      {2.0f, 0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 2.0f},  // no interval card
  };
  for (const Case& c : cases) {
    float clock = 0.0f;
    std::vector<int> steps;
    for (int step = 1; step <= 12; ++step)
      EXP_CLOCK(clock, c.dt, c.interval, [&] {
        steps.push_back(step);
        EXPECT_EQ(clock, c.seen) << c.interval;
      });
    EXPECT_EQ(steps, c.steps) << c.dt << " s against " << c.interval << " s";
  }
  // The dredging timer of the dredging block is double precision.
  double timer = 0.0;
  int runs = 0;
  for (int step = 1; step <= 8; ++step) EXP_CLOCK(timer, 4.0f, 15.0f, [&] { ++runs; });
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(timer, 0.0);
}

TEST(ExpDrivers, progress_lines_every_thirty_or_three_hundred_seconds) {
  struct Case {
    float dt;
    int nprint;
  };
  const Case cases[] = {{0.2f, 150}, {0.25f, 1200}, {1.0f, 300}, {2.0f, 150}, {600.0f, 1}, {601.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(EXP_NPRINT(c.dt), c.nprint) << c.dt;

  // One day at 1 s: 86401 steps counted, the first line after step 299.
  const int nsteps = EXP_NSTEPS(24.0f, 0.0f, 1.0f);
  EXPECT_EQ(nsteps, 86401);
  EXPECT_FALSE(EXP_PROGRESS_LINE(298, nsteps, 300));
  EXPECT_EQ(EXP_PROGRESS_LINE(299, nsteps, 300).value_or(""), " 300 of 86400 time steps");
  EXPECT_EQ(EXP_PROGRESS_LINE(599, nsteps, 300).value_or(""), " 600 of 86400 time steps");
  EXPECT_FALSE(EXP_PROGRESS_LINE(299, nsteps, 0));
  // 12 h at 2 s, truncated: 21601.
  EXPECT_EQ(EXP_NSTEPS(12.0f, 0.0f, 2.0f), 21601);
  EXPECT_EQ(EXP_NSTEPS(0.0f, 0.0f, 2.0f), 1);
}

TEST(ExpDrivers, telescoping_cell_velocities_from_the_face_discharges) {
  const TelRun r = tel_run(TEL_TWELVE);
  ASSERT_FALSE(r.stopped) << r.screen;
  Model& m = *r.m;
  EXP_TELESCOPING& t = m.exptel;
  ASSERT_GT(t.nregcells, 0);
  ASSERT_GT(t.ntbcells, 0);
  t.XFACE_QN.fill(0.0f);
  t.YFACE_QN.fill(0.0f);
  // A regular cell: east 1 m2/s, west 3 m2/s, 2 m deep: (1 + 3) / 2 / 2 = 1 m/s.
  const int reg = t.REGCELLS(1);
  t.XFACE_QN(t.CELLFACES(3, reg)) = 1.0f;
  t.XFACE_QN(t.CELLFACES(7, reg)) = 3.0f;
  m.flow.ETA(reg) = m.geo.ZB(reg) + 2.0f;
  // A transition cell with two east faces of half its side carrying 0.5 and 1.5 m2/s and
  // one west face of its whole side carrying 1 m2/s, 2 m deep:
  // (0.5 h/2 + 1.5 h/2 + 1 h) / (2 h x 2) = 0.5 m/s.
  int tb = 0;
  for (int n = 1; n <= t.ntbcells && tb == 0; ++n) {
    const int i = t.TBCELLS(n);
    if (t.CELLFACES(4, i) != 0 && t.CELLFACES(8, i) == 0) tb = i;
  }
  ASSERT_NE(tb, 0);
  t.XFACE_QN(t.CELLFACES(3, tb)) = 0.5f;
  t.XFACE_QN(t.CELLFACES(4, tb)) = 1.5f;
  t.XFACE_QN(t.CELLFACES(7, tb)) = 1.0f;
  m.flow.ETA(tb) = m.geo.ZB(tb) + 2.0f;
  // A dry cell (no depth) with discharge through its faces gets no velocity.
  const int dry = t.REGCELLS(t.nregcells);
  ASSERT_NE(dry, reg);
  t.YFACE_QN(t.CELLFACES(1, dry)) = 2.0f;
  m.flow.ETA(dry) = m.geo.ZB(dry);

  for (Array1<float>* a : {&m.flow.U, &m.flow.V, &m.flow.UV}) a->allocate(m.geo.NCELLSD, -1.0f);
  EXP_CELL_VELOCITIES_TEL(m);
  const FLOW_DEF& f = m.flow;
  EXPECT_FLOAT_EQ(f.U(reg), 1.0f);
  EXPECT_FLOAT_EQ(f.UV(reg), 1.0f);
  EXPECT_FLOAT_EQ(f.U(tb), 0.5f);
  EXPECT_FLOAT_EQ(f.V(tb), 0.0f);
  EXPECT_FLOAT_EQ(f.UV(tb), 0.5f);
  EXPECT_EQ(f.U(dry), 0.0f);
  EXPECT_EQ(f.V(dry), 0.0f);
  EXPECT_EQ(f.UV(dry), 0.0f);
  for (int j = 1; j <= m.exp.ndummylinks; ++j) {
    const int a = m.exp.LINKTODUMMIESTEL(1, j), d = m.exp.LINKTODUMMIESTEL(2, j);
    EXPECT_EQ(f.U(d), f.U(a)) << d;
    EXPECT_EQ(f.UV(d), f.UV(a)) << d;
  }
}

TEST(ExpDrivers, inputs_whose_step_is_not_built_are_named_when_the_set_up_ends) {
  struct Case {
    const char* what;
    void (*edit)(Model&);
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"nothing", [](Model&) {}, {}},
      // Water-level and flux strings step, and so does the set-up correction along them.
      {"strings and their set-up correction",
       [](Model& m) {
         m.bnd.NQSTR = 1;
         m.bnd.NHSTR = 2;
         m.bnd.NTHSTR = 1;
         m.expbnd.SWABC.allocate(2);
         m.expbnd.TWABC.allocate(1);
       },
       {}},
      // Rain, culverts and salinity step.
      {"rain, culverts, salinity",
       [](Model& m) {
         m.exp.rain_on = true;
         m.exp.rain_file = "rain.txt";
         m.expstruct.struct_on = m.expstruct.cul_on = true;
         m.sal.SALTRANS = true;
       },
       {}},
      {"sediment",
       [](Model& m) {
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.geo.IGRIDTYPE = GRID_TELESCOPING;
         m.exp.isedform = 1;
         m.exp.st_on = true;
       },
       {"  Sediment formulation WATANABE (SED_TRAN_FORMULATION)\n"}},
      // Every single-size formulation steps on Cartesian grids, none on a telescoping
      // grid; the multiple-size step on both.
      {"multiple-size sediment, Cartesian", [](Model& m) { m.sed.CALC_SEDIMENT_TRANSPORT = true; }, {}},
      {"multiple-size sediment, telescoping",
       [](Model& m) {
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.geo.IGRIDTYPE = GRID_TELESCOPING;
       },
       {}},
      {"watanabe",
       [](Model& m) {
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.exp.isedform = 1;
         m.exp.st_on = m.exp.wat_on = true;
       },
       {}},
      {"lund-vork",
       [](Model& m) {
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.exp.isedform = 2;
         m.exp.st_on = m.exp.lund_on = true;
       },
       {}},
      {"a-d",
       [](Model& m) {
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.exp.isedform = 3;
         m.exp.st_on = m.exp.ad_on = true;
       },
       {}},
      {"cohesive",
       [](Model& m) {
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.exp.isedform = 5;
         m.exp.st_on = m.exptrans.cohes_on = true;
       },
       {}},
      {"cohesive, telescoping",
       [](Model& m) {
         m.geo.IGRIDTYPE = GRID_TELESCOPING;
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.exp.isedform = 5;
         m.exp.st_on = m.exptrans.cohes_on = true;
       },
       {"  Sediment formulation COHES (SED_TRAN_FORMULATION)\n"}},
      {"watanabe, telescoping",
       [](Model& m) {
         m.geo.IGRIDTYPE = GRID_TELESCOPING;
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.exp.isedform = 1;
         m.exp.st_on = m.exp.wat_on = true;
       },
       {"  Sediment formulation WATANABE (SED_TRAN_FORMULATION)\n"}},
  };
  for (const Case& c : cases) {
    Model m;
    c.edit(m);
    CapturedMessages cap;
    bool stopped = false;
    try {
      EXP_STEP_REFUSALS(m);
    } catch (const RunStop&) {
      stopped = true;
    }
    EXPECT_EQ(stopped, !c.lines.empty()) << c.what;
    if (c.lines.empty()) continue;
    std::vector<std::string> expected = {"ERROR: The explicit step of these inputs is not available in this version of TAV:\n"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expect_in_order(cap.screen(), expected);
  }
  // The routines of these inputs do nothing without them.
  Model quiet;
  EXPECT_NO_THROW({
    UPDATE_WSE_BC(quiet);
    UPDATE_Q_BC(quiet);
    UPDATE_Q_BC_TEL(quiet);
    UPDATE_Q_AND_U_EXTRAPOLATIONS(quiet);
    UPDATE_WABC(quiet);
    UPDATE_SEDTRANS(quiet);
    UPDATE_CULVERTS(quiet);
  });
}

TEST(ExpDrivers, temperature_water_balance_vegetation_and_a_lagrangian_wind_frame_are_warned_of) {
  Model m;
  m.heat.CALC_HEAT = true;
  m.veg.VEG_ON = true;
  m.met.WNDCURVE = true;
  m.met.WNDLAGR = 1;
  m.met.PRECIPEVAP = true;
  m.met.PRESCURVE = true;
  m.flow.WATER_BALANCE_ON = true;
  CapturedMessages cap;
  EXP_UNSUPPORTED_WARNINGS(m);
  expect_in_order(cap.screen(), {"WARNING: The explicit solver computes no water temperature\n",
                                 "WARNING: The explicit solver computes no water balance\n",
                                 "WARNING: The explicit solver takes no vegetation drag\n",
                                 "WARNING: The explicit solver takes its rainfall from the file of RF_FILENAME\n",
                                 "WARNING: The explicit solver applies no level correction for a uniform pressure curve\n",
                                 "WARNING: The explicit solver has no Lagrangian wind frame\n"});
  EXPECT_EQ(m.met.WNDLAGR, 0);
  EXPECT_FALSE(m.heat.CALC_HEAT);
}
