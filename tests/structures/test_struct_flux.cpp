// Discharge laws of the structures against their closed forms and hand values, every
// derivative against a central difference of its discharge, and the relaxation, wet
// product and flap gate of the culvert pass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "model/model.h"
#include "structures/struct_flux.h"
#include "structures/structures.h"

namespace {

constexpr double G = 9.81;

// Central difference of q by one level, with a step small against the heads of the
// cases (>= 5 cm) yet large against single-precision rounding of the levels.
double central(const std::function<float(float)>& q, float x) {
  const float h = 2e-3f;
  return (static_cast<double>(q(x + h)) - q(x - h)) / (2.0 * h);
}

// A culvert block of one culvert with the given barrel.
STRUCT_DEF one_culvert(int type, float width, float height, float length, int flap) {
  STRUCT_DEF s;
  s.NUMCULVERT = 1;
  for (Array1<float>* a : {&s.CULVERTRAD, &s.CULVERTWIDTH, &s.CULVERTHEIGHT, &s.CULVERTELEVBAY, &s.CULVERTELEVSEA,
                           &s.CULVERTLENGTH, &s.CVHEADLOSSBAYENTR, &s.CVHEADLOSSBAYEXIT, &s.CVHEADLOSSSEAENTR,
                           &s.CVHEADLOSSSEAEXIT, &s.CULVERTFRICT, &s.CULVERTMANN, &s.ANGLECULVERTBAY,
                           &s.ANGLECULVERTSEA, &s.QCULVERT, &s.DQCVDZUP, &s.DQCVDZDOWN, &s.UVCULVERT})
    a->allocate(1, 0.0f);
  s.ICULVERTTYPE.allocate(1, type);
  s.ICULVERTFLAP.allocate(1, flap);
  s.IDCULVERT.allocate(1, 2, 0);
  s.CULVERTWIDTH(1) = width;
  s.CULVERTRAD(1) = 0.5f * width;
  s.CULVERTHEIGHT(1) = height;
  s.CULVERTLENGTH(1) = length;
  s.CULVERTFRICT(1) = 0.02f;
  s.CULVERTMANN(1) = 0.01f;
  s.CVHEADLOSSBAYENTR(1) = 0.5f;
  s.CVHEADLOSSSEAEXIT(1) = 1.0f;
  s.CVHEADLOSSSEAENTR(1) = 0.4f;
  s.CVHEADLOSSBAYEXIT(1) = 0.8f;
  return s;
}

}  // namespace

// The two worked examples: a full box barrel and a part-full circular barrel at
// critical flow. The full barrel: A = 2, R = 1/3, K = 0.5 + 1 + 0.02 * 10 / (4/3) = 1.65.
TEST(StructFlux, culvert_worked_examples) {
  STRUCT_DEF box = one_culvert(2, 2.0f, 1.0f, 10.0f, 0);
  const CulvertDischarge f = CULVERT_DISCHARGE(box, 1, 2.0f, 1.5f, 9.81f, 0.05f);
  const double C = 2.0 * std::sqrt(2.0 * G / 1.65);
  EXPECT_EQ(f.regime, CulvertRegime::FULL);
  EXPECT_NEAR(f.q, C * std::sqrt(0.5), 1e-5 * C);
  EXPECT_NEAR(f.q, 4.88, 0.005);
  EXPECT_NEAR(f.dq_bay, 0.5 * C / std::sqrt(0.5), 1e-5 * C);
  EXPECT_NEAR(f.dq_sea, -0.5 * C / std::sqrt(0.5), 1e-5 * C);
  EXPECT_NEAR(f.uv, 2.44, 0.005);

  // Circle r0 = 0.5 m, L = 20 m, n = 0.01, levels 0.8 and 0.3 m over inverts at 0: the
  // depth is 0.6666 * 0.8 m, and the critical discharge A sqrt(g A / T) is below the
  // friction discharge.
  STRUCT_DEF circ = one_culvert(1, 1.0f, 1.0f, 20.0f, 0);
  const CulvertDischarge c = CULVERT_DISCHARGE(circ, 1, 0.8f, 0.3f, 9.81f, 0.05f);
  EXPECT_EQ(c.regime, CulvertRegime::PART_CRITICAL);
  const double r0 = 0.5, y = 0.6666 * 0.8, delta = y - r0, b = std::sqrt(r0 * r0 - delta * delta);
  const double alpha = M_PI - std::acos(delta / r0);
  const double A = alpha * r0 * r0 - (r0 - y) * b, T = 2.0 * b;
  EXPECT_NEAR(A, 0.43, 0.005);
  EXPECT_NEAR(c.q, A * std::sqrt(G * A / T), 1e-4);
  EXPECT_NEAR(c.q, 0.87, 0.005);
  // Critical flow depends on the upstream level alone, through the depth 0.6666 (eu - zu).
  EXPECT_EQ(c.dq_sea, 0.0f);
  const double dqdy = 0.5 * std::sqrt(G * A / (T * T * T)) * (3.0 * T * T - A * 2.0 * (r0 - y) / b);
  EXPECT_NEAR(dqdy, 3.13, 0.01);
  EXPECT_NEAR(c.dq_bay, 0.6666 * dqdy, 1e-3);
}

