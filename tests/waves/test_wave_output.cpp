// The text outputs of a pass on fields the tests set by hand: the identifiers, the
// files in the user's orientation for every origin corner, the combination of the
// fields, the blocked cells, the alongshore-uniform fill and the set-up levels with the
// exchange between two passes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "output/out_fixtures.h"
#include "waves/wave_fixtures.h"
#include "waves/wave_orient.h"
#include "waves/wave_output.h"

using namespace wave_test;

namespace {

constexpr int UNIT_BREAK = 17, UNIT_RADS = 18, UNIT_WAVE = 66, UNIT_TOTAL = 95, UNIT_SWELL = 96, UNIT_SEA = 97,
              UNIT_SETUP = 98;

// The block on a user's grid of nx x ny cells of 10 m, 2 m deep, laid out for the
// origin corner `corner` (the working counts exchanged for corners 1 and 3).
void corner_grid(WaveRun& run, int nx, int ny, int corner, int iview = 0) {
  small_grid(run, nx, ny, 2.0f, 10.0f, 10.0f, iview);
  GLOBAL& w = run.w;
  w.IORIG = corner;
  const WaveCell n = WAVE_WORKING_COUNTS(corner, nx, ny);
  w.NI = n.i;
  w.NJ = n.j;
  WAVE_WORKING_SHAPE(w);
  w.ETA.reshape(w.NI + 1, w.NJ + 1);  // the set-up of the pass, as the march leaves it
  w.D1.fill(2.0f);
}

// Sets the working field f at the working cell of every user's cell (p, q).
template <class T>
void by_user_cell(GLOBAL& w, Array2<T>& f, const std::function<double(int p, int q)>& v) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  for (int q = 1; q <= n.j; ++q)
    for (int p = 1; p <= n.i; ++p) {
      const WaveCell c = WAVE_WORKING_CELL(w.IORIG, n.i, n.j, p, q);
      f(c.i, c.j) = static_cast<T>(v(p, q));
    }
}

// The records of a block as the layout gives them: user rows from the top, 16 values
// to a line, each value by printf format `fmt`.
std::string rows(int nx, int ny, const char* fmt, const std::function<double(int p, int q)>& v) {
  std::string t;
  for (int q = ny; q >= 1; --q) {
    std::string line;
    for (int p = 1; p <= nx; ++p) {
      char b[40];
      std::snprintf(b, sizeof b, fmt, v(p, q));
      line += b;
      if (p % 16 == 0 && p < nx) {
        t += line + "\n";
        line.clear();
      }
    }
    t += line + "\n";
  }
  return t;
}

void open_units(WaveRun& run, const std::vector<std::pair<int, std::string>>& units) {
  for (const auto& [u, name] : units) wave_open_out(*run.m, u, name, TextOutFile::CREATE, 0);
}

}  // namespace

TEST(WaveOutput, identifiers_take_their_form_from_the_date_the_time_and_the_steering_cycle) {
  struct C {
    int idate, itime, isteer, ncycle;
    std::string a, b, setup;
  };
  const std::vector<C> cases = {
      // A plain spectrum number.
      {0, 7, 0, 0, "       7", "        7", "      0     7"},
      // A date with a time of four digits: 13 digits in a row.
      {20030105, 1200, 0, 0, "2003010501200", "2003010501200", "2003010501200"},
      // A time of five digits.
      {20030105, 12345, 0, 0, "2003010512345", "2003010512345", "20030105     12345"},
      // A steering cycle: form B and the set-up header give the cycle number.
      {0, 1, 1, 4, "       1", "           4", "           4"},
      // ... unless the time has five digits.
      {20030105, 12345, 1, 4, "2003010512345", "2003010512345", "20030105     12345"},
  };
  for (const C& c : cases) {
    GLOBAL w;
    w.IDATE1 = c.idate;
    w.IDATE2 = c.itime;
    w.isteer = c.isteer;
    w.iidate = c.ncycle;
    EXPECT_EQ(WAVE_ID_FORM_A(c.idate, c.itime), c.a) << c.idate << " " << c.itime;
    EXPECT_EQ(WAVE_ID_FORM_B(w), c.b) << c.idate << " " << c.itime;
    EXPECT_EQ(WAVE_ID_SETUP(w), c.setup) << c.idate << " " << c.itime;
  }
}

