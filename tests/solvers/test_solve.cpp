// SOLVE with every solver option against a direct sparse solve, on Cartesian,
// telescoping and triangle-mesh grids, and the bookkeeping of the solver entry:
// relaxation, residuals, failure reports, option fallbacks, cards and defaults.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <string>

#include "input/card_stream.h"
#include "model/model.h"
#include "model/solv_def.h"
#include "solvers/solver_fixtures.h"
#include "solvers/solvers.h"
#include "support/test_support.h"
#include "utilities/free_format.h"

namespace sf = solver_fixtures;

namespace {

// The model runs on one thread unless a card asks for more; the tests that exercise
// thread counts set their own.
class OneThread : public ::testing::Environment {
 public:
  void SetUp() override { omp_set_num_threads(1); }
};
const ::testing::Environment* const kOneThread = ::testing::AddGlobalTestEnvironment(new OneThread);

enum class Grid { Cartesian, Telescoping, Mesh };

void build(Model& m, Grid grid) {
  switch (grid) {
    case Grid::Cartesian: sf::build_cartesian(m, 20, 15); break;
    case Grid::Telescoping: sf::build_telescoping(m); break;
    case Grid::Mesh: sf::build_triangles(m, 10, 9); break;
  }
}

const char* grid_name(Grid g) { return g == Grid::Cartesian ? "cartesian" : g == Grid::Telescoping ? "telescoping" : "mesh"; }
const char* eq_name(sf::Equation e) {
  return e == sf::Equation::Poisson ? "poisson" : e == sf::Equation::Anisotropic ? "anisotropic" : "convdiff";
}

// Sets up the solver for an option the way the run does: defaults, option, storage,
// sweep counts.
// ADI solves nothing, and the set-up of a run takes GMRES for it; its branch of SOLVE is
// tried on the set-up of a solver without storage of its own (Gauss-Seidel).
void setup_solver(Model& m, int isolv) {
  SOLV_DEFAULT(m);
  m.solv.ISOLV = isolv == SOLV_ADI ? SOLV_GAUSS_SEIDEL : isolv;
  SOLV_INIT(m);
  SOLV_SWEEP_DEFAULTS(m);
  if (isolv == SOLV_ADI) m.solv.ISOLV = SOLV_ADI;
}

struct SolveCase {
  int isolv;
  Grid grid;
  sf::Equation eq;
};

class SolveAgainstDirect : public ::testing::TestWithParam<SolveCase> {};

// Outer iterations as an equation's step runs them: the source is refilled before
// every SOLVE. The pressure-correction slot (no relaxation) serves the symmetric
// systems, the u slot (relaxation 0.8) the convection-diffusion system.
TEST_P(SolveAgainstDirect, repeated_solves_reach_the_direct_solution) {
  const SolveCase c = GetParam();
  CapturedMessages cap;
  Model m;
  build(m, c.grid);
  Array1<float>& phi = m.flow.PP;
  sf::assemble_system(m, c.eq, phi, c.eq == sf::Equation::Poisson ? 0.0f : 0.05f);
  setup_solver(m, c.isolv);
  const int e = c.eq == sf::Equation::ConvectionDiffusion ? 2 : 1;
  const Array1<float> su0 = m.flow.SU;
  const std::vector<double> ref = sf::direct_solve(m, m.flow.ACOEF, su0, m.flow.SP, phi);

  std::vector<float> rmom;
  double err = 1.0;
  for (int call = 0; call < 400 && err > 1e-4; ++call) {
    m.flow.SU = su0;
    SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, phi, e);
    ASSERT_NE(m.solv.ICONV, ICONV_DIVERGED) << "call " << call;
    rmom.push_back(m.solv.RMOM(e));
    err = sf::relative_error(phi, ref);
  }
  EXPECT_LE(err, 1e-4);
  // Each of the first calls reduces the residual the next call measures.
  for (std::size_t k = 1; k < rmom.size() && k < 4; ++k) {
    if (rmom[k - 1] > 1e-5f) {
      EXPECT_LT(rmom[k], rmom[k - 1]) << "call " << k;
    }
  }
  // Ghost cells keep their boundary values.
  for (int g = m.geo.NCELLS + 1; g <= m.geo.NCELLSD; ++g)
    ASSERT_FLOAT_EQ(phi(g), 1.0f + m.geo.XC(g) / 10.0f + std::sin(m.geo.YC(g) / 3.0f));
}

