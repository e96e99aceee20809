// What the scalar deferred corrections compute: hand-worked faces of a channel, the
// exact face values of a linear scalar, the orthogonal diffusion flux that the
// skewness correction restores, and a step carried down a channel without new extrema
// and sharper than upwind alone.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>

#include "derivatives/der_lib.h"
#include "schemes/defcor_fixtures.h"

using namespace defcor;

namespace {

class OneThread : public ::testing::Test {
 protected:
  void SetUp() override { omp_set_num_threads(1); }
};

const Routine& routine(const std::string& name) {
  static const std::vector<Routine> all = routines();
  for (const auto& r : all)
    if (r.name == name) return r;
  throw std::runtime_error("no routine " + name);
}

// A row of five 10 m cells, the scalar 0, 0, 0.25, 1, 1 along the flow: the one face
// with 0 < t < 1 is the one from the third cell into the fourth (t = 0.25, far-upwind
// 0); its correction is F (phiD - phiC) t for HLPA and F (phiLin - phiC) beta(0.25)
// with the midpoint phiLin = 0.625 for the normalised-variable schemes. The other
// faces stay upwind: flat far-upwind (t undefined), t = 0 and t = 1. The same with
// the flow and the profile mirrored exercises the upwind choice for negative fluxes.
TEST_F(OneThread, row_of_cells_gets_the_hand_worked_face_corrections) {
  struct Row {
    const char* name;
    float S;  // correction of the face from the third into the fourth cell, F = 3
  };
  const Row rows[] = {
      {"DEFCORHLPA", 3.0f * 0.75f * 0.25f},
      {"DEFCORGAMMA/GAMMADEFCOR", 3.0f * 0.375f * 0.5f},
      {"DEFCORGAMMA/CUBISTADEFCOR", 3.0f * 0.375f * 0.5f},
      {"DEFCORGAMMA/ALVSMARTDEFCOR", 3.0f * 0.375f * (5.0f / 6.0f)},
      {"DEFCORGAMMA/HOABDEFCOR", 3.0f * 0.375f * 1.0f},
  };
  const float profile[] = {0.0f, 0.0f, 0.25f, 1.0f, 1.0f};
  for (bool mirrored : {false, true}) {
    auto m = with_flow(read_cart(scratch_dir("defcor_row"), cart_uniform(5, 1, 10.0f)));
    const GEO_DEF& g = m->geo;
    uniform_velocity(*m, mirrored ? -0.3f : 0.3f, 0.0f);  // 3 m3/s through each 10 m face
    Array1<float> phi(1, g.NCELLSD, 0.0f);
    for (int c = 1; c <= 5; ++c) phi(mirrored ? 6 - c : c) = profile[c - 1];
    // Ghosts repeat their cell, so the far-upwind of the inflow face is flat.
    for (int gh = g.NCELLS + 1; gh <= g.NCELLSD; ++gh)
      for (int k = 1; k <= g.NCFACE(gh); ++k)
        if (g.CELL2CELL(k, gh) >= 1 && g.CELL2CELL(k, gh) <= g.NCELLS) phi(gh) = phi(g.CELL2CELL(k, gh));
    const int c3 = 3, c4 = mirrored ? 2 : 4;
    for (const auto& row : rows) {
      Array1<float> su(1, g.NCELLSD, 0.0f);
      routine(row.name).run(*m, phi, phi, phi, su);
      for (int c = 1; c <= 5; ++c) {
        const float want = c == c3 ? -row.S : c == c4 ? row.S : 0.0f;
        EXPECT_NEAR(su(c), want, 1.0e-6f) << row.name << (mirrored ? " mirrored" : "") << " cell " << c;
      }
    }
  }
}

// Centre of the face between cell i and its neighbour across face k: on Cartesian and
// telescoping grids the middle of the overlap of the two cell sides, on the meshes of
// equal parallelograms the midpoint of the two centres.
void face_centre(const GEO_DEF& g, int k, int i, float& xf, float& yf) {
  const int nb = g.CELL2CELL(k, i);
  if (g.IGRIDTYPE == GRID_MESH) {
    xf = 0.5f * (g.X(i) + g.X(nb));
    yf = 0.5f * (g.Y(i) + g.Y(nb));
    return;
  }
  const int d = g.IDIRFACE(k, i);
  auto overlap_mid = [](float c1, float h1, float c2, float h2) {
    const float lo = std::max(c1 - 0.5f * h1, c2 - 0.5f * h2), hi = std::min(c1 + 0.5f * h1, c2 + 0.5f * h2);
    return 0.5f * (lo + hi);
  };
  if (d == 2 || d == 4) {
    xf = g.X(i) + (d == 2 ? 0.5f : -0.5f) * g.DX(i);
    yf = overlap_mid(g.Y(i), g.DY(i), g.Y(nb), g.DY(nb));
  } else {
    yf = g.Y(i) + (d == 1 ? 0.5f : -0.5f) * g.DY(i);
    xf = overlap_mid(g.X(i), g.DX(i), g.X(nb), g.DX(nb));
  }
}

// Cells whose neighbours, and their neighbours, are all active: there the regular
// forms find every far-upwind cell inside the grid.
bool deep_interior(const GEO_DEF& g, int i) {
  for (int k = 1; k <= g.NCFACE(i); ++k) {
    const int nb = g.CELL2CELL(k, i);
    if (nb < 1 || nb > g.NCELLS) return false;
    for (int kk = 1; kk <= g.NCFACE(nb); ++kk)
      if (g.CELL2CELL(kk, nb) < 1 || g.CELL2CELL(kk, nb) > g.NCELLS) return false;
  }
  return true;
}

// A linear scalar has normalised value 1/2 at every face and the scheme then takes
// the linear face value, which for a linear field is its exact value at the face
// centre; with the upwind assembly each cell's source must change by the flux times
// (exact face value - upwind value) summed over its faces between active cells. On
// the telescoping channel this holds through the offset of the joint faces, on the
// sheared mesh through the offsets of both sides of every face.
TEST_F(OneThread, linear_scalar_gets_its_exact_face_values) {
  const auto lin = [](float x, float y) { return 2.0f + 0.03f * x - 0.05f * y; };
  const char* nvd[] = {"DEFCORGAMMA/GAMMADEFCOR", "DEFCORGAMMA/CUBISTADEFCOR", "DEFCORGAMMA/ALVSMARTDEFCOR",
                       "DEFCORGAMMA/HOABDEFCOR"};
  struct Row {
    Grid kind;
    std::string name;
  };
  std::vector<Row> rows = {{Grid::CartUniform, "DEFCORHLPA"},
                           {Grid::CartUniform, "DEFCORHLPAGRAD"},
                           {Grid::QuadMesh, "DEFCORHLPAGRAD"},
                           {Grid::ShearedMesh, "DEFCORHLPAGRAD"}};
  for (const char* n : nvd) {
    const std::string grad = std::string("DEFCORGAMMAGRAD/") + (n + std::string("DEFCORGAMMA/").size());
    rows.push_back({Grid::CartUniform, n});
    rows.push_back({Grid::CartVaried, grad});
    rows.push_back({Grid::Tel, grad});
    rows.push_back({Grid::QuadMesh, grad});
    rows.push_back({Grid::ShearedMesh, grad});
  }
  for (const auto& row : rows) {
    auto m = make_grid(row.kind, "linear");
    const GEO_DEF& g = m->geo;
    uniform_velocity(*m, 0.8f, 0.45f);
    set_coefficients(*m, UPWINDCOEF, [](int, int) { return 0.0f; });
    const Array1<float> phi = sample(g, lin);
    const Array1<float> gx(1, g.NCELLSD, 0.03f), gy(1, g.NCELLSD, -0.05f);
    Array1<float> su(1, g.NCELLSD, 0.0f);
    const Routine& r = routine(row.name);
    r.run(*m, phi, gx, gy, su);
    const std::string what = row.name + " on " + grid_name(row.kind);
    int checked = 0;
    for (int i = 1; i <= g.NCELLS; ++i) {
      if (r.regular && !deep_interior(g, i)) continue;
      double want = 0.0, scale = 0.0;
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        const int nb = g.CELL2CELL(k, i);
        if (nb < 1 || nb > g.NCELLS) continue;
        const float F = m->flow.FLUX(k, i);
        float xf, yf;
        face_centre(g, k, i, xf, yf);
        want -= F * (lin(xf, yf) - (F >= 0.0f ? phi(i) : phi(nb)));
        scale += std::fabs(F);
      }
      EXPECT_NEAR(su(i), want, 2.0e-5 * scale + 1.0e-6) << what << " cell " << i;
      ++checked;
    }
    EXPECT_GT(checked, 0) << what;
  }
}