// Every field file lists the user's cells in the user's order whatever corner the waves
// came from; directions are given in the user's frame (swell and sea as well), and the
// forcing along the user's axes.
TEST(WaveOutput, every_field_file_lists_the_users_grid_whatever_the_origin_corner) {
  const int nx = 18, ny = 3;  // rows of 18: a line of 16 and one of 2
  auto height = [](int p, int q) { return 0.1 * p + 0.001 * q; };
  auto period = [](int p, int q) { return 10.0 * q + 0.1 * p; };
  auto direction = [](int p, int q) { return 10.0 * p + q; };
  auto level = [](int p, int q) { return p == 1 && q == 1 ? -0.02 : 0.01 * p; };
  auto highest = [](int p, int q) { return 0.0001 * p + q; };
  std::string expected_wavfld, expected_swell, expected_setup, first_stress;
  for (int corner = 0; corner <= 3; ++corner) {
    WaveDir d;
    WaveRun run(d);
    corner_grid(run, nx, ny, corner);
    GLOBAL& w = run.w;
    w.IDATE1 = 0;
    w.IDATE2 = 7;
    w.irs = 2;
    w.kout = 0;
    w.iwet = -4;
    w.ibk = 2;
    const float turn = 90.0f * static_cast<float>(corner);
    by_user_cell(w, w.H13S, height);
    by_user_cell(w, w.T13, period);
    by_user_cell(w, w.DMN, [&](int p, int q) { return direction(p, q) - turn; });
    by_user_cell(w, w.SW13, [&](int p, int q) { return height(p, q) * 2; });
    by_user_cell(w, w.TW13, period);
    by_user_cell(w, w.DW13, [&](int p, int q) { return direction(p, q) + 1.0 - turn; });
    by_user_cell(w, w.ETA, level);
    by_user_cell(w, w.DSSS, highest);
    by_user_cell(w, w.DISS, [&](int p, int q) { return -0.5 * p - q; });
    // The forcing (p, -q) along the user's axes, in working components.
    const WaveCell n = WAVE_INPUT_COUNTS(w);
    for (int q = 1; q <= ny; ++q)
      for (int p = 1; p <= nx; ++p) {
        const WaveCell c = WAVE_WORKING_CELL(corner, n.i, n.j, p, q);
        WAVE_WORKING_VECTOR(corner, static_cast<float>(p), static_cast<float>(-q), w.WXRS(c.i, c.j), w.WYRS(c.i, c.j));
      }
    open_units(run, {{UNIT_BREAK, "break"}, {UNIT_RADS, "radstress"}, {UNIT_WAVE, "wavfld"}, {UNIT_TOTAL, "total.wav"},
                     {UNIT_SWELL, "swell.wav"}, {UNIT_SEA, "sea.wav"}, {UNIT_SETUP, "setup.wav"}});
    WAVE_BREAK_STRESS_FILES(*run.m);
    WAVE_DIRECTION_TURN(*run.m);
    WAVE_FIELD_BLOCKS(*run.m);
    wave_close_all_out(w);

    if (corner == 0) {
      expected_wavfld = "       7\n" + rows(nx, ny, "%7.3f", height) + rows(nx, ny, "%5.1f", period) +
                        rows(nx, ny, "%6.1f", direction);
      expected_swell = "        7\n" + rows(nx, ny, "%7.3f", [&](int p, int q) { return height(p, q) * 2; }) +
                       rows(nx, ny, "%5.1f", period) +
                       rows(nx, ny, "%6.1f", [&](int p, int q) { return direction(p, q) + 1.0; });
      // The set-up direction turns back where the level drops: 11 at user cell (1, 1)
      // becomes -169.
      expected_setup = rows(nx, ny, "%7.3f", level) + rows(nx, ny, "%9.4f", highest) +
                       rows(nx, ny, "%5.0f.", [&](int p, int q) {
                         return level(p, q) < 0 ? direction(p, q) - 180.0 : direction(p, q);
                       });
      EXPECT_NE(expected_setup.find("\n -169.   21.   31."), std::string::npos) << expected_setup;
    }
    EXPECT_EQ(d.get("wavfld"), expected_wavfld) << "corner " << corner;
    EXPECT_EQ(d.get("total.wav"), " " + expected_wavfld) << "corner " << corner;
    EXPECT_EQ(d.get("swell.wav"), expected_swell) << "corner " << corner;
    EXPECT_EQ(d.get("setup.wav"), expected_setup) << "corner " << corner;
    // Free-format records: one per row, the top row first, reading back as the values.
    const std::string stress = d.get("radstress");
    std::vector<double> pairs, diss;
    for (int q = ny; q >= 1; --q)
      for (int p = 1; p <= nx; ++p) {
        pairs.insert(pairs.end(), {static_cast<double>(p), static_cast<double>(-q)});
        diss.push_back(static_cast<float>(-0.5 * p - q));
      }
    pairs.insert(pairs.begin(), 7.0);
    diss.insert(diss.begin(), 7.0);
    EXPECT_EQ(numbers(stress), pairs) << "corner " << corner;
    EXPECT_EQ(numbers(d.get("break")), diss) << "corner " << corner;
    EXPECT_EQ(std::count(stress.begin(), stress.end(), '\n'), 1 + ny);
  }
}

// The force pairs by the table of the corners: (1, 2) in the working frame.
TEST(WaveOutput, force_pairs_are_turned_into_the_users_axes) {
  const std::vector<std::vector<double>> expected = {{1, 2}, {-2, 1}, {-1, -2}, {2, -1}};
  for (int corner = 0; corner <= 3; ++corner) {
    WaveDir d;
    WaveRun run(d);
    corner_grid(run, 3, 3, corner);
    GLOBAL& w = run.w;
    w.irs = 1;
    w.WXRS.fill(1.0f);
    w.WYRS.fill(2.0f);
    open_units(run, {{UNIT_RADS, "radstress"}});
    WAVE_BREAK_STRESS_FILES(*run.m);
    wave_close_all_out(w);
    const std::vector<double> v = numbers(d.get("radstress"));
    ASSERT_EQ(v.size(), 1u + 2u * 9u);
    EXPECT_EQ(std::vector<double>(v.begin() + 1, v.begin() + 3), expected[corner]) << corner;
  }
}

TEST(WaveOutput, the_options_choose_the_blocks_and_layouts_of_the_field_files) {
  struct C {
    const char* what;
    int ibk, iwet, iview, corner;
    float depmax;
    std::vector<std::string> written, empty;
    std::string wavfld_period, direction_written;
  };
  const std::vector<C> cases = {
      {"ibk 1 writes the flags, iwet -2 the total file alone", 1, -2, 0, 0, 2.0f, {"break", "total.wav"},
       {"swell.wav", "sea.wav"}, "  5.0", "\n 225.0 225.0 225.0\n"},
      {"a grid shallower than 1 m gives the periods three decimals", 0, -1, 0, 0, 0.8f, {"swell.wav", "sea.wav"},
       {"break", "total.wav"}, "  5.000", "\n 225.0 225.0 225.0\n"},
      {"a direction turned by 180 degrees", 0, 0, 0, 2, 2.0f, {}, {"break", "total.wav", "swell.wav"}, "  5.0",
       "\n  45.0  45.0  45.0\n"},
      {"two passes alike", 0, 0, 1, 2, 2.0f, {}, {"break"}, "  5.0", "\n  45.0  45.0  45.0\n"},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    corner_grid(run, 3, 3, c.corner);
    GLOBAL& w = run.w;
    w.ibk = c.ibk;
    w.iwet = c.iwet;
    w.iview = c.iview;
    w.DMAX = c.depmax;
    w.T13.fill(5.0f);
    w.DMN.fill(-135.0f);  // waves travelling towards -i and -j: written as 225, one turn up
    w.IBR.fill(1);
    open_units(run, {{UNIT_BREAK, "break"}, {UNIT_WAVE, "wavfld"}, {UNIT_TOTAL, "total.wav"}, {UNIT_SWELL, "swell.wav"},
                     {UNIT_SEA, "sea.wav"}});
    WAVE_DIRECTION_TURN(*run.m);
    // The field keeps the whole direction for the PRYL file, the points and the coupling.
    EXPECT_FLOAT_EQ(w.DMN(1, 1), c.corner == 0 ? -135.0f : 45.0f) << c.what;
    WAVE_FIELD_BLOCKS(*run.m);
    wave_close_all_out(w);
    const std::string wavfld = d.get("wavfld");
    EXPECT_NE(wavfld.find("\n" + c.wavfld_period + c.wavfld_period + c.wavfld_period + "\n"), std::string::npos)
        << c.what << "\n" << wavfld;
    EXPECT_NE(wavfld.find(c.direction_written), std::string::npos) << c.what << "\n" << wavfld;
    for (const std::string& f : c.written) EXPECT_NE(d.get(f), "") << c.what << ": " << f;
    for (const std::string& f : c.empty) EXPECT_EQ(d.get(f), "") << c.what << ": " << f;
    if (c.ibk == 1) {
      EXPECT_EQ(d.get("break"), "       0\n    1    1    1\n    1    1    1\n    1    1    1\n");
    }
    if (c.iwet == -2) {
      EXPECT_NE(d.get("total.wav").find("\n  5.0  5.0  5.0\n"), std::string::npos) << c.what;
    }
  }
}