// Each regime in both directions, with and without the flap gate, against the closed
// forms; the flap gate stops flow from the sea end only.
TEST(StructFlux, culvert_regimes_both_ways_and_the_flap_gate) {
  // Box W 2 m, D 1 m, L 10 m, inverts at 0 m. Losses: bay entry 0.5, sea exit 1.0 (bay
  // to sea); sea entry 0.4, bay exit 0.8 (sea to bay). R = 1/3, f L / (4 R) = 0.15.
  struct Case {
    const char* what;
    float up, down;  // upstream and downstream levels
    CulvertRegime regime;
    double closed;  // magnitude from the closed form, for the bay-to-sea direction
    double closed_back;
  };
  const double A = 2.0, fr = 0.15;
  auto full = [&](double ken, double kex, double dh) { return A * std::sqrt(2.0 * G * dh / (ken + kex + fr)); };
  auto inlet = [&](double ken, double head) { return A * std::sqrt(2.0 * G * head / (ken + 1.0 + fr)); };
  // Part full with a free outfall (tailwater below the invert): critical flow of a
  // rectangle at depth y, W y sqrt(g y).
  auto critical = [&](double eu) {
    const double y = 0.6666 * eu;
    return 2.0 * y * std::sqrt(G * y);
  };
  const Case cases[] = {
      {"full barrel", 2.0f, 1.5f, CulvertRegime::FULL, full(0.5, 1.0, 0.5), full(0.4, 0.8, 0.5)},
      {"inlet submerged", 2.6f, 0.5f, CulvertRegime::INLET, inlet(0.5, 1.6), inlet(0.4, 1.6)},
      {"part full, free outfall", 0.9f, -0.5f, CulvertRegime::PART_CRITICAL, critical(0.9), critical(0.9)},
  };
  for (const Case& c : cases)
    for (int flap = 0; flap <= 1; ++flap) {
      STRUCT_DEF s = one_culvert(2, 2.0f, 1.0f, 10.0f, flap);
      s.CULVERTELEVBAY(1) = s.CULVERTELEVSEA(1) = 0.0f;
      const CulvertDischarge fw = CULVERT_DISCHARGE(s, 1, c.up, c.down, 9.81f, 0.05f);
      EXPECT_TRUE(fw.carries) << c.what;
      EXPECT_EQ(fw.regime, c.regime) << c.what;
      EXPECT_NEAR(fw.q, c.closed, 1e-5 * c.closed) << c.what << " bay to sea, flap " << flap;
      const CulvertDischarge bw = CULVERT_DISCHARGE(s, 1, c.down, c.up, 9.81f, 0.05f);
      if (flap == 1) {
        EXPECT_FALSE(bw.carries) << c.what;
        EXPECT_EQ(bw.q, 0.0f);
        EXPECT_EQ(bw.dq_bay, 0.0f);
        EXPECT_EQ(bw.dq_sea, 0.0f);
        EXPECT_EQ(bw.uv, 0.0f);
      } else {
        EXPECT_EQ(bw.regime, c.regime) << c.what;
        EXPECT_NEAR(bw.q, -c.closed_back, 1e-5 * c.closed_back) << c.what << " sea to bay";
        EXPECT_LT(bw.uv, 0.0f) << c.what;
      }
    }
}

