// The explicit settings summary and the small routines of the explicit block.
#include <gtest/gtest.h>

#include <cmath>

#include "explicit/exp_setup.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

// A summary line whose second part begins at character position 40.
void expect_at40(const std::string& line, const std::string& first, const std::string& second) {
  // Character position 40 is index 39, so 39 characters must exist before the second part. The
  // check comes first because substr(39) throws std::out_of_range on a shorter line. A failed
  // ASSERT leaves this helper alone; the calling test goes on.
  ASSERT_GE(line.size(), 39u) << line;
  EXPECT_EQ(line.substr(0, first.size()), first) << line;
  // The gap must be blanks right up to index 39: "  Wall Friction   - OFF" has 23 characters, so
  // 16 blanks follow. The subtraction is unsigned, so first may hold at most 39 characters.
  EXPECT_EQ(line.substr(first.size(), 39 - first.size()), std::string(39 - first.size(), ' ')) << line;
  EXPECT_EQ(line.substr(39), second) << line;
}

// A line counts once its newline is found: "a\n\nb" gives "a" and an empty string, and the
// unterminated "b" is dropped.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> l;
  std::size_t a = 0;
  for (std::size_t b; (b = text.find('\n', a)) != std::string::npos; a = b + 1) l.push_back(text.substr(a, b - a));
  return l;
}

// The summary of a 12-hour run with a 2-hour ramp, advection on and mixing off, an
// extrapolation coefficient of 1 and a 2 s step on a cold start, as the screen shows it.
std::unique_ptr<Model> summary_model() {
  // The cold start is not set here; it is the state a new Model has.
  auto m = std::make_unique<Model>();
  m->flow.SIMULATION_DURATION = 12.0f;
  m->time.RAMP_HOURS = 2.0f;
  EXP_GLOBAL_DEF& e = m->exp;
  e.iadv = 1;
  e.adv_on = true;
  e.imix = 0;
  e.extrapcoef = 1.0f;
  e.dtexp = 2.0f;
  return m;
}

std::vector<std::string> printed(Model& m, std::string* diag = nullptr) {
  CapturedMessages cap;
  // Text already in the diagnostic file lets a caller tell appending from overwriting.
  write_file(cap.dir() / "TAV_DIAG.txt", "earlier lines\n");
  PRINT_STATUS(m);
  // Both outputs are read while cap is still alive, since the file lies in its folder.
  if (diag) *diag = cap.diag_file();
  return split_lines(cap.screen());
}

}  // namespace

TEST(ExpSummary, a_twelve_hour_run_reads_line_by_line) {
  auto m = summary_model();
  std::string diag;
  const std::vector<std::string> l = printed(*m, &diag);
  // The count must hold before the lines are indexed; ASSERT ends the test here if it does not.
  ASSERT_EQ(l.size(), 12u);
  EXPECT_EQ(l[0], " ");  // an empty free-format line holds one blank
  EXPECT_EQ(l[1], " *********************");
  EXPECT_EQ(l[2], " * SETUP INFORMATION *");
  EXPECT_EQ(l[3], " *********************");
  EXPECT_EQ(l[4], " ");
  EXPECT_EQ(l[5], " HYDRODYNAMICS");
  expect_at40(l[6], "  Wall Friction   - OFF", "Mixing                 - OFF");
  expect_at40(l[7], "  Advection       - ON", "Advection Extrap Coeff -    1.000");
  expect_at40(l[8], "  Run Duration    - 12.000 hrs", "Ramp Duration          -   2.000 hrs");
  EXPECT_EQ(l[9], "  Run type        - COLDSTART");
  expect_at40(l[10], "  Solution scheme - EXPLICIT", "Timestep               -  2.000 secs");
  EXPECT_EQ(l[11], " ");
  // The same block follows what the diagnostic file held.
  std::string block;
  // split_lines took the newlines off, so they are put back before the comparison.
  for (const std::string& s : l) block += s + "\n";
  // Equality over the whole text, not a search, also catches lost earlier lines, extra lines and a
  // second copy of the block.
  EXPECT_EQ(diag, "earlier lines\n" + block);
}

// Advection runs where both the explicit card and the advection scheme have it on.
TEST(ExpSummary, advection_shows_what_the_step_does) {
  // Of the four combinations, one shows ON: card and scheme both true. The coefficient is printed
  // in all four.
  for (const bool card : {true, false})
    for (const bool scheme : {true, false}) {
      auto m = summary_model();
      m->exp.iadv = card ? 1 : 0;
      m->exp.adv_on = scheme;
      const std::vector<std::string> l = printed(*m);
      ASSERT_GE(l.size(), 8u);
      expect_at40(l[7], card && scheme ? "  Advection       - ON" : "  Advection       - OFF",
                  "Advection Extrap Coeff -    1.000");
    }
}