std::vector<SolveCase> all_cases() {
  std::vector<SolveCase> v;
  for (int opt = 1; opt <= 8; ++opt)
    for (Grid g : {Grid::Cartesian, Grid::Telescoping, Grid::Mesh})
      for (sf::Equation e : {sf::Equation::Poisson, sf::Equation::Anisotropic, sf::Equation::ConvectionDiffusion})
        v.push_back({opt, g, e});
  return v;
}

INSTANTIATE_TEST_SUITE_P(EveryOption, SolveAgainstDirect, ::testing::ValuesIn(all_cases()),
                         [](const ::testing::TestParamInfo<SolveCase>& p) {
                           return "option" + std::to_string(p.param.isolv) + "_" + grid_name(p.param.grid) + "_" +
                                  eq_name(p.param.eq);
                         });

TEST(Solve, krylov_solvers_converge_on_one_to_four_threads) {
  for (int isolv : {SOLV_GMRES, SOLV_BICGSTAB}) {
    for (int threads : {1, 2, 4}) {
      omp_set_num_threads(threads);
      Model m;
      m.tav.TEAM_CELLS = 1;  // every loop on all the threads, however few its cells
      sf::build_telescoping(m);
      sf::assemble_system(m, sf::Equation::ConvectionDiffusion, m.flow.U, 0.05f);
      setup_solver(m, isolv);
      const Array1<float> su0 = m.flow.SU;
      const std::vector<double> ref = sf::direct_solve(m, m.flow.ACOEF, su0, m.flow.SPU, m.flow.U);
      for (int call = 0; call < 30 && sf::relative_error(m.flow.U, ref) > 1e-4; ++call) {
        m.flow.SU = su0;
        SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SPU, m.flow.RSU, m.flow.U, 2);
      }
      EXPECT_LE(sf::relative_error(m.flow.U, ref), 1e-4) << "option " << isolv << ", " << threads << " threads";
    }
  }
  omp_set_num_threads(1);
}

// A caller that vouches for the matrix of its previous solve keeps that solve's
// incomplete factors: the kept solves still reach the direct solution, the stored
// factors stay those of the first solve, and the promise lasts one call. Factors of
// another equation are never taken.
TEST(Solve, kept_factors_serve_the_solves_of_one_matrix) {
  for (int isolv : {SOLV_GMRES, SOLV_BICGSTAB}) {
    SCOPED_TRACE(isolv);
    CapturedMessages cap;
    Model m;
    sf::build_cartesian(m, 20, 15);
    Array1<float>& phi = m.flow.PP;
    sf::assemble_system(m, sf::Equation::ConvectionDiffusion, phi, 0.05f);
    setup_solver(m, isolv);
    const Array1<float> su0 = m.flow.SU;
    const std::vector<double> ref = sf::direct_solve(m, m.flow.ACOEF, su0, m.flow.SP, phi);
    Array1<float> first;
    double err = 1.0;
    int calls = 0;
    for (; calls < 400 && err > 1e-4; ++calls) {
      m.flow.SU = su0;
      m.solv.KEEP_FACTORS = calls > 0;
      SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, phi, 5);
      EXPECT_FALSE(m.solv.KEEP_FACTORS);
      EXPECT_EQ(SOLV_SET(m.solv).FACTOR_EQ, 5);
      if (calls == 0) first = SOLV_FACTORS(m.solv).ALU;
      else ASSERT_EQ(std::vector<float>(SOLV_FACTORS(m.solv).ALU.begin(), SOLV_FACTORS(m.solv).ALU.end()),
                     std::vector<float>(first.begin(), first.end())) << "call " << calls;
      err = sf::relative_error(phi, ref);
    }
    EXPECT_LE(err, 1e-4);
    EXPECT_GT(calls, 1);
    // Another equation's solve factorises its own matrix whatever the caller says.
    for (int k = 1; k <= m.flow.ACOEF.size1(); ++k)
      for (int i = 1; i <= m.geo.NCELLS; ++i) m.flow.ACOEF(k, i) *= 3.0f;
    m.solv.KEEP_FACTORS = true;
    m.flow.SU = su0;
    SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, phi, 1);
    EXPECT_EQ(SOLV_SET(m.solv).FACTOR_EQ, 1);
    EXPECT_NE(std::vector<float>(SOLV_FACTORS(m.solv).ALU.begin(), SOLV_FACTORS(m.solv).ALU.end()),
              std::vector<float>(first.begin(), first.end()));
  }
}

