// Output set-up: the reference time, the file of each group, which groups are written
// with which times, and the clean-up of old output files, which deletes only PRYL
// files of this system that no input of the run is.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "PRYL/prl_binding.h"
#include "hot_start/hot_start.h"
#include "input/card_parsers.h"
#include "output/out_fixtures.h"
#include "output/out_lib.h"
#include "output/output.h"

namespace fs = std::filesystem;
using namespace out_test;

namespace {

// The output block of a flow run without waves, sediment, salinity or temperature,
// with the case "bay" in `dir`, after the output cards `lines`.
std::unique_ptr<Model> out_model(const fs::path& dir, const std::vector<std::string>& lines, float version = 4.0f) {
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "bay";
  m->tav.INPUTVERSION = version;
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  OUT_DEFAULT(*m);
  CardStream cards;
  cards.assign(lines, "bay.tavcards");
  std::string line;
  while (cards.read_line(line))
    if (card_keyword(line, cards.CARDNAME)) {
      EXPECT_TRUE(OUT_CARDS(*m, cards)) << line;
    }
  return m;
}

// A PRYL file, marked as one the run `run` made when that is given; a hot start of
// that run when `hot_start`.
void make_pryl(const fs::path& file, const std::string& run = "", bool hot_start = false) {
  PrlId id = -1, gid = -1;
  PrlStatus st = 0;
  PRL_CREATE_FILE(file.string(), true, id, st);
  ASSERT_GT(st, 0) << file;
  if (!run.empty()) {
    EXPECT_GE(OUT_PRYL_WRITE_TEXT(id, "", "Run", run), 0);
  }
  if (hot_start) {
    PRL_CREATE_GENERIC_GROUP(id, "Datasets", gid, st);
    PRL_CLOSE_GROUP(gid, st);
    EXPECT_GE(HOT_MARK_FILE(id, "Datasets/"), 0);
  }
  PRL_CLOSE_FILE(id, st);
}

const std::vector<std::string> HOURLY = {"TIME_LIST_1 1 0 6 1", "WSE_OUT_TIMES_LIST 1", "VEL_OUT_TIMES_LIST 1"};

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace

TEST(OutputInit, reference_time_is_the_julian_date_of_the_start) {
  const fs::path dir = scratch_dir("out_reftime");
  auto m = out_model(dir, {});
  m->flow.START_YEAR = 2000, m->flow.START_MONTH = 1, m->flow.START_DAY = 1, m->flow.START_HOUR = 12;
  OUT_INIT(*m);
  EXPECT_EQ(m->flow.REFTIME, 2451545.0);
  auto none = out_model(dir, {});
  none->flow.REFTIME = 7.0;
  OUT_INIT(*none);
  EXPECT_EQ(none->flow.REFTIME, 0.0);
}

TEST(OutputInit, each_group_writes_its_own_file_from_version_3_8_on) {
  const fs::path dir = scratch_dir("out_files");
  const std::string p = dir.string() + "/";
  struct Case {
    std::vector<std::string> lines;
    float version;
    std::function<void(const OUT_DEF&)> check;
  };
  const std::vector<Case> cases = {
      // Before 3.8 (or without the version card) every group writes the common file.
      {with(HOURLY, {"WSE_OUT_FILE results.h5"}), 0.0f,
       [&](const OUT_DEF& o) {
         EXPECT_EQ(o.SOL_FILE, p + "bay_sol.h5");
         for (int k = 1; k <= OUT_NGROUPS; ++k) EXPECT_EQ(o.OUTLIST(k).FILE, p + "bay_sol.h5") << k;
       }},
      {HOURLY, 3.8f,
       [&](const OUT_DEF& o) {
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_WSE).FILE, p + "bay_wse.h5");
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_VEL).FILE, p + "bay_vel.h5");
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_WAVE).FILE, p + "bay_wave.h5");
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_WAVEADV).FILE, p + "bay_wave.h5");
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_TEMP).NAME, "TEMPERATUR");
         EXPECT_EQ(o.DEBUG_FILE, p + "bay_diag.h5");
         EXPECT_EQ(o.TECPLOT_HIS_FILE, p + "bay_tecplot.his");
       }},
      {with(HOURLY, {"USE_COMMON_SOLUTION_FILE ON"}), 5.0f,
       [&](const OUT_DEF& o) { EXPECT_EQ(o.OUTLIST(OUT_GROUP_VEL).FILE, p + "bay_sol.h5"); }},
      // A bare file name lies in the card-file directory; a name with a directory is kept.
      {with(HOURLY, {"WSE_OUT_FILE results.h5", "VEL_OUT_FILE '" + p + "velocity.h5'"}), 4.0f,
       [&](const OUT_DEF& o) {
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_WSE).FILE, p + "results.h5");
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_VEL).FILE, p + "velocity.h5");
       }},
      {with(HOURLY, {"OUTPUT_PATH out"}), 4.0f,
       [&](const OUT_DEF& o) { EXPECT_EQ(o.OUTLIST(OUT_GROUP_WSE).FILE, p + "out/bay_wse.h5"); }},
  };
  for (const Case& c : cases) {
    auto m = out_model(dir, c.lines, c.version);
    OUT_INIT(*m);
    c.check(m->out);
  }
}

