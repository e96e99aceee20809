// Spectrum records: the time stamp and its report, the quantities derived from a
// record, the ends of the input, the start-over of a coupled run, the nested resets
// and the restart skip.
#include <cmath>

#include "waves/wave_fixtures.h"

using namespace wave_test;

namespace {

// A case set up in process, ready to read its records one pass at a time.
struct RecordRun {
  WaveDir d;
  std::unique_ptr<WaveRun> run;
  RecordRun(const std::string& options, const std::string& spectra, int runmode = RUNMODE_WAVE_ALONE,
            const std::function<void(const WaveDir&)>& more = {}) {
    d.put("case.sim", sim_text());
    d.put("case.std", options);
    d.put("case.dep", flat_depth(4, 3, 10.0f, 2.0f));
    d.put("case.spc", spectra);
    if (more) more(d);
    run = std::make_unique<WaveRun>(d, runmode);
    if (runmode == RUNMODE_FLOW_WAVE_INLINE) run->m->steer.STEER_COUNT = 1;
    WAVE_SETUP(*run->m);
  }
  // The record of the next spectrum's first pass; false at the end of the input.
  bool next() {
    GLOBAL& w = run->w;
    ++w.itms;
    w.NPASS = 0;
    w.IPRPW = w.iprp;
    w.NSPEC = w.NSPEC1;
    w.NF = w.NFIN;
    return WAVE_READ_RECORD(*run->m);
  }
  GLOBAL& w() { return run->w; }
};

std::string header(double stamp, float wspd = 0.0f) {
  char b[80];
  std::snprintf(b, sizeof b, "%.0f %g 0.0 0.1 0.0\n", stamp, wspd);
  return b;
}

const std::string BLOCK = one_bin_block(3, 5, 2, 3, 1.0f);

}  // namespace

TEST(WaveRecords, time_stamps_are_split_and_reported_by_their_form) {
  struct C {
    double stamp;
    int idate1, idate2;
    const char* report;
  };
  const std::vector<C> cases = {{2014010112, 20140, 10112, "Wave Input Index =   2014010112\n"},
                                {201401011200, 2014010, 11200, "Wave Input Index = 201401011200\n"},
                                {2014000512, 20140, 512, "Wave Input Index =   2014   512\n"},
                                {7, 0, 7, "Wave Input Index =       7\n"}};
  std::string spectra = spectrum_file(3, 5, 0.08f, 0.02f, {});
  for (const C& c : cases) spectra += header(c.stamp) + BLOCK;
  RecordRun r("0 0 0 1\n", spectra);
  // The fourth, plain stamp is read as the fourth spectrum: max(iidate, itms, stamp) = 7.
  for (const C& c : cases) {
    r.run->cap.clear_screen();
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.w().IDATE1, c.idate1) << c.stamp;
    if (c.idate1 > 0) { EXPECT_EQ(r.w().IDATE2, c.idate2) << c.stamp; }
    EXPECT_TRUE(r.run->said(c.report)) << r.run->screen();
  }
}

TEST(WaveRecords, a_record_gives_bin_widths_the_input_height_and_a_wind_direction_in_range) {
  // One bin of density 1 at 0.10 Hz between bins of width 0.02 Hz, 5 directions:
  // E = 1 x 0.02 and Hs = 4 sqrt(DTH E) with DTH = 180/6 degrees.
  std::string spectra = spectrum_file(3, 5, 0.08f, 0.02f, {"1 5 300 0.1 0.2\n" + BLOCK, "2 5 -280 0.1 0\n" + BLOCK});
  RecordRun r("0 0 0 1\n", spectra);
  ASSERT_TRUE(r.next());
  GLOBAL& w = r.w();
  const float dth = 30.0f * 0.017453292f;
  EXPECT_NEAR(w.DTH, dth, 1e-7f);
  EXPECT_NEAR(w.DF(1), 0.02f, 1e-6f);
  EXPECT_NEAR(w.DF(3), 0.02f, 1e-6f);
  EXPECT_NEAR(w.Hs, 4.0f * std::sqrt(dth * 0.02f), 1e-5f);
  EXPECT_FLOAT_EQ(w.WDIR, -60.0f);
  EXPECT_FLOAT_EQ(w.WSPD, 5.0f);
  EXPECT_FLOAT_EQ(w.WLEV, 0.2f);
  ASSERT_TRUE(r.next());
  EXPECT_FLOAT_EQ(w.WDIR, 80.0f);
}