// The flow equations keep their factors from solve to solve while they serve. A
// matrix a little away from the one factorised keeps them, and the solves still reach
// the direct solution; the momentum components share one set; a matrix changed beyond
// what the kept factors precondition within the Krylov steps of the fresh ones (the
// convection turned round) asks for fresh factors for the next solve; a cell that has
// dried or wetted always does.
TEST(Solve, kept_factors_serve_the_flow_until_the_krylov_steps_grow_or_the_wet_cells_change) {
  for (int isolv : {SOLV_GMRES, SOLV_BICGSTAB}) {
    SCOPED_TRACE(isolv);
    Model m;
    sf::build_cartesian(m, 20, 15);
    Array1<float>& phi = m.flow.PP;
    sf::assemble_system(m, sf::Equation::ConvectionDiffusion, phi, 0.05f);
    setup_solver(m, isolv);
    // A fresh solve of this small system takes a handful of Krylov steps, fewer than the
    // run's margin: the margin here is two of them.
    m.solv.KRYLOV_MARGIN = 2;
    const ILU_SET& P = m.solv.ILUSET(ILU_SET_PRESSURE);
    const ILU_SET& M = m.solv.ILUSET(ILU_SET_MOMENTUM);
    const Array1<float> su0 = m.flow.SU;
    // Solves of equation e from a cold start until the direct solution is reached.
    auto solve_to_direct = [&](int e) {
      const std::vector<double> ref = sf::direct_solve(m, m.flow.ACOEF, su0, m.flow.SP, phi);
      for (int c = 1; c <= m.geo.NCELLS; ++c) phi(c) = 0.0f;
      double err = 1.0;
      for (int call = 0; call < 200 && err > 1e-4; ++call) {
        m.flow.SU = su0;
        SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, phi, e);
        err = sf::relative_error(phi, ref);
      }
      return err;
    };
    EXPECT_LE(solve_to_direct(1), 1e-4);
    EXPECT_EQ(P.FACTORISATIONS, 1);
    const long solves = P.SOLVES;
    // 1 % stronger coupling: the same factors serve.
    for (int k = 1; k <= m.flow.ACOEF.size1(); ++k)
      for (int i = 1; i <= m.geo.NCELLS; ++i) m.flow.ACOEF(k, i) *= 1.01f;
    EXPECT_LE(solve_to_direct(1), 1e-4);
    EXPECT_EQ(P.FACTORISATIONS, 1);
    EXPECT_GT(P.SOLVES, solves);

    // u and v of one matrix: one factorisation for both, apart from the pressure's.
    m.flow.U.allocate(m.geo.NCELLSD, 0.0f);
    m.flow.V.allocate(m.geo.NCELLSD, 0.0f);
    m.flow.SU = su0;
    SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSU, m.flow.U, 2);
    m.flow.SV = su0;
    SOLVE(m, m.flow.ACOEF, m.flow.SV, m.flow.SP, m.flow.RSV, m.flow.V, 3);
    EXPECT_EQ(M.FACTORISATIONS, 1);
    EXPECT_EQ(M.SOLVES, 2);
    EXPECT_EQ(P.FACTORISATIONS, 1);

    // The convection turned round: the kept factors need more steps than the fresh ones
    // did, and the next solve factorises.
    for (int i = 1; i <= m.geo.NCELLS; ++i)
      for (int k = 1; k <= m.geo.NCFACE(i); ++k) {
        const float F = -m.flow.FLUX(k, i);
        m.flow.ACOEF(k, i) = (m.flow.ACOEF(k, i) - std::max(m.flow.FLUX(k, i), 0.0f)) + std::max(F, 0.0f);
      }
    const int fresh = P.FRESH_STEPS;
    for (int c = 1; c <= m.geo.NCELLS; ++c) phi(c) = 0.0f;
    m.flow.SU = su0;
    SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, phi, 1);
    EXPECT_EQ(P.FACTORISATIONS, 1);
    EXPECT_GT(m.solv.KRYLOV_STEPS, fresh + m.solv.KRYLOV_MARGIN);
    EXPECT_TRUE(P.REFRESH);
    EXPECT_LE(solve_to_direct(1), 1e-4);
    EXPECT_EQ(P.FACTORISATIONS, 2);

    // One cell dried: fresh factors at once.
    m.flow.IWET(7) = 0;
    m.flow.SU = su0;
    SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, phi, 1);
    EXPECT_EQ(P.FACTORISATIONS, 3);
    EXPECT_EQ(P.WET(7), 0);
    // Off, every solve factorises.
    m.solv.LAG_FACTORS = false;
    m.flow.SU = su0;
    SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, phi, 1);
    EXPECT_EQ(P.FACTORISATIONS, 4);
  }
}