TEST(WaveOutput, the_output_height_combines_the_two_passes_or_the_reflected_field) {
  struct C {
    const char* what;
    int iview, pass, irefs;
    float h, t, dmn, hr, tr, dmnr;  // this pass at (1, 1); the other field at the cell it pairs with
    float hs, t13, dir;             // expected at (1, 1)
  };
  const float s2 = std::sqrt(2.0f);
  const std::vector<C> cases = {
      {"one pass without reflection", 0, 0, 0, 1.5f, 8.0f, 30.0f, 0.0f, 0.0f, 0.0f, 1.5f, 8.0f, 30.0f},
      {"one pass with a reflected field: energies add, directions meet", 0, 0, 1, 1.0f, 8.0f, 0.0f, 1.0f, 6.0f, 90.0f,
       s2, 8.0f, 45.0f},
      {"a wall sending back half the height", 0, 0, 1, 1.0f, 8.0f, 0.0f, 0.5f, 8.0f, 180.0f, std::sqrt(1.25f), 8.0f,
       0.0f},
      {"a first pass changes nothing", 1, 1, 0, 1.0f, 8.0f, 30.0f, 1.0f, 6.0f, 1.0f, 1.0f, 8.0f, 30.0f},
      // The first pass's direction is stored in radians and seen turned by 180 degrees.
      {"equal halves: sqrt(2) H and the mean period", 1, 2, 0, 1.0f, 8.0f, 0.0f, 1.0f, 6.0f, -1.5707964f, s2, 7.0f,
       45.0f},
      {"no waves in either pass", 1, 2, 0, 0.0f, 8.0f, 0.0f, 0.0f, 6.0f, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    corner_grid(run, 3, 4, 0, c.iview);
    GLOBAL& w = run.w;
    w.NPASS = c.pass;
    w.ibref = c.irefs;
    w.H13(1, 1) = c.h;
    w.T13(1, 1) = c.t;
    w.DMN(1, 1) = c.dmn;
    // The other field: at the same cell for reflection, at the turned cell for a second pass.
    const int ir = c.pass == 2 ? 3 : 1, jr = c.pass == 2 ? 4 : 1;
    w.H13R(ir, jr) = c.hr;
    w.T13R(ir, jr) = c.tr;
    w.DMNR(ir, jr) = c.dmnr;
    WAVE_COMBINE_FIELDS(*run.m);
    EXPECT_NEAR(w.H13S(1, 1), c.hs, 1e-6) << c.what;
    EXPECT_NEAR(w.T13(1, 1), c.t13, 1e-5) << c.what;
    EXPECT_NEAR(w.DMN(1, 1), c.dir, 1e-4) << c.what;
  }
  // The breaking of a first pass joins that of the second at the same place.
  WaveDir d;
  WaveRun run(d);
  corner_grid(run, 3, 4, 0, 1);
  GLOBAL& w = run.w;
  w.NPASS = 1;
  w.DISS(3, 4) = -0.3f;
  w.IBR(3, 4) = 1;
  WAVE_COMBINE_FIELDS(*run.m);
  w.NPASS = 2;
  w.DISS.fill(0.0f);
  w.IBR.fill(0);
  w.DISS(1, 1) = -0.1f;
  WAVE_COMBINE_FIELDS(*run.m);
  EXPECT_NEAR(w.DISS(1, 1), -0.4f, 1e-6);
  EXPECT_EQ(w.IBR(1, 1), 1);
  EXPECT_EQ(w.DISS(3, 4), 0.0f);
}

TEST(WaveOutput, a_blocked_cell_of_the_sea_boundary_loses_its_height) {
  WaveDir d;
  d.put("block.dat", "2\n1 2\n3 2\n");
  WaveRun run(d);
  corner_grid(run, 3, 3, 0);
  GLOBAL& w = run.w;
  w.H13S.fill(1.0f);
  WAVE_BLOCK_HEIGHTS(*run.m);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(w.H13S(i, j), i == 1 && j == 2 ? 0.0f : 1.0f) << i << " " << j;
}

TEST(WaveOutput, the_uniform_fill_copies_the_middle_cell_of_the_leading_uniform_rows) {
  struct C {
    const char* what;
    int ni, nj;
    int mid;               // the middle cell copied
    std::vector<int> ix1;  // marks of the first rows (0 beyond)
    int ix2_row;           // a row marked in IX2 (0 none)
    std::function<void(GLOBAL&)> change;
    std::vector<int> filled;         // rows whose fields are filled
    std::vector<int> force_kept;     // filled rows that keep their forcing
  };
  auto none = [](GLOBAL&) {};
  const std::vector<C> cases = {
      {"nj 7 copies its middle cell 4; the last row is never filled", 4, 7, 4, {}, 0, none, {1, 2, 3}, {}},
      {"nj 8 copies cell 4", 4, 8, 4, {}, 0, none, {1, 2, 3}, {}},
      {"nj 5 copies cell 3, not cell 2 beside the edge cell", 4, 5, 3, {}, 0, none, {1, 2, 3}, {}},
      {"the first varying row ends the fill", 5, 7, 4, {0, 0, 1, 0}, 0, none, {1, 2}, {}},
      {"a current switches it off", 4, 7, 4, {}, 0, [](GLOBAL& w) { w.icur = 1; }, {}, {}},
      {"a wind direction of 0.5 degrees", 4, 7, 4, {}, 0, [](GLOBAL& w) { w.WDIR = 0.5f * w.rad; }, {}, {}},
      {"a blocked cell", 4, 7, 4, {}, 0, [](GLOBAL& w) { w.IBLOCK = 1; }, {}, {}},
      {"one land structure cell", 4, 7, 4, {}, 0, [](GLOBAL& w) { w.NSTR1 = 1; }, {}, {}},
      {"a backward-reflected field", 4, 7, 4, {}, 0, [](GLOBAL& w) { w.ibref = 1; }, {}, {}},
      {"nested spectra of their own energy along the sea boundary", 4, 7, 4, {}, 0,
       [](GLOBAL& w) { w.WCC(7) = 1.6f; }, {}, {}},
      {"nested spectra turned apart along the sea boundary", 4, 7, 4, {}, 0,
       [](GLOBAL& w) {
         w.ibnd = 2;
         w.DCD(2) = 0.5f;
       },
       {}, {}},
      {"a wind field varying along the third row ends the fill there", 5, 7, 4, {}, 0,
       [](GLOBAL& w) {
         w.U10.fill(10.0f);
         w.U10(3, 1) = 12.0f;
       },
       {1, 2}, {}},
      {"a row marked in IX2 keeps its forcing", 10, 5, 3, {}, 5, none, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {5}},
      {"... unless it is one of the last two rows", 6, 5, 3, {}, 5, none, {1, 2, 3, 4, 5}, {}},
  };
  for (const C& c : cases) {
    WaveDir d;
    WaveRun run(d);
    corner_grid(run, c.ni, c.nj, 0);
    GLOBAL& w = run.w;
    w.irs = 1;
    w.ibk = 1;
    for (std::size_t k = 0; k < c.ix1.size(); ++k) w.IX1(static_cast<int>(k) + 1) = c.ix1[k];
    if (c.ix2_row > 0) w.IX2(c.ix2_row) = 1;
    c.change(w);
    for (int j = 1; j <= c.nj; ++j)
      for (int i = 1; i <= c.ni; ++i) {
        const float v = static_cast<float>(100 * i + j);
        for (Array2<float>* f : {&w.H13S, &w.T13, &w.DMN, &w.WXRS, &w.WYRS}) (*f)(i, j) = v;
        w.IBR(i, j) = j == c.mid ? 1 : 0;
      }
    WAVE_UNIFORM_FILL(*run.m);
    const int mid = c.mid;
    auto in = [](const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); };
    for (int i = 1; i <= c.ni; ++i)
      for (int j = 1; j <= c.nj; ++j) {
        const bool filled = in(c.filled, i);
        const float own = static_cast<float>(100 * i + j), middle = static_cast<float>(100 * i + mid);
        EXPECT_EQ(w.H13S(i, j), filled ? middle : own) << c.what << " row " << i << " cell " << j;
        EXPECT_EQ(w.DMN(i, j), filled ? middle : own) << c.what;
        EXPECT_EQ(w.IBR(i, j), filled || j == mid ? 1 : 0) << c.what;
        EXPECT_EQ(w.WXRS(i, j), filled && !in(c.force_kept, i) ? middle : own) << c.what << " row " << i;
      }
  }
}

