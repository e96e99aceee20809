// Gate states and wet flags of structure cells at the wet/dry update: the operation
// schedules swept over time, the ebb test by the mean side levels, and the neighbour
// rule that wets method-2 cells.
#include <gtest/gtest.h>

#include "struct_fixtures.h"

namespace fs = std::filesystem;
using struct_test::grid_model;
using struct_test::read_cards;

namespace {

// The 3 x 3 grid (full ids are active ids, beds -2 m) with the structures of `cards`
// set up, every active cell wet at level `eta` and the ghosts dry behind their walls.
std::unique_ptr<Model> wet_grid(const std::string& tag, const std::string& cards, float eta) {
  const fs::path dir = scratch_dir(tag);
  auto m = grid_model(dir, struct_test::GRID_3X3);
  read_cards(*m, cards, dir);
  STRUCT_INIT(*m);
  const int nd = m->geo.NCELLSD;
  m->flow.IWET.allocate(nd, 0);
  m->flow.P.allocate(nd, m->flow.GRAV * eta);
  for (int i = 1; i <= m->geo.NCELLS; ++i) m->flow.IWET(i) = 1;
  return m;
}

void set_time(Model& m, float hours) {
  m.time.SIM_TIME_SEC_SP = hours * 3600.0f;
  m.time.SIM_TIME_HOURS = m.time.SIM_TIME_SEC_SP / 3600.0f;
}

void set_level(Model& m, int cell, float eta) { m.flow.P(cell) = m.flow.GRAV * eta; }

}  // namespace

// Four one-cell gates of method 1 in cells 1 to 4: regular (t0 0 h, period 12 h, open
// 2 h), designated (5 h for 1 h, 10 h for 0.5 h), always open, and a type that is none
// of the four. Method-1 cells are dry whatever the state of their gate.
TEST(StructWetDry, schedules_swept_over_time) {
  CapturedMessages cap;
  auto m = wet_grid("sched",
                    "TIDE_GATE 4 1 2 3 4 1 2 3 4 1 1 1 1\n"
                    " 1 0.6 0.6 1 -2 1  1 0.6 0.6 1 -2 1  1 0.6 0.6 1 -2 1  1 0.6 0.6 1 -2 1\n"
                    "TIDE_GATE_OPERATION_SCHEDULE 1 2 4 7 3 7 7 7\n"
                    " 0 12 2  5 1 10 0.5\n",
                    0.0f);
  EXPECT_NE(cap.screen().find("WARNING: Tide gate 4 has no operation type (7): it stays closed"), std::string::npos)
      << cap.screen();
  struct Case {
    float hours;
    int regular, designated;
  };
  const Case cases[] = {{-11.0f, 1, 0}, {0.0f, 1, 0},  {1.0f, 1, 0},  {2.5f, 0, 0},  {4.9f, 0, 0},
                        {5.0f, 0, 1},   {6.0f, 0, 1},  {6.1f, 0, 0},  {10.0f, 0, 1}, {10.5f, 0, 1},
                        {10.6f, 0, 0},  {11.0f, 0, 0}, {12.5f, 1, 0}, {13.9f, 1, 0}, {14.5f, 0, 0}};
  const STRUCT_DEF& s = m->strc;
  for (const Case& c : cases) {
    set_time(*m, c.hours);
    STRUCT_WETDRY(*m);
    EXPECT_EQ(s.OPENTIDEGATE(1), c.regular) << c.hours << " h";
    EXPECT_EQ(s.OPENTIDEGATE(2), c.designated) << c.hours << " h";
    EXPECT_EQ(s.OPENTIDEGATE(3), 1) << c.hours << " h";
    EXPECT_EQ(s.OPENTIDEGATE(4), 0) << c.hours << " h";
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(m->flow.IWET(i), 0) << "cell " << i << " at " << c.hours << " h";
    for (int i = 5; i <= 9; ++i) EXPECT_EQ(m->flow.IWET(i), 1) << "cell " << i << " at " << c.hours << " h";
  }
}

// A gate without any schedule stays closed, and the set-up warns of it.
TEST(StructWetDry, gate_without_schedule_stays_closed) {
  CapturedMessages cap;
  auto m = wet_grid("nosched", "TIDE_GATE 1 1 5 1 1 0.6 0.6 1 -2 2\n", 0.0f);
  EXPECT_NE(cap.screen().find("WARNING: The tide gates have no operation schedule: they stay closed"),
            std::string::npos);
  STRUCT_WETDRY(*m);
  EXPECT_EQ(m->strc.OPENTIDEGATE(1), 0);
  EXPECT_EQ(m->flow.IWET(5), 0);
}