TEST(WaveRecords, the_input_ends_after_a_record_or_inside_one) {
  {
    RecordRun r("0 0 0 1\n", spectrum_file(3, 5, 0.08f, 0.02f, {header(1) + BLOCK}));
    ASSERT_TRUE(r.next());
    EXPECT_FALSE(r.next());
    EXPECT_TRUE(r.w().INPUT_ENDED);
    EXPECT_FALSE(r.w().EOF_IN_RECORD);
  }
  {
    RecordRun r("0 0 0 1\n", spectrum_file(3, 5, 0.08f, 0.02f, {header(1) + BLOCK, header(2) + "0 0 0\n"}));
    ASSERT_TRUE(r.next());
    EXPECT_FALSE(r.next());
    EXPECT_TRUE(r.w().EOF_IN_RECORD);
  }
  {
    RecordRun r("0 0 0 1\n", spectrum_file(3, 5, 0.08f, 0.02f, {header(1) + BLOCK, header(2) + "0 0 x\n"}));
    ASSERT_TRUE(r.next());
    EXPECT_TRUE(r.run->stops([&] { r.next(); }));
    EXPECT_TRUE(r.run->said("ERROR: Error reading the spectral densities of a spectrum\n  File: case.spc\n   at line")) << r.run->screen();
  }
}

TEST(WaveRecords, a_coupled_run_starts_its_spectrum_file_over) {
  RecordRun r("0 0 0 1\n", spectrum_file(3, 5, 0.08f, 0.02f, {header(2014010112, 1) + BLOCK, header(2014010118, 2) + BLOCK}),
              RUNMODE_FLOW_WAVE_INLINE);
  ASSERT_TRUE(r.next());
  ASSERT_TRUE(r.next());
  EXPECT_FALSE(r.run->said("Reset Input Spectrum"));
  ASSERT_TRUE(r.next());  // the third call takes the first spectrum again
  EXPECT_TRUE(r.run->said("\n  *** Reset Input Spectrum ***\n\n")) << r.run->screen();
  EXPECT_FLOAT_EQ(r.w().WSPD, 1.0f);
  EXPECT_EQ(r.w().IDATE1, 20140);
  EXPECT_EQ(r.w().IDATE2, 3 + 10112 - 1);
}

namespace {

// A nested spectrum file "nest.dat" of n one-spectrum steps whose wind speed is the
// step's number.
std::string nest_file(int n) {
  std::string t = "3 5 1 0.0\n0.08 0.1 0.12\n";
  for (int k = 1; k <= n; ++k) t += std::to_string(k) + " " + std::to_string(k) + ".0 0 0.1 0 0 0 1.0\n" + BLOCK;
  return t;
}

}  // namespace

TEST(WaveRecords, a_nested_file_at_its_end_resets_to_an_earlier_spectrum) {
  {
    RecordRun r("0 0 0 1 0 1\n", spectrum_file(3, 5, 0.08f, 0.02f, {}), RUNMODE_FLOW_WAVE_INLINE,
                [](const WaveDir& d) { d.put("nest.dat", nest_file(2)); });
    ASSERT_TRUE(r.w().NESTFOUND);
    ASSERT_TRUE(r.next());
    ASSERT_TRUE(r.next());
    ASSERT_TRUE(r.next());
    EXPECT_TRUE(r.run->said("  *** Reset Input Spectrum to No.           0\n")) << r.run->screen();
    EXPECT_FLOAT_EQ(r.w().WSPD, 1.0f);
    EXPECT_FLOAT_EQ(r.w().HS13(1), 1.0f);
  }
  {
    // Two groups of earlier cycles are passed over before each spectrum.
    RecordRun r("0 0 0 1 0 1\n", spectrum_file(3, 5, 0.08f, 0.02f, {}), RUNMODE_FLOW_WAVE_INLINE,
                [](const WaveDir& d) {
                  d.put("nest.dat", nest_file(10));
                  d.put("nest1.dat", "2\n");
                });
    EXPECT_EQ(r.w().NCYCN, 2);
    EXPECT_EQ(std::stoi(r.d.get("nest1.dat")), 3);
    for (float expected : {3.0f, 6.0f, 9.0f, 1.0f}) {
      ASSERT_TRUE(r.next());
      EXPECT_FLOAT_EQ(r.w().WSPD, expected);
    }
    EXPECT_TRUE(r.run->said("  *** Reset Input Spectrum to No.           1\n")) << r.run->screen();
  }
}