TEST(ExpSummary, long_runs_show_days_and_a_continued_run_no_run_type) {
  struct Case {
    float hours;
    const char* first;
    const char* second;
  };
  // 50.5 hours are 2 days and 2.5 hours, shown as 2 days, 2 hrs with the half hour dropped.
  // Exactly 24 hours still reads in hours. The days form also changes the ramp label and its
  // spacing, but the second part stays at position 40.
  const Case cases[] = {{50.5f, "  Run Duration    - 2 days, 2 hrs", "Ramp Duration   - 2.000 hrs"},
                        {24.0f, "  Run Duration    - 24.000 hrs", "Ramp Duration          -   2.000 hrs"},
                        {0.5f, "  Run Duration    - 0.500 hrs", "Ramp Duration          -   2.000 hrs"}};
  for (const Case& c : cases) {
    auto m = summary_model();
    m->flow.SIMULATION_DURATION = c.hours;
    m->hot.COLD_START = false;
    const std::vector<std::string> l = printed(*m);
    ASSERT_EQ(l.size(), 11u) << c.hours;
    expect_at40(l[8], c.first, c.second);
    expect_at40(l[9], "  Solution scheme - EXPLICIT", "Timestep               -  2.000 secs");
  }
}

TEST(ExpSummary, the_watanabe_formulation_adds_its_sediment_block) {
  for (float morph : {3600.0f, 600.0f}) {
    auto m = summary_model();
    EXP_GLOBAL_DEF& e = m->exp;
    e.isedform = 1;
    // Two decimals are printed, so 0.0519 appears as 0.05.
    e.thetacr = 0.0519f;
    e.awat = 0.5f;
    e.dtsed = 20.0f;
    e.dtmorph = morph;
    m->sed.SEDIMENT_POROSITY = 0.4f;
    const std::vector<std::string> l = printed(*m);
    // The 12 hydrodynamic lines come first, indices 0 to 11, and the sediment block adds 8 more.
    ASSERT_EQ(l.size(), 20u);
    EXPECT_EQ(l[12], " SEDIMENT TRANSPORT");
    EXPECT_EQ(l[13], "  WATANABE formulation");
    // The test sets neither density nor the acceleration factor below, so these lines also pin the
    // defaults of a new Model.
    expect_at40(l[14], "  Sediment Density      - 2650.00", "Water Density       - 1025.00");
    expect_at40(l[15], "  Theta Critical          - 0.05", "A0 parameter          - 0.50");
    EXPECT_EQ(l[16], "  Morphology Accel. Factor - 1.00");
    EXPECT_EQ(l[17], "  Porosity                - 0.40");
    // The 900 merely tells the two loop values apart. What is pinned is that 3600 s reads as 1.00
    // hr and 600 s stays in seconds.
    if (morph > 900.0f)
      expect_at40(l[18], "  Timestep: Sed Transport - 20.000 s", "Morphology Update   -   1.00 hr");
    else
      expect_at40(l[18], "  Timestep: Sed Transport - 20.000 s", "Morphology Update   - 600.00 s");
    EXPECT_EQ(l[19], " ");
  }
}

TEST(ExpRoutines, smooth_takes_running_means_of_three) {
  struct Case {
    int n, npass;
    std::vector<float> in, out;
  };
  // The ends keep their values and each pass averages the values from before it: the first gives
  // (0 + 0 + 3) / 3 = 1 in cells 2 to 4, the second (0 + 1 + 1) / 3 = 2/3 in cell 2. Averaging in
  // place would give 4/3 in cell 3. A count of -1 sets every cell to the overall mean, 3 / 5 =
  // 0.6; 0 changes nothing, and two values have no interior to smooth.
  const Case cases[] = {
      {5, 1, {0, 0, 3, 0, 0}, {0, 1, 1, 1, 0}},
      {5, 2, {0, 0, 3, 0, 0}, {0, 2.0f / 3.0f, 1, 2.0f / 3.0f, 0}},
      {5, -1, {0, 0, 3, 0, 0}, {0.6f, 0.6f, 0.6f, 0.6f, 0.6f}},
      {5, 0, {0, 0, 3, 0, 0}, {0, 0, 3, 0, 0}},
      {2, 3, {1, 4}, {1, 4}},
  };
  for (const Case& c : cases) {
    Array1<float> v(c.n);
    // Array1 counts from 1 and the vectors from 0, hence the shift.
    for (int i = 1; i <= c.n; ++i) v(i) = c.in[static_cast<std::size_t>(i - 1)];
    SMOOTH(v, c.n, c.npass);
    for (int i = 1; i <= c.n; ++i) EXPECT_NEAR(v(i), c.out[static_cast<std::size_t>(i - 1)], 1e-6f) << c.npass << " " << i;
  }
}

