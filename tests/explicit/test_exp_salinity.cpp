// Explicit salinity on small fixtures with prescribed flows: the interval clock, the
// salt of flux strings on the north side, two strings on one cell, the sub-steps that
// keep an interval positive, closed telescoping basins that keep their salt, and
// results that do not depend on the number of threads.
#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "explicit/exp_conc_update.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tables.h"
#include "explicit/exp_test_grids.h"
#include "input/reader_test_helpers.h"
#include "salinity/salinity.h"

namespace fs = std::filesystem;

namespace {

// Allocates the salinity fields at `s0` and the flow fields the salinity step reads.
void salinity_fields(Model& m, float s0, float vis) {
  const int nd = m.geo.NCELLSD;
  m.sal.SALTRANS = true;
  m.sal.SAL.allocate(nd, s0);
  m.sal.SAL1.allocate(nd, s0);
  m.flow.VIS.allocate(nd, vis);
}

// A closed nx by ny Cartesian basin of h metre cells, `depth` deep at rest, salinity
// s0 and eddy viscosity vis everywhere, explicit step dt and salinity interval dtsal;
// `edit` adds strings before the boundary tables. Cell (i, j) is (j - 1) nx + i.
std::unique_ptr<Model> cart_basin(int nx, int ny, float h, float depth, float s0, float vis, float dt, float dtsal,
                                  const std::function<void(Model&)>& edit = {}) {
  const fs::path dir = scratch_dir("expsal");
  auto m = exp_cart_model(dir, cart_text(nx, ny, h, std::vector<std::vector<float>>(
                                                        static_cast<std::size_t>(ny),
                                                        std::vector<float>(static_cast<std::size_t>(nx), depth))));
  fs::remove_all(dir);
  Model& r = *m;
  r.flow.HMIN = 0.05f;
  r.exp.hdry = 0.05f;
  r.exp.dtexp = dt;
  r.exp.dtsal = dtsal;
  r.exp.extrapcoef = 1.0f;
  salinity_fields(r, s0, vis);
  INITIALIZE_FLOW_ARRAYS(r);
  if (edit) edit(r);
  INITIALIZE_ACTIVITYARRAY(r);
  INITIALIZE_BC(r);
  INITIALIZE_TRANSPORT(r);
  return m;
}

// One explicit step of prescribed new-level discharges: continuity, salinity, and the
// copy of the new level into the current one.
void cart_step(Model& m) {
  UPDATE_WSE(m);
  UPDATE_SALINITY(m);
  UPDATE_VARIABLES(m);
}

double cart_salt(const Model& m) {
  double s = 0.0;
  for (int i = 1; i <= m.geo.NCELLS; ++i) s += static_cast<double>(m.sal.SAL(i)) * m.exptrans.SALT(i).VOL;
  return s;
}

template <class R>
void set_cells(R& r, const std::vector<int>& cells) {
  r.NCELLS = static_cast<int>(cells.size());
  r.CELLS.allocate(r.NCELLS, 0);
  for (int j = 1; j <= r.NCELLS; ++j) r.CELLS(j) = cells[static_cast<std::size_t>(j - 1)];
}

// A salinity string of constant value on the cells.
void salinity_string(Model& m, const std::vector<int>& cells, float value) {
  SALSTR_RESIZE(m);
  SAL_STR_RECORD& s = m.sal.SAL_STR(m.sal.NSALSTR);
  set_cells(s, cells);
  s.SALBND = value;
}

// A telescoping basin of the grid text, 2 m deep at rest, as cart_basin.
std::unique_ptr<Model> tel_basin(const std::string& text, float s0, float dt) {
  const fs::path dir = scratch_dir("expsaltel");
  auto m = exp_tel_model(dir, text);
  fs::remove_all(dir);
  Model& r = *m;
  r.flow.HMIN = 0.05f;
  r.exp.hdry = 0.05f;
  r.exp.dtexp = dt;
  salinity_fields(r, s0, 0.0f);
  INITIALIZE_FLOW_ARRAYS_TEL(r);
  INITIALIZE_ACTIVITYARRAY_TEL(r);
  INITIALIZE_BC_TEL(r);
  INITIALIZE_TRANSPORT_TEL(r);
  return m;
}

void tel_step(Model& m) {
  UPDATE_WSE_TEL(m);
  UPDATE_SALINITY_TEL(m);
  UPDATE_VARIABLES_TEL(m);
}

double tel_salt(const Model& m) { return cart_salt(m); }

}  // namespace