// A parallel run factorises overlapping blocks; the solves still reach the solution of
// the whole system on every grid kind.
TEST(Solve, blocked_factorisation_reaches_the_direct_solution) {
  for (int isolv : {SOLV_GMRES, SOLV_BICGSTAB}) {
    for (Grid grid : {Grid::Cartesian, Grid::Telescoping, Grid::Mesh}) {
      Model m;
      build(m, grid);
      Array1<float>& phi = m.flow.PP;
      sf::assemble_system(m, sf::Equation::Anisotropic, phi, 0.05f);
      SOLV_DEFAULT(m);
      m.solv.ISOLV = isolv;
      m.solv.ILU_BLOCKS_CARD = 3;
      SOLV_INIT(m);
      SOLV_SWEEP_DEFAULTS(m);
      ASSERT_EQ(m.solv.ILU_BLOCKS, 3);
      const Array1<float> su0 = m.flow.SU;
      const std::vector<double> ref = sf::direct_solve(m, m.flow.ACOEF, su0, m.flow.SP, phi);
      double err = 1.0;
      for (int call = 0; call < 100 && err > 1e-4; ++call) {
        m.flow.SU = su0;
        SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, phi, 1);
        ASSERT_NE(m.solv.ICONV, ICONV_DIVERGED);
        err = sf::relative_error(phi, ref);
      }
      EXPECT_LE(err, 1e-4) << "option " << isolv << ", " << grid_name(grid);
      EXPECT_EQ(SOLV_SET(m.solv).FAC_BLOCKS, 3);
    }
  }
}

// The residual SOLVE stores is (b - A phi)(i) / AP(i) of the relaxed system, computed
// here from the assembled matrix in double precision.
TEST(Solve, adi_relaxes_and_measures_the_residual_without_solving) {
  CapturedMessages cap;
  Model m;
  sf::build_cartesian(m, 4, 3);
  sf::assemble_system(m, sf::Equation::ConvectionDiffusion, m.flow.V, 0.3f);
  setup_solver(m, SOLV_ADI);
  const GEO_DEF& g = m.geo;
  for (int c = 1; c <= g.NCELLS; ++c) m.flow.V(c) = 0.1f * c;
  m.flow.IWET(5) = 0;                      // dry cell
  for (int k = 1; k <= 4; ++k) m.flow.ACOEF(k, 7) = 0.0f;  // cell without a diagonal
  m.flow.SP(7) = 0.0f;
  const Array1<float> v0 = m.flow.V;
  m.flow.SV = m.flow.SU;
  const Array1<float> base = m.flow.SV;
  SOLVE(m, m.flow.ACOEF, m.flow.SV, m.flow.SPV, m.flow.RSV, m.flow.V, 3);

  const float R = 0.8f;
  double sumsq = 0.0;
  for (int c = 1; c <= g.NCELLS; ++c) {
    EXPECT_EQ(m.flow.V(c), v0(c));
    double ap0 = -m.flow.SPV(c), nb = 0.0;
    for (int k = 1; k <= 4; ++k) {
      ap0 += m.flow.ACOEF(k, c);
      nb += static_cast<double>(m.flow.ACOEF(k, c)) * m.flow.V(g.CELL2CELL(k, c));
    }
    const double ap = ap0 / R;
    EXPECT_NEAR(m.flow.SV(c), base(c) + (1.0 - R) * ap * v0(c), 1e-5);
    double res = 0.0;
    if (c != 5 && c != 7) res = (base(c) - ap0 * v0(c) + nb) / ap;
    EXPECT_NEAR(m.flow.RSV(c), res, 1e-5) << "cell " << c;
    EXPECT_TRUE(std::isfinite(m.flow.RSV(c)));
    sumsq += res * res;
  }
  EXPECT_NEAR(m.solv.RMOM(3), std::sqrt(sumsq / g.NCELLS), 1e-5);
  EXPECT_EQ(m.solv.ICONV, ICONV_GO_ON);
}

TEST(Solve, solved_iterate_measures_zero_residual) {
  Model m;
  sf::build_cartesian(m, 6, 5);
  sf::assemble_system(m, sf::Equation::Poisson, m.flow.PP);
  setup_solver(m, SOLV_ADI);
  const std::vector<double> ref = sf::direct_solve(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.PP);
  for (int c = 1; c <= m.geo.NCELLS; ++c) m.flow.PP(c) = static_cast<float>(ref[c - 1]);
  SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, m.flow.PP, 1);
  EXPECT_LT(m.solv.RMOM(1), 1e-5f);
}

