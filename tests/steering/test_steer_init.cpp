// The coupling blocks: the wave fields on the flow grid, and the set-up of the wave grid
// from the wave model's first run.
#include <gtest/gtest.h>

#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "steering/steer_init.h"
#include "support/test_support.h"

namespace {

// Four active cells and two ghosts; beds 1 m above, 0.04 m below, 3 m below and at the
// datum, ghosts 5 m below.
Model flow_cells() {
  Model m;
  GEO_DEF& g = m.geo;
  g.NCELLS = 4;
  g.NCELLSD = 6;
  g.ZB.allocate(6, -5.0f);
  g.ZB(1) = 1.0f;
  g.ZB(2) = -0.04f;
  g.ZB(3) = -3.0f;
  g.ZB(4) = 0.0f;
  m.flow.HDRY = 0.05f;
  return m;
}

// The wave model's grid after its first run: ni x nj cells of 20 m by 15 m with the
// depth 1 + i + 10 j, its origin and azimuth.
void first_wave_run(Model& m, int ni, int nj) {
  GLOBAL& w = m.wave;
  w.NI = ni;
  w.NJ = nj;
  w.DEPIN.allocate(ni + 1, nj + 1, 0.0f);
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) w.DEPIN(i, j) = 1.0f + static_cast<float>(i + 10 * j);
  w.DVARXX.allocate(ni + 1, 20.0f);
  w.DVARYY.allocate(nj + 1, 15.0f);
  w.XORIGIN = 1000.0f;
  w.YORIGIN = 2000.0f;
  w.AZIMUTH = 35.0f;
}

}  // namespace

TEST(SteerInit, wave_fields_start_with_unit_periods_and_the_wetting_record_of_the_beds) {
  Model m = flow_cells();
  WAVE_FLGRID_INIT(m);
  const WAVE_FLOWGRID_DEF& w = m.wavfl;
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(w.WPER(i), 1.0f);
    EXPECT_EQ(w.WPER1(i), 1.0f);
    EXPECT_EQ(w.WPER2(i), 1.0f);
    EXPECT_EQ(w.WLEN(i), 1.0f);
    for (const Array1<float>* a : {&w.WHGT, &w.WHGT2, &w.WAVEIBR, &w.WAVEIBR2, &w.WANG, &w.SSR, &w.UEFF, &w.WORBREP})
      EXPECT_EQ((*a)(i), 0.0f);
  }
  EXPECT_EQ(w.IJWAVCELL.size1(), 2);
  EXPECT_EQ(w.COEFINTP_WAVFL.size1(), 4);
  EXPECT_EQ(w.COEFINTP_WAVFL.size2(), 6);
  // Only the active cell whose bed lies deeper than the drying depth counts as wetted;
  // ghosts stay 0 whatever their bed.
  const float want[] = {0, 0, 1, 0, 0, 0};
  for (int i = 1; i <= 6; ++i) EXPECT_EQ(w.WETSTEER(i), want[i - 1]) << i;

  CapturedMessages cap;
  EXPECT_THROW(WAVE_FLGRID_INIT(m), RunStop);
}

