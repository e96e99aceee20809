// The program on card files with dredge operations: the operations are set up from their
// datasets, the summary and the time series are written in the working directory, and a
// flow run with dredging goes through, lowering its source area at the dredge rate,
// laying the material in its placement area and logging every update; the bed goes to
// the morphology file. A dredging run with sediment transport stops before its first
// step, since the sediment step is not built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dredge/dredge_fixtures.h"
#include "dredge/dredge_update_fixtures.h"
#include "output/out_fixtures.h"

using namespace dredge_test;

namespace {

const std::string HEADER =
    "time, Dredged Vol., Placed Vol., Excess Vol., Tot. Dredge Vol., Total Placed Vol., Total Excess Vol., "
    "Dredge Vol. Remaining, Vol. in Source Area";

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

const std::string ZERO = "  0.0000000E+00";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> v;
  std::size_t a = 0;
  while (a < text.size()) {
    const std::size_t b = text.find('\n', a);
    v.push_back(text.substr(a, b - a));
    if (b == std::string::npos) break;
    a = b + 1;
  }
  return v;
}
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> v;
  std::size_t a = 0;
  for (;;) {
    const std::size_t b = line.find(',', a);
    v.push_back(line.substr(a, b - a));
    if (b == std::string::npos) break;
    a = b + 1;
  }
  return v;
}

const char* const CARDS =
    "DREDGE_UPDATE_INTERVAL 10\n"
    "DREDGE_OPERATION_BEGIN\n"
    "  NAME Channel_cut\n"
    "  DREDGE_BEGIN\n"
    "    DEPTH_DATASET areas.h5 Data/Cut\n"
    "    DREDGE_RATE 8640\n"
    "    START_METHOD CELL\n"
    "    START_CELL 6\n"
    "    TRIGGER_METHOD TIME_PERIODS\n"
    "    TRIGGER_TIME_PERIODS 2 0 12 24 36\n"
    "    DISTRIBUTION PERCENT\n"
    "  DREDGE_END\n"
    "  PLACEMENT_BEGIN\n"
    "    AREA areas.h5 Data/Ring\n"
    "    PLACEMENT_METHOD CELL\n"
    "    START_CELL 6\n"
    "    DISTRIBUTION_PERCENTAGE 60\n"
    "    DEPTH_LIMIT 2.5\n"
    "  PLACEMENT_END\n"
    "  PLACEMENT_BEGIN\n"
    "    AREA areas.h5 Data/Ends\n"
    "    THICKNESS_LIMIT 0.5\n"
    "    DISTRIBUTION_PERCENTAGE 40\n"
    "  PLACEMENT_END\n"
    "DREDGE_OPERATION_END\n"
    "DREDGE_OPERATION_BEGIN\n"
    "  DREDGE_BEGIN\n"
    "    DEPTH_DATASET source_area_of_the_second_operation.h5 Data/Cut\n"
    "    TRIGGER_METHOD VOLUME\n"
    "    TRIGGER_VOLUME 2500\n"
    "  DREDGE_END\n"
    "DREDGE_OPERATION_END\n";

