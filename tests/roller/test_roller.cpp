// The surface roller: its cards and summary, the spacings of the wave grid, the steady
// roller balance on wave-grid fields and the roller output.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "model/model.h"
#include "output/out_fixtures.h"
#include "roller/roller.h"
#include "support/test_support.h"

namespace {

// A wave grid of ni x nj cells of dx by dy (centres at (i - 1/2) dx, (j - 1/2) dy),
// water depth h at rest, waves of 1 m along x, no breaking; the roller on with its
// default settings.
Model wave_grid(int ni, int nj, float dx, float dy, float h) {
  Model m;
  m.steer.NI = ni;
  m.steer.NJ = nj;
  WAVE_WAVEGRID_DEF& w = m.wavwav;
  w.DXWAV.allocate(ni, dx);
  w.DYWAV.allocate(nj, dy);
  w.XWAVE.allocate(ni, 0.0f);
  w.YWAVE.allocate(nj, 0.0f);
  for (int i = 1; i <= ni; ++i) w.XWAVE(i) = (static_cast<float>(i) - 0.5f) * dx;
  for (int j = 1; j <= nj; ++j) w.YWAVE(j) = (static_cast<float>(j) - 0.5f) * dy;
  w.WHEIGHT.allocate(ni, nj, 1.0f);
  w.WCOS.allocate(ni, nj, 1.0f);
  w.WSIN.allocate(ni, nj, 0.0f);
  w.WDISS.allocate(ni, nj, 0.0f);
  w.WXRS1.allocate(ni, nj, 0.0f);
  w.WYRS1.allocate(ni, nj, 0.0f);
  FLOW_WAVEGRID_DEF& f = m.flwav;
  f.HWAVE.allocate(ni, nj, h);
  f.UWAVE.allocate(ni, nj, 0.0f);
  f.VWAVE.allocate(ni, nj, 0.0f);
  ROL_DEFAULT(m);
  m.rol.ROL_ON = true;
  ROL_INIT(m);
  return m;
}

// The lines of the screen text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

bool has_line(const std::string& text, const std::string& line) {
  for (const std::string& l : lines_of(text))
    if (l == line) return true;
  return false;
}

}  // namespace

