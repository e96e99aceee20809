// Damaged hot-start files, through the program: a good hot start of a short run, one
// dataset of it altered, cut short, lengthened, moved to another time or deleted, and
// the run continued from it. A continued run takes only values a run of its own can
// write, and a wave coupling clock only as a run keeps it: beyond them it stops naming
// the file and the dataset. A part of the step state it lacks, or holds of another
// size or time, is passed over with one warning that names the file and the dataset
// and says what the run takes instead; a good file is taken without a word.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "hot_fixtures.h"

namespace fs = std::filesystem;
using namespace hot_test;

namespace {

const fs::path EXAMPLES = fs::path(TAV_TEST_SOURCE_DIR) / "examples";

// The cases a hot start is written from: each writes its files into a folder (once)
// and its card file, for the run up to the hot start or the run continued from it.
using Base = void (*)(const fs::path&, bool);

// The plane beach coupled with the wave model run inline every quarter of an hour (the
// shipped beach and its wave grid, eight spectra), with the roller and the mass flux,
// within its start-up ramp of half an hour: a hot start at 0.3 h, continued to 0.35 h.
// It holds the coupling clock, the wave states and the ramp's start values.
void beach(const fs::path& d, bool continued) {
  if (!fs::exists(d / "wave_plane_beach.spc")) {
    for (const char* f : {"plane_beach/plane_beach.cart", "plane_beach/plane_beach.bid",
                          "wave_plane_beach/wave_plane_beach.sim", "wave_plane_beach/wave_plane_beach.std",
                          "wave_plane_beach/wave_plane_beach.dep"})
      fs::copy_file(EXAMPLES / f, d / fs::path(f).filename());
    // The shipped spectrum, once for each wave run.
    std::istringstream in(read_file(EXAMPLES / "wave_plane_beach" / "wave_plane_beach.spc"));
    std::string head, bins, line, record;
    std::getline(in, head);
    std::getline(in, bins);
    std::getline(in, record);
    std::string rest;
    while (std::getline(in, line)) rest += line + "\n";
    std::string spc = head + "\n" + bins + "\n";
    for (int k = 1; k <= 8; ++k) spc += std::to_string(k) + record.substr(record.find(' ')) + "\n" + rest;
    write_file(d / "wave_plane_beach.spc", spc);
  }
  const std::string cards =
      "TAV_VERSION 5.0\nGRID_FILE plane_beach.cart\nHYDRO_TIMESTEP 10.0 sec\nRAMP_DURATION 0.5 hrs\n"
      "BOTTOM_FRICTION_COEF_CONSTANT 0.01\nWAVE_CURRENT_MEAN_STRESS QUAD\nDRYING_DEPTH 0.05\n"
      "TAV_WAVE_SIM_FILE wave_plane_beach.sim\nSTEERING_INTERVAL 0.25 hrs\nCALC_ROLLER ON\nWAVE_MASS_FLUX ON\n"
      "BOUNDARY_BEGIN\n  CELLSTRING plane_beach.bid 1\n  WSE_BEGIN\n    WSE_CONSTANT 0.0\n  WSE_END\nBOUNDARY_END\n"
      "TIME_LIST_1 1 0.0 1.0 0.1 hrs\nWSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\n";
  write_file(d / "beach.tavcards",
             cards +
                 (continued ? "DURATION_RUN 0.35 hrs\nINITIAL_CONDITION_FILE beach_Hot_Start.h5 Datasets/\n"
                            : "DURATION_RUN 0.3 hrs\nHOT_START_TIME 0.3 hrs\n") +
                 "END_PARAMETERS\n");
}

// The shipped estuary (a river at its head, the sea at its mouth, salinity) with flow
// statistics, within its start-up ramp of an hour: a hot start at 0.5 h, continued to
// 0.6 h. It holds the ramp's start values of levels and salinity and the statistics in
// progress.
void estuary(const fs::path& d, bool continued) {
  if (!fs::exists(d / "estuary_channel.cart")) fs::copy(EXAMPLES / "estuary_channel", d, fs::copy_options::recursive);
  std::string text = read_file(EXAMPLES / "estuary_channel" / "estuary_channel.tavcards");
  const std::size_t at = text.find("\nDURATION_RUN") + 1;
  text.erase(at, text.find('\n', at) + 1 - at);
  text.insert(text.find("END_PARAMETERS"),
              std::string("FLOW_STATISTICS 0.0 1.0 1.0 hrs\n") +
                  (continued ? "DURATION_RUN 0.6 hrs\nINITIAL_CONDITION_FILE estuary_channel_Hot_Start.h5 Datasets/\n"
                             : "DURATION_RUN 0.5 hrs\nHOT_START_TIME 0.5 hrs\n"));
  write_file(d / "estuary_channel.tavcards", text);
}

// The shipped harbour and its two dredging operations: a hot start at 2.5 h, in the
// middle of the berth's dredging, continued to 5 h. It holds the dredged bed and the
// dredging state.
void harbour(const fs::path& d, bool continued) {
  if (!fs::exists(d / "dredging.cart")) fs::copy(EXAMPLES / "dredging", d, fs::copy_options::recursive);
  std::string text = read_file(EXAMPLES / "dredging" / "dredging.tavcards");
  const std::size_t at = text.find("\nDURATION_RUN") + 1;
  text.replace(at, text.find('\n', at) - at,
               continued ? "DURATION_RUN 5.0 hrs\nINITIAL_CONDITION_FILE dredging_Hot_Start.h5 Datasets/"
                         : "DURATION_RUN 2.5 hrs\nHOT_START_TIME 2.5 hrs");
  write_file(d / "dredging.tavcards", text);
}

// The first warning of `out` other than those the bases give by design: the beach and
// the estuary are split within their start-up ramp, which ends after their runs, their
// short continued runs meet one output time or none, and the estuary's statistics
// windows end after its continued run, which writes no hot start.
std::size_t unexpected_warning(const std::string& out) {
  static const std::vector<std::string> by_design = {"WARNING: The start-up ramp ends after the run",
                                                     "WARNING: Only one time of output time list",
                                                     "WARNING: No time of output time list",
                                                     "WARNING: Flow statistics window ends after the end of the run",
                                                     "WARNING: Salinity statistics window ends after the end of the run"};
  std::size_t at = 0;
  for (std::size_t p = other_warning(out); p != std::string::npos; p = other_warning(out.substr(at))) {
    p += at;
    bool expected = false;
    for (const std::string& w : by_design) expected = expected || out.compare(p, w.size(), w) == 0;
    if (!expected) return p;
    at = p + 1;
  }
  return std::string::npos;
}

struct Case {
  const char* what;
  Base base;
  std::string cards, hot;  // the card file and the hot-start file of the base
  std::string dataset;     // the dataset altered; empty: none
  std::vector<std::string> change;  // alter_dataset.py's arguments after the dataset
  enum { STOP, WARN, CLEAN } outcome;
  // STOP and CLEAN: in the output besides the file and the dataset; WARN: the first line
  // of the one warning, then what its text holds besides.
  std::vector<std::string> words;
  // WARN: the warning names the file and the dataset altered.
  bool names_them = true;
  // A second dataset altered: its path, then alter_dataset.py's arguments.
  std::vector<std::string> also = {};
};

}  // namespace