TEST(Solve, non_finite_solution_fails_the_solve_and_debug_mode_reports_the_first_cell) {
  for (bool debug : {false, true}) {
    CapturedMessages cap;
    Model m;
    sf::build_cartesian(m, 4, 4);
    sf::assemble_system(m, sf::Equation::Poisson, m.flow.PP);
    setup_solver(m, SOLV_ADI);
    m.diag.DEBUGMODE = debug;
    m.flow.PP(6) = std::numeric_limits<float>::quiet_NaN();
    m.flow.PP(9) = std::numeric_limits<float>::infinity();
    SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, m.flow.PP, 1);
    EXPECT_EQ(m.solv.ICONV, ICONV_DIVERGED);
    const std::string screen = cap.screen();
    if (debug) {
      // The failure report of the first bad cell (6) follows the screen note.
      const std::string head = "\n ERROR in solving the pressure equation\n Flow Iteration:           0\n"
                               " Cell ID:           6\n";
      EXPECT_EQ(screen.substr(0, 15 + head.size()), " isnan(phi(i))\n" + head);
      EXPECT_EQ(cap.diag_file(), screen.substr(15));
    } else {
      EXPECT_EQ(screen, "");
    }
  }
}

TEST(Solve, hybrid_sweep_step_scales_counts_and_restores_the_flow_counts) {
  Model m;
  sf::build_cartesian(m, 6, 5);
  sf::assemble_system(m, sf::Equation::Poisson, m.flow.PP);
  setup_solver(m, SOLV_HYBRID);
  const std::vector<double> ref = sf::direct_solve(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.PP);
  for (int c = 1; c <= m.geo.NCELLS; ++c) m.flow.PP(c) = static_cast<float>(ref[c - 1]);
  SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, m.flow.PP, 1);  // residual below 1e-4: sweeps
  EXPECT_EQ(m.solv.NSWP(1), 20);
  EXPECT_EQ(m.solv.NSWP(2), 5);
  EXPECT_EQ(m.solv.NSWP(3), 5);
  EXPECT_EQ(m.solv.NSWP(4), 15);  // 3 x the velocity count, not the sediment count
  EXPECT_EQ(m.solv.NSWP(5), 15);
  EXPECT_LE(sf::relative_error(m.flow.PP, ref), 1e-5);
}

TEST(Solve, zero_matrix_keeps_every_solver_finite) {
  // Every coefficient and every diagonal zero: no solver may produce a value that is
  // not finite (the sweeps divide by the diagonal and are left out).
  for (int isolv : {SOLV_BICGSTAB, SOLV_GMRES, SOLV_SIP, SOLV_ICCG, SOLV_ICCGSTAB}) {
    Model m;
    sf::build_cartesian(m, 5, 4);
    sf::assemble_system(m, sf::Equation::Poisson, m.flow.U);
    m.flow.ACOEF.fill(0.0f);
    setup_solver(m, isolv);
    SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SPU, m.flow.RSU, m.flow.U, 2);
    EXPECT_NE(m.solv.ICONV, ICONV_DIVERGED) << "option " << isolv;
    for (int c = 1; c <= m.geo.NCELLS; ++c) ASSERT_TRUE(std::isfinite(m.flow.U(c))) << "option " << isolv;
    EXPECT_EQ(m.solv.RMOM(2), 0.0f);
  }
}

TEST(SolveInit, five_point_options_fall_back_to_gmres_off_cartesian_grids) {
  struct Case {
    Grid grid;
    int isolv;
    bool falls_back;
  };
  for (const Case& c : {Case{Grid::Telescoping, SOLV_SIP, true}, Case{Grid::Telescoping, SOLV_ICCGSTAB, true},
                        Case{Grid::Mesh, SOLV_ICCG, true}, Case{Grid::Cartesian, SOLV_SIP, false},
                        Case{Grid::Cartesian, SOLV_ICCGSTAB, false}}) {
    CapturedMessages cap;
    Model m;
    build(m, c.grid);
    SOLV_DEFAULT(m);
    m.solv.ISOLV = c.isolv;
    SOLV_INIT(m);
    const std::string screen = cap.screen();
    if (c.falls_back) {
      EXPECT_EQ(m.solv.ISOLV, SOLV_GMRES);
      EXPECT_NE(screen.find("WARNING: "), std::string::npos);
      EXPECT_NE(screen.find("needs a Cartesian grid of four-face cells"), std::string::npos);
      EXPECT_NE(screen.find("  Using matrix solver GMRES"), std::string::npos);
      EXPECT_TRUE(m.solv.AA_MATRIX.allocated());
      EXPECT_EQ(m.solv.LFIL, 8);
    } else {
      EXPECT_EQ(m.solv.ISOLV, c.isolv);
      EXPECT_EQ(screen, "");
      EXPECT_FALSE(m.solv.AA_MATRIX.allocated());
    }
  }
  // A Cartesian grid whose faces are not listed north, east, south, west is not served.
  Model m;
  sf::build_cartesian(m, 3, 3);
  EXPECT_TRUE(SOLV_FIVEPOINT_GRID(m.geo));
  std::swap(m.geo.CELL2CELL(1, 5), m.geo.CELL2CELL(3, 5));
  EXPECT_FALSE(SOLV_FIVEPOINT_GRID(m.geo));
}

