// Momentum advection corrections: no correction of a uniform stream, the exact face
// values of linear velocity fields, conservation over a closed domain, bounded
// advection of a velocity step, one result whatever the thread count, and the choice
// of correction by scheme index and grid kind.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "derivatives/der_lib.h"
#include "model/model.h"
#include "schemes/comp_lib.h"
#include "schemes/defcor_fixtures.h"
#include "schemes/momentum_corrections.h"
#include "support/test_support.h"

namespace {

using Fn = std::function<double(double, double)>;

// A velocity field with its exact gradients.
struct Velocity {
  Fn u, v, ux, uy, vx, vy;
};

Velocity linear_velocity() {
  return {[](double x, double y) { return 0.2 + 0.01 * x - 0.006 * y; },
          [](double x, double y) { return -0.1 + 0.004 * x + 0.008 * y; },
          [](double, double) { return 0.01; },
          [](double, double) { return -0.006; },
          [](double, double) { return 0.004; },
          [](double, double) { return 0.008; }};
}

Velocity wavy_velocity() {
  return {[](double x, double y) { return 0.5 + 0.3 * std::sin(x / 7.0) * std::cos(y / 11.0); },
          [](double x, double y) { return -0.2 + 0.25 * std::cos(x / 9.0 + y / 5.0); },
          [](double x, double y) { return 0.3 / 7.0 * std::cos(x / 7.0) * std::cos(y / 11.0); },
          [](double x, double y) { return -0.3 / 11.0 * std::sin(x / 7.0) * std::sin(y / 11.0); },
          [](double x, double y) { return -0.25 / 9.0 * std::sin(x / 9.0 + y / 5.0); },
          [](double x, double y) { return -0.25 / 5.0 * std::sin(x / 9.0 + y / 5.0); }};
}

// A grid of the scalar-correction fixtures, read and with its face weights.
struct Grid {
  std::string name;
  std::function<std::unique_ptr<Model>()> make;
};

Grid fixture(defcor::Grid kind) {
  return {defcor::grid_name(kind), [kind] { return defcor::make_grid(kind, "momadv"); }};
}
const Grid CART = fixture(defcor::Grid::CartUniform);
const Grid TEL = fixture(defcor::Grid::Tel);       // a channel with refined columns: joint cells
const Grid SKEWED = fixture(defcor::Grid::ShearedMesh);  // parallelograms: offset faces
const Grid QUAD = fixture(defcor::Grid::QuadMesh);

// The grid's momentum work arrays and flow fields, every cell wet, and the face fluxes
// of a uniform stream (qx, qy) per unit depth with upwind coefficients of one
// conductance per face.
std::unique_ptr<Model> stream_model(const Grid& grid, float qx = 0.8f, float qy = 0.35f) {
  auto m = grid.make();
  MOMADV_INIT(*m);
  const GEO_DEF& g = m->geo;
  FLOW_DEF& f = m->flow;
  f.IWET.allocate(g.NCELLSD, 1);
  f.IWET1.allocate(g.NCELLSD, 1);
  f.FLUX.allocate(g.NMAXFACES, g.NCELLSD, 0.0f);
  f.ACOEF.allocate(g.NMAXFACES, g.NCELLSD, 0.0f);
  defcor::uniform_velocity(*m, qx, qy);
  defcor::set_coefficients(*m, UPWINDCOEF, [&](int k, int i) { return 0.3f * g.DSXY(k, i); });
  for (Array1<float>* a : {&f.U, &f.V, &f.DUX, &f.DUY, &f.DVX, &f.DVY, &f.SU, &f.SV}) a->allocate(g.NCELLSD, 0.0f);
  return m;
}

void set_velocity(Model& m, const Velocity& vel) {
  FLOW_DEF& f = m.flow;
  using defcor::sample;
  f.U = sample(m.geo, vel.u);
  f.V = sample(m.geo, vel.v);
  f.DUX = sample(m.geo, vel.ux);
  f.DUY = sample(m.geo, vel.uy);
  f.DVX = sample(m.geo, vel.vx);
  f.DVY = sample(m.geo, vel.vy);
}

// The corrections, each on the fields of the flow block.
enum class Rule { SKEW, HLPA, NVD };
struct Scheme {
  std::string name;
  bool regular;  // a regular-grid form
  Rule rule;
  NvdFunction nvd;
  bool map;      // the upwind-cell map variant
  bool earlier;  // the second entry of the NVD correction
  void run(Model& m) const {
    FLOW_DEF& f = m.flow;
    if (rule == Rule::SKEW) {
      DEFCORPARAGRADVEC(m, f.DUX, f.DUY, f.DVX, f.DVY, f.SU, f.SV);
    } else if (regular && rule == Rule::HLPA) {
      DEFCORHLPAVEC(m, f.U, f.V, f.SU, f.SV);
    } else if (regular) {
      DEFCORGAMMAVEC(m, nvd, f.U, f.V, f.SU, f.SV);
    } else if (map) {
      DEFCORHLPAGRADVECNEW(m, f.U, f.V, f.DUX, f.DUY, f.DVX, f.DVY, f.SU, f.SV);
    } else if (rule == Rule::HLPA) {
      DEFCORHLPAGRADVEC(m, f.U, f.V, f.DUX, f.DUY, f.DVX, f.DVY, f.SU, f.SV);
    } else if (earlier) {
      DEFCORGAMMAGRADVECOLD(m, nvd, f.U, f.V, f.DUX, f.DUY, f.DVX, f.DVY, f.SU, f.SV);
    } else {
      DEFCORGAMMAGRADVEC(m, nvd, f.U, f.V, f.DUX, f.DUY, f.DVX, f.DVY, f.SU, f.SV);
    }
  }
};

const std::vector<Scheme> GENERAL = {
    {"skewness", false, Rule::SKEW, nullptr, false, false},
    {"HLPA", false, Rule::HLPA, nullptr, false, false},
    {"GAMMA", false, Rule::NVD, GAMMADEFCOR, false, false},
    {"CUBISTA", false, Rule::NVD, CUBISTADEFCOR, false, false},
    {"ALVSMART", false, Rule::NVD, ALVSMARTDEFCOR, false, false},
    {"HOAB", false, Rule::NVD, HOABDEFCOR, false, false},
    {"CUBISTA earlier entry", false, Rule::NVD, CUBISTADEFCOR, false, true},
    {"HLPA upwind-cell map", false, Rule::HLPA, nullptr, true, false},
};
const std::vector<Scheme> REGULAR = {
    {"HLPA regular", true, Rule::HLPA, nullptr, false, false},
    {"GAMMA regular", true, Rule::NVD, GAMMADEFCOR, false, false},
    {"CUBISTA regular", true, Rule::NVD, CUBISTADEFCOR, false, false},
    {"ALVSMART regular", true, Rule::NVD, ALVSMARTDEFCOR, false, false},
    {"HOAB regular", true, Rule::NVD, HOABDEFCOR, false, false},
};

// Every scheme with the grids it applies to: the general forms everywhere, the
// regular ones on the Cartesian grid.
struct Case {
  Scheme scheme;
  Grid grid;
};
std::vector<Case> all_cases() {
  std::vector<Case> cases;
  for (const Grid& g : {CART, TEL, SKEWED, QUAD})
    for (const Scheme& s : GENERAL) cases.push_back({s, g});
  for (const Scheme& s : REGULAR) cases.push_back({s, CART});
  return cases;
}

// Source changes of one run of the scheme from zero sources.
struct Change {
  Array1<float> su, sv;
};
Change run_from_zero(Model& m, const Scheme& s) {
  FLOW_DEF& f = m.flow;
  f.SU.allocate(m.geo.NCELLSD, 0.0f);
  f.SV.allocate(m.geo.NCELLSD, 0.0f);
  s.run(m);
  return {f.SU, f.SV};
}

// A few cells dry, spread over the grid.
void dry_some(Model& m) {
  for (int i = 3; i <= m.geo.NCELLS; i += 7) m.flow.IWET(i) = 0;
}

TEST(MomentumCorrection, uniform_stream_is_left_alone) {
  Velocity uniform{[](double, double) { return 0.7; }, [](double, double) { return -0.3; },
                   [](double, double) { return 0.0; }, [](double, double) { return 0.0; },
                   [](double, double) { return 0.0; }, [](double, double) { return 0.0; }};
  for (const Case& c : all_cases()) {
    auto m = stream_model(c.grid);
    set_velocity(*m, uniform);
    const Change d = run_from_zero(*m, c.scheme);
    for (int i = 1; i <= m->geo.NCELLSD; ++i) {
      ASSERT_EQ(d.su(i), 0.0f) << c.scheme.name << " on " << c.grid.name << " cell " << i;
      ASSERT_EQ(d.sv(i), 0.0f) << c.scheme.name << " on " << c.grid.name << " cell " << i;
    }
  }
}

// ---- Linear fields ------------------------------------------------------------------
//
// With a linear field and its exact gradient every correction is known in closed form
// from the field's values at points of the geometry. For a face of cell W towards O
// (W the cell whose evaluation stands, the higher-numbered one) the two values are
// taken at points QW and QO: the cell centres, on a mesh the centres carried along the
// face offsets to the normal line through the face, and on a transition face of a
// telescoping grid both centres carried along the face to the level of the face centre,
// the middle of the part of their sides the two cells share (only the larger cell moves:
// the smaller one's side is the whole face). Then
//   skewness term  (A + F) (phi(QW) - phi(W)) - A (phi(QO) - phi(O)),
//   HLPA term      F ((phi(QW) + phi(QO)) / 2 - phi(QC)),
//   NVD term       F (w phi(QO) + (1 - w) phi(QW) - phi(QC)),  w the face weight of W,
// with C the upwind one of the two; the normalised upwind value is 1/2 on every face,
// where all four NVD functions give the linear face value.

struct Points {
  double xw, yw, xo, yo;
  bool skewed;  // the face carries a skewness term
};

bool boundary_cell(const GEO_DEF& g, int c) {
  for (int k = 1; k <= g.NCFACE(c); ++k)
    if (g.CELL2CELL(k, c) > g.NCELLS) return true;
  return false;
}

Points face_points(const Model& m, int W, int kw, int O, int ko) {
  const GEO_DEF& g = m.geo;
  if (g.IGRIDTYPE == GRID_MESH)
    return {g.X(W) + g.RPX(kw, W), g.Y(W) + g.RPY(kw, W), g.X(O) + g.RPX(ko, O), g.Y(O) + g.RPY(ko, O), true};
  const bool xface = std::fabs(g.FNX(kw, W)) > 0.5f;
  const bool offset = xface ? std::fabs(g.Y(W) - g.Y(O)) > 1e-3f : std::fabs(g.X(W) - g.X(O)) > 1e-3f;
  if (!offset) return {g.X(W), g.Y(W), g.X(O), g.Y(O), false};
  // The face centre along the face, from the two cells' extents.
  auto middle = [](double cw, double sw, double co, double so) {
    return 0.5 * (std::max(cw - 0.5 * sw, co - 0.5 * so) + std::min(cw + 0.5 * sw, co + 0.5 * so));
  };
  if (xface) {
    const double yc = middle(g.Y(W), g.DY(W), g.Y(O), g.DY(O));
    return {g.X(W), yc, g.X(O), yc, true};
  }
  const double xc = middle(g.X(W), g.DX(W), g.X(O), g.DX(O));
  return {xc, g.Y(W), xc, g.Y(O), true};
}

// An active cell centred at (x, y), 0 when there is none.
int cell_at(const GEO_DEF& g, double x, double y) {
  for (int i = 1; i <= g.NCELLS; ++i)
    if (std::fabs(g.X(i) - x) < 1e-3 && std::fabs(g.Y(i) - y) < 1e-3) return i;
  return 0;
}

double face_correction(const Model& m, const Scheme& s, const Fn& phi, int W, int kw, int O, int ko) {
  const GEO_DEF& g = m.geo;
  const float A = m.flow.ACOEF(kw, W), F = m.flow.FLUX(kw, W);
  const Points p = face_points(m, W, kw, O, ko);
  const double qw = phi(p.xw, p.yw), qo = phi(p.xo, p.yo);
  const double skew = p.skewed ? (A + F) * (qw - phi(g.X(W), g.Y(W))) - A * (qo - phi(g.X(O), g.Y(O))) : 0.0;
  if (s.rule == Rule::SKEW) return skew;
  const bool w_up = F > 0.0f;
  const double qc = w_up ? qw : qo;
  if (s.regular && s.rule == Rule::HLPA) {
    // The regular HLPA form leaves faces whose far-upwind cell is not active.
    const int C = w_up ? W : O, D = w_up ? O : W;
    if (cell_at(g, 2.0 * g.X(C) - g.X(D), 2.0 * g.Y(C) - g.Y(D)) == 0) return 0.0;
  }
  if (s.rule == Rule::HLPA) return skew + F * (0.5 * (qw + qo) - qc);
  const double w = m.interp.FINTP(kw, W);
  return skew + F * (w * qo + (1.0 - w) * qw - qc);
}

Change expected_linear(const Model& m, const Scheme& s, const Fn& u, const Fn& v) {
  const GEO_DEF& g = m.geo;
  Change e{Array1<float>(g.NCELLSD, 0.0f), Array1<float>(g.NCELLSD, 0.0f)};
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      if (nb > g.NCELLS || nb < i) continue;
      int W = nb, kw = g.LLEC2LLEC(k, i), O = i, ko = k;
      if (s.rule == Rule::SKEW && g.IGRIDTYPE == GRID_MESH) {
        // Boundary cells are not evaluated themselves: the interior cell's view stands.
        if (boundary_cell(g, W)) std::swap(W, O), std::swap(kw, ko);
        if (boundary_cell(g, W)) continue;
      }
      const double cu = face_correction(m, s, u, W, kw, O, ko), cv = face_correction(m, s, v, W, kw, O, ko);
      e.su(W) -= static_cast<float>(cu);
      e.su(O) += static_cast<float>(cu);
      e.sv(W) -= static_cast<float>(cv);
      e.sv(O) += static_cast<float>(cv);
    }
  return e;
}

