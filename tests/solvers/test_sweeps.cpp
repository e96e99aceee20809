// Gauss-Seidel, SOR and symmetric sweeps: the sequential sweeps on one thread,
// sweep-count rules, ghost cells, and convergence of the block iteration on threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <vector>

#include "model/model.h"
#include "model/solv_def.h"
#include "solvers/solver_fixtures.h"
#include "solvers/solvers.h"

namespace sf = solver_fixtures;

namespace {

// One assembled test system: the model holds the coefficients and sources, phi the solution the
// solvers overwrite, and ap the diagonal, which make_system builds because the solvers take it as
// a separate argument.
struct System {
  Model m;
  Array1<float> phi, ap;
};

// Call it once on a fresh System. The order matters: the diagonal needs the assembled
// coefficients, and the start field is written last so that it replaces whatever the assembly left
// in the real cells, while ghost entries keep their assembled values.
void make_system(System& s, int ni, int nj) {
  sf::build_cartesian(s.m, ni, nj);
  sf::assemble_system(s.m, sf::Equation::ConvectionDiffusion, s.phi, 0.1f);
  s.ap.allocate(s.m.geo.NCELLS, 0.0f);
  for (int c = 1; c <= s.m.geo.NCELLS; ++c) {
    float d = 0.0f;
    for (int k = 1; k <= 4; ++k) d += s.m.flow.ACOEF(k, c);
    // Diagonal of the discrete equation: the four neighbour coefficients summed, less the linear
    // source part SP.
    s.ap(c) = d - s.m.flow.SP(c);
    // A ramp, different in every cell (0.05 in cell 1, 1.05 in cell 21), so a sweep in the wrong
    // order or with a wrong neighbour shows up.
    s.phi(c) = 0.05f * c;
  }
}

// One sequential sweep in the given cell order, in double precision.
void reference_sweep(const System& s, std::vector<double>& x, bool forward, double w) {
  const GEO_DEF& g = s.m.geo;
  const int n = g.NCELLS;
  for (int q = 1; q <= n; ++q) {
    // Backward order mirrors the index: with n = 21, q = 1 gives cell 21 and q = 21 gives cell 1.
    const int i = forward ? q : n + 1 - q;
    double t = 0.0;
    for (int k = 1; k <= g.NCFACE(i); ++k) t += s.m.flow.ACOEF(k, i) * x[g.CELL2CELL(k, i)];
    // Updating x in place lets later cells of the sweep see new values. With w = 1 the old value
    // drops out, leaving plain Gauss-Seidel; with w = 1.6 it enters with weight -0.6.
    x[i] = (1.0 - w) * x[i] + w * (t + s.m.flow.SU(i)) / s.ap(i);
  }
}

std::vector<double> as_vector(const Array1<float>& a) {
  // One extra entry keeps the 1-based cell numbers; entry 0 is unused. The whole array is copied
  // because a neighbour index may point to a ghost cell.
  std::vector<double> v(a.size() + 1);
  for (int i = 1; i <= a.size(); ++i) v[i] = a(i);
  return v;
}

void expect_close(const Array1<float>& a, const std::vector<double>& ref, int n, double tol, const char* what) {
  // A failed ASSERT leaves only this helper, at the first bad cell; the calling test goes on.
  for (int i = 1; i <= n; ++i) ASSERT_NEAR(a(i), ref[i], tol) << what << " cell " << i;
}

TEST(Sweeps, one_thread_matches_sequential_sweeps) {
  omp_set_num_threads(1);
  System s;
  make_system(s, 7, 3);  // 21 cells: a head of one cell before the five-cell groups
  const int n = s.m.geo.NCELLS;
  const Array1<float> start = s.phi;
  struct Case {
    const char* name;
    int nswp;
    bool symmetric;
    // Used by the reference only: the relaxed solver calls below repeat 1.6f as a literal, so
    // change both together.
    double w;
  };
  for (const Case& c : {Case{"GAUSS_SEIDEL", 3, false, 1.0}, Case{"GAUSS_SEIDEL_SOR", 3, false, 1.6},
                        Case{"SOLV_GS", 3, false, 1.0}, Case{"SOLV_SOR", 3, false, 1.6},
                        Case{"SOLV_SGS", 5, true, 1.0}, Case{"SOLV_SSOR", 4, true, 1.6}}) {
    // Each solver starts from the same field, not from the result of the case before.
    s.phi = start;
    const std::string name = c.name;
    if (name == "GAUSS_SEIDEL") GAUSS_SEIDEL(s.m, c.nswp, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    if (name == "GAUSS_SEIDEL_SOR") GAUSS_SEIDEL_SOR(s.m, c.nswp, 1.6f, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    if (name == "SOLV_GS") SOLV_GS(s.m, c.nswp, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    if (name == "SOLV_SOR") SOLV_SOR(s.m, c.nswp, 1.6f, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    if (name == "SOLV_SGS") SOLV_SGS(s.m, c.nswp, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    if (name == "SOLV_SSOR") SOLV_SSOR(s.m, c.nswp, 1.6f, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    std::vector<double> x = as_vector(start);
    if (c.symmetric) {
      for (int p = 0; p < c.nswp / 2; ++p) {  // an odd count does one sweep fewer
        reference_sweep(s, x, true, c.w);
        reference_sweep(s, x, false, c.w);
      }
    } else {
      for (int p = 0; p < c.nswp; ++p) reference_sweep(s, x, true, c.w);
    }
    expect_close(s.phi, x, n, 1e-5, c.name);
    // Ghost values must be bit-identical, hence no tolerance.
    for (int gcell = n + 1; gcell <= s.m.geo.NCELLSD; ++gcell) ASSERT_EQ(s.phi(gcell), start(gcell)) << c.name;
  }
}

TEST(Sweeps, accelerated_ssor_rises_from_one_towards_one_point_eight) {
  omp_set_num_threads(1);
  System s;
  make_system(s, 5, 4);
  const Array1<float> start = s.phi;
  SOLV_SSORAC(s.m, 4, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
  std::vector<double> x = as_vector(start);
  reference_sweep(s, x, true, 1.0);
  reference_sweep(s, x, false, 1.0);
  // Four sweeps make two forward-backward pairs: the first runs with factor 1, the second with 1 +
  // 0.8 tanh(0.3), about 1.233. As tanh stays below 1, this form stays below 1.8.
  const double w1 = 1.0 + 0.8 * std::tanh(0.3);
  reference_sweep(s, x, true, w1);
  reference_sweep(s, x, false, w1);
  expect_close(s.phi, x, s.m.geo.NCELLS, 1e-5, "SOLV_SSORAC");
}

TEST(Sweeps, no_sweep_leaves_the_solution_unchanged) {
  System s;
  make_system(s, 4, 4);
  const Array1<float> start = s.phi;
  GAUSS_SEIDEL(s.m, 0, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
  GAUSS_SEIDEL_SOR(s.m, -2, 1.5f, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
  // One sweep is half a symmetric pair, and 1 / 2 rounds down to no pair at all.
  SOLV_SGS(s.m, 1, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
  SOLV_SSORAC(s.m, 1, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
  for (int i = 1; i <= s.m.geo.NCELLSD; ++i) EXPECT_EQ(s.phi(i), start(i));
}

TEST(Sweeps, block_iteration_on_threads_converges_to_the_direct_solution) {
  for (int threads : {2, 3, 4}) {
    omp_set_num_threads(threads);
    System s;
    make_system(s, 12, 9);
    // Solved before the sweeps overwrite phi. On several threads the iterates need not follow the
    // sequential order, so only the converged result is compared.
    const std::vector<double> ref = sf::direct_solve(s.m, s.m.flow.ACOEF, s.m.flow.SU, s.m.flow.SP, s.phi);
    GAUSS_SEIDEL(s.m, 400, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    EXPECT_LE(sf::relative_error(s.phi, ref), 1e-5) << threads << " threads, GAUSS_SEIDEL";
    // Back to zero, so the next solver must converge by itself; ghost entries stay as they were.
    for (int c = 1; c <= s.m.geo.NCELLS; ++c) s.phi(c) = 0.0f;
    SOLV_SSOR(s.m, 200, 1.3f, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    EXPECT_LE(sf::relative_error(s.phi, ref), 1e-5) << threads << " threads, SOLV_SSOR";
    for (int c = 1; c <= s.m.geo.NCELLS; ++c) s.phi(c) = 0.0f;
    SOLV_SOR(s.m, 300, 1.2f, s.m.flow.ACOEF, s.ap, s.m.flow.SU, s.phi);
    EXPECT_LE(sf::relative_error(s.phi, ref), 1e-5) << threads << " threads, SOLV_SOR";
  }
  // The setting outlives this test, so it is put back to one thread for those that follow.
  omp_set_num_threads(1);
}

}  // namespace