TEST(SolveInit, storage_follows_the_option) {
  Model m;
  sf::build_cartesian(m, 4, 4);
  for (int isolv : {SOLV_ADI, SOLV_GAUSS_SEIDEL, SOLV_GAUSS_SEIDEL_SOR, SOLV_SIP, SOLV_ICCG, SOLV_ICCGSTAB}) {
    Model k;
    sf::build_cartesian(k, 4, 4);
    setup_solver(k, isolv);
    EXPECT_FALSE(k.solv.AA_MATRIX.allocated()) << isolv;
  }
  setup_solver(m, SOLV_BICGSTAB);
  EXPECT_TRUE(m.solv.AA_MATRIX.allocated());
  EXPECT_EQ(m.solv.LFIL, 35);

  // ADI, which solves nothing, becomes GMRES with its storage, and says so.
  CapturedMessages cap;
  Model a;
  sf::build_cartesian(a, 4, 4);
  SOLV_DEFAULT(a);
  a.solv.ISOLV = SOLV_ADI;
  SOLV_INIT(a);
  EXPECT_EQ(a.solv.ISOLV, SOLV_GMRES);
  EXPECT_TRUE(a.solv.AA_MATRIX.allocated());
  EXPECT_NE(cap.screen().find("WARNING: Matrix solver ADI solves no equation"), std::string::npos) << cap.screen();
}

// One block of the factorisation per thread the solves run on (a thread for every
// TEAM_CELLS cells, at most the run's count), unless the card fixes the count; the blocks own consecutive cells, reach four
// rows of cells past them (at most half their own cells) and factorise about as many
// rows each.
TEST(SolveInit, factorisation_blocks_follow_the_threads_of_the_run_or_the_card) {
  struct Row {
    int ni, nj, threads, card, isolv, blocks;
  };
  for (const Row r : {Row{200, 100, 4, 0, SOLV_GMRES, 4}, Row{200, 100, 8, 0, SOLV_GMRES, 4},
                      Row{200, 100, 1, 0, SOLV_GMRES, 1}, Row{100, 50, 4, 0, SOLV_GMRES, 1},
                      Row{20, 15, 1, 3, SOLV_GMRES, 3}, Row{200, 100, 2, 0, SOLV_BICGSTAB, 2}}) {
    Model m;
    sf::build_cartesian(m, r.ni, r.nj);
    SOLV_DEFAULT(m);
    m.solv.ISOLV = r.isolv;
    m.solv.ILU_BLOCKS_CARD = r.card;
    m.flow.NUM_THREADS = r.threads;
    SOLV_INIT(m);
    const SOLV_DEF& s = m.solv;
    const int n = m.geo.NCELLS;
    ASSERT_EQ(s.ILU_BLOCKS, r.blocks) << r.ni << "x" << r.nj << ", " << r.threads << " threads";
    if (r.blocks == 1) {
      EXPECT_TRUE(s.ILUSET(ILU_SET_PRESSURE).F(1).ALU.allocated());
      EXPECT_EQ(s.ILUBLK.size(), 0);
      continue;
    }
    EXPECT_EQ(s.ILUSET(ILU_SET_PRESSURE).F.size(), r.blocks);
    const int ov = std::min(4 * r.ni, n / (2 * r.blocks));
    EXPECT_EQ(s.ILU_OVERLAP, ov);
    int next = 1;
    for (int b = 1; b <= r.blocks; ++b) {
      const ILU_BLOCK& k = s.ILUBLK(b);
      EXPECT_EQ(k.R0 + 1, next);
      EXPECT_EQ(k.LO, std::max(1, k.R0 + 1 - ov));
      EXPECT_EQ(k.HI, std::min(n, k.R1 + ov));
      EXPECT_NEAR(k.HI - k.LO + 1, (n + 2 * ov * (r.blocks - 1)) / r.blocks, 1) << "block " << b;
      next = k.R1 + 1;
    }
    EXPECT_EQ(next, n + 1);
  }
}

