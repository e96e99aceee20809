// The set-up of the wave run: the simulation file's names, the option file in its
// forms with "std.dat" and the resets, the option echo and the start-up files.
#include <omp.h>

#include "waves/wave_fixtures.h"

using namespace wave_test;

namespace {

// One simulation text with the names KVNFILES should leave in the run. Mind the pairing when
// adding rows: spec is compared with ENGINFILE and spec2 with SPECFILE.
struct SimCase {
  const char* what;
  std::string sim;  // the simulation file, written as A/case.sim
  // Expected names, relative to the case directory ("A/" is the simulation file's).
  std::string opts, dep, curr, spec, spec2, pryl;
};

}  // namespace

// Where no PRYL line is given, the output name is built from the stem of a name in the file lines
// plus "_out.h5": d.dep gives d_out.h5. When the first word keeps the lines from being read, the
// stem is empty and the name is "_out.h5", although a DEP line stands in the text.
TEST(WaveSimFile, names_follow_the_keywords_and_lie_beside_the_simulation_file) {
  // Names a row does not set show the defaults: options.std, dep.in, current.in, spec.in and
  // wave.spc, which take the simulation file's directory too. In the "B/other/d.dep" row the given
  // directory is dropped, so d.dep is expected under A.
  const std::vector<SimCase> cases = {
      {"a file's own directory is replaced by the simulation file's",
       "TAV       0 0 0\nOPTS  a.std\nDEP   B/other/d.dep\n", "A/a.std", "A/d.dep", "A/current.in", "A/spec.in",
       "A/wave.spc", "A/d_out.h5"},
      {"SPEC2 names the second file, SPECTR the first", "TAVW      0 0 0\nSPEC2 two.spc\nSPECTR one.spc\n",
       "A/options.std", "A/dep.in", "A/current.in", "A/one.spc", "A/two.spc", "A/one_out.h5"},
      {"a word beginning GORVA reads keyword lines", "GORVAX    1 2 3\nCURR  c.in\n", "A/options.std", "A/dep.in",
       "A/c.in", "A/spec.in", "A/wave.spc", "A/c_out.h5"},
      {"another word reads none, the directory rule still holds", "OTHER     1 2 3\nDEP   d.dep\n",
       "A/options.std", "A/dep.in", "A/current.in", "A/spec.in", "A/wave.spc", "A/_out.h5"},
      {"the PRYL name given, less its directory", "MIRKAN    0 0 0\nPRYL  out/res.h5\nWIND  w.dat\n",
       "A/options.std", "A/dep.in", "A/current.in", "A/spec.in", "A/wave.spc", "A/res.h5"},
      {"a '/' before a '\\' keeps what follows the '/'", "TAV       0 0 0\nCURR  x/y\\z.in\n", "A/options.std",
       "A/dep.in", "A/y\\z.in", "A/spec.in", "A/wave.spc", "A/y\\z_out.h5"},
      {"a later keyword takes the later value; unknown keywords are passed over",
       "TAV       0 0 0\nDEP   d1.dep\nXYZ   nothing\nDEP   d2.dep\n", "A/options.std", "A/d2.dep",
       "A/current.in", "A/spec.in", "A/wave.spc", "A/d2_out.h5"},
  };
  for (const SimCase& c : cases) {
    WaveDir d;
    d.put("A/case.sim", c.sim);
    WaveRun run(d);
    const std::string a = (d.dir / "A").string() + "/";
    // The full path matters here: its directory part is what KVNFILES puts before the names, so a
    // bare "case.sim" would leave the directory rule untested.
    run.w.SIMFILE = a + "case.sim";
    KVNFILES(*run.m);
    // Turns a table name into the full one by swapping the two characters "A/" for the case's
    // directory: "A/a.std" becomes a + "a.std". A name without that prefix is compared as written.
    auto in_case = [&](const std::string& rel) { return rel.starts_with("A/") ? a + rel.substr(2) : rel; };
    EXPECT_EQ(run.w.OPTSFILE, in_case(c.opts)) << c.what;
    EXPECT_EQ(run.w.DEPFILE, in_case(c.dep)) << c.what;
    EXPECT_EQ(run.w.CURRFILE, in_case(c.curr)) << c.what;
    EXPECT_EQ(run.w.ENGINFILE, in_case(c.spec)) << c.what;
    EXPECT_EQ(run.w.SPECFILE, in_case(c.spec2)) << c.what;
    EXPECT_EQ(run.w.PRYLFILE, in_case(c.pryl)) << c.what;
    // The set-up file's name stays bare, without the directory the other names received.
    EXPECT_EQ(run.w.SETUPFILE, "setup.wav") << c.what;
  }
}

