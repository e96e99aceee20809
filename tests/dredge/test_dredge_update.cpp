// The dredging update on a row of ten 10 m cells (100 m^2 each): the trigger tests, the
// timer of the time loop, continued and time-period dredging, the CELL cursor, uniform
// placement, the distribution over several areas with its set-up checks, and the hard
// bottom after a cut below it. Expected values are worked by hand from the volumes
// (plan area times depth change).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dredge/dredge_op.h"
#include "dredge/dredge_update_fixtures.h"
#include "sediment/sed_bed_level.h"
#include "sediment/sediment.h"

using namespace dredge_test;

namespace {

using VF = std::vector<float>;

DREDGE_OPERATION& op1(Model& m) { return m.dredge.DREDGE_OPERATIONS(1); }

void set_depths(Model& m, const VF& depths) {
  for (std::size_t i = 0; i < depths.size(); ++i) m.geo.ZB(static_cast<int>(i) + 1) = -depths[i];
}
void expect_depths(const Model& m, int first, const VF& want, float tol, const std::string& what) {
  for (std::size_t i = 0; i < want.size(); ++i)
    EXPECT_NEAR(-m.geo.ZB(first + static_cast<int>(i)), want[i], tol) << what << ", cell " << first + i;
}

// Deep cells everywhere but where a test sets them.
const VF DEEP = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9};

}  // namespace

// DEPTH compares the bed with the trigger depth strictly, VOLUME and PERCENT pass on
// equality; VOLUME takes the volume above the dredge depths (5 m), the others the
// trigger depth (4 m).
TEST(DredgeTrigger, depth_volume_and_percent_tests) {
  auto m = row_model("dredge_trigger", DEEP, src_operation("DREDGE_RATE 86400\n"));
  struct Case {
    const char* what;
    int method;
    float value;  // trigger volume (m^3) or percent
    VF beds;      // depths of cells 1 to 4
    bool fires;
  };
  const Case cases[] = {
      {"DEPTH, beds exactly at the trigger depth", DREDGE_TRIGGER_DEPTH, 0, {4, 4, 4, 4}, false},
      {"DEPTH, one bed above it", DREDGE_TRIGGER_DEPTH, 0, {4, 4, 3.99f, 4}, true},
      {"VOLUME equal to 4 x 100 x 1 m^3", DREDGE_TRIGGER_VOLUME, 400, {4, 4, 4, 4}, true},
      {"VOLUME above what lies above the dredge depths", DREDGE_TRIGGER_VOLUME, 401, {4, 4, 4, 4}, false},
      {"VOLUME 0 with nothing above the dredge depths", DREDGE_TRIGGER_VOLUME, 0, {5, 6, 5, 5}, true},
      {"PERCENT, half the area above, 50 asked", DREDGE_TRIGGER_PERCENT, 50, {3, 4.5f, 3, 4.5f}, true},
      {"PERCENT, half the area above, 51 asked", DREDGE_TRIGGER_PERCENT, 51, {3, 4.5f, 3, 4.5f}, false},
      {"PERCENT counts the trigger depth strictly", DREDGE_TRIGGER_PERCENT, 1, {4, 4, 4, 4}, false},
  };
  for (const Case& c : cases) {
    DREDGE_OPERATION& op = op1(*m);
    op.TRIGGER_METHOD = c.method;
    op.TRIGGER_DEPTH = 4.0f;
    op.TRIGGER_VOLUME = c.value;
    op.TRIGGER_PERCENT = c.value;
    op.OPERATION_ACTIVE = false;
    set_depths(*m, c.beds);
    TRIGGER_IT(*m, 1);
    EXPECT_EQ(op.OPERATION_ACTIVE, c.fires) << c.what;
  }

  // An unknown method says so on the screen and leaves the operation as it was.
  op1(*m).TRIGGER_METHOD = 7;
  op1(*m).OPERATION_ACTIVE = false;
  CapturedMessages cap;
  TRIGGER_IT(*m, 1);
  EXPECT_FALSE(op1(*m).OPERATION_ACTIVE);
  expect_in_order(cap.screen(), {" Approach specified for triggering dredging is not recognized",
                                 " Approach specified is: " + std::string(11, ' ') + "7"});
}

