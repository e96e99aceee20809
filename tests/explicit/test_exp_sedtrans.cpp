// Single-size sediment of the explicit Cartesian step on small fixtures: the Lund-VORK
// load against a second transcription of the published formula, the wave number
// against the exact dispersion relation, the Watanabe rate under waves by hand, the
// donor-cell bed change, the morphology update, the clocks, the dry check,
// avalanching, the hard bottom, the A-D exchange and the cohesive rates, depth table
// and boundary series.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "explicit/exp_sedtrans.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tables.h"
#include "explicit/exp_test_grids.h"
#include "explicit/lundvork_reference.h"
#include "input/list_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr double G = 9.81;

// A closed nx by ny basin of h metre cells, `depth` deep, still water at 0 m, set up
// for the single-size step with sand of diameter d (m); cell (i, j) from the
// south-west is (j - 1) nx + i.
std::unique_ptr<Model> basin(int nx, int ny, float h, float depth, float d = 0.0003f) {
  auto m = exp_cart_basin(nx, ny, h, depth);
  Model& r = *m;
  const int nd = r.geo.NCELLSD;
  r.flow.IWET.allocate(nd, 1);
  for (int i = 1; i <= nd; ++i) r.exp.ETAN(i) = r.flow.ETA(i);
  EXP_TRANSPORT_DEF& t = r.exptrans;
  for (Array1<float>* a : {&t.QSX, &t.QSY, &t.BED}) a->allocate(nd, 0.0f);
  r.sed.D50.allocate(nd, d);
  r.sed.QTX.allocate(nd, 0.0f);
  r.sed.QTY.allocate(nd, 0.0f);
  r.sed.ZBREST.allocate(nd, 0.0f);
  r.exp.st_on = true;
  r.exp.porfac = 1.0f / 0.6f;
  r.exp.iripple = 1;
  return m;
}

int cell(int nx, int i, int j) { return (j - 1) * nx + i; }

// A uniform current (u, v) over a basin: face discharges u h and v h on every face
// between active cells.
void current(Model& r, float u, float v) {
  const GEO_DEF& g = r.geo;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const float h = r.exp.ETAN(i) - g.ZB(i);
    r.exp.QXN(i) = r.exp.QX(i) = u * h;
    r.exp.QYN(i) = r.exp.QY(i) = v * h;
  }
  for (int i = g.NCELLS + 1; i <= g.NCELLSD; ++i) {
    const int c = r.exp.LINKTODUMMIES(i - g.NCELLS);
    const float h = r.exp.ETAN(c) - g.ZB(c);
    r.exp.QXN(i) = r.exp.QX(i) = u * h;
    r.exp.QYN(i) = r.exp.QY(i) = v * h;
  }
}

void expect_rel(double got, double want, double rel, const std::string& what) {
  EXPECT_NEAR(got, want, rel * std::fabs(want) + 1e-300) << what;
}

}  // namespace

TEST(ExpSedLoad, lund_vork_matches_a_second_transcription_of_the_formula) {
  struct Case {
    double H, T, U, h, phi, d50;
    int bedform;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.8, 4.0, 0.0, 0.0003, 1},    // current alone
      {1.0, 8.0, 0.5, 2.0, 0.3, 0.0003, 1},    // waves and current at an angle
      {2.0, 10.0, 1.2, 6.0, 1.2, 0.0002, 1},
      {0.8, 5.0, 0.3, 1.5, 2.5, 0.0005, 1},
      {0.3, 4.0, 0.05, 3.0, 0.0, 0.0003, 1},   // high mobility: few wave ripples
      {1.0, 8.0, 0.5, 2.0, 0.3, 0.0003, 0},    // no ripple roughness
      {1.5, 7.0, 0.0, 3.0, 0.0, 0.0003, 1},    // waves over still water
      {0.0, 0.0, 0.0, 3.0, 0.0, 0.0003, 1},    // still cell: no load, the mixing floor
      {0.0, 0.0, 0.1, 5.0, 0.0, 0.0003, 1},    // below the threshold
  };
  const double rho = 1025.0, rhos = 2650.0, nu = 1.0e-6;
  for (const Case& c : cases) {
    const double Db = c.T > 0.0 ? 40.0 : 0.0;
    LUNDVORK_RESULT r;
    r.F = -7.0;  // kept where the suspended load is not evaluated
    LUNDVORK_(G, c.H, c.T, Db, c.U, c.h, c.d50, c.phi, nu, rho, rhos, c.bedform, r);
    const LvRef ref = lundvork_reference(G, c.H, c.T, Db, c.U, c.h, c.d50, c.phi, nu, rho, rhos, c.bedform, -7.0);
    const std::string w = "U " + std::to_string(c.U) + " h " + std::to_string(c.h) + " H " + std::to_string(c.H) +
                          " T " + std::to_string(c.T) + " bedform " + std::to_string(c.bedform);
    expect_rel(r.qb, ref.qb, 1e-4, "qb " + w);
    expect_rel(r.qs, ref.qs, 1e-4, "qs " + w);
    expect_rel(r.F, ref.F, 1e-4, "F " + w);
    expect_rel(r.cR, ref.cR, 1e-4, "cR " + w);
    expect_rel(r.ws, ref.ws, 1e-4, "ws " + w);
    expect_rel(r.taucr, ref.taucr, 1e-4, "taucr " + w);
    expect_rel(r.eps, ref.eps, 1e-4, "eps " + w);
    expect_rel(r.fc, ref.fc, 1e-4, "fc " + w);
    expect_rel(r.fw, ref.fw, 1e-4, "fw " + w);
    expect_rel(r.usc, ref.usc, 1e-4, "u*c " + w);
    expect_rel(r.usw, ref.usw, 1e-4, "u*w " + w);
    expect_rel(r.taucwm1, ref.taucwm1, 1e-4, "tau'cw,m " + w);
    expect_rel(r.taucwmax1, ref.taucwmax1, 1e-4, "tau'cw,max " + w);
    if (c.U == 0.0 && c.T == 0.0) {
      EXPECT_EQ(r.qb, 0.0);
      EXPECT_EQ(r.qs, 0.0);
      EXPECT_EQ(r.cR, 0.0);
    }
  }
  // The current-alone case moves sand, and the slow one does not.
  LUNDVORK_RESULT a, b;
  LUNDVORK_(G, 0, 0, 0, 0.8, 4.0, 0.0003, 0, nu, rho, rhos, 1, a);
  LUNDVORK_(G, 0, 0, 0, 0.1, 5.0, 0.0003, 0, nu, rho, rhos, 1, b);
  EXPECT_GT(a.qb, 0.0);
  EXPECT_GT(a.qs, 0.0);
  EXPECT_EQ(b.qb, 0.0);
}