// A first word that is not the model's own (lower case, a byte-order mark before it, a
// slip) reads no file line: said where the file lines stand, and named where a default
// name the run took in their place is not found (the option file of "options.std").
TEST(WaveSimFile, a_first_word_not_the_models_own_is_named_with_its_line) {
  // The word is written to the file byte for byte; shown is how the screen quotes it, with the
  // bytes of the mark spelled out in angle brackets.
  struct Case {
    std::string word, shown;
  };
  // The escape \xBF ends before the T because T is not a hexadecimal digit. A word beginning with
  // A to F after the mark would be swallowed into the escape, and the literal would have to be
  // split.
  for (const Case& c : {Case{"tav", "\"tav\""},
                        Case{"\xEF\xBB\xBFTAV", "\"<EF><BB><BF>TAV\" (a UTF-8 byte-order mark before it)"},
                        Case{"TVA", "\"TVA\""}}) {
    SCOPED_TRACE(c.shown);
    WaveDir d;
    standard_case(d);
    // Replaces the simulation file while its OPTS line still names case.std. The run is
    // nevertheless expected to stop on options.std, which shows that the line was not used.
    d.put("case.sim", c.word + "       0.0 0.0 0.0\nOPTS  case.std\nDEP   case.dep\nSPEC  case.spc\n");
    WaveRun run(d);
    EXPECT_TRUE(run.stops([&] { WAVE_SETUP(*run.m); }));
    // The first word, the model's own words and the file are listed twice, since they are reported
    // once under the warning and again under the error that stops the run.
    expect_in_order(run.screen(),
                    {"WARNING: The first word of the simulation file is not the model's own: its file lines are not "
                     "read\n",
                     "  First word: " + c.shown + ", line 1\n",
                     "  The model's own: MIRKAN, or one beginning GORVA or TAV, in capitals\n",
                     "  Line 2 names the option file: OPTS  case.std\n", "  The default names are taken\n",
                     "  File: case.sim\n", "ERROR: Could not find file: options.std\n",
                     "  The default name of the option file: the file lines of the simulation file are not read\n",
                     "  First word: " + c.shown + ", line 1\n", "  The model's own: MIRKAN", "  File: case.sim\n"});
  }
}

TEST(WaveSimFile, the_first_line_gives_origin_and_azimuth) {
  WaveDir d;
  d.put("case.sim", "TAV       100.5 -20 90\n");
  WaveRun run(d);
  run.w.SIMFILE = "case.sim";
  KVNFILES(*run.m);
  EXPECT_FLOAT_EQ(run.w.XORIGIN, 100.5f);
  EXPECT_FLOAT_EQ(run.w.YORIGIN, -20.0f);
  EXPECT_FLOAT_EQ(run.w.AZIMUTH, 90.0f);
  // The cosine of 90 degrees computed in floating point need not be exactly 0, and EXPECT_FLOAT_EQ
  // allows just a few units in the last place, which is next to nothing around 0. An absolute
  // tolerance is needed.
  EXPECT_NEAR(run.w.COSAZ, 0.0f, 1e-6f);
  EXPECT_NEAR(run.w.SINAZ, 1.0f, 1e-6f);
}

