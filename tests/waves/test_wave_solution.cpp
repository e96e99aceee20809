// The parts of the row solution one by one: the dispersion relation with current
// against its root found to double precision, the three solvers against a direct
// solve of small systems, their caps and value rule, and the wall ends of a stretch.
#include <omp.h>

#include <Eigen/Dense>
#include <cmath>
#include <vector>

#include "waves/wave_march_fixtures.h"
#include "waves/wave_solution.h"

using namespace wave_test;

namespace {

constexpr double G = 9.806, PI = 3.14159265358979;

// The root k of (w - k ua)^2 = g k tanh(k h) with w - k ua > 0, continued from the
// current-free root by Newton steps in double precision.
double dispersion_root(double w, double h, double ua) {
  double k = linear_k(w / (2.0 * PI), h);
  for (int n = 0; n < 200; ++n) {
    const double t = std::tanh(k * h), r = w - k * ua;
    const double f = r * r - G * k * t, df = -2.0 * r * ua - G * t - G * k * h * (1.0 - t * t);
    k -= f / df;
  }
  return k;
}

struct Wave {
  float c = 0, cg = 0, sig = 0, k = 0;
};
Wave wccg(double a, double h, double u, double v, double w) {
  Wave r;
  WCCG(static_cast<float>(a), static_cast<float>(h), static_cast<float>(u), static_cast<float>(v), static_cast<float>(w),
       r.c, r.cg, r.sig, r.k);
  return r;
}

}  // namespace

TEST(WaveDispersion, without_current_the_explicit_wave_number_holds_within_its_accuracy_from_shallow_to_deep_water) {
  const double h = 10.0;
  for (double kh : {0.05, 0.1, 0.3, 0.7, 1.0, 1.5, 2.0, 3.0, 5.0, 7.5, 10.0}) {
    const double k = kh / h, w = std::sqrt(G * k * std::tanh(kh));
    const Wave r = wccg(0.3, h, 0.0, 0.0, w);
    EXPECT_LE(std::fabs(r.k - k) / k, 0.008) << "kh " << kh;
    // Phase speed, and the group speed of linear theory from the same wave number.
    const double kk = r.k, n = 0.5 + kk * h / std::sinh(std::min(2.0 * kk * h, 10.0));
    EXPECT_NEAR(r.c, r.sig / r.k, 1e-5 * r.c);
    EXPECT_NEAR(r.cg, r.c * n, 1e-4 * r.cg) << "kh " << kh;
  }
}

TEST(WaveDispersion, a_current_along_the_wave_shifts_wave_number_and_intrinsic_frequency_to_the_root_of_the_relation) {
  struct C {
    double T, h, u, v, a;  // period, depth, current, wave direction
  };
  const std::vector<C> cases = {{8, 200, 1, 0, 0},   {8, 200, -1, 0, 0},   {10, 5, 0.5, 0, 0}, {10, 5, -0.5, 0, 0},
                                {10, 5, 1, 0, 0},    {10, 5, -1, 0, 0},    {10, 5, 0.7071068, 0.7071068, 0},
                                {10, 5, -1, 0, PI}};
  for (const C& c : cases) {
    const double w = 2.0 * PI / c.T, ua = c.u * std::cos(c.a) + c.v * std::sin(c.a);
    const double k = dispersion_root(w, c.h, ua);
    const Wave r = wccg(c.a, c.h, c.u, c.v, w);
    EXPECT_NEAR(r.k, k, 1e-4 * k) << c.T << " s, " << c.h << " m, U " << c.u << " " << c.v;
    EXPECT_NEAR(r.sig, w - k * ua, 1e-4 * (w - k * ua)) << c.T << " s, " << c.h << " m, U " << c.u;
  }
}

TEST(WaveDispersion, weak_or_crossing_currents_keep_the_current_free_wave_and_a_blocking_current_its_frequency) {
  const double w8 = 2.0 * PI / 8.0;
  const Wave still = wccg(0.0, 20.0, 0.0, 0.0, w8);
  // Weaker than 0.01 m/s, or crossing the wave at more than 60 degrees.
  for (auto [u, v] : {std::pair{0.009, 0.0}, std::pair{0.0, 1.0}, std::pair{0.2, -1.0}}) {
    const Wave r = wccg(0.0, 20.0, u, v, w8);
    EXPECT_EQ(r.k, still.k) << u << " " << v;
  }
  // 3.5 m/s against a wave of 8 s holds its energy back: the current-free wave with the
  // absolute frequency.
  const Wave b = wccg(0.0, 20.0, -3.5, 0.0, w8);
  EXPECT_EQ(b.sig, static_cast<float>(w8));
  EXPECT_EQ(b.k, still.k);
  EXPECT_FLOAT_EQ(b.c, static_cast<float>(w8) / still.k);
  EXPECT_NEAR(b.cg / b.c, still.cg / still.c, 1e-6);
}

