// The boundary terms of the flow equations on a small case: the worked numbers of the
// river split, the setup along a string, the dry-cell rows, the cross-shore current and
// the per-string rules as one table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "boundaries/bnd_force.h"
#include "boundaries/bnd_terms.h"
#include "boundaries/bnd_terms_fixture.h"
#include "boundaries/bnd_vel.h"
#include "friction/fric_lib.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

using bnd_terms_test::face_towards;
using bnd_terms_test::ghost;
using bnd_terms_test::strings_case;

constexpr int NORTH = 1, EAST = 2, SOUTH = 3, WEST = 4;

struct Value {
  const char* name;
  double got, want, tol;
};

struct Case {
  const char* what;
  std::function<std::vector<Value>(Model&)> run;
};

Array1<int> ints(const std::vector<int>& v) {
  Array1<int> a(static_cast<int>(v.size()), 0);
  for (std::size_t i = 0; i < v.size(); ++i) a(static_cast<int>(i) + 1) = v[i];
  return a;
}

// Every cell wet at 10 m depth, the level at datum, no flow.
void at_rest(Model& m) {
  FLOW_DEF& f = m.flow;
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    f.IWET(i) = 1;
    f.H(i) = 10.0f;
    f.U(i) = f.V(i) = 0.0f;
  }
}

// The increment of the setup between cells 100 m apart under F = 1e-4 m^2/s^2 in 10 m of
// water: 100 (2 F) / (2 h) / g.
const double SETUP_STEP = 100.0 * 2.0e-4 / 20.0 / 9.81;