namespace {

// A depth file of nx x ny cells, 2 m deep but `depth` at the user's cell (p0, q0).
std::string depth_file(int nx, int ny, int p0, int q0, float depth) {
  std::string t = std::to_string(nx) + " " + std::to_string(ny) + " 10.0\n";
  for (int q = ny; q >= 1; --q) {
    for (int p = 1; p <= nx; ++p) t += (p == p0 && q == q0 ? std::to_string(depth) : std::string("2.0")) + " ";
    t += "\n";
  }
  return t;
}

}  // namespace

TEST(WaveOutput, the_set_up_rules_give_the_highest_level_of_a_cell) {
  struct C {
    const char* what;
    int irs, irunup, i, j;  // the cell of the case on a 3 x 3 grid
    float tide, hs0, eta, h, d1, depth;
    float dsss, eta_after, d1_after;
  };
  const std::vector<C> cases = {
      {"no set-up: level, set-up and half the height", 1, 0, 2, 2, 0.5f, 2.0f, 0.0f, 2.0f, 2.0f, 2.0f, 1.5f, 0.0f, 2.0f},
      {"no set-up, irunup 2: without the level", 1, 2, 2, 2, 0.5f, 2.0f, 0.0f, 2.0f, 2.0f, 2.0f, 1.0f, 0.0f, 2.0f},
      {"waves higher than the depth on a cell without set-up", 2, 0, 2, 2, 0.5f, 2.0f, 0.0f, 0.5f, 0.3f, 1.0f, 1.0f,
       0.75f, 0.25f},
      {"small waves without set-up: no level at all", 2, 0, 2, 2, 0.5f, 2.0f, 0.0f, 0.4f, 5.0f, 5.0f, 0.0f, 0.0f, 5.0f},
      {"run-up below half the height", 2, 0, 2, 2, 0.0f, 2.0f, 0.1f, 0.8f, 2.0f, 2.0f, 0.5f, 0.1f, 2.0f},
      {"run-up above half the height", 2, 0, 2, 2, 0.0f, 2.0f, 0.3f, 0.4f, 2.0f, 2.0f, 0.75f, 0.3f, 2.0f},
      {"no run-up on the sea boundary", 2, 0, 1, 2, 0.0f, 2.0f, 0.3f, 0.4f, 2.0f, 2.0f, 0.5f, 0.3f, 2.0f},
      // Land 50 m high counts as 20 m: the set-up fills the depth over it.
      {"dry ground, floored at -20 m", 2, 0, 1, 2, 0.0f, 2.0f, 0.1f, 0.0f, 0.5f, -50.0f, 0.1f, 20.5f, 0.5f},
  };
  for (const C& c : cases) {
    WaveDir d;
    d.put("case.dep", depth_file(3, 3, c.i, c.j, c.depth));
    WaveRun run(d);
    corner_grid(run, 3, 3, 0);
    GLOBAL& w = run.w;
    w.DEPFILE = "case.dep";
    w.irs = c.irs;
    w.irunup = c.irunup;
    w.kout = -1;  // no set-up file
    w.WLEV = c.tide;
    w.Hs = c.hs0;
    w.ETA(c.i, c.j) = c.eta;
    w.H13S(c.i, c.j) = c.h;
    w.D1(c.i, c.j) = c.d1;
    EXPECT_TRUE(WAVE_SETUP_LEVELS(*run.m)) << c.what;
    EXPECT_NEAR(w.DSSS(c.i, c.j), c.dsss, 1e-6) << c.what;
    EXPECT_NEAR(w.ETA(c.i, c.j), c.eta_after, 1e-5) << c.what;
    EXPECT_NEAR(w.D1(c.i, c.j), c.d1_after, 1e-6) << c.what;
  }
}