// Every culvert derivative against a central difference of its discharge, by each
// end's level, in every regime and both directions, for box and circular barrels.
TEST(StructFlux, culvert_derivatives_are_those_of_the_discharge) {
  struct Case {
    const char* what;
    int type;
    float eb, es;
    CulvertRegime regime;
  };
  const Case cases[] = {
      {"box full", 2, 2.2f, 1.6f, CulvertRegime::FULL},
      {"box full, from the sea", 2, 1.6f, 2.1f, CulvertRegime::FULL},
      {"box outlet going under", 2, 2.6f, 1.2f, CulvertRegime::OUTLET_TRANSITION},
      {"box outlet going under, submerging inlet", 2, 1.9f, 1.3f, CulvertRegime::OUTLET_TRANSITION},
      {"box outlet going under, from the sea", 2, 1.25f, 2.4f, CulvertRegime::OUTLET_TRANSITION},
      {"circle outlet going under", 1, 2.7f, 1.1f, CulvertRegime::OUTLET_TRANSITION},
      {"box inlet", 2, 2.6f, 0.5f, CulvertRegime::INLET},
      {"box inlet, from the sea", 2, 0.4f, 2.5f, CulvertRegime::INLET},
      {"box submerging inlet", 2, 2.0f, 0.5f, CulvertRegime::TRANSITION},
      {"box submerging inlet, friction below", 2, 1.8f, 0.9f, CulvertRegime::TRANSITION},
      {"box submerging inlet, from the sea", 2, 0.3f, 1.9f, CulvertRegime::TRANSITION},
      {"box friction", 2, 0.9f, 0.8f, CulvertRegime::PART_FRICTION},
      {"box friction, tailwater depth", 2, 0.68f, 0.6f, CulvertRegime::PART_FRICTION},
      {"box friction, from the sea", 2, 0.8f, 0.9f, CulvertRegime::PART_FRICTION},
      {"box critical", 2, 0.9f, 0.1f, CulvertRegime::PART_CRITICAL},
      {"box critical, from the sea", 2, 0.1f, 0.9f, CulvertRegime::PART_CRITICAL},
      {"circle full", 1, 2.2f, 1.6f, CulvertRegime::FULL},
      {"circle friction", 1, 0.8f, 0.7f, CulvertRegime::PART_FRICTION},
      {"circle friction, from the sea", 1, 0.55f, 0.7f, CulvertRegime::PART_FRICTION},
      {"circle critical", 1, 0.8f, 0.3f, CulvertRegime::PART_CRITICAL},
      {"circle submerging inlet", 1, 1.8f, 0.3f, CulvertRegime::TRANSITION},
      {"circle inlet", 1, 2.8f, 0.3f, CulvertRegime::INLET},
  };
  for (const Case& c : cases) {
    STRUCT_DEF s = one_culvert(c.type, c.type == 1 ? 1.0f : 2.0f, 1.0f, 20.0f, 0);
    const CulvertDischarge d = CULVERT_DISCHARGE(s, 1, c.eb, c.es, 9.81f, 0.05f);
    ASSERT_EQ(d.regime, c.regime) << c.what;
    const double db = central([&](float x) { return CULVERT_DISCHARGE(s, 1, x, c.es, 9.81f, 0.05f).q; }, c.eb);
    const double ds = central([&](float x) { return CULVERT_DISCHARGE(s, 1, c.eb, x, 9.81f, 0.05f).q; }, c.es);
    const double scale = std::max(std::fabs(db), std::fabs(ds));
    EXPECT_NEAR(d.dq_bay, db, 1e-3 * scale) << c.what;
    EXPECT_NEAR(d.dq_sea, ds, 1e-3 * scale) << c.what;
  }
}