TEST(MomentumCorrection, linear_velocity_gets_the_exact_face_values) {
  const Velocity lin = linear_velocity();
  // The upwind-cell map takes the gradient rule with both offsets on joint cells,
  // which is not exact on telescoping grids; its exact cases are the Cartesian grid
  // (far-upwind cells everywhere) and the meshes (no map entries).
  std::vector<Case> cases;
  for (const Case& c : all_cases())
    if (!(c.scheme.map && c.grid.name == TEL.name)) cases.push_back(c);
  int nonzero = 0;
  for (const Case& c : cases) {
    auto m = stream_model(c.grid);
    set_velocity(*m, lin);
    const Change d = run_from_zero(*m, c.scheme);
    const Change e = expected_linear(*m, c.scheme, lin.u, lin.v);
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      ASSERT_NEAR(d.su(i), e.su(i), 2e-5 + 1e-4 * std::fabs(e.su(i))) << c.scheme.name << " on " << c.grid.name
                                                                     << " cell " << i;
      ASSERT_NEAR(d.sv(i), e.sv(i), 2e-5 + 1e-4 * std::fabs(e.sv(i))) << c.scheme.name << " on " << c.grid.name
                                                                     << " cell " << i;
      nonzero += std::fabs(e.su(i)) > 1e-3f;
    }
  }
  EXPECT_GT(nonzero, 0);
}

