// The coupling with inline wave runs through a stand-in for the wave run: the cycle of
// the two wave levels, the ramp, the transfer of the wave model's result onto the flow
// grid under every origin corner, the cache files of the interpolation tables, and the
// tidal level handed to the wave run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "boundaries/bnd_eval.h"
#include "interpolation/interp_test_grids.h"
#include "model/model.h"
#include "roller/roller.h"
#include "steering/steer_interp.h"
#include "steering/steering.h"
#include "steering/tidevalue.h"
#include "steering/wave_eval.h"
#include "support/test_support.h"
#include "waves/wave_orient.h"
#include "waves/waves.h"

namespace fs = std::filesystem;

namespace {

constexpr int NX = 4, NY = 3;   // flow cells of 10 m, 2 m deep
constexpr int WI = 6, WJ = 5;   // wave points of 10 m over the flow grid and beyond

// What the stand-in of the wave run gives: a height field and a direction and forcing
// on the wave grid's axes, laid out on the working grid of the origin corner `corner`.
struct StandIn {
  int corner = 0;
  float dir_deg = 20.0f;        // direction on the wave grid's axes
  float fx = 0.3f, fy = -0.1f;  // forcing on the wave grid's axes
  std::vector<float> run_times;  // flow times of the runs
  float scale = 1.0f;            // of the heights
  float height(int i, int j, int run) const { return scale * (0.1f * run + 0.01f * i + 0.001f * j); }
};

void working_fields(GLOBAL& w, const StandIn& s, int run) {
  const WaveCell n = WAVE_WORKING_COUNTS(s.corner, WI, WJ);
  for (Array2<float>* a : {&w.H13S, &w.T13, &w.DMN, &w.DISS, &w.WXRS, &w.WYRS}) a->allocate(n.i + 1, n.j + 1, 0.0f);
  w.IBR.allocate(n.i + 1, n.j + 1, 0);
  float wx = 0.0f, wy = 0.0f;
  WAVE_WORKING_VECTOR(s.corner, s.fx, s.fy, wx, wy);
  for (int j = 1; j <= WJ; ++j)
    for (int i = 1; i <= WI; ++i) {
      const WaveCell p = WAVE_WORKING_CELL(s.corner, WI, WJ, i, j);
      w.H13S(p.i, p.j) = s.height(i, j, run);
      w.T13(p.i, p.j) = 8.0f;
      w.DMN(p.i, p.j) = s.dir_deg;
      w.DISS(p.i, p.j) = -(0.5f + 0.1f * i + 0.05f * j * j);
      w.IBR(p.i, p.j) = 1;
      w.WXRS(p.i, p.j) = wx;
      w.WYRS(p.i, p.j) = wy;
    }
  w.IORIG = s.corner;
}

// A flow grid of NX x NY wet cells at rest and the wave model's grid after its first
// run: WI x WJ cells of 10 m from (-10, -10), turned by `azimuth` about its origin.
std::unique_ptr<Model> coupled(const fs::path& dir, StandIn& stand_in, float azimuth = 0.0f) {
  auto m = read_cart_grid(dir, cart_uniform(NX, NY, 10.0f), true);
  Model& mm = *m;
  STEERING_DEFAULT(mm);
  mm.tav.noptset = RUNMODE_FLOW_WAVE_INLINE;
  mm.tav.WAVEFLAG = true;
  mm.tav.FLOWPATH = mm.tav.WAVEPATH = dir.string() + "/";
  STEER_DEF& s = mm.steer;
  s.STEER_INTERVAL = 10800.0f;
  s.NSMOOTH_BREAK = s.NSMOOTH_DISS = s.NSMOOTH_STRESS = s.NSMOOTH_PERIOD = 0;
  const int nd = mm.geo.NCELLSD;
  FLOW_DEF& f = mm.flow;
  for (Array1<float>* a : {&f.P, &f.U, &f.V, &f.US, &f.VS}) a->allocate(nd, 0.0f);
  f.H.allocate(nd, 2.0f);
  f.IWET.allocate(nd, 1);
  mm.time.RAMP_FACTOR = 1.0f;
  GLOBAL& w = mm.wave;
  w.NI = WI;
  w.NJ = WJ;
  for (Array2<float>* a : {&w.DEPIN, &w.ETAIN, &w.UIN, &w.VIN}) a->allocate(WI + 1, WJ + 1, 2.0f);
  w.DVARXX.allocate(WI + 1, 10.0f);
  w.DVARYY.allocate(WJ + 1, 10.0f);
  w.XORIGIN = -10.0f;
  w.YORIGIN = -10.0f;
  w.AZIMUTH = azimuth;
  s.WAVE_RUN = [&stand_in](Model& mr) {
    stand_in.run_times.push_back(mr.time.SIM_TIME_SEC_SP);
    working_fields(mr.wave, stand_in, mr.steer.STEER_COUNT);
  };
  return m;
}

void step_to(Model& m, double t) {
  m.time.SIM_TIME_SEC = t;
  m.time.SIM_TIME_SEC_SP = static_cast<float>(t);
  WAVE_EVAL(m);
}

}  // namespace