TEST(ExpSedLoad, the_wave_number_follows_the_exact_dispersion_relation) {
  const double two_pi = 2.0 * static_cast<double>(3.14159274f);
  const double h = 10.0;
  for (double kh : {0.02, 0.1, 0.5, 1.0, 2.0, 3.8, 8.0}) {
    const double k = kh / h, om = std::sqrt(G * k * std::tanh(kh));
    const LINEAR_WAVE w = DISPD(G, two_pi / om, h);
    // The ninth-degree approximation is good to 1e-4 (its worst, 8e-5, near kh = 3.8).
    EXPECT_NEAR(w.k, k, 1e-4 * k) << "kh " << kh;
    const double n = 0.5 * (1.0 + 2.0 * kh / std::sinh(2.0 * kh));
    EXPECT_NEAR(w.n, n, 1e-4 * n) << "kh " << kh;
    EXPECT_NEAR(w.Cg, n * om / k, 2e-4 * n * om / k) << "kh " << kh;
  }
}

TEST(ExpSedRates, watanabe_under_waves_takes_the_uncapped_wave_friction_and_the_cells_threshold) {
  // 3 m of water, 0.6 m/s east, 0.3 mm sand; waves 1 m, 8 s, 60 m long at 30 degrees.
  for (bool card_threshold : {false, true}) {
    auto m = basin(3, 3, 20.0f, 3.0f);
    Model& r = *m;
    r.exp.waves_on = true;
    r.exp.wat_on = true;
    const double rho = r.flow.RHOW, rhos = r.sed.SEDIMENT_DENSITY, A = 0.5;
    r.exp.wat_rho8 = rho / 8.0;
    r.exp.wat_rho2 = rho / 2.0;
    r.exp.wat_2pi = 2.0 * static_cast<double>(3.14159274f);
    r.exp.wat_a0 = A / (rho * G);
    r.exp.thetacr_card = card_threshold ? 0.08f : -1.0f;
    WAVE_FLOWGRID_DEF& w = r.wavfl;
    const int nd = r.geo.NCELLSD;
    w.WHGT.allocate(nd, 1.0f);
    w.WPER.allocate(nd, 8.0f);
    w.WLEN.allocate(nd, 60.0f);
    w.WANG.allocate(nd, 0.5235988f);
    w.WAVEDISS.allocate(nd, 0.0f);
    current(r, 0.6f, 0.0f);
    ST_WATANABE(r);
    // By hand: ks = 2.5 d, fc = 0.24 / log10(12 h/ks)^2, tau_c = rho/8 fc U^2;
    // Uw = pi H / (T sinh(2 pi h/L)), A = T Uw / 2 pi, fw = exp(5.5 (A/ks)^-0.2 - 6.3)
    // (A/ks about 300, fw about 0.059: no cap of 0.3 reached, none applied);
    // tau = tau_c (1 + 1.2 (tau_w/(tau_c + tau_w))^3.2).
    const double d = 0.0003, h = 3.0, U = 0.6, ks = 2.5 * d;
    const double fc = 0.24 / std::pow(std::log10(12.0 * h / ks), 2.0);
    const double tauc = rho / 8.0 * fc * U * U;
    const double Uw = M_PI * 1.0 / (8.0 * std::sinh(2.0 * M_PI * h / 60.0));
    const double Aw = 8.0 * Uw / (2.0 * M_PI);
    const double fw = std::exp(5.5 * std::pow(Aw / ks, -0.2) - 6.3);
    const double tauw = rho / 2.0 * fw * Uw * Uw;
    const double tau = tauc * (1.0 + 1.2 * std::pow(tauw / (tauc + tauw), 3.2));
    const double nu = r.flow.VISKIN;
    const double dstar = d * std::cbrt((rhos / rho - 1.0) * G / (nu * nu));
    const double theta = card_threshold ? 0.08 : 0.3 / (1.0 + 1.2 * dstar) + 0.055 * (1.0 - std::exp(-0.02 * dstar));
    const double taucr = (rhos - rho) * G * theta * d;
    const double q = A * std::max(tau - taucr, 0.0) * U / (rho * G);
    ASSERT_GT(q, 0.0);
    const int c = cell(3, 2, 2);
    EXPECT_NEAR(r.exptrans.QSX(c), q, 0.01 * q) << card_threshold;
    EXPECT_NEAR(r.exptrans.QSY(c), 0.0f, 1e-6 * q);
  }
}