TEST(WaveRecords, nested_input_without_a_spectrum_to_reset_to_stops_and_a_wave_only_run_ends_at_the_file_end) {
  {
    RecordRun r("0 0 0 1 0 1\n", spectrum_file(3, 5, 0.08f, 0.02f, {}), RUNMODE_WAVE_ALONE,
                [](const WaveDir& d) { d.put("nest.dat", nest_file(0)); });
    EXPECT_TRUE(r.run->stops([&] { r.next(); }));
    EXPECT_TRUE(r.run->said("ERROR: The nested spectrum file holds no spectrum to read after a reset")) << r.run->screen();
  }
  {
    RecordRun r("0 0 0 1 0 1\n", spectrum_file(3, 5, 0.08f, 0.02f, {}), RUNMODE_WAVE_ALONE,
                [](const WaveDir& d) { d.put("nest.dat", nest_file(1)); });
    ASSERT_TRUE(r.next());
    r.w().SPECTRUM_DONE = true;
    EXPECT_FALSE(r.next());
    EXPECT_FALSE(r.run->said("Reset Input Spectrum"));
    EXPECT_FALSE(r.w().EOF_IN_RECORD);
  }
  {
    // Without "nest.dat" the spectrum file itself is read and its end ends the input.
    RecordRun r("0 0 0 1 0 1\n", nest_file(1), RUNMODE_FLOW_WAVE_INLINE);
    EXPECT_FALSE(r.w().NESTFOUND);
    ASSERT_TRUE(r.next());
    EXPECT_FALSE(r.next());
  }
}

// The first wave run of a coupled run continued from an initial condition repeats the
// run of count STEER_COUNT of the run it continues (the hot-start reader sets it: at
// 7300 s under hourly steering the run of 2 h, the third): it passes over the spectra
// of the runs before it, and a count beyond the spectra ends the input.
TEST(WaveRecords, a_coupled_run_from_an_initial_condition_passes_over_the_earlier_spectra) {
  const std::string spectra =
      spectrum_file(3, 5, 0.08f, 0.02f, {header(1, 1) + BLOCK, header(2, 2) + BLOCK, header(3, 3) + BLOCK});
  WaveDir d;
  d.put("case.sim", sim_text());
  d.put("case.std", "0 0 0 1\n");
  d.put("case.dep", flat_depth(4, 3, 10.0f, 2.0f));
  d.put("case.spc", spectra);
  {
    WaveRun run(d, RUNMODE_FLOW_WAVE_INLINE);
    run.m->steer.STEER_COUNT = 3;
    run.m->steer.STEER_INTERVAL = 3600.0f;
    run.m->hot.COLD_START = false;
    run.m->time.SIM_TIME_SEC = 7300.0;
    WAVE_SETUP(*run.m);
    EXPECT_TRUE(run.said("\n Skipping            2  spectra\n")) << run.screen();
    EXPECT_NE(run.cap.diag_file().find(" Skipping            2  spectra\n"), std::string::npos);
    run.w.itms = 1;
    run.w.IPRPW = run.w.iprp;
    run.w.NF = run.w.NFIN;
    ASSERT_TRUE(WAVE_READ_RECORD(*run.m));
    EXPECT_FLOAT_EQ(run.w.WSPD, 3.0f);
  }
  {
    WaveRun run(d, RUNMODE_FLOW_WAVE_INLINE);
    run.m->steer.STEER_COUNT = 5;
    run.m->steer.STEER_INTERVAL = 3600.0f;
    run.m->hot.COLD_START = false;
    run.m->time.SIM_TIME_SEC = 4 * 3600.0;
    WAVE_SETUP(*run.m);
    EXPECT_TRUE(run.w.INPUT_ENDED);
    EXPECT_TRUE(run.w.EOF_IN_RECORD);
  }
}