TEST(CouplingCycle, wave_runs_at_the_first_step_past_each_steering_time_and_levels_meet_half_way) {
  const fs::path dir = scratch_dir("coupling_cycle");
  StandIn si;
  auto m = coupled(dir, si);
  CapturedMessages cap;
  WAVE_INIT(*m);
  const STEER_DEF& s = m->steer;
  EXPECT_EQ(s.STEER_COUNT, 1);
  EXPECT_EQ(s.WAVE_TIME1, 0.0f);
  EXPECT_EQ(s.WAVE_TIME2, 0.0f);
  const int c = 6;  // the cell of centre (15, 15) lies on the wave point (3, 3)
  for (int step = 1; step <= 182; ++step) {
    step_to(*m, 60.0 * step);
    if (step == 90) {
      // t = 5400 s, half way between the levels of 0 and 10800 s.
      EXPECT_EQ(s.WAVE_TIME1, 0.0f);
      EXPECT_EQ(s.WAVE_TIME2, 10800.0f);
      EXPECT_NEAR(m->wavfl.WHGT(c), 0.5f * (si.height(3, 3, 1) + si.height(3, 3, 2)), 1e-6f);
    }
  }
  ASSERT_EQ(si.run_times.size(), 3u);
  EXPECT_EQ(si.run_times[0], 0.0f);
  EXPECT_EQ(si.run_times[1], 60.0f);
  EXPECT_EQ(si.run_times[2], 10860.0f);
  EXPECT_EQ(s.WAVE_TIME1, 10800.0f);
  EXPECT_EQ(s.WAVE_TIME2, 21600.0f);
  EXPECT_EQ(s.STEER_COUNT, 3);
  const std::string out = cap.screen();
  expect_in_order(out, {"*** TAV-Flow run succesful ***", "*** Starting TAV-Wave run ***",
                        "*** TAV-Wave run succesful ***", "*** Starting TAV-Flow Run ***"});

  // The ramp: the forcing by r, the height by sqrt(r).
  m->time.RAMP_FACTOR = 0.25f;
  step_to(*m, 10800.0 + 60.0);
  const float w = 60.0f / 10800.0f;
  const float h = si.height(3, 3, 2) + w * (si.height(3, 3, 3) - si.height(3, 3, 2));
  EXPECT_NEAR(m->wavfl.WHGT(c), 0.5f * h, 1e-6f);
  EXPECT_NEAR(m->wavfl.WAVESTRX(c), 0.25f * si.fx, 1e-6f);
  EXPECT_NEAR(m->wavfl.WAVESTRY(c), 0.25f * si.fy, 1e-6f);
  fs::remove_all(dir);
}