// Periods from 1 to 3 h and from 5 to 8 h: the operation dredges exactly at the updates
// in [1, 3) and [5, 8) h, although material is left above the dredge depth throughout.
TEST(DredgeTrigger, time_periods_hold_their_start_but_not_their_finish) {
  auto m = row_model("dredge_periods", {1, 1, 1, 1, 9, 9, 9, 9, 9, 9},
                     src_operation("DREDGE_RATE 864\nTRIGGER_METHOD TIME_PERIODS\nTRIGGER_TIME_PERIODS 2 1 3 5 8\n"));
  WorkingDirectory here(m->tav.FLOWPATH);
  std::vector<float> dredged_at;
  for (int u = 1; u <= 18; ++u) {
    const float before = op1(*m).TOTAL_DREDGE_VOL;
    m->time.SIM_TIME_HOURS = 0.5f * static_cast<float>(u);
    m->dredge.DREDGE_TIMER = 300.0;
    DREDGE_OP(*m);
    // 0.01 m^3/s over 300 s.
    const float v = op1(*m).TOTAL_DREDGE_VOL - before;
    if (v > 0.0f) {
      EXPECT_NEAR(v, 3.0f, 1e-4f) << m->time.SIM_TIME_HOURS;
      dredged_at.push_back(m->time.SIM_TIME_HOURS);
    }
  }
  EXPECT_EQ(dredged_at, (VF{1, 1.5f, 2, 2.5f, 5, 5.5f, 6, 6.5f, 7, 7.5f}));
}

// The timer reaches the interval of 300 s at every fifth step with steps of 60 s and of
// 70 s; the update works with the whole timer (300 or 350 s at 1 m^3/s) and the time
// beyond the interval is not carried over.
TEST(DredgeUpdate, timer_runs_the_update_at_the_interval_with_the_time_since_the_last) {
  for (const double dt : {60.0, 70.0}) {
    auto m = row_model("dredge_timer", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9},
                       src_operation("DREDGE_RATE 86400\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 4\n"));
    WorkingDirectory here(m->tav.FLOWPATH);
    m->time.STEP_DT = dt;
    std::vector<int> update_steps;
    for (int step = 1; step <= 10; ++step) {
      const float before = op1(*m).TOTAL_DREDGE_VOL;
      DREDGE_EVAL(*m);
      const float v = op1(*m).TOTAL_DREDGE_VOL - before;
      if (v > 0.0f) {
        update_steps.push_back(step);
        EXPECT_NEAR(v, 5.0 * dt, 1e-3) << "step " << step << " of " << dt << " s";
        EXPECT_EQ(m->dredge.DREDGE_TIMER, 0.0);
      }
    }
    EXPECT_EQ(update_steps, (std::vector<int>{5, 10})) << dt;
    // SHALLOW on equal beds lowers all four by the volume over 400 m^2.
    expect_depths(*m, 1, VF(4, 3.0f + 2.0f * 5.0f * static_cast<float>(dt) / 400.0f), 1e-5f, "timer");
  }
}

// An interval is the same interval whatever unit the card gives it in: with steps of
// 60 s a quarter of an hour updates at every 15th step and two hours at the 120th,
// each update working with the time since the last (single precision holds 900 s
// converted to minutes a hair above 15, which must not put the update a step later).
TEST(DredgeUpdate, an_interval_in_any_unit_updates_at_the_step_ends_of_its_minutes) {
  struct Case {
    const char* card;
    int every;  // steps of 60 s between updates
  };
  for (const Case& c : {Case{"15", 15}, Case{"900 sec", 15}, Case{"0.25 hrs", 15}, Case{"1800 sec", 30},
                        Case{"600 sec", 10}, Case{"120", 120}, Case{"7200 sec", 120}}) {
    SCOPED_TRACE(c.card);
    auto m = row_model("dredge_units", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9},
                       std::string("DREDGE_UPDATE_INTERVAL ") + c.card + "\n" +
                           src_operation("DREDGE_RATE 864\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 4\n"));
    WorkingDirectory here(m->tav.FLOWPATH);
    m->time.STEP_DT = 60.0;
    std::vector<int> update_steps;
    for (int step = 1; step <= 2 * c.every; ++step) {
      const float before = op1(*m).TOTAL_DREDGE_VOL;
      DREDGE_EVAL(*m);
      const float v = op1(*m).TOTAL_DREDGE_VOL - before;
      if (v <= 0.0f) continue;
      update_steps.push_back(step);
      // 0.01 m^3/s over the interval, to the single precision of the four beds of
      // 100 m^2 near 3 m (2.4e-7 m each, 1e-4 m^3 together).
      EXPECT_NEAR(v, 1e-2 * 60.0 * c.every, 1e-3) << "step " << step;
    }
    EXPECT_EQ(update_steps, (std::vector<int>{c.every, 2 * c.every}));
  }
}