// Guards where the laws leave their domain: at nearly equal levels (a head x mm of
// 1 mm) the square-root law runs on its cubic, sqrt(1 mm) x (0.5 + x (1.5 - x)), with
// its derivative (0.5 + 3 x - 3 x^2) / sqrt(1 mm); an inlet
// standing 1.5 D over water whose outlet soffit lies above the upstream level flows
// part full; a culvert with its upstream level not above the higher invert plus the
// minimum depth carries nothing.
TEST(StructFlux, culvert_guards) {
  STRUCT_DEF s = one_culvert(2, 2.0f, 1.0f, 10.0f, 0);
  const CulvertDischarge near = CULVERT_DISCHARGE(s, 1, 1.5f + 1e-5f, 1.5f, 9.81f, 0.05f);
  const double C = 2.0 * std::sqrt(2.0 * G / 1.65);
  EXPECT_EQ(near.regime, CulvertRegime::FULL);
  const double x = (1.5f + 1e-5f - 1.5f) / 1e-3;
  EXPECT_NEAR(near.dq_bay, C * (0.5 + 3.0 * x - 3.0 * x * x) / std::sqrt(1e-3), 1e-4 * C);
  EXPECT_NEAR(near.q, C * std::sqrt(1e-3) * x * (0.5 + x * (1.5 - x)), 1e-3 * near.q);

  STRUCT_DEF high = one_culvert(2, 2.0f, 1.0f, 10.0f, 0);
  high.CULVERTELEVSEA(1) = 1.5f;  // outlet soffit at 2.5 m
  const CulvertDischarge part = CULVERT_DISCHARGE(high, 1, 2.0f, 1.0f, 9.81f, 0.05f);
  EXPECT_TRUE(std::isfinite(part.q));
  EXPECT_TRUE(part.regime == CulvertRegime::PART_CRITICAL || part.regime == CulvertRegime::PART_FRICTION);
  EXPECT_GT(part.q, 0.0f);

  STRUCT_DEF dry = one_culvert(2, 2.0f, 1.0f, 10.0f, 0);
  dry.CULVERTELEVSEA(1) = 0.3f;
  EXPECT_FALSE(CULVERT_DISCHARGE(dry, 1, 0.35f, 0.1f, 9.81f, 0.05f).carries);  // 0.35 = 0.3 + 0.05
  EXPECT_TRUE(CULVERT_DISCHARGE(dry, 1, 0.36f, 0.1f, 9.81f, 0.05f).carries);
}

// The weir in free overflow follows the broad-crested law: with Cw = (2/3)^1.5,
// q = Cw sqrt(g) h^1.5 = 1.705 h^1.5; the worked example of a submerged weir; the
// gate passes Cg min(h, Ho) sqrt(2 g dh), the worked example among them.
TEST(StructFlux, weir_and_gate_against_their_closed_forms) {
  const float cw = std::pow(2.0f / 3.0f, 1.5f);
  for (const float h : {0.1f, 0.5f, 1.0f, 2.0f}) {
    const LineDischarge w = WEIR_DISCHARGE(h, -10.0f, 0.0f, cw, cw, 1.0f, 9.81f);
    EXPECT_NEAR(w.q, 1.705 * std::pow(h, 1.5), 1e-3 * 1.705 * std::pow(h, 1.5)) << h;
    const LineDischarge back = WEIR_DISCHARGE(-10.0f, h, 0.0f, cw, 0.5f * cw, 1.0f, 9.81f);
    EXPECT_NEAR(back.q, -0.5 * 1.705 * std::pow(h, 1.5), 1e-3 * 1.705 * std::pow(h, 1.5)) << h;
  }
  const LineDischarge w = WEIR_DISCHARGE(0.5f, 0.3f, 0.0f, 0.55f, 0.3f, 1.0f, 9.81f);
  const double f = 1.0 - std::exp(-8.5 * 0.2 / 0.5);
  EXPECT_NEAR(w.q, f * 0.55 * std::sqrt(G) * std::pow(0.5, 1.5), 1e-5);
  EXPECT_NEAR(w.q, 0.59, 0.005);
  EXPECT_NEAR(w.dq_down, -0.35, 0.005);
  EXPECT_NEAR(w.dq_up, 1.97, 0.005);
  // Equal levels: no flow, finite derivatives.
  const LineDischarge still = WEIR_DISCHARGE(0.5f, 0.5f, 0.0f, 0.55f, 0.3f, 1.0f, 9.81f);
  EXPECT_EQ(still.q, 0.0f);
  EXPECT_NEAR(still.dq_up, 8.5 * 0.55 * std::sqrt(G) * std::sqrt(0.5), 1e-4);

  struct GateCase {
    float bay, sea, ho;
    double open;  // wetted opening min(h, Ho)
    float cg;     // coefficient of the flow direction
  };
  const GateCase gates[] = {{2.0f, 1.9f, 1.0f, 1.0, 0.8f},   // submerged orifice, the worked example
                            {1.9f, 2.0f, 1.0f, 1.0, 0.6f},   // the same from the sea
                            {0.6f, 0.2f, 1.0f, 0.6, 0.8f}};  // depth below the opening
  for (const GateCase& c : gates) {
    const LineDischarge q = TIDEGATE_DISCHARGE(c.bay, c.sea, 0.0f, 0.0f, c.ho, 0.8f, 0.6f, 1.0f, 9.81f);
    const double dh = std::fabs(c.bay - c.sea);
    const double sign = c.bay >= c.sea ? 1.0 : -1.0;
    EXPECT_NEAR(q.q, sign * c.cg * c.open * std::sqrt(2.0 * G * dh), 1e-3 * std::fabs(q.q)) << c.bay << " " << c.sea;
  }
  const LineDischarge q = TIDEGATE_DISCHARGE(2.0f, 1.9f, 0.0f, 0.0f, 1.0f, 0.8f, 0.6f, 1.0f, 9.81f);
  EXPECT_NEAR(q.q, 1.12, 0.005);
  EXPECT_NEAR(q.dq_up, 5.60, 0.01);
  EXPECT_NEAR(q.dq_down, -5.60, 0.01);
  // Equal gate levels: no flow, the derivative of the 1 mm head.
  const LineDischarge eq = TIDEGATE_DISCHARGE(2.0f, 2.0f, 0.0f, 0.0f, 1.0f, 0.8f, 0.6f, 1.0f, 9.81f);
  EXPECT_EQ(eq.q, 0.0f);
  EXPECT_NEAR(eq.dq_up, 0.8 * std::sqrt(2.0 * G) * 0.5 / std::sqrt(1e-3), 1e-3 * eq.dq_up);
}