TEST(WaveOutput, a_depth_file_of_another_grid_stops_the_set_up_naming_it) {
  WaveDir d;
  d.put("case.dep", depth_file(4, 3, 1, 1, 2.0f));
  WaveRun run(d);
  corner_grid(run, 3, 3, 0);
  run.w.DEPFILE = "case.dep";
  run.w.irs = 2;
  run.w.kout = -1;  // no set-up file
  EXPECT_TRUE(run.stops([&] { WAVE_SETUP_LEVELS(*run.m); }));
  EXPECT_TRUE(run.said("ERROR: The depth file read again for the wave set-up has another grid: 4 x 3 cells\n"
                       "  The run's depth grid has 3 x 3 cells\n  File: case.dep\n"))
      << run.screen();
}

// The second pass of a two-pass spectrum keeps at each place of the ground the larger
// set-up and highest level of the two passes, the breaking of either, and the full
// identifier of the first.
TEST(WaveOutput, the_second_pass_keeps_the_larger_levels_of_both_passes_and_the_full_identifier) {
  WaveDir d;
  d.put("case.dep", depth_file(3, 4, 0, 0, 0.0f));
  WaveRun run(d);
  corner_grid(run, 3, 4, 0);
  GLOBAL& w = run.w;
  w.DEPFILE = "case.dep";
  w.iview = 1;
  w.irs = 2;
  w.kout = 0;
  w.Hs = 0.0f;  // no cell takes half its height as set-up
  // The first pass, on the user's orientation: set-up below the run-up threshold.
  w.NPASS = 1;
  w.IDATE1 = 20030105;
  w.IDATE2 = 1200;
  auto eta1 = [](int i, int j) { return 0.001f * static_cast<float>(i + 3 * j); };
  auto eta2 = [](int i, int j) { return 0.001f * static_cast<float>(7 + i - j); };
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) {
      w.ETA(i, j) = eta1(i, j);
      w.H13S(i, j) = 0.2f;
      w.IBR(i, j) = i == 1 && j == 1 ? 1 : 0;
    }
  EXPECT_FALSE(WAVE_SETUP_LEVELS(*run.m));  // the first pass ends with the exchange file
  const std::string exchange = d.get("setup.dat");
  EXPECT_EQ(numbers(exchange.substr(0, exchange.find('\n'))), std::vector<double>{2003010501200.0});

  // The second pass on the grid turned by 180 degrees, its identifier set by the driver.
  w.NPASS = 2;
  w.IORIG = 2;
  w.IDATE1 = 0;
  w.IDATE2 = 99;
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) {
      w.ETA(i, j) = eta2(i, j);
      w.H13S(i, j) = 0.1f;
      w.IBR(i, j) = i == 2 && j == 2 ? 1 : 0;
    }
  open_units(run, {{UNIT_SETUP, "setup.wav"}});
  EXPECT_TRUE(WAVE_SETUP_LEVELS(*run.m));
  wave_close_all_out(w);
  EXPECT_EQ(d.get("setup.wav"), "      0    99\n");  // the header still carries the driver's identifier
  EXPECT_EQ(w.IDATE1, 20030105);
  EXPECT_EQ(w.IDATE2, 1200);
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 3; ++i) {
      const int ir = 4 - i, jr = 5 - j;  // the same place of the ground in the first pass
      EXPECT_NEAR(w.ETA(i, j), std::max(eta2(i, j), eta1(ir, jr)), 1e-6) << i << " " << j;
      const float first = 0.1f + eta1(ir, jr), second = 0.05f + eta2(i, j);
      EXPECT_NEAR(w.DSSS(i, j), std::max(first, second), 1e-6) << i << " " << j;
      const bool broke = (ir == 1 && jr == 1) || (i == 2 && j == 2);
      EXPECT_EQ(w.IBR(i, j), broke ? 1 : 0) << i << " " << j;
    }
}

// ---- PRYL output, nest and save-point spectra, point grid ----

namespace {

const char* const PRYL = "tav-wave_out.h5";

// The block after a pass on a user's grid of nx x ny cells at `corner`, ready for the
// PRYL output of the first spectrum.
void pryl_grid(WaveRun& run, int nx, int ny, int corner) {
  corner_grid(run, nx, ny, corner);
  run.w.PRYLFILE = PRYL;
  run.w.itms = 1;
}

// The steps of a dataset of the group "Dataset".
std::vector<std::vector<double>> pryl_steps(const WaveDir& d, const std::string& name) {
  return out_test::steps_of(d.dir / PRYL, "Dataset/" + name);
}

}  // namespace

TEST(WavePryl, cells_go_out_in_the_users_order_and_vectors_in_the_users_axes_at_every_corner) {
  OUT_NEED_H5PY();
  // The working forcing (1, 0) along the user's axes, and the direction 0 of the
  // working grid turned back into the user's frame as the text output leaves it.
  const std::vector<std::pair<double, double>> forcing = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int corner = 0; corner <= 3; ++corner) {
    WaveDir d;
    WaveRun run(d);
    pryl_grid(run, 3, 2, corner);
    GLOBAL& w = run.w;
    w.irs = 1;
    by_user_cell(w, w.H13S, [](int p, int q) { return 10 * p + q; });
    by_user_cell(w, w.T13, [](int p, int q) { return p + 0.5 * q; });
    w.WXRS.fill(1.0f);
    w.WYRS.fill(0.0f);
    w.DMN.fill(0.0f);
    PRYLOUT(*run.m);
    std::vector<double> h, t, rs;
    for (int q = 1; q <= 2; ++q)
      for (int p = 1; p <= 3; ++p) {
        h.push_back(10 * p + q);
        t.push_back(static_cast<float>(p + 0.5 * q));
        rs.push_back(forcing[static_cast<std::size_t>(corner)].first);
        rs.push_back(forcing[static_cast<std::size_t>(corner)].second);
      }
    EXPECT_EQ(pryl_steps(d, "Height"), std::vector<std::vector<double>>{h}) << corner;
    EXPECT_EQ(pryl_steps(d, "Period"), std::vector<std::vector<double>>{t}) << corner;
    EXPECT_EQ(pryl_steps(d, "RadStress"), std::vector<std::vector<double>>{rs}) << corner;
    // "Wave" is the height along the direction: (H, 0) for the direction 0.
    const std::vector<double> wave = pryl_steps(d, "Wave").at(0);
    ASSERT_EQ(wave.size(), 12u);
    EXPECT_EQ(wave[0], h[0]);
    EXPECT_EQ(wave[1], 0.0);
  }
  // Corner 2 writes the working cell (nx, ny) first.
  WaveDir d;
  WaveRun run(d);
  pryl_grid(run, 3, 2, 2);
  run.w.H13S.fill(0.0f);
  run.w.H13S(3, 2) = 7.0f;
  PRYLOUT(*run.m);
  EXPECT_EQ(pryl_steps(d, "Height").at(0).at(0), 7.0);
}

