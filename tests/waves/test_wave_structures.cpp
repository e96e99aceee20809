// Structures in the wave model: the structure file and its lists, the structure cells
// of each spectrum, and in the march the breakwater transmission, the bottom mounds,
// the run-up and overtopping, and the backward reflection sweep on the reversed grid.
#include <cmath>

#include "waves/wave_march_fixtures.h"
#include "waves/wave_orient.h"

using namespace wave_test;

namespace {

constexpr int UNIT_STRUC = 23;

// The structure file `text` read by the set-up's structure stage on a grid of ni x nj
// cells, `depth` below a water level `level` everywhere.
void read_structures(WaveRun& run, const WaveDir& d, const std::string& text, int ni = 6, int nj = 5,
                     float depth = 2.0f, float level = 0.0f) {
  GLOBAL& w = run.w;
  small_grid(run, ni, nj, depth + level);
  w.ETAL.fill(level);
  d.put("case.struct", text);
  w.STRUCFILE = (d.dir / "case.struct").string();
  ASSERT_TRUE(wave_open_in(w, UNIT_STRUC, w.STRUCFILE));
  w.STRUCT_OPEN = true;
  WAVE_STRUCTURE_INPUT(*run.m);
}

std::string records(const std::vector<std::string>& lines) {
  std::string t = std::to_string(lines.size()) + "\n";
  for (const std::string& l : lines) t += l + "\n";
  return t;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Structure file

TEST(WaveStructures, each_kind_of_record_goes_to_its_list_and_changes_its_cell_as_it_should) {
  WaveDir d;
  WaveRun run(d);
  // Depth 2.5 m below a level of 0.5 m: DEP0 = 3.0 m everywhere but where set below.
  const std::string text = records({
      "3 4 1",            // land, no depth given: -10 m
      "2 2 1 -0.5",       // a reef at 0.5 m above datum
      "4 1 3 4.0",        // a draft deeper than the cell: dropped
      "4 2 3 0.04",       // a draft below 0.05 m: dropped
      "4 3 3 1.0",        // a floating breakwater of 1 m draft
      "5 1 6 2.0",        // porous: deeper than the cell (3 m): the cell stays 3 m, plus the level
      "5 2 6 4.0",        // porous: the cell becomes 4 m, plus the level
      "6 1 4 1.0",        // a mound crest 1 m above datum: 0.5 m above the water
      "6 2 5",            // a mound whose crest is the bed
      "1 5 2 -1",         // a run-up cell at its own height
      "2 5 2 0.6",        // a run-up cell 0.6 m above datum: 0.1 m above the water
      "3 0 1",            // j = 0: skipped
  });
  read_structures(run, d, text, 6, 5, 2.5f, 0.5f);
  const GLOBAL& w = run.w;
  EXPECT_EQ(w.NSTR1, 2);
  EXPECT_FLOAT_EQ(w.DEP0(3, 4), -10.0f);
  EXPECT_FLOAT_EQ(w.DEP0(2, 2), -0.5f);
  EXPECT_FLOAT_EQ(w.DSTRUC1(1), -10.0f);
  ASSERT_EQ(w.NSTR3, 3);
  EXPECT_EQ(w.ISTRUC3(1), 4);
  EXPECT_EQ(w.JSTRUC3(1), 3);
  EXPECT_EQ(w.K3(1), 3);
  EXPECT_FLOAT_EQ(w.DEP0(4, 3), 3.0f);
  EXPECT_FLOAT_EQ(w.DEP0(5, 1), 3.5f);
  EXPECT_FLOAT_EQ(w.DSTRUC33(2), 3.0f);
  EXPECT_FLOAT_EQ(w.DEP0(5, 2), 4.5f);
  EXPECT_FLOAT_EQ(w.DSTRUC33(3), 3.0f);
  ASSERT_EQ(w.NSTR4, 2);
  EXPECT_FLOAT_EQ(w.DEP0(6, 1), -0.5f);
  EXPECT_FLOAT_EQ(w.DSTRUC44(1), 1.0f);
  EXPECT_FLOAT_EQ(w.DEP0(6, 2), 3.0f);
  EXPECT_FLOAT_EQ(w.DSTRUC44(2), -2.5f);  // the bed, 2.5 m below datum
  EXPECT_EQ(w.K4(2), 5);
  ASSERT_EQ(w.NSTR2, 2);
  EXPECT_FLOAT_EQ(w.DSTRUC2(1), -3.0f);
  EXPECT_FLOAT_EQ(w.DEP0(1, 5), 3.0f);
  EXPECT_NEAR(w.DSTRUC2(2), 0.1f, 1e-6f);
  EXPECT_NEAR(w.DEP0(2, 5), -0.1f, 1e-6f);
  EXPECT_EQ(w.irs, 2);  // run-up cells need the set-up
  // The summaries.
  for (const char* line : {" *** Land/reef/trench feature ***\n", " Total Struc 1 Cell(s)=           2\n",
                           " *** Wave run-up calculation ***\n", " Total Struc 2 Cell(s)=             2\n",
                           " *** Floating Breakwater ***\n", " Total Struc 3 Cell(s)=           1\n",
                           " *** Flexible Porous Breakwater ***\n", " Total Struc 6 Cell(s)=           2\n",
                           " *** Bottom-mound Breakwater ***\n", " Total Struc 4/5 Cell(s)=           2\n"})
    EXPECT_NE(run.screen().find(line), std::string::npos) << line << run.screen();
  EXPECT_EQ(run.screen().find("Normal Permeable"), std::string::npos);
}

TEST(WaveStructures, run_up_cells_are_found_on_the_land_of_the_grid_when_the_options_ask) {
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 5, 4, 2.0f);
  GLOBAL& w = run.w;
  w.irunup = 1;
  w.DMIN = -5.0f;
  w.ETAL.fill(0.0f);
  // Land in the last two columns: -1 m, and beyond the reach of run-up -5 m.
  for (int j = 1; j <= 4; ++j) {
    w.DEP0(4, j) = -1.0f;
    w.DEP0(5, j) = -5.0f;
  }
  w.DEP0(3, 2) = 0.04f;  // shallower than 0.05 m
  d.put("case.struct", records({"1 1 2 3.0"}));  // not read in this mode
  w.STRUCFILE = (d.dir / "case.struct").string();
  ASSERT_TRUE(wave_open_in(w, UNIT_STRUC, w.STRUCFILE));
  w.STRUCT_OPEN = true;
  WAVE_STRUCTURE_INPUT(*run.m);
  ASSERT_EQ(w.NSTR2, 5);
  // In scan order: j outer, i inner.
  EXPECT_EQ(w.ISTRUC2(1), 4);
  EXPECT_EQ(w.JSTRUC2(1), 1);
  EXPECT_EQ(w.ISTRUC2(2), 3);
  EXPECT_EQ(w.JSTRUC2(2), 2);
  EXPECT_FLOAT_EQ(w.DSTRUC2(2), -0.04f);
  EXPECT_FLOAT_EQ(w.DSTRUC2(1), 1.0f);
  EXPECT_FLOAT_EQ(w.DEP0(1, 1), 2.0f);
  EXPECT_TRUE(run.said(" *** Automatic Runup trigger ***\n"));

  // Without land on the grid the file's run-up cells are used.
  WaveDir d2;
  WaveRun run2(d2);
  run2.w.irunup = 1;
  read_structures(run2, d2, records({"1 1 2 3.0"}));
  EXPECT_EQ(run2.w.NSTR2, 1);
  EXPECT_FALSE(run2.said("Automatic Runup"));
}

TEST(WaveStructures, a_record_outside_the_grid_is_skipped_and_a_full_list_stops_naming_the_file) {
  {
    WaveDir d;
    WaveRun run(d);
    EXPECT_FALSE(run.stops([&] { read_structures(run, d, records({"2 2 1", "7 2 1", "3 2 1"})); }));
    EXPECT_TRUE(run.said("WARNING: A structure cell lies outside the grid: i = 7, j = 2")) << run.screen();
    EXPECT_TRUE(run.said("case.struct"));
    EXPECT_TRUE(run.said("Record 2, line 3"));
    EXPECT_EQ(run.w.NSTR1, 2);  // the records inside
  }
  {
    WaveDir d;
    WaveRun run(d);
    std::vector<std::string> many(WAVE_MAX_STRUCT + 1, "2 2 1");
    EXPECT_TRUE(run.stops([&] { read_structures(run, d, records(many)); }));
    EXPECT_TRUE(run.said("More land, reef and trench cells in the structure file than the model holds (4000)"));
    EXPECT_TRUE(run.said("case.struct"));
  }
  {
    // A record that is no number ends the list, with a warning.
    WaveDir d;
    WaveRun run(d);
    read_structures(run, d, records({"2 2 1", "x 3 1", "3 3 1"}));
    EXPECT_EQ(run.w.NSTR1, 1);
    EXPECT_TRUE(run.said("WARNING: A structure record cannot be read")) << run.screen();
  }
}

TEST(WaveStructures, a_depth_refresh_keeps_every_structure_of_the_file) {
  WaveDir d;
  WaveRun run(d, RUNMODE_FLOW_WAVE_INLINE);
  read_structures(run, d, records({"3 4 1", "4 3 6 4.0", "6 1 4 1.0", "2 5 2 0.6"}), 6, 5, 2.5f, 0.5f);
  GLOBAL& w = run.w;
  // The coupling's depth and a new level of 0.2 m.
  w.DEPIN.fill(2.5f);
  w.ETAIN.fill(0.2f);
  WAVE_DEPTH_REFRESH(*run.m);
  EXPECT_FLOAT_EQ(w.DEP0(1, 1), 2.7f);
  EXPECT_FLOAT_EQ(w.DEP0(3, 4), -10.0f);
  EXPECT_FLOAT_EQ(w.DEP0(4, 3), 4.2f);           // porous: at least 4 m, plus the new level
  EXPECT_FLOAT_EQ(w.DSTRUC33R(1), 2.7f);
  EXPECT_FLOAT_EQ(w.DEP0(6, 1), 0.2f - 1.0f);    // the water over the crest at the new level
  EXPECT_NEAR(w.DSTRUC2(1), 0.4f, 1e-6f);        // 0.6 m above datum, 0.4 m above the water
  EXPECT_NEAR(w.DEP0(2, 5), -0.4f, 1e-6f);
}

// ---------------------------------------------------------------------------------
// Structure cells per spectrum

TEST(WaveStructures, a_mound_takes_the_water_over_its_crest_and_the_first_structure_row_is_found) {
  struct C {
    const char* what;
    bool runup;       // the mound cell is also a run-up cell
    float d1;
  };
  for (const C& c : std::vector<C>{{"an emergent crest stays a little wet", false, 0.01f},
                                   {"unless it is a run-up cell", true, -0.3f}}) {
    WaveDir d;
    WaveRun run(d);
    small_grid(run, 12, 5, 3.0f);
    GLOBAL& w = run.w;
    w.ETAL.fill(0.2f);
    w.ETA.fill(-5.0f);  // a set-up an earlier march left: not the water level
    w.WLEV = 0.5f;
    w.NSTR4 = 1;
    w.ISTRUC4(1) = 11;
    w.JSTRUC4(1) = 3;
    w.DSTRUC44(1) = 1.0f;
    w.K4(1) = 4;
    if (c.runup) {
      w.NSTR2 = 1;
      w.ISTRUC2(1) = 11;
      w.JSTRUC2(1) = 3;
    }
    w.ISTRROW = 10000;
    WAVE_WORKING_GRID(*run.m);
    WAVE_STRUCTURE_CELLS(*run.m);
    EXPECT_FLOAT_EQ(w.DSTRUC4(1), -0.3f) << c.what;
    EXPECT_FLOAT_EQ(w.D1(11, 3), c.d1) << c.what;
    EXPECT_EQ(w.ISTRROW, 10) << c.what;
  }
  // No structures: 9999.
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 6, 5, 3.0f);
  run.w.ISTRROW = 10000;
  WAVE_WORKING_GRID(*run.m);
  WAVE_STRUCTURE_CELLS(*run.m);
  EXPECT_EQ(run.w.ISTRROW, 9999);
}

