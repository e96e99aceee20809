#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "flow/flow.h"
#include "flow/flow_eddyvis.h"
#include "friction/friction.h"
#include "input/card_parsers.h"
#include "main/ignr_cards.h"
#include "main/prestart.h"
#include "main/tav_flow.h"
#include "model/model.h"
#include "steering/steering.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

const char* const BASIN_CART =
    "GRID_NUMBER_CELLS_X 3\n"
    "GRID_NUMBER_CELLS_Y 2\n"
    "GRID_RESOLUTION_X 50.0\n"
    "GRID_RESOLUTION_Y 50.0\n"
    "GRID_DEPTHS_BEGIN\n2 3 2\n2 -999 2\nGRID_DEPTHS_END\n";

int count(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
  return n;
}

// A case directory with the small basin and a card file of the given cards.
fs::path basin_case(const std::string& tag, const std::string& cards) {
  const fs::path dir = scratch_dir(tag);
  write_file(dir / "basin.cart", BASIN_CART);
  write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\n" + cards + "END_PARAMETERS\n");
  return dir;
}

void point_at(Model& m, const fs::path& dir) {
  m.tav.FLOWPATH = dir.string() + "/";
  m.tav.CASENAME = "basin";
  m.tav.FLOWFILE = (dir / "basin.tavcards").string();
}

}  // namespace