// CELL dredges in list order from its cursor, each cell to its dredge depth (5 m, room
// 200 m^3 from 3 m), 300 m^3 per update.
TEST(DredgeIt, cell_method_keeps_its_cursor_and_ends_with_the_list) {
  auto m = row_model("dredge_cell", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9},
                     src_operation("DREDGE_RATE 86400\nSTART_METHOD CELL\nSTART_CELL 1\n"));
  DREDGE_OPERATION& op = op1(*m);
  m->dredge.DREDGE_TIMER = 300.0;
  auto update = [&] {
    op.OPERATION_ACTIVE = true;
    DREDGE_IT(*m, 1);
  };

  // The first cell whole and the second part way: the cursor stays on the second.
  update();
  expect_depths(*m, 1, {5, 4, 3, 3}, 1e-6f, "update 1");
  EXPECT_EQ(op.DREDGE_CELL_INC, 2);
  EXPECT_FLOAT_EQ(op.DREDGED_VOL, 300.0f);
  EXPECT_TRUE(op.OPERATION_ACTIVE);
  // The rest of the second and exactly the room of the third: the cursor moves on.
  update();
  expect_depths(*m, 1, {5, 5, 5, 3}, 1e-6f, "update 2");
  EXPECT_EQ(op.DREDGE_CELL_INC, 4);
  EXPECT_TRUE(op.OPERATION_ACTIVE);
  // The last cell finishes the list: the operation stops and starts again at the top.
  update();
  expect_depths(*m, 1, {5, 5, 5, 5}, 1e-6f, "update 3");
  EXPECT_FLOAT_EQ(op.DREDGED_VOL, 200.0f);
  EXPECT_FLOAT_EQ(op.TOTAL_DREDGE_VOL, 800.0f);
  EXPECT_EQ(op.DREDGE_CELL_INC, 1);
  EXPECT_FALSE(op.OPERATION_ACTIVE);

  // A cell already at its depth is passed over; the cell after it is cut part way.
  set_depths(*m, {3, 5, 3, 3});
  update();
  expect_depths(*m, 1, {5, 5, 4, 3}, 1e-6f, "skipped cell");
  EXPECT_EQ(op.DREDGE_CELL_INC, 3);

  // From a cursor in the middle with every cell after it at its depth nothing is dredged
  // and the cursor stays, the cells before it untouched; on the last cell it ends.
  set_depths(*m, {3, 5, 5, 5});
  op.DREDGE_CELL_INC = 2;
  update();
  expect_depths(*m, 1, {3, 5, 5, 5}, 0.0f, "cursor in the middle");
  EXPECT_EQ(op.DREDGE_CELL_INC, 2);
  EXPECT_TRUE(op.OPERATION_ACTIVE);
  EXPECT_EQ(op.DREDGED_VOL, 0.0f);
  op.DREDGE_CELL_INC = 4;
  update();
  EXPECT_EQ(op.DREDGE_CELL_INC, 1);
  EXPECT_FALSE(op.OPERATION_ACTIVE);
}

// SHALLOW levels the shallowest cells to one depth: beds at 3, 3.5, 4 and 6 m give up
// 300 m^3 by the level L with 100 (L-3) + 100 (L-3.5) + 100 (L-4) = 300, L = 4.5 m;
// the cell at 6 m is not touched. With dredge depths of 4.2 m on two cells they end
// below their own depth (the volume is bounded, not each cell).
TEST(DredgeIt, shallow_levels_the_shallowest_cells_to_one_depth) {
  auto m = row_model("dredge_shallow", {3, 3.5f, 4, 6, 9, 9, 9, 9, 9, 9},
                     src_operation("DREDGE_RATE 86400\nSTART_METHOD SHALLOW\n"));
  DREDGE_OPERATION& op = op1(*m);
  op.DREDGE_DEPTH(1) = op.DREDGE_DEPTH(2) = 4.2f;
  op.DREDGE_DEPTH(3) = op.DREDGE_DEPTH(4) = 8.0f;
  m->dredge.DREDGE_TIMER = 300.0;
  op.OPERATION_ACTIVE = true;
  DREDGE_IT(*m, 1);
  expect_depths(*m, 1, {4.5f, 4.5f, 4.5f, 6}, 1e-5f, "levelled");
  EXPECT_NEAR(op.DREDGED_VOL, 300.0f, 1e-3f);
  // Available was 120 + 70 + 400 + 200 m^3.
  EXPECT_NEAR(m->dredge.DREDGETS_VARS(1, 7), 790.0f, 1e-3f);
}

