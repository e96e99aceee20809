// Exchange with the bed and the shape of the bed on set-up basins: the adaptation
// coefficient and lengths, the bed-slope term and slope corrections, the bed change of
// one class with the hard-bottom cut, avalanching and the erosion of dry banks.
// Expected values by hand from the formulas and from conservation of bed volume.
#include <gtest/gtest.h>
#include <omp.h>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <string>
#include <vector>

#include "sediment/sed_bed.h"
#include "sediment/sed_bed_level.h"
#include "sediment/sed_fixtures.h"
#include "sediment/sed_morph.h"

using namespace sed_test;

namespace {

// One class of 0.2 mm settling at exactly 0.02 m/s, every cell wet, 2 m deep, 1 m/s.
std::unique_ptr<Model> adapt_basin(const std::string& tag, const std::string& cards) {
  auto m = basin(tag);
  sed_setup(*m, "SEDIMENT_GRAIN_SIZE 0.2\n" + cards);
  m->sed.WSFALL(1) = 0.02f;
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    m->flow.H(i) = 2.0f;
    m->flow.UV(i) = 1.0f;
    m->flow.IWET(i) = 1;
  }
  return m;
}

double volume(const Model& m) {
  double v = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i) v += SED_BED_LEVEL(m, i) * m.geo.AREAP(i);
  return v;
}

// Lines of the screen that hold `text`.
int count_of(const std::string& screen, const std::string& text) {
  int n = 0;
  for (std::size_t p = screen.find(text); p != std::string::npos; p = screen.find(text, p + 1)) ++n;
  return n;
}

// An avalanching progress line: 12 blanks, the iteration in 8 columns, 3 blanks, the
// count in 9 columns.
std::string progress(int it, int count) {
  const auto right = [](int v, std::size_t w) {
    const std::string t = std::to_string(v);
    return std::string(w - t.size(), ' ') + t;
  };
  return std::string(12, ' ') + right(it, 8) + std::string(3, ' ') + right(count, 9);
}

// A small pseudo-random number in [0, 1).
float noise(int i) { return static_cast<float>((i * 7919 + 17) % 101) / 101.0f; }

}  // namespace