TEST(CardLoop, comments_crlf_unknown_cards_and_the_end_of_the_cards) {
  CapturedMessages cap;
  std::string text;
  for (int i = 0; i < 1200; ++i) text += (i % 3 == 0 ? "! note\r\n" : i % 3 == 1 ? "   # note\r\n" : "* note\r\n");
  text +=
      "\r\n"
      "HYDRO_TIMESTEP 30.0 sec\r\n"
      "NO_SUCH_CARD 1\r\n"
      "hydro_timestep 5.0\r\n"
      "A!B 1\r\n"
      "TAV_VERSION 5.0\r\n"
      "STEERING_INTERVAL 3600\r\n"
      "DURATION_RUN 3.0 hrs\r\n"
      "END_PARAMETERS_2\r\n"
      "DURATION_RAMP 2.0 hrs\r\n"
      "LATE_CARD 1\r\n";
  const fs::path file = cap.dir() / "c.tavcards";
  write_file(file, text);
  Model m;
  FLOW_DEFAULT(m);
  PRESTART_CARD_LOOP(m, file.string());
  EXPECT_DOUBLE_EQ(m.time.STEP_DT_CARD, 30.0);
  EXPECT_FLOAT_EQ(m.time.RUN_DURATION_SEC, 10800.0f);
  EXPECT_FLOAT_EQ(m.time.RAMP_HOURS, 0.0f);  // after the end of the cards
  const std::string screen = cap.screen();
  EXPECT_EQ(count(screen, " not found"), 3) << screen;
  for (const char* line : {"NO_SUCH_CARD not found", "hydro_timestep not found", "A!B not found"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line;
    EXPECT_NE(cap.diag_file().find(line), std::string::npos) << line;
  }
  EXPECT_EQ(screen.find("LATE_CARD"), std::string::npos);
  EXPECT_EQ(screen.find("note"), std::string::npos);
}

// The cards of the explicit pass, a culvert list whose cells run on over the next
// line among them, are left to that pass in an explicit run, wherever the scheme card
// stands; in an implicit run they are reported with the cards no reader knows.
TEST(CardLoop, explicit_cards_are_left_to_the_explicit_pass_of_an_explicit_run) {
  const std::string cards = "STRUCT_CUL 1\n3 4\nRF_FRAC_RO 0.5\nNO_SUCH_CARD 1\nHYDRO_TIMESTEP 2\n";
  struct Case {
    const char* scheme;
    std::vector<std::string> reported;
    char explicit_mark;
  };
  const Case cases[] = {
      {"EXPLICIT", {"NO_SUCH_CARD"}, CARD_LINE_HELD},
      {"IMPLICIT", {"NO_SUCH_CARD", "STRUCT_CUL", "3", "RF_FRAC_RO"}, CARD_LINE_UNKNOWN},
  };
  for (const Case& c : cases) {
    CapturedMessages cap;
    const fs::path file = cap.dir() / "c.tavcards";
    write_file(file, cards + "SOLUTION_SCHEME " + c.scheme + "\nEND_PARAMETERS\n");
    Model m;
    FLOW_DEFAULT(m);
    PRESTART_CARD_LOOP(m, file.string());
    std::string expected;
    for (const std::string& r : c.reported) expected += r + " not found\n";
    EXPECT_EQ(cap.diag_file(), expected) << c.scheme;
    EXPECT_EQ(count(cap.screen(), " not found"), static_cast<int>(c.reported.size())) << cap.screen();
    for (int line : {1, 2, 3}) EXPECT_EQ(CARD_LINE_MARK(m.tav, line), c.explicit_mark) << c.scheme << " " << line;
    EXPECT_EQ(CARD_LINE_MARK(m.tav, 4), CARD_LINE_UNKNOWN) << c.scheme;
    EXPECT_TRUE(CARD_LINE_TAKEN(m.tav, 5)) << c.scheme;
  }
}

// A block no reader knows is reported by its begin card, and its lines are not cards
// of the file; a begin card without its end is a card like any other.
TEST(CardLoop, the_lines_of_an_unknown_block_are_passed_over) {
  CapturedMessages cap;
  const fs::path file = cap.dir() / "c.tavcards";
  write_file(file,
             "HYDRO_TIMESTEP 30.0\nNOTES_BEGIN\n HYDRO_TIMESTEP 5.0\n INNER_BEGIN\n  DURATION_RUN 9\n INNER_END\n"
             " NOT_A_CARD 1\nNOTES_END\nDURATION_RUN 2.0\nLOOSE_BEGIN\nDURATION_RAMP 1.0 hrs\nEND_PARAMETERS\n");
  Model m;
  FLOW_DEFAULT(m);
  PRESTART_CARD_LOOP(m, file.string());
  EXPECT_DOUBLE_EQ(m.time.STEP_DT_CARD, 30.0);
  EXPECT_FLOAT_EQ(m.time.RUN_DURATION_SEC, 7200.0f);
  EXPECT_FLOAT_EQ(m.time.RAMP_HOURS, 1.0f);
  EXPECT_EQ(cap.diag_file(), "NOTES_BEGIN not found\nLOOSE_BEGIN not found\n");
}

namespace {

std::vector<int> offered_lines;
bool record_offer(Model&, CardStream& cards) {
  offered_lines.push_back(cards.line_number());
  return false;
}

}  // namespace

// The records another pass over the cards reads (a pass whose readers know none of
// the cards of the file) are the records the card loop offers to its readers: the
// blocks of the shipped examples (boundaries with their sub-blocks, structures,
// dredging, sediment, observation cells, save points) end where their readers end.
TEST(CardLoop, every_pass_reads_the_records_the_card_loop_offers) {
  const fs::path examples = fs::path(TAV_TEST_SOURCE_DIR) / "examples";
  std::vector<CardReader> readers{{"RECORD", record_offer}};
  readers.insert(readers.end(), PRESTART_CARD_READERS.begin(), PRESTART_CARD_READERS.end());
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(examples)) {
    if (entry.path().extension() != ".tavcards") continue;
    ++files;
    CapturedMessages cap;
    Model m;
    FLOW_DEFAULT(m);
    m.tav.FLOWPATH = entry.path().parent_path().string() + "/";
    m.tav.FLOWFILE = entry.path().string();
    offered_lines.clear();
    PRESTART_CARD_LOOP(m, entry.path().string(), readers);
    CardStream cards;
    ASSERT_TRUE(cards.open(entry.path().string()));
    CardRecords records(cards);
    std::vector<int> walked;
    while (records.next()) {
      walked.push_back(cards.line_number());
      records.skip_block();
    }
    EXPECT_EQ(walked, offered_lines) << entry.path();
    EXPECT_GT(walked.size(), 5u) << entry.path();
  }
  EXPECT_GT(files, 10);
}

TEST(CardLoop, a_file_without_the_end_card_is_read_to_its_end) {
  CapturedMessages cap;
  const fs::path file = cap.dir() / "c.tavcards";
  write_file(file, "HYDRO_TIMESTEP 20.0\nDURATION_RUN 1.0");
  Model m;
  FLOW_DEFAULT(m);
  PRESTART_CARD_LOOP(m, file.string());
  EXPECT_DOUBLE_EQ(m.time.STEP_DT_CARD, 20.0);
  EXPECT_FLOAT_EQ(m.time.RUN_DURATION_SEC, 3600.0f);
}