// A cycle name ends in "swsteer.sim" after optional digits, with either slash before them. It is
// the first cycle when the whole number is 1, so 12 is not first, and a name without digits is a
// cycle with an empty number.
TEST(WaveSimFile, steering_cycle_names) {
  struct C {
    std::string name;
    bool cycle, first;
    std::string number;
  };
  for (const C& c : std::vector<C>{{"runs\\1swsteer.sim", true, true, "1"},
                                   {"runs/3swsteer.sim", true, false, "3"},
                                   {"d\\12swsteer.sim", true, false, "12"},
                                   {"case.sim", false, false, ""},
                                   {"swsteer.sim", true, false, ""},
                                   {"runs/3swsteer.simx", false, false, ""}}) {
    const WaveSteerName n = WAVE_STEER_NAME(c.name);
    EXPECT_EQ(n.cycle, c.cycle) << c.name;
    EXPECT_EQ(n.first, c.first) << c.name;
    // The number is compared for cycle names alone; what it holds for other names is left open.
    if (c.cycle) { EXPECT_EQ(n.number, c.number) << c.name; }
  }
}

namespace {

// Reads an option file (and "std.dat" when given) in a fresh case.
struct OptionRun {
  // Declared before run so that it is destroyed after it: members go in reverse order, and the
  // case directory outlasts the run that was built on it.
  WaveDir d;
  // A pointer, so that the run can be built in the constructor's body once the files have been
  // written.
  std::unique_ptr<WaveRun> run;
  // An empty stddat means that no "std.dat" is written. The simname is just set as a name; no file
  // is made for it.
  OptionRun(const std::string& options, const std::string& stddat = "", const std::string& simname = "case.sim") {
    d.put("case.std", options);
    if (!stddat.empty()) d.put("std.dat", stddat);
    run = std::make_unique<WaveRun>(d);
    run->w.SIMFILE = simname;
    // The option file has to be open on unit 11 before WAVE_OPTIONS is called. A stop inside that
    // call is not caught here, so tests that expect one build their own WaveRun and wrap the call
    // in stops.
    wave_open_old(run->w, 11, "case.std");
    WAVE_OPTIONS(*run->m);
  }
};

}  // namespace

TEST(WaveOptions, plain_form_takes_the_values_it_has) {
  // Four values fill iprp, icur, ibk and irs, and the rest keep their start values. iprp and irs
  // are the telling ones, as they start at 1 and 0 and are changed here to 0 and 1.
  OptionRun o("0 0 0 1\n");
  const GLOBAL& w = o.run->w;
  EXPECT_EQ(w.iprp, 0);
  EXPECT_EQ(w.icur, 0);
  EXPECT_EQ(w.ibk, 0);
  EXPECT_EQ(w.irs, 1);
  EXPECT_EQ(w.kout, 0);
  EXPECT_FLOAT_EQ(w.akap, 1.0f);
  EXPECT_FLOAT_EQ(w.ark, 0.5f);
  EXPECT_FLOAT_EQ(w.arkr, 0.3f);
  EXPECT_EQ(w.iproc, 1);
  EXPECT_FALSE(w.OPT_LABELLED);
}

TEST(WaveOptions, labelled_form_reads_values_before_their_labels_with_the_point_lists) {
  // After "2 !kout" four numbers are due, and they may be spread over lines: 5 6, then 7, then 8
  // make the points (5,6) and (7,8). Blank lines are passed over. Of two labels on a line the
  // first counts, and a line with the unknown label !free is skipped without ending the reading,
  // so the !ibre line still sets ibk.
  OptionRun o(
      "3    !iwvb breaking\n"
      "0.8  !arkr\n"
      "1    !iark\n"
      "     \n"
      "2  !kout\n"
      " 5 6\n"
      " 7\n"
      "   8\n"
      "\n"
      "1 !inest\n"
      "2 3\n"
      "1.5 !akap !free\n"
      "2 !free\n"
      "2 !ibre\n");
  const GLOBAL& w = o.run->w;
  EXPECT_TRUE(w.OPT_LABELLED);
  EXPECT_EQ(w.iwvbk, 3);
  EXPECT_FLOAT_EQ(w.arkr, 0.8f);
  // ark keeps its start value although the labels !arkr and !iark both contain its letters: labels
  // must match as whole names.
  EXPECT_FLOAT_EQ(w.ark, 0.5f);
  EXPECT_EQ(w.iark, 1);
  ASSERT_EQ(w.kout, 2);
  // The first index chooses i or j and the second the point, both counted from 1.
  EXPECT_EQ(w.IJSP(1, 1), 5);
  EXPECT_EQ(w.IJSP(2, 1), 6);
  EXPECT_EQ(w.IJSP(1, 2), 7);
  EXPECT_EQ(w.IJSP(2, 2), 8);
  ASSERT_EQ(w.inest, 1);
  EXPECT_EQ(w.INEST(1), 2);
  EXPECT_EQ(w.JNEST(1), 3);
  EXPECT_FLOAT_EQ(w.akap, 1.5f);
  EXPECT_EQ(w.ibk, 2);
}