// alpha = U h / (L w): 10 with the defaults at 1 m/s, 2 m and 0.02 m/s; 0 when dry; the
// time method does not see the speed; the erosion and deposition lengths follow the last
// bed change; the combined lengths take the bed and suspended lengths by hand.
TEST(SedAdapt, alphat_of_the_total_load_methods) {
  struct Case {
    const char* what;
    std::string cards;
    std::function<void(Model&)> prepare;
    double want;
  };
  const auto none = [](Model&) {};
  const Case cases[] = {
      {"constant length", "", none, 10.0},
      {"constant time at 1 m/s", "ADAPTATION_TIME_TOTAL 2\n", none, 50.0},
      {"constant time at 0.3 m/s", "ADAPTATION_TIME_TOTAL 2\n", [](Model& m) { m.flow.UV.fill(0.3f); }, 50.0},
      {"erosion length without bed change", "ADAPTATION_METHOD_TOTAL CONSTANT_EROS_DEPO_LENGTH\n", none, 10.0},
      {"deposition length after deposition", "ADAPTATION_METHOD_TOTAL CONSTANT_EROS_DEPO_LENGTH\n",
       [](Model& m) { m.sed.DZB.fill(0.001f); }, 20.0},
      // Lin: alpha_s = 3.25 at w/u* = 0.4, so L_s = 1 x 2 / (0.02 x 3.25) = 30.77 m.
      {"largest of bed and Lin length", "ADAPTATION_LENGTH_TOTAL -1\nADAPTATION_METHOD_SUSPENDED LIN\n",
       [](Model& m) { m.fric.BSVEL.fill(0.05f); }, 3.25},
      {"weighted bed and Lin lengths", "ADAPTATION_LENGTH_TOTAL -2\nADAPTATION_METHOD_SUSPENDED LIN\n",
       [](Model& m) {
         m.fric.BSVEL.fill(0.05f);
         m.sed.RS.fill(0.5f);
       },
       2.0 / (0.02 * (0.5 * 10.0 + 0.5 * 2.0 / (0.02 * 3.25)))},
      // Suspended CONSTANT_TIME: L_s = U T = 2 m, bed length 10 m, weighted by RS = 1.
      {"suspended time length", "ADAPTATION_LENGTH_TOTAL -2\nADAPTATION_METHOD_SUSPENDED CONSTANT_TIME\n", none,
       2.0 / (0.02 * 2.0)},
      // Bed DEPTH_DEPENDANT of factor 30: 60 m, longer than the suspended 10 m.
      {"bed depth factor", "ADAPTATION_LENGTH_TOTAL -1\nADAPTATION_LENGTH_BED -30\n", none, 2.0 / (0.02 * 60.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    auto mp = adapt_basin("adapt_alpha", c.cards);
    Model& m = *mp;
    c.prepare(m);
    m.flow.IWET(2) = 0;
    ADAPTCOEF(m);
    EXPECT_NEAR(m.sed.ALPHAT(1), c.want, 1e-5 * c.want);
    EXPECT_NEAR(m.sed.ALPHAT(m.geo.NCELLS), c.want, 1e-5 * c.want);
    EXPECT_EQ(m.sed.ALPHAT(2), 0.0f) << "dry";
  }
}

// Suspended and bed-load lengths: the time methods are the distance the current carries
// in the time, floored at five drying depths; Lin and Armanini-Di Silvio keep their
// coefficient within [0.1, 30]; XBEACH's time is at least 0.2 s.
TEST(SedAdapt, suspended_and_bed_load_lengths) {
  CapturedMessages cap;
  auto mp = adapt_basin("adapt_lengths", "ADAPTATION_LENGTH_TOTAL -1\n");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  FLOW_DEF& f = m.flow;
  f.UV(1) = 1.0f;
  f.UV(2) = 0.1f;
  f.UV(3) = 0.0f;
  s.ISUSM = 2;
  s.ADAPTATION_TIME_SUSPENDED = 2.0f;
  ADAPTLENSUS(m, s.WF);
  EXPECT_FLOAT_EQ(s.VLSUS(1), 2.0f);
  EXPECT_FLOAT_EQ(s.VLSUS(2), 0.25f) << "0.2 m raised to 5 x 0.05 m";
  EXPECT_FLOAT_EQ(s.VLSUS(3), 0.25f);
  s.IBEDM = 2;
  s.ADAPTATION_TIME_BED = 3.0f;
  ADAPTLENBED(m);
  EXPECT_FLOAT_EQ(s.VLBED(1), 3.0f);
  EXPECT_FLOAT_EQ(s.VLBED(3), 0.25f);

  // Lin and Armanini-Di Silvio: the coefficient stays in [0.1, 30], so the length in
  // [U h / (30 w), U h / (0.1 w)], whatever the shear velocity.
  for (int method : {5, 6}) {
    s.ISUSM = method;
    for (float ustar : {0.0f, 1.0e-4f, 0.05f, 5.0f}) {
      m.fric.BSVEL.fill(ustar);
      s.WF.fill(0.02f);
      ADAPTLENSUS(m, s.WF);
      const float uh = f.UV(1) * f.H(1);
      EXPECT_GE(s.VLSUS(1), uh / (30.0f * 0.02f) * (1.0f - 1e-6f)) << method << " u* " << ustar;
      EXPECT_LE(s.VLSUS(1), uh / (0.1f * 0.02f) * (1.0f + 1e-6f)) << method << " u* " << ustar;
    }
  }
  // XBEACH: T = 0.05 h / w = 0.5 s at 1 m and 0.1 m/s; 0.2 s at 0.1 m.
  s.ISUSM = 8;
  s.WF.fill(0.1f);
  f.H(1) = 1.0f;
  f.H(2) = 0.1f;
  f.UV(2) = 10.0f;
  ADAPTLENSUS(m, s.WF);
  EXPECT_FLOAT_EQ(s.VLSUS(1), 0.5f);
  EXPECT_FLOAT_EQ(s.VLSUS(2), 2.0f);
}

// Several classes: the characteristic fall velocity is Soulsby's of each cell's D50.
TEST(SedAdapt, several_classes_settle_at_the_cells_median) {
  CapturedMessages cap;
  auto mp = basin("adapt_classes");
  Model& m = *mp;
  sed_setup(m, "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5\n");
  m.sed.D50(1) = 0.0002f;
  m.flow.UV.fill(1.0f);
  m.flow.H.fill(2.0f);
  m.flow.IWET.fill(1);
  ADAPTCOEF(m);
  // 0.02252 m/s for 0.2 mm in the test water.
  EXPECT_NEAR(m.sed.WF(1), 0.0225196, 1e-4 * 0.0225196);
  EXPECT_NEAR(m.sed.ALPHAT(1), 2.0 / (10.0 * 0.0225196), 1e-4 * 8.88);
}

// Settings the exchange would divide by are refused at set-up, the card named.
TEST(SedAdapt, zero_times_lengths_and_fall_velocities_are_refused) {
  const struct {
    std::string cards, text;
  } cases[] = {
      {"ADAPTATION_TIME_TOTAL 0\n", "ADAPTATION_TIME_TOTAL"},
      {"ADAPTATION_METHOD_TOTAL CONSTANT_EROS_DEPO_LENGTH\nADAPTATION_DEPO_LENGTH_TOTAL 0\n",
       "ADAPTATION_DEPO_LENGTH_TOTAL"},
      {"ADAPTATION_LENGTH_TOTAL -2\nADAPTATION_METHOD_SUSPENDED CONSTANT_ALPHA\nADAPTATION_COEFFICIENT_SUSPENDED -1\n",
       "ADAPTATION_COEFFICIENT_SUSPENDED"},
      {"ADAPTATION_LENGTH_TOTAL -2\nADAPTATION_LENGTH_SUSPENDED 0\n", "ADAPTATION_LENGTH_SUSPENDED"},
  };
  for (const auto& c : cases) {
    CapturedMessages cap;
    auto m = basin("adapt_refused");
    expect_stop_with([&] { sed_setup(*m, "SEDIMENT_GRAIN_SIZE 0.2\n" + c.cards); },
                     {"Invalid sediment adaptation setting", c.text}, c.text);
  }
  CapturedMessages cap;
  auto m = basin("adapt_still_grains");
  expect_stop_with(
      [&] {
        sed_setup(*m, "SEDIMENT_SIZE_CLASS_BEGIN\n  DIAMETER 0.2 mm\n  FALL_VELOCITY 0 m/s\nSEDIMENT_SIZE_CLASS_END\n");
      },
      {"Fall velocity out of range: 0 m/s", "Found in block: SEDIMENT_SIZE_CLASS_BEGIN"}, "zero fall velocity");
}

// Bed slope on a closed 5 x 5 basin: the term moves bed volume, never makes it; a
// linear bed under a uniform bed load gives nothing inside; a trough gains; dry cells
// and walls carry nothing.
TEST(SedSlope, bed_slope_term_moves_bed_volume) {
  CapturedMessages cap;
  auto mp = basin("slope_random", 5, 5);
  Model& m = *mp;
  sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\n");
  SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const int n = g.NCELLS;
  for (int i = 1; i <= n; ++i) {
    s.ZB1(i) = -2.0f + 0.5f * noise(i);
    m.flow.H(i) = 1.0f + noise(i + 3);
    m.flow.UV(i) = 0.2f + noise(i + 5);
    m.flow.IWET(i) = 1;
    s.RSK(i, 1) = 0.3f * noise(i + 7);
    s.CTK(i, 1) = 0.1f + noise(i + 11);
  }
  for (int i = n + 1; i <= g.NCELLSD; ++i) s.ZB1(i) = -100.0f;  // walls far below
  BEDSLOPE(m);
  double total = 0.0, scale = 0.0;
  for (int i = 1; i <= n; ++i) {
    total += static_cast<double>(s.SB(i, 1)) * g.AREAP(i);
    scale += std::fabs(static_cast<double>(s.SB(i, 1)) * g.AREAP(i));
    EXPECT_FLOAT_EQ(s.QBK(i, 1), m.flow.H(i) * m.flow.UV(i) * (1.0f - s.RSK(i, 1)) * s.CTK(i, 1));
  }
  EXPECT_GT(scale, 0.0);
  EXPECT_NEAR(total, 0.0, 1e-6 * scale);

  // A bed rising 0.01 per metre eastward under a uniform bed load: the interior is
  // balanced; a trough in the middle gains; a dry neighbour takes nothing.
  for (int i = 1; i <= n; ++i) {
    s.ZB1(i) = 0.01f * static_cast<float>(g.XC(i));
    s.RSK(i, 1) = 0.5f;
    s.CTK(i, 1) = 1.0f;
    m.flow.H(i) = 2.0f;
    m.flow.UV(i) = 0.5f;
  }
  BEDSLOPE(m);
  for (int x = 2; x <= 4; ++x)
    for (int y = 2; y <= 4; ++y) EXPECT_NEAR(s.SB(cell(m, x, y), 1), 0.0f, 1e-9f) << x << "," << y;
  const int mid = cell(m, 3, 3);
  s.ZB1(mid) -= 0.5f;
  BEDSLOPE(m);
  EXPECT_GT(s.SB(mid, 1), 0.0f);
  // q_f = 0.5 kg/m/s on every face, face length over distance 1, coefficient 0.1:
  // SB = 0.1 x 0.5 x (4 x 0.5) / 100 m^2.
  EXPECT_NEAR(s.SB(mid, 1), 0.1 * 0.5 * 2.0 / 100.0, 1e-7);
  m.flow.IWET(cell(m, 4, 3)) = 0;
  BEDSLOPE(m);
  EXPECT_NEAR(s.SB(mid, 1), 0.1 * 0.5 * 1.4 / 100.0, 1e-7) << "the face to the dry east cell closed";
  EXPECT_EQ(s.SB(cell(m, 4, 3), 1), 0.0f) << "a dry cell exchanges with no neighbour";
}

// An exposed hard bottom gives nothing downslope and still receives from above.
TEST(SedSlope, an_exposed_hard_bottom_gives_nothing_downslope) {
  CapturedMessages cap;
  auto mp = basin("slope_hard", 3, 1);
  Model& m = *mp;
  sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\n");
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  const int w = cell(m, 1, 1), c = cell(m, 2, 1), e = cell(m, 3, 1);
  const float z[] = {0.0f, -1.0f, -2.0f};
  for (int i : {w, c, e}) {
    s.ZB1(i) = g.ZB(i) = z[g.ICOL(i) - 1];
    m.flow.H(i) = 2.0f;
    m.flow.UV(i) = 0.5f;
    m.flow.IWET(i) = 1;
    s.RSK(i, 1) = 0.0f;
    s.CTK(i, 1) = 1.0f;
  }
  s.NHARD = 1;
  s.IDHARD.allocate(1, c);
  s.HARDBED.allocate(1, g.ZB(c));
  s.HARDZB(c) = g.ZB(c);
  BEDSLOPE(m);
  EXPECT_EQ(s.SB(e, 1), 0.0f) << "nothing from the exposed cell to the lower one";
  EXPECT_LT(s.SB(w, 1), 0.0f);
  EXPECT_NEAR(s.SB(c, 1), -s.SB(w, 1) * g.AREAP(w) / g.AREAP(c), 1e-9);
}

// Dey and Bailard leave a flat bed as it is and stay finite and within bounds beyond
// repose; without a hiding formula Dey's factor does not compound from step to step.
TEST(SedSlope, slope_corrections_on_flat_and_steep_beds) {
  CapturedMessages cap;
  auto mp = basin("slope_corrections");
  Model& m = *mp;
  sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\n");
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  for (int i = 1; i <= g.NCELLS; ++i) {
    m.flow.U(i) = 0.6f;
    m.flow.V(i) = 0.8f;
    m.flow.UV(i) = 1.0f;
    m.fric.UELWC(i) = 1.0f;
    s.CTSTARP(i, 1) = 0.5f;
    s.RSK(i, 1) = 0.6f;
    s.VARSIGMA(i, 1) = 1.3f;
    g.DZBX(i) = g.DZBY(i) = 0.0f;
  }
  s.IHIDEXPFORM = 3;
  BEDSLOPECOR_DEY(m);
  BEDSLOPECOR_BAILARD(m);
  EXPECT_FLOAT_EQ(s.VARSIGMA(1, 1), 1.3f);
  EXPECT_FLOAT_EQ(s.CTSTARP(1, 1), 0.5f);
  EXPECT_FLOAT_EQ(s.RSK(1, 1), 0.6f);

  // Steeper than repose down the current (s = -2) and across it: Dey's bases are 0, the
  // factor takes the lower limit; Bailard's parts stay at or above 0.
  g.DZBX(1) = -1.2f;
  g.DZBY(1) = -1.6f;
  g.DZBX(2) = 1.2f;
  g.DZBY(2) = 1.6f;
  BEDSLOPECOR_DEY(m);
  EXPECT_EQ(s.VARSIGMA(1, 1), s.HIDING_EXPOSURE_MINIMUM);
  EXPECT_LE(s.VARSIGMA(2, 1), s.HIDING_EXPOSURE_MAXIMUM);
  EXPECT_TRUE(std::isfinite(s.VARSIGMA(2, 1)));
  BEDSLOPECOR_BAILARD(m);
  for (int i : {1, 2}) {
    EXPECT_TRUE(std::isfinite(s.CTSTARP(i, 1)) && s.CTSTARP(i, 1) >= 0.0f) << i;
    EXPECT_TRUE(std::isfinite(s.RSK(i, 1)) && s.RSK(i, 1) >= 0.0f && s.RSK(i, 1) <= 1.0f) << i;
  }
  // Upslope s = 2: the bed-load part 1 - 1.6 x 2 < 0 is cut to 0; the suspended part
  // 0.5 x 0.6 x (1 - 1 x 0.02 x 2 / 0.02252) < 0 as well.
  EXPECT_EQ(s.CTSTARP(2, 1), 0.0f);

  // Bailard by hand on a gentle upslope s = 0.05.
  g.DZBX(3) = 0.03f;
  g.DZBY(3) = 0.04f;
  s.CTSTARP(3, 1) = 0.5f;
  s.RSK(3, 1) = 0.6f;
  BEDSLOPECOR_BAILARD(m);
  const double w = s.WSFALL(1);
  const double susp = 0.5 * 0.6 * (1.0 - 0.02 * 0.05 / w), bed = 0.5 * 0.4 * (1.0 - 1.6 * 0.05);
  EXPECT_NEAR(s.CTSTARP(3, 1), susp + bed, 1e-6);
  EXPECT_NEAR(s.RSK(3, 1), susp / (susp + bed), 1e-6);

  // No hiding formula: two steps with the same slope give the same factor.
  s.IHIDEXPFORM = 0;
  s.VARSIGMA.fill(1.0f);
  g.DZBX(4) = 0.06f;
  g.DZBY(4) = 0.08f;
  BEDSLOPECOR_DEY(m);
  const float once = s.VARSIGMA(4, 1);
  BEDSLOPECOR_DEY(m);
  EXPECT_FLOAT_EQ(s.VARSIGMA(4, 1), once);
  const float t = std::tan(32.0f * 0.0174532924f);
  EXPECT_NEAR(once, std::pow(1.0 + 0.1 / t, 0.75), 1e-5);
}

// Bed change of one class: F (alpha w (C - C*) + SB) with F = f dt / (1 - p) / rho_s;
// equilibrium gives exactly 0; the morphologic factor scales it; a cell that dries in
// the step lays the content of its water, h1 C1 / beta1, on its bed (F / dt of it plus
// F SB); the hard-bottom cut takes 0.7 of the capacity each time the bed would end below
// the hard bottom.
TEST(SedBed, bed_change_of_one_class_and_the_hard_bottom_cut) {
  CapturedMessages cap;
  auto mp = basin("bedchange");
  Model& m = *mp;
  sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\n");
  SED_DEF& s = m.sed;
  m.time.STEP_DT_SP = 60.0f;
  s.WSFALL(1) = 0.02f;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    s.ALPHAT(i) = 2.0f;
    s.CTK(i, 1) = 1.5f;
    s.CTKSTAR(i, 1) = 1.0f;
    s.SB(i, 1) = 0.001f;
  }
  s.CTKSTAR(1, 1) = 1.5f;
  s.SB(1, 1) = 0.0f;
  // Cell 2 dry since the step before, cell 5 drying in this step with 0.04 m of water
  // at 0.8 kg/m^3 and a correction factor of 0.5 on entry.
  m.flow.IWET(2) = 0;
  m.flow.IWET1(2) = 0;
  m.flow.IWET(5) = 0;
  m.flow.IWET1(5) = 1;
  m.flow.H1(5) = 0.04f;
  s.CTK1(5, 1) = 0.8f;
  s.BTK1(5, 1) = 0.5f;
  BEDCHANGE(m);
  EXPECT_EQ(s.DZB(1), 0.0f);
  const double want = 60.0 / 0.6 / 2650.0 * (2.0 * 0.02 * 0.5 + 0.001);
  EXPECT_NEAR(s.DZB(3), want, 1e-6 * want);
  EXPECT_NEAR(s.DZB(2), want, 1e-6 * want) << "a dry cell like a wet one";
  const double laid = 1.0 / 0.6 / 2650.0 * (0.04 * 0.8 / 0.5 + 60.0 * 0.001);
  EXPECT_NEAR(s.DZB(5), laid, 1e-6 * laid) << "a drying cell lays its water's sand on its bed";
  s.MORPH_ACCEL_FACTOR = 10.0f;
  BEDCHANGE(m);
  EXPECT_NEAR(s.DZB(3), 10.0 * want, 1e-5 * want);
  s.MORPH_ACCEL_FACTOR = 0.0f;
  BEDCHANGE(m);
  EXPECT_EQ(s.DZB(3), 0.0f);

  // Hard bottom 1 mm above the end of the step at cell 3, exactly at it at cell 4.
  s.NHARD = 2;
  s.IDHARD.allocate(2, 0);
  s.IDHARD(1) = 3;
  s.IDHARD(2) = 4;
  s.DZB.fill(-0.01f);
  s.HARDZB(3) = s.ZB1(3) - 0.01f + 0.001f;
  s.HARDZB(4) = s.ZB1(4) + s.DZB(4);
  s.CTSTARP.fill(2.0f);
  for (int it = 0; it < 3; ++it) CHECK_HARDBOTTOM(m);
  EXPECT_NEAR(s.CTSTARP(3, 1), 2.0 * 0.343, 1e-6);
  EXPECT_EQ(s.CTSTARP(4, 1), 2.0f);
  EXPECT_EQ(s.CTSTARP(5, 1), 2.0f);
  EXPECT_EQ(s.DZB(3), -0.01f);
}

namespace {

// Two cells 1 m apart, the east one a step higher; avalanching on.
std::unique_ptr<Model> step_pair(const std::string& tag, const std::string& cards = "") {
  auto m = basin(tag, 2, 1, "", 1.0f);
  sed_setup(*m, "SEDIMENT_GRAIN_SIZE 0.2\nUSE_AVALANCHING ON\n" + cards);
  return m;
}

// The pair with two classes of 0.1 and 0.4 mm, half and half in a 0.2 m mixing layer:
// the west bed at -2 m, the east one a metre higher with a mixing layer of 0.9 fines.
std::unique_ptr<Model> class_step_pair(const std::string& tag, const std::string& cards = "") {
  auto m = basin(tag, 2, 1, "", 1.0f);
  sed_setup(*m, "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5\n"
                "USE_AVALANCHING ON\nMIXING_LAYER_CONSTANT_THICKNESS 0.2\n" +
                    cards);
  SED_DEF& s = m->sed;
  const int w = cell(*m, 1, 1), e = cell(*m, 2, 1);
  m->geo.ZB(w) = -2.0f;
  m->geo.ZB(e) = -1.0f;
  s.PBK(e, 1, 1) = 0.9f;
  s.PBK(e, 2, 1) = 0.1f;
  s.DZB.fill(0.0f);
  s.DZBK.fill(0.0f);
  return m;
}

// The thickness of all bed layers of cell i, and the volume of class k in the layers
// of the cells given.
double column_of(const SED_DEF& s, int i) {
  double t = 0.0;
  for (int j = 1; j <= s.NLAY; ++j) t += s.DB(i, j);
  return t;
}
double class_volume(const Model& m, std::initializer_list<int> cells, int k) {
  const SED_DEF& s = m.sed;
  double v = 0.0;
  for (int i : cells)
    for (int j = 1; j <= s.NLAY; ++j) v += m.geo.AREAP(i) * s.DB(i, j) * s.PBK(i, k, j);
  return v;
}

}  // namespace

// A 1 m step between two cells 1 m apart, r = 0.1: the excess over tan 32 deg shrinks by
// 0.9 in each iteration until it is within 1e-4 (79 relaxations, the 80th pass finds
// nothing); the pair's volume is kept and the bed change follows the level. Near the
// datum and 8.5 and 7.5 m below it, where a unit in the last place of the bed is 9.5e-7
// and 4.8e-7 m (so the roundings of giver and taker do not cancel), the level with its
// remainder keeps the volume to the rounding of the remainders (2^-24 of half an ulp
// per cell and pass) and of the double sums.
TEST(SedAvalanche, a_step_relaxes_towards_the_repose_slope) {
  const double per_pass = 2.0 * (0.5 * std::ldexp(1.0, -20) * std::ldexp(1.0, -24) + 16.0 * DBL_EPSILON * 8.0);
  for (const float west : {-2.0f, -8.5f}) {
    CapturedMessages cap;
    auto mp = step_pair(west > -4.0f ? "aval_step" : "aval_step_deep");
    Model& m = *mp;
    GEO_DEF& g = m.geo;
    const int w = cell(m, 1, 1), e = cell(m, 2, 1);
    g.ZB(w) = west;
    g.ZB(e) = west + 1.0f;
    m.sed.DZB.fill(0.0f);
    const double v0 = volume(m);
    AVALANCHE(m);
    const double tanphi = std::tan(32.0 * 0.0174532924);
    const double excess = (g.ZB(e) - g.ZB(w)) / 1.0 - tanphi;
    EXPECT_NEAR(excess, (1.0 - tanphi) * std::pow(0.9, 79), 2e-6) << west;
    EXPECT_LE(excess, 1e-4) << west;
    EXPECT_NEAR(volume(m), v0, 80.0 * per_pass * g.AREAP(w)) << west;
    EXPECT_NEAR(m.sed.DZB(w), g.ZB(w) - west, 1e-6f) << west;
    EXPECT_NEAR(m.sed.DZB(e), g.ZB(e) - (west + 1.0f), 1e-6f) << west;
    const std::string out = cap.screen();
    EXPECT_EQ(count_of(out, " Avalanching:  Iteration    Number"), 1);
    EXPECT_NE(out.find(progress(1, 1)), std::string::npos) << out;
    EXPECT_NE(out.find(progress(50, 1)), std::string::npos) << out;
    EXPECT_NE(out.find(progress(80, 0)), std::string::npos) << out;
    EXPECT_NE(out.find("   dzbav(     "), std::string::npos) << out;

    // Within the trigger slope nothing moves and nothing is printed.
    CapturedMessages quiet;
    const float zw = g.ZB(w), ze = g.ZB(e);
    AVALANCHE(m);
    EXPECT_EQ(g.ZB(w), zw);
    EXPECT_EQ(g.ZB(e), ze);
    EXPECT_EQ(quiet.screen().find("Avalanching"), std::string::npos);
  }
}

// A giver on its hard bottom gives nothing; one with 5 cm above it gives those 5 cm at
// most and ends on its hard bottom; the iteration limit warns with the faces still too
// steep.
TEST(SedAvalanche, hard_bottom_and_iteration_limit) {
  CapturedMessages cap;
  auto mp = step_pair("aval_hard");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  const int w = cell(m, 1, 1), e = cell(m, 2, 1);
  g.ZB(w) = -2.0f;
  g.ZB(e) = -1.0f;
  s.NHARD = 1;
  s.IDHARD.allocate(1, e);
  s.HARDZB(e) = -1.0f;
  AVALANCHE(m);
  EXPECT_EQ(g.ZB(e), -1.0f);
  EXPECT_EQ(g.ZB(w), -2.0f);
  EXPECT_EQ(cap.screen().find("Avalanching"), std::string::npos);

  s.HARDZB(e) = -1.05f;
  s.AVALANCHE_RELAX = 1.0f;
  const double v0 = volume(m);
  AVALANCHE(m);
  EXPECT_EQ(g.ZB(e), -1.05f);
  EXPECT_NEAR(volume(m), v0, 1e-6);
  EXPECT_EQ(other_warning(cap.screen()), std::string::npos) << cap.screen();

  CapturedMessages limit;
  s.NHARD = 0;
  s.HARDZB(e) = -999.0f;
  s.AVALANCHE_RELAX = 0.1f;
  s.AVALANCHE_MAXIMUM_ITERATIONS = 10;
  AVALANCHE(m);
  EXPECT_NE(limit.screen().find("WARNING: Avalanching stopped at its iteration limit of 10"), std::string::npos)
      << limit.screen();
  EXPECT_NE(limit.screen().find("  Faces still steeper than the critical slope: 1"), std::string::npos);
}

// Two classes, a move of 0.19 m within the giver's 0.2 m mixing layer: each class moves
// at the giver's mixing-layer fractions, so each class's volume is kept; the class
// changes of a cell add up to its change; the receiver's mixing layer takes up the
// giver's material.
TEST(SedAvalanche, each_class_keeps_its_volume) {
  CapturedMessages cap;
  auto mp = class_step_pair("aval_classes");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  const int w = cell(m, 1, 1), e = cell(m, 2, 1);
  AVALANCHE(m);
  for (int c = 1; c <= 2; ++c) {
    const double moved = s.DZBK(w, c) * g.AREAP(w) + s.DZBK(e, c) * g.AREAP(e);
    EXPECT_NEAR(moved, 0.0, 1e-6) << "class " << c;
  }
  EXPECT_NEAR(s.DZBK(e, 1), 0.9f * s.DZB(e), 1e-6f);
  for (int i : {w, e}) {
    EXPECT_NEAR(s.DZBK(i, 1) + s.DZBK(i, 2), s.DZB(i), 1e-6f);
    EXPECT_NEAR(s.PBK(i, 1, 1) + s.PBK(i, 2, 1), 1.0f, 1e-6f);
  }
  // The receiver gained 0.9 fine material over a 0.2 m mixing layer of half and half.
  const float d = s.DZB(w);
  EXPECT_NEAR(s.PBK(w, 1, 1), 0.5f + (0.9f * d - 0.5f * d) / 0.2f, 1e-5f);
  EXPECT_NEAR(s.PBK(e, 1, 1), 0.9f + (0.9f * s.DZB(e) - 0.5f * s.DZB(e)) / 0.2f, 1e-5f)
      << "the giver refilled from the layer below";
}

// The storage layers follow avalanching as they follow a bed change (they kept their
// thickness while the bed moved 0.19 m): the mixing layer keeps its thickness, layer 2 of
// the receiver takes the old mixing-layer material pushed down, layer 2 of the giver
// gives what refills its mixing layer. Each cell's column changes by its bed change and
// each class's volume, over the layers of both cells, is kept.
TEST(SedAvalanche, the_storage_layers_take_and_give_what_moves) {
  CapturedMessages cap;
  auto mp = class_step_pair("aval_layers", "BED_LAYERS_MAX_THICKNESS 2.0\n");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  ASSERT_GE(s.NLAY, 3);
  const int w = cell(m, 1, 1), e = cell(m, 2, 1), L = s.NLAY;
  auto column = [&](int i) { return column_of(s, i); };
  auto held = [&](int k) { return class_volume(m, {w, e}, k); };
  const double cw = column(w), ce = column(e), h1 = held(1), h2 = held(2), m1 = s.DB(w, 1);
  AVALANCHE(m);
  ASSERT_GT(s.DZB(w), 0.1f);
  EXPECT_NEAR(column(w) - cw, s.DZB(w), 1e-6) << "receiver";
  EXPECT_NEAR(column(e) - ce, s.DZB(e), 1e-6) << "giver";
  EXPECT_EQ(s.DB(w, 1), m1);
  EXPECT_NEAR(held(1), h1, 1e-5 * h1);
  EXPECT_NEAR(held(2), h2, 1e-5 * h2);
  for (int i : {w, e})
    for (int j = 1; j <= L; ++j) {
      float sum = 0.0f;
      for (int k = 1; k <= 2; ++k) {
        EXPECT_GE(s.PBK(i, k, j), 0.0f) << i << " " << j;
        sum += s.PBK(i, k, j);
      }
      EXPECT_NEAR(sum, 1.0f, 1e-5f) << i << " " << j;
    }
}

// A move deeper than the mixing layer: the giver's 0.05 m mixing layer of 0.9 fines
// stands on 0.1 m of 0.6 and 1 m layers of 0.2, and the 1 m step moves some 0.19 m. The
// giver gives its mixing layer, its second layer and the rest from its third, each at
// its own fractions; the taker gets that, class by class, and its mixing layer is of
// it; the giver's new mixing layer is third-layer material. To the rounding of some 80
// relaxation passes (1e-5 m).
TEST(SedAvalanche, a_move_deeper_than_the_mixing_layer_takes_each_layer_it_passes) {
  CapturedMessages cap;
  auto mp = class_step_pair("aval_deep", "BED_LAYERS_MAX_THICKNESS 2.0\n");
  Model& m = *mp;
  SED_DEF& s = m.sed;
  const int w = cell(m, 1, 1), e = cell(m, 2, 1), L = s.NLAY;
  ASSERT_GE(L, 4);
  const float fines[] = {0.9f, 0.6f, 0.2f};
  for (int i : {w, e})
    for (int j = 1; j <= L; ++j) {
      s.DB(i, j) = j == 1 ? 0.05f : j == 2 ? 0.1f : 1.0f;
      const float f = i == e ? fines[std::min(j, 3) - 1] : 0.5f;
      s.PBK(i, 1, j) = f;
      s.PBK(i, 2, j) = 1.0f - f;
    }
  AVALANCHE(m);
  const double d = -s.DZB(e);
  ASSERT_GT(d, 0.16);
  ASSERT_LT(d, 1.1);
  const double lost[] = {0.0, 0.05 * 0.9 + 0.1 * 0.6 + (d - 0.15) * 0.2, 0.05 * 0.1 + 0.1 * 0.4 + (d - 0.15) * 0.8};
  for (int k = 1; k <= 2; ++k) {
    EXPECT_NEAR(s.DZBK(e, k), -lost[k], 1e-5) << "class " << k;
    EXPECT_NEAR(s.DZBK(w, k), lost[k], 1e-5) << "class " << k;
    EXPECT_NEAR(s.PBK(w, k, 1), lost[k] / d, 1e-5) << "class " << k;
    EXPECT_NEAR(s.PBK(e, k, 1), k == 1 ? 0.2 : 0.8, 1e-5) << "class " << k;
  }
}

// A cell on a slope that gives and takes: three cells 1 m apart at -3, -2 and 0 m, a
// 1 cm mixing layer over 1.5 m (thick enough that no second layer is merged, which
// repeats the bottom layer). The middle one gives its first pass's share from its own
// bed, deeper than its mixing layer, and takes from the top one more than its mixing
// layer holds, which it then passes on. Each cell's column changes by its bed change,
// each class's volume over the three columns is kept, the class changes of every cell
// add up to its change and those of each class to nothing, and no fraction leaves
// [0, 1].
TEST(SedAvalanche, a_cell_that_gives_and_takes_keeps_every_class) {
  CapturedMessages cap;
  auto mp = basin("aval_chain", 3, 1, "", 1.0f);
  Model& m = *mp;
  sed_setup(m, "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.4\nSEDIMENT_SIZE_CLASS_FRACTIONS 2 0.5 0.5\n"
               "USE_AVALANCHING ON\nMIXING_LAYER_CONSTANT_THICKNESS 0.01\nBED_LAYERS_MAX_THICKNESS 2.0\n");
  SED_DEF& s = m.sed;
  GEO_DEF& g = m.geo;
  const int L = s.NLAY;
  ASSERT_GE(L, 4);
  const int c[] = {cell(m, 1, 1), cell(m, 2, 1), cell(m, 3, 1)};
  const float level[] = {-3.0f, -2.0f, 0.0f};
  for (int x = 0; x < 3; ++x) {
    g.ZB(c[x]) = level[x];
    for (int j = 1; j <= L; ++j) {
      s.DB(c[x], j) = j == 1 ? 0.01f : j == 2 ? 1.5f : 0.5f;
      const float f = 0.1f + 0.2f * static_cast<float>(x) + 0.15f * static_cast<float>(std::min(j, 3) - 1);
      s.PBK(c[x], 1, j) = f;
      s.PBK(c[x], 2, j) = 1.0f - f;
    }
  }
  s.DZB.fill(0.0f);
  s.DZBK.fill(0.0f);
  auto column = [&](int i) { return column_of(s, i); };
  auto held = [&](int k) { return class_volume(m, {c[0], c[1], c[2]}, k); };
  const double h1 = held(1), h2 = held(2);
  double before[3];
  for (int x = 0; x < 3; ++x) before[x] = column(c[x]);
  AVALANCHE(m);
  // The middle cell gave more than its mixing layer of its own bed and holds more than
  // that of what it took.
  ASSERT_GT(s.AVDEPTH(c[1]), 0.01f);
  ASSERT_GT(s.DZBKAV(c[1], 1) + s.DZBKAV(c[1], 2), 0.01f);
  for (int x = 0; x < 3; ++x) {
    const int i = c[x];
    EXPECT_NEAR(column(i) - before[x], s.DZB(i), 1e-5) << "cell " << x + 1;
    EXPECT_NEAR(s.DZBK(i, 1) + s.DZBK(i, 2), s.DZB(i), 1e-5) << "cell " << x + 1;
    for (int j = 1; j <= L; ++j)
      for (int k = 1; k <= 2; ++k) {
        EXPECT_GE(s.PBK(i, k, j), 0.0f) << "cell " << x + 1 << ", layer " << j;
        EXPECT_LE(s.PBK(i, k, j), 1.0f + 1e-6f) << "cell " << x + 1 << ", layer " << j;
      }
  }
  for (int k = 1; k <= 2; ++k) {
    double moved = 0.0;
    for (int i : c) moved += g.AREAP(i) * s.DZBK(i, k);
    EXPECT_NEAR(moved, 0.0, 1e-5) << "class " << k;
  }
  EXPECT_NEAR(held(1), h1, 1e-5 * h1);
  EXPECT_NEAR(held(2), h2, 1e-5 * h2);
}

// One bed, one result: a rough bed relaxes to the same levels on 1 and 4 threads.
TEST(SedAvalanche, one_and_four_threads_give_one_bed) {
  std::vector<std::vector<float>> beds;
  for (int threads : {1, 4}) {
    CapturedMessages cap;
    auto mp = basin("aval_threads", 9, 7, "", 1.0f);
    Model& m = *mp;
    sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\nUSE_AVALANCHING ON\n");
    for (int i = 1; i <= m.geo.NCELLS; ++i) m.geo.ZB(i) = -2.0f + 3.0f * noise(i);
    const double v0 = volume(m);
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    AVALANCHE(m);
    omp_set_num_threads(before);
    EXPECT_NEAR(volume(m), v0, 1e-4);
    beds.emplace_back(m.geo.ZB.begin(), m.geo.ZB.end());
  }
  EXPECT_EQ(beds[0], beds[1]);
}

// A telescoping grid: a 20 m cell beside two 10 m joint cells, each with a regular
// 10 m cell east of it. The regular cells hand their share to the joint cells' slots of
// the shared faces, the 20 m cell takes the shares of both joint cells; the volume is
// kept, no pair stays too steep, and the bed is the same on 1 and 4 threads.
TEST(SedAvalanche, telescoping_joint_and_regular_cells) {
  const std::string tel =
      "step\n0 0 0 5\n"
      "1 10 10 20 20  0 0 2 3  0 0 0 0  1.0\n"
      "2 25 15 10 10  0 0 4 0  3 0 1 0  1.0\n"
      "3 25  5 10 10  2 0 5 0  0 0 1 0  1.0\n"
      "4 35 15 10 10  0 0 0 0  5 0 2 0  1.0\n"
      "5 35  5 10 10  4 0 0 0  0 0 3 0  1.0\n";
  std::vector<std::vector<float>> beds;
  for (int threads : {1, 4}) {
    CapturedMessages cap;
    auto mp = basin_of("aval_tel", "step.tel", tel);
    Model& m = *mp;
    sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\nUSE_AVALANCHING ON\nAVALANCHE_RELAX 0.5\n");
    GEO_DEF& g = m.geo;
    ASSERT_EQ(g.NCELLSJOINT, 3);
    ASSERT_EQ(g.NCELLSSIMPLE, 2);
    int big = 1;
    for (int i = 1; i <= g.NCELLS; ++i) {
      if (g.AREAP(i) > g.AREAP(big)) big = i;
      g.ZB(i) = -5.0f;
    }
    g.ZB(big) = -30.0f;
    const double v0 = volume(m);
    const int before = omp_get_max_threads();
    omp_set_num_threads(threads);
    AVALANCHE(m);
    omp_set_num_threads(before);
    EXPECT_NEAR(volume(m), v0, 1e-6 * std::fabs(v0));
    EXPECT_EQ(other_warning(cap.screen()), std::string::npos) << "converged";
    const float trigger = m.sed.REPOSE_ANGLE + 1.0e-4f;
    for (int i = 1; i <= g.NCELLS; ++i) {
      EXPECT_NE(g.ZB(i), i == big ? -30.0f : -5.0f) << "cell " << i << " took part";
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const int h = g.CELL2CELL(k, i);
        if (h < 1 || h > g.NCELLS) continue;
        EXPECT_LE(std::fabs(g.ZB(h) - g.ZB(i)) / g.DC(k, i), trigger) << "cells " << i << ", " << h;
      }
    }
    beds.emplace_back(g.ZB.begin(), g.ZB.end());
  }
  EXPECT_EQ(beds[0], beds[1]);
}