TEST(SteerInit, the_wave_grid_from_the_first_wave_run) {
  Model m = flow_cells();
  m.tav.FLOWPATH = "/runs/bay/";
  m.tav.WAVEPATH = "/runs/waves/";
  first_wave_run(m, 4, 3);
  STEER_INIT(m);
  const STEER_DEF& s = m.steer;
  EXPECT_EQ(s.FLWAV_CACHE_FILE, "/runs/bay/Intpcoef_flwav.bin");
  EXPECT_EQ(s.WAVFL_CACHE_FILE, "/runs/waves/Intpcoef_wavfl.bin");
  EXPECT_EQ(s.NI, 4);
  EXPECT_EQ(s.NJ, 3);
  EXPECT_EQ(s.NIJ, 12);
  EXPECT_EQ(s.WAVE_X0, 1000.0f);
  EXPECT_EQ(s.WAVE_Y0, 2000.0f);
  EXPECT_EQ(s.WAVE_AZIMUTH, 35.0f);
  const WAVE_WAVEGRID_DEF& w = m.wavwav;
  // Uniform cells of d: centres at (i - 1/2) d.
  for (int i = 1; i <= 4; ++i) EXPECT_FLOAT_EQ(w.XWAVE(i), (i - 0.5f) * 20.0f);
  for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(w.YWAVE(j), (j - 0.5f) * 15.0f);
  const FLOW_WAVEGRID_DEF& f = m.flwav;
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) {
      EXPECT_EQ(f.DEPWAVE(i, j), 1.0f + i + 10 * j);
      EXPECT_EQ(f.HWAVE(i, j), f.DEPWAVE(i, j));
      EXPECT_EQ(f.UWAVE(i, j), 0.0f);
      EXPECT_EQ(w.WHEIGHT(i, j), 0.0f);
    }
  EXPECT_EQ(f.IIFLCELL.lbound1(), 0);
  EXPECT_EQ(f.IIFLCELL.ubound1(), m.geo.NMAXNODECELLS);
  EXPECT_EQ(f.IIFLCELL.size2(), 12);
  EXPECT_TRUE(m.wavfl.WHGT2.allocated());

  FREEMEMORY_FL_WAV(m);
  EXPECT_FALSE(w.XWAVE.allocated());
  EXPECT_FALSE(w.DYWAV.allocated());
  EXPECT_TRUE(w.WDISS.allocated());
}

TEST(SteerInit, the_bed_method_follows_whether_the_bed_can_change) {
  struct Case {
    bool sediment, bathy;
    int cards, want;
    bool start_depths;
  } cases[] = {
      {false, false, 2, 0, false}, {true, false, 0, 0, false}, {true, false, -1, 1, true},
      {false, true, 3, 3, true},   {true, true, 2, 2, true},
  };
  for (const Case& c : cases) {
    Model m = flow_cells();
    first_wave_run(m, 3, 3);
    m.sed.CALC_SEDIMENT_TRANSPORT = c.sediment;
    m.geo.BATHYUPDATE = c.bathy;
    m.steer.FLWAV_ZB = c.cards;
    STEER_INIT(m);
    EXPECT_EQ(m.steer.FLWAV_ZB, c.want) << c.sediment << c.bathy << c.cards;
    EXPECT_EQ(m.flwav.DEPWAVE0.allocated(), c.start_depths) << c.sediment << c.bathy << c.cards;
    if (c.start_depths) {
      EXPECT_EQ(m.flwav.DEPWAVE0(2, 3), 1.0f + 2 + 30);
    }
  }
}

TEST(SteerInit, a_wave_grid_field_reaches_the_flow_cells_by_the_stored_stencils) {
  Model m = flow_cells();
  first_wave_run(m, 3, 2);
  STEER_INIT(m);
  Array2<float> wave(3, 2);
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) wave(i, j) = static_cast<float>(10 * i + j);
  // Cell 1 midway between the four points of (1, 1); cell 2 on point (3, 2), whose
  // stencil is clipped to the grid; the rest have no weight.
  WAVE_FLOWGRID_DEF& w = m.wavfl;
  w.IJWAVCELL(1, 1) = 1;
  w.IJWAVCELL(2, 1) = 1;
  for (int k = 1; k <= 4; ++k) w.COEFINTP_WAVFL(k, 1) = 0.25f;
  w.IJWAVCELL(1, 2) = 3;
  w.IJWAVCELL(2, 2) = 2;
  w.COEFINTP_WAVFL(1, 2) = 1.0f;
  Array1<float> flow(6, 7.0f), fx(6, 0.0f), fy(6, 0.0f);
  INTERP_SCAL_WAVFL(m, wave, flow);
  EXPECT_FLOAT_EQ(flow(1), (11 + 21 + 22 + 12) / 4.0f);
  EXPECT_FLOAT_EQ(flow(2), 32.0f);
  EXPECT_EQ(flow(5), -999.0f);
  INTERP_VEC_WAVFL(m, wave, wave, fx, fy);
  EXPECT_FLOAT_EQ(fx(1), flow(1));
  EXPECT_FLOAT_EQ(fy(2), 32.0f);
}