TEST(ExpRoutines, rounding_keeps_the_whole_part_and_rounds_halves_away_from_zero) {
  struct Case {
    float x;
    int n;
    double want;
  };
  // The wanted values are built as whole part plus rounded fraction: 0.23456 * 100 = 23.456 gives
  // 23 / 100. The halves 2.5 and 0.125 are exact in binary, so they test the tie itself: 12.5
  // becomes 13.
  const Case cases[] = {{1.23456f, 2, 1.0 + 23.0 / 100.0}, {2.5f, 0, 3.0},   {-2.5f, 0, -3.0},
                        {0.125f, 2, 13.0 / 100.0},         {-2.345f, 1, -2.0 - 3.0 / 10.0}, {7.0f, 3, 7.0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RROUND8(c.x, c.n), c.want) << c.x << " " << c.n;
    EXPECT_FLOAT_EQ(RROUND(c.x, c.n), static_cast<float>(c.want)) << c.x << " " << c.n;
  }
}

TEST(ExpRoutines, the_implicit_arrays_are_freed_and_the_others_kept) {
  Model m;
  GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  // Everything is allocated first, since an array that never was would pass the checks below
  // without being freed.
  for (Array1<int>* a : {&g.NXFACE, &g.NYFACE, &g.NXYFACE}) a->allocate(3, 1);
  for (Array2<int>* a : {&g.KXFACE, &g.KYFACE, &g.KXYFACE}) a->allocate(2, 3, 1);
  for (Array2<float>* a : {&g.DC, &g.DS, &g.DSXY, &f.ACOEF, &f.VISKFL}) a->allocate(4, 3, 1.0f);
  for (Array1<float>* a : {&g.ZB, &f.P, &f.P1, &f.H1, &f.U1, &f.V1, &f.PP, &f.DPPX, &f.SUMU, &f.SU, &f.SP, &f.SPPP0,
                           &f.HU, &f.U2, &f.V2, &f.P2, &f.H2, &f.U, &f.ETA})
    a->allocate(3, 1.0f);
  f.IWET1.allocate(3, 1);
  ZIMPLICIT_VAR_DEALLOCATE(m);
  for (const Array1<int>* a : {&g.NXFACE, &g.NYFACE, &g.NXYFACE, &f.IWET1}) EXPECT_FALSE(a->allocated());
  for (const Array2<int>* a : {&g.KXFACE, &g.KYFACE, &g.KXYFACE}) EXPECT_FALSE(a->allocated());
  for (const Array2<float>* a : {&g.DC, &g.DS, &g.DSXY, &f.ACOEF, &f.VISKFL}) EXPECT_FALSE(a->allocated());
  for (const Array1<float>* a : {&g.ZB, &f.P, &f.P1, &f.H1, &f.U1, &f.V1, &f.PP, &f.DPPX, &f.SUMU, &f.SU, &f.SP,
                                 &f.SPPP0, &f.HU, &f.U2, &f.V2, &f.P2, &f.H2})
    EXPECT_FALSE(a->allocated());
  // U and ETA were allocated in the same loop as the freed arrays, so a routine that frees too
  // much fails here.
  EXPECT_TRUE(f.U.allocated());
  EXPECT_TRUE(f.ETA.allocated());
}

TEST(ExpRoutines, the_banner_goes_to_both_destinations) {
  Model m;
  CapturedMessages cap;
  ZPRINT_HEADER(m);
  // The row of 55 stars follows one leading blank.
  const std::string stars = " " + std::string(55, '*') + "\n";
  EXPECT_NE(cap.screen().find(stars), std::string::npos);
  EXPECT_NE(cap.screen().find("               Last updated - 02/23/2017\n"), std::string::npos) << cap.screen();
  EXPECT_NE(cap.diag_file().find("Last updated - 02/23/2017"), std::string::npos);
}