// Gate and weir derivatives by the upstream and downstream level against central
// differences, from both sides, with the bed above the gate bottom and the water below
// the opening where the wetted opening moves with the level.
TEST(StructFlux, weir_and_gate_derivatives_are_those_of_the_discharge) {
  struct Case {
    float bay, sea, zb;
  };
  const Case cases[] = {{0.5f, 0.3f, 0.0f}, {0.3f, 0.5f, 0.0f}, {1.2f, 0.2f, 0.1f},
                        {2.0f, 1.9f, 0.3f}, {0.45f, 0.4f, 0.0f}, {0.2f, 0.8f, 0.1f}};
  for (const Case& c : cases) {
    const bool bay_up = c.bay >= c.sea;
    auto check = [&](const char* what, const std::function<LineDischarge(float, float)>& law) {
      const LineDischarge d = law(c.bay, c.sea);
      const double db = central([&](float x) { return law(x, c.sea).q; }, c.bay);
      const double ds = central([&](float x) { return law(c.bay, x).q; }, c.sea);
      const double up = bay_up ? db : ds, down = bay_up ? ds : db;
      const double scale = std::max(std::fabs(up), std::fabs(down));
      EXPECT_NEAR(d.dq_up, up, 1e-3 * scale) << what << " " << c.bay << " " << c.sea;
      EXPECT_NEAR(d.dq_down, down, 1e-3 * scale) << what << " " << c.bay << " " << c.sea;
    };
    check("weir", [&](float b, float s) { return WEIR_DISCHARGE(b, s, c.zb, 0.55f, 0.4f, 0.8f, 9.81f); });
    check("gate", [&](float b, float s) { return TIDEGATE_DISCHARGE(b, s, c.zb, 0.0f, 1.0f, 0.8f, 0.6f, 0.9f, 9.81f); });
  }
}