// With no flux the assembled face term is D (phi(i) - phi(nb)); the skewness
// correction carries both values along the face to points on the face normal, so for
// a linear scalar the corrected term is the orthogonal flux -D DN (grad phi . n). The
// same holds where the correction evaluates the gradient itself and it is exact.
TEST_F(OneThread, skewness_restores_the_orthogonal_diffusion_flux_of_a_linear_scalar) {
  const float ax = 0.07f, ay = -0.11f;
  const auto lin = [&](float x, float y) { return 1.0f + ax * x + ay * y; };
  for (Grid kind : {Grid::Tel, Grid::ShearedMesh}) {
    auto m = make_grid(kind, "skewlin");
    const GEO_DEF& g = m->geo;
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> cond(0.5f, 2.0f);
    set_coefficients(*m, UPWINDCOEF, [&](int, int) { return cond(gen); });
    const Array1<float> phi = sample(g, lin);
    const Array1<float> gx(1, g.NCELLSD, ax), gy(1, g.NCELLSD, ay);
    add_gradient_operators(*m);
    bool offset_seen = false;
    // The gradient given, and the gradient the correction evaluates itself.
    for (bool own : {false, true}) {
      Array1<float> su(1, g.NCELLSD, 0.0f);
      if (own)
        DEFCORPARA(*m, phi, su);
      else
        DEFCORPARAGRAD(*m, gx, gy, su);
      for (int i = 1; i <= g.NCELLS; ++i) {
        // The operator's gradient is exact for a linear scalar away from the ghosts.
        if (own && !deep_interior(g, i)) continue;
        double corrected = -su(i), orthogonal = 0.0, scale = 1.0e-6;
        for (int k = 1; k <= g.NCFACE(i); ++k) {
          const int nb = g.CELL2CELL(k, i);
          if (nb < 1 || nb > g.NCELLS) continue;
          const float A = m->flow.ACOEF(k, i);
          corrected += A * (phi(i) - phi(nb));
          orthogonal -= A * g.DN(k, i) * (ax * g.FNX(k, i) + ay * g.FNY(k, i));
          scale += std::fabs(A * (phi(i) - phi(nb)));
          offset_seen = offset_seen || std::fabs(g.RPX(k, i)) + std::fabs(g.RPY(k, i)) > 1.0f;
        }
        EXPECT_NEAR(corrected, orthogonal, 1.0e-5 * scale) << grid_name(kind) << (own ? " own gradient" : "")
                                                           << " cell " << i;
      }
    }
    EXPECT_TRUE(offset_seen) << grid_name(kind);
  }
}

