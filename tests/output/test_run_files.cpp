// The files of a run through the program: an output named like another output of the
// run, or like a file it reads (a link counting as the file it points to), stops the run
// at set-up naming both uses with their cards and lines, and the run writes nothing:
// every file of the folder keeps its bytes, the only file it may make being its
// diagnostic file, and only where that is no file of another use. The outputs the
// model writes into one file by design run as before.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "utilities/fileparts.h"

namespace fs = std::filesystem;

namespace {

// The shipped channel for half an hour (its level, current, observation, save-point,
// QEL, Tecplot and statistics outputs) with `cards` added and the lines that begin with
// a word of `without` left out; a word of `replace` is swapped for its value wherever it
// stands.
std::string channel_cards(const std::string& cards, const std::vector<std::string>& without = {},
                          const std::map<std::string, std::string>& replace = {}) {
  std::istringstream in(read_file(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "channel" / "channel.tavcards"));
  std::string text;
  for (std::string line; std::getline(in, line);) {
    const std::string word = line.substr(0, line.find(' '));
    if (word == "DURATION_RUN" || word == "END_PARAMETERS") continue;
    bool keep = true;
    for (const std::string& w : without) keep = keep && word != w;
    if (!keep) continue;
    for (const auto& [from, to] : replace)
      for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
        line.replace(at, from.size(), to);
    text += line + "\n";
  }
  return text + "DURATION_RUN 0.5 hrs\n" + cards + "END_PARAMETERS\n";
}

void channel_files(const fs::path& dir) {
  for (const char* f : {"channel.cart", "channel.bid"})
    fs::copy_file(fs::path(TAV_TEST_SOURCE_DIR) / "examples" / "channel" / f, dir / f);
}

// A small coupled beach: a flow grid of 12 x 3 cells of 10 m, 1:50 from 4 m at its sea
// string, the wave grid on its cells and `spectra` spectra; the wave model's options
// `options`, the lines `sim` added to its simulation file and `cards` to the card file.
void beach_files(const fs::path& dir, const std::string& options, const std::string& sim,
                 const std::string& cards = "DURATION_RUN 0.1 hrs\n", int spectra = 1) {
  std::string row;
  for (int i = 1; i <= 12; ++i) row += std::to_string(4.0 - (i - 0.5) * 10.0 / 50.0) + " ";
  row += "\n";
  write_file(dir / "beach.cart",
             "GRID_TYPE RECTILINEAR\nGRID_ORIGIN_X 0.0\nGRID_ORIGIN_Y 0.0\nGRID_ANGLE 0.0\n"
             "GRID_NUMBER_CELLS_X 12\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 10.0\n"
             "GRID_RESOLUTION_Y 10.0\nGRID_DEPTHS_BEGIN\n" +
                 row + row + row + "GRID_DEPTHS_END\n");
  write_file(dir / "beach.bid", " 1\n 3\n 1\n 13\n 25\n");
  write_file(dir / "beach.dep", "12 3 10.0\n" + row + row + row);
  write_file(dir / "beach.std", options + "\n");
  std::string spc = "3 3\n0.08 0.10 0.12\n";
  for (int k = 0; k < spectra; ++k)
    spc += "201401010" + std::to_string(k) + " 0.0 0.0 0.10 0.0\n0.1 0.3 0.1\n0.3 1.0 0.3\n0.1 0.3 0.1\n";
  write_file(dir / "beach.spc", spc);
  write_file(dir / "beach.sim", "TAV       0.0 0.0 0.0\nOPTS  beach.std\nDEP   beach.dep\nSPEC  beach.spc\n" + sim);
  write_file(dir / "beach.tavcards",
             "TAV_VERSION 5.0\nGRID_FILE beach.cart\nHYDRO_TIMESTEP 10.0 sec\n" + cards +
                 "BOTTOM_FRICTION_COEF_CONSTANT 0.01\nDRYING_DEPTH 0.05\nBOUNDARY_BEGIN\n  CELLSTRING beach.bid 1\n"
                 "  WSE_BEGIN\n    WSE_CONSTANT 0.0\n  WSE_END\nBOUNDARY_END\nTIME_LIST_1 1 0.0 1.0 0.05 hrs\n"
                 "WSE_OUT_TIMES_LIST 1\nVEL_OUT_TIMES_LIST 1\nEND_PARAMETERS\n");
}

// Every file of the folder by name (a dangling link by where it points).
std::map<std::string, std::string> files_of(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string()[0] != '.')  // the screen the test keeps
      files[e.path().filename().string()] = fs::is_symlink(e.symlink_status()) && !fs::exists(e.path())
                                                ? "-> " + fs::read_symlink(e.path()).string()
                                                : read_file(e.path());
  return files;
}