// As two levels meet, the gate and the full barrel keep a discharge that follows the
// square root of the head down to 1 mm and a derivative that is the discharge's own and
// stays bounded below it (the square root's slope grows without bound): at heads of
// 0.1 mm to 0.6 mm on either side of equal levels and at 2 mm each derivative matches a
// central difference of 0.05 mm, it never exceeds 1.25 / sqrt(1 mm) times the law's coefficient
// (the most the cubic below 1 mm rises by), and the discharge runs continuously through
// 1 mm and 0 with the sign of the head.
TEST(StructFlux, square_root_laws_keep_an_exact_bounded_derivative_as_the_levels_meet) {
  const double floor_root = std::sqrt(1e-3);
  const double kgate = 0.8 * 0.9 * std::sqrt(2.0 * G);  // Cg Clat sqrt(2 g), an opening of 1 m
  STRUCT_DEF box = one_culvert(2, 2.0f, 1.0f, 10.0f, 0);
  box.CVHEADLOSSSEAENTR(1) = 0.5f;
  box.CVHEADLOSSBAYEXIT(1) = 1.0f;
  const double kbox = 2.0 * std::sqrt(2.0 * G / 1.65);  // A sqrt(2 g / K), both ways
  auto gate = [](float b, float s) { return TIDEGATE_DISCHARGE(b, s, 0.0f, 0.0f, 1.0f, 0.8f, 0.8f, 0.9f, 9.81f); };
  auto barrel = [&](float b, float s) { return CULVERT_DISCHARGE(box, 1, b, s, 9.81f, 0.05f); };
  const float sea = 2.0f;  // both levels 0.5 D and more over the outlet soffit: a full barrel
  const double h = 5e-5;
  for (const double dh : {-1e-3, -6e-4, -3e-4, -1e-4, 1e-4, 3e-4, 6e-4, 1e-3, 2e-3}) {
    SCOPED_TRACE(::testing::Message() << "head " << dh);
    const float bay = sea + static_cast<float>(dh);
    const LineDischarge lg = gate(bay, sea);
    const CulvertDischarge lc = barrel(bay, sea);
    EXPECT_EQ(lc.regime, CulvertRegime::FULL);
    EXPECT_LE(std::fabs(lg.dq_up), 1.25 * kgate / floor_root * 1.001);
    EXPECT_LE(std::fabs(lc.dq_bay), 1.25 * kbox / floor_root * 1.001);
    // At 1 mm the two sides meet in slope but not in curvature: no central difference.
    if (std::fabs(std::fabs(dh) - 1e-3) > 1e-9) {
      const double dbay_gate = (gate(bay + h, sea).q - gate(bay - h, sea).q) / (2.0 * h);
      EXPECT_NEAR(dh > 0 ? lg.dq_up : lg.dq_down, dbay_gate, 0.02 * std::fabs(dbay_gate));
      const double dbay_box = (barrel(bay + h, sea).q - barrel(bay - h, sea).q) / (2.0 * h);
      EXPECT_NEAR(lc.dq_bay, dbay_box, 0.02 * std::fabs(dbay_box));
    }
    EXPECT_GT(lg.q * dh, 0.0);
    EXPECT_GT(lc.q * dh, 0.0);
    if (std::fabs(dh) >= 1e-3) {
      const double root = (dh > 0 ? 1.0 : -1.0) * std::sqrt(std::fabs(dh));
      EXPECT_NEAR(lg.q, kgate * root, 2e-3 * std::fabs(kgate * root));
      EXPECT_NEAR(lc.q, kbox * root, 2e-3 * std::fabs(kbox * root));
    }
  }
  // Through the floor head and through equal levels the discharge does not jump.
  const float below = sea + 0.99e-3f, above = sea + 1.01e-3f;
  EXPECT_NEAR(gate(below, sea).q, gate(above, sea).q, 0.02 * gate(above, sea).q);
  EXPECT_NEAR(barrel(below, sea).q, barrel(above, sea).q, 0.02 * barrel(above, sea).q);
  EXPECT_LT(std::fabs(gate(sea + 1e-5f, sea).q), kgate * 1.0e-5 / floor_root);
}