TEST(WaveStructures, every_corner_puts_each_structure_and_run_up_cell_at_one_physical_cell) {
  const int ni = 6, nj = 4;
  for (int corner = 0; corner <= 3; ++corner) {
    WaveDir d;
    WaveRun run(d);
    small_grid(run, ni, nj, 3.0f);
    GLOBAL& w = run.w;
    w.ETAL.fill(0.0f);
    w.IORIG = corner;
    w.NSTR4 = 1;
    w.ISTRUC4(1) = 2;
    w.JSTRUC4(1) = 3;
    w.DSTRUC44(1) = -1.25f;  // 1.25 m of water over the crest
    w.NSTR2 = 2;
    w.ISTRUC2(1) = 5;
    w.JSTRUC2(1) = 1;
    w.ISTRUC2(2) = 5;
    w.JSTRUC2(2) = 1;  // listed twice
    w.NSTR3 = 1;
    w.ISTRUC3(1) = 4;
    w.JSTRUC3(1) = 4;
    w.K3(1) = 7;
    w.DSTRUC33R(1) = 3.0f;
    w.WLEV = 0.4f;
    WAVE_WORKING_GRID(*run.m);
    for (int pass = 1; pass <= 2; ++pass) WAVE_STRUCTURE_CELLS(*run.m);
    // The per-spectrum depth without the breakwater does not accumulate levels.
    EXPECT_FLOAT_EQ(w.DSTRUC33(1), 3.4f) << corner;
    const WaveCell mound = WAVE_WORKING_CELL(corner, ni, nj, 2, 3);
    EXPECT_FLOAT_EQ(w.D1(mound.i, mound.j), 0.4f + 1.25f) << corner;
    for (int j = 1; j <= w.NJ; ++j)
      for (int i = 1; i <= w.NI; ++i) {
        const WaveCell p = WAVE_INPUT_CELL(corner, ni, nj, i, j);
        const bool runup = p.i == 5 && p.j == 1;
        EXPECT_EQ(w.IRUNUP(i, j), runup ? 1 : 0) << corner << " " << i << "," << j;
        if (runup) {
          EXPECT_EQ(w.NXRUNUP(1), 2);
        }
        if (p.i != 2 || p.j != 3) {
          EXPECT_FLOAT_EQ(w.D1(i, j), 3.4f);
        }
      }
  }
}