TEST(MomentumCorrection, corrections_only_move_momentum_between_wet_cells) {
  for (const Case& c : all_cases()) {
    auto m = stream_model(c.grid);
    set_velocity(*m, wavy_velocity());
    dry_some(*m);
    const Change d = run_from_zero(*m, c.scheme);
    double sum_u = 0, sum_v = 0, size = 0;
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      sum_u += d.su(i);
      sum_v += d.sv(i);
      size += std::fabs(d.su(i)) + std::fabs(d.sv(i));
      if (m->flow.IWET(i) == 0) {
        ASSERT_EQ(d.su(i), 0.0f) << c.scheme.name << " on " << c.grid.name << ": dry cell " << i;
        ASSERT_EQ(d.sv(i), 0.0f) << c.scheme.name << " on " << c.grid.name << ": dry cell " << i;
      }
    }
    // The uniform quad mesh has no offsets, so nothing to skew there.
    if (c.scheme.rule == Rule::SKEW && (c.grid.name == QUAD.name || c.grid.name == CART.name)) {
      EXPECT_EQ(size, 0.0) << c.scheme.name << " on " << c.grid.name;
      continue;
    }
    EXPECT_GT(size, 1e-3) << c.scheme.name << " on " << c.grid.name;
    EXPECT_NEAR(sum_u, 0.0, 1e-6 * size) << c.scheme.name << " on " << c.grid.name;
    EXPECT_NEAR(sum_v, 0.0, 1e-6 * size) << c.scheme.name << " on " << c.grid.name;
  }
}