// The culvert pass moves the discharge half way from its last value at every call,
// passes nothing through a dry end while the barrel velocity stays, and with equal
// levels halves the discharge towards 0.
TEST(StructFlux, culvert_pass_relaxes_and_needs_both_ends_wet) {
  Model m;
  m.strc = one_culvert(2, 2.0f, 1.0f, 10.0f, 0);
  m.strc.IDCULVERT(1, 1) = 1;
  m.strc.IDCULVERT(1, 2) = 2;
  m.flow.IWET.allocate(2, 1);
  m.flow.P.allocate(2, 0.0f);
  m.flow.P(1) = 2.0f * m.flow.GRAV;
  m.flow.P(2) = 1.5f * m.flow.GRAV;
  const float q = CULVERT_DISCHARGE(m.strc, 1, 2.0f, 1.5f, m.flow.GRAV, m.flow.HMIN).q;
  STRUCT_FLUX(m);
  EXPECT_FLOAT_EQ(m.strc.QCULVERT(1), 0.5f * q);
  STRUCT_FLUX(m);
  EXPECT_FLOAT_EQ(m.strc.QCULVERT(1), 0.75f * q);
  EXPECT_GT(m.strc.DQCVDZUP(1), 0.0f);
  m.flow.IWET(2) = 0;
  STRUCT_FLUX(m);
  EXPECT_EQ(m.strc.QCULVERT(1), 0.0f);
  EXPECT_EQ(m.strc.DQCVDZUP(1), 0.0f);
  EXPECT_EQ(m.strc.DQCVDZDOWN(1), 0.0f);
  EXPECT_NEAR(m.strc.UVCULVERT(1), q / 2.0f, 1e-5f);
  m.flow.IWET(2) = 1;
  m.strc.QCULVERT(1) = 1.0f;
  m.flow.P(2) = m.flow.P(1);
  STRUCT_FLUX(m);
  EXPECT_EQ(m.strc.QCULVERT(1), 0.5f);
  STRUCT_FLUX(m);
  EXPECT_EQ(m.strc.QCULVERT(1), 0.25f);
  EXPECT_EQ(m.strc.DQCVDZUP(1), 0.0f);
  EXPECT_EQ(m.strc.UVCULVERT(1), 0.0f);
}

// Sweeping the headwater from just above the invert to far over the soffit, with the
// tailwater below the invert, part way up the barrel and near its soffit: box and
// circular barrels keep a finite discharge and finite derivatives, the discharge never
// falls as the headwater rises and never jumps (between neighbouring levels it moves by
// no more than its derivatives allow), and no derivative weakens a diagonal.
TEST(StructFlux, culvert_discharge_is_finite_rising_and_continuous_in_the_headwater) {
  const float de = 0.005f;
  for (int type : {1, 2}) {
    for (float ed : {-0.5f, 0.3f, 0.9f}) {
      STRUCT_DEF s = one_culvert(type, 1.0f, 1.0f, 10.0f, 0);
      CulvertDischarge last{};
      for (float eu = std::max(ed, 0.0f) + 0.06f; eu <= 4.0f; eu += de) {
        SCOPED_TRACE(::testing::Message() << "type " << type << " tailwater " << ed << " headwater " << eu);
        const CulvertDischarge d = CULVERT_DISCHARGE(s, 1, eu, ed, 9.81f, 0.05f);
        ASSERT_TRUE(d.carries);
        ASSERT_TRUE(std::isfinite(d.q) && std::isfinite(d.dq_bay) && std::isfinite(d.dq_sea));
        ASSERT_GT(d.q, 0.0f);
        EXPECT_GE(d.dq_bay, 0.0f);
        EXPECT_LE(d.dq_sea, 0.0f);
        if (last.q > 0.0f) {
          EXPECT_GE(d.q, last.q * (1.0f - 1e-6f));
          // The derivatives bound a smooth change; a jump exceeds them by far. The floor
          // covers a step that only rounding moves.
          const float bound = 1.5f * std::max(d.dq_bay, last.dq_bay) * de + 1e-5f * d.q;
          EXPECT_LE(d.q - last.q, bound);
        }
        last = d;
      }
    }
  }
}

