// The set-up of the dredge operations on small grids with datasets written by the PRYL
// library: area membership, list orders, placement limits, unit conversions, the
// shared arrays, the headers of the time series, and the refusals of bad datasets,
// start cells and output files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "dredge/dredge_fixtures.h"
#include "support/mesh_text.h"

using namespace dredge_test;

namespace {

using VI = std::vector<int>;
using VF = std::vector<float>;

const std::string HEADER =
    "time, Dredged Vol., Placed Vol., Excess Vol., Tot. Dredge Vol., Total Placed Vol., Total Excess Vol., "
    "Dredge Vol. Remaining, Vol. in Source Area";

// A row of ten 10 m cells, cell i at depth i m (bed at -i m) and cell 10 a dry bank with
// its bed 1.5 m above datum; areas.h5 holds the datasets of the tests.
std::unique_ptr<Model> row_case(const std::string& tag) {
  const fs::path dir = scratch_dir(tag);
  auto m = cart_case(dir, 10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, -1.5f});
  std::vector<float> ring(10, 0.0f), ends(10, 0.0f), empty(10, 0.0f);
  for (int i = 3; i <= 9; ++i) ring[static_cast<std::size_t>(i - 1)] = 1.0f;
  ends[4] = ends[9] = 1.0f;
  write_datasets(dir / "areas.h5", {{"Data/Source", {0, -999, 1e-20f, 2e-20f, 3, 4, 0, 5, 6, -1}},
                                    {"Data/Ring", ring},
                                    {"Data/Ends", ends},
                                    {"Data/Empty", empty}});
  return m;
}

std::string area(const std::string& path, const std::string& cards = "") {
  return "PLACEMENT_BEGIN\nAREA areas.h5 " + path + "\n" + cards + "PLACEMENT_END\n";
}

// An operation block: `head` (its name), the dredge block of the source dataset and the
// dredge cards, then the placement blocks.
std::string operation(const std::string& source, const std::string& dredge_cards, const std::string& areas,
                      const std::string& head = "") {
  const std::string trigger =
      dredge_cards.find("TRIGGER_") == std::string::npos ? "TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 0\n" : "";
  return "DREDGE_OPERATION_BEGIN\n" + head + "DREDGE_BEGIN\nDEPTH_DATASET areas.h5 " + source + "\n" + dredge_cards +
         trigger + "DREDGE_END\n" + areas + "DREDGE_OPERATION_END\n";
}

const DREDGE_OPERATION& op(const Model& m, int k) { return m.dredge.DREDGE_OPERATIONS(k); }

// Three cells at 2 m with the dataset "Data/Good" over all of them in areas.h5.
std::unique_ptr<Model> three_cells(const fs::path& dir) {
  auto m = cart_case(dir, 3, 1, {2, 2, 2});
  write_datasets(dir / "areas.h5", {{"Data/Good", {1, 1, 1}}, {"Data/Empty3", {0, 0, 0}}, {"Data/Short", {1, 1}},
                                    {"Data/NaN", {1, std::nanf(""), 1}}});
  return m;
}

}  // namespace