// Uniform placement on cells 8 and 9 (100 m^2 each) with limits of 3 m: all cells rise
// together; a cell with less room than the common rise is filled to its limit and drops
// out first, whether it is the shallower or the deeper one; an offer below 0 moves no
// bed.
TEST(PlaceIt, uniform_raises_all_cells_and_the_least_room_drops_out_first) {
  auto m = row_model("place_uniform", DEEP,
                     src_operation("DREDGE_RATE 86400\n", placement("Data/P89", "PLACEMENT_METHOD UNIFORM\n"
                                                                                "DEPTH_LIMIT 3\n")));
  struct Case {
    const char* what;
    VF beds;       // cells 8 and 9
    float limit9;  // limit of cell 9
    float offer;
    VF want;
    float placed, left;
  };
  const Case cases[] = {
      {"room for a common rise of 1 m", {5, 7}, 3, 200, {4, 6}, 200, 0},
      {"the shallower cell fills first", {5, 7}, 3, 600, {3, 3}, 600, 0},
      {"more than the room", {5, 7}, 3, 1000, {3, 3}, 600, 400},
      {"the deeper cell has the least room", {5, 7}, 6.5f, 200, {3.5f, 6.5f}, 200, 0},
      {"no room left", {3, 3}, 3, 100, {3, 3}, 0, 100},
      // The rounding of what an earlier area left: nothing is laid, nothing dug.
      {"an offer just below 0", {5, 7}, 3, -1.0e-3f, {5, 7}, 0, -1.0e-3f},
  };
  for (const Case& c : cases) {
    DREDGE_OPERATION& op = op1(*m);
    m->geo.ZB(8) = -c.beds[0];
    m->geo.ZB(9) = -c.beds[1];
    op.PLACEMENT_LIMIT(1, 2) = c.limit9;
    float placed = -1.0f, left = -1.0f;
    PLACE_IT(*m, 1, 1, c.offer, placed, left);
    expect_depths(*m, 8, c.want, 1e-5f, c.what);
    EXPECT_NEAR(placed, c.placed, 1e-3f) << c.what;
    EXPECT_NEAR(left, c.left, 1e-3f) << c.what;
  }
}

// Small offers: 2e-5 m^3 over the 200 m^2 of cells 8 and 9 raises them 1e-7 m, below
// half the resolution of a single-precision bed at 5 and 7 m (2.4e-7 m). Ten thousand
// of them lay 0.2 m^3 and raise both beds 1 mm, to the rounding of each rise (the
// common rise is formed in single precision, 6e-8 of it).
TEST(PlaceIt, uniform_placement_lays_offers_below_the_bed_resolution) {
  auto m = row_model("place_small", DEEP,
                     src_operation("DREDGE_RATE 86400\n", placement("Data/P89", "PLACEMENT_METHOD UNIFORM\n"
                                                                                "DEPTH_LIMIT 3\n")));
  m->geo.ZB(8) = -5.0f;
  m->geo.ZB(9) = -7.0f;
  double placed_sum = 0.0, left_sum = 0.0;
  const int n = 10000;
  for (int k = 0; k < n; ++k) {
    float placed = -1.0f, left = -1.0f;
    PLACE_IT(*m, 1, 1, 2.0e-5f, placed, left);
    placed_sum += placed;
    left_sum += left;
  }
  const double tol = n * 1.0e-7 * 1.2e-7;
  EXPECT_NEAR(SED_BED_LEVEL(*m, 8), -5.0 + 1.0e-3, tol);
  EXPECT_NEAR(SED_BED_LEVEL(*m, 9), -7.0 + 1.0e-3, tol);
  EXPECT_NEAR(placed_sum, 0.2, 200.0 * tol);
  EXPECT_NEAR(left_sum, 0.0, 200.0 * tol);
}