// Sweeping the tailwater instead, from below the outlet invert to well over its soffit,
// under headwaters that put the inlet free, submerging and under water, with exit
// losses of 0.3 and 1: between neighbouring tailwaters 5 mm apart the discharge moves
// by less than 3 % (the square-root law alone moves it by 1.3 % at the last, 0.2 m below
// the headwater), at the invert and at the soffit too, where the regimes meet.
TEST(StructFlux, culvert_discharge_is_continuous_in_the_tailwater) {
  const float de = 0.005f;
  for (int type : {1, 2})
    for (float kex : {0.3f, 1.0f})
      for (float eu : {0.8f, 1.8f, 3.0f}) {
        STRUCT_DEF s = one_culvert(type, 1.0f, 1.0f, 10.0f, 0);
        s.CVHEADLOSSSEAEXIT(1) = kex;
        CulvertDischarge last{};
        for (float ed = -0.5f; ed <= eu - 0.2f; ed += de) {
          SCOPED_TRACE(::testing::Message() << "type " << type << " exit loss " << kex << " headwater " << eu
                                            << " tailwater " << ed);
          const CulvertDischarge d = CULVERT_DISCHARGE(s, 1, eu, ed, 9.81f, 0.05f);
          ASSERT_TRUE(d.carries);
          ASSERT_TRUE(std::isfinite(d.q) && std::isfinite(d.dq_bay) && std::isfinite(d.dq_sea));
          ASSERT_GT(d.q, 0.0f);
          if (last.q > 0.0f) { EXPECT_NEAR(d.q, last.q, 0.03f * last.q); }
          last = d;
        }
      }
}

// A circle on an adverse slope (outlet invert 1.8 m above the inlet's) with its inlet
// deep under the headwater and the tailwater below the outlet soffit: the critical
// depth of the head lies above the barrel, so the flow depth is that of the largest
// discharge, 0.94 D, and the discharge the smaller of that section's critical and
// friction discharges, both finite.
TEST(StructFlux, adverse_slope_circle_is_finite) {
  STRUCT_DEF s = one_culvert(1, 1.0f, 1.0f, 10.0f, 0);
  s.CULVERTELEVBAY(1) = -2.0f;
  s.CULVERTELEVSEA(1) = -0.2f;
  const float eu = 0.5f, ed = 0.0f;
  const CulvertDischarge d = CULVERT_DISCHARGE(s, 1, eu, ed, 9.81f, 0.05f);
  ASSERT_TRUE(d.carries);
  const double r0 = 0.5, y = 0.94, delta = y - r0, b = std::sqrt(r0 * r0 - delta * delta);
  const double alpha = M_PI - std::acos(delta / r0);
  const double A = alpha * r0 * r0 - (r0 - y) * b, T = 2.0 * b, P = 2.0 * alpha * r0;
  const double qc = A * std::sqrt(G * A / T);
  const double K = 0.5 + 1.0 + 2.0 * G * 10.0 * 0.01 * 0.01 / std::pow(A / P, 1.3333);
  const double qf = A * std::sqrt(2.0 * G * (eu - ed) / K);
  EXPECT_NEAR(d.q, std::min(qc, qf), 1e-4 * std::min(qc, qf));
  EXPECT_TRUE(std::isfinite(d.dq_bay));
  EXPECT_TRUE(std::isfinite(d.dq_sea));
  EXPECT_GE(d.dq_bay, 0.0f);
  EXPECT_LE(d.dq_sea, 0.0f);
}

// Critical flow whose depth the tailwater sets (the tailwater above the critical depth
// of the head, little loss so that friction does not control): the discharge grows
// with the tailwater, and that derivative goes to the upstream end, the downstream end
// getting none.
TEST(StructFlux, critical_flow_at_tailwater_depth_keeps_its_derivative_upstream) {
  STRUCT_DEF s = one_culvert(2, 2.0f, 1.0f, 20.0f, 0);
  s.CVHEADLOSSBAYENTR(1) = 0.1f;
  s.CVHEADLOSSSEAEXIT(1) = 0.1f;
  const float eu = 0.9f, ed = 0.7f;
  const CulvertDischarge d = CULVERT_DISCHARGE(s, 1, eu, ed, 9.81f, 0.05f);
  ASSERT_EQ(d.regime, CulvertRegime::PART_CRITICAL);
  EXPECT_NEAR(d.q, 2.0 * ed * std::sqrt(G * ed), 1e-5 * d.q);
  const double by_tail = central([&](float x) { return CULVERT_DISCHARGE(s, 1, eu, x, 9.81f, 0.05f).q; }, ed);
  ASSERT_GT(by_tail, 0.0);
  EXPECT_NEAR(d.dq_bay, by_tail, 1e-3 * by_tail);
  EXPECT_EQ(d.dq_sea, 0.0f);
}