TEST(RollerCards, keywords_values_and_scheme_words) {
  struct Case {
    const char* line;
    bool found;
    float ROL_ON, disscoef, effcoef, normtol, courant;  // ROL_ON as 0 or 1
    int scheme;
  } cases[] = {
      {"ROLLER ON", true, 1, 0.1f, 1.0f, 0.001f, 0.5f, 1},
      {"SURFACE_ROLLER ON", true, 1, 0.1f, 1.0f, 0.001f, 0.5f, 1},
      {"CALC_ROLLER OFF", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 1},
      {"ROLLER_DISSIPATION_COEFFICIENT 0.25", true, 0, 0.25f, 1.0f, 0.001f, 0.5f, 1},
      {"ROLLER_DISSIPATION_COEF 0.3", true, 0, 0.3f, 1.0f, 0.001f, 0.5f, 1},
      {"ROLLER_EFFICIENCY_COEF 0.6", true, 0, 0.1f, 0.6f, 0.001f, 0.5f, 1},
      {"ROLLER_EFFICIENCY_COEFFICIENT 0.7", true, 0, 0.1f, 0.7f, 0.001f, 0.5f, 1},
      {"ROLLER_NORM_TOLERANCE 1e-5", true, 0, 0.1f, 1.0f, 1e-5f, 0.5f, 1},
      {"ROLLER_NORM_TOL 1e-5", false, 0, 0.1f, 1.0f, 0.001f, 0.5f, 1},  // shortened: not ours
      {"ROLLER_MASS_FLUX ON", false, 0, 0.1f, 1.0f, 0.001f, 0.5f, 1},  // the flow reader's
      {"ROLLER_SCHEME LAX", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 2},
      {"ROLLER_TRANSPORT_SCHEME LAX_WENDROFF", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 2},
      {"ROLLER_ADVECTION_SCHEME UPWIND2", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 3},
      {"ROLLER_SCHEME SOU", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 3},
      {"ROLLER_SCHEME UPWIND2ND", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 3},
      {"ROLLER_SCHEME UPWIND1", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 1},
      {"ROLLER_SCHEME QUICK", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 1},
      {"ROLLER_SCHEME lax", true, 0, 0.1f, 1.0f, 0.001f, 0.5f, 1},  // compared as written
      {"ROLLER_COURANT 2", true, 0, 0.1f, 1.0f, 0.001f, 1.0f, 1},
      {"ROLLER_COURANT_NUMBER 0", true, 0, 0.1f, 1.0f, 0.001f, 0.01f, 1},
      {"ROLLER_COURANT 0.8", true, 0, 0.1f, 1.0f, 0.001f, 0.8f, 1},
  };
  for (const Case& c : cases) {
    Model m;
    ROL_DEFAULT(m);
    EXPECT_EQ(offer_card_line(m, c.line, ROL_CARDS), c.found) << c.line;
    const ROL_DEF& r = m.rol;
    EXPECT_EQ(r.ROL_ON, c.ROL_ON == 1) << c.line;
    EXPECT_FLOAT_EQ(r.ROL_DISSCOEF, c.disscoef) << c.line;
    EXPECT_FLOAT_EQ(r.ROL_EFFCOEF, c.effcoef) << c.line;
    EXPECT_FLOAT_EQ(r.ROL_NORMTOL, c.normtol) << c.line;
    EXPECT_FLOAT_EQ(r.ROL_COURANT, c.courant) << c.line;
    EXPECT_EQ(r.ROL_SCHEME, c.scheme) << c.line;
  }
}

TEST(RollerPrint, the_summary_of_the_settings) {
  Model m;
  ROL_DEFAULT(m);
  {
    CapturedMessages cap;
    ROL_PRINT(m);
    EXPECT_EQ(cap.screen(), "\nRoller Model:                   OFF\n");
  }
  m.rol.ROL_ON = true;
  CapturedMessages cap;
  ROL_PRINT(m);
  const std::string defaults =
      "\nRoller Model:                   ON\n"
      "  Mass Flux:                    OFF\n"
      "  Dissipation Coefficient:       0.10\n"
      "  Wave Breaking Efficiency:      1.00\n"
      "  Courant Number:                0.50\n"
      "  Transport Scheme:             UPWIND1\n";
  EXPECT_EQ(cap.screen(), defaults);
  EXPECT_EQ(cap.diag_file(), defaults);
  cap.clear_screen();
  m.rol.ROLLER_MASS_FLUX = true;
  for (const char* line : {"ROLLER_COURANT 0", "ROLLER_SCHEME LAX"}) offer_card_line(m, line, ROL_CARDS);
  ROL_PRINT(m);
  expect_in_order(cap.screen(), {"  Mass Flux:                    ON\n", "  Courant Number:                0.01\n",
                                 "  Transport Scheme:             LAX\n"});
  m.rol.ROL_SCHEME = 3;
  cap.clear_screen();
  ROL_PRINT(m);
  EXPECT_NE(cap.screen().find("  Transport Scheme:             UPWIND2\n"), std::string::npos);
}