TEST(WavePryl, directions_are_brought_into_the_circle_once_each_way) {
  OUT_NEED_H5PY();
  WaveDir d;
  WaveRun run(d);
  pryl_grid(run, 4, 1, 0);
  GLOBAL& w = run.w;
  const std::vector<float> dmn = {-10.0f, 370.0f, 360.0f, -400.0f};
  for (int i = 1; i <= 4; ++i) w.DMN(i, 1) = dmn[static_cast<std::size_t>(i - 1)];
  w.H13S.fill(2.0f);
  PRYLOUT(*run.m);
  EXPECT_EQ(pryl_steps(d, "Direction"), (std::vector<std::vector<double>>{{350, 10, 360, -40}}));
  // The "Wave" vector follows the corrected direction: 350 degrees.
  const std::vector<double> wave = pryl_steps(d, "Wave").at(0);
  EXPECT_NEAR(wave[0], 2.0 * std::cos(350.0 * M_PI / 180.0), 1e-6);
  EXPECT_NEAR(wave[1], 2.0 * std::sin(350.0 * M_PI / 180.0), 1e-6);
  EXPECT_EQ(WAVE_PRYL_DIRECTION(-99.9f), 360.0f - 99.9f);
}

TEST(WavePryl, a_coupled_cycle_stamps_the_cycles_time_and_adds_the_flows_fields_with_the_reference_time) {
  OUT_NEED_H5PY();
  struct C {
    int corner, bed;
  };
  for (const C& c : std::vector<C>{{0, 1}, {1, 2}, {3, 0}}) {
    WaveDir d;
    WaveRun run(d, RUNMODE_FLOW_WAVE_INLINE);
    pryl_grid(run, 3, 2, c.corner);
    Model& m = *run.m;
    GLOBAL& w = run.w;
    m.steer.STEER_COUNT = 3;
    m.steer.STEER_INTERVAL = 10800.0f;
    m.steer.FLWAV_ZB = c.bed;
    m.flow.REFTIME = 2456293.5;
    w.irs = 1;
    w.ibk = 1;
    w.AZIMUTH = 90.0f;
    w.itms = 3;  // a later cycle appends
    for (int q = 1; q <= 2; ++q)
      for (int p = 1; p <= 3; ++p) {
        w.DEPIN(p, q) = static_cast<float>(p + 3 * q);
        w.ETAIN(p, q) = 0.25f * static_cast<float>(p);
        w.UIN(p, q) = 1.0f;
        w.VIN(p, q) = 0.0f;
      }
    w.D1.fill(-5.0f);  // the computation's depth is not the flow's
    PRYLOUT(m);
    const std::vector<std::string> names = {"Wave", "RadStress", "Height", "Period", "Direction",
                                            "Breaking_Dissipation", "Water_Level", "Currents"};
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back("Dataset/" + n);
    for (const out_test::H5View& v : out_test::h5_datasets(d.dir / PRYL, paths)) {
      EXPECT_EQ(v.at("times"), "6.0") << v.at("path");
      EXPECT_EQ(v.at("attr.Reftime"), "2456293.5") << v.at("path");
    }
    const out_test::H5View cur = out_test::h5_dataset(d.dir / PRYL, "Dataset/Currents");
    EXPECT_EQ(cur.at("attr.DatasetLocationI"), "0");
    EXPECT_EQ(cur.at("attr.DatasetLocationJ"), "4");
    const std::vector<double> uv = pryl_steps(d, "Currents").at(0);
    ASSERT_EQ(uv.size(), 12u);
    for (std::size_t k = 0; k < 6; ++k) {
      EXPECT_NEAR(uv[2 * k], 0.0, 1e-6);
      EXPECT_NEAR(uv[2 * k + 1], 1.0, 1e-6);
    }
    EXPECT_EQ(pryl_steps(d, "Water_Level").at(0), (std::vector<double>{0.25, 0.5, 0.75, 0.25, 0.5, 0.75}));
    const bool depth = out_test::h5_datasets(d.dir / PRYL, {})[0].at("dataset").find("Dataset/Depth") != std::string::npos;
    EXPECT_EQ(depth, c.bed >= 1) << c.corner;
    if (c.bed >= 1) { EXPECT_EQ(pryl_steps(d, "Depth").at(0), (std::vector<double>{4, 5, 6, 7, 8, 9})) << c.corner; }
  }
}

TEST(WavePryl, the_dissipation_of_the_higher_breaking_options_is_written_as_the_break_file_has_it) {
  OUT_NEED_H5PY();
  for (int ibk : {1, 3}) {
    WaveDir d;
    WaveRun run(d);
    pryl_grid(run, 2, 1, 0);
    GLOBAL& w = run.w;
    w.ibk = ibk;
    w.IBR(1, 1) = 0;
    w.IBR(2, 1) = 1;
    w.DISS(1, 1) = -0.5f;
    w.DISS(2, 1) = -2.0f;
    PRYLOUT(*run.m);
    const std::vector<double> want = ibk == 1 ? std::vector<double>{0, 1} : std::vector<double>{-0.5, -2};
    EXPECT_EQ(pryl_steps(d, "Breaking_Dissipation").at(0), want) << ibk;
  }
}