struct Case {
  const char* what;
  std::function<void(const fs::path&)> folder;  // the folder before the run
  std::vector<std::string> args;                // the program's arguments
  bool refused;
  std::vector<std::string> said;  // in this order on the screen
  bool diagnostic_read = false;   // "TAV_DIAG.txt" is a file the run reads: it is left as it is
};

// "@KEY" of a text said: where the card file names the card KEY, its last line.
std::string where_named(const std::string& said, const fs::path& dir, const std::string& card_file) {
  const std::size_t at = said.find('@');
  if (at == std::string::npos) return said;
  const std::string key = said.substr(at + 1);
  // An input is named on the first line that gives its name, an output on the last card.
  const bool first = said.starts_with("Read as");
  std::istringstream in(read_file(dir / card_file));
  int n = 0, line = 0;
  for (std::string l; std::getline(in, l);) {
    ++n;
    const std::string word = trim(l).substr(0, trim(l).find(' '));
    if (word == key && (line == 0 || !first)) line = n;
  }
  return said.substr(0, at) + "card " + key + ", line " + std::to_string(line) + " of " + card_file;
}

struct Outcome {
  ProcessResult r;
  std::vector<std::string> said;
};

Outcome run_case(const Case& c, int index) {
  const fs::path dir = scratch_dir("run_files_" + std::to_string(index));
  c.folder(dir);
  Outcome o;
  for (const std::string& s : c.said) o.said.push_back(where_named(s, dir, c.args.front()));
  const std::map<std::string, std::string> before = files_of(dir);
  ProcessResult& r = o.r;
  r = run_tav(c.args, dir);
  if (!c.refused) return o;
  // Every file as it was, but the run's own diagnostic file.
  const std::map<std::string, std::string> after = files_of(dir);
  for (const auto& [f, text] : before) {
    const auto it = after.find(f);
    if ((it == after.end() || it->second != text) && (f != "TAV_DIAG.txt" || c.diagnostic_read))
      r.out += "\nFILE CHANGED: " + f;
  }
  for (const auto& [f, text] : after)
    if (!before.count(f) && f != "TAV_DIAG.txt") r.out += "\nFILE WRITTEN: " + f;
  return o;
}

}  // namespace