TEST(MomentumCorrection, one_and_many_threads_agree) {
  for (const Case& c : all_cases()) {
    auto m = stream_model(c.grid);
    m->tav.TEAM_CELLS = 1;  // every loop on all the threads, however few its cells
    set_velocity(*m, wavy_velocity());
    dry_some(*m);
    omp_set_num_threads(1);
    const Change one = run_from_zero(*m, c.scheme);
    omp_set_num_threads(4);
    const Change many = run_from_zero(*m, c.scheme);
    omp_set_num_threads(1);
    for (int i = 1; i <= m->geo.NCELLSD; ++i) {
      ASSERT_EQ(one.su(i), many.su(i)) << c.scheme.name << " on " << c.grid.name << " cell " << i;
      ASSERT_EQ(one.sv(i), many.sv(i)) << c.scheme.name << " on " << c.grid.name << " cell " << i;
    }
  }
}

// ---- A velocity step advected across a row of cells -------------------------------
//
// Explicit steps at a Courant number of 0.1 of phi_t + div(F phi) = 0 with the upwind
// fluxes plus the deferred corrections (the corrected source per cell), u and v both
// starting as a step from 1 to 0 (v at half the height). Inflow ghosts hold the
// upstream values, outflow ghosts copy their cell.
TEST(MomentumCorrection, advected_velocity_step_stays_bounded) {
  constexpr int n = 24;
  const Grid row_cart{"Cartesian row",
                      [] { return with_weights(read_cart(scratch_dir("momadv_row"), cart_uniform(n, 1, 10.0f))); }};
  const Grid row_quad{"square-mesh row",
                      [] { return with_weights(read_mesh(scratch_dir("momadv_row"), quad_mesh_text(n, 1, 10.0f))); }};
  std::vector<Case> cases;
  for (const Scheme& s : GENERAL)
    if (s.rule != Rule::SKEW)
      for (const Grid& g : {row_cart, row_quad}) cases.push_back({s, g});
  for (const Scheme& s : REGULAR) cases.push_back({s, row_cart});

  for (const Case& c : cases) {
    auto m = stream_model(c.grid, 1.0f, 0.0f);
    defcor::add_gradient_operators(*m);
    GEO_DEF& g = m->geo;
    FLOW_DEF& f = m->flow;
    auto start = [&](double x, double) { return x < 60.0 ? 1.0 : 0.0; };
    f.U = defcor::sample(g, start);
    f.V = defcor::sample(g, [&](double x, double y) { return 0.5 * start(x, y); });
    Array1<float> upwind_u = f.U;  // the same steps without corrections
    const double dt = 0.1 * 10.0 / 10.0;  // Courant 0.1: F = 10 m3/s per face, cell area 100 m2
    auto step = [&](Array1<float>& u, Array1<float>& v, bool corrected) {
      // Outflow ghosts take their cell's values.
      for (int i = 1; i <= g.NCELLS; ++i)
        for (int k = 1; k <= g.NCFACE(i); ++k) {
          const int nb = g.CELL2CELL(k, i);
          if (nb > g.NCELLS && f.FLUX(k, i) > 0.0f) u(nb) = u(i), v(nb) = v(i);
        }
      f.SU.allocate(g.NCELLSD, 0.0f);
      f.SV.allocate(g.NCELLSD, 0.0f);
      if (corrected) {
        f.U = u;
        f.V = v;
        DER_GRAD_EVAL(*m, m->der.GRADOP_ALL, 0, f.U, f.DUX, f.DUY);
        DER_GRAD_EVAL(*m, m->der.GRADOP_ALL, 0, f.V, f.DVX, f.DVY);
        c.scheme.run(*m);
      }
      Array1<float> un = u, vn = v;
      for (int i = 1; i <= g.NCELLS; ++i) {
        double fu = 0, fv = 0;
        for (int k = 1; k <= g.NCFACE(i); ++k) {
          const float F = f.FLUX(k, i);
          const int up = F > 0.0f ? i : g.CELL2CELL(k, i);
          fu += F * u(up);
          fv += F * v(up);
        }
        un(i) = static_cast<float>(u(i) - dt / g.AREAP(i) * (fu - f.SU(i)));
        vn(i) = static_cast<float>(v(i) - dt / g.AREAP(i) * (fv - f.SV(i)));
      }
      u = un;
      v = vn;
    };
    Array1<float> u = f.U, v = f.V, upwind_v = f.V;
    for (int s = 0; s < 80; ++s) {
      step(u, v, true);
      step(upwind_u, upwind_v, false);
    }
    double differs = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
      ASSERT_GE(u(i), -1e-5f) << c.scheme.name << " on " << c.grid.name << " cell " << i;
      ASSERT_LE(u(i), 1.0f + 1e-5f) << c.scheme.name << " on " << c.grid.name << " cell " << i;
      ASSERT_GE(v(i), -1e-5f) << c.scheme.name << " on " << c.grid.name << " cell " << i;
      ASSERT_LE(v(i), 0.5f + 1e-5f) << c.scheme.name << " on " << c.grid.name << " cell " << i;
      differs += std::fabs(u(i) - upwind_u(i));
    }
    // The corrections did act: the front is steeper than the upwind one.
    EXPECT_GT(differs, 0.05) << c.scheme.name << " on " << c.grid.name;
  }
}