TEST(WaveOptions, labelled_reading_ends_at_a_line_without_a_label) {
  // "5 6 7" has no label and follows no point count, so reading stops there and the !ibre line
  // below it leaves ibk at 0. An unknown label, by contrast, does not stop the reading.
  OptionRun o("1 !iprp\n2 !icur\n5 6 7\n1 !ibre\n");
  EXPECT_EQ(o.run->w.iprp, 1);
  EXPECT_EQ(o.run->w.icur, 2);
  EXPECT_EQ(o.run->w.ibk, 0);
  // A plain line with a note after a "!" is a plain line: a file without labels is plain.
  OptionRun c("0 3 1 2 ! a note\n");
  EXPECT_FALSE(c.run->w.OPT_LABELLED);
  EXPECT_EQ(c.run->w.iprp, 0);
  EXPECT_EQ(c.run->w.icur, 3);
  EXPECT_EQ(c.run->w.ibk, 1);
  EXPECT_EQ(c.run->w.irs, 2);
  EXPECT_FALSE(c.run->said("WARNING")) << c.run->screen();
}

// The first label found at the lowest position decides a labelled line, a note before
// it or after it; a first line of more than one value before its first "!" is the plain
// line, whatever labels its note names; the lines of a point list hold its pairs, a
// note naming labels among them, and a line of one value and a label ends the list.
TEST(WaveOptions, a_line_is_read_by_its_first_label_or_as_the_plain_line_whatever_its_note_names) {
  // One option file with the values expected from it; points is a flat list, two numbers to a
  // point, so {2, 2, 3, 2, 4, 2} means three points.
  struct C {
    const char* what;
    std::string options;
    bool labelled;
    int icur, ibk, irs, ipryl, kout, inest;
    std::vector<int> points;  // save points, then nest points: i, j of each
  };
  // The labels in the order of the plain line's first 22 positions. ipryl comes last, matching the
  // 1 that ends the values of the row using this note.
  const std::string names = "!iprp icur ibre irs kout ibnd iwet ibf iark iarkr akap bf ark arkr iwvb nonln igrav "
                            "irunu imud iwnd isolv ipryl\n";
  // In the list row, "3 2 ! !inest" has two values before its "!" and is the second save point,
  // while "1 ! the nest point !inest" has one value and a label, so it closes the list and opens
  // the nest list with (4,2).
  const std::vector<C> cases = {
      {"a note before the label", "1 ! radiation stresses !irs\n1 ! output as PRYL !ipryl\n", true, 0, 0, 1, 1, 0, 0,
       {}},
      {"a note after the label naming another", "1 !irs ! not !kout\n", true, 0, 0, 1, 0, 0, 0, {}},
      {"a plain line whose note begins with the option names",
       "0 3 1 2 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 1 " + names, false, 3, 1, 2, 1, 0, 0, {}},
      {"a plain line whose note names a label", "0 0 0 1 2 ! set !kout below\n2 2\n3 2\n1\n4 2\n", false, 0, 0, 1, 0,
       2, 0, {}},
      {"a list line whose note names a label, then labels after notes",
       "2 !kout\n2 2\n3 2 ! !inest\n1 ! the nest point !inest\n4 2\n1 ! then !irs\n", true, 0, 0, 1, 0, 2, 1,
       {2, 2, 3, 2, 4, 2}},
      {"a note without a label: the plain line", "0 ! a note\n", false, 0, 0, 0, 0, 0, 0, {}},
  };
  for (const C& c : cases) {
    SCOPED_TRACE(c.what);
    OptionRun o(c.options);
    const GLOBAL& w = o.run->w;
    EXPECT_EQ(w.OPT_LABELLED, c.labelled);
    EXPECT_EQ(w.icur, c.icur);
    EXPECT_EQ(w.ibk, c.ibk);
    EXPECT_EQ(w.irs, c.irs);
    EXPECT_EQ(w.ipryl, c.ipryl);
    EXPECT_EQ(w.kout, c.kout);
    EXPECT_EQ(w.inest, c.inest);
    std::vector<int> points;
    // Save points are gathered for labelled files only, so the plain row with kout 2 expects an
    // empty list. The magnitude is used because kout can be negative, as in the echo test.
    if (c.labelled)
      for (int k = 1; k <= std::abs(w.kout); ++k) points.insert(points.end(), {w.IJSP(1, k), w.IJSP(2, k)});
    for (int k = 1; k <= w.inest; ++k) points.insert(points.end(), {w.INEST(k), w.JNEST(k)});
    EXPECT_EQ(points, c.points);
    EXPECT_FALSE(o.run->said("WARNING")) << o.run->screen();
  }
}

