// Boundary values of one explicit step on small Cartesian grids: the ramped unit
// discharge of flux strings and its inflow onto a dry cell, the levels of water-level
// strings (series, offset, floor, held ends) and the extrapolation of their open faces.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "boundaries/bnd_lib.h"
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
      if (c.beyond) {
        EXPECT_GT(e, m->geo.NCELLS);
      }
      EXPECT_FLOAT_EQ(m->exp.QX(e), c.sign * 0.5f * 0.4f) << c.what << qtype;
      EXPECT_FLOAT_EQ(m->exp.QXN(e), c.sign * 0.5f * 0.4f) << c.what << qtype;
    }
  }
}

TEST(ExpBndStep, a_flux_string_brings_its_whole_discharge_through_corner_cells) {
  // 3 by 3 cells of 20 m, 2 m deep, a river of 10 m^3/s on strings of the boundary set-up
  // (one entry per open face of a cell, so a corner cell stands twice): the level rise
  // of one step over the grid holds the river's 10 m^3/s x 2 s, whatever the cells.
  // Cells from the south-west corner, row by row.
  struct Case {
    const char* what;
    std::vector<int> cells;
  };
  for (const Case& c : {Case{"a lone south-west corner cell", {1}}, Case{"a lone north-east corner cell", {9}},
                        Case{"a lone cell of the west edge", {4}}, Case{"two cells from a corner", {1, 2}},
                        Case{"a string round the south-west corner", {7, 4, 1, 2, 3}}}) {
    SCOPED_TRACE(c.what);
    auto m = model(3, 3, 20.0f, [&](Model& mm) {
      Q_STR_RECORD& q = FLUX_ALLOC(mm.bnd);
      set_cells(q, c.cells);
      CELLSTR_BND(mm, BND_STRING_NAME{"Flux string 1", "case.bid", "1"}, q.NCELLS, q.CELLS, q.FACES);
      q.QTYPE = 1;
      q.QCONST = 10.0f;
    });
    INITIALIZE_ACTIVITYARRAY(*m);
    at_time(*m, 3600.0, 1.0f);
    CapturedMessages cap;
    UPDATE_Q_BC(*m);
    UPDATE_WETDRY(*m);
    UPDATE_WSE(*m);
    double gained = 0.0;
    for (int i = 1; i <= m->geo.NCELLS; ++i)
      gained += (static_cast<double>(m->exp.ETAN(i)) - m->flow.ETA(i)) * m->geo.DX(i) * m->geo.DY(i);
    // The level of a cell 2 m deep holds its rise to a few roundings of 2 m.
    EXPECT_NEAR(gained, 20.0, 9.0 * 400.0 * 4.0 * 2.0 * FLT_EPSILON);
  }
}