// Groups follow a series only when the component they write is on, and some follow
// another group's times and file.
TEST(OutputInit, groups_are_written_only_for_what_the_run_computes) {
  const fs::path dir = scratch_dir("out_groups");
  const std::string p = dir.string() + "/";
  const std::vector<std::string> all_series = {
      "TIME_LIST_1 1 0 6 1",     "TIME_LIST_2 1 0 6 2",       "SED_OUT_TIMES_LIST 1", "MORPH_OUT_TIMES_LIST 1",
      "TRANS_OUT_TIMES_LIST 2",  "BED_OUT_TIMES_LIST 1",      "WAVE_OUT_TIMES_LIST 1", "VEL_OUT_TIMES_LIST 1",
      "EDDY_OUT_TIMES_LIST 2"};
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::function<void(Model&)> setup;
    std::function<void(const OUT_DEF&)> check;
  };
  auto on = [](const OUT_DEF& o, int k) { return o.OUTLIST(k).ISON; };
  const std::vector<Case> cases = {
      {"flow alone", all_series, [](Model&) {},
       [&](const OUT_DEF& o) {
         EXPECT_TRUE(on(o, OUT_GROUP_VEL) && on(o, OUT_GROUP_EDDY));
         for (int k : {OUT_GROUP_SED, OUT_GROUP_MORPH, OUT_GROUP_TRANS, OUT_GROUP_BEDCOMP, OUT_GROUP_WAVE,
                       OUT_GROUP_SALT, OUT_GROUP_TEMP, OUT_GROUP_FRIC, OUT_GROUP_MET})
           EXPECT_FALSE(on(o, k)) << k;
         EXPECT_FALSE(o.OUT_MORPH);
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_EDDY).NTIMES, 4);
       }},
      {"bathymetry updated from datasets", all_series, [](Model& m) { m.geo.BATHYUPDATE = true; },
       [&](const OUT_DEF& o) { EXPECT_TRUE(on(o, OUT_GROUP_MORPH)); }},
      // Salinity keeps the transport group and follows its times and file.
      {"salinity without sediment", all_series, [](Model& m) { m.sal.SALTRANS = true; },
       [&](const OUT_DEF& o) {
         EXPECT_TRUE(on(o, OUT_GROUP_TRANS) && on(o, OUT_GROUP_SALT));
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_SALT).NTIMES, 4);
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_SALT).FILE, p + "bay_trans.h5");
       }},
      {"temperature alone", all_series, [](Model& m) { m.heat.CALC_HEAT = true; },
       [&](const OUT_DEF& o) { EXPECT_FALSE(on(o, OUT_GROUP_TRANS) || on(o, OUT_GROUP_TEMP)); }},
      // Bed composition of size classes at the morphology times.
      {"size-class sediment", {"TIME_LIST_1 1 0 6 1", "MORPH_OUT_TIMES_LIST 1"},
       [](Model& m) {
         m.sed.CALC_SEDIMENT_TRANSPORT = true;
         m.sed.SINGLE_GRAIN_SIZE = false;
       },
       [&](const OUT_DEF& o) {
         EXPECT_TRUE(on(o, OUT_GROUP_BEDCOMP) && on(o, OUT_GROUP_MORPH));
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_BEDCOMP).NTIMES, 7);
       }},
      // The mean bed shear stress without a friction list follows the velocity group and
      // brings every roughness height along.
      {"bed shear stress", {"TIME_LIST_3 1 0 6 3", "VEL_OUT_TIMES_LIST 3", "MEAN_BED_SHEAR_STRESS_OUTPUT ON"},
       [](Model&) {},
       [&](const OUT_DEF& o) {
         EXPECT_TRUE(on(o, OUT_GROUP_FRIC));
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_FRIC).NTIMES, 3);
         EXPECT_EQ(o.OUTLIST(OUT_GROUP_FRIC).FILE, p + "bay_vel.h5");
         EXPECT_TRUE(o.OUT_ROUGH_TOTAL && o.OUT_ROUGH_RIPPLE && o.OUT_ROUGH_GRAIN && o.OUT_MANNING);
       }},
      {"wave datasets without waves", {"WAVE_LENGTH_OUTPUT ON", "OUTPUT_WAVE_DETAILS ON", "TOTAL_VEL_OUTPUT ON"},
       [](Model&) {},
       [&](const OUT_DEF& o) { EXPECT_FALSE(o.OUT_WAVE_LENGTH || o.OUT_WAVE_DETAILS || o.OUT_TOTAL_VEL); }},
      {"debug mode", {}, [](Model& m) { m.diag.DEBUGMODE = true; },
       [&](const OUT_DEF& o) { EXPECT_TRUE(o.OUT_PRES_RES && o.OUT_VEL_RES); }},
  };
  for (const Case& c : cases) {
    auto m = out_model(dir, c.lines);
    c.setup(*m);
    OUT_INIT(*m);
    SCOPED_TRACE(c.what);
    c.check(m->out);
  }
}