// Erosion at dry banks: a wet cell eroding next to a dry bank at a step-up slope of 0.5
// or more keeps half its erosion and the bank takes the other half; two banks take a
// quarter each; a bank beside two eroding cells takes both shares.
TEST(SedDry, erosion_is_shared_with_higher_dry_banks) {
  struct Case {
    const char* what;
    std::vector<int> wet;         // wet flags of columns 1..3
    std::vector<float> zb, dzb;   // bed at the start and bed change of the step
    std::vector<float> want;      // bed change after
  };
  const Case cases[] = {
      {"one bank", {1, 0, 1}, {-2.0f, -1.0f, -5.0f}, {-0.1f, 0.0f, 0.0f}, {-0.05f, -0.05f, 0.0f}},
      {"two banks", {0, 1, 0}, {-1.0f, -2.0f, -1.0f}, {0.0f, -0.1f, 0.0f}, {-0.025f, -0.05f, -0.025f}},
      {"a bank between two eroding cells", {1, 0, 1}, {-2.0f, -1.0f, -2.0f}, {-0.1f, 0.0f, -0.2f},
       {-0.05f, -0.15f, -0.1f}},
      {"a lower dry cell takes nothing", {0, 1, 1}, {-3.0f, -2.0f, -2.0f}, {0.0f, -0.1f, 0.0f}, {0.0f, -0.1f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    auto mp = basin("sed_dry", 3, 1, "", 1.0f);
    Model& m = *mp;
    sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\n");
    SED_DEF& s = m.sed;
    GEO_DEF& g = m.geo;
    for (int x = 1; x <= 3; ++x) {
      const int i = cell(m, x, 1);
      m.flow.IWET(i) = c.wet[x - 1];
      s.ZB1(i) = c.zb[x - 1];
      s.DZB(i) = c.dzb[x - 1];
      g.ZB(i) = s.ZB1(i) + s.DZB(i);
    }
    const double v0 = std::accumulate(c.dzb.begin(), c.dzb.end(), 0.0);
    SED_DRY(m);
    double v = 0.0;
    for (int x = 1; x <= 3; ++x) {
      const int i = cell(m, x, 1);
      EXPECT_NEAR(s.DZB(i), c.want[x - 1], 1e-6f) << "column " << x;
      EXPECT_FLOAT_EQ(g.ZB(i), s.ZB1(i) + s.DZB(i));
      v += s.DZB(i);
    }
    EXPECT_NEAR(v, v0, 1e-6) << "volume kept";
    const bool shared = c.want != c.dzb;
    EXPECT_EQ(cap.screen().find("    Number of wet cells with reduced erosion: ") != std::string::npos, shared);
  }
  // The report of the first case: one wet cell, one bank eroded by 5 cm.
  CapturedMessages cap;
  auto mp = basin("sed_dry_report", 3, 1, "", 1.0f);
  Model& m = *mp;
  sed_setup(m, "SEDIMENT_GRAIN_SIZE 0.2\n");
  const int a = cell(m, 1, 1), b = cell(m, 2, 1);
  m.flow.IWET(a) = 1;
  m.flow.IWET(b) = 0;
  m.sed.ZB1(a) = -2.0f;
  m.sed.ZB1(b) = -1.0f;
  m.sed.DZB(a) = -0.1f;
  m.geo.ZB(a) = -2.1f;
  m.geo.ZB(b) = -1.0f;
  SED_DRY(m);
  const std::string out = cap.screen();
  EXPECT_NE(out.find("    Number of wet cells with reduced erosion:" + std::string(6, ' ') + "1"), std::string::npos)
      << out;
  EXPECT_NE(out.find("    Number of dry cells with erosion:" + std::string(14, ' ') + "1"), std::string::npos) << out;
  EXPECT_NE(out.find("    Maximum erosion of dry cell:" + std::string(17, ' ') + "-5.00E-02 m"), std::string::npos)
      << out;
}