TEST(ExpSedRates, watanabe_gives_no_rate_where_its_formulas_have_no_meaning) {
  auto m = basin(3, 1, 20.0f, 3.0f);
  Model& r = *m;
  r.exp.wat_rho8 = r.flow.RHOW / 8.0;
  r.exp.wat_a0 = 0.5 / (r.flow.RHOW * G);
  r.exp.wat_2pi = 2.0 * M_PI;
  r.exp.wat_rho2 = r.flow.RHOW / 2.0;
  current(r, 1.0f, 0.0f);
  // A bed above 12 h / ks = 1: the log law has no meaning.
  r.sed.D50(1) = 20.0f;
  // Under waves, a cell without a period.
  r.exp.waves_on = true;
  const int nd = r.geo.NCELLSD;
  for (Array1<float>* a : {&r.wavfl.WHGT, &r.wavfl.WPER, &r.wavfl.WLEN, &r.wavfl.WANG, &r.wavfl.WAVEDISS})
    a->allocate(nd, 1.0f);
  r.wavfl.WPER(2) = 0.0f;
  r.wavfl.WLEN.fill(40.0f);
  ST_WATANABE(r);
  EXPECT_EQ(r.exptrans.QSX(1), 0.0f);
  EXPECT_EQ(r.exptrans.QSX(2), 0.0f);
  EXPECT_GT(r.exptrans.QSX(3), 0.0f);  // the ordinary cell moves sand
}

TEST(ExpSedRates, lund_vork_limits_the_wave_height_and_weights_its_loads) {
  auto m = basin(3, 1, 20.0f, 2.0f);
  Model& r = *m;
  r.exp.waves_on = true;
  const int nd = r.geo.NCELLSD;
  r.wavfl.WHGT.allocate(nd, 5.0f);  // above 0.7 h = 1.4 m
  r.wavfl.WPER.allocate(nd, 8.0f);
  r.wavfl.WANG.allocate(nd, 0.0f);
  r.wavfl.WAVEDISS.allocate(nd, -30.0f);
  current(r, 0.0f, 0.7f);
  r.flow.IWET(3) = 0;
  const double rho = r.flow.RHOW, rhos = r.sed.SEDIMENT_DENSITY;
  // The current is along y, the waves along x: the angle is pi/2.
  const LvRef ref = lundvork_reference(G, 0.7 * 2.0, 8.0, 30.0, 0.7, 2.0, 0.0003, M_PI / 2, 1e-6, rho, rhos, 1, 0.0);
  struct Case {
    float fs, fb;
    double want;
  };
  const Case cases[] = {{1.0f, 1.0f, ref.qs + ref.qb}, {1.0f, 0.0f, ref.qs}, {0.0f, 1.0f, ref.qb}};
  for (const Case& c : cases) {
    r.sed.SUSP_LOAD_SCALE_FACTOR = c.fs;
    r.sed.BED_LOAD_SCALE_FACTOR = c.fb;
    ST_LUNDVORK(r);
    EXPECT_NEAR(r.exptrans.QSY(2), c.want, 1e-4 * c.want) << c.fs << " " << c.fb;
    EXPECT_NEAR(r.exptrans.QSX(2), 0.0, 1e-6 * c.want);
    EXPECT_EQ(r.exptrans.QSY(3), 0.0f);  // a dry cell moves nothing
  }
}

TEST(ExpSedBed, donor_cell_bed_change_by_the_numbers) {
  // 0.001 m2/s east for 60 s out of a 20 m cell: 0.06 m2, 0.003 m off the cell, onto a
  // 20 m neighbour 0.003 m, onto a 10 m neighbour 0.006 m.
  for (float dx_east : {20.0f, 10.0f}) {
    auto m = basin(3, 1, 20.0f, 3.0f);
    Model& r = *m;
    r.geo.DX(2) = dx_east;
    r.exptrans.tsed = 60.0f;
    r.exptrans.QSX(1) = 0.001f;
    ST_BED_CHANGES_3(r);
    EXPECT_NEAR(r.exptrans.BED(1), -0.003f, 1e-8f);
    EXPECT_NEAR(r.exptrans.BED(2), 0.06f / dx_east, 1e-8f);
    EXPECT_EQ(r.exptrans.BED(3), 0.0f);
  }
  // The slope factor: 0.5 m lower downstream over 10 m with coefficient 0.1 gives
  // 1.005; far enough uphill it is 0, never negative.
  struct Slope {
    float zb_down;
    float factor;
  };
  for (const Slope& s : {Slope{-3.5f, 1.005f}, Slope{+120.0f, 0.0f}}) {
    auto m = basin(2, 1, 10.0f, 3.0f);
    Model& r = *m;
    r.geo.ZB(2) = s.zb_down;
    r.exp.bslope = 0.1;
    r.exptrans.tsed = 1.0f;
    r.exptrans.QSX(1) = 0.01f;
    ST_BED_CHANGES_3(r);
    EXPECT_NEAR(r.exptrans.QSX(1), 0.01f * s.factor, 1e-8f) << s.zb_down;
    EXPECT_NEAR(r.exptrans.BED(2), 0.01f * s.factor / 10.0f, 1e-9f) << s.zb_down;
  }
  // With A-D, settling less pick-up over the interval: 1e-5 m/s for 50 s is +5e-4 m.
  {
    auto m = basin(2, 1, 10.0f, 3.0f);
    Model& r = *m;
    r.exp.ad_on = true;
    r.exptrans.ADSS.allocate(r.geo.NCELLSD);
    r.exptrans.ADSS(1).DEPO = 1.5e-5f;
    r.exptrans.ADSS(1).EROS = 0.5e-5f;
    r.exptrans.tsed = 50.0f;
    ST_BED_CHANGES_3(r);
    EXPECT_NEAR(r.exptrans.BED(1), 5e-4f, 1e-9f);
    EXPECT_EQ(r.exptrans.BED(2), 0.0f);
  }
  // A cell against the wall neither loses nor passes anything towards it.
  auto m = basin(2, 1, 10.0f, 3.0f);
  Model& r = *m;
  r.exptrans.tsed = 10.0f;
  r.exptrans.QSX(2) = 0.01f;
  r.exptrans.QSY(1) = -0.02f;
  ST_BED_CHANGES_3(r);
  EXPECT_EQ(r.exptrans.BED(1), 0.0f);
  EXPECT_EQ(r.exptrans.BED(2), 0.0f);
}

