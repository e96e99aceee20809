// The coupling with inline wave runs through a stand-in for the wave run: the cycle of
// the two wave levels, the ramp, the transfer of the wave model's result onto the flow
// grid under every origin corner, and the cache files of the interpolation tables.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "interpolation/interp_test_grids.h"
#include "model/model.h"
#include "steering/steer_interp.h"
#include "steering/steering.h"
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
  float height(int i, int j, int run) const { return 0.1f * run + 0.01f * i + 0.001f * j; }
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
      w.DISS(p.i, p.j) = -1.0f;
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

TEST(CouplingTransfer, every_origin_corner_gives_the_flow_the_same_fields_on_a_turned_wave_grid) {
  // The wave grid turned by 30 degrees and shifted so that it still covers the cells.
  std::vector<std::vector<float>> got;
  for (int corner = 0; corner <= 3; ++corner) {
    const fs::path dir = scratch_dir("coupling_turn");
    StandIn si;
    si.corner = corner;
    auto m = coupled(dir, si, 30.0f);
    m->wave.XORIGIN = 10.0f;
    m->wave.YORIGIN = -25.0f;
    CapturedMessages cap;
    WAVE_INIT(*m);
    const WAVE_FLOWGRID_DEF& w = m->wavfl;
    std::vector<float> v;
    for (int i = 1; i <= m->geo.NCELLS; ++i)
      for (const Array1<float>* a : {&w.WHGT2, &w.WAVESTRX2, &w.WAVESTRY2, &w.WUNITX2, &w.WUNITY2}) v.push_back((*a)(i));
    got.push_back(v);
    if (corner == 0) {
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
  }
  for (int corner = 1; corner <= 3; ++corner) {
    ASSERT_EQ(got[corner].size(), got[0].size());
    for (std::size_t k = 0; k < got[0].size(); ++k) EXPECT_NEAR(got[corner][k], got[0][k], 1e-5f) << corner << " " << k;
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
    // Five header records of 1, 1, 4, 1 and 1 items, each framed by 4 bytes on either
    // side; then the count of the first point.
    f.seekp(12 + 12 + 24 + 12 + 12 + 4);
    const int bad = 99;
    f.write(reinterpret_cast<const char*>(&bad), 4);
  }
  {
    std::fstream f(dir / "Intpcoef_wavfl.bin", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(12 + 12 + 24 + 12 + 16 + 4);  // the first weight of cell 1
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