// Cells above 1e-20 in full-grid order, or outward from the start cell: at equal
// distances in the order the sort leaves them (worked by hand), each cell with its own
// depth or limit.
TEST(DredgeInit, areas_in_full_grid_order_or_by_distance_from_the_start_cell) {
  auto m = row_case("dredge_init_orders");
  CapturedMessages cap;
  dredge_setup(*m, operation("Data/Source", "DREDGE_RATE 8640\n",
                             area("Data/Ring") + area("Data/Ring", "PLACEMENT_METHOD CELL\nSTART_CELL 6\n"
                                                                   "THICKNESS_LIMIT 0.5\n")) +
                       operation("Data/Source", "START_METHOD CELL\nSTART_CELL 6\n", ""));
  const DREDGE_DEF& d = m->dredge;

  // 0, -999, exactly 1e-20 and negative values are no part of the area; 2e-20 is.
  const DREDGE_OPERATION& shallow = op(*m, 1);
  EXPECT_EQ(shallow.NUMDREDGEAREACELLS, 5);
  EXPECT_EQ(values(shallow.DREDGEAREACELLS), (VI{4, 5, 6, 8, 9}));
  EXPECT_EQ(values(shallow.DREDGE_DEPTH), (VF{2e-20f, 3, 4, 5, 6}));
  EXPECT_NEAR(shallow.DREDGE_RATE, 0.1f, 1e-8f);  // 8640 m^3 per day

  // Distances from cell 6: 30 20 10 0 10 20 30 for cells 3..9; the pass of increment 4
  // swaps the first and the fifth, so cell 7 comes before cell 5.
  ASSERT_EQ(shallow.NUM_PLACEMENT_AREAS, 2);
  EXPECT_EQ(values(shallow.NUMPLACEMENTAREACELLS), (VI{7, 7}));
  EXPECT_EQ(row(shallow.PLACEMENTAREACELLS, 1, 7), (VI{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(row(shallow.PLACEMENTAREACELLS, 2, 7), (VI{6, 7, 5, 4, 8, 3, 9}));
  // A 0.5 m thickness on cell c (bed at -c m) stops at depth c - 0.5.
  EXPECT_EQ(row(shallow.PLACEMENT_LIMIT, 2, 7), (VF{5.5f, 6.5f, 4.5f, 3.5f, 7.5f, 2.5f, 8.5f}));
  EXPECT_EQ(values(shallow.PLACEMENT_AREA), (VF{700.0f, 700.0f}));
  EXPECT_EQ(shallow.PLACEMENT_START_CELL(2), 6);
  EXPECT_EQ(shallow.PLACEMENT_CELL_INC(2), 1);
  EXPECT_EQ(values(shallow.TOTAL_PLACED_BY_AREA), (VF{0, 0}));
  EXPECT_EQ(values(shallow.PLACED_VOL_BY_AREA), (VF{0, 0}));

  // From cell 6 the source cells 4 5 6 8 9 lie 20 10 0 20 30 m away.
  const DREDGE_OPERATION& cell = op(*m, 2);
  EXPECT_EQ(cell.START_CELL, 6);
  EXPECT_EQ(values(cell.DREDGEAREACELLS), (VI{6, 5, 4, 8, 9}));
  EXPECT_EQ(values(cell.DREDGE_DEPTH), (VF{4, 3, 2e-20f, 5, 6}));
  EXPECT_EQ(cell.NUM_PLACEMENT_AREAS, 0);
  EXPECT_EQ(cell.PLACEMENT_CELL_INC.size(), 0);

  // Shared arrays; the interval of 5 minutes in seconds; the initial bed.
  EXPECT_FLOAT_EQ(d.DREDGE_UPDATE_INTERVAL, 300.0f);
  EXPECT_EQ(d.DREDGETS_VARS.size1(), 2);
  EXPECT_EQ(d.DREDGETS_VARS.size2(), 10);
  EXPECT_EQ(values(d.DREDGEUNIT), (VI{851, 852}));
  EXPECT_EQ(d.BED_CHANGE.size(), 7);
  EXPECT_FALSE(d.DREDGE_MAT_GRADATION.allocated());
  ASSERT_EQ(m->geo.ZB0.size(), m->geo.NCELLSD);
  for (int i = 1; i <= m->geo.NCELLSD; ++i) EXPECT_EQ(m->geo.ZB0(i), m->geo.ZB(i)) << i;

  // The time series: two areas add their columns, none gives the header alone.
  const fs::path dir = m->tav.FLOWPATH;
  EXPECT_EQ(read_file(dir / "DredgeDetailsOpNum_1.csv"), HEADER + " ,VolPA_1,TotVolPA_1,VolPA_2,TotVolPA_2\n");
  EXPECT_EQ(read_file(dir / "DredgeDetailsOpNum_2.csv"), HEADER + "\n");
  expect_in_order(cap.screen(), {" k =            1   in dredge init\n", " name= areas.h5\n", " path= Data/Source\n",
                                 " dredge data read error =", " PA # of cells:            1           2           7\n",
                                 " writing data into file: DredgeDetailsOpNum_1.csv\n", " k =            2"});
}

// The limit of a placement cell on a bed at 5 m (cell 5) and on the dry bank 1.5 m above
// datum (cell 10): both limits hold, so with both given the larger depth; with neither,
// 999 m below the bed, and a warning that the area receives nothing.
TEST(DredgeInit, placement_limits_keep_both_the_depth_and_the_thickness_limit) {
  auto m = row_case("dredge_init_limits");
  CapturedMessages cap;
  dredge_setup(*m, operation("Data/Source", "",
                             area("Data/Ends", "DEPTH_LIMIT 4\n") + area("Data/Ends", "DEPTH_LIMIT 4\nTHICKNESS_LIMIT 2\n") +
                                 area("Data/Ends", "THICKNESS_LIMIT 2\n") +
                                 area("Data/Ends", "DEPTH_LIMIT 2\nTHICKNESS_LIMIT 2\n") + area("Data/Ends") +
                                 area("Data/Empty")));
  const DREDGE_OPERATION& o = op(*m, 1);
  ASSERT_EQ(o.NUM_PLACEMENT_AREAS, 6);
  const VF want[] = {{4.0f, 4.0f}, {4.0f, 4.0f}, {3.0f, -3.5f}, {3.0f, 2.0f}, {1004.0f, 997.5f}};
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(row(o.PLACEMENTAREACELLS, j, 2), (VI{5, 10})) << j;
    EXPECT_EQ(row(o.PLACEMENT_LIMIT, j, 2), want[j - 1]) << "area " << j;
  }
  EXPECT_EQ(o.NUMPLACEMENTAREACELLS(6), 0);
  EXPECT_EQ(o.PLACEMENT_AREA(6), 0.0f);
  EXPECT_EQ(o.PLACEMENT_LIMIT.size2(), 2);
  EXPECT_NE(cap.screen().find("WARNING: Dredge operation 1 (no_name), placement area 5 has neither a DEPTH_LIMIT nor "
                              "a THICKNESS_LIMIT: it receives nothing"),
            std::string::npos)
      << cap.screen();
  EXPECT_NE(cap.screen().find("placement area 6 holds no active cell"), std::string::npos);
  const std::string header = read_file(fs::path(m->tav.FLOWPATH) / "DredgeDetailsOpNum_1.csv");
  EXPECT_EQ(header, HEADER + " ,VolPA_1,TotVolPA_1,VolPA_2,TotVolPA_2,VolPA_3,TotVolPA_3,VolPA_4,TotVolPA_4,"
                             "VolPA_5,TotVolPA_5,VolPA_6,TotVolPA_6\n");
}

// Full-grid cells that are land are left out with one warning; start cells are mapped
// from the full grid to the active cells, and one outside the grid or on land stops the
// run naming it.
TEST(DredgeInit, land_cells_are_left_out_and_start_cells_must_be_active) {
  const fs::path dir = scratch_dir("dredge_init_land");
  auto m = cart_case(dir, 5, 1, {2, 2, -999, 2, 2});
  ASSERT_EQ(m->geo.NCELLS, 4);
  write_datasets(dir / "areas.h5", {{"Data/All", {1, 1, 1, 1, 1}}});
  const std::string place = "PLACEMENT_BEGIN\nAREA areas.h5 Data/All\nPLACEMENT_METHOD CELL\nSTART_CELL ";
  auto cards = [&](int source_start, int place_start) {
    return "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\nDEPTH_DATASET areas.h5 Data/All\nSTART_METHOD CELL\nSTART_CELL " +
           std::to_string(source_start) + "\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 0\nDREDGE_END\n" + place + std::to_string(place_start) +
           "\nPLACEMENT_END\nDREDGE_OPERATION_END\n";
  };
  {
    CapturedMessages cap;
    dredge_setup(*m, cards(4, 1));
    const DREDGE_OPERATION& o = op(*m, 1);
    // Full-grid cells 1 2 4 5 are the active cells 1 2 3 4; full cell 4 is active 3.
    EXPECT_EQ(o.START_CELL, 3);
    EXPECT_EQ(values(o.DREDGEAREACELLS), (VI{3, 4, 2, 1}));
    EXPECT_EQ(o.PLACEMENT_START_CELL(1), 1);
    EXPECT_EQ(row(o.PLACEMENTAREACELLS, 1, 4), (VI{1, 2, 3, 4}));
    const std::string warn = "1 cells of the dataset with a value above 1e-20 are not active cells of the grid";
    EXPECT_NE(cap.screen().find("Dredge operation 1 (no_name), source area: " + warn), std::string::npos)
        << cap.screen();
    EXPECT_NE(cap.screen().find("placement area 1: " + warn), std::string::npos);
  }
  struct Bad {
    int source, place;
    std::string text;
  };
  const Bad bad[] = {{3, 1, "Dredge operation 1 (no_name): START_CELL 3 is not an active cell of the grid"},
                     {6, 1, "Dredge operation 1 (no_name): START_CELL 6 is not a cell of the grid"},
                     {1, 0, "Dredge operation 1 (no_name), placement area 1: START_CELL 0 is not a cell of the grid"}};
  for (const Bad& b : bad)
    reader_test::expect_stop([&] { dredge_setup(*m, cards(b.source, b.place)); }, {b.text}, b.text);
}

// A dataset the set-up cannot read stops the run naming the file and the path.
TEST(DredgeInit, datasets_that_cannot_be_read_stop_the_run_naming_file_and_path) {
  const fs::path dir = scratch_dir("dredge_init_bad_data");
  auto m = three_cells(dir);
  write_file(dir / "text.h5", "not a PRYL file\n");
  struct Bad {
    std::string dataset, text;
  };
  const Bad bad[] = {{"missing.h5 Data/Good", "source area: the dataset file cannot be opened"},
                     {"text.h5 Data/Good", "source area: the dataset file cannot be opened"},
                     {"areas.h5 Data/None", "source area: the file holds no dataset at the path"},
                     {"areas.h5 Data/Short", "source area: the dataset does not match the grid"},
                     {"areas.h5 Data/NaN", "source area: a value of the dataset is not a number"}};
  for (const Bad& b : bad) {
    const std::string file = b.dataset.substr(0, b.dataset.find(' '));
    const std::string path = b.dataset.substr(b.dataset.find(' ') + 1);
    reader_test::expect_stop(
        [&] {
          dredge_setup(*m, "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\nDEPTH_DATASET " + b.dataset +
                               "\nTRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 0\nDREDGE_END\nDREDGE_OPERATION_END\n");
        },
        {b.text, "  File: ", file, "  Path: " + path}, b.text);
  }
  reader_test::expect_stop(
      [&] {
        dredge_setup(*m, operation("Data/Good", "", "PLACEMENT_BEGIN\nPLACEMENT_END\n"));
      },
      {"Dredge operation 1 (no_name), placement area 1: no AREA card names its dataset"}, "no AREA card");
}

// The time series and the summary replace only files of their own kind written by this
// model, and no input of the run; otherwise nothing is written and the file stays.
TEST(DredgeInit, output_files_replace_only_their_own_kind) {
  const fs::path dir = scratch_dir("dredge_init_files");
  auto m = three_cells(dir);
  const std::string cards = operation("Data/Good", "", "");
  const fs::path ts = dir / "DredgeDetailsOpNum_1.csv", summary = dir / "dredge_module_setup.txt";

  // An earlier run's series is replaced.
  write_file(ts, HEADER + "\n1.0,2,3,4,5,6,7,8,9\n");
  dredge_setup(*m, cards);
  EXPECT_EQ(read_file(ts), HEADER + "\n");

  // A foreign file at either name stops the set-up before anything is written.
  const struct {
    fs::path file;
    const char* text;
  } foreign[] = {{ts, "time,level\n"}, {summary, "\n my notes\n"}};
  for (const auto& f : foreign) {
    fs::remove(ts);
    fs::remove(summary);
    write_file(f.file, f.text);
    reader_test::expect_stop([&] { dredge_setup(*m, cards); },
                             {"Output file exists and is not a file of its kind written by this model:",
                              f.file.filename().string()},
                             f.file.string());
    EXPECT_EQ(read_file(f.file), f.text);
    EXPECT_EQ(fs::exists(ts), f.file == ts);
  }

  // A dataset named like the series is an input of the run.
  fs::remove(ts);
  fs::remove(summary);
  write_datasets(ts, {{"Data/Good", {1, 1, 1}}});
  const std::string before = read_file(ts);
  reader_test::expect_stop(
      [&] {
        dredge_setup(*m, "DREDGE_OPERATION_BEGIN\nDREDGE_BEGIN\nDEPTH_DATASET DredgeDetailsOpNum_1.csv Data/Good\n"
                         "TRIGGER_METHOD DEPTH\nTRIGGER_DEPTH 0\nDREDGE_END\nDREDGE_OPERATION_END\n");
      },
      {"Output file is an input of this run:"}, "input");
  EXPECT_EQ(read_file(ts), before);
}

namespace {

// The grid file of `name` with the cards of a short flow-only run, through the set-up.
std::unique_ptr<Model> grid_case(const fs::path& dir, const std::string& name, const std::string& text) {
  write_file(dir / name, text);
  write_file(dir / "basin.tavcards", "GRID_FILE " + name + "\nHYDRO_TIMESTEP 60 sec\nDURATION_RUN 1 hrs\nEND_PARAMETERS\n");
  CapturedMessages quiet;
  return prestart_basin(dir);
}

}  // namespace

// On a telescoping grid a placement area is the sum of its cells' sizes; on a mesh the
// datasets hold the nodes, a cell whose corners all lie in the area takes their mean and
// its own area.
TEST(DredgeInit, plan_areas_of_telescoping_cells_and_mesh_cells) {
  {
    const fs::path dir = scratch_dir("dredge_init_tel");
    // A 20 m cell and four 10 m cells along its east side.
    auto m = grid_case(dir, "basin.tel",
                       "telescoping basin\n0.0 0.0 0.0 5\n"
                       "1  10 10 20 20   0 0  4 2  0 0  0 0   3.0\n"
                       "2  25  5 10 10   4 0  3 0  0 0  1 0   2.0\n"
                       "3  35  5 10 10   5 0  0 0  0 0  2 0   1.5\n"
                       "4  25 15 10 10   0 0  5 0  2 0  1 0   2.5\n"
                       "5  35 15 10 10   0 0  0 0  3 0  4 0   1.0\n");
    ASSERT_EQ(m->geo.NCELLS, 5);
    write_datasets(dir / "areas.h5", {{"Data/Some", {1, 0, 1, 1, 0}}});
    dredge_setup(*m, operation("Data/Some", "", area("Data/Some")));
    const DREDGE_OPERATION& o = op(*m, 1);
    EXPECT_EQ(row(o.PLACEMENTAREACELLS, 1, 3), (VI{1, 3, 4}));
    EXPECT_FLOAT_EQ(o.PLACEMENT_AREA(1), 400.0f + 100.0f + 100.0f);
  }
  const fs::path dir = scratch_dir("dredge_init_mesh");
  auto m = grid_case(dir, "basin.2dm", quad_mesh_2dm(3, 1, 10.0f, false));
  ASSERT_EQ(m->geo.NCELLS, 3);
  ASSERT_EQ(m->geo.NCELLSFULL, 8);
  // Nodes 1 2 3 (bottom) and 5 6 7 (top) hold depths: cells 1 and 2 have all four corners
  // in the area, cell 3 two of them. Cell 3 touches the area along one side only and
  // stays out of it (a mean over its corners, 3 m, would dredge it to a diluted depth).
  write_datasets(dir / "areas.h5", {{"Data/Left", {4, 6, 6, 0, 4, 6, 6, 0}}});
  dredge_setup(*m, operation("Data/Left", "START_METHOD CELL\nSTART_CELL 2\n", area("Data/Left")));
  const DREDGE_OPERATION& o = op(*m, 1);
  EXPECT_EQ(values(o.DREDGEAREACELLS), (VI{2, 1}));
  EXPECT_EQ(values(o.DREDGE_DEPTH), (VF{6.0f, 5.0f}));
  EXPECT_EQ(row(o.PLACEMENTAREACELLS, 1, 2), (VI{1, 2}));
  EXPECT_FLOAT_EQ(o.PLACEMENT_AREA(1), 200.0f);
}

// The bed composition follows dredging only with size classes and sediment transport;
// size classes without it are warned of and leave the bed elevation alone to change. An
// initial bed kept by another component stays.
TEST(DredgeInit, size_classes_need_sediment_transport_and_a_kept_initial_bed_stays) {
  const fs::path dir = scratch_dir("dredge_init_classes");
  auto m = three_cells(dir);
  const std::string cards = operation("Data/Good", "", "");
  struct Case {
    bool transport, single;
    int nsed;
    bool composition, warned;
  };
  const Case cases[] = {{false, true, 0, false, false}, {false, false, 3, false, true}, {true, false, 3, true, false}};
  for (const Case& c : cases) {
    m->sed.CALC_SEDIMENT_TRANSPORT = c.transport;
    m->sed.SINGLE_GRAIN_SIZE = c.single;
    m->sed.NSED = c.nsed;
    m->geo.ZB0.allocate(m->geo.NCELLSD, 7.0f);
    CapturedMessages cap;
    dredge_setup(*m, cards);
    EXPECT_EQ(m->dredge.DREDGE_BED_COMPOSITION, c.composition) << c.nsed;
    EXPECT_EQ(m->dredge.DREDGE_MAT_GRADATION.size(), c.composition ? 3 : 0);
    EXPECT_EQ(cap.screen().find("sediment transport is off") != std::string::npos, c.warned) << cap.screen();
    for (int i = 1; i <= m->geo.NCELLSD; ++i) EXPECT_EQ(m->geo.ZB0(i), 7.0f);
  }
}

// The summary of an operation the set-up leaves odd: an empty source area averages 0,
// a rate too wide for its field fills it with asterisks, the percentage trigger shows
// its value, and percentages never given show as -999; no limit lines without limits.
TEST(DredgePrint, empty_areas_wide_values_and_the_percentage_trigger) {
  const fs::path dir = scratch_dir("dredge_print_edges");
  auto m = three_cells(dir);
  CapturedMessages cap;
  dredge_setup(*m, operation("Data/Empty3",
                             "DREDGE_RATE 8.64e12\nTRIGGER_METHOD PERCENT\nTRIGGER_DEPTH 1\nTRIGGER_PERCENT 25\n"
                             "DISTRIBUTION PERCENT\n",
                             "PLACEMENT_BEGIN\nAREA areas.h5 Data/Good\nPLACEMENT_END\n", "NAME Twelve_chars\n"));
  EXPECT_NE(cap.screen().find("WARNING: Dredge operation 1 (Twelve_chars), source area holds no active cell"),
            std::string::npos)
      << cap.screen();
  {
    WorkingDirectory here(dir);
    DREDGE_PRINT(*m);
  }
  const std::string s = read_file(dir / "dredge_module_setup.txt");
  expect_in_order(s, {"\noperation name = " + std::string(18, ' ') + "Twelve_chars\n",
                      "\nNumber of Source Area Cells =      0\n", "\n Average dredge depth =    0.00000000\n",
                      "\nDredge Rate (m3/sec) = ************\n", "\n Trigger Method = 'PERCENT'\n",
                      "\nTrigger % (%) =           25.00\n", "\n Dredge Material Placement Method = 'PERCENT'\n",
                      "\nNumber of placement areas =   1\n", "\n Placement Method = 'UNIFORM'\n",
                      "\n Distribution Percentage =   -999.000000\n\n"});
  EXPECT_EQ(s.find("Limit"), std::string::npos) << s;
  // One placement area: the header alone.
  EXPECT_EQ(read_file(dir / "DredgeDetailsOpNum_1.csv"), HEADER + "\n");
}

// An update interval that the timer reaches only after the run's last step end leaves
// every operation idle, which the set-up says naming the card; one that the last step
// end reaches (also a step end past the end of the run, of a step that does not divide
// it, or the timer a continued run takes back) is no fault.
TEST(DredgeInit, an_update_interval_no_step_end_reaches_is_warned_of) {
  struct Case {
    const char* what;
    double interval_min, run_hours, dt, start_hours, timer;
    std::string card;  // where the interval card stands; empty: none
    std::vector<std::string> texts;  // empty: no warning
  };
  const std::string CARD = "  Card: DREDGE_UPDATE_INTERVAL, line 4 of harbour.tavcards";
  const Case cases[] = {
      {"121 minutes in 2 h", 121, 2, 60, 0, 0, CARD,
       {"WARNING: DREDGE_UPDATE_INTERVAL 121 min: the first dredging update would come at 2.017 h, after the end of "
        "the run at 2.000 h\n",
        CARD + "\n", "  No dredge operation dredges in this run\n"}},
      {"the default of 5 minutes in 4", 5, 4.0 / 60.0, 10, 0, 0, "",
       {"the first dredging update would come at 0.083 h, after the end of the run at 0.067 h\n",
        "  No DREDGE_UPDATE_INTERVAL card: the interval is the default of 5 min\n"}},
      {"a continued run from 1.5 h", 40, 2, 60, 1.5, 0, CARD, {"would come at 2.167 h"}},
      {"half a second after the end", 7200.5 / 60.0, 2, 0.25, 0, 0, CARD,
       {"would come at 2.0001 h, after the end of the run at 2.0000 h"}},
      {"120 minutes in 2 h", 120, 2, 60, 0, 0, CARD, {}},
      {"a step of 7 s past the end of the run", 7201.0 / 60.0, 2, 7, 0, 0, CARD, {}},
      {"a continued run with its timer at 10 minutes", 40, 2, 60, 1.5, 600, CARD, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    m.dredge.DREDGING = true;
    m.dredge.DREDGE_UPDATE_INTERVAL = static_cast<float>(c.interval_min * 60.0);
    m.dredge.DREDGE_TIMER = c.timer;
    m.dredge.INTERVAL_CARD = c.card;
    m.time.STEP_DT_CARD = m.time.STEP_DT = c.dt;
    m.time.SIM_TIME_SEC = c.start_hours * 3600.0;
    m.time.RUN_DURATION_SEC = c.run_hours * 3600.0;
    CapturedMessages cap;
    DREDGE_WARN_UNREACHED_UPDATE(m);
    if (c.texts.empty()) {
      EXPECT_EQ(cap.screen().find("WARNING"), std::string::npos) << cap.screen();
    }
    for (const std::string& t : c.texts) EXPECT_NE(cap.screen().find(t), std::string::npos) << t << "\n" << cap.screen();
  }
}