TEST(SolveInit, solver_called_without_its_storage_stops_the_run) {
  CapturedMessages cap;
  Model m;
  sf::build_cartesian(m, 4, 4);
  sf::assemble_system(m, sf::Equation::Poisson, m.flow.PP);
  setup_solver(m, SOLV_ADI);
  m.solv.ISOLV = SOLV_GMRES;
  EXPECT_THROW(SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, m.flow.PP, 1), RunStop);
  EXPECT_THROW(SOLVE(m, m.flow.ACOEF, m.flow.SU, m.flow.SP, m.flow.RSP, m.flow.PP, 6), RunStop);
}

TEST(SolveSettings, defaults_and_sweep_table) {
  Model m;
  SOLV_DEFAULT(m);
  EXPECT_EQ(m.solv.ISOLV, SOLV_GMRES);
  EXPECT_EQ(m.solv.ASOLV(5), std::string("HYBRID") + std::string(26, ' '));
  EXPECT_EQ(m.solv.RELAX(1), 1.0f);
  EXPECT_EQ(m.solv.RELAX(8), 1.0f);
  EXPECT_EQ(m.solv.RELAX(2), 0.8f);
  EXPECT_EQ(m.solv.OMEGA, 1.8f);
  EXPECT_EQ(m.solv.SOLVSET(2).RELAX, 1.0f);
  struct Row {
    int isolv;
    int expect[5];
  };
  for (const Row& r : {Row{0, {40, 10, 10, 10, 10}}, Row{1, {100, 30, 30, 15, 15}}, Row{2, {80, 20, 20, 15, 15}},
                       Row{3, {15, 5, 5, 5, 5}}, Row{4, {20, 5, 5, 3, 3}}, Row{6, {30, 7, 7, 5, 5}}}) {
    SOLV_DEFAULT(m);
    m.solv.ISOLV = r.isolv;
    m.solv.NSWP(4) = m.solv.NSWP0(4) = 9;  // a sediment card keeps its count
    SOLV_SWEEP_DEFAULTS(m);
    for (int e = 1; e <= 5; ++e) {
      const int want = e == 4 ? 9 : r.expect[e - 1];
      EXPECT_EQ(m.solv.NSWP(e), want) << "option " << r.isolv << " e " << e;
      EXPECT_EQ(m.solv.NSWP0(e), want);
    }
  }
}

TEST(SolveSettings, solver_cards_set_their_settings_and_unknown_names_warn) {
  CapturedMessages cap;
  Model m;
  SOLV_DEFAULT(m);
  CardStream cards;
  cards.assign({"MATRIX_SOLVER ICCG", "VEL_ITER 12", "PRES_RELAX 0.7", "SOR_CONSTANT 1.5", "VELOCITY_RELAX 0.6",
                "SOLVER_TYPE PCG", "PRESSURE_ITERATIONS", "PRECONDITIONER_BLOCKS 6", "PRECONDITIONER_BLOCKS -2",
                "GRID_ANGLE 3"});
  std::string line;
  std::vector<bool> known;
  while (cards.read_line(line)) {
    FreeReader rd(line);
    rd.read(cards.CARDNAME);
    known.push_back(SOLV_CARDS(m, cards));
  }
  EXPECT_EQ(known, (std::vector<bool>{true, true, true, true, true, true, true, true, true, false}));
  EXPECT_EQ(m.solv.ILU_BLOCKS_CARD, 6);
  EXPECT_EQ(m.solv.ISOLV, SOLV_ICCG);
  EXPECT_EQ(m.solv.NSWP(2), 12);
  EXPECT_EQ(m.solv.NSWP0(3), 12);
  EXPECT_EQ(m.solv.NSWP(1), 0);
  EXPECT_FLOAT_EQ(m.solv.RELAX(8), 0.7f);
  EXPECT_FLOAT_EQ(m.solv.RELAX(3), 0.6f);
  EXPECT_FLOAT_EQ(m.solv.OMEGA, 1.5f);
  const std::string screen = cap.screen();
  EXPECT_NE(screen.find("WARNING: Unknown matrix solver on card SOLVER_TYPE: PCG"), std::string::npos);
  EXPECT_NE(screen.find("  Matrix solver kept: ICCG"), std::string::npos);
  EXPECT_NE(screen.find("WARNING: Could not read TAV-Flow Control file card:\nPRESSURE_ITERATIONS\n"), std::string::npos);
  EXPECT_NE(screen.find("WARNING: Invalid number of blocks on card PRECONDITIONER_BLOCKS: -2"), std::string::npos);
}