TEST(WaveStructures, the_mound_at_the_first_cell_of_a_half_turned_grid_sees_no_fall) {
  WaveDir d;
  WaveRun run(d);
  small_grid(run, 6, 4, 3.0f);
  GLOBAL& w = run.w;
  // The level falls toward low i: seen from corner 2 the down-wave side of cell (1, q)
  // is the cell itself.
  for (int j = 1; j <= 4; ++j)
    for (int i = 1; i <= 6; ++i) w.ETAL(i, j) = 0.1f * static_cast<float>(i);
  w.NSTR4 = 2;
  w.ISTRUC4(1) = 1, w.JSTRUC4(1) = 2, w.DSTRUC44(1) = -2.0f;
  w.ISTRUC4(2) = 3, w.JSTRUC4(2) = 2, w.DSTRUC44(2) = -2.0f;
  w.IORIG = 2;
  WAVE_WORKING_GRID(*run.m);
  WAVE_STRUCTURE_CELLS(*run.m);
  EXPECT_EQ(w.KSTRUC4(1), 0);
  EXPECT_EQ(w.KSTRUC4(2), 1);  // from 0.3 to 0.2 m down-wave
}

// ---------------------------------------------------------------------------------
// Transmission at breakwaters

TEST(WaveStructures, breakwaters_pass_the_energy_of_their_transmission_factor) {
  struct C {
    const char* what;
    int kind, r;
    float value;     // draft, or depth without the breakwater
    float h;         // depth of the cell
    float k;         // wave number
    float prev;      // height of the previous row
    float now;       // height of the cell before
    double factor;   // expected F
  };
  const double kt6 = 0.64 * std::pow(0.1, 0.31) + 0.4 * 0.5 / 1.01;  // about 0.511
  const std::vector<C> cases = {
      {"floating, deep: about 1 + (k B)^2", 3, 3, 1.0f, 30.0f, 1.0f, 1.0f, 1.0f,
       1.0 + std::pow(10.0 * std::tanh(10.0), 2.0)},
      {"flexible porous", 6, 3, 0.5f, 3.0f, 0.1f, 1.0f, 0.8f, 1.0 / (kt6 * kt6)},
      {"flexible porous, higher than 0.9 of the height arriving", 6, 3, 0.5f, 3.0f, 0.1f, 1.0f, 1.0f,
       1.25 * std::pow(1.0 / 1.01, 2.0)},
      {"normal permeable, higher than 1.01 of the height arriving", 7, 3, 0.5f, 3.0f, 0.1f, 1.0f, 1.2f,
       1.5 * std::pow(1.2 / 1.01, 2.0)},
      {"permeable on the sea boundary meets the incident height (Hs 1 m)", 6, 1, 0.5f, 3.0f, 0.1f, 0.0f, 0.8f,
       1.0 / (kt6 * kt6)},
  };
  for (const C& c : cases) {
    MarchRun mc(5, 5, [&](int, int) { return c.h; });
    GLOBAL& w = mc.w;
    w.NSTR3 = 1;
    w.ISTRUC3(1) = c.r;
    w.JSTRUC3(1) = 3;
    w.K3(1) = c.kind;
    w.DSTRUC3(1) = c.value;
    w.DSTRUC33(1) = c.value;
    w.WK2.fill(c.k);
    w.T13.fill(10.0f);
    w.H13.fill(c.prev);
    const float e = (c.now / 4.0f) * (c.now / 4.0f);
    for (int j = 1; j <= 5; ++j) {
      w.SJ(j) = e;
      for (int dd = 1; dd <= w.ND; ++dd) w.SI(j, 1, dd) = dd == 3 ? e : 0.0f;
    }
    WAVE_ROW_TRANSMISSION(mc.m, c.r);
    EXPECT_NEAR(w.SJ(3), e / c.factor, 1e-5 * e / c.factor) << c.what;
    EXPECT_NEAR(w.SI(3, 1, 3), e / c.factor, 1e-5 * e / c.factor) << c.what;
    EXPECT_FLOAT_EQ(w.SJ(2), e) << c.what;
    EXPECT_EQ(w.IFLOAT, c.kind == 3 ? 1 : 0) << c.what;
  }
}