const std::vector<Case>& worked_cases() {
  static const std::vector<Case> cases = {
      {"river split of 100 m^3/s over face depths 1 m and 8 m (Manning 0.025, exponent 0.667)",
       [](Model& m) {
         at_rest(m);
         Q_STR_RECORD& q = m.bnd.Q_STR(1);
         m.flow.HK(q.FACES(1), q.CELLS(1)) = 1.0f;
         m.flow.HK(q.FACES(2), q.CELLS(2)) = 8.0f;
         for (int i = 1; i <= m.geo.NCELLSD; ++i) m.fric.COEFMAN(i) = 0.025f;
         q.QBND = 100.0f;
         q.CONVCOEF = 0.667f;
         BNDRIVER_VEL(m);
         const double shallow = 1.0 / (1.0 + std::pow(8.0, 1.667));
         return std::vector<Value>{
             {"inflow at 1 m", -m.flow.FLUX(q.FACES(1), q.CELLS(1)), 3.03, 0.005},
             {"inflow at 8 m", -m.flow.FLUX(q.FACES(2), q.CELLS(2)), 96.97, 0.005},
             {"inflow at 1 m, exact share", -m.flow.FLUX(q.FACES(1), q.CELLS(1)), 100.0 * shallow, 1e-3},
             {"ghost side of the face", m.flow.FLUX(m.geo.LLEC2LLEC(q.FACES(2), q.CELLS(2)),
                                                    ghost(m, q.CELLS(2), q.FACES(2))),
              96.97, 0.005},
             {"ghost velocity along +x", m.flow.U(ghost(m, q.CELLS(2), q.FACES(2))), 96.97 / (100.0 * 8.0), 1e-5}};
       }},
      {"setup along five cells 100 m apart at increasing x, F = 1e-4, h = 10 m",
       [](Model& m) {
         at_rest(m);
         m.met.WNDCURVE = true;
         m.met.TAUXCRV = 1.0e-4f;
         const H_STR_RECORD& h = m.bnd.H_STR(1);
         Array1<float> level(5, 0.0f), adj(5, 0.0f);
         BND_WSE_ADJUST(m, 5, h.CELLS, h.FACES, level, adj);
         std::vector<Value> v;
         for (int j = 1; j <= 5; ++j) v.push_back({"setup", adj(j), (j - 2) * SETUP_STEP, 1e-8});
         return v;
       }},
      {"the same five cells numbered from the other end",
       [](Model& m) {
         at_rest(m);
         m.met.WNDCURVE = true;
         m.met.TAUXCRV = 1.0e-4f;
         const H_STR_RECORD& h = m.bnd.H_STR(1);
         const Array1<int> cells = ints({h.CELLS(5), h.CELLS(4), h.CELLS(3), h.CELLS(2), h.CELLS(1)});
         const Array1<int> faces = ints({h.FACES(5), h.FACES(4), h.FACES(3), h.FACES(2), h.FACES(1)});
         Array1<float> level(5, 0.0f), adj(5, 0.0f);
         BND_WSE_ADJUST(m, 5, cells, faces, level, adj);
         std::vector<Value> v;
         // Position j holds the cell at x = (5 - j) 100 m; the reference is the second.
         for (int j = 1; j <= 5; ++j) v.push_back({"setup", adj(j), (2 - j) * SETUP_STEP, 1e-8});
         return v;
       }},
      {"dry cells of a 10 m deep basin (drying depth 0.05 m) and the levels beside them",
       [](Model& m) {
         FLOW_DEF& f = m.flow;
         const float g = f.GRAV;
         struct Config {
           const char* what;
           int cell;                                 // the dry cell
           std::vector<std::pair<int, float>> wet;  // wet neighbours (cell or ghost) and their levels
           std::vector<int> dry;                     // its other neighbours, dry
           float level, want;                        // its level before and after
         };
         const int north17 = ghost(m, 17, face_towards(m, 17, NORTH));
         const std::vector<Config> configs = {
             {"wet neighbours well above its bed: keeps its level (it fills through its faces)", 8,
              {{3, 10.0f / g}, {9, 12.0f / g}}, {7, 13}, -10.0f, -10.0f},
             {"its only wet neighbour 0.08 m above its bed: stays", 8, {{3, -9.92f}}, {7, 9, 13}, -10.0f, -10.0f},
             {"no wet neighbour: stays", 8, {}, {3, 7, 9, 13}, -10.0f, -10.0f},
             {"the wet ghost of a water level of 1 m its only wet neighbour: keeps its level", 17,
              {{north17, 1.0f}}, {12, 16, 18}, -10.0f, -10.0f},
             {"holding 0.2 m, wet neighbours at 1 m: keeps its level", 8, {{3, 1.0f}, {9, 1.0f}}, {7, 13}, -9.8f,
              -9.8f},
         };
         std::vector<Value> v;
         for (const Config& c : configs) {
           at_rest(m);
           for (int i = 1; i <= m.geo.NCELLSD; ++i) f.P(i) = 0.0f;
           f.IWET(c.cell) = 0;
           f.P(c.cell) = g * c.level;
           for (const auto& [nb, level] : c.wet) f.P(nb) = g * level;
           for (int nb : c.dry) f.IWET(nb) = 0;
           BOUND_PP(m);
           double a = 0.0;
           for (int k = 1; k <= m.geo.NCFACE(c.cell); ++k) a += std::fabs(f.ACOEF(k, c.cell));
           v.push_back({c.what, a, 0.0, 0.0});
           v.push_back({c.what, -f.SP(c.cell), 1.0, 0.0});
           v.push_back({c.what, (f.P(c.cell) + f.SU(c.cell)) / g, c.want, 1e-5});
         }
         return v;
       }},
      {"cross-shore current of uniform forcing and quadratic friction: F = CFRICT u^2",
       [](Model& m) {
         at_rest(m);
         m.met.WNDCURVE = true;
         m.met.TAUXCRV = 1.0e-4f;
         for (int i = 1; i <= m.geo.NCELLSD; ++i) {
           m.fric.CFRICT(i) = 0.0025f;
           m.flow.VIS(i) = 0.5f;
         }
         m.flow.HYDRO_ITER = 1;
         for (int call = 0; call < 6; ++call) XSHORE_UV(m);
         const CS_STR_RECORD& cs = m.bnd.CS_STR(1);
         std::vector<Value> v;
         for (int j = 1; j <= cs.NCELLS; ++j) {
           v.push_back({"UCSH", cs.UCSH(j), std::sqrt(1.0e-4 / 0.0025), 1e-5});
           v.push_back({"VCSH", cs.VCSH(j), 0.0, 0.0});
         }
         return v;
       }},
      {"flux face with D = 2 and inflow 3, ghost velocity (0.5, 0.1)",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const Q_STR_RECORD& q = m.bnd.Q_STR(1);
         const int c = q.CELLS(1), k = q.FACES(1), g = ghost(m, c, k);
         f.VISK(k, c) = 1.0f;
         f.HK(k, c) = 2.0f;  // DSXY is 1 on square cells
         f.FLUX(k, c) = -3.0f;
         f.U(g) = 0.5f;
         f.V(g) = 0.1f;
         f.SU(c) = f.SV(c) = f.SP(c) = 0.0f;
         f.ACOEF(k, c) = 7.0f;
         BND_VEL_FLUX(m, 1, ints({c}), ints({k}));
         const std::vector<Value> inflow = {{"SU", f.SU(c), 2.5, 1e-6}, {"SV", f.SV(c), 0.5, 1e-6},
                                            {"SP", f.SP(c), -5.0, 1e-6}, {"ACOEF", f.ACOEF(k, c), 0.0, 0.0}};
         f.FLUX(k, c) = 3.0f;
         f.SP(c) = 0.0f;
         BND_VEL_FLUX(m, 1, ints({c}), ints({k}));
         std::vector<Value> v = inflow;
         v.push_back({"SP at outflow 3", f.SP(c), -2.0, 1e-6});
         return v;
       }},
      {"water-level north face: flux 200 over HK 2 and DS 100, U 0.4, H 2 beside a ghost of 4 m",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const H_STR_RECORD& h = m.bnd.H_STR(1);
         const int c = h.CELLS(3), k = h.FACES(3), g = ghost(m, c, k);
         f.FLUX(k, c) = 200.0f;
         f.HK(k, c) = 2.0f;
         f.U(c) = 0.4f;
         f.H(c) = 2.0f;
         f.H(g) = 4.0f;
         f.SU(c) = f.SV(c) = f.SP(c) = 0.0f;
         const float A = f.VISK(k, c) * 2.0f * m.geo.DSXY(k, c);
         BND_VEL_OPENWSE(m, 1, ints({c}), ints({k}));
         std::vector<Value> v = {{"V ghost", f.V(g), 1.0, 1e-6}, {"U ghost", f.U(g), 0.2, 1e-6},
                                 {"SU", f.SU(c), 0.0, 0.0},      {"SV", f.SV(c), A, 1e-6},
                                 {"SP", f.SP(c), -A, 1e-6}};
         f.IWET(c) = 0;
         BND_VEL_OPENWSE(m, 1, ints({c}), ints({k}));
         v.push_back({"U ghost of a dry cell", f.U(g), 0.0, 0.0});
         // A south face with inflow 200: the ghost velocity points north, into the cell.
         const int cs = 3, kss = face_towards(m, cs, SOUTH);
         f.FLUX(kss, cs) = -200.0f;
         f.HK(kss, cs) = 2.0f;
         BND_VEL_OPENWSE(m, 1, ints({cs}), ints({kss}));
         v.push_back({"V ghost of the south face", f.V(ghost(m, cs, kss)), 1.0, 1e-6});
         return v;
       }},
      {"damped single water level at an east inflow face: the cell's momentum balance",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const int c = 10, k = face_towards(m, c, EAST), g = ghost(m, c, k);
         for (int i = 1; i <= m.geo.NCELLSD; ++i) f.DUX(i) = 0.0f;
         f.FLUX(k, c) = -2.0f;
         f.FC(c) = 0.0f;
         f.DPX(c) = 0.0002f;
         f.VIS(c) = 1.0f;
         f.H(c) = 5.0f;
         f.UV(c) = 0.5f;
         f.US(c) = 0.0f;
         m.fric.CFRICT(c) = 0.003f;
         std::vector<Value> v;
         for (const auto& [damp, want] : {std::pair{100.0f, -0.001 / 100.0015}, std::pair{0.0985f, -0.01}}) {
           m.bnd.BNDVELDAMP = damp;
           BND_VEL_OPENWSE_TEST(m, 1, ints({c}), ints({k}));
           v.push_back({"U ghost", f.U(g), want, 1e-7});
         }
         m.bnd.BNDVELDAMP = 0.0f;
         BND_VEL_OPENWSE_TEST(m, 1, ints({c}), ints({k}));
         v.push_back({"U ghost without damping", f.U(g), -2.0 / (f.HK(k, c) * 100.0), 1e-7});
         return v;
       }},
      {"full-pressure ghost: level 1.2 m over a ghost bed of -3 m, face coefficient 0.5",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const int c = 18, k = face_towards(m, c, NORTH), g = ghost(m, c, k);
         m.geo.ZB(g) = -3.0f;
         f.ACOEF(k, c) = 0.5f;
         f.SU(c) = f.SP(c) = 0.0f;
         Array1<float> level(1, 1.2f);
         BND_P(m, 1, ints({c}), ints({k}), level);
         return std::vector<Value>{{"P ghost", f.P(g), 11.772, 1e-5}, {"H ghost", f.H(g), 4.2, 1e-6},
                                   {"SU", f.SU(c), 5.886, 1e-5},      {"SP", f.SP(c), -0.5, 0.0},
                                   {"ACOEF", f.ACOEF(k, c), 0.0, 0.0}};
       }},
      {"water level at a north face (coefficient 0.5, ghost at datum) and a nested string's missing level",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const int c = 18, k = face_towards(m, c, NORTH), g = ghost(m, c, k);
         const int d = 17, kd = face_towards(m, d, NORTH), gd = ghost(m, d, kd);
         f.P(g) = f.P(gd) = 0.0f;
         f.ACOEF(k, c) = 0.5f;
         f.SU(c) = f.SP(c) = 0.0f;
         // A dry cell: its row was closed by the dry-cell pass, and its parent has no level.
         f.IWET(d) = f.IWET(gd) = 0;
         f.ACOEF(kd, d) = 0.0f;
         f.SU(d) = 0.0f;
         f.SP(d) = -1.0f;
         Array1<float> level(2, 1.2f);
         level(2) = -999.0f;
         BND_PP(m, 2, ints({c, d}), ints({k, kd}), level);
         return std::vector<Value>{{"PP ghost", f.PP(g), 11.772, 1e-5},       {"SU", f.SU(c), 5.886, 1e-5},
                                   {"SP", f.SP(c), -0.5, 0.0},                {"ACOEF", f.ACOEF(k, c), 0.0, 0.0},
                                   {"PP ghost without a level", f.PP(gd), 0.0, 0.0},
                                   {"SU of the dry cell", f.SU(d), 0.0, 0.0}, {"SP of the dry cell", f.SP(d), -1.0, 0.0}};
       }},
      {"ghost state: level 1.2 m, flux 200 through an east face of 100 m at HK 2",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const int c = 15, k = face_towards(m, c, EAST), g = ghost(m, c, k);
         m.geo.ZB(g) = -3.0f;
         f.FLUX(k, c) = 200.0f;
         f.HK(k, c) = 2.0f;
         Array1<float> level(1, 1.2f);
         BND_WSE(m, 1, ints({c}), ints({k}), level);
         return std::vector<Value>{{"ETA ghost", f.ETA(g), 1.2, 1e-6}, {"P ghost", f.P(g), 11.772, 1e-5},
                                   {"H ghost", f.H(g), 4.2, 1e-6},     {"U ghost", f.U(g), 1.0, 1e-6},
                                   {"V ghost", f.V(g), 0.0, 0.0}};
       }},
      {"extrapolated depth of a ghost 0.02 m below its level: the minimum depth",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const int c = 15, k = face_towards(m, c, EAST), g = ghost(m, c, k);
         f.P(c) = 9.81f;
         m.geo.ZB(g) = 0.98f;
         BNDPRESDEPXTRAP(m, 1, ints({c}), ints({k}));
         return std::vector<Value>{{"H ghost", f.H(g), 0.05, 1e-7}, {"P ghost", f.P(g), 9.81, 1e-6}};
       }},
      {"extrapolated ghost velocity: the cell's (0.4, -0.2) m/s times depth 10 m over ghost depth 5 m",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const int c = 15, k = face_towards(m, c, EAST), g = ghost(m, c, k);
         f.U(c) = 0.4f;
         f.V(c) = -0.2f;
         f.H(g) = 5.0f;
         BNDVELXTRAP(m, 1, ints({c}), ints({k}));
         std::vector<Value> v = {{"U ghost", f.U(g), 0.8, 1e-6}, {"V ghost", f.V(g), -0.4, 1e-6}};
         f.IWET(c) = 0;
         BNDVELXTRAP(m, 1, ints({c}), ints({k}));
         v.push_back({"U ghost of a dry cell", f.U(g), 0.0, 0.0});
         v.push_back({"V ghost of a dry cell", f.V(g), 0.0, 0.0});
         return v;
       }},
      {"full-pressure and ghost-state passes over the strings: the north level at datum, the west river",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const int c = 18, k = face_towards(m, c, NORTH), g = ghost(m, c, k);
         const int r = 6, kr = face_towards(m, r, WEST), gr = ghost(m, r, kr);
         f.P(g) = 5.0f;
         f.ACOEF(k, c) = 0.5f;
         f.ACOEF(kr, r) = 0.7f;
         f.SU(c) = f.SP(c) = 0.0f;
         BOUND_P(m);
         std::vector<Value> v = {{"P ghost", f.P(g), 0.0, 0.0},         {"H ghost", f.H(g), 10.0, 1e-6},
                                 {"SP", f.SP(c), -0.5, 0.0},            {"ACOEF", f.ACOEF(k, c), 0.0, 0.0},
                                 {"ACOEF of the river face", f.ACOEF(kr, r), 0.0, 0.0}};
         f.ETA(g) = 3.0f;
         f.H(r) = 7.0f;
         BOUND_WSE(m);
         v.push_back({"ETA ghost", f.ETA(g), 0.0, 0.0});
         v.push_back({"H river ghost", f.H(gr), 7.0, 1e-6});
         return v;
       }},
      {"face flux of a ghost velocity -0.5 m/s through an east face of 100 m at HK 2",
       [](Model& m) {
         at_rest(m);
         FLOW_DEF& f = m.flow;
         const int c = 15, k = face_towards(m, c, EAST), g = ghost(m, c, k);
         f.U(g) = -0.5f;
         f.V(g) = 0.3f;
         f.HK(k, c) = 2.0f;
         FLUXBND(m, 1, ints({c}), ints({k}));
         std::vector<Value> v = {{"FLUX", f.FLUX(k, c), -100.0, 1e-4},
                                 {"FLUX seen from the ghost", f.FLUX(m.geo.LLEC2LLEC(k, c), g), 100.0, 1e-4}};
         f.IWET(c) = 0;
         FLUXBND(m, 1, ints({c}), ints({k}));
         v.push_back({"FLUX of a dry cell", f.FLUX(k, c), 0.0, 0.0});
         return v;
       }},
      {"y forcing of an air-pressure gradient of 0.01 Pa/m over 10 m of water",
       [](Model& m) {
         at_rest(m);
         m.met.PRESFIELD = true;
         m.met.PRESSATMDX.allocate(m.geo.NCELLSD, 0.0f);
         m.met.PRESSATMDY.allocate(m.geo.NCELLSD, 0.01f);
         return std::vector<Value>{{"FORCEY", FORCEY(m, 7), -0.01 * 10.0 / m.flow.RHOW, 1e-10},
                                   {"FORCEX", FORCEX(m, 7), 0.0, 0.0}};
       }},
  };
  return cases;
}

