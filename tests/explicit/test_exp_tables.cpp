// The tables of an explicit run after its grid arrays: activity flags, flux strings,
// set-up correction records, extrapolation lists, transport bookkeeping, rubble
// mounds and culverts, on small Cartesian grids and the refined-centre fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>

#include "explicit/exp_setup.h"
#include "explicit/exp_tables.h"
#include "explicit/exp_test_grids.h"
#include "input/card_stream.h"

namespace fs = std::filesystem;

namespace {

// A grid read, the explicit cards of `cards` passed over, `edit` applied (strings,
// switches), the grid arrays built, then `tables`; a stop is reported, not raised.
struct TableRun {
  std::unique_ptr<Model> m;
  bool stopped = false;
  std::string screen, diag;
};
TableRun setup(bool tel, const std::string& grid, const std::string& cards, const std::function<void(Model&)>& edit,
            const std::function<void(Model&)>& tables, const fs::path& dir = {}) {
  const fs::path scratch = scratch_dir("exptables");
  TableRun s;
  CapturedMessages cap;
  try {
    s.m = tel ? exp_tel_model(scratch, grid) : exp_cart_model(scratch, grid);
    Model& m = *s.m;
    m.flow.HMIN = 0.05f;
    m.time.STEP_DT_CARD = 2.0;
    std::vector<std::string> lines;
    std::istringstream in(cards);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    CardStream cs;
    cs.assign(lines, "case.tavcards");
    READCARDFILE_EXP(m, cs, (dir.empty() ? scratch : dir).string() + "/");
    if (edit) edit(m);
    if (tel)
      INITIALIZE_FLOW_ARRAYS_TEL(m);
    else
      INITIALIZE_FLOW_ARRAYS(m);
    tables(m);
  } catch (const RunStop&) {
    s.stopped = true;
  }
  s.screen = cap.screen();
  s.diag = cap.diag_file();
  fs::remove_all(scratch);
  return s;
}

// A Cartesian grid of nx by ny cells of h metres, 2 m deep, cells by rows from the
// south-west: cell (i, j) is j nx + i + 1.
std::string cart(int nx, int ny, float h) {
  return cart_text(nx, ny, h, std::vector<std::vector<float>>(static_cast<std::size_t>(ny),
                                                              std::vector<float>(static_cast<std::size_t>(nx), 2.0f)));
}

template <class R>
void set_cells(R& r, const std::vector<int>& cells) {
  r.NCELLS = static_cast<int>(cells.size());
  r.CELLS.allocate(r.NCELLS, 0);
  for (int j = 1; j <= r.NCELLS; ++j) r.CELLS(j) = cells[static_cast<std::size_t>(j - 1)];
}
void level_string(Model& m, const std::vector<int>& cells) { set_cells(SINGLEWSE_ALLOC(m.bnd), cells); }
Q_STR_RECORD& flux_string(Model& m, const std::vector<int>& cells, const std::vector<float>& flows) {
  Q_STR_RECORD& q = FLUX_ALLOC(m.bnd);
  set_cells(q, cells);
  q.QTYPE = 2;
  q.NTIMES = static_cast<int>(flows.size());
  q.TIMES.allocate(q.NTIMES, 0.0f);
  q.QCURV.allocate(q.NTIMES, 0.0f);
  for (int t = 1; t <= q.NTIMES; ++t) {
    q.TIMES(t) = static_cast<float>(t - 1);
    q.QCURV(t) = flows[static_cast<std::size_t>(t - 1)];
  }
  return q;
}

std::vector<int> cells_of(const Array1<int>& a, int n) {
  std::vector<int> v;
  for (int k = 1; k <= n; ++k) v.push_back(a(k));
  return v;
}
std::vector<std::pair<int, int>> rows_of(const Array2<int>& a, int n) {
  std::vector<std::pair<int, int>> v;
  for (int k = 1; k <= n; ++k) v.push_back({a(k, 1), a(k, 2)});
  return v;
}

}  // namespace

// ---- Activity flags ----