TEST(WaveStructures, a_floating_breakwater_across_a_flat_bed_passes_the_height_of_its_factor) {
  // 10 s waves over 6 m, a row of cells 10 m wide with a draft of 1.5 m.
  MarchRun mc(12, 7, [](int, int) { return 6.0f; }, 0.5f);
  GLOBAL& w = mc.w;
  w.NSTR3 = 7;
  for (int j = 1; j <= 7; ++j) {
    w.ISTRUC3(j) = 5;
    w.JSTRUC3(j) = j;
    w.K3(j) = 3;
    w.DSTRUC3(j) = 1.5f;
  }
  StandIn calc;
  WAVE_MARCH(mc.m, w.I0, calc.solver());
  const double k = linear_k(0.1, 6.0);
  const double a = k * 10.0 * std::sinh(k * 6.0) / std::cosh(k * 4.5);
  const double ratio = 1.0 / std::sqrt(1.0 + a * a);
  EXPECT_NEAR(ratio, 0.92, 0.005);
  for (int j = 1; j <= 7; ++j) EXPECT_NEAR(w.H13(8, j) / w.H13(4, j), ratio, 1e-3 * ratio) << j;
}

// ---------------------------------------------------------------------------------
// Bottom mounds

TEST(WaveStructures, a_mound_in_the_next_row_takes_the_depth_the_waves_give_it) {
  struct C {
    const char* what;
    int kind;
    float d;         // depth over the crest (0.01: emergent)
    float s;         // for an emergent crest: DSTRUC4 + ETA
    float expect;
  };
  const std::vector<C> cases = {
      {"submerged, 2 m under a 1 m wave", 4, 2.0f, 0.0f, 2.125f},
      {"submerged, 0.4 m under a 1 m wave", 4, 0.4f, 0.0f, 0.9f},
      {"emergent, 0.5 m above the set-up", 4, 0.01f, -0.5f, 0.39f},
      {"emergent, 1.2 m above the set-up", 4, 0.01f, -1.2f, 1.0f / 5.0f / (1.2f / 1.01f)},
      {"emergent type 5, 1.2 m above", 5, 0.01f, -1.2f, 1.0f / 20.0f / (1.2f / 1.01f)},
  };
  for (const C& c : cases) {
    MarchRun mc(40, 5, [](int, int) { return 3.0f; });
    GLOBAL& w = mc.w;
    w.NSTR4 = 1;
    w.ISTRUC4(1) = 4;
    w.JSTRUC4(1) = 3;
    w.K4(1) = c.kind;
    w.DSTRUC4(1) = c.s;
    w.ETA.fill(0.0f);
    w.H13(3, 3) = 1.0f;
    w.D1(4, 3) = c.d;
    // Behind the mound a dry flat (the floor 0.01) of 35 rows.
    for (int r = 5; r <= 39; ++r) w.D1(r, 3) = 0.01f;
    WAVE_ROW_LAST_AND_MOUNDS(mc.m, 3);
    EXPECT_NEAR(w.D1(4, 3), c.expect, 1e-5f) << c.what;
    EXPECT_FLOAT_EQ(w.DEP(4, 4), w.DEP(4, 3)) << c.what;
    const float d5 = c.d == 0.01f ? 0.01f : c.expect;  // a submerged mound deepens the cell behind it
    EXPECT_NEAR(w.DEP(4, 3), 0.5f * (w.D1(4, 3) + d5), 1e-6f) << c.what;
    if (c.d == 0.01f) {
      // The flat behind takes a share of the height, never more than the mound, for 30 rows.
      const float behind = std::min((c.kind == 4 ? 0.38f : 0.27f) * 1.0f, w.D1(4, 3));
      EXPECT_FLOAT_EQ(w.D1(5, 3), behind) << c.what;
      EXPECT_FLOAT_EQ(w.D1(34, 3), behind) << c.what;
      EXPECT_FLOAT_EQ(w.D1(35, 3), 0.01f) << c.what;
    }
    EXPECT_FLOAT_EQ(w.D1(4, 2), 3.0f);
  }
}