TEST(WavePoints, a_spectrum_goes_out_in_the_input_bins) {
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 3, 3, 2.0f);
  GLOBAL& w = run.w;
  w.SOP.allocate(1, WAVE_MAX_BINS, WAVE_MAX_BINS, 0.0f);
  // Solved frequencies 0.1, 0.2, 0.3 with the values 10 f + d of two directions.
  w.NF = 3;
  w.ND = w.NDIN = 2;
  w.NFIN = 5;
  for (int f = 1; f <= 3; ++f) {
    w.FCN(f) = 0.1f * static_cast<float>(f);
    for (int dd = 1; dd <= 2; ++dd) w.SOP(1, f, dd) = static_cast<float>(10 * f + dd);
  }
  // Below the first, at it, at the last, halfway past it to the last input frequency,
  // and the last input frequency.
  const std::vector<float> in = {0.05f, 0.1f, 0.3f, 0.35f, 0.4f};
  for (int k = 1; k <= 5; ++k) w.FFCN(k) = in[static_cast<std::size_t>(k - 1)];
  std::vector<std::vector<float>> got;
  WAVE_REMAP_SPECTRUM(w, 1, [&](const std::vector<float>& v) { got.push_back(v); });
  const std::vector<std::vector<float>> want = {{0, 0}, {11, 12}, {31, 32}, {15.5f, 16}, {0, 0}};
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t m = 0; m < want.size(); ++m)
    for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(got[m][k], want[m][k], 1e-5f * 32) << m << " " << k;
  // An input frequency that is not a number falls in no interval: zeros, and still
  // one record for each input frequency.
  w.FFCN(3) = std::nanf("");
  got.clear();
  WAVE_REMAP_SPECTRUM(w, 1, [&](const std::vector<float>& v) { got.push_back(v); });
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[2], (std::vector<float>{0, 0}));

  // Seven solved bins of 22.5 degrees for 35 input directions of 5 degrees (fast mode
  // of one pass): each input bin takes the densities of the solved arcs it covers, by
  // the share it covers, so the energy and its mean direction are those solved.
  w.FASTM = 2;
  w.ND = 7;
  w.NDIN = 35;
  w.iview = 0;
  w.DTH = w.pi / 8.0f;
  for (int k = 1; k <= 7; ++k) w.DCM(k) = static_cast<float>(k) * w.DTH - w.halfpi;
  w.NF = w.NFIN = 1;
  w.FCN(1) = w.FFCN(1) = 0.1f;
  for (int dd = 1; dd <= 7; ++dd) w.SOP(1, 1, dd) = static_cast<float>(dd);
  got.clear();
  WAVE_REMAP_SPECTRUM(w, 1, [&](const std::vector<float>& v) { got.push_back(v); });
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 35u);
  EXPECT_NEAR(got[0][0], 0.0f, 1e-6f);    // -85 degrees: beyond the solved arcs (from -78.75)
  EXPECT_NEAR(got[0][1], 0.25f, 1e-5f);   // -80: a quarter of its arc in bin 1
  EXPECT_NEAR(got[0][2], 1.0f, 1e-5f);    // -75: inside bin 1
  EXPECT_NEAR(got[0][15], 3.75f, 1e-5f);  // -10: a quarter in bin 3, the rest in bin 4
  EXPECT_NEAR(got[0][17], 4.0f, 1e-5f);   // 0: inside bin 4
  double e_in = 0.0, c_in = 0.0, s_in = 0.0, e_out = 0.0, c_out = 0.0, s_out = 0.0;
  const double din = 3.14159265358979 / 36.0, ds = 3.14159265358979 / 8.0;
  for (int k = 1; k <= 7; ++k) {
    const double v = w.SOP(1, 1, k) * ds, t = k * ds - 3.14159265358979 / 2.0;
    e_in += v, c_in += v * std::cos(t), s_in += v * std::sin(t);
  }
  for (int dd = 1; dd <= 35; ++dd) {
    const double v = got[0][static_cast<std::size_t>(dd - 1)] * din, t = dd * din - 3.14159265358979 / 2.0;
    e_out += v, c_out += v * std::cos(t), s_out += v * std::sin(t);
  }
  EXPECT_NEAR(e_out, e_in, 1e-5 * e_in);
  EXPECT_NEAR(std::atan2(s_out, c_out), std::atan2(s_in, c_in), 0.005);
}

TEST(WavePoints, nest_spectra_go_to_both_nest_files_alike_with_the_points_header) {
  WaveDir d;
  WaveRun run(d);
  corner_grid(run, 3, 2, 0);
  GLOBAL& w = run.w;
  open_units(run, {{13, "nest.out"}, {14, "nst.dat"}});
  w.SOP.allocate(1, WAVE_MAX_BINS, WAVE_MAX_BINS, 0.0f);
  w.NSTFLAG = 1;
  w.inest = 1;
  w.INEST.allocate(1);
  w.JNEST.allocate(1);
  w.INEST(1) = 2;
  w.JNEST(1) = 1;
  w.kout = 0;
  w.IDATE1 = 0;
  w.IDATE2 = 7;
  w.WSPD = 5.0f;
  w.WDIR = 0.5f;  // radians
  w.IPRPW = 0;
  w.WLEV = 0.25f;
  w.XORIGIN = 100.0f;
  w.YORIGIN = 0.0f;
  w.COSAZ = 0.0f;  // azimuth 90: the user's x axis points north
  w.SINAZ = 1.0f;
  w.T13(2, 1) = 8.0f;
  w.H13(2, 1) = 1.5f;
  w.NF = w.NFIN = 1;
  w.ND = w.NDIN = 35;
  w.FCN(1) = w.FFCN(1) = 0.1f;
  for (int dd = 1; dd <= 35; ++dd) w.SOP(1, 1, dd) = 0.001f * static_cast<float>(dd);
  WAVE_NEST_OUTPUT(*run.m);
  wave_close_all_out(w);
  // The cell centre (15, 5) m from the origin along the grid axes, turned by 90 degrees.
  char head[200];
  std::snprintf(head, sizeof head, "%13d%8.2f%8.2f%8.4f%8.2f%15.2f%15.2f%8.3f\n", 7, 5.0, 0.5 / 0.017453292,
                0.125, 0.25, 95.0, 15.0, 1.5);
  std::string spectrum;
  for (int dd = 1; dd <= 35; ++dd) {
    char b[20];
    std::snprintf(b, sizeof b, " %8.3f", 0.001 * dd);
    spectrum += b;
    if (dd % 17 == 0 || dd == 35) spectrum += "\n";
  }
  EXPECT_EQ(d.get("nest.out"), std::string(head) + spectrum);
  EXPECT_EQ(d.get("nst.dat"), d.get("nest.out"));
  EXPECT_EQ(std::string(head).substr(0, 13), "            7");
}