// Two cells of 10 m, 2 m deep, at 20 and 30 ppt, no flow, K = 0.5 m2/s: an update over
// T passes T K A / dx (30 - 20) = 10 T ppt m3 from the salty cell to the fresh one
// (A = 20 m2, dx = 10 m), 0.05 T ppt in each 200 m3 cell. Without an interval card every
// step is an update over dt; with dt = 2 s and 5 s the updates come in steps 3, 6, 9
// over 6 s each.
TEST(ExpSalinity, the_salinity_clock_updates_over_the_time_it_summed) {
  struct Case {
    float dt, interval;
    std::vector<int> update_steps;
    float T;
  };
  for (const Case& c : {Case{2.0f, 0.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2.0f}, Case{2.0f, 5.0f, {3, 6, 9}, 6.0f},
                        Case{2.0f, 1.0f, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2.0f}}) {
    auto m = cart_basin(2, 1, 10.0f, 2.0f, 20.0f, 0.5f, c.dt, c.interval);
    Model& r = *m;
    r.sal.SAL(2) = 30.0f;
    std::vector<int> seen;
    float first_change = 0.0f;
    for (int step = 1; step <= 9; ++step) {
      const float before = r.sal.SAL(1);
      cart_step(r);
      if (r.sal.SAL(1) != before) {
        seen.push_back(step);
        if (seen.size() == 1) first_change = r.sal.SAL(1) - before;
        EXPECT_EQ(r.exptrans.tsal, 0.0f);
        for (int i = 1; i <= r.geo.NCELLSD; ++i) EXPECT_EQ(r.exptrans.SALT(i).QXSUM, 0.0);
      }
    }
    EXPECT_EQ(seen, c.update_steps) << c.dt << " " << c.interval;
    EXPECT_NEAR(first_change, 0.05f * c.T, 1e-5f) << c.interval;
  }
}

// A flux string on the north row of a 3 by 3 grid of 10 m cells (its cells the ghosts
// beyond the row), its salinity string at 5 ppt, the grid at 30 ppt: water coming in
// (0.02 m2/s southward) brings 5 ppt, water going out takes the 30 ppt of the row
// below. Over one 10 s update the salt crossing the three faces is q 10 m S 10 s.
TEST(ExpSalinity, a_north_flux_string_brings_its_salinity_in_and_takes_the_grid_s_out) {
  for (float q : {-0.02f, 0.02f}) {
    auto m = cart_basin(3, 3, 10.0f, 2.0f, 30.0f, 0.0f, 10.0f, 0.0f, [&](Model& mm) {
      Q_STR_RECORD& f = FLUX_ALLOC(mm.bnd);
      set_cells(f, {7, 8, 9});
      f.QTYPE = 1;
      f.QCONST = -q * 30.0f;  // the string's sign makes inflow southward on the north side
      salinity_string(mm, {7, 8, 9}, 5.0f);
    });
    Model& r = *m;
    ASSERT_EQ(r.exptrans.QGHOSTY.size(), 3u);
    r.time.RAMP_FACTOR = 1.0f;
    UPDATE_Q_BC(r);
    const double before = cart_salt(r);
    cart_step(r);
    const float carried = q < 0.0f ? 5.0f : 30.0f;
    for (int c : r.exptrans.QGHOSTY) {
      EXPECT_GT(c, r.geo.NCELLS);
      EXPECT_FLOAT_EQ(r.sal.SAL(c), 5.0f);
      EXPECT_NEAR(r.exp.GVV(c), q * 10.0f * carried, 1e-5f) << q;
    }
    // The salt of the grid changes by what the faces carried.
    EXPECT_NEAR(cart_salt(r) - before, -3.0 * q * 10.0 * carried * 10.0, 2e-2) << q;
    // Inflow dilutes the north row toward 5 ppt: (30 * 200 + 2 * 5) / 202.
    if (q < 0.0f)
      for (int i : {7, 8, 9}) EXPECT_NEAR(r.sal.SAL(i), (30.0 * 200.0 + 2.0 * 5.0) / 202.0, 1e-4) << i;
    else
      for (int i : {7, 8, 9}) EXPECT_NEAR(r.sal.SAL(i), 30.0f, 1e-4f) << i;
  }
}