TEST(RunFiles, an_output_named_like_another_file_of_the_run_stops_it_before_it_writes_anything) {
  const std::vector<std::string> channel = {"channel.tavcards"}, beach = {"beach.tavcards", "beach.sim", "1"};
  const auto with = [](const std::string& cards, std::function<void(const fs::path&)> more = nullptr,
                       const std::vector<std::string>& without = {},
                       const std::map<std::string, std::string>& swap = {}) {
    return [=](const fs::path& d) {
      channel_files(d);
      if (more) more(d);
      write_file(d / "channel.tavcards", channel_cards(cards, without, swap));
    };
  };
  const std::string two = "Two outputs of this run are one file:";
  const std::string explicit_step = "SOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 5 sec\nGLOBAL_TECPLOT_FILES OFF\n";
  std::vector<Case> cases = {
      {"two observation outputs linked to one file",
       with("", [](const fs::path& d) { fs::create_symlink("channel_v.txt", d / "channel_u.txt"); }),
       channel,
       true,
       {two, "channel_u.txt", "Written as the observation cell file: @TIME_SERIES_OBS_CELLS_BEGIN",
        "Written as the observation cell file channel_v.txt: @TIME_SERIES_OBS_CELLS_BEGIN"}},
      // A cell-string file of that name is refused by its reader (its name is no boundary
      // file's) before the set-up has named every input: the stop leaves it as it is, and
      // the lines the run held for it go to standard error.
      {"a cell-string file named TAV_DIAG.txt",
       with("", [](const fs::path& d) { fs::copy_file(d / "channel.bid", d / "TAV_DIAG.txt"); }, {},
            {{"channel.bid", "TAV_DIAG.txt"}}),
       channel,
       true,
       {"ERROR: Unsupported Boundary ID File type",
        "Diagnostic file left as it is, a file this run did not write: TAV_DIAG.txt", "Its lines follow",
        "ERROR: Unsupported Boundary ID File type"},
       true},
      {"an explicit rainfall file named TAV_DIAG.txt",
       with(explicit_step + "RF_FILENAME TAV_DIAG.txt\n",
            [](const fs::path& d) { write_file(d / "TAV_DIAG.txt", "0.0 0.0\n0.0 0.0\n0.0 0.0\n"); }),
       channel,
       true,
       {"Diagnostic file is an input of this run:", "TAV_DIAG.txt", "Read as the rainfall file: @RF_FILENAME"},
       true},
      {"TAV_DIAG.txt a link to the grid file",
       with("", [](const fs::path& d) { fs::create_symlink("channel.cart", d / "TAV_DIAG.txt"); }),
       channel,
       true,
       {"Diagnostic file is an input of this run:", "TAV_DIAG.txt", "Read as the grid file channel.cart: @GRID_FILE",
        "Diagnostic file left as it is, a file this run did not write: TAV_DIAG.txt", "Its lines follow",
        "Diagnostic file is an input of this run:"},
       true},
      {"a hot start over the file the run starts from",
       [&](const fs::path& d) {
         channel_files(d);
         write_file(d / "channel.tavcards", channel_cards("HOT_START_TIME 0.5 hrs\n"));
         ASSERT_EQ(run_tav({"channel.tavcards"}, d).status, 0);
         write_file(d / "channel.tavcards",
                    channel_cards("DURATION_RUN 1 hrs\nINITIAL_CONDITION_FILE channel_Hot_Start.h5\n"
                                  "HOT_START_TIME 1 hrs\n"));
       },
       channel,
       true,
       {"Output file is an input of this run:", "channel_Hot_Start.h5", "The file is left as it is",
        "Written as the hot start file: @HOT_START_TIME", "Read as the initial condition file: @INITIAL_CONDITION_FILE",
        "Start the run from a copy of the hot start file under another name, or name another file on HOT_START_FILE"}},
      {"two wave outputs into the wave field file",
       [](const fs::path& d) { beach_files(d, "0 0 1 1", "BREAK wavfld\n"); },
       beach,
       true,
       {two, "wavfld", "Written as the wave field output file: the default name of the wave model's file",
        "Written as the wave breaking output file: line 5 of beach.sim"}},
      {"two wave outputs into the selected-point heights file",
       [](const fs::path& d) { beach_files(d, "0 0 1 1 1\n5 2\n0", "OBSE  selhts.out\n"); },
       beach,
       true,
       {two, "selhts.out", "Written as the wave point spectra output file: line 5 of beach.sim",
        "Written as the wave selected-point heights file: the default name"}},
      {"the wave field text into the flow's level file",
       [](const fs::path& d) { beach_files(d, "0 0 1 1", "WAVE  beach_wse.h5\n"); },
       beach,
       true,
       {two, "beach_wse.h5", "Written as the water level file: @WSE_OUT_TIMES_LIST",
        "Written as the wave field output file: line 5 of beach.sim"}},

      // What shares a file by design: the groups of the common solution file of a card
      // file without a version card, two groups named into one file, the default
      // diagnostic file named on its card, a run from a copy of the case's solution file.
      {"the common solution file", with("", nullptr, {"TAV_VERSION"}), channel, false, {"END OF SIMULATION"}},
      {"two groups named into one file",
       with("WSE_OUT_FILE both.h5\nVEL_OUT_FILE both.h5\n"),
       channel,
       false,
       {"END OF SIMULATION"}},
      {"the default diagnostic file on its card",
       with("DIAGNOSTIC_FILE TAV_DIAG.txt\n"),
       channel,
       false,
       {"END OF SIMULATION"}},
      {"a run from a copy of its solution file",
       [&](const fs::path& d) {
         channel_files(d);
         write_file(d / "channel.tavcards", channel_cards("", {"TAV_VERSION"}));
         ASSERT_EQ(run_tav({"channel.tavcards"}, d).status, 0);
         fs::copy_file(d / "channel_sol.h5", d / "channel_start.h5");
         write_file(d / "channel.tavcards",
                    channel_cards("DURATION_RUN 1 hrs\nINITIAL_CONDITION_FILE channel_start.h5 Simulation/\n",
                                  {"TAV_VERSION"}));
       },
       channel,
       false,
       {"END OF SIMULATION"}},
  };
  // The hot start and the diagnostics into another output: the use of that output, and
  // the card of the file named into it.
  const struct {
    const char* what;
    const char* card;
    const char* file;
    const char* use;
  } into[] = {
      {"a hot start into the level file", "HOT_START_FILE", "channel_wse.h5", "water level file: @WSE_OUT_TIMES_LIST"},
      {"a hot start into the statistics file", "HOT_START_FILE", "channel_stat.h5",
       "statistics file: @FLOW_STATISTICS"},
      {"a hot start into an observation file", "HOT_START_FILE", "channel_eta.txt",
       "observation cell file: @TIME_SERIES_OBS_CELLS_BEGIN"},
      {"the diagnostics into an observation file", "DIAGNOSTIC_FILE", "channel_eta.txt",
       "observation cell file: @TIME_SERIES_OBS_CELLS_BEGIN"},
      {"the diagnostics into the QEL super file", "DIAGNOSTIC_FILE", "channel_sol.sup",
       "QEL super file: @GLOBAL_SUPER_FILES"},
      {"the diagnostics into a save-point file", "DIAGNOSTIC_FILE", "channel_eta.sp",
       "save point file: @SAVE_POINT_BEGIN"},
      {"the diagnostics into the record of the runs", "DIAGNOSTIC_FILE", "TAV_RUNS.txt",
       "record of the runs of the text outputs: the record every run keeps beside its text outputs"},
  };
  for (const auto& i : into) {
    const bool hot = std::string(i.card) == "HOT_START_FILE";
    cases.push_back({i.what,
                     with(std::string(i.card) + " " + i.file + "\n" + (hot ? "HOT_START_TIME 0.25 hrs\n" : "")),
                     channel,
                     true,
                     {two, i.file, std::string("Written as the ") + i.use,
                      std::string("Written as the ") + (hot ? "hot start file" : "diagnostic file") + ": @" + i.card}});
  }
  std::vector<std::future<Outcome>> runs;
  for (std::size_t k = 0; k < cases.size(); ++k)
    runs.push_back(std::async(std::launch::async, [&cases, k] { return run_case(cases[k], static_cast<int>(k)); }));
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.what);
    const Outcome o = runs[k].get();
    const ProcessResult& r = o.r;
    EXPECT_EQ(r.status, c.refused ? 1 : 0) << r.out;
    expect_in_order(r.out, o.said);
    EXPECT_EQ(r.out.find("FILE CHANGED"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("FILE WRITTEN"), std::string::npos) << r.out;
    if (!c.refused) {
      EXPECT_EQ(r.out.find(two), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("is an input of this run"), std::string::npos) << r.out;
    }
  }
}