TEST(WavePoints, save_point_heights_carry_the_mean_flow_rate_over_the_window_before_the_point) {
  WaveDir d;
  WaveRun run(d);
  corner_grid(run, 20, 2, 0);
  GLOBAL& w = run.w;
  open_units(run, {{12, "selhts.out"}});
  w.kout = -3;  // heights only: "spec.out" is not open and must not be written
  w.IJSP.allocate(2, 3);
  const std::vector<std::pair<int, int>> points = {{2, 1}, {5, 2}, {8, 1}};
  for (int k = 1; k <= 3; ++k) {
    w.IJSP(1, k) = points[static_cast<std::size_t>(k - 1)].first;
    w.IJSP(2, k) = points[static_cast<std::size_t>(k - 1)].second;
  }
  // Run-up cells at the first two points; the second point is dry.
  w.NSTR2 = 2;
  w.ISTRUC2.allocate(2);
  w.JSTRUC2.allocate(2);
  w.ISTRUC2(1) = 2;
  w.JSTRUC2(1) = 1;
  w.ISTRUC2(2) = 5;
  w.JSTRUC2(2) = 2;
  w.D1(5, 2) = 0.0f;
  w.H13S.fill(1.0f);
  w.T13.fill(10.0f);
  w.IBR.fill(0);
  w.IBR(2, 1) = 1;
  w.DMN.fill(-20.0f);
  w.SW13.fill(0.5f);
  w.TW13.fill(12.0f);
  w.DW13.fill(10.0f);
  w.SA13.fill(0.25f);
  w.TA13.fill(4.0f);
  w.DA13.fill(-30.0f);
  w.DSSS.fill(0.125f);
  w.IDATE1 = 0;
  w.IDATE2 = 3;
  WAVE_SAVE_POINT_OUTPUT(*run.m);
  wave_close_all_out(w);
  // The window of the first point holds the cells 1 and 2 (near the first column): one
  // not breaking, one breaking.
  const double term = std::pow(9.806, 0.55) * std::pow(10.0, 0.1);
  const double q1 = (0.18 * term + 2.2 * term) / 2.0;
  auto record = [](int i, int j, int ibr, double q) {
    char b[200];
    std::snprintf(b, sizeof b, "%13d %4d %4d%7.3f%6.2f%7.1f %7.2f%6.2f%7.1f %7.2f%6.2f%7.1f%6d%7.3f%7.2f\n", 3, i,
                  j, 1.0, 10.0, -20.0, 0.5, 12.0, 10.0, 0.25, 4.0, -30.0, ibr, 0.125, q);
    return std::string(b);
  };
  EXPECT_EQ(d.get("selhts.out"), record(2, 1, 1, q1) + record(5, 2, 0, 0.0) + record(8, 1, 0, 0.0));
  EXPECT_FALSE(d.has("spec.out"));
}

TEST(WavePoints, the_point_grid_interpolates_between_cell_centres_in_the_world_frame) {
  WaveDir d;
  WaveRun run(d);
  corner_grid(run, 4, 3, 0);
  GLOBAL& w = run.w;
  w.DVARX.fill(10.0f);
  w.DVARY.fill(10.0f);
  w.AZIMUTH = 30.0f;
  w.XORIGIN = 1000.0f;
  w.YORIGIN = 2000.0f;
  // Height and period linear in the grid coordinates of the cell centres (5, 15, ...).
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 4; ++i) {
      const float x = 10.0f * static_cast<float>(i) - 5.0f, y = 10.0f * static_cast<float>(j) - 5.0f;
      w.H13S(i, j) = 1.0f + 0.1f * x + 0.2f * y;
      w.T13(i, j) = 5.0f + 0.04f * x;
      w.DMN(i, j) = 0.0f;
    }
  w.IDATE1 = 0;
  w.IDATE2 = 4;
  const double a = 30.0 * M_PI / 180.0;
  // The world point of grid coordinates (xr, yr), as the corner of a one-point grid of
  // spacing 1 m.
  auto simgrid = [&](double xr, double yr) {
    const double x = 1000.0 + xr * std::cos(a) - yr * std::sin(a), y = 2000.0 + xr * std::sin(a) + yr * std::cos(a);
    char b[120];
    std::snprintf(b, sizeof b, "%.6f %.6f 0\n1 1 1.0\n", x - 0.5, y - 0.5);
    d.put("simgrid.dat", b);
    return std::pair<double, double>{x, y};
  };
  std::string want;
  auto expect = [&](std::pair<double, double> p, double h, double t, double dir) {
    char b[120];
    std::snprintf(b, sizeof b, "       4\n%12.3f%12.3f%7.2f%7.1f%7.1f\n", p.first, p.second, h, t, dir);
    want += b;
  };
  // Between the centres: H = 1 + 1.2 + 2.6, T = 5 + 0.48, the direction the azimuth.
  expect(simgrid(12.0, 13.0), 4.8, 5.48, 30.0);
  WAVE_POINT_GRID_OUTPUT(*run.m);
  // Outside: the last cell (4, 3).
  expect(simgrid(100.0, 100.0), 1.0 + 3.5 + 5.0, 5.0 + 1.4, 30.0);
  WAVE_POINT_GRID_OUTPUT(*run.m);
  // Four dry corners.
  for (int i : {1, 2})
    for (int j : {1, 2}) {
      w.H13S(i, j) = 0.0f;
      w.T13(i, j) = 1.0f;
    }
  expect(simgrid(12.0, 13.0), 0.0, 1.0, 0.0);
  WAVE_POINT_GRID_OUTPUT(*run.m);
  // The first pass of two reads the file and writes nothing.
  w.NPASS = 1;
  WAVE_POINT_GRID_OUTPUT(*run.m);
  wave_close_all_out(w);
  EXPECT_EQ(d.get("wave.pts"), want);
}