// The ebb gate across the middle row (cells 4 to 6, sea to the north): open when the
// mean level of the bay-side neighbours (cells 1 to 3) stands above that of the
// sea-side ones (cells 7 to 9), strictly; the neighbours' wet flags play no part.
TEST(StructWetDry, ebb_gate_by_the_mean_side_levels) {
  CapturedMessages cap;
  auto m = wet_grid("ebb",
                    "TIDE_GATE 1 3 4 5 6 1 1 1 1 0.6 0.6 1 -2 1\n"
                    "TIDE_GATE_OPERATION_SCHEDULE 3 0\n",
                    0.0f);
  struct Case {
    const char* what;
    float bay[3], sea[3];
    bool bay_dry;
    int open;
  };
  const Case cases[] = {
      {"equal levels", {0.1f, 0.1f, 0.1f}, {0.1f, 0.1f, 0.1f}, false, 0},
      {"bay higher", {0.2f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}, false, 1},
      {"sea higher", {0.1f, 0.1f, 0.1f}, {0.2f, 0.2f, 0.2f}, false, 0},
      {"bay higher, its cells dry", {0.2f, 0.2f, 0.2f}, {0.1f, 0.1f, 0.1f}, true, 1},
      // One high bay neighbour, but the bay mean (0.1 m) lies below the sea mean.
      {"bay mean lower", {0.3f, 0.0f, 0.0f}, {0.2f, 0.2f, 0.2f}, false, 0},
      {"bay mean higher", {0.0f, 0.0f, 0.9f}, {0.2f, 0.2f, 0.2f}, false, 1},
  };
  for (const Case& c : cases) {
    for (int k = 0; k < 3; ++k) {
      set_level(*m, 1 + k, c.bay[k]);
      set_level(*m, 7 + k, c.sea[k]);
      m->flow.IWET(1 + k) = c.bay_dry ? 0 : 1;
    }
    STRUCT_WETDRY(*m);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(m->strc.OPENTIDEGATE(j), c.open) << c.what;
  }
}

// The wet flags of structure cells by the level of their wet neighbours: an open
// method-2 gate (cell 5) and a method-2 weir with its crest at 0 m (cell 3) are wet
// when a wet neighbour stands above the cell's bed by more than the minimum depth
// (0.05 m); a closed method-2 gate (cell 1), an open method-1 gate (cell 7) and a
// method-1 weir (cell 9) are always dry.
TEST(StructWetDry, method_two_cells_wet_from_a_neighbour) {
  CapturedMessages cap;
  auto m = wet_grid("wetflags",
                    "TIDE_GATE 3 1 2 3 5 1 7 1 1 1\n"
                    " 1 0.6 0.6 1 -2 2  1 0.6 0.6 1 -2 2  1 0.6 0.6 1 -2 1\n"
                    "TIDE_GATE_OPERATION_SCHEDULE 4 7 4 0 0 0\n"
                    "WEIR 2 1 2 3 9 1 1 1 1 0.6 0.6 0.0 2  1 1 0.6 0.6 -1.0 1\n",
                    0.0f);
  EXPECT_FLOAT_EQ(m->geo.ZB(3), 0.0f);  // raised to the crest
  const int cells[] = {5, 1, 7, 3, 9};
  struct Case {
    const char* what;
    float eta;
    bool neighbours_dry;
    int wet[5];
  };
  const Case cases[] = {
      {"level at the crest", 0.0f, false, {1, 0, 0, 0, 0}},
      {"level above crest and minimum depth", 0.1f, false, {1, 0, 0, 1, 0}},
      {"level within the minimum depth of the gate bed", -1.97f, false, {0, 0, 0, 0, 0}},
      {"level above the gate bed", -1.9f, false, {1, 0, 0, 0, 0}},
      {"only dry neighbours", 0.1f, true, {0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    for (int i = 1; i <= 9; ++i) {
      set_level(*m, i, c.eta);
      m->flow.IWET(i) = c.neighbours_dry ? 0 : 1;
    }
    STRUCT_WETDRY(*m);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(m->flow.IWET(cells[k]), c.wet[k]) << c.what << ", cell " << cells[k];
    EXPECT_EQ(m->strc.OPENTIDEGATE(1), 1);
    EXPECT_EQ(m->strc.OPENTIDEGATE(2), 0);
    EXPECT_EQ(m->strc.OPENTIDEGATE(3), 1);
  }
}

// Without structures the update writes nothing.
TEST(StructWetDry, no_structures_no_change) {
  CapturedMessages cap;
  auto m = wet_grid("none", "", 0.0f);
  m->flow.IWET(4) = 0;
  STRUCT_WETDRY(*m);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(m->flow.IWET(i), i == 4 ? 0 : 1);
}