// Waves at 60 degrees to the current on either side of it, as the two outer bins of five
// stand to a current along the march, take the current alike: to within round-off of
// the angle (2e-7 rad) and of the current's cross component (1e-8 m/s) both solve the
// relation with their Doppler shift, so that mirror images stay mirror images.
TEST(WaveDispersion, waves_at_60_degrees_to_a_current_take_it_alike_on_either_side) {
  const double h = 2.0, w = 2.0 * PI * 0.1, u = -0.2;
  const double k = dispersion_root(w, h, u * 0.5);
  const Wave still = wccg(PI / 3.0, h, 0.0, 0.0, w);
  ASSERT_GT(std::fabs(still.k - k), 1e-3 * k);  // the current shifts this wave measurably
  for (double da : {-2e-7, 0.0, 2e-7})
    for (double v : {-1e-8, 0.0, 1e-8})
      for (double side : {1.0, -1.0}) {
        const Wave r = wccg(side * (PI / 3.0 + da), h, u, side * v, w);
        EXPECT_NEAR(r.k, k, 1e-4 * k) << "side " << side << ", angle off by " << da << ", v " << v;
      }
}

// ---------------------------------------------------------------------------------
// Solvers

namespace {

// A hand-built system of `rows` cells and `nd` bins in the layout of the row system,
// solved in a block of 3 rows: a diagonal of about 1, couplings to the neighbours
// (inflows, negative) and the right-hand side from `b`. A wall sends the first cell's
// coupling below to the mirrored bin of the same cell.
struct SmallSystem {
  WaveDir d;
  WaveRun run{d};
  GLOBAL& w = run.w;
  int rows, nd, n;
  SmallSystem(int rows_, int nd_, float dx = 0.5f) : rows(rows_), nd(nd_), n(rows_ * nd_) {
    small_grid(run, 3, rows + 2, 5.0f, dx);
    w.ND = nd;
    for (int r = 1; r <= n; ++r) {
      const int k = (r - 1) % nd + 1;
      w.AA(1, r) = 1.0f + 0.05f * static_cast<float>(k);
      w.IA(1, r) = r;
      w.AA(2, r) = -0.3f;
      w.IA(2, r) = r - nd;  // 0 or less in the first cell: no variable
      w.AA(3, r) = -0.2f;
      w.IA(3, r) = r + nd;  // beyond n in the last cell
      if (k > 1) {
        w.AA(4, r) = -0.15f;
        w.IA(4, r) = r - 1;
      }
      if (k < nd) {
        w.AA(5, r) = -0.1f;
        w.IA(5, r) = r + 1;
      }
      w.B(r) = 0.2f + 0.1f * static_cast<float>(r % 3);
    }
    // The wall of the first cell: bin k takes the bin nd + 1 - k.
    for (int k = 1; k <= nd; ++k)
      if (nd + 1 - k != k) {
        w.AA(2, k) = -0.25f;
        w.IA(2, k) = nd + 1 - k;
      }
  }
  // The direct solution, from the same coefficients.
  Eigen::VectorXd direct() const {
    Eigen::MatrixXd A = Eigen::MatrixXd::Zero(n, n);
    Eigen::VectorXd b(n);
    for (int r = 1; r <= n; ++r) {
      A(r - 1, r - 1) = w.AA(1, r);
      for (int s = 2; s <= 5; ++s) {
        const int q = w.IA(s, r);
        if (q >= 1 && q <= n && q != r) A(r - 1, q - 1) += w.AA(s, r);
      }
      b(r - 1) = w.B(r);
    }
    return A.partialPivLu().solve(b);
  }
  float scp(int r) const { return w.SCP(2 + (r - 1) / nd, (r - 1) % nd + 1); }
};

using Solver = void (*)(Model&, int, int, int, int, int&);

}  // namespace

TEST(WaveSolvers, each_solver_reaches_the_direct_solution_of_a_small_system_with_a_wall) {
  struct C {
    const char* name;
    Solver solve;
    int rows, nd;
  };
  for (const C& c : std::vector<C>{{"GSR", GSR, 2, 3}, {"GSR", GSR, 3, 4}, {"GSM", GSM, 2, 3}, {"GSM", GSM, 3, 4},
                                    {"ADI", ADI, 2, 3}, {"ADI", ADI, 3, 4}, {"ADI", ADI, 1, 5}}) {
    SmallSystem s(c.rows, c.nd);
    const Eigen::VectorXd x = s.direct();
    int ierr = 0;
    c.solve(*s.run.m, 7, 2, 1 + c.rows, s.n, ierr);
    EXPECT_EQ(ierr, 0) << c.name;
    for (int r = 1; r <= s.n; ++r) EXPECT_NEAR(s.scp(r), x(r - 1), 1e-4 * x(r - 1)) << c.name << " " << c.rows << " x " << c.nd << " unknown " << r;
  }
}