// Two strings on one cell: the later one in stored order sets it.
TEST(ExpSalinity, of_two_strings_on_a_cell_the_later_one_holds) {
  auto m = cart_basin(3, 1, 10.0f, 2.0f, 30.0f, 0.0f, 1.0f, 0.0f, [](Model& mm) {
    salinity_string(mm, {1, 2}, 10.0f);
    salinity_string(mm, {2, 3}, 15.0f);
  });
  UPDATE_SALINITY_BC(*m);
  EXPECT_EQ(m->sal.SAL(1), 10.0f);
  EXPECT_EQ(m->sal.SAL(2), 15.0f);
  EXPECT_EQ(m->sal.SAL(3), 15.0f);
}

// Four 10 m cells, 1 m deep (100 m3), in a loop: water turns anticlockwise, q through
// each face, so each cell gets the salinity of the one before it and the volumes stay.
// With Cr = q 10 m T / 100 m3 an interval of first-order upwind replaces S_i by
// S_i + Cr (S_prev - S_i); above Cr = 1 it runs as n = ceil(Cr) steps of Cr / n, which
// keep every value between the smallest and the largest. Diffusion adds its conductance
// K A / dx = K of each of the two inner faces: Cr 0.5 with K = 3 m2/s gives away
// (0.5 + 2 * 3 * 10 / 100) = 1.1 times the volume, two sub-steps.
TEST(ExpSalinity, an_interval_that_would_empty_a_cell_runs_as_the_fewest_sub_steps_that_keep_it_positive) {
  struct Case {
    float cr;     // advective Courant number of the interval
    float k;      // eddy viscosity (m2/s)
    int nsub;     // sub-steps expected
  };
  const float T = 10.0f;
  for (const Case& c : {Case{0.8f, 0.0f, 1}, Case{2.5f, 0.0f, 3}, Case{3.6f, 0.0f, 4}, Case{0.5f, 3.0f, 2}}) {
    auto m = cart_basin(2, 2, 10.0f, 1.0f, 20.0f, c.k, T, 0.0f);
    Model& r = *m;
    const float q = c.cr * 100.0f / (10.0f * T);
    // Cells 1 SW, 2 SE, 3 NW, 4 NE: 1 -> 2 -> 4 -> 3 -> 1.
    r.exp.QXN(2) = q;
    r.exp.QYN(4) = q;
    r.exp.QXN(4) = -q;
    r.exp.QYN(3) = -q;
    const float s0[5] = {0.0f, 30.0f, 20.0f, 10.0f, 0.0f};
    for (int i = 1; i <= 4; ++i) r.sal.SAL(i) = s0[i];
    CapturedMessages cap;
    cart_step(r);
    EXPECT_EQ(r.exptrans.salsub.nsplit, c.nsub > 1 ? 1 : 0) << c.cr;
    EXPECT_EQ(r.exptrans.salsub.maxsub, c.nsub > 1 ? c.nsub : 0) << c.cr;
    EXPECT_EQ(cap.screen().find("WARNING") != std::string::npos, c.nsub > 1) << cap.screen();
    if (c.nsub > 1)
      expect_in_order(cap.screen(), {"WARNING: Salinity: an interval of 10.0 s takes more water out of a cell than it holds\n",
                                     "the interval runs as " + std::to_string(c.nsub) + " sub-steps\n"});
    // The loop by hand: upwind along it, diffusion with the two neighbours of each cell.
    double s[5], prev[5];
    for (int i = 1; i <= 4; ++i) s[i] = s0[i];
    const int before_of[5] = {0, 3, 1, 4, 2}, nb_a[5] = {0, 2, 1, 1, 2}, nb_b[5] = {0, 3, 4, 4, 3};
    for (int k = 0; k < c.nsub; ++k) {
      std::copy(s, s + 5, prev);
      const double a = c.cr / c.nsub, d = c.k * T / 100.0 / c.nsub;
      for (int i = 1; i <= 4; ++i)
        s[i] = prev[i] + a * (prev[before_of[i]] - prev[i]) + d * (prev[nb_a[i]] + prev[nb_b[i]] - 2.0 * prev[i]);
    }
    for (int i = 1; i <= 4; ++i) {
      EXPECT_NEAR(r.sal.SAL(i), s[i], 1e-4) << c.cr << " cell " << i;
      EXPECT_GE(r.sal.SAL(i), 0.0f);
      EXPECT_LE(r.sal.SAL(i), 30.0f);
    }
  }
  // An interval that would take more than 10000 sub-steps stops the run, naming the
  // card that sets the interval.
  auto m = cart_basin(2, 2, 10.0f, 1.0f, 20.0f, 0.0f, T, 0.0f);
  const float q = 2.0e4f * 100.0f / (10.0f * T);
  m->exp.QXN(2) = q;
  m->exp.QYN(4) = q;
  m->exp.QXN(4) = -q;
  m->exp.QYN(3) = -q;
  reader_test::expect_stop([&] { cart_step(*m); },
                           {"would take more than 10000 sub-steps", "the card SALINITY_CALC_INTERVAL"}, "Cr 2e4");
}