// ---- Choice of the correction -----------------------------------------------------

TEST(MomentumCorrection, scheme_index_and_grid_kind_choose_the_correction) {
  const Grid tel_simple{"telescoping without size changes", [] {
                          return with_weights(read_tel(scratch_dir("momadv_tel"), defcor::tel_channel(5, 5.0f, 9, 9)));
                        }};
  struct Choice {
    Grid grid;
    bool mesh_counted_simple;  // a mesh whose simple-cell count claims every cell
    int index;
    const char* expected;  // scheme name in the tables above, or "none"
  };
  const std::vector<Choice> choices = {
      {CART, false, 0, "none"},          {CART, false, 4, "none"},
      {CART, false, 12, "none"},         {CART, false, 5, "HLPA regular"},
      {CART, false, 6, "GAMMA regular"}, {CART, false, 9, "HOAB regular"},
      {tel_simple, false, 7, "CUBISTA regular"},
      {TEL, false, 0, "none"},           {TEL, false, 1, "skewness"},
      {TEL, false, 4, "skewness"},       {TEL, false, 14, "skewness"},
      {TEL, false, -1, "skewness"},      {TEL, false, 5, "HLPA"},
      {TEL, false, 8, "ALVSMART"},       {SKEWED, false, 3, "skewness"},
      {SKEWED, false, 5, "HLPA"},           {SKEWED, false, 9, "HOAB"},
      {SKEWED, true, 5, "HLPA"},            {SKEWED, true, 6, "GAMMA"},
  };
  auto find = [](const std::string& name) {
    for (const std::vector<Scheme>* list : {&GENERAL, &REGULAR})
      for (const Scheme& s : *list)
        if (s.name == name) return s;
    ADD_FAILURE() << "no scheme " << name;
    return GENERAL[0];
  };
  for (const Choice& c : choices) {
    auto m = stream_model(c.grid);
    if (c.mesh_counted_simple) m->geo.NCELLSSIMPLE = m->geo.NCELLS;
    set_velocity(*m, wavy_velocity());
    const std::string what = c.grid.name + (c.mesh_counted_simple ? " (counted simple)" : "") + ", index " +
                             std::to_string(c.index);
    m->flow.ADVECTION_SCHEME_CODE = c.index;
    m->flow.SU.allocate(m->geo.NCELLSD, 0.5f);
    m->flow.SV.allocate(m->geo.NCELLSD, -0.5f);
    MOMADV_DEFCOR(*m);
    const Array1<float> su = m->flow.SU, sv = m->flow.SV;
    m->flow.SU.allocate(m->geo.NCELLSD, 0.5f);
    m->flow.SV.allocate(m->geo.NCELLSD, -0.5f);
    if (std::string(c.expected) != "none") find(c.expected).run(*m);
    bool changed = false;
    for (int i = 1; i <= m->geo.NCELLSD; ++i) {
      ASSERT_EQ(su(i), m->flow.SU(i)) << what << " cell " << i;
      ASSERT_EQ(sv(i), m->flow.SV(i)) << what << " cell " << i;
      changed = changed || su(i) != 0.5f;
    }
    EXPECT_EQ(changed, std::string(c.expected) != "none") << what;
  }
}