TEST(WaveSolvers, the_parallel_sweeps_are_the_serial_ones_on_one_thread_and_agree_within_the_tolerance_on_four) {
  const int saved = omp_get_max_threads();
  std::vector<float> serial, one, four;
  for (int t : {0, 1, 4}) {
    SmallSystem s(40, 7, 1.0f);  // cells of 1 m: tolerance 1e-3
    int ierr = 0;
    if (t == 0) {
      GSM(*s.run.m, 1, 2, 41, s.n, ierr);
    } else {
      omp_set_num_threads(t);
      GSR(*s.run.m, 1, 2, 41, s.n, ierr);
    }
    EXPECT_EQ(ierr, 0);
    std::vector<float>& v = t == 0 ? serial : t == 1 ? one : four;
    for (int r = 1; r <= s.n; ++r) v.push_back(s.w.X(r));
    if (t == 4) {
      const Eigen::VectorXd x = s.direct();
      for (int r = 1; r <= s.n; ++r) EXPECT_NEAR(four[r - 1], x(r - 1), 5e-3 * x(r - 1)) << r;
    }
  }
  omp_set_num_threads(saved);
  EXPECT_EQ(one, serial);
}

namespace {

// A system the iteration cannot settle: two cells of one bin feeding each other a
// little more than they hold (Gauss-Seidel grows by 1.002 a sweep), or a plane of 2 x 2
// coupled in both directions by 0.6 (each line relaxation grows the error by 2.25 until
// the value cap takes it back to 0).
void unsettled(SmallSystem& s, bool plane) {
  GLOBAL& w = s.w;
  for (int r = 1; r <= s.n; ++r) {
    w.AA(1, r) = 1.0f;
    for (int c = 2; c <= 5; ++c) w.AA(c, r) = plane ? -0.6f : 0.0f;
    w.B(r) = 1.0e-3f;
  }
  if (!plane) {
    w.AA(3, 1) = -1.001f;
    w.AA(2, 2) = -1.001f;
  }
}

}  // namespace

TEST(WaveSolvers, caps_on_the_sweeps_follow_the_cell_size_and_values_above_5000_are_dropped) {
  struct C {
    const char* name;
    Solver solve;
    float dx;
    std::string message;  // the report's start: name, row and count
  };
  const std::vector<C> cases = {
      {"GSR", GSR, 0.5f, ld("GSR TYPE 2:", 9, 10000)}, {"GSR", GSR, 0.51f, ld("GSR TYPE 2:", 9, 1000)},
      {"GSM", GSM, 0.5f, ld("GSM TYPE 2:", 9, 10001)}, {"GSM", GSM, 0.51f, ld("GSM TYPE 2:", 9, 1001)},
      {"ADI", ADI, 0.5f, ld("ADI TYPE 2", 9, 5000)},   {"ADI", ADI, 0.51f, ld("ADI TYPE 2", 9, 500)},
  };
  for (const C& c : cases) {
    const bool plane = c.solve == ADI;
    SmallSystem s(2, plane ? 2 : 1, c.dx);
    unsettled(s, plane);
    s.w.SCP.fill(-7.0f);
    int ierr = 0;
    c.solve(*s.run.m, 9, 2, 3, s.n, ierr);
    EXPECT_EQ(ierr, 2) << c.name << " " << c.dx;
    EXPECT_TRUE(s.run.said(c.message)) << c.name << " " << c.dx << "\n" << s.run.screen();
    EXPECT_EQ(s.w.SCP(2, 1), -7.0f) << c.name;  // a failed solve leaves the result alone
    EXPECT_EQ(s.w.NUNSOLVED_ROW, 1) << c.name;   // and is counted for the row report
  }
  // A single unknown of value 5000 is kept, one just above is dropped.
  for (Solver solve : {GSR, GSM, ADI})
    for (float v : {5000.0f, 5000.1f}) {
      SmallSystem s(1, 1);
      s.w.AA(1, 1) = 1.0f;
      for (int c = 2; c <= 5; ++c) s.w.AA(c, 1) = 0.0f;
      s.w.B(1) = v;
      int ierr = 0;
      solve(*s.run.m, 1, 2, 2, 1, ierr);
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(s.w.SCP(2, 1), v <= 5000.0f ? v : 0.0f);
      EXPECT_EQ(s.w.NCLIPPED_ROW, v <= 5000.0f ? 0 : 1);
      EXPECT_EQ(s.w.NUNSOLVED_ROW, 0);
    }
}