TEST(RollerInit, spacings_of_the_wave_grid_and_the_roller_arrays) {
  // Uneven centres 0, 10, 30, 60 along x; one row of 15 m along y.
  Model m = wave_grid(4, 1, 10.0f, 15.0f, 2.0f);
  const float x[] = {0, 10, 30, 60};
  for (int i = 1; i <= 4; ++i) m.wavwav.XWAVE(i) = x[i - 1];
  ROL_INIT(m);
  const ROL_DEF& r = m.rol;
  const float d2x[] = {10, 30, 50, 30}, delx[] = {10, 20, 30, 30};
  for (int i = 1; i <= 4; ++i) {
    EXPECT_FLOAT_EQ(r.D2X(i), d2x[i - 1]) << i;
    EXPECT_FLOAT_EQ(r.DELX(i), delx[i - 1]) << i;
  }
  EXPECT_FLOAT_EQ(r.D2Y(1), 15.0f);  // a one-point axis has its cell size
  EXPECT_FLOAT_EQ(r.DELY(1), 15.0f);
  for (const Array2<float>* a : {&r.SR, &r.ROLDISS, &r.RXRS, &r.RYRS}) {
    ASSERT_EQ(a->size1(), 4);
    ASSERT_EQ(a->size2(), 1);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ((*a)(i, 1), 0.0f);
  }

  // Uniform spacing d: DELX d everywhere, D2X 2d inside and d at the ends.
  Model u = wave_grid(5, 3, 20.0f, 20.0f, 2.0f);
  for (int i = 1; i <= 5; ++i) {
    EXPECT_FLOAT_EQ(u.rol.DELX(i), 20.0f);
    EXPECT_FLOAT_EQ(u.rol.D2X(i), i == 1 || i == 5 ? 20.0f : 40.0f);
  }
  for (int j = 1; j <= 3; ++j) EXPECT_FLOAT_EQ(u.rol.D2Y(j), j == 2 ? 40.0f : 20.0f);
}

TEST(RollerInit, without_the_roller_the_spacings_exist_and_the_mass_flux_is_turned_off) {
  Model m;
  m.steer.NI = 3;
  m.steer.NJ = 2;
  m.wavwav.XWAVE.allocate(3, 0.0f);
  m.wavwav.YWAVE.allocate(2, 0.0f);
  for (int i = 1; i <= 3; ++i) m.wavwav.XWAVE(i) = 5.0f * i;
  for (int j = 1; j <= 2; ++j) m.wavwav.YWAVE(j) = 8.0f * j;
  ROL_DEFAULT(m);
  m.rol.ROLLER_MASS_FLUX = true;
  CapturedMessages cap;
  ROL_INIT(m);
  EXPECT_FLOAT_EQ(m.rol.DELX(3), 5.0f);
  EXPECT_FLOAT_EQ(m.rol.D2Y(2), 8.0f);
  EXPECT_FLOAT_EQ(m.rol.DELY(1), 8.0f);
  EXPECT_FALSE(m.rol.SR.allocated());
  EXPECT_FALSE(m.rol.RXRS.allocated());
  EXPECT_FALSE(m.rol.ROLLER_MASS_FLUX);
  expect_in_order(cap.screen(), {"WARNING: Roller mass flux turned on but roller model turned off\n",
                                 "  Ignoring roller mass flux.\n"});
}