TEST(ExpTables, activity_flags_of_the_water_level_strings) {
  // 4 by 3 cells: 1-4 the south row, 5-8 the middle, 9-12 the north row. The edge
  // alone turns off the x discharge of the west column and the y discharge of the
  // south row.
  struct Case {
    const char* what;
    std::function<void(Model&)> strings;
    std::set<int> level_off, x_off, y_off;  // beyond the edge
  };
  const Case cases[] = {
      {"west-east", [](Model& m) { level_string(m, {6, 7, 8}); }, {6, 7, 8}, {7, 8}, {}},
      {"east-west", [](Model& m) { level_string(m, {8, 7, 6}); }, {6, 7, 8}, {7, 8}, {}},
      {"south-north", [](Model& m) { set_cells(MULTIWSE_ALLOC(m.bnd), {2, 6, 10}); }, {2, 6, 10}, {}, {6, 10}},
      {"one cell", [](Model& m) { set_cells(MULTIWSEVEL_ALLOC(m.bnd), {7}); }, {7}, {}, {}},
      {"two tidal strings",
       [](Model& m) {
         set_cells(TIDAL_ALLOC(m.bnd), {6});
         set_cells(TIDAL_ALLOC(m.bnd), {11});
       },
       {6, 11}, {}, {}},
      {"a flux string", [](Model& m) { flux_string(m, {9, 10}, {1.0f}); }, {}, {}, {}},
  };
  for (const Case& c : cases) {
    const TableRun s = setup(false, cart(4, 3, 10.0f), "", c.strings, INITIALIZE_ACTIVITYARRAY);
    ASSERT_FALSE(s.stopped) << c.what << s.screen;
    const Model& m = *s.m;
    const Array2<int>& A = m.exp.ACTIVE;
    ASSERT_EQ(A.size1(), m.geo.NCELLSD);
    ASSERT_EQ(A.size2(), 3);
    for (int i = 1; i <= 12; ++i) {
      const bool west_edge = (i - 1) % 4 == 0, south_edge = i <= 4;
      EXPECT_EQ(A(i, 3), c.level_off.count(i) ? 0 : 1) << c.what << " cell " << i;
      EXPECT_EQ(A(i, 1), west_edge || c.x_off.count(i) ? 0 : 1) << c.what << " cell " << i;
      EXPECT_EQ(A(i, 2), south_edge || c.y_off.count(i) ? 0 : 1) << c.what << " cell " << i;
    }
    for (int d = 13; d <= m.geo.NCELLSD; ++d) EXPECT_EQ(A(d, 1) + A(d, 2) + A(d, 3), 0) << d;
  }
  // Telescoping: the level flag of the string cells only.
  const TableRun t = setup(true, TEL_TWELVE, "", [](Model& m) { level_string(m, {4, 9}); }, INITIALIZE_ACTIVITYARRAY_TEL);
  ASSERT_FALSE(t.stopped) << t.screen;
  for (int i = 1; i <= 24; ++i) EXPECT_EQ(t.m->exp.ACTIVE(i, 3), i <= 12 && i != 4 && i != 9 ? 1 : 0) << i;
}

// ---- Flux strings ----

TEST(ExpTables, flux_strings_take_the_edge_they_lie_on) {
  // 4 by 3 cells of 25 m.
  struct Case {
    const char* what;
    std::vector<int> cells;
    int qsign;
    bool qydir;
    int side;  // the side whose dummies (north, east) or own cells (south, west) carry it
    std::vector<int> kept;
    float width;
    const char* warning;
  };
  const Case cases[] = {
      {"west edge", {1, 5, 9}, 1, false, 4, {1, 5, 9}, 75.0f, nullptr},
      {"north edge", {9, 10, 11, 12}, -1, true, 1, {9, 10, 11, 12}, 100.0f, nullptr},
      {"round the north-east corner", {9, 10, 11, 12, 8}, -1, true, 1, {9, 10, 11, 12}, 100.0f,
       "WARNING: Flux string 1 lies on the north edge of the grid; its cells off that edge take no discharge"},
      {"south-west corner cell", {1}, 1, true, 3, {1}, 25.0f,
       "WARNING: Flux string 1 borders the edge of the grid equally on its south and west sides"},
      {"east edge, south to north", {4, 8, 12}, -1, false, 2, {4, 8, 12}, 75.0f, nullptr},
  };
  for (const Case& c : cases) {
    const TableRun s = setup(
        false, cart(4, 3, 25.0f), "", [&](Model& m) { flux_string(m, c.cells, {100.0f, 200.0f}); }, INITIALIZE_BC);
    ASSERT_FALSE(s.stopped) << c.what << s.screen;
    const Model& m = *s.m;
    const Q_STR_RECORD& q = m.bnd.Q_STR(1);
    EXPECT_EQ(m.expbnd.QSTRINGEXP(1).QSIGN, c.qsign) << c.what;
    EXPECT_EQ(m.expbnd.QSTRINGEXP(1).QYDIR, c.qydir) << c.what;
    std::vector<int> expected;
    for (int cell : c.kept) expected.push_back(c.side <= 2 ? m.geo.CELL2CELL(c.side, cell) : cell);
    for (int e : expected)
      if (c.side <= 2) {
        EXPECT_GT(e, m.geo.NCELLS) << c.what;
      }
    EXPECT_EQ(cells_of(q.CELLS, q.NCELLS), expected) << c.what;
    EXPECT_FLOAT_EQ(q.QCURV(1), 100.0f / c.width) << c.what;
    EXPECT_FLOAT_EQ(q.QCURV(2), 200.0f / c.width) << c.what;
    if (c.warning)
      EXPECT_NE(s.screen.find(c.warning), std::string::npos) << c.what << s.screen;
    else
      EXPECT_EQ(s.screen.find("WARNING"), std::string::npos) << c.what << s.screen;
    EXPECT_NE(s.diag.find(" finished initializing flow time series bcs\n"), std::string::npos) << s.diag;
  }
}

