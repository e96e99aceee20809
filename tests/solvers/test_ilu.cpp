// Compressed-row copy of the cell-based matrix, the incomplete factorisations and the
// Krylov solvers' own rules.
#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/model.h"
#include "model/solv_def.h"
#include "solvers/solver_fixtures.h"
#include "solvers/solvers.h"
#include "support/test_support.h"

namespace sf = solver_fixtures;

namespace {

// A grid, its system and Krylov storage, with the diagonal AP = sum ACOEF - SP.
struct Krylov {
  Model m;
  Array1<float> phi;
};

void setup(Krylov& k, int isolv, sf::Equation eq) {
  sf::assemble_system(k.m, eq, k.phi, 0.05f);
  SOLV_DEFAULT(k.m);
  k.m.solv.ISOLV = isolv;
  SOLV_INIT(k.m);
  for (int c = 1; c <= k.m.geo.NCELLS; ++c) {
    float d = 0.0f;
    for (int f = 1; f <= k.m.geo.NCFACE(c); ++f) d += k.m.flow.ACOEF(f, c);
    k.m.solv.AP(c) = d - k.m.flow.SP(c);
  }
}

// y = A x with the matrix assembled independently (double precision).
std::vector<float> multiply(const Krylov& k, const std::vector<float>& x) {
  Eigen::SparseMatrix<double> A;
  Eigen::VectorXd b;
  sf::system_matrix(k.m, k.m.flow.ACOEF, k.m.flow.SU, k.m.flow.SP, k.phi, A, b);
  Eigen::VectorXd xv(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) xv(i) = x[i];
  const Eigen::VectorXd y = A * xv;
  return std::vector<float>(y.data(), y.data() + y.size());
}

std::vector<float> test_vector(int n) {
  std::vector<float> x(n);
  for (int i = 0; i < n; ++i) x[i] = std::cos(0.7f * i) + 0.3f;
  return x;
}

TEST(CompressedRow, rows_sorted_with_positions_of_every_face) {
  Krylov k;
  sf::build_telescoping(k.m);  // faces counter-clockwise, five and six faces
  setup(k, SOLV_GMRES, sf::Equation::ConvectionDiffusion);
  const SOLV_DEF& s = k.m.solv;
  const GEO_DEF& g = k.m.geo;
  int active_faces = 0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    EXPECT_EQ(s.IAA(0, i), s.IA(i) + s.NLOW(i));
    EXPECT_EQ(s.IUA(i), s.IAA(0, i));
    EXPECT_EQ(s.JA(s.IAA(0, i)), i);
    for (int p = s.IA(i) + 1; p < s.IA(i + 1); ++p) EXPECT_LT(s.JA(p - 1), s.JA(p)) << "row " << i;
    for (int f = 1; f <= g.NCFACE(i); ++f) {
      const int c = g.CELL2CELL(f, i);
      if (c > g.NCELLS) continue;
      ++active_faces;
      EXPECT_EQ(s.JA(s.IAA(f, i)), c);
    }
  }
  EXPECT_EQ(s.NNZ, g.NCELLS + active_faces);
  EXPECT_EQ(s.IA(g.NCELLS + 1), s.NNZ + 1);
}

TEST(CompressedRow, parallel_and_serial_refills_agree_and_multiply_like_the_matrix) {
  Krylov k;
  sf::build_triangles(k.m, 6, 5);
  setup(k, SOLV_GMRES, sf::Equation::Anisotropic);
  SOLV_DEF& s = k.m.solv;
  const int n = k.m.geo.NCELLS;
  // A zero coupling between active cells stays an entry, stored as -0.
  const int zc = 8;
  int zf = 1;
  while (k.m.geo.CELL2CELL(zf, zc) > n) ++zf;
  s.AP(zc) -= k.m.flow.ACOEF(zf, zc);
  k.m.flow.ACOEF(zf, zc) = 0.0f;
  COEF2CSR(k.m, k.m.flow.ACOEF, s.AP);
  const Array1<float> parallel = s.AA_MATRIX;
  s.AA_MATRIX.fill(99.0f);
  ILU_CR(k.m, k.m.flow.ACOEF, s.AP);
  for (int p = 1; p <= s.NNZ; ++p) EXPECT_EQ(s.AA_MATRIX(p), parallel(p)) << p;
  EXPECT_EQ(s.AA_MATRIX(s.IAA(zf, zc)), 0.0f);
  EXPECT_TRUE(std::signbit(s.AA_MATRIX(s.IAA(zf, zc))));
  // The product of the copy is the product of the matrix; SP here only enters AP.
  const std::vector<float> x = test_vector(n);
  std::vector<float> y(n);
  CEAAMBK(n, s.AA_MATRIX.data() + 1, s.JA.data() + 1, s.IA.data() + 1, x.data(), y.data());
  const std::vector<float> ref = multiply(k, x);
  for (int i = 0; i < n; ++i) EXPECT_NEAR(y[i], ref[i], 1e-4) << i;
}