// The upwind-cell map names, for face k of a simple cell, the cell across its
// opposite face, and holds entries for a face between two active cells on both sides
// or on neither.
TEST(MomentumCorrection, upwind_cell_map_is_consistent_and_points_behind) {
  for (const Grid& grid : {CART, TEL, SKEWED}) {
    auto m = stream_model(grid);
    const GEO_DEF& g = m->geo;
    int entries = 0;
    for (int i = 1; i <= g.NCELLS; ++i)
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const int nb = g.CELL2CELL(k, i), uu = g.CELL2UPWDCELL(k, i);
        if (nb <= g.NCELLS) {
          ASSERT_EQ(uu != 0, g.CELL2UPWDCELL(g.LLEC2LLEC(k, i), nb) != 0) << grid.name << " face " << k << " of " << i;
        }
        if (uu == 0) continue;
        ++entries;
        // Behind: the centre of uu lies on the far side of i, one cell further.
        ASSERT_NEAR(g.X(uu), 2.0f * g.X(i) - g.X(nb), 1e-3f) << grid.name << " face " << k << " of " << i;
        ASSERT_NEAR(g.Y(uu), 2.0f * g.Y(i) - g.Y(nb), 1e-3f) << grid.name << " face " << k << " of " << i;
      }
    if (grid.name == SKEWED.name)
      EXPECT_EQ(entries, 0);
    else
      EXPECT_GT(entries, 0) << grid.name;
  }
}

}  // namespace