TEST(ExpSedBed, water_level_boundary_cells_lose_outflow_and_keep_inflow) {
  // Three cells in a row; the east cell is a water-level boundary cell (ACTIVE column 3
  // off). Outflow through its open side leaves the grid; inflow from outside brings
  // nothing, and passes nothing on.
  struct Case {
    float q;
    float bed_boundary, bed_inner;
  };
  const Case cases[] = {{0.01f, -0.01f, 0.0f}, {-0.01f, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    auto m = basin(3, 1, 10.0f, 3.0f);
    Model& r = *m;
    r.exp.ACTIVE(3, 3) = 0;
    r.exptrans.tsed = 10.0f;
    r.exptrans.QSX(3) = c.q;
    ST_BED_CHANGES_3(r);
    EXPECT_NEAR(r.exptrans.BED(3), c.bed_boundary, 1e-9f) << c.q;
    EXPECT_EQ(r.exptrans.BED(2), c.bed_inner) << c.q;
  }
}

TEST(ExpSedBed, morphology_moves_the_bed_by_the_porosity_and_keeps_a_film) {
  auto m = basin(3, 1, 10.0f, 3.0f);
  Model& r = *m;
  r.sed.MORPH_ACCEL_FACTOR = 1.0f;
  r.exp.hdry = 0.05f;
  EXP_TRANSPORT_DEF& t = r.exptrans;
  // 0.006 m of grains with porosity 0.4 is 0.01 m of bed; in a mound of pore fraction
  // 0.5 twice that; a deposit that leaves less than 0.1 hmin lifts the level.
  t.BED(1) = 0.006f;
  t.BED(2) = 0.006f;
  t.BED(3) = 3.0f * 0.6f;
  RM_CELL_LIST& rm = r.expstruct.RMS;
  r.expstruct.rm_on = true;
  rm.N = 1;
  rm.CELLS.allocate(1, 2);
  rm.POR.allocate(1, 0.5f);
  // The suspended contents stay as the water volumes change.
  r.exp.ad_on = t.cohes_on = true;
  t.ADSS.allocate(r.geo.NCELLSD);
  t.COHES.allocate(r.geo.NCELLSD);
  for (int i = 1; i <= 3; ++i) {
    t.ADSS(i).CONC = t.COHES(i).CONC = 1e-3f;
    t.ADSS(i).VOL = 300.0f;
    t.COHES(i).VOL = 300.0;
  }
  ST_MORPHOLOGY(r);
  for (int i = 1; i <= 3; ++i) {
    const double v = (static_cast<double>(r.exp.ETAN(i)) - r.geo.ZB(i)) * 100.0;
    EXPECT_NEAR(t.ADSS(i).VOL, v, 1e-5 * v) << i;
    EXPECT_NEAR(t.COHES(i).VOL, v, 1e-5 * v) << i;
    EXPECT_NEAR(t.ADSS(i).CONC * t.ADSS(i).VOL, 0.3, 0.3e-5) << i;
    EXPECT_NEAR(t.COHES(i).CONC * t.COHES(i).VOL, 0.3, 0.3e-5) << i;
  }
  EXPECT_NEAR(r.geo.ZB(1), -3.0f + 0.01f, 1e-6f);
  EXPECT_NEAR(r.geo.ZB(2), -3.0f + 0.02f, 1e-6f);
  EXPECT_NEAR(r.geo.ZB(3), 0.0f, 1e-5f);
  EXPECT_NEAR(r.exp.ETAN(3), r.geo.ZB(3) + 0.005f, 1e-7f);
  EXPECT_EQ(r.exp.ETAN(1), 0.0f);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(t.BED(i), 0.0f);
  for (int k = 1; k <= r.geo.NCELLSD - r.geo.NCELLS; ++k)
    EXPECT_EQ(r.geo.ZB(r.geo.NCELLS + k), r.geo.ZB(r.exp.LINKTODUMMIES(k)));
}

TEST(ExpSedStep, the_clocks_run_the_sub_step_and_the_morphology_at_their_intervals) {
  // dt 2 s: the sediment sub-step at 6 s runs in steps 3, 6, 9; the morphology at 12 s
  // in steps 6 and 12, after the sub-step; at 0 s in every step; a morphology interval
  // that is not a number never runs it.
  struct Case {
    float dtmorph;
    std::vector<int> morph_steps;
  };
  const Case cases[] = {{12.0f, {6, 12}}, {0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                        {std::numeric_limits<float>::quiet_NaN(), {}}};
  for (const Case& c : cases) {
    auto m = basin(3, 1, 10.0f, 3.0f);
    Model& r = *m;
    r.exp.lund_on = true;
    r.exp.dtexp = 2.0f;
    r.exp.dtsed = 6.0f;
    r.exp.dtmorph = c.dtmorph;
    std::vector<int> sub, morph;
    for (int step = 1; step <= 12; ++step) {
      r.exptrans.BED(1) = 0.0006f;
      r.sed.QTX(1) = -1.0f;
      UPDATE_SEDTRANS(r);
      if (r.sed.QTX(1) != -1.0f) sub.push_back(step);
      if (r.exptrans.BED(1) == 0.0f) morph.push_back(step);
    }
    EXPECT_EQ(sub, (std::vector<int>{3, 6, 9, 12})) << c.dtmorph;
    EXPECT_EQ(morph, c.morph_steps) << c.dtmorph;
  }
  // Without a single-size formulation neither clock moves.
  auto m = basin(3, 1, 10.0f, 3.0f);
  m->exp.st_on = false;
  m->exp.dtexp = 2.0f;
  UPDATE_SEDTRANS(*m);
  EXPECT_EQ(m->exptrans.tsed, 0.0f);
  EXPECT_EQ(m->exptrans.tmorph, 0.0f);
}

TEST(ExpSedStep, cell_velocities_and_the_dry_neighbour_check) {
  auto m = basin(3, 3, 10.0f, 2.0f);
  Model& r = *m;
  const int c = cell(3, 2, 2);
  // No discharge: CDX keeps the offset 1e-10 / h, CDY is 0.
  UPDATE_Q_FORSEDTRANS(r);
  EXPECT_FLOAT_EQ(r.exp.CDX(c), 1e-10f / 2.0f);
  EXPECT_EQ(r.exp.CDY(c), 0.0f);
  r.exp.QXN(c) = 0.4f;
  r.exp.QXN(r.geo.CELL2CELL(2, c)) = 0.8f;
  r.exp.QYN(c) = -0.2f;
  UPDATE_Q_FORSEDTRANS(r);
  EXPECT_FLOAT_EQ(r.exp.CDX(c), 0.3f);
  EXPECT_FLOAT_EQ(r.exp.CDY(c), -0.05f);

  // Only the neighbour the rate points to counts.
  struct Case {
    float q;
    int dry_slot;  // 0: none
    float want;
  };
  const Case cases[] = {{0.0f, 4, 0.0f},  {-0.1f, 4, 0.0f}, {0.1f, 4, 0.1f},
                        {0.1f, 2, 0.0f},  {-0.1f, 2, -0.1f}, {-0.1f, 0, -0.1f}};
  for (const Case& k : cases) {
    r.flow.IWET.fill(1);
    r.flow.IWET(c) = 0;  // the cell's own flag plays no part
    if (k.dry_slot) r.flow.IWET(r.geo.CELL2CELL(k.dry_slot, c)) = 0;
    r.exptrans.QSX(c) = k.q;
    r.exptrans.QSY(c) = k.q;
    if (k.dry_slot) r.flow.IWET(r.geo.CELL2CELL(k.dry_slot == 4 ? 3 : 1, c)) = 0;
    ST_WET_DRY_CHECK(r);
    EXPECT_EQ(r.exptrans.QSX(c), k.want) << k.q << " " << k.dry_slot;
    EXPECT_EQ(r.exptrans.QSY(c), k.want) << k.q << " " << k.dry_slot;
  }
}

TEST(ExpSedStep, avalanching_moves_only_the_excess_slope_at_most_the_rate) {
  // Two cells of 10 m, critical slope 0.5, rate limit 0.01 m2/s.
  struct Case {
    float dz;          // ZB(west) - ZB(east)
    bool west_wet, east_wet;
    float west, east;  // rates added
  };
  const Case cases[] = {
      {5.0f, true, true, 0.0f, 0.0f},        // exactly critical: nothing
      {5.05f, true, true, 0.005f, 0.0f},     // excess 0.005
      {8.0f, false, true, 0.01f, 0.0f},      // excess 0.3, limited; one wet cell suffices
      {-5.05f, true, true, 0.0f, -0.005f},   // the east cell is higher: rate west in it
      {8.0f, false, false, 0.0f, 0.0f},      // both dry
  };
  for (const Case& c : cases) {
    auto m = basin(2, 1, 10.0f, 10.0f);
    Model& r = *m;
    r.sed.REPOSE_ANGLE = 0.5f;
    r.exptrans.avalrate = 0.01f;
    r.geo.ZB(1) = -10.0f + c.dz;
    r.geo.ZB(2) = -10.0f;
    for (int k = 1; k <= r.geo.NCELLSD - r.geo.NCELLS; ++k)
      r.geo.ZB(r.geo.NCELLS + k) = r.geo.ZB(r.exp.LINKTODUMMIES(k));
    r.flow.IWET.fill(0);
    r.flow.IWET(1) = c.west_wet;
    r.flow.IWET(2) = c.east_wet;
    ST_AVALANCHE(r);
    EXPECT_NEAR(r.exptrans.QSX(1), c.west, 1e-5f) << c.dz;
    EXPECT_NEAR(r.exptrans.QSX(2), c.east, 1e-5f) << c.dz;
    EXPECT_EQ(r.exptrans.QSY(1), 0.0f);
  }
}

namespace {

// A 3 x 1 basin 3 m deep, the bed at factor 1, a hard bottom 0.05 m below the bed of
// cell 2, 60 s of the sediment clock.
std::unique_ptr<Model> hard_basin(bool on) {
  auto m = basin(3, 1, 10.0f, 3.0f);
  SED_DEF& s = m->sed;
  s.MORPH_ACCEL_FACTOR = 1.0f;
  s.NHARD = 1;
  s.IDHARD.allocate(1, 2);
  s.HARDBED.allocate(1, -3.05f);
  m->exptrans.hardbottom_on = on;
  m->exptrans.tsed = 60.0f;
  return m;
}

}  // namespace

TEST(ExpSedStep, the_hard_bottom_stops_rates_that_would_cut_below_it) {
  // Hard bottom 0.05 m below a bed at -3 m; 0.001 m2/s for 60 s out of 10 m cells with
  // the porosity factor 1/0.6 lowers the bed by up to 0.01 m: allowed; 0.01 m2/s by up to
  // 0.1 m: stopped. Without a hard-bottom dataset nothing is stopped.
  struct Case {
    bool on;
    float q, want;
  };
  for (const Case& c : {Case{true, 0.001f, 0.001f}, Case{true, 0.01f, 0.0f}, Case{false, 0.01f, 0.01f}}) {
    auto m = hard_basin(c.on);
    Model& r = *m;
    r.exptrans.QSX(2) = c.q;
    r.exptrans.QSY(2) = 0.0f;
    ST_HARDBOTTOM(r);
    EXPECT_EQ(r.exptrans.QSX(2), c.want) << c.on << " " << c.q;
  }
}

TEST(ExpSedStep, the_hard_bottom_stops_a_de_and_cohesive_pick_up_that_would_cut_below_it) {
  // The same bed and hard bottom: a pick-up of 1e-4 m/s of grains for 60 s lowers the
  // bed by 0.01 m (allowed), 1e-3 m/s by 0.1 m (stopped, though the gathered change is
  // still nil: the cell went 0.05 m through its hard bottom when only that was looked
  // at); a gathered change that already lies below stops any pick-up.
  struct Case {
    float bed, eros, want;
  };
  for (const Case& c : {Case{0.0f, 1.0e-4f, 1.0e-4f}, Case{0.0f, 1.0e-3f, 0.0f}, Case{-0.04f, 1.0e-4f, 0.0f}}) {
    auto m = hard_basin(true);
    Model& r = *m;
    EXP_TRANSPORT_DEF& t = r.exptrans;
    t.BED(2) = c.bed;
    t.ADSS.allocate(r.geo.NCELLSD);
    t.COHES.allocate(r.geo.NCELLSD);
    t.ADSS(2).EROS = t.COHES(2).EROS = c.eros;
    t.QSX(2) = t.QSY(2) = 0.0f;
    ST_HARDBOTTOM_AD(r);
    ST_HARDBOTTOM_COHES(r);
    EXPECT_EQ(t.ADSS(2).EROS, c.want) << c.bed << " " << c.eros;
    EXPECT_EQ(t.COHES(2).EROS, c.want) << c.bed << " " << c.eros;
  }
}

TEST(ExpSedStep, a_de_bed_exchange_and_its_settling_limit) {
  // A-D in 2 m of still water: no bed load, no pick-up without a current, deposition
  // of the concentration at ws h / F, at most 0.99 of the suspension per interval.
  auto m = basin(3, 1, 10.0f, 2.0f);
  Model& r = *m;
  r.exptrans.ADSS.allocate(r.geo.NCELLSD);
  for (int i = 1; i <= 3; ++i) r.exptrans.ADSS(i).CONC = 1e-4f;
  r.flow.VIS.fill(0.7f);
  r.flow.IWET(3) = 0;
  const double rho = r.flow.RHOW, rhos = r.sed.SEDIMENT_DENSITY;
  for (float Ts : {1.0e-5f, 60.0f}) {
    r.exptrans.tsed = Ts;
    ST_ADEQ(r);
    const LvRef ref = lundvork_reference(G, 0, 0, 0, 1e-10 / 2.0, 2.0, 0.0003, 0, 1e-6, rho, rhos, 1, 0.0);
    const double rate = ref.ws * Ts >= ref.F ? 0.99 * 2.0 / Ts : ref.ws * 2.0 / ref.F;
    EXPECT_NEAR(r.exptrans.ADSS(2).DEPO, rate * 1e-4, 1e-4 * rate * 1e-4) << Ts;
    EXPECT_EQ(r.exptrans.ADSS(2).EROS, 0.0f);
    EXPECT_FLOAT_EQ(r.exptrans.ADSS(2).MIX, 1.0f);  // the eddy viscosity over 0.7
    EXPECT_EQ(r.exptrans.ADSS(3).DEPO, 0.0f);       // a dry cell exchanges nothing
  }
}

TEST(ExpSedStep, a_de_output_adds_the_suspended_load_of_the_start_of_step_discharges) {
  // 1e-4 of sand in 0.8 m2/s (the mean of the cell's two x faces of the old level):
  // 0.265 kg/m3 carried at 0.212 kg/m/s, beside a bed load of 1e-5 m2/s (0.0265 kg/m/s).
  auto m = basin(3, 1, 10.0f, 2.0f);
  Model& r = *m;
  const int nd = r.geo.NCELLSD;
  r.exptrans.ADSS.allocate(nd);
  r.sed.CT.allocate(nd, 0.0f);
  r.sed.RS.allocate(nd, 0.0f);
  r.out.OUT_FRAC_SUSP = true;
  r.exptrans.ADSS(2).CONC = 1e-4f;
  r.exp.QX(2) = 0.6f;
  r.exp.QX(3) = 1.0f;
  r.exp.QXN(2) = r.exp.QXN(3) = 5.0f;  // the new discharges play no part
  r.exptrans.QSX(2) = 1e-5f;
  ADSS_PREP_FOR_OUTPUT(r);
  const double rhos = 2650.0, ct = 1e-4 * rhos, sx = 0.8 * ct, qt = 1e-5 * rhos + sx;
  EXPECT_NEAR(r.sed.CT(2), ct, 1e-6 * ct);
  EXPECT_NEAR(r.sed.QTX(2), qt, 1e-6 * qt);
  EXPECT_NEAR(r.sed.RS(2), sx / qt, 1e-6);
  // A cell without load has no suspended share.
  EXPECT_EQ(r.sed.QTX(1), 0.0f);
  EXPECT_EQ(r.sed.RS(1), 0.0f);
}

namespace {

// A basin of three 10 m cells, 2 m deep, for the cohesive rates: records of 200 m3 and
// the constants of the set-up.
std::unique_ptr<Model> cohesive_basin() {
  auto m = basin(3, 1, 10.0f, 2.0f);
  Model& r = *m;
  EXP_TRANSPORT_DEF& t = r.exptrans;
  t.COHES.allocate(r.geo.NCELLSD);
  for (int i = 1; i <= r.geo.NCELLSD; ++i) t.COHES(i).VOL = 200.0;
  t.cohes_on = true;
  t.cohes_difffac = 1.0f;
  r.exp.wat_rho8 = static_cast<double>(r.flow.RHOW / 8.0f);
  r.exp.wat_rho2 = static_cast<double>(r.flow.RHOW / 2.0f);
  r.exp.wat_2pi = 2.0 * static_cast<double>(3.14159274f);
  return m;
}

}  // namespace

TEST(ExpSedCohesive, thresholds_settling_and_mixing_by_the_numbers) {
  // The current stress in 2 m at speed U: f rho/8 U^2 with f = 0.24/log10(12 h/1e-4)^2.
  const double h = 2.0, rho = 1025.0, f = 0.24 / std::pow(std::log10(12.0 * h / 1e-4), 2.0);
  const auto tauc = [&](double U) { return f * rho / 8.0 * U * U; };
  struct Case {
    const char* what;
    float U, tce, tcd, conc, wmax, cw, cp, T;
    double ero, depo;
  };
  const double M = 2e-4;
  const Case cases[] = {
      // Still water: no stress; a deposition threshold of 0 deposits.
      {"at the peak", 0.0f, 1.0f, 0.0f, 1e-3f, 1e-3f, 1e-3f, 1e-3f, 10.0f, 0.0, 1e-3 * 1e-3},
      {"half-way down the peak", 0.0f, 1.0f, 0.0f, 1.5e-3f, 1e-3f, 1e-3f, 1e-3f, 10.0f, 0.0, 0.5e-3 * 1.5e-3},
      {"outside the peak", 0.0f, 1.0f, 0.0f, 2e-3f, 1e-3f, 1e-3f, 1e-3f, 10.0f, 0.0, 0.0},
      {"no peak width", 0.0f, 1.0f, 0.0f, 1e-3f, 1e-3f, 0.0f, 1e-3f, 10.0f, 0.0, 0.0},
      {"no concentration", 0.0f, 1.0f, 0.0f, 0.0f, 1e-3f, 1e-3f, 0.0f, 10.0f, 0.0, 0.0},
      // A stress equal to the erosion threshold does not erode.
      {"at the erosion threshold", 0.0f, 0.0f, -1.0f, 1e-3f, 1e-3f, 1e-3f, 1e-3f, 10.0f, 0.0, 0.0},
      // 0.5 m/s: about 0.27 Pa.
      {"erosion", 0.5f, 0.1f, 0.05f, 1e-3f, 1e-3f, 1e-3f, 1e-3f, 10.0f, M * (tauc(0.5) - 0.1), 0.0},
      {"between the thresholds", 0.5f, 0.1f, 0.5f, 1e-3f, 1e-3f, 1e-3f, 1e-3f, 10.0f, 0.0, 1e-3 * 1e-3},
      // Fast settling over a long interval: 0.99 of the content h C over T.
      {"deposition limit", 0.0f, 1.0f, 0.0f, 1e-3f, 1.0f, 1e-3f, 1e-3f, 100.0f, 0.0, 0.99 * 2.0 * 1e-3 / 100.0},
  };
  for (const Case& c : cases) {
    auto m = cohesive_basin();
    Model& r = *m;
    EXP_TRANSPORT_DEF& t = r.exptrans;
    current(r, c.U, 0.0f);
    t.cohes_e = static_cast<float>(M);
    t.cohes_wsmax = c.wmax;
    t.cohes_cmax = c.cw;
    t.cohes_cpeak = c.cp;
    t.tsed = c.T;
    for (int i = 1; i <= 3; ++i) {
      t.COHES(i).CONC = c.conc;
      t.COHES(i).TCRITE = c.tce;
      t.COHES(i).TCRITD = c.tcd;
    }
    ST_COHESIVE(r);
    const COHES_RECORD& x = t.COHES(2);
    expect_rel(x.TAU, tauc(c.U), 1e-5, std::string(c.what) + " stress");
    expect_rel(x.EROS, c.ero, 1e-5, std::string(c.what) + " erosion");
    expect_rel(x.DEPO, c.depo, 1e-5, std::string(c.what) + " deposition");
    // The current's mixing grows with the speed: 5.93 sqrt(f/8) |U| h.
    expect_rel(x.MIX, 5.93 * std::sqrt(f / 8.0) * c.U * h, 1e-5, std::string(c.what) + " mixing");
  }

  // Waves 3 m high in 2 m of still water, 6 s and 40 m long: the wave stress of the
  // orbital velocity and the mixing of waves alone, their weight (H/h)^3 held at 1.
  auto m = cohesive_basin();
  Model& r = *m;
  r.exp.waves_on = true;
  WAVE_FLOWGRID_DEF& w = r.wavfl;
  const int nd = r.geo.NCELLSD;
  w.WHGT.allocate(nd, 3.0f);
  w.WPER.allocate(nd, 6.0f);
  w.WLEN.allocate(nd, 40.0f);
  r.exptrans.COHES(2).TCRITD = r.exptrans.COHES(2).TCRITE = 100.0f;
  ST_COHESIVE(r);
  const double pi = M_PI, kh = 2.0 * pi * h / 40.0, Uw = pi * 3.0 / (6.0 * std::sinh(kh));
  const double Aw = 6.0 * Uw / (2.0 * pi), Rw = Aw * Uw / r.flow.VISKIN;
  const double fw = 0.0521 / std::pow(Rw + 100.0, 0.187);
  expect_rel(r.exptrans.COHES(2).TAU, rho / 2.0 * fw * Uw * Uw, 1e-5, "wave stress");
  expect_rel(r.exptrans.COHES(2).MIX, h * 0.5 * Uw * std::sqrt(fw / 2.0), 1e-5, "wave mixing");
}

TEST(ExpSedCohesive, critical_stresses_follow_the_depth_table) {
  // Rows by decreasing depth 10, 5, 2 m: below 10 m the first row, above 2 m the last,
  // linear between.
  auto m = exp_cart_basin(5, 1, 10.0f, 3.0f);
  Model& r = *m;
  EXP_TRANSPORT_DEF& t = r.exptrans;
  t.cohes_on = t.tcrit_on = true;
  t.ntcrit = 3;
  for (Array1<float>* a : {&t.DEPTH, &t.TCRIT_EV, &t.TCRIT_DV}) a->allocate(3, 0.0f);
  const float depth[] = {10.0f, 5.0f, 2.0f}, ev[] = {1.0f, 0.5f, 0.2f}, dv[] = {0.3f, 0.2f, 0.1f};
  for (int k = 1; k <= 3; ++k) {
    t.DEPTH(k) = depth[k - 1];
    t.TCRIT_EV(k) = ev[k - 1];
    t.TCRIT_DV(k) = dv[k - 1];
  }
  struct Case {
    float d;
    double e, dep;
  };
  const Case cases[] = {{12.0f, 1.0, 0.3}, {7.5f, 0.75, 0.25}, {5.0f, 0.5, 0.2}, {3.5f, 0.35, 0.15}, {1.0f, 0.2, 0.1}};
  for (int i = 1; i <= 5; ++i) r.geo.ZB(i) = -cases[i - 1].d;
  CapturedMessages cap;
  INITIALIZE_TRANSPORT(r);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_NEAR(t.COHES(i).TCRITE, cases[i - 1].e, 1e-6) << cases[i - 1].d;
    EXPECT_NEAR(t.COHES(i).TCRITD, cases[i - 1].dep, 1e-6) << cases[i - 1].d;
  }
}

TEST(ExpSedCohesive, the_flux_boundary_series_reads_volume_fractions_in_increasing_time) {
  Model m;
  EXP_TRANSPORT_DEF& t = m.exptrans;
  m.bnd.NQSTR = 1;
  t.cohes_bcfile = "river.txt";
  t.COHES_BC.allocate(2, 1, 0.0f);
  t.COHES_BC_TIME.allocate(2, 0.0f);
  t.cohes_bc_stream = std::make_shared<ListReader>();
  t.cohes_bc_stream->assign({"2.0, 2650 ! two hours", "2.0 100"}, "river.txt");
  t.COHES_BC_TIME(1) = 1.0f;
  COHES_BC_READ(m, 2);
  EXPECT_EQ(t.COHES_BC_TIME(2), 2.0f);
  EXPECT_NEAR(t.COHES_BC(2, 1), 1e-3, 1e-9);  // 2650 mg/l of grains of 2650 kg/m3
  // A record at the time of the one before leaves nothing to interpolate.
  t.COHES_BC_TIME(1) = 2.0f;
  CapturedMessages cap;
  EXPECT_THROW(COHES_BC_READ(m, 2), RunStop);
  expect_in_order(cap.screen(), {"ERROR: Problem reading cohesive flux-boundary file: river.txt\n", "does not follow"});
  // Past the last record the run stops.
  EXPECT_THROW(COHES_BC_READ(m, 2), RunStop);
}

TEST(ExpSedStep, a_de_exchange_enters_the_content_of_the_cell) {
  // Pick-up of 1e-5 m/s for 100 s into 2 m of still water: +5e-4, the bed the same
  // volume lower; no flow, so the concentration stays uniform.
  auto m = basin(3, 1, 10.0f, 2.0f);
  Model& r = *m;
  EXP_TRANSPORT_DEF& t = r.exptrans;
  const int nd = r.geo.NCELLSD;
  t.ADSS.allocate(nd);
  for (int i = 1; i <= nd; ++i) t.ADSS(i).VOL = 200.0f;
  for (int i = 1; i <= 3; ++i) t.ADSS(i).EROS = 1e-5f;
  r.exp.ad_on = true;
  t.tsed = 100.0f;
  UPDATE_ADSS_CONC(r);
  ST_BED_CHANGES_3(r);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_NEAR(t.ADSS(i).CONC, 5e-4, 5e-10) << i;
    EXPECT_NEAR(t.BED(i), -1e-3, 1e-9) << i;
    EXPECT_EQ(t.ADSS(i).QXSUM, 0.0f);
  }
}