// A top-hat carried 20 cells down a closed channel by explicit upwind steps at
// Courant number 0.2, with each correction added to the source: the scalar stays in
// [0, 1] and ends closer to the exactly translated top-hat than upwind alone.
TEST_F(OneThread, top_hat_stays_bounded_and_sharper_than_upwind) {
  const int nx = 60, steps = 100;
  const float h = 10.0f, u = 1.0f, dt = 0.2f * h / u;
  struct Result {
    float lo, hi;
    double error;
  };
  auto run = [&](Grid kind, const Routine* r) {
    const auto dir = scratch_dir("defcor_tophat");
    auto m = with_flow(kind == Grid::QuadMesh ? read_mesh(dir, quad_mesh_text(nx, 1, h))
                                              : read_cart(dir, cart_uniform(nx, 1, h)));
    Model& mm = *m;
    const GEO_DEF& g = mm.geo;
    // Flow between active cells only: the channel is closed at both ends.
    set_fluxes(mm, [&](int k, int i) {
      const int nb = g.CELL2CELL(k, i);
      return nb <= g.NCELLS ? u * g.FNX(k, i) * g.DS(k, i) : 0.0f;
    });
    set_coefficients(mm, UPWINDCOEF, [](int, int) { return 0.0f; });
    if (r != nullptr && !r->regular) add_gradient_operators(mm);
    auto column = [&](int i) { return static_cast<int>(std::floor(g.X(i) / h)); };
    Array1<float> phi(1, g.NCELLSD, 0.0f), gx(1, g.NCELLSD, 0.0f), gy(1, g.NCELLSD, 0.0f);
    for (int i = 1; i <= g.NCELLS; ++i) phi(i) = column(i) >= 10 && column(i) < 20 ? 1.0f : 0.0f;
    Array1<float> su(1, g.NCELLSD, 0.0f), next(1, g.NCELLSD, 0.0f);
    for (int n = 0; n < steps; ++n) {
      su.fill(0.0f);
      if (r != nullptr) {
        if (!r->regular) DER_GRAD_EVAL(mm, mm.der.GRADOP_ALL, 0, phi, gx, gy);
        r->run(mm, phi, gx, gy, su);
      }
      next = phi;
      for (int i = 1; i <= g.NCELLS; ++i) {
        float out = 0.0f;
        for (int k = 1; k <= g.NCFACE(i); ++k) {
          const int nb = g.CELL2CELL(k, i);
          if (nb < 1 || nb > g.NCELLS) continue;
          const float A = mm.flow.ACOEF(k, i), F = mm.flow.FLUX(k, i);
          out += (A + F) * phi(i) - A * phi(nb);
        }
        next(i) = phi(i) + dt / g.AREAP(i) * (su(i) - out);
      }
      phi = next;
    }
    Result res{1.0e9f, -1.0e9f, 0.0};
    for (int i = 1; i <= g.NCELLS; ++i) {
      res.lo = std::min(res.lo, phi(i));
      res.hi = std::max(res.hi, phi(i));
      const float exact = column(i) >= 30 && column(i) < 40 ? 1.0f : 0.0f;
      res.error += std::fabs(phi(i) - exact);
    }
    return res;
  };
  const char* schemes[] = {"HLPA", "GAMMA/GAMMADEFCOR", "GAMMA/CUBISTADEFCOR", "GAMMA/ALVSMARTDEFCOR",
                           "GAMMA/HOABDEFCOR"};
  for (Grid kind : {Grid::CartUniform, Grid::QuadMesh}) {
    const Result upwind = run(kind, nullptr);
    for (const char* s : schemes)
      for (const char* form : {"", "GRAD"}) {
        std::string name = std::string("DEFCOR") + s;
        const auto slash = name.find('/');
        name.insert(slash == std::string::npos ? name.size() : slash, form);
        const Routine& r = routine(name);
        if (!applies(r, kind)) continue;
        const Result got = run(kind, &r);
        const std::string what = name + " on " + grid_name(kind);
        EXPECT_GE(got.lo, -1.0e-5f) << what;
        EXPECT_LE(got.hi, 1.0f + 1.0e-5f) << what;
        EXPECT_LT(got.error, 0.75 * upwind.error) << what << " upwind error " << upwind.error;
      }
  }
}

}  // namespace