TEST(WaveOptions, std_dat_overrides_options_seven_on_and_raises_ibk) {
  // The 9s stand at positions expected to have no effect, so a wrongly used one would show.
  // Position 3 raises ibk from 0 to 2, position 5 changes kout from 3 to 5, and positions 7, 11
  // and 15 set iwet, akap and iwvbk.
  OptionRun o("0 0 0 1 3\n", "9 9 2 9 5 9 1 0 0 0 0.5 0 0.5 0.3 4 0 0 0 0 0 0 0 1 0 0\n");
  const GLOBAL& w = o.run->w;
  EXPECT_EQ(w.iprp, 0);  // position 1 of std.dat is passed over
  EXPECT_EQ(w.irs, 1);   // so is position 4
  EXPECT_EQ(w.ibk, 2);
  EXPECT_EQ(w.kout, 5);
  EXPECT_EQ(w.iwet, 1);
  EXPECT_FLOAT_EQ(w.akap, 0.5f);
  EXPECT_EQ(w.iwvbk, 4);
  EXPECT_TRUE(o.run->said(" *** Reset dissipation index to           2  ***\n")) << o.run->screen();
  // A line that stops early changes what it gave and leaves kout.
  OptionRun s("0 0 0 1 3\n", "9 9 2 9 5 9 1 0 0 0 2.5\n");
  // The short line does give 5 at position 5, yet kout keeps the option file's 3, while positions
  // 7 and 11 take effect.
  EXPECT_EQ(s.run->w.kout, 3);
  EXPECT_EQ(s.run->w.iwet, 1);
  EXPECT_FLOAT_EQ(s.run->w.akap, 2.5f);
}

TEST(WaveOptions, values_above_their_limits_are_reset_with_a_message) {
  // Position 8 sets ibf to 1, which switches friction on; without it bf would become 0 with no
  // message, as the second run shows. The -2 at position 3 is reset to 0 and is reported as well.
  OptionRun o("0 0 -2 0 0 0 0 1 0 0 5.0 2.5 1.5 1.2\n");
  const GLOBAL& w = o.run->w;
  EXPECT_FLOAT_EQ(w.akap, 4.0f);
  EXPECT_FLOAT_EQ(w.bf, 1.0f);
  EXPECT_FLOAT_EQ(w.ark, 1.0f);
  EXPECT_FLOAT_EQ(w.arkr, 1.0f);
  EXPECT_EQ(w.ibk, 0);
  for (const char* line : {" *** Reset dissipation index to           0  ***",
                           " *** diffraction coef akap > 4, reset to 4 ***", " *** bed friction index bf > 3, reset to 1 ***",
                           " *** norm reflect index ark > 1, reset to 1 ***", " *** sea reflect index arkr > 1, reset to 1 ***"})
    EXPECT_TRUE(o.run->said(line)) << line << "\n" << o.run->screen();
  // Without friction the coefficient is 0, silently.
  OptionRun f("0 0 0 0 0 0 0 0 0 0 1.0 0.5\n");
  EXPECT_FLOAT_EQ(f.run->w.bf, 0.0f);
  EXPECT_FALSE(f.run->said("bed friction"));
}