TEST(CardLoop, a_card_two_readers_know_goes_to_the_first_in_the_order_only) {
  // The coupling-card reader and the ignore list both know the wave dataset cards:
  // whichever comes first takes the card, and the other never sees it.
  CapturedMessages cap;
  const fs::path file = cap.dir() / "c.tavcards";
  write_file(file, "WAVE_HEIGHT_DATASET waves.h5 height\nEND_PARAMETERS\n");
  const CardReader ignore{"IGNR_CARDS", IGNR_CARDS}, coupling{"STEERING_CARDS", STEERING_CARDS};
  struct Case {
    std::array<CardReader, 2> readers;
    std::string path;
    int noptset;
  };
  const Case cases[] = {{{ignore, coupling}, "", RUNMODE_FLOW_ALONE},
                        {{coupling, ignore}, "height", RUNMODE_FLOW_WAVE_DATASETS}};
  for (const auto& c : cases) {
    Model m;
    m.tav.noptset = RUNMODE_FLOW_ALONE;
    PRESTART_CARD_LOOP(m, file.string(), c.readers);
    EXPECT_EQ(m.steer.WAVE_HEIGHT_PATH, c.path) << c.readers[0].name;
    EXPECT_EQ(m.tav.noptset, c.noptset) << c.readers[0].name;
  }
  EXPECT_EQ(cap.screen().find("not found"), std::string::npos);

  // The loop's own order.
  const char* const order[] = {"IGNR_CARDS", "GEO_CARDS",  "FLOW_CARDS", "BND_CARDS",  "STRUCT_CARDS", "FRIC_CARDS",
                               "HOT_CARDS",  "SED_CARDS",  "SAL_CARDS",  "HEAT_CARDS", "MET_CARDS",    "ROL_CARDS",
                               "OUT_CARDS",  "DIAG_CARDS", "WAVE_CARDS", "DREDGE_CARDS", "DER_CARDS",  "STAT_CARDS",
                               "Q3D_CARDS",  "VEG_CARDS"};
  for (std::size_t k = 0; k < PRESTART_CARD_READERS.size(); ++k)
    EXPECT_STREQ(PRESTART_CARD_READERS[k].name, order[k]) << k;
}

TEST(SetUp, grid_read_wet_flags_water_level_and_cold_start) {
  // The U-shaped basin is one cell wide: only with narrow channels allowed does it hold water.
  const fs::path dir =
      basin_case("prestart", "TAV_VERSION 5.5\nHYDRO_TIMESTEP 60.0\nDURATION_RUN 1.0\nNARROW_CHANNELS ON\n");
  CapturedMessages cap;
  Model m;
  point_at(m, dir);
  PRESTART(m);
  EXPECT_FLOAT_EQ(m.tav.INPUTVERSION, 5.5f);
  EXPECT_EQ(m.geo.NCELLS, 5);
  EXPECT_TRUE(m.hot.COLD_START);
  EXPECT_FALSE(m.hot.HOTOUT);
  EXPECT_FLOAT_EQ(m.hot.LASTOUTTIME, -1.0f);
  EXPECT_EQ(m.hot.HOTFILE, m.tav.FLOWPATH + "basin_Hot_Start.h5");
  ASSERT_EQ(m.flow.IWET.size(), m.geo.NCELLSD);
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    EXPECT_EQ(m.flow.IWET1(i), m.flow.IWET(i));
    EXPECT_FLOAT_EQ(m.flow.ETA(i), m.flow.IWET(i) ? 0.0f : -999.0f) << i;
  }
  for (int i = 1; i <= m.geo.NCELLS; ++i) EXPECT_EQ(m.flow.IWET(i), 1) << i;
  EXPECT_EQ(m.flow.FLUX.size1(), m.geo.NMAXFACES);
  EXPECT_EQ(m.flow.FLUX1.size2(), m.geo.NCELLSD);
  // Friction and eddy viscosity are those of the initial state, as the first step
  // expects them: evaluating them again from that state changes nothing.
  Model again = m;
  again.flow.VIS.fill(0.0f);
  again.fric.CFRICT.fill(0.0f);
  FRIC_EVAL(again);
  FLOW_EDDYVIS(again);
  float vis_max = 0.0f;
  for (int i = 1; i <= m.geo.NCELLS; ++i) {
    EXPECT_FLOAT_EQ(m.flow.VIS(i), again.flow.VIS(i)) << i;
    EXPECT_FLOAT_EQ(m.fric.CFRICT(i), again.fric.CFRICT(i)) << i;
    EXPECT_GT(m.fric.CFRICT(i), 0.0f) << i;
    vis_max = std::max(vis_max, m.flow.VIS(i));
  }
  EXPECT_GT(vis_max, 0.0f);
  const std::string screen = cap.screen();
  EXPECT_EQ(screen.find("not found"), std::string::npos) << screen;
  for (const char* note : {" Setting Module Defaults", " Reading TAV-Flow Card File: basin.tavcards", " Reading Grid",
                           " Initializing Modules"})
    EXPECT_NE(screen.find(note), std::string::npos) << note;
}