// A strip of 60 x 3 cells of 1 m, 1 m deep, waves along x breaking with 100 on cells 10
// to 40. Without transport across it, the steady first-order upwind balance of each row
// is the recurrence
//   c (S_i - S_{i-1}) / dx = eps D_i - g beta S_i / c,   S_1 = 0,
// so S rises towards the plateau eps D c / (g beta) by the factor c / (c + g beta dx / c)
// = 1 / (1 + beta dx / h) = 1 / 1.1 per cell and decays by it beyond the breaking.
TEST(RollerSolve, a_breaking_strip_meets_the_upwind_balance_and_conserves_energy) {
  Model m = wave_grid(60, 3, 1.0f, 1.0f, 1.0f);
  m.rol.ROL_NORMTOL = 1e-7f;
  for (int j = 1; j <= 3; ++j)
    for (int i = 10; i <= 40; ++i) m.wavwav.WDISS(i, j) = 100.0f;
  const Array2<float> wdiss_in = m.wavwav.WDISS;
  CapturedMessages cap;
  ROL_SOLVE(m);

  const double g = 9.81, beta = 0.1, h = 1.0, c = std::sqrt(g * h), D = 100.0;
  const double plateau = D * c / (g * beta);
  EXPECT_NEAR(plateau, 319.28, 0.01);
  const double r = 1.0 / 1.1;
  const ROL_DEF& rol = m.rol;
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(rol.SR(1, j), 0.0f);
    EXPECT_EQ(rol.SR(60, j), 0.0f);
    for (int i = 2; i <= 59; ++i) {
      // Closed form of the recurrence.
      double s = 0.0;
      if (i >= 10) s = plateau * (1.0 - std::pow(r, std::min(i, 40) - 9));
      if (i > 40) s *= std::pow(r, i - 40);
      EXPECT_NEAR(rol.SR(i, j), s, 1e-4 * plateau) << i << "," << j;
      EXPECT_NEAR(rol.ROLDISS(i, j), rol.SR(i, j) * g * beta / c, 1e-4 * D) << i << "," << j;
    }
    // What breaking feeds the row leaves by roller dissipation or through its end.
    double fed = 0.0, dissipated = 0.0;
    for (int i = 2; i <= 59; ++i) {
      fed += 1.0 * wdiss_in(i, j);
      dissipated += rol.ROLDISS(i, j);
    }
    EXPECT_NEAR(dissipated + c * rol.SR(59, j), fed, 1e-4 * fed) << j;
  }
  // The roller's dissipation joins the breaking's; its forcing (taper 1 at 1 m, water
  // density 1025) the waves'.
  for (int i = 1; i <= 60; ++i) {
    EXPECT_FLOAT_EQ(m.wavwav.WDISS(i, 2), wdiss_in(i, 2) + rol.ROLDISS(i, 2)) << i;
    EXPECT_FLOAT_EQ(m.wavwav.WXRS1(i, 2), rol.RXRS(i, 2)) << i;
    EXPECT_EQ(rol.RYRS(i, 2), 0.0f) << i;
  }
  EXPECT_NEAR(rol.RXRS(50, 2), -(rol.SR(51, 2) - rol.SR(49, 2)) / 2.0 / 1025.0, 1e-6);
  EXPECT_GT(rol.RXRS(50, 2), 0.0f);  // the decaying roller pushes along the waves
  EXPECT_LT(rol.RXRS(20, 2), 0.0f);
  EXPECT_NEAR(rol.RXRS(1, 2), -(rol.SR(2, 2) - rol.SR(1, 2)) / 1.0 / 1025.0, 1e-6);  // one-sided end

  const std::string out = cap.screen();
  expect_in_order(out, {"*** Starting Roller ****\n", "Iteration  Error\n", "\n      1  ", "*** Roller Finished ****\n"});
  EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

// The same strip with centres drawn apart downstream, 1 + 0.02 i m from centre i - 1 to
// centre i: the steady upwind balance divides each difference by the distance of the
// two centres differenced,
//   c (S_i - S_{i-1}) / (x_i - x_{i-1}) = eps D_i - g beta S_i / c,
// and the energy fed over each such distance leaves by dissipation or the row's end.
TEST(RollerSolve, on_uneven_spacing_the_differences_use_the_distance_of_their_points) {
  Model m = wave_grid(60, 3, 1.0f, 1.0f, 1.0f);
  for (int i = 2; i <= 60; ++i) m.wavwav.XWAVE(i) = m.wavwav.XWAVE(i - 1) + 1.0f + 0.02f * static_cast<float>(i);
  ROL_INIT(m);
  m.rol.ROL_NORMTOL = 1e-7f;
  for (int j = 1; j <= 3; ++j)
    for (int i = 10; i <= 40; ++i) m.wavwav.WDISS(i, j) = 100.0f;
  CapturedMessages cap;
  ROL_SOLVE(m);

  const double g = 9.81, beta = 0.1, c = std::sqrt(g * 1.0), D = 100.0, plateau = D * c / (g * beta);
  const Array1<float>& x = m.wavwav.XWAVE;
  for (int j = 1; j <= 3; ++j) {
    double s = 0.0, fed = 0.0, dissipated = 0.0;
    for (int i = 2; i <= 59; ++i) {
      const double dx = static_cast<double>(x(i)) - x(i - 1), d = i >= 10 && i <= 40 ? D : 0.0;
      s = (c * s / dx + d) / (c / dx + g * beta / c);
      EXPECT_NEAR(m.rol.SR(i, j), s, 1e-4 * plateau) << i << "," << j;
      fed += dx * d;
      dissipated += dx * m.rol.ROLDISS(i, j);
    }
    EXPECT_NEAR(dissipated + c * m.rol.SR(59, j), fed, 1e-4 * fed) << j;
  }
}

