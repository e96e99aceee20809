// Boundary values of one explicit step on small Cartesian grids: the ramped unit
// discharge of flux strings, the levels of water-level strings (series, offset, floor,
// held ends) and the extrapolation of their open faces.
#include <gtest/gtest.h>

#include <cmath>

#include "explicit/exp_setup.h"
#include "explicit/exp_step.h"
#include "explicit/exp_tables.h"
#include "explicit/exp_test_grids.h"

namespace fs = std::filesystem;

namespace {

// nx by ny cells of dx by dy metres, 2 m deep, with the explicit arrays; `edit` adds the
// strings before the boundary tables are built.
std::unique_ptr<Model> model(int nx, int ny, float h, const std::function<void(Model&)>& edit) {
  const fs::path dir = scratch_dir("expbnd");
  auto m = exp_cart_model(dir, cart_text(nx, ny, h, std::vector<std::vector<float>>(
                                                        static_cast<std::size_t>(ny),
                                                        std::vector<float>(static_cast<std::size_t>(nx), 2.0f))));
  fs::remove_all(dir);
  m->flow.HMIN = 0.05f;
  m->exp.hdry = 0.05f;
  m->exp.dtexp = 2.0f;
  m->exp.extrapcoef = 1.0f;
  INITIALIZE_FLOW_ARRAYS(*m);
  edit(*m);
  INITIALIZE_BC(*m);
  INITIALIZE_EXTRAPOLATIONS_CWR(*m);
  return m;
}

template <class R>
void set_cells(R& r, const std::vector<int>& cells) {
  r.NCELLS = static_cast<int>(cells.size());
  r.CELLS.allocate(r.NCELLS, 0);
  for (int j = 1; j <= r.NCELLS; ++j) r.CELLS(j) = cells[static_cast<std::size_t>(j - 1)];
}

template <class R>
void set_series(R& r, Array1<float>& values, const std::vector<float>& times, const std::vector<float>& v) {
  r.NTIMES = static_cast<int>(times.size());
  r.TIMES.allocate(r.NTIMES, 0.0f);
  values.allocate(r.NTIMES, 0.0f);
  for (int k = 1; k <= r.NTIMES; ++k) {
    r.TIMES(k) = times[static_cast<std::size_t>(k - 1)];
    values(k) = v[static_cast<std::size_t>(k - 1)];
  }
}

void at_time(Model& m, double seconds, float ramp) {
  m.time.SIM_TIME_SEC = seconds;
  m.time.SIM_TIME_SEC_SP = static_cast<float>(seconds);
  m.time.SIM_TIME_HOURS = static_cast<float>(seconds) / 3600.0f;
  m.time.RAMP_FACTOR = ramp;
}

}  // namespace

TEST(ExpBndStep, a_flux_string_imposes_its_ramped_discharge_per_unit_width) {
  // The middle cell of the west or east column of 3 by 3 cells of 20 m carrying
  // 10 m^3/s: 0.5 m2/s into the grid, times the ramp.
  struct Case {
    const char* what;
    int cell;
    bool beyond;  // the discharge is stored at the dummy east of the cell
    float sign;
  };
  for (const Case& c : {Case{"west edge", 4, false, 1.0f}, Case{"east edge", 6, true, -1.0f}}) {
    for (int qtype : {1, 2}) {
      auto m = model(3, 3, 20.0f, [&](Model& mm) {
        Q_STR_RECORD& q = FLUX_ALLOC(mm.bnd);
        set_cells(q, {c.cell});
        q.QTYPE = qtype;
        if (qtype == 1)
          q.QCONST = 10.0f;
        else
          set_series(q, q.QCURV, {0.0f, 10.0f}, {10.0f, 10.0f});
      });
      at_time(*m, 7200.0, 0.4f);
      UPDATE_Q_BC(*m);
      const int e = c.beyond ? m->geo.CELL2CELL(2, c.cell) : c.cell;
      if (c.beyond) EXPECT_GT(e, m->geo.NCELLS);
      EXPECT_FLOAT_EQ(m->exp.QX(e), c.sign * 0.5f * 0.4f) << c.what << qtype;
      EXPECT_FLOAT_EQ(m->exp.QXN(e), c.sign * 0.5f * 0.4f) << c.what << qtype;
    }
  }
}