// With unlimited fill and no dropping ILUTP is a complete LU factorisation, so the
// preconditioner inverts the matrix: LUSOL(A x) = x.
TEST(Ilutp, exact_factorisation_inverts_the_matrix) {
  for (int grid = 0; grid < 3; ++grid) {
    Krylov k;
    if (grid == 0) sf::build_cartesian(k.m, 9, 7);
    if (grid == 1) sf::build_telescoping(k.m);
    if (grid == 2) sf::build_triangles(k.m, 6, 6);
    setup(k, SOLV_GMRES, sf::Equation::ConvectionDiffusion);
    SOLV_DEF& s = k.m.solv;
    const int n = k.m.geo.NCELLS;
    s.LFIL = n;
    s.DROPTOL = 0.0f;
    SOLV_ILU_STORAGE(k.m);
    COEF2CSR(k.m, k.m.flow.ACOEF, s.AP);
    int status = -1;
    ILUTP(k.m, n, status);
    EXPECT_EQ(status, 0);
    const std::vector<float> x = test_vector(n);
    std::vector<float> y = multiply(k, x), z(n);
    LUSOL(k.m, n, y.data(), z.data());
    for (int i = 0; i < n; ++i) ASSERT_NEAR(z[i], x[i], 2e-4) << "grid " << grid << " cell " << i + 1;
    // In place gives the same result.
    LUSOL(k.m, n, y.data(), y.data());
    for (int i = 0; i < n; ++i) ASSERT_EQ(y[i], z[i]);
    // The solves on the entries' 16-bit distances and on their 32-bit columns agree
    // bit for bit.
    ILU_FACTORS& F = SOLV_FACTORS(s);
    ASSERT_TRUE(F.NEAR) << "grid " << grid;
    F.NEAR = false;
    y = multiply(k, x);
    LUSOL(k.m, n, y.data(), y.data());
    for (int i = 0; i < n; ++i) ASSERT_EQ(y[i], z[i]) << "grid " << grid << " cell " << i + 1;
  }
}

// The 16-bit distances serve only when every entry lies within 65535 columns of its
// row's diagonal: a lower entry one column further leaves the solves on the columns.
TEST(Ilutp, an_entry_beyond_16_bits_of_the_diagonal_keeps_the_columns) {
  const int n = 65537, first = n + 2;  // the entries follow the n+1 row pointers in JLU
  for (const int col : {2, 1}) {        // distances 65535 and 65536 from row n
    ILU_FACTORS F;
    F.ALU.allocate(0, first, 1.0f);
    F.JLU.allocate(0, first, 0);
    F.UALU.allocate(0, 1, 0.0f);
    F.UJLU.allocate(0, 1, 0);
    F.JU.allocate(0, n + 1, 1);
    F.JLD.allocate(0, first, 0);
    F.UJD.allocate(0, 1, 0);
    // Rows 1..n-1 without lower entries, row n one, in column col.
    for (int i = 1; i <= n; ++i) F.JLU(i) = first;
    F.JLU(n + 1) = first + 1;
    F.JLU(first) = col;
    F.ALU(first) = 0.5f;
    SOLV_ORDER_ROWS(F, n);
    EXPECT_EQ(F.NEAR, col == 2) << "column " << col;
    if (F.NEAR) {
      EXPECT_EQ(F.JLD(first), 65535);
    }
  }
}