TEST(ExpTables, flux_strings_the_explicit_solver_cannot_impose_stop_it) {
  struct Case {
    const char* what;
    std::function<void(Model&)> strings;
    const char* error;
  };
  const Case cases[] = {
      {"interior", [](Model& m) { flux_string(m, {6, 7}, {1.0f}); },
       "ERROR: Flux string 1 does not lie on the edge of the grid"},
      {"no cells",
       [](Model& m) {
         flux_string(m, {1}, {1.0f});
         flux_string(m, {}, {1.0f});
       },
       "ERROR: Flux string 2 has no cells"},
      {"rating curve", [](Model& m) { flux_string(m, {1, 5}, {1.0f}).QTYPE = 3; },
       "ERROR: Flux string 1 is a rating curve, which the explicit solver does not support"},
  };
  for (const Case& c : cases) {
    const TableRun s = setup(false, cart(4, 3, 25.0f), "", c.strings, INITIALIZE_BC);
    EXPECT_TRUE(s.stopped) << c.what;
    EXPECT_NE(s.screen.find(c.error), std::string::npos) << c.what << s.screen;
  }
}

TEST(ExpTables, flux_strings_of_constant_discharge_salinity_and_telescoping_faces) {
  // A constant discharge of 50 m3/s on the west edge of 25 m cells: 50 / 75 m.
  const TableRun k = setup(
      false, cart(4, 3, 25.0f), "",
      [](Model& m) {
        Q_STR_RECORD& q = flux_string(m, {1, 5, 9}, {});
        q.QTYPE = 1;
        q.QCONST = 50.0f;
      },
      INITIALIZE_BC);
  ASSERT_FALSE(k.stopped) << k.screen;
  EXPECT_FLOAT_EQ(k.m->bnd.Q_STR(1).QCONST, 50.0f / 75.0f);

  // With salinity, the salinity string of a south flux string moves to the dummies
  // south of its cells; the flux string keeps its own cells.
  const TableRun s = setup(
      false, cart(4, 3, 25.0f), "",
      [](Model& m) {
        flux_string(m, {2, 3}, {10.0f});
        m.sal.SALTRANS = true;
        m.sal.NSALSTR = 1;
        m.sal.SAL_STR.allocate(1);
        set_cells(m.sal.SAL_STR(1), {2, 3});
      },
      INITIALIZE_BC);
  ASSERT_FALSE(s.stopped) << s.screen;
  const GEO_DEF& g = s.m->geo;
  EXPECT_EQ(cells_of(s.m->bnd.Q_STR(1).CELLS, 2), (std::vector<int>{2, 3}));
  EXPECT_EQ(cells_of(s.m->sal.SAL_STR(1).CELLS, 2), (std::vector<int>{g.CELL2CELL(3, 2), g.CELL2CELL(3, 3)}));
  EXPECT_GT(s.m->sal.SAL_STR(1).CELLS(1), g.NCELLS);

  // Telescoping: the west walls of cells 1, 4 and 6 (x-faces 1, 5, 9), 60 m long.
  const TableRun t = setup(true, TEL_TWELVE, "", [](Model& m) { flux_string(m, {1, 4, 6}, {120.0f}); }, INITIALIZE_BC_TEL);
  ASSERT_FALSE(t.stopped) << t.screen;
  EXPECT_EQ(cells_of(t.m->bnd.Q_STR(1).CELLS, 3), (std::vector<int>{1, 5, 9}));
  EXPECT_FALSE(t.m->expbnd.QSTRINGEXP(1).QYDIR);
  EXPECT_FLOAT_EQ(t.m->bnd.Q_STR(1).QCURV(1), 2.0f);
}

// ---- Set-up correction records ----