TEST(WaveOptions, thread_count_follows_the_solver_and_the_processors) {
  const int procs = omp_get_num_procs();
  // WAVE_OPTIONS changes the OpenMP thread count, which outlives the run. It is saved here and put
  // back at the end so that later tests in the same process are not affected.
  const int saved = omp_get_max_threads();
  struct C {
    const char* options;
    int iproc;
  };
  // Position 21 is isolv and position 23 the thread count asked for. With isolv 1 a request for 8
  // gives 1, and a request for 0 also gives 1. Otherwise 8 is cut to the processors present: 4
  // processors give 4 and 16 give 8, but where one processor is reported the 8 stands.
  for (const C& c : {C{"1 0 0 0 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 1 0 8\n", 1},
                     C{"1 0 0 0 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 0 0\n", 1},
                     C{"1 0 0 0 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 0 8\n", procs > 1 ? std::min(8, procs) : 8}}) {
    OptionRun o(c.options);
    EXPECT_EQ(o.run->w.iproc, c.iproc) << c.options;
    EXPECT_EQ(omp_get_max_threads(), c.iproc) << c.options;
  }
  omp_set_num_threads(saved);
}

TEST(WaveOptions, a_steering_cycle_name_switches_the_pryl_output_off) {
  // Both runs ask for the output with a 1 at position 22; they differ in the simulation file's
  // name alone.
  OptionRun o("1 0 0 0 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 1\n", "", "runs\\3swsteer.sim");
  EXPECT_EQ(o.run->w.ipryl, 0);
  OptionRun p("1 0 0 0 0 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 1\n");
  EXPECT_EQ(p.run->w.ipryl, 1);
}

TEST(WaveOptions, bad_option_files_stop_naming_the_file) {
  // The file member is the one the message must blame: the option file by default, "std.dat" for
  // the row whose count comes from there.
  struct C {
    const char* options;
    const char* message;
    const char* std_dat = nullptr;
    const char* file = "case.std";
  };
  // Lists are counted in pairs when their length is even and in single values when it is odd: "1 2
  // 3" is reported as 3 values, "1 2" as 1 pair. In the std.dat row the option file agrees with
  // itself, 2 points for kout 2, and the clash arises when std.dat sets kout to 3.
  for (const C& c : {C{"", "End of file reading the options"},
                     C{"1 !iprp\n  !icur\n", "Error reading the value of the option icur"},
                     C{"4001 !kout\n", "Too many save points in the option file: 4001"},
                     C{"2 !kout\n1 2 3\n", "The count of save points does not match their list: kout gives 2, the list holds 3 values"},
                     C{"0 !kout\n1 2\n", "The count of save points does not match their list: kout gives 0, the list holds 1 pair"},
                     C{"1 !inest\n1 2\n3 4\n", "The count of nest points does not match their list: inest gives 1, the list holds 2 pairs"},
                     C{"2 !kout\n1 2\n3 4\n", "The count of save points of std.dat does not match the list of the option file: kout = 3 in std.dat, 2 points listed",
                       "0 0 0 0 3 0 0 0 0 0 1 0 .5 .3 2 0 0 0 0 0 0 0 1 0 0\n", "std.dat"},
                     C{"-1 !inest\n", "The count of nest points is negative"},
                     // The labelled form begun a line late, read plainly, stopped at a point
                     // list three lines on.
                     C{"\n1 !iprp\n1 !inest\n0 !icur\n", "The first line of the wave option file is blank"},
                     C{"Options of the beach run\n1 !iprp\n",
                       "The first line of the wave option file holds no option value: Options of the beach run"}}) {
    WaveDir d;
    d.put("case.std", c.options);
    if (c.std_dat) d.put("std.dat", c.std_dat);
    WaveRun run(d);
    run.w.SIMFILE = "case.sim";
    wave_open_old(run.w, 11, "case.std");
    EXPECT_TRUE(run.stops([&] { WAVE_OPTIONS(*run.m); })) << c.options;
    EXPECT_TRUE(run.said(std::string("ERROR: ") + c.message)) << run.screen();
    EXPECT_TRUE(run.said(std::string("  File: ") + c.file)) << run.screen();
  }
}