TEST(HotDamaged, a_continued_run_refuses_values_and_clocks_no_run_writes_and_warns_of_parts_it_passes_over) {
  HOT_NEED_H5PY();
  const std::string B = "beach.tavcards", BH = "beach_Hot_Start.h5";
  const std::string E = "estuary_channel.tavcards", EH = "estuary_channel_Hot_Start.h5";
  const std::string H = "dredging.tavcards", HH = "dredging_Hot_Start.h5";
  const std::string beyond = "Dataset value beyond what the model's field can hold:";
  const std::string clock = "The wave coupling clock of the hot start file is not one a run keeps:";
  const std::string ramp = "WARNING: The hot start file holds start values of the start-up ramp of another time";
  const std::string no_ramp = "WARNING: The initial condition file holds no start values of the start-up ramp";
  const std::string flow = "WARNING: The hot start file holds not all of the flow state of the step end";
  const std::string history = "WARNING: The hot start file holds not all of the velocity history of the step end";
  const std::string plain = "The run starts from the level and velocity of Datasets/, not the exact state";
  const Case cases[] = {
      {"a run count beyond the float range", beach, B, BH, "Flow_State/Wave_Clock", {"values", "3.4e38", "0"},
       Case::STOP, {beyond, "Range: 1 to 2147483520, whole numbers"}},
      {"a run count beyond an int", beach, B, BH, "Flow_State/Wave_Clock", {"values", "2147483647", "0"}, Case::STOP,
       {beyond}},
      {"a second wave level at 2 s", beach, B, BH, "Flow_State/Wave_Clock", {"values", "2", "2"}, Case::STOP,
       {clock, "Time of the second wave level: 2 s; the runs give 1800 s"}},
      {"a second wave level at 2147483647 s", beach, B, BH, "Flow_State/Wave_Clock", {"values", "2147483647", "2"},
       Case::STOP, {clock}},
      // The file of 0.3 h holds [3, 900, 1800, ...]: the runs of 0, 900 and 1800 s.
      {"a wave clock one run behind", beach, B, BH, "Flow_State/Wave_Clock",
       {"values", "2", "0", "0", "1", "900", "2"}, Case::STOP,
       {clock, "Time of the second wave level: 900 s, before the file's 1080 s",
        "has run the wave model for 1800 s by then"}},
      // The velocity history's last step, longer than the interval, is no run this one
      // makes with its steps of 10 s: the clock is held to them.
      {"a wave clock one run behind after a step of 901 s", beach, B, BH, "Flow_State/Wave_Clock",
       {"values", "2", "0", "0", "1", "900", "2"}, Case::STOP,
       {clock, "Time of the second wave level: 900 s, before the file's 1080 s"}, true,
       {"Flow_State/History", "values", "901", "1"}},
      {"a wave clock of the start's run alone", beach, B, BH, "Flow_State/Wave_Clock",
       {"values", "1", "0", "0", "1", "0", "2"}, Case::STOP, {clock, "before the file's 1080 s"}},
      {"a run count of 1.2e7", beach, B, BH, "Flow_State/Wave_Clock", {"values", "1.2e7", "0"}, Case::STOP,
       {clock, "Wave runs: 12000000", "The second wave level at 1800 s is that of run 3"}},
      {"a mass-flux velocity of 1e9 m/s", beach, B, BH, "Flow_State/Wave_VS", {"values", "1e9"}, Case::STOP,
       {beyond, "m/s"}},
      {"a wave forcing of 1e30", beach, B, BH, "Flow_State/Wave_WAVESTRX", {"values", "1e30"}, Case::STOP, {beyond}},
      {"a current of the last wave run of 1e9 m/s", beach, B, BH, "Flow_State/Wave_Run_Currents", {"values", "1e9"},
       Case::STOP, {beyond, "m/s"}},
      // The still-water depths of the last wave run (its 45 x 5 points), then its water
      // levels: held as the bed and the levels are.
      {"a still-water depth of the last wave run of 30000 m", beach, B, BH, "Flow_State/Wave_Run_Depths",
       {"values", "30000", "7"}, Case::STOP, {beyond, "Value: 30000", "Range: -9000 to 12000 m"}},
      {"a water level of the last wave run of 30000 m", beach, B, BH, "Flow_State/Wave_Run_Depths",
       {"values", "30000", "231"}, Case::STOP, {beyond, "Value: 30000", "Range: -20000 to 20000 m"}},
      {"a current of 1e9 m/s on the grid", beach, B, BH, "Datasets/Current_Velocity", {"values", "1e9"}, Case::STOP,
       {beyond}},
      {"ramp levels of another time", beach, B, BH, "Flow_State/Bnd_Ramp_Start", {"time", "0.2"}, Case::WARN, {ramp}},
      {"no ramp levels", beach, B, BH, "Flow_State/Bnd_Ramp_Start", {"delete"}, Case::WARN,
       {no_ramp, "The strings ramp from the state at their cells"}},
      {"the good beach", beach, B, BH, "", {}, Case::CLEAN,
       {"Read wave coupling clock of the step end", "Read wave states of the step end",
        "Read start values of the start-up ramp"}},
      {"a ramp salinity of -1e30", estuary, E, EH, "Flow_State/Sal_Ramp_Start", {"values", "-1e30"}, Case::STOP,
       {beyond, "ppt"}},
      {"ramp salinities of another time", estuary, E, EH, "Flow_State/Sal_Ramp_Start", {"time", "0.25"}, Case::WARN,
       {ramp}},
      {"no ramp salinities", estuary, E, EH, "Flow_State/Sal_Ramp_Start", {"delete"}, Case::WARN, {no_ramp}},
      {"no ramp levels of the sea", estuary, E, EH, "Flow_State/Bnd_Ramp_Start", {"delete"}, Case::WARN, {no_ramp}},
      {"a salinity of -500 ppt", estuary, E, EH, "Datasets/Salinity", {"values", "-500"}, Case::STOP,
       {beyond, " to 1000 ppt, or -999 for none"}},
      {"a step-end salinity of -500 ppt", estuary, E, EH, "Flow_State/Sal_SAL", {"values", "-500"}, Case::STOP,
       {beyond, "ppt"}},
      // The state of the step end is one whole: a part of it short, long, of another
      // time or missing gives the start from the datasets of the grid.
      {"a velocity one value short", estuary, E, EH, "Flow_State/U", {"resize", "-1"}, Case::WARN,
       {flow, "holds another number of values than the", plain}},
      {"a velocity one value long", estuary, E, EH, "Flow_State/U", {"resize", "1"}, Case::WARN,
       {flow, "holds another number of values than the", plain}},
      {"a velocity of another time", estuary, E, EH, "Flow_State/U", {"time", "0.25"}, Case::WARN,
       {flow, "is of 0.250 hrs, the initial condition of 0.500 hrs", plain}},
      {"no velocity", estuary, E, EH, "Flow_State/U", {"delete"}, Case::WARN, {flow, "is missing", plain}},
      {"no face fluxes", estuary, E, EH, "Flow_State/FLUX", {"delete"}, Case::WARN, {flow, "is missing", plain}},
      {"no history times", estuary, E, EH, "Flow_State/History", {"delete"}, Case::WARN,
       {history, "is missing", "start from the level of the file"}},
      {"wet flags of the history one short", estuary, E, EH, "Flow_State/IWET1", {"resize", "-1"}, Case::WARN,
       {history, "holds another number of values than the"}},
      {"a level sum of 2147483647 m", estuary, E, EH, "Statistics/Flow/Water_Elevation_Avg", {"values", "2147483647"},
       Case::STOP, {beyond}},
      {"a count of history levels of 1e30", estuary, E, EH, "Flow_State/History", {"values", "1e30", "0"},
       Case::STOP, {beyond, "Range: 1 to 3, whole numbers"}},
      {"the good estuary", estuary, E, EH, "", {}, Case::CLEAN,
       {"Read Flow statistics in progress", "Read salinity of the step end", "Read start values of the start-up ramp"}},
      {"a dredged total of -1e30 m^3", harbour, H, HH, "Flow_State/Dredge_State", {"values", "-1e30", "5"},
       Case::STOP, {beyond, "m^3"}},
      {"a dredging timer of 2147483647 s", harbour, H, HH, "Flow_State/Dredge_State", {"values", "2147483647", "0"},
       Case::STOP, {beyond, "Range: 0 to 9000.00977 s"}},
      {"a bed of 1e9 m", harbour, H, HH, "Flow_State/Bed_ZB", {"values", "1e9"}, Case::STOP, {beyond}},
      // The bed lies within the Earth's relief, as the grid readers hold it.
      {"a bed 15000 m deep", harbour, H, HH, "Flow_State/Bed_ZB", {"values", "-15000", "3"}, Case::STOP,
       {beyond, "-15000", "Range: -12000 to 9000 m"}},
      {"a depth of 15000 m", harbour, H, HH, "Datasets/Depth", {"values", "15000", "3"}, Case::STOP,
       {beyond, "15000", "Range: -9000 to 12000 m"}},
      {"a bed 9500 m above datum", harbour, H, HH, "Datasets/Depth", {"values", "-9500", "3"}, Case::STOP,
       {beyond, "-9500"}},
      // A file without the step state keeps no dredging state either.
      {"no step state", harbour, H, HH, "Flow_State", {"delete"}, Case::WARN,
       {"WARNING: The hot start file holds no dredging state of this run's operations",
        "The operations start idle, with their timer and totals at 0"},
       false},
      {"the good harbour", harbour, H, HH, "", {}, Case::CLEAN,
       {"Read bed of the step end", "Read dredging state of the step end"}},
  };
  // The folder of each base after its run up to the hot start; each case continues in a
  // copy of it.
  std::map<Base, fs::path> written;
  for (const Case& c : cases) {
    if (written.count(c.base)) continue;
    const fs::path dir = scratch_dir("hot_damaged_" + c.hot);
    c.base(dir, false);
    const ProcessResult r = run_tav({c.cards}, dir);
    ASSERT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(fs::exists(dir / c.hot)) << r.out;
    written[c.base] = dir;
  }
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("hot_damaged_case_" + std::to_string(++n));
    fs::copy(written[c.base], dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    c.base(dir, true);
    std::vector<std::vector<std::string>> alterations;
    if (!c.dataset.empty()) {
      alterations.push_back({c.dataset});
      alterations.back().insert(alterations.back().end(), c.change.begin(), c.change.end());
    }
    if (!c.also.empty()) alterations.push_back(c.also);
    for (const std::vector<std::string>& a : alterations) {
      std::string cmd = h5py_python() + " '" + std::string(TAV_TEST_SOURCE_DIR) +
                        "/tests/hot_start/alter_dataset.py' '" + (dir / c.hot).string() + "' '" + a[0] + "'";
      for (std::size_t k = 1; k < a.size(); ++k) cmd += " " + a[k];
      const ProcessResult d = run_command(cmd);
      ASSERT_EQ(d.status, 0) << d.out;
    }
    const ProcessResult r = run_tav({c.cards}, dir);
    std::vector<std::string> words = c.words;
    if (c.outcome == Case::STOP) {
      words.insert(words.end(), {"ERROR", "File: " + c.hot, "Path: " + c.dataset});
      expect_stop({r, ""}, words);
      continue;
    }
    EXPECT_EQ(r.status, 0) << r.out;
    const std::size_t warned = unexpected_warning(r.out);
    if (c.outcome == Case::CLEAN) {
      for (const std::string& w : words) EXPECT_NE(r.out.find(w), std::string::npos) << w << "\n" << r.out;
      EXPECT_EQ(warned, std::string::npos) << r.out;
      continue;
    }
    // The one warning, of the part passed over.
    if (warned == std::string::npos) {
      ADD_FAILURE() << "no warning\n" << r.out;
      continue;
    }
    EXPECT_EQ(r.out.compare(warned, c.words[0].size(), c.words[0]), 0) << r.out;
    EXPECT_EQ(unexpected_warning(r.out.substr(warned + 1)), std::string::npos) << r.out;
    const std::string text = r.out.substr(warned, r.out.find("\n\n", warned) - warned);
    for (std::size_t k = 1; k < c.words.size(); ++k) EXPECT_NE(text.find(c.words[k]), std::string::npos) << text;
    if (!c.names_them) continue;
    EXPECT_NE(text.find("File: " + c.hot), std::string::npos) << text;
    EXPECT_NE(text.find("Dataset: " + c.dataset), std::string::npos) << text;
  }
}