// The start-cell approach fills from its cursor, the partly filled cell resumed next.
TEST(PlaceIt, cell_approach_fills_from_its_cursor) {
  auto m = row_model("place_cell", DEEP,
                     src_operation("DREDGE_RATE 86400\n", placement("Data/P89", "PLACEMENT_METHOD CELL\nSTART_CELL 9\n"
                                                                                "DEPTH_LIMIT 3\n")));
  DREDGE_OPERATION& op = op1(*m);
  set_depths(*m, {9, 9, 9, 9, 9, 9, 9, 5, 5, 9});
  float placed = 0.0f, left = 0.0f;
  // Cell 9 first (the start cell), 200 m^3 of room, then cell 8 part way.
  PLACE_IT(*m, 1, 1, 250.0f, placed, left);
  expect_depths(*m, 8, {4.5f, 3}, 1e-5f, "first offer");
  EXPECT_EQ(op.PLACEMENT_CELL_INC(1), 2);
  EXPECT_NEAR(placed, 250.0f, 1e-3f);
  // The rest of cell 8 fills the area exactly; a full area gives back every offer.
  PLACE_IT(*m, 1, 1, 150.0f, placed, left);
  EXPECT_NEAR(placed, 150.0f, 1e-3f);
  EXPECT_NEAR(left, 0.0f, 1e-3f);
  EXPECT_EQ(op.PLACEMENT_CELL_INC(1), 3);
  PLACE_IT(*m, 1, 1, 70.0f, placed, left);
  EXPECT_EQ(placed, 0.0f);
  EXPECT_EQ(left, 70.0f);
  expect_depths(*m, 8, {3, 3}, 1e-5f, "full area");
}

// Several areas: SEQUENTIAL offers each what the earlier ones left; PERCENT offers each
// its share of the volume relative to the sum of the shares, and a remainder is offered
// on to the later areas by their shares, so that placed + excess = dredged.
TEST(PlacementAllocation, sequential_and_percent_over_several_areas) {
  // Placement cells at 6 m; an area's room is set by its depth limit.
  const VF beds = {9, 9, 9, 9, 9, 6, 6, 6, 6, 6};
  auto limit = [](float l) { return "DEPTH_LIMIT " + std::to_string(l) + "\n"; };
  struct Case {
    const char* what;
    std::string dist;
    std::vector<std::pair<std::string, std::string>> areas;  // path, cards
    float v;
    VF placed;
    float excess;
  };
  const Case cases[] = {
      {"SEQUENTIAL, rooms 30 and 100", "SEQUENTIAL", {{"Data/P7", limit(5.7f)}, {"Data/P10", limit(5)}}, 50, {30, 20}, 0},
      {"SEQUENTIAL, rooms 30 and 100, too much", "SEQUENTIAL", {{"Data/P7", limit(5.7f)}, {"Data/P10", limit(5)}},
       200, {30, 100}, 70},
      {"PERCENT 50 and 50 with room",
       "PERCENT",
       {{"Data/P7", limit(5) + "DISTRIBUTION_PERCENTAGE 50\n"}, {"Data/P10", limit(5) + "DISTRIBUTION_PERCENTAGE 50\n"}},
       100,
       {50, 50},
       0},
      // Area 1 takes 10 of its 50; 40 goes on, 30/(30+20) of it to area 2 (30 + 24) and
      // the rest with its own share to area 3 (20 + 16).
      {"PERCENT 50, 30, 20 with a full first area",
       "PERCENT",
       {{"Data/P7", limit(5.9f) + "DISTRIBUTION_PERCENTAGE 50\n"},
        {"Data/P89", limit(5) + "DISTRIBUTION_PERCENTAGE 30\n"},
        {"Data/P10", limit(5) + "DISTRIBUTION_PERCENTAGE 20\n"}},
       100,
       {10, 54, 36},
       0},
      // Shares adding up to 60: each is offered its part of the sum.
      {"PERCENT 30 and 30",
       "PERCENT",
       {{"Data/P7", limit(5) + "DISTRIBUTION_PERCENTAGE 30\n"}, {"Data/P10", limit(5) + "DISTRIBUTION_PERCENTAGE 30\n"}},
       100,
       {50, 50},
       0},
      // The later area with a share of 0 still takes the remainder.
      {"PERCENT 100 and 0 with a full first area",
       "PERCENT",
       {{"Data/P7", limit(5.9f) + "DISTRIBUTION_PERCENTAGE 100\n"}, {"Data/P10", limit(5) + "DISTRIBUTION_PERCENTAGE 0\n"}},
       100,
       {10, 90},
       0},
  };
  for (const Case& c : cases) {
    std::string areas;
    for (const auto& [path, cards] : c.areas) areas += placement(path, cards);
    auto m = row_model("place_alloc", beds, src_operation("DREDGE_RATE 86400\nDISTRIBUTION " + c.dist + "\n", areas));
    DREDGE_OPERATION& op = op1(*m);
    op.DREDGED_VOL = c.v;
    PLACEMENT_ALLOCATION(*m, 1);
    float sum = 0.0f;
    for (std::size_t j = 0; j < c.placed.size(); ++j) {
      const int a = static_cast<int>(j) + 1;
      EXPECT_NEAR(op.PLACED_VOL_BY_AREA(a), c.placed[j], 2e-3f) << c.what << ", area " << a;
      EXPECT_NEAR(op.TOTAL_PLACED_BY_AREA(a), c.placed[j], 2e-3f) << c.what << ", area " << a;
      sum += c.placed[j];
    }
    EXPECT_NEAR(m->dredge.DREDGETS_VARS(1, 2), sum, 2e-3f) << c.what;
    EXPECT_NEAR(m->dredge.DREDGETS_VARS(1, 3), c.excess, 2e-3f) << c.what;
    EXPECT_NEAR(op.TOTAL_PLACED_VOL, sum, 2e-3f) << c.what;
    EXPECT_NEAR(op.TOTAL_EXCESS_VOL, c.excess, 2e-3f) << c.what;
  }
}