TEST(WaveStructures, the_last_row_and_the_first_take_the_set_up_of_their_neighbours) {
  MarchRun mc(6, 5, [](int i, int j) { return i == 6 && j == 2 ? 0.5f : 2.0f; });
  GLOBAL& w = mc.w;
  w.ETA.fill(0.0f);
  for (int j = 1; j <= 5; ++j) {
    w.ETA(2, j) = 0.02f;
    w.ETA(5, j) = 0.03f;
  }
  w.irs = 1;
  WAVE_ROW_LAST_AND_MOUNDS(mc.m, 6);
  EXPECT_FLOAT_EQ(w.ETA(6, 3), 0.0f);
  w.irs = 2;
  WAVE_ROW_LAST_AND_MOUNDS(mc.m, 6);
  EXPECT_FLOAT_EQ(w.ETA(6, 3), 0.03f);
  EXPECT_FLOAT_EQ(w.ETA(6, 2), 0.0f);  // not deeper than 1 m
  EXPECT_FLOAT_EQ(w.ETA(1, 3), 0.02f);
}

// ---------------------------------------------------------------------------------
// Run-up

namespace {

// A row i = 5 in front of a row of run-up cells (row 6) across the grid of 5 cells,
// the cells of height `hgt` with the water level `wlev`; behind them a dry flat of
// depth `top` up to row 40.
struct RunUpCase {
  MarchRun mc;
  GLOBAL& w;
  RunUpCase(float d_prev, float d_now, float hgt, float wlev, float top)
      : mc(45, 5, [&](int i, int) { return i <= 4 ? d_prev : i == 5 ? d_now : i <= 40 ? top : 3.0f; }),
        w(mc.w) {
    w.ETA.fill(0.0f);
    w.WLEV = wlev;
    w.TP = 3.0f;
    w.NSTR2 = 5;
    for (int j = 1; j <= 5; ++j) {
      w.ISTRUC2(j) = 6;
      w.JSTRUC2(j) = j;
      w.DSTRUC2(j) = hgt;
    }
    WAVE_RUNUP_MAP(w);
    w.H13.fill(1.0f);
    w.HSK.fill(1.0f);
    w.H13A.fill(1.0f);
    w.H13B.fill(1.0f);
    w.ASLOP.fill(1.0f);
  }
  void run() { WAVE_ROW_RUNUP(mc.m, 5); }
};

}  // namespace

TEST(WaveStructures, a_set_up_above_the_crest_floods_the_cell_and_the_flat_top_behind_for_30_rows) {
  // Set-up 0.1 m in front, a = (1.0 - 0.5 - 0.1 + 0.6) / 5 = 0.2: 0.3 m at the cell, over a
  // crest 0.6 m above datum at a level of 0.5 m.
  RunUpCase c(1.0f, 0.5f, 0.6f, 0.5f, -0.1f);
  for (int j = 1; j <= 5; ++j) c.w.ETA(4, j) = 0.1f;
  c.run();
  GLOBAL& w = c.w;
  EXPECT_NEAR(w.D1(6, 3), 0.2f, 1e-6f);
  for (int r = 7; r <= 36; ++r) {
    EXPECT_NEAR(w.D1(r, 3), 0.2f, 1e-6f) << r;
    EXPECT_EQ(w.IJB(r, 3), 1) << r;
  }
  EXPECT_FLOAT_EQ(w.D1(37, 3), -0.1f);  // 30 rows at the most
  // The set-up halves as the flat floods.
  EXPECT_NEAR(w.ETA(5, 3), 0.15f, 1e-6f);
  // The slope 0.05 toward the structure: 34 s^2.8 + 0.299.
  EXPECT_NEAR(w.ASLOP(3), 34.0f * std::pow(0.05f, 2.8f) + 0.299f, 1e-6f);
}