// The summary as its formats lay it out: free lines begin with a blank, integers take
// 12 columns and reals 9 significant digits in them; fixed lines are a label and a
// field (texts right-aligned in 30 columns and cut, I6, I4, I3, F12.4, F10.2, F15.2).
std::string expected_summary() {
  const std::vector<std::string> lines = {
      "",
      " dredging =  T",
      " Number of dredge operations =" + blanks(12) + "2",
      "",
      "operation name = " + blanks(19) + "Channel_cut",
      " Initial status: non-active",
      " --------------",
      "Source Area File: " + blanks(22) + "areas.h5",
      "Source Area Path: " + blanks(22) + "Data/Cut",
      "Number of Source Area Cells =      4",
      " Average dredge depth =    3.50000000",
      "Dredge Rate (m3/sec) =       0.1000",
      " Dredge Start method = 'CELL'",
      " Cell number =" + blanks(12) + "6",
      " Trigger Method = 'TIME PERIODS'",
      "Number of Trigger Time Periods =    2",
      "Trigger S/F times (hrs) =    1      0.00     12.00",
      "Trigger S/F times (hrs) =    2     24.00     36.00",
      " Dredge Material Placement Method = 'PERCENT'",
      "Number of placement areas =   2",
      " --------------",
      " For placement area #" + blanks(11) + "1",
      "Placement Area File: " + blanks(22) + "areas.h5",
      "Placement Area Path: " + blanks(21) + "Data/Ring",
      "Number of Placement Area Cells =      7",
      " Placement Method = 'CELL'",
      " Starting cell =" + blanks(12) + "6",
      " Depth Limit =   2.50000000",
      " Distribution Percentage =    60.0000000",
      " --------------",
      " For placement area #" + blanks(11) + "2",
      "Placement Area File: " + blanks(22) + "areas.h5",
      "Placement Area Path: " + blanks(21) + "Data/Ends",
      "Number of Placement Area Cells =      2",
      " Placement Method = 'UNIFORM'",
      " Thickness Limit =  0.500000000",
      " Distribution Percentage =    40.0000000",
      "",
      "operation name = " + blanks(23) + "no_name",
      " Initial status: non-active",
      " --------------",
      "Source Area File: source_area_of_the_second_oper",
      "Source Area Path: " + blanks(22) + "Data/Cut",
      "Number of Source Area Cells =      4",
      " Average dredge depth =    3.50000000",
      "Dredge Rate (m3/sec) =       0.0000",
      " Dredge Start method = 'SHALLOW'",
      " Trigger Method = 'VOLUME'",
      "Trigger Vol (m3) =         2500.00",
      " Dredge Material Placement Method = 'SEQUENTIAL'",
      "Number of placement areas =   0",
      "",
  };
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(DredgeProgram, two_operations_are_set_up_summarised_and_logged) {
  const fs::path dir = scratch_dir("dredge_program");
  // Cell i at depth i m, cell 10 a dry bank; the cut covers cells 4 to 7 at 2 to 5 m.
  write_cart_case(dir, 10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, -1.5f}, CARDS);
  const std::vector<std::pair<std::string, std::vector<float>>> sets = {
      {"Data/Cut", {0, 0, 0, 2, 3, 4, 5, 0, 0, 0}},
      {"Data/Ring", {0, 0, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"Data/Ends", {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
  write_datasets(dir / "areas.h5", sets);
  write_datasets(dir / "source_area_of_the_second_operation.h5", sets);

  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find(" not found"), std::string::npos) << r.out;
  expect_in_order(r.out, {" ndredge_operations =" + blanks(12) + "1", " ndredge_operations =" + blanks(12) + "2",
                          " writing data into file: DredgeDetailsOpNum_2.csv",
                          blanks(11) + "1" + blanks(11) + "1 Placement Method = 'CELL'",
                          blanks(11) + "1" + blanks(11) + "1 Starting cell =" + blanks(12) + "6"});
  EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;

  EXPECT_EQ(read_file(dir / "dredge_module_setup.txt"), expected_summary());
  // The headers, then one line per update of 10 minutes over the hour: nothing lies above
  // the dredge depths, so every volume is 0; 9 fields, and 13 with two placement areas.
  const std::vector<std::string> one = lines_of(read_file(dir / "DredgeDetailsOpNum_1.csv"));
  const std::vector<std::string> two = lines_of(read_file(dir / "DredgeDetailsOpNum_2.csv"));
  ASSERT_EQ(one.size(), 7u);
  ASSERT_EQ(two.size(), 7u);
  EXPECT_EQ(one[0], HEADER + " ,VolPA_1,TotVolPA_1,VolPA_2,TotVolPA_2");
  EXPECT_EQ(two[0], HEADER);
  for (int u = 1; u <= 6; ++u) {
    const std::vector<std::string> f1 = fields(one[static_cast<std::size_t>(u)]);
    const std::vector<std::string> f2 = fields(two[static_cast<std::size_t>(u)]);
    ASSERT_EQ(f1.size(), 13u);
    ASSERT_EQ(f2.size(), 9u);
    EXPECT_NEAR(std::stod(f1[0]), u / 6.0, 1e-6) << u;
    for (std::size_t k = 1; k < 13; ++k) EXPECT_EQ(f1[k], ZERO) << u << " " << k;
    for (std::size_t k = 1; k < 9; ++k) EXPECT_EQ(f2[k], ZERO) << u << " " << k;
  }
  // The summary goes to its own file only.
  EXPECT_EQ(read_file(dir / "TAV_DIAG.txt").find("Dredge Rate"), std::string::npos);
}

namespace {

// The card file of the berth case: one operation dredging cells 1 to 4 to 5 m at
// 1 m^3/s, updated every 5 minutes, placing in cells 8 and 9 up to 4 m.
void write_berth_cards(const fs::path& dir, const std::string& extra = "", const std::string& interval = "5") {
  write_file(dir / "basin.tavcards",
             "TAV_VERSION 5.0\nGRID_FILE basin.cart\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 25 min\nNARROW_CHANNELS ON\n" +
                 extra +
                 "TIME_LIST_1 1 0 25 5 min\nWSE_OUT_TIMES_LIST 1\n"
                 "DREDGE_UPDATE_INTERVAL " + interval + "\n"
                 "DREDGE_OPERATION_BEGIN\n  NAME Berth\n"
                 "  DREDGE_BEGIN\n    DEPTH_DATASET areas.h5 Data/Src\n    DREDGE_RATE 86400\n"
                 "    START_METHOD SHALLOW\n    TRIGGER_METHOD DEPTH\n    TRIGGER_DEPTH 4\n  DREDGE_END\n"
                 "  PLACEMENT_BEGIN\n    AREA areas.h5 Data/P89\n    PLACEMENT_METHOD UNIFORM\n    DEPTH_LIMIT 4\n"
                 "  PLACEMENT_END\nDREDGE_OPERATION_END\nEND_PARAMETERS\n");
}

}  // namespace

// Cells 1 to 4 at 3 m with a dredge depth of 5 m (800 m^3 above it), cells 8 and 9 at
// 6 m with a depth limit of 4 m (room for 400 m^3), 1 m^3/s every 5 minutes: the
// updates dredge 300, 300, 200 and 0 m^3 and place 300, 100, 0 and 0 m^3, the source
// at 3.75, 4.5 and 5 m, the placement at 4.5 and then 4 m. The beds are read back from
// the morphology file; its volumes balance what the time series logs.
TEST(DredgeProgram, a_flow_run_dredges_places_and_logs_every_update) {
  const fs::path dir = scratch_dir("dredge_program_run");
  write_cart_case(dir, 10, 1, {3, 3, 3, 3, 4, 4, 4, 6, 6, 4});
  write_row_areas(dir);
  write_berth_cards(dir);
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;

  // The time series, field by field: time (h), dredged, placed, excess, their totals,
  // the volume the dredging found available and the volume above the dredge depths.
  const std::vector<std::vector<double>> want = {
      {5 / 60.0, 300, 300, 0, 300, 300, 0, 800, 800},     {10 / 60.0, 300, 100, 200, 600, 400, 200, 500, 500},
      {15 / 60.0, 200, 0, 200, 800, 400, 400, 200, 200},  {20 / 60.0, 0, 0, 0, 800, 400, 400, 0, 0},
      {25 / 60.0, 0, 0, 0, 800, 400, 400, 0, 0}};
  const std::vector<std::string> ts = lines_of(read_file(dir / "DredgeDetailsOpNum_1.csv"));
  ASSERT_EQ(ts.size(), want.size() + 1);
  for (std::size_t u = 0; u < want.size(); ++u) {
    const std::vector<std::string> f = fields(ts[u + 1]);
    ASSERT_EQ(f.size(), 9u) << ts[u + 1];
    for (std::size_t k = 0; k < 9; ++k) {
      // 0.dddddddE+dd in 15 columns.
      ASSERT_EQ(f[k].size(), 15u) << ts[u + 1];
      EXPECT_EQ(f[k].substr(0, 4), "  0.") << f[k];
      EXPECT_EQ(f[k][11], 'E') << f[k];
      EXPECT_NEAR(std::stod(f[k]), want[u][k], 1e-6 * std::max(1.0, want[u][k])) << "update " << u + 1 << ", field " << k + 1;
    }
  }
  EXPECT_EQ(fields(ts[1])[1], "  0.3000000E+03");

  // The bed at 0, 5, ..., 25 minutes.
  using out_test::steps_of;
  const fs::path morph = dir / "basin_morph.h5";
  const std::vector<std::vector<double>> depth = steps_of(morph, "Simulation/Depth");
  const std::vector<std::vector<double>> change = steps_of(morph, "Simulation/Morphology_Change");
  ASSERT_EQ(depth.size(), 6u);
  ASSERT_EQ(change.size(), 6u);
  const std::vector<double> source = {3, 3.75, 4.5, 5, 5, 5}, placed = {6, 4.5, 4, 4, 4, 4};
  for (std::size_t s = 0; s < 6; ++s) {
    for (int c = 1; c <= 4; ++c) EXPECT_NEAR(depth[s][c - 1], source[s], 1e-5) << "step " << s << ", cell " << c;
    for (int c = 8; c <= 9; ++c) EXPECT_NEAR(depth[s][c - 1], placed[s], 1e-5) << "step " << s << ", cell " << c;
    for (int c : {5, 6, 7, 10}) EXPECT_EQ(change[s][c - 1], 0.0) << "step " << s << ", cell " << c;
  }
  // Dredged = placed + excess, and the bed changes times the plan areas are those volumes.
  double down = 0.0, up = 0.0;
  for (int c = 1; c <= 4; ++c) down += change[5][c - 1] * 100.0;
  for (int c = 8; c <= 9; ++c) up += change[5][c - 1] * 100.0;
  const std::vector<std::string> last = fields(ts.back());
  const double dredged = std::stod(last[4]), total_placed = std::stod(last[5]), excess = std::stod(last[6]);
  EXPECT_NEAR(dredged, total_placed + excess, 1e-5 * dredged);
  EXPECT_NEAR(down, -dredged, 1e-5 * dredged);
  EXPECT_NEAR(up, total_placed, 1e-5 * total_placed);
}

// The berth case with sediment transport on: the basin stays at rest, so the sediment
// carries nothing and moves no bed; the updates dredge and place what they do in a
// flow run, and the bed follows the dredging alone.
TEST(DredgeProgram, dredging_with_sediment_transport_on_still_water_moves_only_the_dredged_bed) {
  const fs::path dir = scratch_dir("dredge_program_sed");
  write_cart_case(dir, 10, 1, {3, 3, 3, 3, 4, 4, 4, 6, 6, 4});
  write_row_areas(dir);
  write_berth_cards(dir, "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2 mm\n");
  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> ts = lines_of(read_file(dir / "DredgeDetailsOpNum_1.csv"));
  ASSERT_EQ(ts.size(), 6u);
  const std::vector<double> dredged = {300, 300, 200, 0, 0}, placed = {300, 100, 0, 0, 0};
  for (std::size_t u = 0; u < 5; ++u) {
    const std::vector<std::string> f = fields(ts[u + 1]);
    ASSERT_EQ(f.size(), 9u) << ts[u + 1];
    EXPECT_NEAR(std::stod(f[1]), dredged[u], 1e-3) << "update " << u + 1;
    EXPECT_NEAR(std::stod(f[2]), placed[u], 1e-3) << "update " << u + 1;
  }
  using out_test::steps_of;
  const std::vector<std::vector<double>> depth = steps_of(dir / "basin_morph.h5", "Simulation/Depth");
  ASSERT_EQ(depth.size(), 6u);
  const std::vector<double> source = {3, 3.75, 4.5, 5, 5, 5}, place = {6, 4.5, 4, 4, 4, 4};
  for (std::size_t st = 0; st < 6; ++st) {
    for (int c = 1; c <= 4; ++c) EXPECT_NEAR(depth[st][c - 1], source[st], 1e-4) << "step " << st << ", cell " << c;
    for (int c = 8; c <= 9; ++c) EXPECT_NEAR(depth[st][c - 1], place[st], 1e-4) << "step " << st << ", cell " << c;
    for (int c : {5, 6, 7, 10}) EXPECT_NEAR(depth[st][c - 1], depth[0][c - 1], 1e-4) << "step " << st << ", cell " << c;
  }
}

// The berth case with the water balance on, with and without sediment transport: the
// basin stays at rest at datum, and dredging and placement move the bed under the level
// they keep, which continuity does not see; the water balance stores nothing and its
// cumulative balance stays at nothing. The depths of the dredged and raised cells
// follow their new beds at the update: left at the depths of the beds before it, the
// next step of a run without sediment transport stored the beds' change as water, the
// 400 m^3 dredged and not placed, and reported them as its mass error.
TEST(DredgeProgram, dredging_and_placement_store_nothing_in_the_water_balance) {
  for (const bool sediment : {false, true}) {
    SCOPED_TRACE(sediment ? "with sediment transport" : "flow alone");
    const fs::path dir = scratch_dir("dredge_program_balance");
    write_cart_case(dir, 10, 1, {3, 3, 3, 3, 4, 4, 4, 6, 6, 4});
    write_row_areas(dir);
    write_berth_cards(dir, std::string("WATER_BALANCE ON\n") +
                               (sediment ? "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2 mm\n" : ""));
    const ProcessResult r = run_tav({"basin.tavcards"}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> ts = lines_of(read_file(dir / "DredgeDetailsOpNum_1.csv"));
    ASSERT_EQ(ts.size(), 6u);
    EXPECT_NEAR(std::stod(fields(ts.back())[6]), 400.0, 1e-3);  // the excess
    const std::vector<StepBalance> cum = cumulative_balances(r.out);
    ASSERT_EQ(cum.size(), 25u) << r.out;
    for (std::size_t k = 0; k < cum.size(); ++k) {
      EXPECT_NEAR(cum[k].faces.storage, 0.0, 1e-3) << "step " << k + 1;
      EXPECT_NEAR(cum[k].faces.balance, 0.0, 1e-3) << "step " << k + 1;
    }
    const std::vector<std::vector<double>> eta = out_test::steps_of(dir / "basin_wse.h5", "Simulation/Water_Elevation");
    ASSERT_EQ(eta.size(), 6u);
    for (const std::vector<double>& step : eta)
      for (double e : step) EXPECT_NEAR(e, 0.0, 1e-6);
  }
}

// A run continued from a hot start keeps the time series of the run it continues up to
// the hot start and writes its own updates after it, each time once: the lines the
// earlier run wrote past its hot start, which this run computes again, are dropped.
TEST(DredgeProgram, a_continued_run_keeps_the_earlier_series_up_to_its_hot_start) {
  const fs::path dir = scratch_dir("dredge_program_hot");
  write_cart_case(dir, 10, 1, {3, 3, 3, 3, 4, 4, 4, 6, 6, 4});
  write_row_areas(dir);
  write_berth_cards(dir, "HOT_START_TIME 0.1666667\n");
  const ProcessResult first = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_TRUE(fs::exists(dir / "basin_Hot_Start.h5")) << first.out;
  const std::vector<std::string> earlier = lines_of(read_file(dir / "DredgeDetailsOpNum_1.csv"));
  ASSERT_EQ(earlier.size(), 6u);

  write_berth_cards(dir, "INITIAL_CONDITION_FILE basin_Hot_Start.h5\n");
  const ProcessResult continued = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(continued.status, 0) << continued.out;
  const std::vector<std::string> ts = lines_of(read_file(dir / "DredgeDetailsOpNum_1.csv"));
  ASSERT_EQ(ts.size(), 6u) << read_file(dir / "DredgeDetailsOpNum_1.csv");
  // The header and the updates at 5 and 10 minutes as the earlier run wrote them.
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(ts[k], earlier[k]) << k;
  // Then this run's updates at 15, 20 and 25 minutes.
  for (std::size_t u = 3; u < 6; ++u) EXPECT_NEAR(std::stod(fields(ts[u])[0]), 5.0 * u / 60.0, 1e-6) << ts[u];
}

// A continued run takes back the dredging timer of the run it continues, and so does the
// set-up's warning of an update the run never reaches: updates every 8 minutes, a hot
// start at 12 minutes (4 minutes after the update at 8), continued to 18 minutes,
// dredge at 16 minutes without the warning that the first update would come at 20.
TEST(DredgeProgram, a_continued_run_warns_only_of_an_update_its_timer_does_not_reach) {
  const fs::path dir = scratch_dir("dredge_program_timer");
  write_cart_case(dir, 10, 1, {3, 3, 3, 3, 4, 4, 4, 6, 6, 4});
  write_row_areas(dir);
  write_berth_cards(dir, "DURATION_RUN 12 min\nHOT_START_TIME 12 min\n", "8");
  const ProcessResult first = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(lines_of(read_file(dir / "DredgeDetailsOpNum_1.csv")).size(), 2u);

  write_berth_cards(dir, "DURATION_RUN 18 min\nINITIAL_CONDITION_FILE basin_Hot_Start.h5\n", "8");
  const ProcessResult continued = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(continued.status, 0) << continued.out;
  EXPECT_EQ(continued.out.find("No dredge operation dredges in this run"), std::string::npos) << continued.out;
  const std::vector<std::string> ts = lines_of(read_file(dir / "DredgeDetailsOpNum_1.csv"));
  ASSERT_EQ(ts.size(), 3u) << read_file(dir / "DredgeDetailsOpNum_1.csv");
  EXPECT_NEAR(std::stod(fields(ts[2])[0]), 16.0 / 60.0, 1e-6) << ts[2];

  // Continued to 15 minutes it reaches none, and the warning counts from the timer.
  write_berth_cards(dir, "DURATION_RUN 15 min\nINITIAL_CONDITION_FILE basin_Hot_Start.h5\n", "8");
  const ProcessResult short_run = run_tav({"basin.tavcards"}, dir);
  ASSERT_EQ(short_run.status, 0) << short_run.out;
  expect_in_order(short_run.out, {"WARNING: DREDGE_UPDATE_INTERVAL 8 min: the first dredging update would come at "
                                  "0.267 h, after the end of the run at 0.250 h",
                                  "  No dredge operation dredges in this run"});
}