// A chain whose couplings to the east are five times its diagonal: every row exchanges
// its pivot column. The factors must still invert the matrix in the cell numbering, and
// every call must factorise the same matrix.
TEST(Ilutp, column_exchange_keeps_the_factorisation_consistent) {
  Krylov k;
  sf::build_cartesian(k.m, 6, 1);
  setup(k, SOLV_GMRES, sf::Equation::Poisson);
  SOLV_DEF& s = k.m.solv;
  const int n = 6;
  for (int c = 1; c <= n; ++c) {
    for (int f = 1; f <= 4; ++f) k.m.flow.ACOEF(f, c) = 0.0f;
    k.m.flow.ACOEF(2, c) = -5.0f + 0.1f * c;  // east: A(c, c+1) = 5 - 0.1 c
    k.m.flow.ACOEF(4, c) = -1.0f;             // west: A(c, c-1) = 1
    k.m.flow.SP(c) = 0.0f;
    s.AP(c) = 1.0f + 0.2f * c;
  }
  s.LFIL = n;
  s.DROPTOL = 0.0f;
  SOLV_ILU_STORAGE(k.m);
  const Array1<int> ja0 = s.JA;
  COEF2CSR(k.m, k.m.flow.ACOEF, s.AP);
  int status = 0;
  ILUTP(k.m, n, status);
  EXPECT_TRUE(SOLV_FACTORS(s).PERMUTED);
  for (int p = 1; p <= s.NNZ; ++p) ASSERT_EQ(s.JA(p), ja0(p));
  // A x computed by hand from the chain.
  const std::vector<float> x = test_vector(n);
  std::vector<float> y(n), z(n);
  for (int c = 1; c <= n; ++c) {
    y[c - 1] = s.AP(c) * x[c - 1];
    if (c < n) y[c - 1] += (5.0f - 0.1f * c) * x[c];
    if (c > 1) y[c - 1] += 1.0f * x[c - 2];
  }
  LUSOL(k.m, n, y.data(), z.data());
  for (int i = 0; i < n; ++i) EXPECT_NEAR(z[i], x[i], 1e-4) << i;
  const Array1<float> alu = SOLV_FACTORS(s).ALU;
  const Array1<float> ualu = SOLV_FACTORS(s).UALU;
  COEF2CSR(k.m, k.m.flow.ACOEF, s.AP);
  ILUTP(k.m, n, status);
  const ILU_FACTORS& F = SOLV_FACTORS(s);
  for (int p = 1; p <= F.JLU(n + 1) - 1; ++p) ASSERT_EQ(F.ALU(p), alu(p)) << p;
  for (int p = 1; p <= F.JU(n + 1) - 1; ++p) ASSERT_EQ(F.UALU(p), ualu(p)) << p;
}

TEST(Ilutp, fill_limit_bounds_every_row) {
  for (int lfil : {1, 2, 8}) {
    Krylov k;
    sf::build_cartesian(k.m, 12, 10);
    setup(k, SOLV_GMRES, sf::Equation::ConvectionDiffusion);
    SOLV_DEF& s = k.m.solv;
    const int n = k.m.geo.NCELLS;
    s.LFIL = lfil;
    s.DROPTOL = 0.0f;
    SOLV_ILU_STORAGE(k.m);
    COEF2CSR(k.m, k.m.flow.ACOEF, s.AP);
    int status = 0;
    ILUTP(k.m, n, status);
    const ILU_FACTORS& F = SOLV_FACTORS(s);
    for (int i = 1; i <= n; ++i) {
      EXPECT_LE(F.JLU(i + 1) - F.JLU(i), lfil);
      EXPECT_LE(F.JU(i + 1) - F.JU(i), lfil - 1);
      EXPECT_TRUE(std::isfinite(F.ALU(i)));
    }
  }
}