TEST(ExpBndStep, a_discharge_series_interpolates_and_holds_its_last_value_past_the_end) {
  auto m = model(3, 3, 10.0f, [](Model& mm) {
    Q_STR_RECORD& q = FLUX_ALLOC(mm.bnd);
    set_cells(q, {4});
    set_series(q, q.QCURV, {0.0f, 1.0f, 2.0f}, {10.0f, 30.0f, 20.0f});  // m^3/s over DY 10 m
  });
  CapturedMessages cap;
  // t (h) and the expected unit discharge.
  const std::pair<double, float> table[] = {{0.5, 2.0f}, {1.0, 3.0f}, {1.5, 2.5f}, {2.0, 2.0f}, {3.0, 2.0f}, {9.0, 2.0f}};
  for (const auto& [t, q] : table) {
    at_time(*m, t * 3600.0, 1.0f);
    UPDATE_Q_BC(*m);
    EXPECT_NEAR(m->exp.QX(4), q, 1e-5f) << t;
  }
  const std::string screen = cap.screen();
  const std::string warning = "WARNING: Flux string 1: the run has passed the end of its discharge series";
  const std::size_t first = screen.find(warning);
  ASSERT_NE(first, std::string::npos) << screen;
  EXPECT_EQ(screen.find(warning, first + 1), std::string::npos) << "warned more than once\n" << screen;
}

TEST(ExpBndStep, levels_of_a_single_string_with_offset_ramp_floor_and_held_end) {
  // Cells 1 and 2 of a 3-cell row, bed -2 m; series 0 h: 0 m, 2 h: 1 m.
  auto m = model(3, 1, 10.0f, [](Model& mm) {
    H_STR_RECORD& s = SINGLEWSE_ALLOC(mm.bnd);
    set_cells(s, {1, 2});
    set_series(s, s.WSECURV, {0.0f, 2.0f}, {0.0f, 1.0f});
  });
  Model& mm = *m;
  struct Row {
    double t;      // s
    float ramp;
    float offset;  // constant offset, m (0: none)
    float level;   // expected level
  };
  const Row rows[] = {
      {3600.0, 1.0f, 0.0f, 0.5f},          // half way
      {7200.0, 0.5f, 0.0f, 0.5f},          // at the last entry, ramped
      {5400.0, 1.0f, 0.25f, 1.0f},         // (0.75 + 0.25) x 1
      {5400.0, 0.5f, 0.25f, 0.5f},         // the offset is ramped too
      {10800.0, 1.0f, 0.0f, 1.0f},         // past the end: the last level holds
  };
  for (const Row& r : rows) {
    mm.expbnd.modbc_on = r.offset != 0.0f;
    if (mm.expbnd.modbc_on) {
      mm.expbnd.MODBC.DTIME.allocate(2, 0.0f);
      mm.expbnd.MODBC.DTIME(2) = 1.0e8f;
      mm.expbnd.MODBC.DVALUE.allocate(2, r.offset);
      mm.expbnd.MODBC.ICUR = 1;
    }
    // The time search moves forward only: start each row afresh.
    mm.bnd.H_STR(1).ITIME = 0;
    at_time(mm, r.t, r.ramp);
    UPDATE_WSE_BC(mm);
    for (int c : {1, 2}) {
      EXPECT_NEAR(mm.flow.ETA(c), r.level, 1e-6f) << r.t << " " << r.offset;
      EXPECT_NEAR(mm.exp.ETAN(c), r.level, 1e-6f) << r.t;
    }
  }
  // A level that leaves less than the drying depth: half the drying depth over the bed.
  mm.bnd.H_STR(1).WSECONST = -1.98f;
  mm.bnd.H_STR(1).NTIMES = 0;
  UPDATE_WSE_BC(mm);
  EXPECT_NEAR(mm.flow.ETA(1), mm.geo.ZB(1) + 0.025f, 1e-6f);
  EXPECT_NEAR(mm.exp.ETAN(2), mm.geo.ZB(2) + 0.025f, 1e-6f);
  EXPECT_FLOAT_EQ(mm.flow.ETA(3), 0.0f) << "a cell off the string is left alone";
}