TEST(WaveStructures, a_run_up_below_the_crest_wets_the_cell_alone) {
  // Set-up 0.2 m at the cell, no level, a crest of 0.3 m: x = 0.4 - 0.3 = 0.1.
  RunUpCase c(0.7f, 0.5f, 0.3f, 0.0f, -0.1f);
  c.run();
  GLOBAL& w = c.w;
  EXPECT_NEAR(w.D1(6, 3), 0.5f * (0.5f + 0.1f), 1e-6f);
  EXPECT_EQ(w.IJB(6, 3), 1);
  EXPECT_FLOAT_EQ(w.D1(7, 3), -0.1f);
}

TEST(WaveStructures, the_run_up_height_follows_the_slope_and_the_period) {
  struct C {
    const char* what;
    float d_prev;   // with d_now 0.5 m and rows 10 m apart: slope (d_prev - 0.5) / 10
    float tp;
    bool overtops;
    float aslop;
  };
  // HSK 0.1 m: R = 0.23 m, times 1 + 1.5 tanh(TP - 3), about 2.5, above 3 s. The set-up
  // at the cell is 0.3 m: e4 + (d_prev - e4 + 0.4) / 5 with e4 the set-up in front.
  const std::vector<C> cases = {
      {"a slope of 0.3: no slope factor, TP 3 s: the set-up exceeds the run-up", 3.5f, 3.0f, false, 0.99999f},
      {"a slope of 0.3, TP 10 s: a run-up of 2.5 x 0.23 m overtops", 3.5f, 10.0f, true, 0.99999f},
      {"a slope of 0.1: the factor 0.353 holds the run-up below the set-up", 1.5f, 10.0f, false, 0.353f},
      {"a bed rising away from the structure", 0.4f, 10.0f, true, 0.99999f},
  };
  for (const C& k : cases) {
    RunUpCase c(k.d_prev, 0.5f, 0.4f, 0.0f, -0.1f);
    GLOBAL& w = c.w;
    const float e4 = (0.3f - (k.d_prev + 0.4f) / 5.0f) / 0.8f;
    for (int j = 1; j <= 5; ++j) w.ETA(4, j) = e4;
    w.HSK.fill(0.1f);
    w.H13A.fill(0.0f);
    w.H13B.fill(10.0f);
    w.TP = k.tp;
    c.run();
    EXPECT_NEAR(w.ASLOP(3), k.aslop, 5e-4f) << k.what;
    EXPECT_EQ(w.IJB(6, 3), k.overtops ? 1 : 0) << k.what;
  }
}

TEST(WaveStructures, a_height_growing_toward_a_run_up_cell_is_held_to_1_1_times_the_row_before) {
  RunUpCase c(0.7f, 0.5f, 5.0f, 0.0f, -0.1f);
  GLOBAL& w = c.w;
  for (int j = 1; j <= 5; ++j) {
    w.H13(4, j) = 1.0f;
    w.H13(5, j) = 1.2f;
    w.SJ(j) = 0.09f;
  }
  c.run();
  EXPECT_NEAR(w.H13(5, 3), 1.1f, 1e-6f);
  EXPECT_NEAR(w.SJ(3), 0.09f / 1.44f, 1e-7f);
}

TEST(WaveStructures, a_run_up_cell_out_of_reach_of_the_waves_changes_nothing) {
  // The cell is 2 m deep, more than half the 1 m waves.
  RunUpCase c(0.7f, 0.5f, 0.3f, 0.0f, 2.0f);
  c.run();
  EXPECT_FLOAT_EQ(c.w.D1(6, 3), 2.0f);
  EXPECT_FLOAT_EQ(c.w.ETA(5, 3), 0.0f);
  EXPECT_FLOAT_EQ(c.w.ASLOP(3), 1.0f);
}

// ---------------------------------------------------------------------------------
// Grid reversal and the backward sweep

TEST(WaveStructures, the_reversal_mirrors_the_cell_codes_of_the_march_direction) {
  struct C {
    int t, next;    // code of the cell and of the next row's cell
    bool listed;    // the cell reflects backward
    int expect;
  };
  const std::vector<C> cases = {
      {1, 0, false, 8}, {1, 1, false, 1}, {1, 0, true, 1}, {3, 0, false, 9}, {4, 6, false, 6}, {4, 5, false, 4},
      {5, 0, false, 7}, {5, 0, true, 5},  {6, 1, false, 4}, {7, 1, false, 5}, {8, 1, false, 1}, {9, 1, false, 3},
      {0, 1, false, 0}, {-1, 1, false, -1},
  };
  for (const C& c : cases) {
    MarchRun mc(5, 5, [](int, int) { return 3.0f; });
    GLOBAL& w = mc.w;
    w.IJB(2, 3) = c.t;
    w.IJB(3, 3) = c.next;
    w.NKCR = c.listed ? 1 : 0;
    w.KCR(1, 1) = 2;
    w.KCR(2, 1) = 3;
    WAVE_MARCH_RESET(mc.m);
    WAVE_GRID_REVERSE(w);
    EXPECT_EQ(w.IJB(4, 3), c.expect) << c.t << " " << c.next << " " << c.listed;
  }
}