TEST(WaveSolvers, a_structural_fault_of_the_system_is_reported_and_leaves_the_result) {
  for (Solver solve : {GSR, GSM}) {
    SmallSystem s(2, 3);
    s.w.IA(1, 4) = 5;
    s.w.SCP.fill(-7.0f);
    int ierr = 0;
    solve(*s.run.m, 3, 2, 3, s.n, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_TRUE(s.run.said(ld(solve == GSR ? "GSR TYPE 1:" : "GSM TYPE 1:", 3))) << s.run.screen();
    EXPECT_EQ(s.w.SCP(2, 1), -7.0f);
  }
}

TEST(WaveSolvers, the_line_solver_serves_fifty_direction_bins) {
  SmallSystem a(3, 50), b(3, 50);
  int ea = 0, eb = 0;
  ADI(*a.run.m, 1, 2, 4, a.n, ea);
  GSM(*b.run.m, 1, 2, 4, b.n, eb);
  EXPECT_EQ(ea, 0);
  EXPECT_EQ(eb, 0);
  const Eigen::VectorXd x = a.direct();
  for (int r = 1; r <= a.n; ++r) EXPECT_NEAR(a.scp(r), x(r - 1), 1e-4 * x(r - 1)) << r;
}

// ---------------------------------------------------------------------------------
// Ends of a stretch

namespace {

// The system of the first two cells of row 3 of a flat 10 m grid of 9 bins of pi/10,
// the first cell of code `code` and a forward reflection entry (angle phi, r = 1).
struct WallSystem {
  WaveDir d;
  WaveRun run{d};
  GLOBAL& w = run.w;
  int n = 0;
  WallSystem(int code, float phi) {
    march_grid(run, 5, 6, [](int, int) { return 10.0f; });
    one_bin_sea(run, 0.5f, 0.1f, 9, 5);
    w.akap = 0.0f;
    w.DXSTEP = 10.0f;
    w.iaref = 1;
    w.NKR = 1;
    w.KR(1, 1) = 3;
    w.KR(2, 1) = 2;
    w.RK(1) = 1.0f;
    w.YANGL(1) = phi;
    w.IJB(3, 2) = code;
    w.IJB(3, 3) = 2;
    w.T13.fill(10.0f);
    for (int k = 1; k <= 9; ++k) {
      w.SCP(2, k) = 1.0f;
      w.SCP(3, k) = 1.0f;
    }
    VELOC(*run.m, 3, 2, 3, 0.1f);
    SETAB(*run.m, 3, 2, 3, n, 0.1f, 0.02f, 1, 1);
  }
};

}  // namespace

TEST(WaveStretchEnds, a_straight_south_wall_mirrors_the_bins_leaving_it_with_the_coupling_of_open_water) {
  WallSystem open(1, 0.0f), wall(4, 0.0f);
  ASSERT_EQ(wall.n, 18);
  for (int k = 1; k <= 9; ++k) {
    const int m = k;
    const float a2 = open.w.AA(2, m);  // the coupling to the cell below in open water
    const int mirror = 10 - k;
    if (k < 5) {
      // Bins travelling toward the wall receive nothing reflected.
      EXPECT_EQ(wall.w.AA(2, m), 0.0f) << k;
      EXPECT_FLOAT_EQ(wall.w.AA(1, m), open.w.AA(1, m)) << k;
    } else if (k == 5) {
      // The bin along the wall is its own mirror: the coupling joins the diagonal.
      EXPECT_FLOAT_EQ(wall.w.AA(1, m), open.w.AA(1, m) + a2) << k;
    } else {
      EXPECT_EQ(wall.w.IA(2, m), mirror) << k;
      EXPECT_FLOAT_EQ(wall.w.AA(2, m), a2) << k;
    }
  }
}

TEST(WaveStretchEnds, a_mirror_beyond_the_bins_in_use_couples_to_nothing) {
  // A wall at 50 degrees turns the bins up to the middle one beyond the last bin.
  WallSystem wall(4, 50.0f);
  for (int m = 1; m <= wall.n; ++m)
    for (int s = 1; s <= 5; ++s) {
      const int q = wall.w.IA(s, m);
      if (m <= 9 && s == 2) {
        // Within the cell's own bins, or the number of the row system's layout for the
        // cell below, which names no unknown.
        EXPECT_TRUE(q == 0 || q == m - 9 || (q >= 1 && q <= 9)) << m << " " << q;
        if (q == 0) {
          EXPECT_EQ(wall.w.AA(2, m), 0.0f);
        }
      }
    }
  // Bins 1 to 5 mirror beyond bin 9: nothing.
  for (int m = 1; m <= 5; ++m) EXPECT_EQ(wall.w.IA(2, m), 0) << m;
}