TEST(Ilutp, storage_too_small_for_the_fill_stops_cleanly) {
  for (int blocks : {1, 3}) {
    CapturedMessages cap;
    Krylov k;
    sf::build_cartesian(k.m, 12, 12);
    setup(k, SOLV_GMRES, sf::Equation::Poisson);
    SOLV_ILU_BLOCKS(k.m, blocks);
    SOLV_ILU_STORAGE(k.m);
    k.m.solv.LFIL = 144;  // storage still sized for the fill limit 8
    k.m.solv.DROPTOL = 0.0f;
    COEF2CSR(k.m, k.m.flow.ACOEF, k.m.solv.AP);
    int status = 0;
    EXPECT_THROW(ILUTP(k.m, k.m.geo.NCELLS, status), RunStop) << blocks;
    EXPECT_NE(cap.screen().find("ERROR: Incomplete LU storage exhausted at row"), std::string::npos) << blocks;
  }
}

TEST(Ilutp, zero_row_gets_a_unit_pivot) {
  Krylov k;
  sf::build_cartesian(k.m, 4, 4);
  setup(k, SOLV_GMRES, sf::Equation::Poisson);
  const int z = 6;
  for (int f = 1; f <= 4; ++f) k.m.flow.ACOEF(f, z) = 0.0f;
  k.m.solv.AP(z) = 0.0f;
  COEF2CSR(k.m, k.m.flow.ACOEF, k.m.solv.AP);
  int status = 0;
  ILUTP(k.m, 16, status);
  EXPECT_EQ(SOLV_FACTORS(k.m.solv).ALU(z), 1.0f);
  ILU0(k.m, 16);
  EXPECT_EQ(SOLV_FACTORS(k.m.solv).ALU(z), 1.0f);
}

// Blocks of the parallel factorisation. With unlimited fill and an overlap that takes
// in the whole matrix every block holds the complete factorisation, so the solve
// inverts the matrix whatever the block a cell belongs to; without overlap each block
// inverts its own diagonal block, the couplings between blocks left out.
struct BlockCase {
  int grid;  // 0 Cartesian, 1 telescoping, 2 triangles, 3 the pivoting chain
  int blocks;
  bool whole_overlap;
};

void build_block_case(Krylov& k, int grid) {
  if (grid == 0) sf::build_cartesian(k.m, 9, 7);
  if (grid == 1) sf::build_telescoping(k.m);
  if (grid == 2) sf::build_triangles(k.m, 6, 6);
  if (grid == 3) sf::build_cartesian(k.m, 6, 1);
  setup(k, SOLV_GMRES, grid == 3 ? sf::Equation::Poisson : sf::Equation::ConvectionDiffusion);
  if (grid == 3) {
    // Couplings to the east five times the diagonal: every row exchanges its pivot.
    const int n = k.m.geo.NCELLS;
    for (int c = 1; c <= n; ++c) {
      for (int f = 1; f <= 4; ++f) k.m.flow.ACOEF(f, c) = 0.0f;
      if (c < n) k.m.flow.ACOEF(2, c) = -5.0f + 0.1f * c;
      if (c > 1) k.m.flow.ACOEF(4, c) = -1.0f;
      k.m.flow.SP(c) = 0.0f;
      k.m.solv.AP(c) = 1.0f + 0.2f * c;
    }
  }
}