// A first line without an option value before labelled lines: the message says how
// the two forms begin and names the first labelled line. A plain file whose first line
// is blank, without labels, keeps every option at its start value.
TEST(WaveOptions, a_first_line_without_options_before_labelled_lines_says_how_the_forms_begin) {
  WaveDir d;
  d.put("case.std", "\n  \n1 !iprp\n2 !irs\n");
  WaveRun run(d);
  run.w.SIMFILE = "case.sim";
  wave_open_old(run.w, 11, "case.std");
  EXPECT_TRUE(run.stops([&] { WAVE_OPTIONS(*run.m); }));
  expect_in_order(run.screen(),
                  {"ERROR: The first line of the wave option file is blank\n",
                   "  A plain option file gives the 25 options on its first line; a labelled one gives a value\n",
                   "  and its label on every line from the first (\"1 !iprp\"), as line 3 does (!iprp)\n",
                   "  File: case.std\n", "  Line: 1\n"});
  OptionRun plain("\n\n");
  EXPECT_FALSE(plain.run->w.OPT_LABELLED);
  // These are the start values, iprp 1 and irs 0; the tests of read values rely on them to tell a
  // value taken from one left alone.
  EXPECT_EQ(plain.run->w.iprp, 1);
  EXPECT_EQ(plain.run->w.irs, 0);
}

TEST(WaveOptions, echo_lays_the_options_out_in_their_columns) {
  WaveDir d;
  WaveRun run(d);
  GLOBAL& w = run.w;
  // The options are set directly, with no file read. The negative values test the sign within the
  // columns, and those not set here, such as nonln and iroll, must print as 0.
  w.iprp = -1;
  w.icur = 1;
  w.ibk = 2;
  w.irs = 1;
  w.kout = -3;
  w.ibnd = 0;
  w.iwet = -3;
  w.ibf = 1;
  w.iark = 2;
  w.iarkr = 1;
  w.akap = 1.0f;
  w.bf = 0.05f;
  w.ark = 0.5f;
  w.arkr = 0.25f;
  w.iwvbk = 4;
  w.iproc = 2;
  w.iview = 1;
  WAVE_OPTION_ECHO(*run.m);
  // The whole screen is compared, so a changed space or any additional output from the run fails
  // the test. The four real values are printed with four decimals.
  EXPECT_EQ(run.screen(),
            " iprp    icur    ibk     irs    kout     ibnd     iwet    ibf     iark    iarkr\n"
            " -1       1       2       1      -3       0      -3       1       2       1\n"
            "\n"
            " akap    bf      ark     arkr   iwvbk    nonln    igrav   irunup  imud    iwnd\n"
            " 1.0000  0.0500  0.5000  0.2500   4       0       0       0       0       0\n"
            "\n"
            " isolv   ipryl   iproc   iview   iroll\n"
            "  0       0       2       1       0\n"
            "\n");
}

TEST(WaveStartup, missing_required_files_stop_naming_them) {
  for (const char* missing : {"case.std", "case.spc", "case.dep"}) {
    // A fresh directory for each name, so that exactly one of the three files is missing when the
    // set-up runs.
    WaveDir d;
    standard_case(d);
    fs::remove(d.dir / missing);
    WaveRun run(d);
    EXPECT_TRUE(run.stops([&] { WAVE_SETUP(*run.m); })) << missing;
    EXPECT_TRUE(run.said(std::string("ERROR: Could not find file: ") + missing)) << run.screen();
  }
}