TEST(ExpBndStep, open_faces_copy_the_inner_face_by_the_direction_of_its_flow) {
  // A level string on the east column and one on the west column of 3 by 1 cells,
  // coefficient 0: outflow carries over, inflow and no flow give 0.
  struct Case {
    float inner;   // discharge of the inner face
    float east;    // expected on the east open face
    float west;    // expected on the west open face
  };
  for (const Case& c : {Case{0.3f, 0.3f, 0.0f}, Case{-0.3f, 0.0f, -0.3f}, Case{0.0f, 0.0f, 0.0f}}) {
    auto m = model(3, 1, 10.0f, [](Model& mm) {
      set_cells(SINGLEWSE_ALLOC(mm.bnd), {1});
      set_cells(SINGLEWSE_ALLOC(mm.bnd), {3});
    });
    Model& mm = *m;
    mm.exp.extrapcoef = 0.0f;
    const int east_dummy = mm.geo.CELL2CELL(2, 3);
    // Inner faces: the west face of cell 3 for the east side, the east face of cell 1
    // (the west face of cell 2) for the west side.
    for (int f : {2, 3}) {
      mm.exp.QX(f) = c.inner;
      mm.exp.UE(f) = c.inner / 2.0f;
    }
    UPDATE_Q_AND_U_EXTRAPOLATIONS(mm);
    EXPECT_FLOAT_EQ(mm.exp.QX(east_dummy), c.east) << c.inner;
    EXPECT_FLOAT_EQ(mm.exp.QXN(east_dummy), c.east) << c.inner;
    EXPECT_FLOAT_EQ(mm.exp.UE(east_dummy), c.east / 2.0f) << c.inner;
    EXPECT_FLOAT_EQ(mm.exp.QX(1), c.west) << c.inner;
    EXPECT_FLOAT_EQ(mm.exp.QXN(1), c.west) << c.inner;
    EXPECT_FLOAT_EQ(mm.exp.UE(1), c.west / 2.0f) << c.inner;
  }
}

TEST(ExpBndStep, the_culvert_discharge_follows_its_pipe_loss_full_part_full_and_below_the_invert) {
  // D 1 m, invert 0, 5 m long, n 0.025. Full (levels 2 and 1.5): A = pi/4, R = 0.25,
  // K = 0.0918 + 6.25 L n^2 / R^1.33 = 0.2153, Q = A sqrt(0.5 / K) = 1.197. Half full
  // (0.6, 0.4): y = 0.5, A = 0.3937, P = 1.6297, Q = 0.3745. One end below the invert
  // (-0.5, 0.2): it counts at the invert, y = 0.1, Q = -0.0257 towards the first end.
  struct Case {
    float eta1, eta2;
    double q;
  };
  for (const Case& c : {Case{2.0f, 1.5f, 1.197}, Case{0.6f, 0.4f, 0.3745}, Case{0.4f, 0.6f, -0.3745},
                        Case{-0.5f, 0.2f, -0.0257}, Case{0.3f, 0.3f, 0.0}, Case{-0.2f, -0.1f, 0.0}})
    EXPECT_NEAR(EXP_CULVERT_FLOW(c.eta1, c.eta2, 1.0f, 0.0f, 5.0f, 0.025f), c.q, 0.001 * std::fabs(c.q) + 1e-4)
        << c.eta1 << " " << c.eta2;
}