// The PERCENT shares of two or more areas are checked at set-up: a missing or negative
// share stops the run naming the operation and area; a sum other than 100 warns.
TEST(PlacementAllocation, percent_shares_are_checked_at_set_up) {
  const std::string first = placement("Data/P7", "DEPTH_LIMIT 5\nDISTRIBUTION_PERCENTAGE 60\n");
  const std::string cards = "DREDGE_RATE 86400\nDISTRIBUTION PERCENT\n";
  const struct {
    std::string second, text;
  } stops[] = {
      {placement("Data/P10", "DEPTH_LIMIT 5\n"), "placement area 2: no DISTRIBUTION_PERCENTAGE card gives its share"},
      {placement("Data/P10", "DEPTH_LIMIT 5\nDISTRIBUTION_PERCENTAGE -40\n"),
       "placement area 2: its DISTRIBUTION_PERCENTAGE is negative"},
  };
  for (const auto& s : stops) {
    const fs::path dir = scratch_dir("place_shares");
    auto m = cart_case(dir, 10, 1, DEEP);
    write_row_areas(dir);
    reader_test::expect_stop([&] { dredge_setup(*m, src_operation(cards, first + s.second)); }, {s.text}, s.text);
  }

  const fs::path dir = scratch_dir("place_shares_sum");
  auto m = cart_case(dir, 10, 1, DEEP);
  write_row_areas(dir);
  CapturedMessages cap;
  dredge_setup(*m, src_operation(cards, first + placement("Data/P10", "DEPTH_LIMIT 5\nDISTRIBUTION_PERCENTAGE 30\n")));
  EXPECT_NE(cap.screen().find("WARNING: "), std::string::npos) << cap.screen();
  EXPECT_NE(cap.screen().find("90.0000000 percent, not 100"), std::string::npos) << cap.screen();
}

// A cut below the hard bottom lowers it to the new bed, in the hard-bottom list and in
// the sediment step's field; a hard bottom below the bed stays, and cells without one
// keep none.
TEST(DredgeUpdate, hard_bottom_follows_a_cut_below_it) {
  auto m = row_model("dredge_hard", {3, 3, 3, 3, 9, 9, 9, 9, 9, 9},
                     src_operation("DREDGE_RATE 86400\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 4\n"));
  SED_DEF& s = m->sed;
  s.HARDZB.allocate(m->geo.NCELLSD, -999.0f);
  s.HARDZB(1) = -3.5f;  // above the cut to 3.75 m
  s.HARDZB(2) = -6.0f;  // below it
  s.NHARD = 2;
  s.IDHARD.allocate(2, 0);
  s.HARDBED.allocate(2, 0.0f);
  s.IDHARD(1) = 1;
  s.IDHARD(2) = 2;
  s.HARDBED(1) = -3.5f;
  s.HARDBED(2) = -6.0f;
  s.HARDBOTTOM_DATASET = true;
  WorkingDirectory here(m->tav.FLOWPATH);
  m->dredge.DREDGE_TIMER = 300.0;
  DREDGE_OP(*m);
  expect_depths(*m, 1, {3.75f, 3.75f, 3.75f, 3.75f}, 1e-5f, "cut");
  EXPECT_FLOAT_EQ(s.HARDZB(1), -3.75f);
  EXPECT_FLOAT_EQ(s.HARDBED(1), -3.75f);
  EXPECT_FLOAT_EQ(s.HARDZB(2), -6.0f);
  EXPECT_FLOAT_EQ(s.HARDBED(2), -6.0f);
  EXPECT_EQ(s.HARDZB(3), -999.0f);
}