TEST(WaveStructures, the_reversal_turns_rows_and_currents_and_the_restore_puts_depth_and_spacing_back) {
  for (int ni : {5, 6}) {
    MarchRun mc(ni, 4, [](int i, int j) { return static_cast<float>(10 * i + j); });
    GLOBAL& w = mc.w;
    for (int i = 1; i <= ni; ++i) {
      w.DVARX(i) = static_cast<float>(i);
      for (int j = 1; j <= 4; ++j) {
        w.U(i, j) = w.U1(i, j) = static_cast<float>(i);
        w.V(i, j) = static_cast<float>(i);
        w.H13R(i, j) = static_cast<float>(i);
      }
    }
    w.iaref = 1;
    w.NKR = 1;
    w.KR(1, 1) = 2;
    w.YANGL(1) = 30.0f;
    WAVE_MARCH_RESET(mc.m);
    // The last row's saved code beyond the grid is open water; column 1 and NJ stay edges.
    WAVE_GRID_REVERSE(w);
    for (int i = 1; i <= ni; ++i) {
      const int ir = ni + 1 - i;
      EXPECT_FLOAT_EQ(w.DVARX(i), static_cast<float>(ir)) << ni;
      EXPECT_FLOAT_EQ(w.D1(i, 2), static_cast<float>(10 * ir + 2)) << ni;
      EXPECT_FLOAT_EQ(w.U(i, 2), -static_cast<float>(ir)) << ni;
      EXPECT_FLOAT_EQ(w.U1(i, 2), -static_cast<float>(ir)) << ni;
      EXPECT_FLOAT_EQ(w.V(i, 2), static_cast<float>(ir)) << ni;
      EXPECT_EQ(w.IJB(i, 1), 2);
    }
    EXPECT_EQ(w.IJB(1, 2), 1);  // the former last row
    EXPECT_FLOAT_EQ(w.HSB(2), w.H13R(1, 2));
    EXPECT_FLOAT_EQ(w.DEP(ni + 1, 2), w.DEP(ni, 2));
    EXPECT_EQ(w.KR(1, 1), ni - 1);
    EXPECT_FLOAT_EQ(w.YANGL(1), -30.0f);
    WAVE_GRID_RESTORE(w);
    for (int i = 1; i <= ni; ++i) {
      EXPECT_FLOAT_EQ(w.DVARX(i), static_cast<float>(i)) << ni;
      EXPECT_FLOAT_EQ(w.D1(i, 2), static_cast<float>(10 * i + 2)) << ni;
    }
  }
}

namespace {

// A grid of ni rows of 7 cells, wet to row `wall` and dry behind it, with the backward
// reflection cells of the wall listed and the coefficient arkr.
void walled_sea(WaveRun& run, int ni, int wall, float arkr, const std::function<float(int i)>& depth) {
  march_grid(run, ni, 7, [&](int i, int) { return i <= wall ? depth(i) : 0.0f; });
  GLOBAL& w = run.w;
  w.iarkr = 1;
  w.arkr = arkr;
  WAVE_REFLECTION_LISTS(*run.m);
  w.ibref = 1;
}

}  // namespace

TEST(WaveStructures, a_wall_across_the_grid_sends_back_the_height_of_its_coefficient) {
  WaveDir d;
  WaveRun run(d);
  walled_sea(run, 12, 8, 0.5f, [](int) { return 6.0f; });
  GLOBAL& w = run.w;
  one_bin_sea(run, 1.0f, 0.1f);
  ASSERT_EQ(w.NKCR, 7);
  StandIn calc;
  WAVE_MARCH(*run.m, w.I0, calc.solver());
  for (int i = 1; i <= 8; ++i)
    for (int j = 1; j <= 7; ++j) {
      EXPECT_NEAR(w.H13R(i, j) / w.H13(i, j), 0.5f, 0.05f * 0.5f) << i << "," << j;
      EXPECT_NEAR(w.DMNR(i, j), 180.0f, 1e-3f) << i << "," << j;
      EXPECT_FLOAT_EQ(w.T13R(i, j), 10.0f);
    }
  EXPECT_TRUE(run.said(" *** Backward Reflection Calculation ***\n"));
  EXPECT_TRUE(run.said("Calc. Backward Reflection at 1\n"));
  EXPECT_EQ(w.ibref, 1);
  EXPECT_EQ(w.ibwd, 0);
  EXPECT_EQ(w.ibwdbrk, 1);
  // The depth is back in grid order.
  EXPECT_FLOAT_EQ(w.D1(1, 3), 6.0f);
  EXPECT_FLOAT_EQ(w.D1(12, 3), 0.0f);
}

TEST(WaveStructures, the_reflected_height_is_held_to_what_the_depth_leaves_beside_the_forward_height_of_its_row) {
  // A full reflection of 1 m waves from a wall in row 3 of 1.2 m water: reflected and
  // forward heights together, in quadrature, reach the depth: sqrt(1.2^2 - 1^2).
  WaveDir d;
  WaveRun run(d);
  walled_sea(run, 10, 3, 1.0f, [](int) { return 1.2f; });
  GLOBAL& w = run.w;
  one_bin_sea(run, 1.0f, 0.1f);
  StandIn calc;
  WAVE_MARCH(*run.m, w.I0, calc.solver());
  ASSERT_FLOAT_EQ(w.H13(3, 4), 1.0f);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(w.H13R(i, 4), std::sqrt(1.44f - 1.0f), 1e-4f) << i;
}