TEST(ExpTables, set_up_correction_records_along_the_strings) {
  // 4 by 3 cells of 10 m; run mode 3 switches the correction on.
  const TableRun s = setup(
      false, cart(4, 3, 10.0f), "",
      [](Model& m) {
        m.tav.noptset = 3;
        level_string(m, {5, 6, 7});   // west to east
        level_string(m, {7, 6, 5});   // east to west
        level_string(m, {5, 7, 12});  // a gap and a diagonal
        set_cells(MULTIWSE_ALLOC(m.bnd), {2, 6, 10});  // south to north
        set_cells(TIDAL_ALLOC(m.bnd), {9, 10});
        set_cells(TIDAL_ALLOC(m.bnd), {1, 2});
      },
      INITIALIZE_WABC);
  ASSERT_FALSE(s.stopped) << s.screen;
  const EXP_BNDCOND_DEF& x = s.m->expbnd;
  EXPECT_TRUE(x.WABC);
  expect_in_order(s.screen, {" WABC =  T\n", " noptset =            3\n"});
  struct Entry {
    int sgn, rad, cell;
    float del, wdth;
  };
  auto expect_record = [](const WABC_RECORD& r, const std::string& label, const std::vector<Entry>& e) {
    EXPECT_EQ(r.LABEL, label);
    ASSERT_EQ(r.SGN.size(), static_cast<int>(e.size())) << label;
    for (int j = 1; j <= static_cast<int>(e.size()); ++j) {
      const Entry& k = e[static_cast<std::size_t>(j - 1)];
      EXPECT_EQ(r.SGN(j), k.sgn) << label << " " << j;
      EXPECT_EQ(r.RAD(j), k.rad) << label << " " << j;
      EXPECT_EQ(r.CELL(j), k.cell) << label << " " << j;
      EXPECT_EQ(r.DEL(j), k.del) << label << " " << j;
      EXPECT_EQ(r.WDTH(j), k.wdth) << label << " " << j;
      EXPECT_EQ(r.Q(j) + r.QN(j) + r.ETA(j), 0.0f);
    }
  };
  ASSERT_EQ(x.SWABC.size(), 3);
  // The eastern cell of each pair either way, the next cell east giving -1.
  expect_record(x.SWABC(1), "SWABC_1   ", {{-1, 1, 6, 10, 10}, {-1, 1, 7, 10, 10}, {0, 0, 0, 0, 0}});
  expect_record(x.SWABC(2), "SWABC_2   ", {{1, 1, 7, 10, 10}, {1, 1, 6, 10, 10}, {0, 0, 0, 0, 0}});
  expect_record(x.SWABC(3), "SWABC_3   ", {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
  EXPECT_NE(s.screen.find("WARNING: Water level string 3: consecutive cells that are not neighbours"),
            std::string::npos)
      << s.screen;
  EXPECT_NE(s.screen.find("Pairs (grid ids): 5-7 7-12"), std::string::npos) << s.screen;
  ASSERT_EQ(x.MWABC.size(), 1);
  expect_record(x.MWABC(1), "MWABC_1   ", {{-1, 2, 6, 10, 10}, {-1, 2, 10, 10, 10}, {0, 0, 0, 0, 0}});
  // Only the first tidal string carries the correction.
  ASSERT_EQ(x.TWABC.size(), 1);
  expect_record(x.TWABC(1), "TWABC_1   ", {{-1, 1, 10, 10, 10}, {0, 0, 0, 0, 0}});

  // A flow run without wind: no records.
  const TableRun off = setup(
      false, cart(4, 3, 10.0f), "",
      [](Model& m) {
        m.tav.noptset = 2;
        level_string(m, {5, 6});
      },
      INITIALIZE_WABC);
  EXPECT_FALSE(off.m->expbnd.WABC);
  EXPECT_FALSE(off.m->expbnd.SWABC.allocated());
  expect_in_order(off.screen, {" WABC =  F\n", " noptset =            2\n"});
  // A wind curve alone switches the records on without WABC.
  const TableRun wind = setup(
      false, cart(4, 3, 10.0f), "",
      [](Model& m) {
        m.tav.noptset = 2;
        m.met.WNDCURVE = true;
        level_string(m, {5, 6});
      },
      INITIALIZE_WABC);
  EXPECT_FALSE(wind.m->expbnd.WABC);
  EXPECT_EQ(wind.m->expbnd.SWABC.size(), 1);

  // Telescoping: cell 4 and its smaller east neighbour 9 share a 10 m face, 15 m
  // between centres.
  const TableRun t = setup(
      true, TEL_TWELVE, "",
      [](Model& m) {
        m.tav.noptset = 3;
        level_string(m, {4, 9});
      },
      INITIALIZE_WABC_TEL);
  ASSERT_FALSE(t.stopped) << t.screen;
  expect_record(t.m->expbnd.SWABC(1), "SWABC_1   ", {{-1, 1, 9, 15, 10}, {0, 0, 0, 0, 0}});
  expect_in_order(t.screen, {"---------------------------------------", " j,id1,id2 ", " sgn ", " rad ", " cell ",
                             " del", " width "});
}

// ---- Extrapolation lists ----

TEST(ExpTables, extrapolation_rows_of_the_open_boundary_faces) {
  // An east-edge string of 4 by 3 cells from the south-east to the north-east corner:
  // east rows (dummy beyond, cell) in string order, a south row at the south-east
  // corner (the cell, its north neighbour) and a north row at the north-east corner.
  for (bool reversed : {false, true}) {
    const std::vector<int> cells = reversed ? std::vector<int>{12, 8, 4} : std::vector<int>{4, 8, 12};
    const TableRun s = setup(false, cart(4, 3, 10.0f), "", [&](Model& m) { level_string(m, cells); },
                          INITIALIZE_EXTRAPOLATIONS_CWR);
    ASSERT_FALSE(s.stopped) << s.screen;
    const GEO_DEF& g = s.m->geo;
    const EXP_BNDCOND_DEF& x = s.m->expbnd;
    std::vector<std::pair<int, int>> east;
    for (int c : cells) east.push_back({g.CELL2CELL(2, c), c});
    EXPECT_EQ(rows_of(x.EXT_E, x.NEXT_E), east);
    EXPECT_EQ(rows_of(x.EXT_S, x.NEXT_S), (std::vector<std::pair<int, int>>{{4, 8}}));
    EXPECT_EQ(rows_of(x.EXT_N, x.NEXT_N), (std::vector<std::pair<int, int>>{{g.CELL2CELL(1, 12), 12}}));
    EXPECT_EQ(x.NEXT_W, 0);
    EXPECT_EQ(s.screen.find("ext "), std::string::npos);
  }
  // Every tidal string makes its rows, not only the first.
  const TableRun tid = setup(
      false, cart(4, 3, 10.0f), "",
      [](Model& m) {
        set_cells(TIDAL_ALLOC(m.bnd), {1});
        set_cells(TIDAL_ALLOC(m.bnd), {5});
      },
      INITIALIZE_EXTRAPOLATIONS_CWR);
  EXPECT_EQ(rows_of(tid.m->expbnd.EXT_W, tid.m->expbnd.NEXT_W), (std::vector<std::pair<int, int>>{{1, 2}, {5, 6}}));
  EXPECT_EQ(tid.m->expbnd.NEXT_S, 1);

  // The fixture's east column 3, 5, 8: rows of face numbers, the counts on the screen.
  const TableRun t = setup(true, TEL_TWELVE, "", [](Model& m) { level_string(m, {3, 5, 8}); },
                        INITIALIZE_EXTRAPOLATIONS_CWR_TEL);
  ASSERT_FALSE(t.stopped) << t.screen;
  const EXP_BNDCOND_DEF& x = t.m->expbnd;
  EXPECT_EQ(rows_of(x.EXT_E, x.NEXT_E), (std::vector<std::pair<int, int>>{{4, 3}, {8, 6}, {12, 11}}));
  EXPECT_EQ(rows_of(x.EXT_S, x.NEXT_S), (std::vector<std::pair<int, int>>{{3, 5}}));
  EXPECT_EQ(rows_of(x.EXT_N, x.NEXT_N), (std::vector<std::pair<int, int>>{{12, 11}}));
  EXPECT_EQ(x.NEXT_W, 0);
  expect_in_order(t.screen, {" ext n =            1\n", " ext e =            3\n", " ext s =            1\n",
                             " ext w =            0\n"});
}

// ---- Transport ----

TEST(ExpTables, transport_records_start_from_the_cell_volumes) {
  // 3 by 2 cells of 10 m, beds 2 m down: a start volume of 200 m3 at level 0.
  const TableRun s = setup(
      false, cart(3, 2, 10.0f), "",
      [](Model& m) {
        m.sal.SALTRANS = true;
        m.sed.CALC_SEDIMENT_TRANSPORT = true;
        m.exp.st_on = true;
        m.exp.isedform = 3;
      },
      INITIALIZE_TRANSPORT);
  ASSERT_FALSE(s.stopped) << s.screen;
  const Model& m = *s.m;
  const int nd = m.geo.NCELLSD;
  const EXP_TRANSPORT_DEF& t = m.exptrans;
  ASSERT_EQ(t.SALT.size(), nd);
  ASSERT_EQ(t.ADSS.size(), nd);
  for (int i = 1; i <= nd; ++i) {
    EXPECT_DOUBLE_EQ(t.SALT(i).VOL, 200.0) << i;
    EXPECT_EQ(t.ADSS(i).VOL, 200.0f) << i;
    EXPECT_EQ(t.SALT(i).QXSUM + t.SALT(i).QYSUM + t.SALT(i).MIX, 0.0);
    EXPECT_EQ(t.ADSS(i).CONC + t.ADSS(i).QXSUM + t.ADSS(i).QYSUM, 0.0f);
  }
  // Every array the single-size step and the first output may read exists as zeros.
  EXPECT_EQ(m.flow.ACOEF.size1(), m.geo.NMAXFACES);
  EXPECT_EQ(m.flow.ACOEF.size2(), nd);
  for (const Array1<float>* a : {&t.QSX, &t.QSY, &t.BED, &m.sed.QTX, &m.sed.QTY, &m.sed.CT, &m.sed.RS}) {
    ASSERT_EQ(a->size(), nd);
    for (int i = 1; i <= nd; ++i) EXPECT_EQ((*a)(i), 0.0f);
  }
  EXPECT_FALSE(t.COHES.allocated());

  // Telescoping: the face sums of salinity, sized by the faces.
  const TableRun tel = setup(true, TEL_TWELVE, "", [](Model& m) { m.sal.SALTRANS = true; }, INITIALIZE_TRANSPORT_TEL);
  ASSERT_FALSE(tel.stopped) << tel.screen;
  EXPECT_EQ(tel.m->exptel.XTRANSQ.size(), 16);
  EXPECT_EQ(tel.m->exptel.YTRANSQ.size(), 16);
  EXPECT_FALSE(tel.m->exptel.XSEDTRANSQ.allocated());
  EXPECT_DOUBLE_EQ(tel.m->exptrans.SALT(9).VOL, 100.0);  // a 10 m cell of the centre, 1 m deep
}

TEST(ExpTables, cohesive_critical_stresses_from_the_depth_table) {
  // Rows (10 m, 2.0, 1.0) and (0 m, 0.5, 0.2): 4 m deep lies 0.4 of the way from the
  // second row to the first, 12 m below the first row, 1 m above the datum above the
  // second.
  const std::string grid = cart_text(3, 1, 10.0f, {{4.0f, 12.0f, -1.0f}});
  const TableRun s = setup(
      false, grid, "COHES_TCRIT_VARIABLE 2\n10 2.0 1.0\n0 0.5 0.2\n", [](Model& m) { m.exptrans.cohes_on = true; },
      INITIALIZE_TRANSPORT);
  ASSERT_FALSE(s.stopped) << s.screen;
  const EXP_TRANSPORT_DEF& t = s.m->exptrans;
  EXPECT_NEAR(t.COHES(1).TCRITE, 1.1f, 1e-6f);
  EXPECT_NEAR(t.COHES(1).TCRITD, 0.52f, 1e-6f);
  EXPECT_EQ(t.COHES(2).TCRITE, 2.0f);
  EXPECT_EQ(t.COHES(2).TCRITD, 1.0f);
  EXPECT_EQ(t.COHES(3).TCRITE, 0.5f);
  EXPECT_EQ(t.COHES(3).TCRITD, 0.2f);
}

TEST(ExpTables, the_cohesive_boundary_file_gives_two_levels_at_the_dummies_beyond_the_strings) {
  const fs::path dir = scratch_dir("expcohes");
  write_file(dir / "cohes.txt", "cohesive inflow\n0.0 26.5 53.0\n1.0 26.5 53.0\n3.0 1 2\n");
  write_file(dir / "short.txt", "cohesive inflow\n0.0 26.5 53.0\n1.0 26.5\n");
  // Two flux strings on the west and north edges of 4 by 3 cells.
  auto strings = [](Model& m) {
    flux_string(m, {1, 5}, {1.0f});
    flux_string(m, {10, 11}, {1.0f});
  };
  auto tables = [](Model& m) {
    INITIALIZE_BC(m);
    INITIALIZE_TRANSPORT(m);
  };
  const TableRun s = setup(false, cart(4, 3, 10.0f), "COHES_FLOW_BC_INPUT cohes.txt\n", strings, tables, dir);
  ASSERT_FALSE(s.stopped) << s.screen;
  const Model& m = *s.m;
  const EXP_TRANSPORT_DEF& t = m.exptrans;
  EXPECT_EQ(t.COHES_BC_TIME(1), 0.0f);
  EXPECT_EQ(t.COHES_BC_TIME(2), 1.0f);
  // 26.5 mg/L over 1000 x 2650 kg/m3.
  for (int l = 1; l <= 2; ++l) {
    EXPECT_NEAR(t.COHES_BC(l, 1), 1.0e-5f, 1e-12f);
    EXPECT_NEAR(t.COHES_BC(l, 2), 2.0e-5f, 1e-12f);
  }
  EXPECT_EQ(m.exp.maxqcells, 2);
  const GEO_DEF& g = m.geo;
  EXPECT_EQ(t.COHES_BC_CELLS(1, 1), g.CELL2CELL(4, 1));
  EXPECT_EQ(t.COHES_BC_CELLS(1, 2), g.CELL2CELL(4, 5));
  EXPECT_EQ(t.COHES_BC_CELLS(2, 1), g.CELL2CELL(1, 10));
  EXPECT_EQ(t.COHES_BC_CELLS(2, 2), g.CELL2CELL(1, 11));
  EXPECT_GT(t.COHES_BC_CELLS(1, 1), g.NCELLS);
  EXPECT_EQ(t.cohes_bc_unit, m.exp.nunit);

  // Telescoping: the dummies west of cells 1 and 4 (14 and 18), beyond x-faces 1 and 5.
  const TableRun tel = setup(
      true, TEL_TWELVE, "COHES_FLOW_BC_INPUT cohes.txt\n",
      [](Model& m) {
        flux_string(m, {1, 4}, {1.0f});
        flux_string(m, {7, 8}, {1.0f});
      },
      [](Model& m) {
        INITIALIZE_BC_TEL(m);
        INITIALIZE_TRANSPORT_TEL(m);
      },
      dir);
  ASSERT_FALSE(tel.stopped) << tel.screen;
  EXPECT_EQ(tel.m->exptrans.COHES_BC_CELLS(1, 1), 14);
  EXPECT_EQ(tel.m->exptrans.COHES_BC_CELLS(1, 2), 18);
  EXPECT_EQ(tel.m->exptrans.COHES_BC_CELLS(2, 1), 22);
  EXPECT_EQ(tel.m->exptrans.COHES_BC_CELLS(2, 2), 23);

  // A short record and a missing file stop the set-up naming the file.
  const TableRun shrt = setup(false, cart(4, 3, 10.0f), "COHES_FLOW_BC_INPUT short.txt\n", strings, tables, dir);
  EXPECT_TRUE(shrt.stopped);
  expect_in_order(shrt.screen, {"ERROR: Problem reading cohesive flux-boundary file: ", "short.txt",
                                "Record 3: expected a time (h) and 2 concentrations"});
  const TableRun none = setup(false, cart(4, 3, 10.0f), "COHES_FLOW_BC_INPUT gone.txt\n", strings, tables, dir);
  EXPECT_TRUE(none.stopped);
  EXPECT_NE(none.screen.find("ERROR: Cohesive flux-boundary file not found: "), std::string::npos) << none.screen;
  // Without flux strings the file is not read.
  const TableRun noq = setup(false, cart(4, 3, 10.0f), "COHES_FLOW_BC_INPUT gone.txt\n", {}, tables, dir);
  EXPECT_FALSE(noq.stopped) << noq.screen;
  EXPECT_FALSE(noq.m->exptrans.cohes_bc_on);
  fs::remove_all(dir);
}

// ---- Structures ----

TEST(ExpTables, rubble_mounds_and_culverts) {
  // 5 by 4 cells of 10 m, 2 m deep: cells 1-5 the south row. Mound cells 7 and 8 side
  // by side in x, 14 apart from them; a hard bottom at 8 and at 11; culverts 3-7 and
  // 20-3.
  const std::string cards =
      "STRUCT_RM 3\n7 8 14\nSTRUCT_RM_BASE 3.0\nSTRUCT_CUL 2\n3 7\n20 3\n";
  const TableRun s = setup(
      false, cart(5, 4, 10.0f), cards,
      [](Model& m) {
        m.sal.SALTRANS = true;
        m.expstruct.RMS.POR(2) = 0.4f;  // cell 8
        SED_DEF& sed = m.sed;
        sed.NHARD = 2;
        sed.IDHARD.allocate(2, 0);
        sed.HARDBED.allocate(2, 0.0f);
        sed.IDHARD(1) = 8;
        sed.IDHARD(2) = 11;
        sed.HARDBED(1) = -2.5f;
        sed.HARDBED(2) = -1.5f;
      },
      [](Model& m) {
        INITIALIZE_TRANSPORT(m);
        INITIALIZE_STRUCTURES_CWR(m);
      });
  ASSERT_FALSE(s.stopped) << s.screen;
  const Model& m = *s.m;
  const EXP_STRUCTURES_DEF& st = m.expstruct;
  const GEO_DEF& g = m.geo;
  // u faces: west of 7; between 7 and 8, owned by 8, centre to centre; east of 8,
  // owned by 9; west and east of 14. v faces: south and north of each mound cell.
  EXPECT_EQ(cells_of(st.RM_UFACES.CELLS, st.RM_UFACES.N), (std::vector<int>{7, 8, 9, 14, 15}));
  const float ul[] = {5, 10, 5, 5, 5};
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(st.RM_UFACES.L(j), ul[j - 1]) << j;
  EXPECT_NEAR(st.RM_UFACES.POR(2), 2.0f / (1.0f / 0.2f + 1.0f / 0.4f), 1e-6f);
  EXPECT_EQ(st.RM_UFACES.POR(1), 0.2f);
  EXPECT_EQ(st.RM_UFACES.POR(3), 0.4f);
  EXPECT_EQ(st.RM_UFACES.HGT(2), -1.0f);
  EXPECT_EQ(cells_of(st.RM_VFACES.CELLS, st.RM_VFACES.N), (std::vector<int>{7, 12, 8, 13, 14, 19}));
  for (int j = 1; j <= 6; ++j) EXPECT_EQ(st.RM_VFACES.L(j), 5.0f) << j;
  expect_in_order(s.screen, {" Structures - U face mod =            5           5\n", " SRM - u faces:\n",
                             " SRM - v faces:\n", " Structures - V face mod =            6           6\n"});
  // Beds on the base, the former depth kept, levels at 0 m over 3 m of water.
  for (int i = 1; i <= 3; ++i) {
    const int c = st.RMS.CELLS(i);
    EXPECT_EQ(g.ZB(c), -3.0f) << c;
    EXPECT_EQ(st.RMS.HGT(i), 2.0f) << c;
    EXPECT_EQ(m.flow.ETA(c), 0.0f);
    EXPECT_DOUBLE_EQ(m.exptrans.SALT(c).VOL, 300.0) << c;
  }
  EXPECT_EQ(cells_of(st.RMS.IVAL, 3), (std::vector<int>{7, 8, 14}));
  EXPECT_EQ(g.ZB(9), -2.0f);
  EXPECT_EQ(m.sed.HARDBED(1), -3.0f);
  EXPECT_EQ(m.sed.HARDBED(2), -1.5f);
  // Culverts: the distinct cells ascending.
  EXPECT_EQ(st.CULS.NCELLUI, 3);
  EXPECT_EQ(cells_of(st.CULS.CELLUI, 3), (std::vector<int>{3, 7, 20}));
  EXPECT_EQ(st.CULS.FLOW.size(), 2);
  EXPECT_EQ(st.CULS.SALTF.size(), 2);
  EXPECT_EQ(st.CULS.CELLS2(2), 3);
}

TEST(ExpTables, mound_cards_that_need_a_word) {
  // A cell named twice is kept once; without a base the beds go to 0 m. A mound on the
  // east edge lends its new bed to the dummy beyond it.
  const TableRun s = setup(false, cart(4, 3, 10.0f), "STRUCT_RM 3\n8 8 7\n", {}, INITIALIZE_STRUCTURES_CWR);
  ASSERT_FALSE(s.stopped) << s.screen;
  const Model& m = *s.m;
  EXPECT_EQ(m.expstruct.RMS.N, 2);
  EXPECT_EQ(cells_of(m.expstruct.RMS.CELLS, 2), (std::vector<int>{8, 7}));
  EXPECT_NE(s.screen.find("WARNING: STRUCT_RM names cells more than once; each is kept once"), std::string::npos);
  EXPECT_NE(s.screen.find("WARNING: No STRUCT_RM_BASE card: the beds of the rubble-mound cells go to 0 m"),
            std::string::npos);
  EXPECT_EQ(m.geo.ZB(8), 0.0f);
  // A film of 0.9 hdry over the bed at 0 m.
  EXPECT_NEAR(m.flow.ETA(8), 0.045f, 1e-7f);
  const int east = m.geo.CELL2CELL(2, 8);
  ASSERT_GT(east, m.geo.NCELLS);
  EXPECT_EQ(m.geo.ZB(east), 0.0f);
  EXPECT_EQ(m.flow.ETA(east), m.flow.ETA(8));

  // Ids outside the grid or of land, and a culvert from a cell to itself, stop the run
  // naming the card and the id.
  struct Case {
    const char* cards;
    const char* error;
  };
  const std::string land = cart_text(3, 2, 10.0f, {{2.0f, -999.0f, 2.0f}, {2.0f, 2.0f, 2.0f}});
  const Case cases[] = {{"STRUCT_RM 1\n99\n", "ERROR: STRUCT_RM: cell id 99 is outside the grid"},
                        {"STRUCT_RM 1\n2\nSTRUCT_RM_BASE 1\n", "ERROR: STRUCT_RM: cell id 2 is not an active cell"},
                        {"STRUCT_CUL 1\n1 2\n", "ERROR: STRUCT_CUL: cell id 2 is not an active cell"},
                        {"STRUCT_CUL 1\n0 1\n", "ERROR: STRUCT_CUL: cell id 0 is outside the grid"},
                        {"STRUCT_CUL 2\n1 3\n3 3\n", "ERROR: STRUCT_CUL: culvert 2 joins cell 3 to itself"}};
  for (const Case& c : cases) {
    const TableRun e = setup(false, land, c.cards, {}, INITIALIZE_STRUCTURES_CWR);
    EXPECT_TRUE(e.stopped) << c.cards;
    EXPECT_NE(e.screen.find(c.error), std::string::npos) << c.cards << e.screen;
  }
  // On a telescoping grid the mounds are set up with a warning.
  const TableRun t = setup(true, TEL_TWELVE, "STRUCT_RM 1\n9\nSTRUCT_RM_BASE 2\n", {}, INITIALIZE_STRUCTURES_CWR);
  ASSERT_FALSE(t.stopped) << t.screen;
  EXPECT_NE(t.screen.find("WARNING: Rubble mounds on a telescoping grid"), std::string::npos) << t.screen;
  EXPECT_EQ(t.m->geo.ZB(9), -2.0f);
}