namespace {

// Level 2 on the flow cells (height, forcing, direction) after the start of a coupling
// whose stand-in solved from origin corner `corner`, on a wave grid turned by 30 degrees
// and shifted so that it still covers the cells.
std::vector<float> level2_of_corner(int corner, bool mass_flux, StandIn& si) {
  const fs::path dir = scratch_dir("coupling_turn");
  si.corner = corner;
  auto m = coupled(dir, si, 30.0f);
  m->wave.XORIGIN = 10.0f;
  m->wave.YORIGIN = -25.0f;
  ROL_DEFAULT(*m);
  m->flow.WAVE_MASS_FLUX_ON = mass_flux;
  CapturedMessages cap;
  WAVE_INIT(*m);
  const WAVE_FLOWGRID_DEF& w = m->wavfl;
  std::vector<float> v;
  for (int i = 1; i <= m->geo.NCELLS; ++i)
    for (const Array1<float>* a : {&w.WHGT2, &w.WAVESTRX2, &w.WAVESTRY2, &w.WUNITX2, &w.WUNITY2}) v.push_back((*a)(i));
  if (corner == 0 && !mass_flux) {
    // On the flow grid's axes the direction is the wave grid's 20 degrees less the
    // flow grid's turn against it, and the forcing turns alike.
    const float a = (20.0f + 30.0f - m->geo.GRIDANGLE) * 0.017453292f;
    EXPECT_NEAR(w.WUNITX2(6), std::cos(a), 1e-4f);
    EXPECT_NEAR(w.WUNITY2(6), std::sin(a), 1e-4f);
    const float b = (30.0f - m->geo.GRIDANGLE) * 0.017453292f;
    EXPECT_NEAR(w.WAVESTRX2(6), std::cos(b) * si.fx - std::sin(b) * si.fy, 1e-5f);
    EXPECT_NEAR(w.WAVESTRY2(6), std::sin(b) * si.fx + std::cos(b) * si.fy, 1e-5f);
  }
  fs::remove_all(dir);
  return v;
}

}  // namespace

// The forcing of the wave run stands on the axes of the grid the run solved on, turned
// to its origin corner; the Stokes correction is formed on the wave grid's axes.
// Whatever the corner, the flow gets the same fields, with the mass flux as without it.
// (The roller is solved on the run's own grid, from its sea boundary, so the same
// field solved from another corner is another roller problem: the runs of
// test_coupling_runs.cpp turn the beach with the corner.)
TEST(CouplingTransfer, every_origin_corner_gives_the_flow_the_same_fields_on_a_turned_wave_grid) {
  std::vector<float> plain;
  for (const bool mass_flux : {false, true}) {
    SCOPED_TRACE(mass_flux ? "mass flux" : "plain");
    std::vector<std::vector<float>> got;
    for (int corner = 0; corner <= 3; ++corner) {
      // Heights of 1.1 to 1.7 m over the 2 m deep grid: a mass flux that counts.
      StandIn si;
      si.scale = 10.0f;
      got.push_back(level2_of_corner(corner, mass_flux, si));
    }
    for (int corner = 1; corner <= 3; ++corner) {
      ASSERT_EQ(got[corner].size(), got[0].size());
      for (std::size_t k = 0; k < got[0].size(); ++k)
        EXPECT_NEAR(got[corner][k], got[0][k], 1e-5f) << "corner " << corner << " value " << k;
    }
    // The mass flux does change the forcing, by ten times the tolerance of the
    // comparison at least.
    if (!mass_flux) {
      plain = got[0];
    } else {
      float most = 0.0f;
      for (std::size_t k = 0; k < plain.size(); ++k) most = std::max(most, std::fabs(got[0][k] - plain[k]));
      EXPECT_GT(most, 1e-4f);
    }
  }
}