TEST(BndTerms, worked_numbers_of_the_boundary_terms) {
  int n = 0;
  for (const Case& c : worked_cases()) {
    CapturedMessages cap;
    auto m = strings_case("bnd_terms_table" + std::to_string(++n));
    cap.clear_screen();
    for (const Value& v : c.run(*m)) EXPECT_NEAR(v.got, v.want, v.tol) << c.what << ": " << v.name;
    EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << c.what << "\n" << cap.screen();
  }
}

}  // namespace

namespace {

// The cell pass of the momentum boundary terms on the 5 by 4 grid: a log-law drag on the
// velocity along each wall of a wet cell (a closed edge or a dry neighbour), dry cells
// at rest, and one warning when the wall roughness leaves the log law no room.
TEST(BndTerms, the_cell_pass_drags_along_walls_and_closes_dry_cells) {
  CapturedMessages cap;
  auto mp = strings_case("bnd_terms_cellpass");
  Model& m = *mp;
  FLOW_DEF& f = m.flow;
  cap.clear_screen();
  const float z0 = 0.01f, h = 10.0f;
  auto prepare = [&] {
    at_rest(m);
    for (int i = 1; i <= m.geo.NCELLSD; ++i) {
      for (int k = 1; k <= m.geo.NCFACE(i); ++k) f.HK(k, i) = h;
      m.fric.Z0(i) = z0;
      f.U(i) = 0.5f;
      f.V(i) = 0.2f;
    }
    for (int i = 1; i <= m.geo.NCELLS; ++i) {
      f.SP(i) = -3.0f;
      f.SU(i) = f.SV(i) = 1.0f;
    }
    f.IWET(8) = 0;  // the east neighbour of cell 7
  };
  // Drag per unit speed of a 100 m wall 10 m deep, 50 m from the cell centre.
  const double cd = std::pow(0.4 / std::log(50.0 / z0), 2.0), per_speed = 100.0 * h * cd;
  prepare();
  BOUND_UV(m);
  // Cell 3 on the closed south edge: the wall runs along x and drags on u only.
  EXPECT_NEAR(f.SPU(3), -3.0 - per_speed * 0.5, 1e-4);
  EXPECT_FLOAT_EQ(f.SPV(3), -3.0f);
  // Cell 7 beside the dry cell 8: that face is a wall along y and drags on v.
  EXPECT_FLOAT_EQ(f.SPU(7), -3.0f);
  EXPECT_NEAR(f.SPV(7), -3.0 - per_speed * 0.2, 1e-4);
  // A wet cell without walls keeps the common coefficient.
  EXPECT_FLOAT_EQ(f.SPU(12), -3.0f);
  EXPECT_FLOAT_EQ(f.SPV(12), -3.0f);
  // The dry cell is at rest.
  for (float v : {f.U(8), f.V(8), f.SU(8), f.SV(8)}) EXPECT_EQ(v, 0.0f);
  for (float v : {f.SP(8), f.SPU(8), f.SPV(8)}) EXPECT_EQ(v, -1.0f);

  // Without wall friction the walls drag on nothing; the dry cell is closed the same way.
  m.fric.WALL_FRICTION = false;
  prepare();
  BOUND_UV(m);
  EXPECT_FLOAT_EQ(f.SPU(3), -3.0f);
  EXPECT_FLOAT_EQ(f.SPV(7), -3.0f);
  for (float v : {f.SP(8), f.SPU(8), f.SPV(8)}) EXPECT_EQ(v, -1.0f);
  EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();

  // A roughness of 100 m, beyond the 50 m to the wall: the drag coefficient is held at
  // its limit and the run is told once.
  m.fric.WALL_FRICTION = true;
  m.fric.WALL_FRIC_FACTOR = 1.0e4f;
  for (int call = 0; call < 3; ++call) {
    prepare();
    BOUND_UV(m);
  }
  EXPECT_NEAR(f.SPU(3), -3.0 - 100.0 * h * FRIC_LOGLAW_CD_MAX * 0.5, 1e-3);
  const std::string out = cap.screen();
  const std::size_t w = out.find("WARNING: Wall roughness too large for the distance to the wall");
  EXPECT_NE(w, std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING", w + 1), std::string::npos) << out;
}

// A river whose cells are all dry says so once, takes its discharge in through its
// faces by their length (two faces of 100 m: 25 m^3/s each) and fills its cells with it
// in the pressure correction: each rises from the water it held at the step's start by
// 25 dt / A, from its bed where its level stood below the bed (the depth, at least the
// minimum depth, would add water). A river that delivers its discharge says nothing.
TEST(BndTerms, a_river_onto_dry_cells_wets_them_and_warns_once) {
  CapturedMessages cap;
  auto mp = strings_case("bnd_terms_dry_river");
  Model& m = *mp;
  at_rest(m);
  Q_STR_RECORD& q = m.bnd.Q_STR(1);
  q.QBND = 50.0f;
  cap.clear_screen();
  BNDRIVER_VEL(m);
  EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();
  EXPECT_NEAR(BND_STRING_INFLOW(m, q), 50.0, 1e-3);
  FLOW_DEF& f = m.flow;
  // The first cell held 0.02 m at the step's start, the second stood 0.1 m below its bed.
  const double held[2] = {0.02, 0.0};
  for (int j = 1; j <= q.NCELLS; ++j) {
    const int c = q.CELLS(j);
    f.IWET(c) = 0;
    f.P(c) = f.GRAV * m.geo.ZB(c);
    f.P1(c) = f.GRAV * (m.geo.ZB(c) + (j == 1 ? 0.02f : -0.1f));
    f.H1(c) = f.HMIN;
  }
  for (int call = 0; call < 3; ++call) BNDRIVER_VEL(m);
  const std::string out = cap.screen();
  const std::size_t w = out.find("WARNING: River inflow onto dry cells");
  ASSERT_NE(w, std::string::npos) << out;
  EXPECT_EQ(out.find("WARNING", w + 1), std::string::npos) << out;
  // The string by its id.
  const std::size_t b = out.find("Flux Boundary:", w);
  ASSERT_NE(b, std::string::npos) << out;
  EXPECT_EQ(std::stoi(out.substr(b + 14, out.find('\n', b) - b - 14)), q.IDNUM) << out;
  ASSERT_EQ(q.NCELLS, 2);
  for (int j = 1; j <= q.NCELLS; ++j) EXPECT_NEAR(f.FLUX(q.FACES(j), q.CELLS(j)), -25.0, 1e-4) << j;
  EXPECT_EQ(out.find("Problem distributing"), std::string::npos) << out;
  for (int i = 1; i <= m.geo.NCELLS; ++i) f.SU(i) = f.SP(i) = 0.0f;
  BOUND_PP(m);
  const double dt = m.time.STEP_DT_SP;
  ASSERT_GT(dt, 0.0);
  for (int j = 1; j <= q.NCELLS; ++j) {
    const int c = q.CELLS(j);
    EXPECT_NEAR((f.P(c) + f.SU(c)) / f.GRAV, m.geo.ZB(c) + held[j - 1] + 25.0 * dt / 1.0e4, 1e-4) << "cell " << c;
  }
}

}  // namespace