TEST(RollerSolve, the_first_iteration_line) {
  // One swept point, 1 m deep, breaking 1 on a grid of 1 m: the first increment is
  // dt eps D with dt = 0.5 * 1 m / sqrt(9.81 m) = 0.159638 s, and the error is
  // sqrt(dt^2 / 3) = 9.2167E-02.
  Model m = wave_grid(3, 1, 1.0f, 1.0f, 1.0f);
  m.wavwav.WDISS(2, 1) = 1.0f;
  CapturedMessages cap;
  ROL_SOLVE(m);
  EXPECT_TRUE(has_line(cap.screen(), "      1     9.217E-02")) << cap.screen();
}

TEST(RollerSolve, nothing_to_solve_stops_after_twenty_sweeps) {
  // No breaking anywhere, and a grid of two columns, which has no point to sweep.
  for (int ni : {40, 2}) {
    Model m = wave_grid(ni, 3, 1.0f, 1.0f, 1.0f);
    if (ni == 2) m.wavwav.WDISS.fill(100.0f);
    const Array2<float> wdiss_in = m.wavwav.WDISS;
    CapturedMessages cap;
    ROL_SOLVE(m);
    const std::string out = cap.screen();
    EXPECT_TRUE(has_line(out, "      1     0.000E+00")) << out;
    EXPECT_TRUE(has_line(out, "     20     0.000E+00")) << out;
    for (int j = 1; j <= 3; ++j)
      for (int i = 1; i <= ni; ++i) {
        EXPECT_EQ(m.rol.SR(i, j), 0.0f);
        EXPECT_EQ(m.wavwav.WDISS(i, j), wdiss_in(i, j));
        EXPECT_EQ(m.wavwav.WXRS1(i, j), 0.0f);
      }
  }
}

TEST(RollerSolve, the_forcing_is_tapered_in_shallow_water_and_dry_points_hold_no_roller) {
  // One row of 14 cells of 1 m breaking on cells 2 to 6; the roller decays over points
  // of the depths below. With the drying depth 0.05 m the taper depth is 0.25 m:
  // f = 0.5 - 0.5 cos(pi min(max(h - 0.25, 0), 0.25) / 0.25).
  struct Point {
    int i;
    float h, taper;
  } points[] = {{7, 0.2f, 0.0f}, {8, 0.25f, 0.0f}, {9, 0.375f, 0.5f}, {10, 0.5f, 1.0f}, {11, 0.8f, 1.0f}};
  Model m = wave_grid(14, 1, 1.0f, 1.0f, 1.0f);
  for (int i = 2; i <= 6; ++i) m.wavwav.WDISS(i, 1) = 100.0f;
  for (const Point& p : points) m.flwav.HWAVE(p.i, 1) = p.h;
  // A dry point with a roller and its dissipation left from before.
  m.flwav.HWAVE(12, 1) = 0.05f;
  m.rol.SR(12, 1) = 5.0f;
  m.rol.ROLDISS(12, 1) = 2.0f;
  CapturedMessages cap;
  ROL_SOLVE(m);
  const ROL_DEF& r = m.rol;
  for (const Point& p : points) {
    const float full = -(r.SR(p.i + 1, 1) - r.SR(p.i - 1, 1)) / 2.0f / 1025.0f;
    ASSERT_GT(full, 0.0f) << p.i;
    EXPECT_NEAR(r.RXRS(p.i, 1), p.taper * full, 1e-6f * std::fabs(full)) << p.i;
  }
  EXPECT_EQ(r.SR(12, 1), 0.0f);
  EXPECT_EQ(r.ROLDISS(12, 1), 0.0f);
  EXPECT_EQ(m.wavwav.WDISS(12, 1), 0.0f);
  EXPECT_EQ(r.RXRS(12, 1), 0.0f);
}