// Times already passed at set-up are passed over; a time reached just now is not.
TEST(OutputInit, a_run_starting_later_passes_over_the_times_already_reached) {
  const fs::path dir = scratch_dir("out_later");
  auto m = out_model(dir, {"TIME_SERIES_1 4 0 12 24 36", "TIME_SERIES_2 2 0 12", "WSE_OUT_TIMES_LIST 1",
                           "VEL_OUT_TIMES_LIST 2"});
  m->time.SIM_TIME_HOURS = 24.0f;
  m->time.STEP_DT_SP = 600.0f;
  OUT_INIT(*m);
  EXPECT_EQ(m->out.OUTLIST(OUT_GROUP_WSE).ITIME, 3);
  EXPECT_EQ(m->out.OUTLIST(OUT_GROUP_VEL).ITIME, 3);
  EXPECT_TRUE(CHECK_TIME_LIST(*m, OUT_GROUP_WSE));
  EXPECT_FALSE(CHECK_TIME_LIST(*m, OUT_GROUP_VEL));
}

// A cold start, and every run that does not continue the run that wrote them, removes
// the PRYL output files of an earlier run; anything else at an output name, and any
// input of the run named as output, stops the run before a file is deleted.
TEST(OutputInit, a_cold_start_deletes_only_old_pryl_outputs_that_are_no_input) {
  struct Case {
    const char* what;
    std::vector<std::string> extra;
    std::function<void(const fs::path&, Model&)> setup;
    const char* message;  // empty: the run goes on
    std::vector<std::string> deleted, kept;
  };
  const std::vector<Case> cases = {
      {"old outputs", {}, [](const fs::path& d, Model&) {
         make_pryl(d / "bay_wse.h5");
         make_pryl(d / "bay_sol.h5");
         make_pryl(d / "bay_diag.h5");
         write_file(d / "bay_notes.txt", "kept\n");
       },
       "", {"bay_wse.h5", "bay_sol.h5", "bay_diag.h5"}, {"bay_notes.txt"}},
      {"a text file at an output name", {}, [](const fs::path& d, Model&) {
         make_pryl(d / "bay_wse.h5");
         write_file(d / "bay_vel.h5", "my own notes\n");
       },
       "Output file exists and is not a PRYL file written by this model:", {}, {"bay_wse.h5", "bay_vel.h5"}},
      {"the grid named as output", {"WSE_OUT_FILE bay_grid.h5"}, [](const fs::path& d, Model& m) {
         make_pryl(d / "bay_grid.h5");
         m.geo.GRDFILE = (d / "bay_grid.h5").string();
         make_pryl(d / "bay_vel.h5");
       },
       "Output file is an input of this run:", {}, {"bay_grid.h5", "bay_vel.h5"}},
      // A grid that is not written is left alone even at the common file's name.
      {"the grid at the common name", {}, [](const fs::path& d, Model& m) {
         make_pryl(d / "bay_sol.h5");
         m.tav.PARAMS_FILE = (d / "bay_sol.h5").string();
       },
       "", {}, {"bay_sol.h5"}},
      // With dredging on and no morphology list the bed goes to the morphology file,
      // which is cleaned like the others.
      {"dredging", {}, [](const fs::path& d, Model& m) {
         m.dredge.DREDGING = true;
         make_pryl(d / "bay_morph.h5");
       },
       "", {"bay_morph.h5"}, {}},
      // A run continued from a hot start of the run that wrote the files goes on with
      // them; with one file of another run among them every file is written afresh, as
      // every file of a run from an initial condition that is no such hot start; the
      // debug file goes in every run.
      {"a hot start of the run of the files", {}, [](const fs::path& d, Model& m) {
         m.hot.COLD_START = false;
         m.hot.ICFILE = (d / "bay_Hot_Start.h5").string();
         make_pryl(d / "bay_Hot_Start.h5", "run A", true);
         make_pryl(d / "bay_wse.h5", "run A");
         make_pryl(d / "bay_vel.h5", "run A");
         make_pryl(d / "bay_diag.h5", "run A");
       },
       "", {"bay_diag.h5"}, {"bay_wse.h5", "bay_vel.h5", "bay_Hot_Start.h5"}},
      {"a file of another run among those of the hot start's", {}, [](const fs::path& d, Model& m) {
         m.hot.COLD_START = false;
         m.hot.ICFILE = (d / "bay_Hot_Start.h5").string();
         make_pryl(d / "bay_Hot_Start.h5", "run A", true);
         make_pryl(d / "bay_wse.h5", "run A");
         make_pryl(d / "bay_vel.h5", "run B");
         make_pryl(d / "bay_diag.h5", "run A");
       },
       "", {"bay_wse.h5", "bay_vel.h5", "bay_diag.h5"}, {"bay_Hot_Start.h5"}},
      {"a file without a mark among those of the hot start's", {}, [](const fs::path& d, Model& m) {
         m.hot.COLD_START = false;
         m.hot.ICFILE = (d / "bay_Hot_Start.h5").string();
         make_pryl(d / "bay_Hot_Start.h5", "run A", true);
         make_pryl(d / "bay_wse.h5", "run A");
         make_pryl(d / "bay_vel.h5");
       },
       "", {"bay_wse.h5", "bay_vel.h5"}, {"bay_Hot_Start.h5"}},
      {"a file whose mark is no text among those of the hot start's", {}, [](const fs::path& d, Model& m) {
         m.hot.COLD_START = false;
         m.hot.ICFILE = (d / "bay_Hot_Start.h5").string();
         make_pryl(d / "bay_Hot_Start.h5", "run A", true);
         make_pryl(d / "bay_wse.h5", "run A");
         make_pryl(d / "bay_vel.h5");
         PrlId id = -1, props = -1;
         PrlStatus st = 0;
         PRL_OPEN_FILE((d / "bay_vel.h5").string(), false, id, st);
         PRL_CREATE_PROPERTY_GROUP(id, props, st);
         const float mark = 1.0f;
         PRL_WRITE_PROPERTY_FLOAT(props, "Run", 1, &mark, -1, st);
         PRL_CLOSE_GROUP(props, st);
         PRL_CLOSE_FILE(id, st);
       },
       "", {"bay_wse.h5", "bay_vel.h5"}, {"bay_Hot_Start.h5"}},
      {"a hot start of another run", {}, [](const fs::path& d, Model& m) {
         m.hot.COLD_START = false;
         m.hot.ICFILE = (d / "bay_Hot_Start.h5").string();
         make_pryl(d / "bay_Hot_Start.h5", "run A", true);
         make_pryl(d / "bay_wse.h5", "run B");
       },
       "", {"bay_wse.h5"}, {"bay_Hot_Start.h5"}},
      {"a solution file as the initial condition", {}, [](const fs::path& d, Model& m) {
         m.hot.COLD_START = false;
         make_pryl(d / "bay_wse.h5", "run A");
         fs::copy_file(d / "bay_wse.h5", d / "bay_ic.h5");
         m.hot.ICFILE = (d / "bay_ic.h5").string();
         make_pryl(d / "bay_vel.h5", "run A");
       },
       "", {"bay_wse.h5", "bay_vel.h5"}, {"bay_ic.h5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("out_clean");
    auto m = out_model(dir, with(HOURLY, c.extra));
    c.setup(dir, *m);
    CapturedMessages cap;
    bool stopped = false;
    try {
      OUT_INIT(*m);
    } catch (const RunStop&) {
      stopped = true;
    }
    EXPECT_EQ(stopped, *c.message != '\0') << cap.screen();
    if (stopped) {
      EXPECT_NE(cap.screen().find(c.message), std::string::npos) << cap.screen();
    }
    for (const std::string& f : c.deleted) EXPECT_FALSE(fs::exists(dir / f)) << f;
    for (const std::string& f : c.kept) EXPECT_TRUE(fs::exists(dir / f)) << f;
  }
}