TEST(SetUp, a_grid_file_of_unknown_extension_stops_naming_the_file) {
  const fs::path dir = scratch_dir("prestart_ext");
  write_file(dir / "basin.grd", BASIN_CART);
  write_file(dir / "basin.tavcards", "GRID_FILE basin.grd\nEND_PARAMETERS\n");
  CapturedMessages cap;
  Model m;
  point_at(m, dir);
  EXPECT_THROW(PRESTART(m), RunStop);
  EXPECT_NE(cap.screen().find("basin.grd"), std::string::npos);
}

// Steps of the time loop: the loop runs while the duration exceeds the time, and the
// last step is not shortened.
TEST(TimeLoop, step_count_for_durations_that_are_and_are_not_multiples_of_the_step) {
  struct Case {
    const char* duration;
    int steps;
    double end_time;
  };
  // A duration in minutes is taken as it stands, not a little longer through hours.
  for (const Case c : {Case{"0.5", 30, 1800.0}, Case{"0.51", 31, 1860.0}, Case{"0.0", 0, 0.0}, Case{"2 min", 2, 120.0}}) {
    const fs::path dir = basin_case("timeloop", std::string("HYDRO_TIMESTEP 60.0\nDURATION_RUN ") + c.duration + "\n");
    CapturedMessages cap;
    Model m;
    point_at(m, dir);
    TAV_FLOW(m);
    EXPECT_EQ(m.time.STEP_COUNT, c.steps) << c.duration;
    EXPECT_NEAR(m.time.SIM_TIME_SEC, c.end_time, 1e-6) << c.duration;
    EXPECT_FALSE(m.flow.U.allocated());  // freed at the end of the run
  }
}

TEST(TimeLoop, the_shipped_example_runs_to_the_end) {
  const fs::path dir = scratch_dir("example");
  const fs::path src = fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "closed_basin";
  for (const auto& e : fs::directory_iterator(src)) fs::copy_file(e.path(), dir / e.path().filename());
  const ProcessResult r = run_tav({"closed_basin.tavcards"}, dir);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("not found"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(dir / "closed_basin_wse.h5") && fs::exists(dir / "closed_basin_vel.h5"));
  for (const char* f : {"closed_basin_sol.sup", "closed_basin.xy", "closed_basin_eta.dat", "closed_basin_vel.dat",
                        "closed_basin_tecplot.dat", "closed_basin_tecplot.his", "closed_basin_u.txt",
                        "closed_basin_eta.txt", "closed_basin.spx", "closed_basin_eta.sp", "closed_basin_uv.sp"})
    EXPECT_TRUE(fs::exists(dir / f)) << f;
  // Hourly save-point records at 0, 1 and 2 h between header and end line.
  const std::string sp = read_file(dir / "closed_basin_eta.sp");
  EXPECT_NE(sp.find("SCALAR_TS_BEGIN\n  0.0000E+00"), std::string::npos) << sp;
  EXPECT_NE(sp.find("\n  2.0000E+00"), std::string::npos) << sp;
  EXPECT_EQ(sp.substr(sp.size() - 14), "SCALAR_TS_END\n");
  EXPECT_NE(r.out.find("Save Points:                    ON"), std::string::npos);
}

namespace {

// Threads of this process (Linux: the entries of /proc/self/task).
int process_threads() {
  int n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/task")) ++n;
  return n;
}

}  // namespace

// "NUM_THREADS 1" bounds the run's whole team of threads: the count is handed to the
// parallel run time right after the card loop, before the set-up's first parallel loop,
// so no thread beyond the card's count is ever started, whatever the run time's own
// maximum (two threads under the test command). Handed over only at the flow set-up,
// it left the team of the grid's set-up loops standing, and its threads spun beside the
// run's one.
TEST(Prestart, the_thread_card_bounds_the_team_of_the_whole_set_up) {
  if (!fs::exists("/proc/self/task")) GTEST_SKIP() << "no /proc/self/task";
  CapturedMessages cap;
  const fs::path dir = basin_case("prestart_threads", "HYDRO_TIMESTEP 60\nDURATION_RUN 1\nNUM_THREADS 1\n");
  const int before = process_threads();
  Model m;
  point_at(m, dir);
  m.tav.noptset = RUNMODE_FLOW_ALONE;
  PRESTART(m);
  EXPECT_EQ(m.flow.NUM_THREADS, 1);
  EXPECT_EQ(process_threads(), before);
}