TEST(RollerSolve, a_diverging_roller_leaves_the_waves_and_the_roller_as_they_were) {
  // A negative dissipation coefficient feeds the roller from itself: the error grows.
  Model m = wave_grid(30, 3, 1.0f, 1.0f, 1.0f);
  m.rol.ROL_DISSCOEF = -0.5f;
  for (int j = 1; j <= 3; ++j)
    for (int i = 2; i <= 29; ++i) {
      m.wavwav.WDISS(i, j) = 10.0f;
      m.rol.SR(i, j) = 3.0f;
      m.rol.ROLDISS(i, j) = 0.5f;
      m.rol.RXRS(i, j) = 0.25f;
    }
  m.wavwav.WXRS1.fill(7.0f);
  const Model in = m;
  CapturedMessages cap;
  ROL_SOLVE(m);
  const std::string out = cap.screen();
  expect_in_order(out, {"\n      1  ", "\n     50  ", "WARNING: Roller Model Divergent\n", "  Roller Stresses Ignored\n",
                        "*** Roller Finished ****\n"});
  EXPECT_EQ(out.find("\n    100  "), std::string::npos);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 30; ++i) {
      EXPECT_EQ(m.rol.SR(i, j), in.rol.SR(i, j));
      EXPECT_EQ(m.rol.ROLDISS(i, j), in.rol.ROLDISS(i, j));
      EXPECT_EQ(m.rol.RXRS(i, j), in.rol.RXRS(i, j));
      EXPECT_EQ(m.wavwav.WDISS(i, j), in.wavwav.WDISS(i, j));
      EXPECT_EQ(m.wavwav.WXRS1(i, j), 7.0f);
    }
}

TEST(RollerSolve, a_thousand_sweeps_without_convergence_are_warned_of_and_used) {
  // Waves without a direction carry no roller, and without breaking a roller of 1e8
  // decays by itself: each sweep takes dt g beta S / c = 0.5 dx beta / h S = 1.5 % of
  // it (Courant 0.5, beta 0.03, dx = h = 1 m), which is more than the 1 % change that
  // counts as converged, while the error of the 1000th sweep is still far above the
  // tolerance.
  Model m = wave_grid(60, 3, 1.0f, 1.0f, 1.0f);
  m.rol.ROL_DISSCOEF = 0.03f;
  m.wavwav.WCOS.fill(0.0f);
  for (int j = 1; j <= 3; ++j)
    for (int i = 2; i <= 59; ++i) m.rol.SR(i, j) = 1.0e8f;
  CapturedMessages cap;
  ROL_SOLVE(m);
  const std::string out = cap.screen();
  expect_in_order(out, {"\n   1000  ", "WARNING: Roller Model did not converge in 1000 iterations\n", "\n   1001  ",
                        "*** Roller Finished ****\n"});
  EXPECT_NEAR(m.rol.SR(30, 2), 1.0e8 * std::pow(0.985, 1000), 1e-3 * 1.0e8 * std::pow(0.985, 1000));
}