TEST(IlutpBlocks, exact_blocks_invert_the_whole_or_their_own_block) {
  for (const BlockCase c : {BlockCase{0, 3, true}, BlockCase{1, 4, true}, BlockCase{2, 5, true}, BlockCase{3, 3, true},
                            BlockCase{0, 3, false}, BlockCase{1, 2, false}, BlockCase{2, 4, false},
                            BlockCase{3, 3, false}}) {
    Krylov k;
    build_block_case(k, c.grid);
    SOLV_DEF& s = k.m.solv;
    const int n = k.m.geo.NCELLS;
    s.LFIL = n;
    s.DROPTOL = 0.0f;
    SOLV_ILU_BLOCKS(k.m, c.blocks, c.whole_overlap ? n : 0);
    SOLV_ILU_STORAGE(k.m);
    COEF2CSR(k.m, k.m.flow.ACOEF, s.AP);
    int status = -1;
    ILUTP(k.m, n, status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(SOLV_SET(s).FAC_BLOCKS, c.blocks);
    bool permuted = false;
    for (int b = 1; b <= c.blocks; ++b) permuted = permuted || SOLV_FACTORS(s, b).PERMUTED;
    EXPECT_EQ(permuted, c.grid == 3) << "grid " << c.grid;

    // The matrix, assembled independently; with no overlap only the couplings inside a
    // block of owned cells remain.
    Eigen::SparseMatrix<double> A;
    Eigen::VectorXd rhs;
    sf::system_matrix(k.m, k.m.flow.ACOEF, k.m.flow.SU, k.m.flow.SP, k.phi, A, rhs);
    if (c.grid == 3) {
      std::vector<Eigen::Triplet<double>> t;
      for (int i = 1; i <= n; ++i) {
        t.emplace_back(i - 1, i - 1, s.AP(i));
        if (i < n) t.emplace_back(i - 1, i, 5.0 - 0.1 * i);
        if (i > 1) t.emplace_back(i - 1, i - 2, 1.0);
      }
      A.setFromTriplets(t.begin(), t.end());
    }
    std::vector<int> owner(n);
    for (int b = 1; b <= c.blocks; ++b)
      for (int i = s.ILUBLK(b).R0 + 1; i <= s.ILUBLK(b).R1; ++i) owner[i - 1] = b;
    if (!c.whole_overlap) {
      A.prune([&](int i, int j, double) { return owner[i] == owner[j]; });
    }
    const std::vector<float> x = test_vector(n);
    Eigen::VectorXd xv(n);
    for (int i = 0; i < n; ++i) xv(i) = x[i];
    const Eigen::VectorXd yv = A * xv;
    std::vector<float> y(yv.data(), yv.data() + n), z(n);
    LUSOL(k.m, n, y.data(), z.data());
    for (int i = 0; i < n; ++i)
      ASSERT_NEAR(z[i], x[i], 2e-4) << "grid " << c.grid << ", " << c.blocks << " blocks, cell " << i + 1;
    // In place gives the same result.
    LUSOL(k.m, n, y.data(), y.data());
    for (int i = 0; i < n; ++i) ASSERT_EQ(y[i], z[i]);
  }
}

// The blocks depend on the grid alone: any thread count gives the same factors and
// the same preconditioned vector, bit for bit.
TEST(IlutpBlocks, thread_count_changes_nothing) {
  std::vector<float> first;
  for (int threads : {1, 2, 3, 4}) {
    omp_set_num_threads(threads);
    Krylov k;
    k.m.tav.TEAM_CELLS = 1;  // the blocks on all the threads, however few their cells
    sf::build_cartesian(k.m, 40, 30);
    setup(k, SOLV_GMRES, sf::Equation::ConvectionDiffusion);
    SOLV_ILU_BLOCKS(k.m, 4);
    SOLV_ILU_STORAGE(k.m);
    COEF2CSR(k.m, k.m.flow.ACOEF, k.m.solv.AP);
    int status = 0;
    ILUTP(k.m, k.m.geo.NCELLS, status);
    std::vector<float> z(k.m.geo.NCELLS);
    const std::vector<float> y = test_vector(k.m.geo.NCELLS);
    LUSOL(k.m, k.m.geo.NCELLS, y.data(), z.data());
    if (first.empty()) first = z;
    for (std::size_t i = 0; i < z.size(); ++i) ASSERT_EQ(z[i], first[i]) << threads << " threads, cell " << i + 1;
  }
  omp_set_num_threads(1);
}

// With the default overlap the blocks keep the Krylov solvers close to the
// factorisation of the whole matrix.
TEST(IlutpBlocks, default_overlap_costs_few_gmres_cycles) {
  auto cycles_to_converge = [](int blocks) {
    Krylov k;
    sf::build_cartesian(k.m, 60, 50);
    setup(k, SOLV_GMRES, sf::Equation::Poisson);
    SOLV_ILU_BLOCKS(k.m, blocks);
    SOLV_ILU_STORAGE(k.m);
    const std::vector<double> ref = sf::direct_solve(k.m, k.m.flow.ACOEF, k.m.flow.SU, k.m.flow.SP, k.phi);
    int calls = 0;
    while (calls < 200 && sf::relative_error(k.phi, ref) > 1e-5) {
      PGMRES(k.m, 1, k.m.flow.ACOEF, k.m.solv.AP, k.m.flow.SU, k.phi);
      ++calls;
    }
    return calls;
  };
  const int whole = cycles_to_converge(1);
  const int blocked = cycles_to_converge(4);
  ASSERT_LT(whole, 200);
  EXPECT_LE(blocked, whole + whole / 2 + 1) << "whole " << whole << ", blocked " << blocked;
}

TEST(Ilu0, exact_on_a_chain_without_fill) {
  Krylov k;
  sf::build_cartesian(k.m, 15, 1);
  setup(k, SOLV_GMRES, sf::Equation::ConvectionDiffusion);
  const int n = 15;
  COEF2CSR(k.m, k.m.flow.ACOEF, k.m.solv.AP);
  ILU0(k.m, n);
  const std::vector<float> x = test_vector(n);
  std::vector<float> y = multiply(k, x), z(n);
  LUSOL(k.m, n, y.data(), z.data());
  for (int i = 0; i < n; ++i) EXPECT_NEAR(z[i], x[i], 1e-5) << i;
}

TEST(Qsplit, largest_magnitudes_first) {
  std::vector<float> a = {0.5f, -7.0f, 2.0f, 9.0f, -1.0f, 3.0f, 0.1f};
  std::vector<int> ind = {1, 2, 3, 4, 5, 6, 7};
  QSPLIT(a.data(), ind.data(), 7, 3);
  for (int i = 0; i < 3; ++i) EXPECT_GE(std::fabs(a[i]), 3.0f);
  for (int i = 3; i < 7; ++i) EXPECT_LE(std::fabs(a[i]), 3.0f);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(a[i], std::vector<float>({0.5f, -7.0f, 2.0f, 9.0f, -1.0f, 3.0f, 0.1f})[ind[i] - 1]);
  const std::vector<float> before = a;
  QSPLIT(a.data(), ind.data(), 7, 0);
  QSPLIT(a.data(), ind.data(), 7, 8);
  EXPECT_EQ(a, before);
}

TEST(Krylov, no_cycle_and_exact_start_leave_the_solution_unchanged) {
  for (int isolv : {SOLV_GMRES, SOLV_BICGSTAB}) {
    Krylov k;
    sf::build_cartesian(k.m, 6, 6);
    setup(k, isolv, sf::Equation::ConvectionDiffusion);
    const Array1<float> start = k.phi;
    auto run = [&](int nswp) {
      if (isolv == SOLV_GMRES) PGMRES(k.m, nswp, k.m.flow.ACOEF, k.m.solv.AP, k.m.flow.SU, k.phi);
      else PBICGSTAB(k.m, nswp, k.m.flow.ACOEF, k.m.solv.AP, k.m.flow.SU, k.phi);
    };
    run(0);
    for (int c = 1; c <= k.m.geo.NCELLSD; ++c) ASSERT_EQ(k.phi(c), start(c));
    const std::vector<double> ref = sf::direct_solve(k.m, k.m.flow.ACOEF, k.m.flow.SU, k.m.flow.SP, k.phi);
    for (int c = 1; c <= k.m.geo.NCELLS; ++c) k.phi(c) = static_cast<float>(ref[c - 1]);
    const Array1<float> exact = k.phi;
    run(5);
    for (int c = 1; c <= k.m.geo.NCELLS; ++c) EXPECT_NEAR(k.phi(c), exact(c), 1e-5) << "option " << isolv;
  }
}

TEST(Krylov, one_call_reduces_the_residual_a_thousandfold) {
  for (int isolv : {SOLV_GMRES, SOLV_BICGSTAB}) {
    Krylov k;
    sf::build_telescoping(k.m);
    setup(k, isolv, sf::Equation::ConvectionDiffusion);
    const std::vector<double> ref = sf::direct_solve(k.m, k.m.flow.ACOEF, k.m.flow.SU, k.m.flow.SP, k.phi);
    if (isolv == SOLV_GMRES) PGMRES(k.m, 200, k.m.flow.ACOEF, k.m.solv.AP, k.m.flow.SU, k.phi);
    else PBICGSTAB(k.m, 200, k.m.flow.ACOEF, k.m.solv.AP, k.m.flow.SU, k.phi);
    EXPECT_LE(sf::relative_error(k.phi, ref), 2e-3) << "option " << isolv;
  }
}

}  // namespace