TEST(ExpBndStep, a_river_onto_a_dry_cell_fills_it_from_any_side_and_a_withdrawal_from_it_stays_off) {
  // The middle cell of a side of 3 by 3 cells of 20 m, 2 m deep, holding a film of
  // 0.045 m under the drying depth of 0.05 m: 10 m^3/s in through its boundary face fill
  // it by 10 x 2 s / 400 m^2 = 0.05 m over a step, as they would a wet cell; 10 m^3/s
  // out of it through a south or west face are taken off, since no water leaves a dry
  // cell. (The outflow rule does not visit the north and east faces of the grid, which
  // the dummies beyond them hold.)
  struct Case {
    const char* side;
    int cell;
    float discharge;
  };
  for (const Case& c : {Case{"north", 8, 10.0f}, Case{"east", 6, 10.0f}, Case{"south", 2, 10.0f},
                        Case{"west", 4, 10.0f}, Case{"south", 2, -10.0f}, Case{"west", 4, -10.0f}}) {
    const bool inflow = c.discharge > 0.0f;
    SCOPED_TRACE(std::string(c.side) + (inflow ? " inflow" : " withdrawal"));
    auto m = model(3, 3, 20.0f, [&](Model& mm) {
      Q_STR_RECORD& q = FLUX_ALLOC(mm.bnd);
      set_cells(q, {c.cell});
      q.QTYPE = 1;
      q.QCONST = c.discharge;
    });
    INITIALIZE_ACTIVITYARRAY(*m);
    const float film = m->geo.ZB(c.cell) + 0.045f;
    m->flow.ETA(c.cell) = film;
    for (int k = 1; k <= m->geo.NCELLSD - m->geo.NCELLS; ++k)
      if (m->exp.LINKTODUMMIES(k) == c.cell) m->flow.ETA(m->geo.NCELLS + k) = film;
    at_time(*m, 3600.0, 1.0f);
    CapturedMessages cap;
    for (int step = 1; step <= 2; ++step) {
      UPDATE_Q_BC(*m);
      UPDATE_WETDRY(*m);
      UPDATE_WSE(*m);
    }
    EXPECT_NEAR(m->exp.ETAN(c.cell), film + (inflow ? c.discharge * 2.0f / 400.0f : 0.0f), 1e-6f);
    for (int i = 1; i <= m->geo.NCELLS; ++i) {
      if (i == c.cell) continue;
      EXPECT_FLOAT_EQ(m->exp.ETAN(i), m->flow.ETA(i)) << "cell " << i;
    }
    // Said once for the string, and only where the river pours onto dry cells.
    const std::string screen = cap.screen();
    const std::string warning = "WARNING: River inflow onto dry cells";
    const std::size_t at = screen.find(warning);
    if (inflow) {
      ASSERT_NE(at, std::string::npos) << screen;
      EXPECT_EQ(screen.find(warning, at + 1), std::string::npos) << screen;
    } else {
      EXPECT_EQ(at, std::string::npos) << screen;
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

// ---- The set-up correction along the water-level strings ----

namespace {

// A single water-level string held at level 0 on the cells `cells(m)` of a 3 x 3 grid of
// 10 m cells, 2 m deep, with its set-up records; `edit` runs before the records are built.
std::unique_ptr<Model> setup_model(const std::function<std::vector<int>(const Model&)>& cells,
                                   const std::function<void(Model&)>& edit = {}) {
  return model(3, 3, 10.0f, [&](Model& mm) {
    mm.tav.noptset = RUNMODE_FLOW_WAVE_DATASETS;
    set_cells(SINGLEWSE_ALLOC(mm.bnd), cells(mm));
    if (edit) edit(mm);
    INITIALIZE_WABC(mm);
  });
}

}  // namespace

TEST(ExpBndStep, the_first_set_up_step_carries_the_wave_forcing_along_each_link_direction) {
  // Centre cell 5 and one neighbour; both 2 m deep at level 0, the forcing differs per
  // cell: (0.01 c, 0.02 c) m2/s2 at cell c. The link is driven by the forcing of the cell
  // whose west or south face it crosses, along the direction from the second cell to the
  // first; from rest QN = DT F, and each set-up changes by DT QN WDTH / area.
  struct Case {
    int side;  // of the second cell, seen from cell 5
    const char* what;
  };
  for (const Case& c : {Case{1, "north"}, Case{2, "east"}, Case{3, "south"}, Case{4, "west"}}) {
    int other = 0;
    auto m = setup_model([&](const Model& mm) {
      other = mm.geo.CELL2CELL(c.side, 5);
      return std::vector<int>{5, other};
    });
    Model& mm = *m;
    for (int i = 1; i <= mm.geo.NCELLSD; ++i) {
      mm.wavfl.WAVESTRX(i) = 0.01f * static_cast<float>(i);
      mm.wavfl.WAVESTRY(i) = 0.02f * static_cast<float>(i);
    }
    // The face cell and the sign of the direction from the second cell to the first.
    const int face_cell = c.side == 1 || c.side == 2 ? other : 5;
    const float along = c.side == 1 || c.side == 2 ? -1.0f : 1.0f;
    const float f = along * (c.side == 1 || c.side == 3 ? mm.wavfl.WAVESTRY(face_cell) : mm.wavfl.WAVESTRX(face_cell));
    UPDATE_WABC(mm);
    const WABC_RECORD& r = mm.expbnd.SWABC(1);
    EXPECT_NEAR(r.QN(1), 2.0f * f, 1e-6f) << c.what;
    EXPECT_EQ(r.Q(1), r.QN(1)) << c.what;
    const float d = 2.0f * 2.0f * f * 10.0f / 100.0f;
    EXPECT_NEAR(r.ETA(1), d, 1e-7f) << c.what;
    EXPECT_NEAR(r.ETA(2), -d, 1e-7f) << c.what;
    // The cell levels are the boundary update's: the set-up enters them in the next step.
    EXPECT_EQ(mm.flow.ETA(5), 0.0f);
    UPDATE_WSE_BC(mm);
    EXPECT_NEAR(mm.flow.ETA(5), d, 1e-7f) << c.what;
    EXPECT_NEAR(mm.exp.ETAN(other), -d, 1e-7f) << c.what;
  }
}

TEST(ExpBndStep, a_set_up_link_carries_no_water_out_of_a_dry_cell) {
  // Cells 1 and 2 of the south row, cell 2 east of cell 1; an eastward forcing at cell 2
  // drives water from cell 1 into cell 2 (QN < 0), a westward one from cell 2 into 1.
  struct Case {
    float bed1, bed2;  // bed of each cell under the level 0 (-2: wet, 0.5: dry)
    float fx;          // forcing at cell 2
    bool flows;
    const char* what;
  };
  const Case cases[] = {
      {-2.0f, -2.0f, 0.01f, true, "both wet"},
      {0.5f, -2.0f, 0.01f, false, "out of a dry first cell"},
      {0.5f, -2.0f, -0.01f, true, "into a dry first cell"},
      {-2.0f, 0.5f, -0.01f, false, "out of a dry second cell"},
      {-2.0f, 0.5f, 0.01f, true, "into a dry second cell"},
      {0.5f, 0.5f, 0.01f, false, "both dry"},
  };
  for (const Case& c : cases) {
    auto m = setup_model([](const Model&) { return std::vector<int>{1, 2}; });
    Model& mm = *m;
    mm.geo.ZB(1) = c.bed1;
    mm.geo.ZB(2) = c.bed2;
    // One level over both cells, so only the forcing drives the link: 0 over two wet
    // cells, half the drying depth over a dry bed.
    const float top = std::max(c.bed1, c.bed2);
    mm.flow.ETA(1) = mm.flow.ETA(2) = top > 0.0f ? top + 0.025f : 0.0f;
    mm.wavfl.WAVESTRX(2) = c.fx;
    const WABC_RECORD& r = mm.expbnd.SWABC(1);
    UPDATE_WABC(mm);
    if (c.flows) {
      EXPECT_NE(r.QN(1), 0.0f) << c.what;
      EXPECT_NEAR(r.ETA(1) + r.ETA(2), 0.0f, 1e-9f) << c.what;
    } else {
      EXPECT_EQ(r.QN(1), 0.0f) << c.what;
      EXPECT_EQ(r.Q(1), 0.0f) << c.what;
      EXPECT_EQ(r.ETA(1), 0.0f) << c.what;
      EXPECT_EQ(r.ETA(2), 0.0f) << c.what;
    }
  }
}

TEST(ExpBndStep, set_up_links_by_string_kind_switch_and_cell_pairs) {
  // Cells 1 and 2 (2 m deep, cell 2 east of 1) at levels 0.1 and 0, no forcing. Over the
  // full depth the level difference drives the link from the higher cell into the lower:
  // QN = DT S, S = -g/2 (h1^2 - h2^2) / DEL = -9.81/2 (2.1^2 - 2^2) / 10 = -0.201105.
  // A multiple string is driven by set-up differences only, so it carries nothing, unless
  // the 0.1 m of cell 1 is its set-up: then hA = 2.1, hB = 2 and S is the same.
  const float full_depth_qn = 2.0f * -0.201105f;
  struct Case {
    const char* what;
    std::function<void(Model&)> strings;
    std::function<WABC_RECORD*(Model&)> record;
    float qn;
    float setup1 = 0.0f;  // set-up of cell 1 before the step
  };
  const auto two_cells = [](auto& s) { set_cells(s, {1, 2}); };
  const Case cases[] = {
      {"single string", [&](Model& m) { two_cells(SINGLEWSE_ALLOC(m.bnd)); },
       [](Model& m) { return &m.expbnd.SWABC(1); }, full_depth_qn},
      {"first of two tidal strings",
       [&](Model& m) {
         two_cells(TIDAL_ALLOC(m.bnd));
         set_cells(TIDAL_ALLOC(m.bnd), {4, 5});
       },
       [](Model& m) { return m.expbnd.TWABC.size() == 1 ? &m.expbnd.TWABC(1) : nullptr; }, full_depth_qn},
      {"multiple string", [&](Model& m) { two_cells(MULTIWSE_ALLOC(m.bnd)); },
       [](Model& m) { return &m.expbnd.MWABC(1); }, 0.0f},
      {"multiple string with set-up", [&](Model& m) { two_cells(MULTIWSE_ALLOC(m.bnd)); },
       [](Model& m) { return &m.expbnd.MWABC(1); }, full_depth_qn, 0.1f},
      {"a repeated cell", [&](Model& m) { set_cells(SINGLEWSE_ALLOC(m.bnd), {1, 1, 2}); },
       [](Model& m) { return &m.expbnd.SWABC(1); }, 0.0f},
      {"cells that are not neighbours", [&](Model& m) { set_cells(SINGLEWSE_ALLOC(m.bnd), {1, 3}); },
       [](Model& m) { return &m.expbnd.SWABC(1); }, 0.0f},
      {"one cell", [&](Model& m) { set_cells(SINGLEWSE_ALLOC(m.bnd), {1}); },
       [](Model& m) { return &m.expbnd.SWABC(1); }, 0.0f},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    auto m = model(3, 3, 10.0f, [&](Model& mm) {
      c.strings(mm);
      INITIALIZE_WABC(mm);  // the default run mode couples waves
    });
    Model& mm = *m;
    mm.flow.ETA(1) = 0.1f;
    mm.flow.ETA(4) = 0.3f;  // the second tidal string would run from 4 to 5
    WABC_RECORD* r = c.record(mm);
    ASSERT_NE(r, nullptr) << c.what;
    r->ETA(1) = c.setup1;
    UPDATE_WABC(mm);
    EXPECT_NEAR(r->QN(1), c.qn, 1e-5f) << c.what;
    float area_sum = 0.0f;
    for (int j = 1; j <= r->ETA.ubound(); ++j) area_sum += r->ETA(j);
    EXPECT_NEAR(area_sum, c.setup1, 1e-7f) << c.what;
    if (c.qn != 0.0f) {
      EXPECT_NEAR(r->ETA(1) - c.setup1, 2.0f * c.qn * 10.0f / 100.0f, 1e-6f) << c.what;
    }
  }

  // Without wave coupling or wind there are no records and nothing changes.
  auto m = model(3, 3, 10.0f, [](Model& mm) {
    mm.tav.noptset = RUNMODE_FLOW_ALONE;
    set_cells(SINGLEWSE_ALLOC(mm.bnd), {1, 2});
    INITIALIZE_WABC(mm);
  });
  m->flow.ETA(1) = 0.1f;
  UPDATE_WABC(*m);
  EXPECT_FALSE(m->expbnd.SWABC.allocated());
  UPDATE_WSE_BC(*m);
  EXPECT_EQ(m->flow.ETA(1), 0.0f);
  // A wind curve alone switches the correction on.
  auto w = model(3, 3, 10.0f, [](Model& mm) {
    mm.tav.noptset = RUNMODE_FLOW_ALONE;
    mm.met.WNDCURVE = true;
    set_cells(SINGLEWSE_ALLOC(mm.bnd), {1, 2});
    INITIALIZE_WABC(mm);
  });
  w->flow.ETA(1) = 0.1f;
  UPDATE_WABC(*w);
  EXPECT_NEAR(w->expbnd.SWABC(1).QN(1), full_depth_qn, 1e-5f);
}

TEST(ExpBndStep, the_set_up_of_a_string_keeps_its_volume_over_ten_thousand_steps) {
  // An L-shaped string along the south row and up the east column of a 3 x 3 grid, cells
  // of unequal size, beds from 2 m to 0.3 m deep, varying wave forcing: each step the
  // boundary update adds the set-up to the held level and the correction moves water
  // along the string. The set-up times cell area sums to zero (rounding aside).
  std::vector<int> cells;
  auto m = setup_model(
      [&](const Model& mm) {
        const Array2<int>& c2c = mm.geo.CELL2CELL;
        const int c2 = c2c(2, 1), c3 = c2c(2, c2), c6 = c2c(1, c3), c9 = c2c(1, c6);
        cells = {1, c2, c3, c6, c9};
        return cells;
      },
      [&](Model& mm) {
        const float dx[] = {10.0f, 12.0f, 8.0f, 8.0f, 8.0f};
        const float dy[] = {10.0f, 10.0f, 10.0f, 14.0f, 6.0f};
        const float bed[] = {-2.0f, -1.5f, -1.0f, -0.6f, -0.3f};
        for (std::size_t k = 0; k < cells.size(); ++k) {
          mm.geo.DX(cells[k]) = dx[k];
          mm.geo.DY(cells[k]) = dy[k];
          mm.geo.ZB(cells[k]) = bed[k];
        }
      });
  Model& mm = *m;
  for (int i = 1; i <= mm.geo.NCELLSD; ++i) {
    mm.wavfl.WAVESTRX(i) = 0.004f * static_cast<float>(i % 4);
    mm.wavfl.WAVESTRY(i) = -0.003f * static_cast<float>(i % 3);
  }
  const WABC_RECORD& r = mm.expbnd.SWABC(1);
  double largest = 0.0;
  for (int step = 1; step <= 10000; ++step) {
    UPDATE_WSE_BC(mm);
    UPDATE_WABC(mm);
    double sum = 0.0, size = 0.0;
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const int c = cells[k], j = static_cast<int>(k) + 1;
      const double a = static_cast<double>(mm.geo.DX(c)) * mm.geo.DY(c);
      sum += a * r.ETA(j);
      size += a * std::fabs(r.ETA(j));
    }
    largest = std::max(largest, size);
    ASSERT_LT(std::fabs(sum), 1e-4 * size + 1e-9) << "step " << step;
  }
  EXPECT_GT(largest, 1.0) << "the forcing sets up the string";
}

TEST(ExpBndStep, a_culvert_carries_salt_and_sand_at_its_source_concentration_and_keeps_their_content) {
  // Cells 1 and 3 of a row of 10 m cells over a bed at -2 m, joined by a full pipe (D 1 m,
  // invert -2 m, 5 m, n 0.025): cell 1 at 1 m (300 m3) with salinity 30 and sand 0.002,
  // cell 3 at 0 (200 m3) with 10 and 0. The step moves V = Q DT, Q = A sqrt(1 / K), from
  // cell 1 to cell 3, where it mixes: c = (c3 200 + c1 V) / (200 + V); the source keeps its
  // concentrations, the content (concentration x volume) of the two is unchanged, and the
  // transport records hold the new volumes.
  auto m = model(3, 1, 10.0f, [](Model& mm) {
    EXP_STRUCTURES_DEF& s = mm.expstruct;
    s.struct_on = s.cul_on = true;
    CULVERT_LIST& cl = s.CULS;
    cl.N = 1;
    cl.CELLS1.allocate(1, 1);
    cl.CELLS2.allocate(1, 3);
    cl.DIA.allocate(1, 1.0f);
    cl.INVERT.allocate(1, -2.0f);
    cl.FRIC.allocate(1, 0.025f);
    cl.LENGTH.allocate(1, 5.0f);
    mm.sal.SALTRANS = true;
    INITIALIZE_STRUCTURES_CWR(mm);
  });
  Model& mm = *m;
  const int nd = mm.geo.NCELLSD;
  mm.flow.ETA(1) = mm.exp.ETAN(1) = 1.0f;
  mm.sal.SAL.allocate(nd, 0.0f);
  mm.sal.SAL(1) = 30.0f;
  mm.sal.SAL(3) = 10.0f;
  mm.exp.ad_on = true;
  EXP_TRANSPORT_DEF& t = mm.exptrans;
  t.SALT.allocate(nd);
  t.ADSS.allocate(nd);
  t.ADSS(1).CONC = 0.002f;
  // The volumes the records hold from the last transport update: the levels now.
  for (int c : {1, 3}) {
    const double v = (mm.flow.ETA(c) - mm.geo.ZB(c)) * 100.0;
    t.SALT(c).VOL = v;
    t.ADSS(c).VOL = static_cast<float>(v);
  }
  UPDATE_CULVERTS(mm);

  const double k = 0.0918367 + 6.25 * 5.0 * 0.025 * 0.025 / std::pow(0.25, 1.33);
  const double v = M_PI / 4.0 * std::sqrt(1.0 / k) * 2.0;
  EXPECT_NEAR(mm.expstruct.CULS.FLOW(1) * 2.0, v, 1e-3 * v);
  EXPECT_NEAR(mm.flow.ETA(1), 1.0 - v / 100.0, 1e-5);
  EXPECT_NEAR(mm.exp.ETAN(3), v / 100.0, 1e-5);
  struct Carried {
    const char* what;
    double source, receiver;  // concentrations before the step
    double now1, now3;        // after it
    double vol1, vol3;        // volumes the records hold
  };
  const Carried carried[] = {
      {"salt", 30.0, 10.0, mm.sal.SAL(1), mm.sal.SAL(3), t.SALT(1).VOL, t.SALT(3).VOL},
      {"sand", 0.002, 0.0, t.ADSS(1).CONC, t.ADSS(3).CONC, t.ADSS(1).VOL, t.ADSS(3).VOL},
  };
  for (const Carried& c : carried) {
    EXPECT_NEAR(c.now1, c.source, 1e-6 * c.source) << c.what;
    const double mixed = (c.receiver * 200.0 + c.source * v) / (200.0 + v);
    EXPECT_NEAR(c.now3, mixed, 1e-5 * mixed) << c.what;
    EXPECT_NEAR(c.now1 * (300.0 - v) + c.now3 * (200.0 + v), c.source * 300.0 + c.receiver * 200.0,
                1e-5 * (c.source * 300.0 + c.receiver * 200.0))
        << c.what << ": the content is kept";
    EXPECT_NEAR(c.vol1, 300.0 - v, 1e-3) << c.what;
    EXPECT_NEAR(c.vol3, 200.0 + v, 1e-3) << c.what;
  }
}