TEST(WaveStructures, the_reflected_stresses_of_a_row_use_the_depth_of_that_row) {
  // A bed from 6 m down to 3.2 m in front of the wall; stresses with and without the sweep.
  auto depth = [](int i) { return 6.0f - 0.4f * static_cast<float>(i - 1); };
  float sxx[2] = {0.0f, 0.0f};
  for (int sweep = 0; sweep <= 1; ++sweep) {
    WaveDir d;
    WaveRun run(d);
    walled_sea(run, 10, 8, 0.5f, depth);
    GLOBAL& w = run.w;
    one_bin_sea(run, 1.0f, 0.1f);
    w.irs = 1;
    if (sweep == 0) w.ibref = 0;
    StandIn calc;
    WAVE_MARCH(*run.m, w.I0, calc.solver());
    sxx[sweep] = w.SXX(3, 4);
  }
  // The reflected wave of 0.5 m along the march axis (toward the sea) at grid row 3.
  const double h = depth(3), k = linear_k(0.1, h), n = 0.5 * (1.0 + 2.0 * k * h / std::sinh(2.0 * k * h));
  const double e = (0.5 / 4.0) * (0.5 / 4.0);
  EXPECT_NEAR(sxx[1] - sxx[0], 9.806 * e * (2.0 * n - 0.5), 2e-3 * 9.806 * e);
}

TEST(WaveStructures, the_breaking_fields_end_in_grid_order_whichever_half_the_wall_lies_in) {
  for (int wall : {3, 8}) {
    WaveDir d;
    WaveRun run(d);
    walled_sea(run, 10, wall, 0.5f, [](int) { return 6.0f; });
    GLOBAL& w = run.w;
    one_bin_sea(run, 0.3f, 0.1f);
    StandIn calc;
    // The row solver of the forward march leaves a dissipation of its own in each row.
    int forward = 0;
    calc.energy = [&](GLOBAL& g, int i) {
      if (g.ibwd == 1) return;
      forward = i;
      for (int j = 1; j <= g.NJ; ++j) g.DISS(i, j) = -static_cast<float>(i);
    };
    WAVE_MARCH(*run.m, w.I0, calc.solver());
    ASSERT_GT(calc.rows.size(), static_cast<std::size_t>(forward));  // the sweep solved rows
    // Every row the forward march solved carries its own dissipation again.
    for (int i = 1; i <= 10; ++i) EXPECT_FLOAT_EQ(w.DISS(i, 4), i <= forward ? -static_cast<float>(i) : 0.0f) << wall << " " << i;
  }
}

TEST(WaveStructures, the_reflected_directions_turn_by_twice_the_wall_angle_to_the_nearest_bin) {
  struct C {
    float angle;
    int shift;   // bins of 5 degrees
  };
  for (const C& c : std::vector<C>{{0.0f, 0}, {30.0f, 12}, {-30.0f, -12}, {45.0f, 18}, {-45.0f, -18}}) {
    WaveDir d;
    WaveRun run(d);
    walled_sea(run, 8, 5, 1.0f, [](int) { return 6.0f; });
    GLOBAL& w = run.w;
    // 35 bins of 5 degrees, bin 18 along the march; the energy in a bin that the turn
    // keeps inside the bins.
    const int from = c.shift > 0 ? 30 : c.shift < 0 ? 6 : 18;
    one_bin_sea(run, 1.0f, 0.1f, 35, from);
    for (int k = 1; k <= w.NKCR; ++k) w.XANGL(k) = c.angle;
    StandIn calc;
    std::vector<float> injected;
    calc.energy = [&](GLOBAL& g, int) {
      if (g.ibwd == 1 && injected.empty())
        for (int dd = 1; dd <= g.ND; ++dd) injected.push_back(g.SI(4, 1, dd));
    };
    WAVE_MARCH(*run.m, w.I0, calc.solver());
    ASSERT_EQ(injected.size(), 35u);
    for (int dd = 1; dd <= 35; ++dd)
      EXPECT_FLOAT_EQ(injected[static_cast<std::size_t>(dd - 1)], dd == from - c.shift ? w.SR(4, 1, from) : 0.0f)
          << c.angle << " bin " << dd;
  }
}

TEST(WaveProgram, a_structure_file_is_read_and_summarised_before_the_march) {
  WaveDir d;
  standard_case(d);
  d.put("case.sim", sim_text("STRUC case.struct\n"));
  d.put("case.struct", "2\n3 2 1\n2 2 3 0.5\n");
  const ProcessResult r = run_tav({"case.sim"}, d.dir);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::size_t land = r.out.find(" Total Struc 1 Cell(s)=           1\n");
  const std::size_t floating = r.out.find(" Total Struc 3 Cell(s)=           1\n");
  const std::size_t march = r.out.find("Column 1\n");
  EXPECT_NE(land, std::string::npos) << r.out;
  EXPECT_NE(floating, std::string::npos) << r.out;
  EXPECT_NE(march, std::string::npos) << r.out;
  EXPECT_LT(floating, march);
}
