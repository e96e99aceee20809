/*
 * Checks the wording of diagnostic messages, the cards that control them, and how a run ends when
 * it stops or cannot write its diagnostic file. The Messages and DiagnosticCards tests work in
 * process: each sets up a CapturedMessages first, then compares the captured screen and file text
 * with what it expects. They share the state behind diag_sink(). The ErrorExit tests run the
 * program in a scratch directory and judge it by exit status, output and the files it leaves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "input/card_stream.h"
#include "input/diag_cards.h"
#include "model/model.h"
#include "support/test_support.h"
#include "utilities/free_format.h"

TEST(Messages, blocks_are_written_to_screen_then_file_byte_for_byte) {
  struct Case {
    std::function<void()> call;
    std::string want;
  };
  // Trailing blanks of each line are dropped but a tab is kept, so "tab\t " gives "tab\t"; an
  // argument of one blank becomes an empty line. Warnings add an empty line before and after,
  // plain messages do not.
  const Case cases[] = {
      {[] { DIAG_PRINT_MESSAGE(" ", "Time Step Reduced"); }, "\nTime Step Reduced\n"},
      {[] { DIAG_PRINT_MESSAGE("  File: grid.h5      "); }, "  File: grid.h5\n"},
      {[] { DIAG_PRINT_MESSAGE("tab\t "); }, "tab\t\n"},
      {[] { DIAG_PRINT_WARNING("Value reset"); }, "\nWARNING: Value reset\n\n"},
      {[] { DIAG_PRINT_WARNING("Invalid value for card: ", "DEBUG_MODE", "  Value must be either ON or OFF"); },
       "\nWARNING: Invalid value for card:\nDEBUG_MODE\n  Value must be either ON or OFF\n\n"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, because the whole text is compared, not just its end.
    CapturedMessages cap;
    c.call();
    EXPECT_EQ(cap.screen(), c.want);
    EXPECT_EQ(cap.diag_file(), c.want);
  }
}

TEST(Messages, error_writes_its_block_and_stops_the_run) {
  CapturedMessages cap;
  try {
    // The call must end by throwing RunStop, which carries the exit status; FAIL() catches a plain
    // return.
    DIAG_PRINT_ERROR("Could not find file: ", "  grid.h5", "3", "4", "5", "6", "7", "8", "9");
    FAIL() << "DIAG_PRINT_ERROR returned";
  } catch (const RunStop& stop) {
    EXPECT_EQ(stop.status(), 1);
  }
  const std::string want = "\nERROR: Could not find file:\n  grid.h5\n3\n4\n5\n6\n7\n8\n9\n";
  EXPECT_EQ(cap.screen(), want);  // no key prompt: standard input is not a terminal
  EXPECT_EQ(cap.diag_file(), want);
}

TEST(Messages, warning_inside_a_held_file_lands_between_the_writers_lines) {
  CapturedMessages cap;
  {
    DiagFileHold hold;
    diag_write_line("summary line 1");
    DIAG_PRINT_WARNING("inner");
    // The warning has to go through the held stream and leave it open, or the second summary line
    // would lose its place.
    EXPECT_TRUE(diag_sink().held.is_open());
    diag_write_line("summary line 2");
  }
  EXPECT_FALSE(diag_sink().held.is_open());
  EXPECT_EQ(cap.diag_file(), "summary line 1\n\nWARNING: inner\n\nsummary line 2\n");
}

TEST(Messages, messages_before_the_diagnostic_file_is_named_go_to_the_screen) {
  CapturedMessages cap;
  diag_sink().DIAGFILE.clear();
  DIAG_PRINT_MESSAGE("early");
  EXPECT_EQ(cap.screen(), "early\n");
}

namespace {
// True means the card was recognised, not that its value was accepted: "DEBUG_MODE YES" also gives
// true.
bool offer(Model& m, CardStream& cs, const std::string& line) { return offer_card_line(m, cs, line, DIAG_CARDS); }
}  // namespace

TEST(DiagnosticCards, switches_file_and_level) {
  CapturedMessages cap;
  Model m;
  DIAG_DEFAULT(m);
  CardStream cs;
  EXPECT_TRUE(offer(m, cs, "DEBUG_MODE ON"));
  EXPECT_TRUE(m.diag.DEBUGMODE);
  cap.clear_screen();
  DIAG_PRINT(m);
  EXPECT_EQ(cap.screen(), "\nDebug Mode:                     ON\n");
  EXPECT_TRUE(offer(m, cs, "DIAGNOSTIC_MODE OFF"));
  EXPECT_FALSE(m.diag.DEBUGMODE);
  cap.clear_screen();
  DIAG_PRINT(m);
  EXPECT_EQ(cap.screen(), "");
  EXPECT_TRUE(offer(m, cs, "DIAGNOSTIC_LEVEL 3"));
  EXPECT_EQ(m.diag.DIAGLEVEL, 3);
  EXPECT_TRUE(offer(m, cs, "DEBUG_MODE YES"));  // invalid: warning, switch kept
  EXPECT_FALSE(m.diag.DEBUGMODE);
  EXPECT_NE(cap.screen().find("Value must be either ON or OFF"), std::string::npos);
  // Card names match in full and by case.
  EXPECT_FALSE(offer(m, cs, "debug_mode ON"));
  EXPECT_FALSE(offer(m, cs, "DEBUG_MODES ON"));

  const auto other = cap.dir() / "run1.log";
  write_file(other, "before\n");
  // Quotes keep a path with blanks in one piece. The named file is appended to, so its earlier
  // text stays.
  EXPECT_TRUE(offer(m, cs, "DIAGNOSTIC_FILE '" + other.string() + "'"));
  DIAG_PRINT_MESSAGE("after");
  EXPECT_EQ(read_file(other), "before\nafter\n");
}

TEST(ErrorExit, a_stopped_run_exits_non_zero_without_waiting_for_input) {
  auto dir = scratch_dir("exit");
  const ProcessResult r = run_tav({"missing.tavcards"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ERROR: missing.tavcards does not exist"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Press any key"), std::string::npos);
  std::filesystem::remove_all(dir);
}

// A diagnostic file that fills the disk (a file size limit of 8000 bytes against the
// 33 kB of a two-hour run of a small basin) is said once on the screen, which keeps
// every line; the run goes on to its end.
TEST(ErrorExit, a_diagnostic_file_that_cannot_be_written_is_said_once_and_the_run_goes_on) {
  auto dir = scratch_dir("diag_full");
  write_file(dir / "bay.cart", BAY_CART);
  write_file(dir / "bay.tavcards", "GRID_FILE bay.cart\nHYDRO_TIMESTEP 60 sec\nDURATION_RUN 2 hrs\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav_file_limit({"bay.tavcards"}, dir, 8000);
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string note = " Diagnostic file could not be written, it is incomplete: TAV_DIAG.txt\n";
  const std::size_t at = r.out.find(note);
  EXPECT_NE(at, std::string::npos) << r.out;
  // Searching from one past the first hit finds a repeat. Had the first search failed, npos + 1
  // wraps to 0 and this check passes, leaving the failure to the one above.
  EXPECT_EQ(r.out.find(note, at + 1), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("END OF SIMULATION"), std::string::npos) << r.out;
  EXPECT_LE(std::filesystem::file_size(dir / "TAV_DIAG.txt"), 8000u);
  std::filesystem::remove_all(dir);
}