TEST(RollerSolve, the_solution_does_not_depend_on_the_number_of_threads) {
  // 70 x 40 points (tiles of 32 across both axes), waves turning across the grid with
  // a current, breaking in a band; each scheme.
  for (int scheme : {1, 2, 3}) {
    std::vector<Array2<float>> results;
    for (int threads : {1, 3}) {
      Model m = wave_grid(70, 40, 2.0f, 3.0f, 2.0f);
      m.rol.ROL_SCHEME = scheme;
      m.rol.ROL_NORMTOL = 1e-6f;
      for (int j = 1; j <= 40; ++j)
        for (int i = 1; i <= 70; ++i) {
          const float a = 0.6f * std::sin(0.1f * static_cast<float>(i + 2 * j));
          m.wavwav.WCOS(i, j) = std::cos(a);
          m.wavwav.WSIN(i, j) = std::sin(a);
          m.flwav.UWAVE(i, j) = 0.2f * std::cos(0.05f * static_cast<float>(j));
          m.flwav.HWAVE(i, j) = 1.0f + 0.02f * static_cast<float>(i);
          if (i >= 15 && i <= 50 && (i + j) % 7 != 0) m.wavwav.WDISS(i, j) = 50.0f + static_cast<float>(j);
        }
      const int saved = omp_get_max_threads();
      omp_set_num_threads(threads);
      CapturedMessages cap;
      ROL_SOLVE(m);
      omp_set_num_threads(saved);
      results.push_back(m.rol.SR);
    }
    for (int j = 1; j <= 40; ++j)
      for (int i = 1; i <= 70; ++i) ASSERT_EQ(results[0](i, j), results[1](i, j)) << scheme << " " << i << "," << j;
  }
}

namespace {

// A 3 x 2 wave grid whose roller output goes to "waves.h5" in `dir`; point (i, j) has
// SR 2 (10 i + j) + step, WDISS i + 10 j and the forcing (3, 4) at (1, 1).
void roller_output_step(Model& m, int step) {
  for (int j = 1; j <= 2; ++j)
    for (int i = 1; i <= 3; ++i) {
      m.rol.SR(i, j) = 2.0f * static_cast<float>(10 * i + j) + static_cast<float>(step);
      m.rol.RXRS(i, j) = static_cast<float>(i);
      m.rol.RYRS(i, j) = static_cast<float>(-j);
      m.wavwav.WDISS(i, j) = static_cast<float>(i + 10 * j);
    }
  m.rol.RXRS(1, 1) = 3.0f;
  m.rol.RYRS(1, 1) = 4.0f;
  m.steer.STEER_COUNT = step;
  ROL_WRITE(m);
}

Model roller_output_grid(const std::filesystem::path& dir) {
  Model m = wave_grid(3, 2, 10.0f, 10.0f, 2.0f);
  m.wave.ipryl = 1;
  m.wave.PRYLFILE = (dir / "waves.h5").string();
  m.steer.STEER_INTERVAL = 10800.0f;
  m.flow.REFTIME = 2455197.5;
  return m;
}

}  // namespace