TEST(CouplingCaches, a_second_run_reads_both_tables_and_a_corrupt_file_is_computed_again) {
  const fs::path dir = scratch_dir("coupling_cache");
  std::vector<float> first;
  const auto run = [&](const std::string& expect_flwav, const std::string& expect_wavfl) {
    StandIn si;
    auto m = coupled(dir, si);
    CapturedMessages cap;
    WAVE_INIT(*m);
    EXPECT_NE(cap.screen().find(expect_flwav), std::string::npos) << cap.screen();
    EXPECT_NE(cap.screen().find(expect_wavfl), std::string::npos) << cap.screen();
    std::vector<float> v;
    for (int i = 1; i <= m->geo.NCELLSD; ++i) v.push_back(m->wavfl.WHGT2(i));
    return v;
  };
  first = run("Calculating flow-to-wave interpolation coefficients", "Calculating wave-to-flow interpolation coefficients");
  ASSERT_TRUE(fs::exists(dir / "Intpcoef_flwav.bin"));
  ASSERT_TRUE(fs::exists(dir / "Intpcoef_wavfl.bin"));
  EXPECT_FALSE(fs::exists(dir / "Intpcoef_flwav.bin.tmp"));
  EXPECT_EQ(run("Reading flow-to-wave interpolation coefficients", "Reading wave-to-flow interpolation coefficients"),
            first);

  // More cells than a point can list in the flow-to-wave file, a weight that is no
  // number in the wave-to-flow file: both are computed again, with the same result.
  {
    std::fstream f(dir / "Intpcoef_flwav.bin", std::ios::in | std::ios::out | std::ios::binary);
    // Five header records of 1, 1, 6 (the counts and the grids' fingerprint), 1 and 1
    // items, each framed by 4 bytes on either side; then the count of the first point.
    f.seekp(12 + 12 + 32 + 12 + 12 + 4);
    const int bad = 99;
    f.write(reinterpret_cast<const char*>(&bad), 4);
  }
  {
    std::fstream f(dir / "Intpcoef_wavfl.bin", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(12 + 12 + 32 + 12 + 16 + 4);  // the first weight of cell 1
    const float nan = std::nanf("");
    f.write(reinterpret_cast<const char*>(&nan), 4);
  }
  EXPECT_EQ(run("Calculating flow-to-wave interpolation coefficients", "Calculating wave-to-flow interpolation coefficients"),
            first);
  EXPECT_EQ(run("Reading flow-to-wave interpolation coefficients", "Reading wave-to-flow interpolation coefficients"),
            first);

  // Another grid modification number rejects both.
  {
    StandIn si;
    auto m = coupled(dir, si);
    m->geo.GRIDMODNUM = 3;
    CapturedMessages cap;
    WAVE_INIT(*m);
    EXPECT_NE(cap.screen().find("Calculating flow-to-wave"), std::string::npos);
    EXPECT_NE(cap.screen().find("Calculating wave-to-flow"), std::string::npos);
  }
  fs::remove_all(dir);
}

namespace {

Array1<float> values(const std::vector<float>& v) {
  Array1<float> a(static_cast<int>(v.size()));
  for (int k = 1; k <= a.size(); ++k) a(k) = v[k - 1];
  return a;
}

}  // namespace

TEST(CouplingTide, the_tidal_level_is_the_mean_of_the_middle_cells_of_the_level_strings) {
  // A harmonic string of 5 cells (middle cell 2), a series of one level for 1 cell
  // (middle cell 1) and a series per cell for 4 cells (middle cell 2); a flux string
  // that has no level.
  Model m;
  TH_STR_RECORD& th = TIDAL_ALLOC(m.bnd);
  th.NCELLS = 5;
  th.NCON = 1;
  th.ISTIDAL = false;
  th.AMP = values({0.6f});
  th.SPEED = values({0.5f});  // rad/h
  th.PHASE = values({0.2f});
  th.PSI.allocate(5, 1, 0.0f);
  for (int i = 1; i <= 5; ++i) th.PSI(i, 1) = 0.1f * i;
  th.WSEOFFSET = 0.05f;
  th.WSEVAR = values({0, 0.01f, 0.02f, 0.03f, 0.04f});
  th.WSEBND0 = values({-0.2f, -0.2f, -0.2f, -0.2f, -0.2f});
  th.WSEBND.allocate(5, 0.0f);
  H_STR_RECORD& h = SINGLEWSE_ALLOC(m.bnd);
  h.NCELLS = 1;
  h.NTIMES = 2;
  h.IORDER = 1;
  h.TIMES = values({0, 10});
  h.WSECURV = values({1.0f, 2.0f});
  h.WSEVAR = values({0.0f});
  h.WSEBND0 = values({0.4f});
  h.WSEBND.allocate(1, 0.0f);
  MH_STR_RECORD& mh = MULTIWSE_ALLOC(m.bnd);
  mh.NCELLS = 4;
  mh.NTIMES = 2;
  mh.IORDER = 1;
  mh.TIMES = values({0, 4});
  mh.WSEDATA.allocate(2, 4);
  for (int j = 1; j <= 4; ++j) {
    mh.WSEDATA(1, j) = -1.0f * j;  // the middle cell falls from -2 to -1 m
    mh.WSEDATA(2, j) = -0.5f * j;
  }
  mh.WSEBND0 = values({0, 0, 0, 0});
  mh.WSEBND.allocate(4, 0.0f);
  Q_STR_RECORD& q = FLUX_ALLOC(m.bnd);
  q.QTYPE = 1;
  q.QCONST = 40.0f;

  for (const float ramp : {1.0f, 0.5f}) {
    const double hours = 3.0;
    m.time.SIM_TIME_SEC = hours * 3600.0;
    m.time.SIM_TIME_SEC_SP = static_cast<float>(m.time.SIM_TIME_SEC);
    m.time.SIM_TIME_HOURS = static_cast<float>(hours);
    m.time.RAMP_FACTOR = ramp;
    // By hand at 3 h: the harmonic cell 2, 0.05 + 0.6 cos(1.5 - 0.2 + 0.2) + 0.01; the
    // single series 1.3; the series of cell 2, -2 + 3/4 (1) = -1.25; each ramped
    // from its initial level.
    const double th2 = 0.05 + 0.6 * std::cos(1.5) + 0.01;
    const double want = (ramp * th2 + (1 - ramp) * -0.2 + ramp * 1.3 + (1 - ramp) * 0.4 + ramp * -1.25) / 3.0;
    float level = 99.0f;
    TIDEVALUE(m, m.time.SIM_TIME_SEC_SP, level);
    EXPECT_NEAR(level, want, 1e-5) << ramp;
    // The same as the mean of the step's boundary levels at those cells.
    BND_EVAL(m);
    const BND_DEF& b = m.bnd;
    EXPECT_NEAR(level, (b.TH_STR(1).WSEBND(2) + b.H_STR(1).WSEBND(1) + b.MH_STR(1).WSEBND(2)) / 3.0f, 1e-6) << ramp;
  }

  // A nested string adds the parent's level of its last evaluation (offset in) ramped
  // from its initial level, as the string's own level is; before its first evaluation
  // the initial level; a middle cell the parent gives no level adds nothing.
  NH_STR_RECORD& nh = NESTWSE_INIT(m.bnd);
  nh.NCELLS = 4;
  nh.WSEBND0 = values({0.1f, 0.3f, 0.1f, 0.1f});
  nh.WSEBND.allocate(4, 0.0f);
  m.time.RAMP_FACTOR = 0.5f;
  float without = 0.0f;
  m.bnd.NNHSTR = 0;
  TIDEVALUE(m, 3600.0f, without);
  m.bnd.NNHSTR = 1;
  const auto level_with = [&]() {
    float level = 0.0f;
    TIDEVALUE(m, 3600.0f, level);
    return level;
  };
  EXPECT_NEAR(level_with(), (3.0f * without + 0.3f) / 4.0f, 1e-6f);
  nh.WSESTARTED = true;
  nh.WSEMIDDLE = 0.9f;
  EXPECT_NEAR(level_with(), (3.0f * without + 0.5f * 0.9f + 0.5f * 0.3f) / 4.0f, 1e-6f);
  nh.WSEMIDDLE = -999.0f;
  EXPECT_NEAR(level_with(), without, 1e-6f);

  // Without water-level strings the level is 0.
  Model none;
  FLUX_ALLOC(none.bnd).QTYPE = 1;
  float level = 99.0f;
  TIDEVALUE(none, 3600.0f, level);
  EXPECT_EQ(level, 0.0f);
}

namespace {

// The five wave datasets of two records, stamped 0.5 and 2 in `unit`, in "waves.h5" of
// `dir` for a grid of NX x NY cells: 1 m waves of 8 s from 30 degrees, breaking with a
// forcing of (0.2, 0.1), except cell `calm`, whose direction is the no-direction marker.
void write_wave_datasets(const fs::path& dir, const std::string& unit, int calm) {
  const int n = NX * NY;
  const auto list = [&](const std::string& v, const std::string& at_calm) {
    std::string s = "[";
    for (int k = 1; k <= n; ++k) s += "'" + (k == calm ? at_calm : v) + "',";
    return s + "]";
  };
  std::string py = "import sys\nsys.path.insert(0, '" + std::string(TAV_TEST_SOURCE_DIR) +
                   "/tests/support')\nimport pryl_h5\nwith pryl_h5.open_pryl('" + (dir / "waves.h5").string() +
                   "', 'w') as f:\n";
  const struct {
    const char* path;
    std::string values;
  } sets[] = {{"Waves/Height", list("1.0", "1.0")},
              {"Waves/Period", list("8.0", "8.0")},
              {"Waves/Direction", list("30.0", "-99.9")},
              {"Waves/Dissipation", list("-0.5", "-0.5")},
              {"Waves/Forcing", list("0.2:0.1", "0.2:0.1")}};
  for (const auto& d : sets)
    py += "    pryl_h5.write_dataset(f, '" + std::string(d.path) + "', [0.5, 2.0], [" + d.values + ", " + d.values +
          "], time_units='" + unit + "')\n";
  write_file(dir / "waves.py", py);
  const ProcessResult r = run_command(h5py_python() + " '" + (dir / "waves.py").string() + "'");
  ASSERT_EQ(r.status, 0) << r.out;
}

std::unique_ptr<Model> dataset_run(const fs::path& dir) {
  auto m = read_cart_grid(dir, cart_uniform(NX, NY, 10.0f), true);
  Model& mm = *m;
  STEERING_DEFAULT(mm);
  mm.tav.noptset = RUNMODE_FLOW_WAVE_DATASETS;
  mm.tav.WAVEFLAG = true;
  STEER_DEF& s = mm.steer;
  s.NSMOOTH_BREAK = s.NSMOOTH_DISS = s.NSMOOTH_STRESS = s.NSMOOTH_PERIOD = 0;
  const std::string file = (dir / "waves.h5").string();
  s.WAVE_HEIGHT_FILE = s.WAVE_PERIOD_FILE = s.WAVE_DIRECTION_FILE = s.WAVE_DISS_FILE = s.WAVE_RSTRESS_FILE = file;
  s.WAVE_HEIGHT_PATH = "Waves/Height";
  s.WAVE_PERIOD_PATH = "Waves/Period";
  s.WAVE_DIRECTION_PATH = "Waves/Direction";
  s.WAVE_DISS_PATH = "Waves/Dissipation";
  s.WAVE_RSTRESS_PATH = "Waves/Forcing";
  mm.flow.IWET.allocate(mm.geo.NCELLSD, 1);
  mm.time.RAMP_HOURS = 0.0f;
  return m;
}

}  // namespace

// The records of the wave datasets stand at their stamps in the unit of their times;
// a unit the reader does not know stops the run naming the file and the dataset. The
// cell whose direction is the no-direction marker gets no waves and no forcing.
TEST(CouplingDatasets, record_times_follow_the_time_unit_and_a_cell_without_direction_has_no_waves) {
  if (h5py_python().empty()) GTEST_SKIP() << "python3-h5py is not installed";
  const int calm = 5;
  for (const auto& [unit, seconds] : {std::pair<const char*, float>{"Hours", 3600.0f}, {"Minutes", 60.0f},
                                      {"Seconds", 1.0f}, {"hrs", 3600.0f}}) {
    SCOPED_TRACE(unit);
    const fs::path dir = scratch_dir("coupling_datasets");
    write_wave_datasets(dir, unit, calm);
    auto m = dataset_run(dir);
    CapturedMessages cap;
    WAVE_INIT(*m);
    EXPECT_EQ(m->steer.WAVE_TIME1, 0.0f);
    EXPECT_FLOAT_EQ(m->steer.WAVE_TIME2, 2.0f * seconds);
    const WAVE_FLOWGRID_DEF& w = m->wavfl;
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      const bool none = i == calm;
      EXPECT_FLOAT_EQ(w.WHGT2(i), none ? 0.0f : 1.0f) << i;
      EXPECT_FLOAT_EQ(w.WAVESTRX2(i), none ? 0.0f : 0.2f) << i;
      EXPECT_FLOAT_EQ(w.WAVESTRY2(i), none ? 0.0f : 0.1f) << i;
      EXPECT_NEAR(w.WUNITX2(i), none ? 0.0f : std::cos(30.0f * 0.017453292f), 1e-6f) << i;
    }
    fs::remove_all(dir);
  }
  const fs::path dir = scratch_dir("coupling_datasets");
  write_wave_datasets(dir, "fortnights", calm);
  auto m = dataset_run(dir);
  CapturedMessages cap;
  EXPECT_THROW(WAVE_INIT(*m), RunStop);
  expect_in_order(cap.screen(), {"The time unit of a dataset is not known:", "waves.h5", "Waves/", "fortnights"});
}