TEST(SolveSettings, counts_beyond_the_limit_and_relaxation_of_zero_or_less_stop_naming_the_card) {
  struct Case {
    std::vector<std::string> lines;  // the last line is the faulty one
    bool block;                      // read by SOLV_BLOCK rather than SOLV_CARDS
    std::string why;
  };
  const Case cases[] = {
      {{"PRESSURE_ITERATIONS 100000000"}, false, "  Card value out of range: 100000000"},
      {{"VEL_ITER 10001"}, false, "  Card value out of range: 10001"},
      {{"PRES_ITER -3"}, false, "  Card value out of range: -3"},
      {{"PRES_RELAX 0"}, false, "  It must lie above 0 and at most at 1"},
      {{"VELOCITY_RELAX -0.5"}, false, "  It must lie above 0 and at most at 1"},
      {{"MATRIX_SOLVER SIP", "ITERATIONS 50000"}, true, "  Card value out of range: 50000"},
      {{"MATRIX_SOLVER SIP", "RELAXATION 0.0"}, true, "  It must lie above 0 and at most at 1"},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    Model m;
    SOLV_DEFAULT(m);
    CardStream cards;
    cards.assign(c.lines, "case.tavcards");
    SOLV_SETTINGS rec;
    EXPECT_THROW(
        {
          if (c.block) {
            SOLV_BLOCK(m, cards, rec);
          } else {
            std::string line;
            cards.read_line(line);
            FreeReader rd(line);
            rd.read(cards.CARDNAME);
            SOLV_CARDS(m, cards);
          }
        },
        RunStop)
        << c.lines.back();
    const std::string key = c.lines.back().substr(0, c.lines.back().find(' '));
    const std::string where = "  Card: " + key + ", line " + std::to_string(c.lines.size()) + " of case.tavcards\n";
    EXPECT_NE(cap.screen().find(c.why + "\n"), std::string::npos) << cap.screen();
    EXPECT_NE(cap.screen().find(where), std::string::npos) << cap.screen();
  }
  // The limit itself is allowed.
  CapturedMessages cap;
  Model m;
  SOLV_DEFAULT(m);
  CardStream cards;
  cards.assign({"PRES_ITER 10000"});
  std::string line;
  cards.read_line(line);
  cards.CARDNAME = "PRES_ITER";
  EXPECT_TRUE(SOLV_CARDS(m, cards));
  EXPECT_EQ(m.solv.NSWP(1), 10000);
}

TEST(SolveSettings, solver_block_reads_its_record_and_ends_after_ten_lines) {
  CapturedMessages cap;
  Model m;
  SOLV_DEFAULT(m);
  SOLV_SETTINGS rec;
  CardStream cards;
  cards.assign({"MATRIX_SOLVER SIP", "! comment", "RELAXATION 0.5", "SOR 1.2", "ITERATIONS 17", "SOLVER_END",
                "MATRIX_SOLVER ADI"});
  SOLV_BLOCK(m, cards, rec);
  EXPECT_EQ(rec.ISOLV, SOLV_SIP);
  EXPECT_FLOAT_EQ(rec.RELAX, 0.5f);
  EXPECT_FLOAT_EQ(rec.OMEGA, 1.2f);
  EXPECT_EQ(rec.NSWP, 17);
  EXPECT_EQ(rec.NSWP0, 17);
  std::string next;
  ASSERT_TRUE(cards.read_line(next));
  EXPECT_EQ(next, "MATRIX_SOLVER ADI");

  SOLV_SETTINGS rec2;
  std::vector<std::string> lines(12, "UNKNOWN_CARD 1");
  lines[0] = "MATRIX_SOLVER NOPE";
  lines[11] = "ITERATIONS 99";
  cards.assign(lines);
  SOLV_BLOCK(m, cards, rec2);
  EXPECT_EQ(rec2.ISOLV, SOLV_GMRES);
  EXPECT_EQ(rec2.NSWP, 0);
  EXPECT_NE(cap.screen().find("Unknown matrix solver on card MATRIX_SOLVER: NOPE"), std::string::npos);
}

}  // namespace