// A coupled run refused at the wave model's set-up after a hot start leaves every file
// of the folder as it was: the beach from 0 to 0.1 h with its hot start, on from it to
// 0.2 h, then again from it with its spectrum file gone, or with frequencies that fall
// (found after the wave model has opened its outputs); the flow's files, the wave
// model's PRYL file and its text files keep every byte.
TEST(RunFiles, a_coupled_run_refused_at_the_wave_set_up_after_a_hot_start_leaves_the_folder_as_it_was) {
  const fs::path first = scratch_dir("run_files_coupled");
  // Breaking and radiation stress output, one save point, the PRYL file.
  const std::string options = "0 0 1 1 1 0 0 0 0 0 0 0 0 0 2 0 0 0 0 0 0 1\n5 2\n0", sim = "PRYL  beach_waves.h5\n";
  const std::vector<std::string> args = {"beach.tavcards", "beach.sim", "0.05"};
  beach_files(first, options, sim, "DURATION_RUN 0.1 hrs\nHOT_START_TIME 0.1 hrs\n", 8);
  ASSERT_EQ(run_tav(args, first).status, 0);
  beach_files(first, options, sim, "DURATION_RUN 0.2 hrs\nINITIAL_CONDITION_FILE beach_Hot_Start.h5\n", 8);
  ASSERT_EQ(run_tav(args, first).status, 0);
  const auto falling = [](const fs::path& d) {
    std::string spc = read_file(d / "beach.spc");
    spc.replace(spc.find("0.08 0.10"), 9, "0.10 0.08");
    write_file(d / "beach.spc", spc);
  };
  const struct {
    const char* what;
    std::function<void(const fs::path&)> change;
    std::vector<std::string> said;
  } cases[] = {
      {"the spectrum file gone",
       [](const fs::path& d) { fs::remove(d / "beach.spc"); },
       {"ERROR: Could not find file: beach.spc", "The spectrum file named by the simulation file"}},
      {"frequencies that fall",
       falling,
       {"ERROR: The frequencies of a spectrum file must be above 0 Hz and increase", "File: beach.spc"}},
      // A cold start would delete the flow's PRYL files and begin the wave files anew.
      {"a cold start, frequencies that fall",
       [&](const fs::path& d) {
         falling(d);
         std::string cards = read_file(d / "beach.tavcards");
         cards.erase(cards.find("INITIAL_CONDITION_FILE"),
                     std::string("INITIAL_CONDITION_FILE beach_Hot_Start.h5\n").size());
         write_file(d / "beach.tavcards", cards);
       },
       {"ERROR: The frequencies of a spectrum file must be above 0 Hz and increase", "File: beach.spc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("run_files_coupled_case");
    fs::copy(first, dir, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    c.change(dir);
    const std::map<std::string, std::string> before = files_of(dir);
    ASSERT_TRUE(before.count("beach_waves.h5") && before.count("selhts.out") && before.count("spec.out") &&
                before.count("beach_wse.h5"));
    const ProcessResult r = run_tav(args, dir);
    EXPECT_EQ(r.status, 1) << r.out;
    expect_in_order(r.out, c.said);
    const std::map<std::string, std::string> after = files_of(dir);
    for (const auto& [f, text] : before) {
      if (f != "TAV_DIAG.txt") {
        EXPECT_TRUE(after.count(f) && after.at(f) == text) << f;
      }
    }
    for (const auto& [f, text] : after) EXPECT_TRUE(before.count(f)) << f;
  }
}