TEST(WaveStartup, structure_file_probe_creates_no_file) {
  WaveDir d;
  standard_case(d);
  d.put("case.sim", sim_text("STRUC case.struct\n"));
  WaveRun run(d);
  run.w.SIMFILE = "case.sim";
  // KVNFILES must come first: it takes the structure file's name from the STRUC line, and
  // WAVE_STARTUP_FILES then looks for that file.
  KVNFILES(*run.m);
  WAVE_STARTUP_FILES(*run.m);
  EXPECT_FALSE(run.w.STRUCT_OPEN);
  EXPECT_FALSE(d.has("case.struct"));
  // An empty structure file is no structure file; one with a first line stays open.
  d.put("case.struct", "");
  // Called again on the same run, so STRUCT_OPEN has to follow the file's present state on each
  // call.
  WAVE_STARTUP_FILES(*run.m);
  EXPECT_FALSE(run.w.STRUCT_OPEN);
  d.put("case.struct", "0\n");
  WAVE_STARTUP_FILES(*run.m);
  EXPECT_TRUE(run.w.STRUCT_OPEN);
}

TEST(WaveStartup, wind_cycle_file_counts_the_runs_of_a_steered_sequence) {
  // A written value of -1 means that no wind1.dat may exist afterwards; otherwise it is the number
  // the file must hold. cycle_blocks is how often the cycle report appears on the screen.
  struct C {
    const char* what;
    std::string simname;
    bool wind;
    const char* wind1;  // nullptr: no wind1.dat
    int nwcycle;
    int written;
    int cycle_blocks;
  };
  // With 4 in wind1.dat and a wind file present, the run is cycle 4 and leaves 5 for the next. The
  // first steering cycle ignores the 7 it finds, runs as 0 and leaves 1, even without a wind file.
  for (const C& c : std::vector<C>{
           {"no wind files: nothing written", "case.sim", false, nullptr, 0, -1, 0},
           {"a wind file starts the count", "case.sim", true, nullptr, 0, 1, 1},
           {"wind1.dat and a wind file: used, raised, reported twice", "case.sim", true, "4\n", 4, 5, 2},
           {"the first cycle's name starts over", "runs\\1swsteer.sim", false, "7\n", 0, 1, 1},
       }) {
    WaveDir d;
    standard_case(d);
    if (c.wind) d.put("wind.dat", "4 3\n");
    if (c.wind1) d.put("wind1.dat", c.wind1);
    WaveRun run(d);
    run.w.SIMFILE = "case.sim";
    KVNFILES(*run.m);
    // The name is changed after KVNFILES has read case.sim, because no file is written under the
    // steering name. WAVE_STARTUP_FILES then judges the cycle by the name alone.
    run.w.SIMFILE = c.simname;
    WAVE_STARTUP_FILES(*run.m);
    EXPECT_EQ(run.w.nwcycle, c.nwcycle) << c.what;
    // iwind follows wind.dat, not wind1.dat: the steering row has a wind1.dat and still expects 0.
    EXPECT_EQ(run.w.iwind, c.wind ? 1 : 0) << c.what;
    if (c.written < 0) {
      EXPECT_FALSE(d.has("wind1.dat")) << c.what;
    } else {
      // std::stoi skips leading blanks and stops after the digits, so the number is checked but
      // not its layout in the file.
      EXPECT_EQ(std::stoi(d.get("wind1.dat")), c.written) << c.what;
    }
    const std::string s = run.screen();
    int blocks = 0;
    // Searching on from p + 1 moves past the match just counted; starting again at p would find
    // the same one without end.
    for (std::size_t p = s.find("     You are in Cycle"); p != std::string::npos; p = s.find("     You are in Cycle", p + 1))
      ++blocks;
    EXPECT_EQ(blocks, c.cycle_blocks) << c.what << "\n" << s;
  }
}