// A random telescoping basin (cells of 5 to 20 m, 2 m deep), its western half at 20 ppt
// and its eastern at 30, stirred by random discharges below 0.005 m2/s through the faces
// between wet cells (each field for 20 steps, then reversed for 20), the levels
// following by continuity: over 200 steps of 5 s the salt
// stays to 1e-5 of itself (single-precision fluxes and sums) and every value stays in
// [20, 30] (the stable upwind balance is a mean of the old and the inflowing values);
// a uniform 25 ppt stays 25 to 1e-4 (the balance over continuity's volume).
TEST(ExpSalinity, a_stirred_telescoping_basin_keeps_its_salt_and_its_range) {
  for (float uniform : {0.0f, 25.0f}) {
    auto m = tel_basin(random_tel_text(7, 4, 5.0f, 0.0), 20.0f, 5.0f);
    Model& r = *m;
    EXP_TELESCOPING& t = r.exptel;
    const int nc = r.geo.NCELLS;
    float xmid = 0.0f;
    for (int i = 1; i <= nc; ++i) xmid = std::max(xmid, r.geo.X(i) + 0.5f * r.geo.DX(i));
    for (int i = 1; i <= nc; ++i) r.sal.SAL(i) = uniform > 0.0f ? uniform : (r.geo.X(i) < 0.5f * xmid ? 20.0f : 30.0f);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-0.005f, 0.005f);
    const auto inside = [&](const Array2<int>& cells, int f) { return cells(1, f) <= nc && cells(2, f) <= nc; };
    const double start = tel_salt(r);
    for (int step = 1; step <= 200; ++step) {
      if (step % 40 == 1) {
        for (int f = 1; f <= t.nxfaces; ++f) t.XFACE_QN(f) = inside(t.XFACE_CELLS, f) ? u(rng) : 0.0f;
        for (int f = 1; f <= t.nyfaces; ++f) t.YFACE_QN(f) = inside(t.YFACE_CELLS, f) ? u(rng) : 0.0f;
      } else if (step % 40 == 21) {
        for (int f = 1; f <= t.nxfaces; ++f) t.XFACE_QN(f) = -t.XFACE_Q(f);
        for (int f = 1; f <= t.nyfaces; ++f) t.YFACE_QN(f) = -t.YFACE_Q(f);
      }
      tel_step(r);
    }
    EXPECT_NEAR(tel_salt(r), start, start * 1e-5);
    for (int i = 1; i <= nc; ++i) {
      if (uniform > 0.0f) {
        EXPECT_NEAR(r.sal.SAL(i), uniform, 1e-4f) << i;
      } else {
        EXPECT_GE(r.sal.SAL(i), 20.0f - 1e-4f) << i;
        EXPECT_LE(r.sal.SAL(i), 30.0f + 1e-4f) << i;
      }
    }
  }
}