TEST(RollerWrite, two_wave_runs_append_two_steps_in_point_order) {
  OUT_NEED_H5PY();
  const std::filesystem::path dir = scratch_dir("roller_write");
  Model m = roller_output_grid(dir);
  const std::string file = (dir / "waves.h5").string();
  {
    CapturedMessages cap;
    roller_output_step(m, 1);
    expect_in_order(cap.screen(), {"\n", "BINARY FILE CREATED: " + file, "CREATED DATASET - Roller_Energy",
                                   "CREATED DATASET - Roller_Stress_Mag", "CREATED DATASET - Dissipation",
                                   "CREATED DATASET - Roller_Stress"});
  }
  {
    CapturedMessages cap;
    roller_output_step(m, 2);
    EXPECT_EQ(cap.screen().find("CREATED"), std::string::npos) << cap.screen();
  }
  const std::vector<out_test::H5View> d = out_test::h5_datasets(
      file, {"Dataset/Roller_Energy", "Dataset/Roller_Stress_Mag", "Dataset/Dissipation", "Dataset/Roller_Stress"});
  for (const out_test::H5View& v : d) {
    EXPECT_EQ(v.at("times"), "0.0,3.0");
    EXPECT_EQ(v.at("attr.DatasetUnits"), "none");
    EXPECT_EQ(v.at("attr.TimeUnits"), "Hours");
    EXPECT_EQ(v.at("attr.Reftime"), "2455197.5");
  }
  // Points (1,1), (2,1), (3,1), (1,2), (2,2), (3,2).
  EXPECT_EQ(d[0].at("attr.Grouptype"), "DATASET SCALAR");
  EXPECT_EQ(d[0].at("values1"), "11.5,21.5,31.5,12.5,22.5,32.5");
  EXPECT_EQ(d[0].at("values2"), "12.0,22.0,32.0,13.0,23.0,33.0");
  const std::vector<double> mag = out_test::numbers(d[1].at("values1"));
  ASSERT_EQ(mag.size(), 6u);
  EXPECT_FLOAT_EQ(mag[0], 5.0);
  EXPECT_FLOAT_EQ(mag[1], std::sqrt(5.0f));  // (2, -1)
  EXPECT_FLOAT_EQ(mag[5], std::sqrt(13.0f));  // (3, -2)
  EXPECT_EQ(d[2].at("values1"), "11.0,12.0,13.0,21.0,22.0,23.0");
  EXPECT_EQ(d[3].at("attr.Grouptype"), "DATASET VECTOR");
  EXPECT_EQ(d[3].at("shape"), "2,6,2");
  EXPECT_EQ(d[3].at("values2"), "3.0,4.0,2.0,-1.0,3.0,-1.0,1.0,-2.0,2.0,-2.0,3.0,-2.0");
}

TEST(RollerWrite, no_output_without_the_wave_models_file) {
  const std::filesystem::path dir = scratch_dir("roller_write_off");
  Model m = roller_output_grid(dir);
  m.wave.ipryl = 0;
  CapturedMessages cap;
  roller_output_step(m, 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "waves.h5"));
  EXPECT_EQ(cap.screen(), "");
}

TEST(RollerWrite, a_dataset_of_another_kind_or_size_stops_the_run_naming_it) {
  OUT_NEED_H5PY();
  // A vector dataset where the roller energy goes.
  {
    const std::filesystem::path dir = scratch_dir("roller_write_kind");
    const ProcessResult made =
        run_command(h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) + "/tests/boundaries/make_solution.py' '" +
                    (dir / "waves.h5").string() + "' Dataset/Roller_Energy 0 '1:2,1:2,1:2,1:2,1:2,1:2'");
    ASSERT_EQ(made.status, 0) << made.out;
    Model m = roller_output_grid(dir);
    CapturedMessages cap;
    EXPECT_THROW(roller_output_step(m, 1), RunStop);
    expect_in_order(cap.screen(), {"ERROR: Roller output dataset exists and is not a scalar dataset of 6 values\n",
                                   "  File: " + (dir / "waves.h5").string() + "\n",
                                   "  Dataset: Dataset/Roller_Energy\n"});
  }
  // The file of a 3 x 2 grid written again from a 2 x 2 grid.
  const std::filesystem::path dir = scratch_dir("roller_write_size");
  Model m = roller_output_grid(dir);
  {
    CapturedMessages cap;
    roller_output_step(m, 1);
  }
  Model small = wave_grid(2, 2, 10.0f, 10.0f, 2.0f);
  small.wave = m.wave;
  small.steer.STEER_INTERVAL = 10800.0f;
  small.steer.STEER_COUNT = 2;
  CapturedMessages cap;
  EXPECT_THROW(ROL_WRITE(small), RunStop);
  EXPECT_NE(cap.screen().find("is not a scalar dataset of 4 values"), std::string::npos) << cap.screen();
  EXPECT_EQ(out_test::h5_dataset(dir / "waves.h5", "Dataset/Roller_Energy").at("times"), "0.0");
}