// Inflow through a boundary face of a telescoping string cell brings the string's
// salinity: a string of 0 ppt on the west cell of a row of three, 0.1 m2/s eastward
// through every face, T = 10 s: the string cell starts the update at 0 ppt and takes
// fresh water in through its west face, so it stays fresh, and the next cell swaps
// 10 m3 of its 200 for fresh water: 30 * 190 / 200.
TEST(ExpSalinity, a_telescoping_string_cell_lets_its_salinity_in_through_its_boundary_face) {
  auto m = tel_basin(uniform_tel_text(3, 1, 10.0f), 30.0f, 10.0f);
  Model& r = *m;
  salinity_string(r, {1}, 0.0f);
  EXP_TELESCOPING& t = r.exptel;
  // Row 1 -> 2 -> 3, with 0.1 m2/s in at the west wall of cell 1 and out at the east
  // wall of cell 3.
  for (int f = 1; f <= t.nxfaces; ++f) t.XFACE_QN(f) = 0.1f;
  tel_step(r);
  EXPECT_NEAR(r.sal.SAL(1), 0.0f, 1e-6f);
  EXPECT_NEAR(r.sal.SAL(2), 30.0f * 190.0f / 200.0f, 1e-4f);
  EXPECT_NEAR(r.sal.SAL(3), 30.0f, 1e-4f);
  const int ghost = t.CELLMAP(7, 1);
  ASSERT_GT(ghost, r.geo.NCELLS);
  EXPECT_EQ(r.sal.SAL(ghost), 0.0f);
}

// The same stirred fields on 1 and 4 threads give the same bits, on both grid kinds.
TEST(ExpSalinity, one_and_four_threads_give_the_same_salinities) {
  const int saved = omp_get_max_threads();
  auto run = [&](int threads, bool tel) {
    omp_set_num_threads(threads);
    auto m = tel ? tel_basin(random_tel_text(5, 4, 5.0f, 0.0), 20.0f, 5.0f)
                 : cart_basin(12, 9, 10.0f, 2.0f, 20.0f, 0.3f, 5.0f, 12.0f);
    Model& r = *m;
    const int nc = r.geo.NCELLS;
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-0.01f, 0.01f), s(0.0f, 35.0f);
    for (int i = 1; i <= nc; ++i) r.sal.SAL(i) = s(rng);
    for (int step = 1; step <= 30; ++step) {
      if (tel) {
        EXP_TELESCOPING& t = r.exptel;
        for (int f = 1; f <= t.nxfaces; ++f)
          t.XFACE_QN(f) = t.XFACE_CELLS(1, f) <= nc && t.XFACE_CELLS(2, f) <= nc ? u(rng) : 0.0f;
        for (int f = 1; f <= t.nyfaces; ++f)
          t.YFACE_QN(f) = t.YFACE_CELLS(1, f) <= nc && t.YFACE_CELLS(2, f) <= nc ? u(rng) : 0.0f;
        tel_step(r);
      } else {
        for (int i = 1; i <= nc; ++i) {
          r.exp.QXN(i) = r.geo.CELL2CELL(4, i) <= nc ? u(rng) : 0.0f;
          r.exp.QYN(i) = r.geo.CELL2CELL(3, i) <= nc ? u(rng) : 0.0f;
        }
        cart_step(r);
      }
    }
    std::vector<float> out(r.sal.SAL.begin(), r.sal.SAL.end());
    return out;
  };
  for (bool tel : {false, true}) {
    const std::vector<float> one = run(1, tel), four = run(4, tel);
    ASSERT_EQ(one.size(), four.size());
    for (std::size_t i = 0; i < one.size(); ++i) ASSERT_EQ(one[i], four[i]) << (tel ? "tel " : "cart ") << i + 1;
  }
  omp_set_num_threads(saved);
}
