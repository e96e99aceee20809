/*
 * Feeds one-card streams to the control-file card parsers and compares the values, paths, ids,
 * status codes and message text that come back; the text line reader and the boundary path scanner
 * are called directly. Tables of cases drive most tests. card() prepares a stream whose keyword is
 * already taken, and stop_message() runs calls that must end in RunStop and hands back the screen
 * text. Many streams carry a second line that would itself be a usable value, so a parser that
 * runs past its own line gives a wrong result. Message texts are compared literally, so rewording
 * a message in a parser means changing these tables too.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "boundaries/bndpath2id.h"
#include "input/card_parsers.h"
#include "support/test_support.h"
#include "utilities/free_format.h"

namespace fs = std::filesystem;

namespace {

// A card stream standing after its first line, as the card loop leaves it.
CardStream card(const std::string& line, const std::string& next = "") {
  CardStream cs;
  std::vector<std::string> lines{line};
  // An empty next adds no second line, so the stream then ends after the card itself.
  if (!next.empty()) lines.push_back(next);
  cs.assign(lines, "test.tavcards");
  std::string l;
  cs.read_line(l);
  FreeReader rd(l);
  rd.read(cs.CARDNAME);
  return cs;
}

// Runs a parser that must stop the run; returns the message block it wrote.
template <class F>
std::string stop_message(F call) {
  // The capture must exist before the call, because the message block is written before the
  // exception arrives here. Only RunStop is caught; another exception type leaves this function
  // and fails the test in GoogleTest.
  CapturedMessages cap;
  try {
    call();
  } catch (const RunStop&) {
    return cap.screen();
  }
  // ADD_FAILURE records the failure and carries on, which a function returning a string needs: the
  // fatal FAIL and ASSERT macros compile only in functions returning void.
  ADD_FAILURE() << "the run was not stopped";
  return cap.screen();
}

}  // namespace

// The one line reader of the text inputs: a line ends at LF, CR LF or a CR alone, and a
// last line needs no end.
TEST(TextLines, lines_end_at_line_feeds_carriage_returns_or_both) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  // A CR LF pair counts as one end, while two equal marks in a row enclose an empty line. In the
  // sixth text "\n\n", "\r\r" and "\r\n\r\n" each give one empty string, so four letters come back
  // as seven lines. Empty text gives no line, but a lone "\r\n" gives one empty line.
  const Case cases[] = {
      {"", {}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\rb", {"a", "b"}},
      {"a\n\nb\r\rc\r\n\r\nd", {"a", "", "b", "", "c", "", "d"}},
      {"\r\n", {""}},
  };
  const fs::path dir = scratch_dir("text_lines");
  for (const Case& c : cases) {
    write_file(dir / "lines.txt", c.text);
    // The vector starts filled so that a reader that appends instead of replacing is caught, also
    // for the empty text, where the result must be an empty vector.
    std::vector<std::string> lines = {"left over"};
    ASSERT_TRUE(read_text_lines((dir / "lines.txt").string(), lines));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
  std::vector<std::string> none;
  EXPECT_FALSE(read_text_lines((dir / "absent.txt").string(), none));
}

TEST(CardScalar, numbers_and_units_convert_to_the_internal_unit) {
  struct Case {
    std::string line, defunit, intunit;
    double want;
  };
  // A value without a unit takes defunit and is then converted to intunit: "RAMP_DURATION 2" is 2
  // days, stored as 48 hrs. A written unit replaces the default, so 1800 sec stays 1800 although
  // the default is hrs. Units may contain blanks ("deg C", "cu m/s") or a slash, but a slash
  // standing alone ends the reading, so 7 is taken in the default ft and becomes 2.1336 m.
  const Case cases[] = {
      {"GRID_ORIGIN_X 1000", "m", "m", 1000.0},
      {"GRID_ORIGIN_X 1000 ft", "m", "m", 1000.0 * 0.3048},
      {"GRID_ORIGIN_X 1000 ! x", "m", "m", 1000.0},
      {"GRID_ORIGIN_X 2 km # note", "m", "m", 2000.0},
      {"GRID_ORIGIN_X 1.0 m ! comment after the unit", "m", "m", 1.0},
      {"RAMP_DURATION 2", "days", "hrs", 48.0},
      {"STEERING_INTERVAL 3", "hrs", "sec", 10800.0},
      {"STEERING_INTERVAL 1800 sec", "hrs", "sec", 1800.0},
      {"AMBIENT_ATM_PRESSURE 1013", "mb", "Pa", 101300.0},
      {"X 20 deg C", "K", "K", 293.15},
      {"X 5 cu m/s", "l/s", "l/s", 5000.0},
      {"X 1.0 m/s", "m/s", "cm/s", 100.0},
      {"X 1.0 'm/s'", "m/s", "cm/s", 100.0},
      {"X 1.0 millimeters/second", "m/s", "m/s", 0.001},
      {"X, 2.5e1, min", "sec", "sec", 1500.0},
      {"X 7 / the rest is not read", "ft", "m", 7.0 * 0.3048},
      {"X -9999 m", "m", "m", -9999.0},
      {"HID_EXP_COR_MAX 0.5", "", "", 0.5},
  };
  for (const auto& c : cases) {
    CapturedMessages cap;
    CardStream cs = card(c.line, "NEXT_CARD 1");
    float v = 0.0f;
    // Starts nonzero so that the check for 0 fails if the parser never sets the status.
    int status = 1;
    CARD_SCALAR(cs, c.defunit, c.intunit, v, status);
    // The relative part allows for single precision and the conversion, about 1.0 for 101300 Pa.
    // The absolute part keeps the tolerance from shrinking to almost nothing for small results
    // such as 0.001.
    EXPECT_NEAR(v, c.want, 1e-5 * std::fabs(c.want) + 1e-6) << c.line;
    EXPECT_EQ(status, 0) << c.line;
    EXPECT_EQ(cs.line_number(), 1) << c.line;  // the stream stays after the card's line
    EXPECT_EQ(cap.screen(), "") << c.line;
  }
}

// A value missing from the line, or one that is no number ("nan" and "inf" among them),
// is a missing value naming the card and its line.
TEST(CardScalar, a_missing_value_stops_naming_the_card_and_never_reads_the_next_line) {
  struct Case {
    std::string line, why;
  };
  // Besides an empty line, this covers a value hidden behind a comment mark, an empty field
  // between commas, and 1e400, which overflows double precision. A bare -9999 counts as missing
  // here, whereas "-9999 m" in the table above reads as a number.
  const Case cases[] = {
      {"HYDRO_TIMESTEP", "  Missing Card Value"},
      {"HYDRO_TIMESTEP abc", "  Missing Card Value"},
      {"HYDRO_TIMESTEP nan", "  Missing Card Value"},
      {"HYDRO_TIMESTEP inf sec", "  Missing Card Value"},
      {"HYDRO_TIMESTEP 1e400", "  Missing Card Value"},
      {"HYDRO_TIMESTEP -9999", "  Missing Card Value"},
      {"HYDRO_TIMESTEP ! 60", "  Missing Card Value"},
      {"HYDRO_TIMESTEP ,, sec", "  Missing Card Value"},
  };
  for (const Case& c : cases) {
    const std::string msg = stop_message([&] {
      // The second line is a valid value with its unit. A parser that went on to it would return
      // normally, and stop_message would report that the run was not stopped.
      CardStream cs = card(c.line, "60.0 sec");
      float v = 0.0f;
      int status = 0;
      CARD_SCALAR(cs, "sec", "sec", v, status);
    });
    EXPECT_EQ(msg, "\nERROR: Invalid Card Specification:\n" + c.line + "\n" + c.why +
                       "\n  Card: HYDRO_TIMESTEP, line 1 of test.tavcards\n")
        << c.line;
  }
}

// The default unit is checked like a written one: in the last case the line has no unit, and the
// default sec is what fails to convert to m.
TEST(CardScalar, a_unit_that_does_not_convert_is_an_error_block_naming_the_card_and_line) {
  struct Case {
    std::string line, defunit, intunit, why;
  };
  const Case cases[] = {
      {"X 1.0 furlongs", "m", "m", "  Unknown unit: furlongs"},
      {"X 1.0 sec", "m", "m", "  Unit sec does not convert to m"},
      {"X 1.0", "sec", "m", "  Unit sec does not convert to m"},
  };
  for (const Case& c : cases) {
    const std::string msg = stop_message([&] {
      CardStream cs = card(c.line);
      float v = 0.0f;
      int status = 0;
      CARD_SCALAR(cs, c.defunit, c.intunit, v, status);
    });
    EXPECT_EQ(msg, "\nERROR: Invalid Card Specification:\n" + c.line + "\n" + c.why +
                       "\n  Card: X, line 1 of test.tavcards\n")
        << c.line;
  }
}

// The limit is about 3.4028e38. 3e38 days fits as written, but times 24 it is 7.2e39 hrs, so the
// check has to come after the conversion as well.
TEST(CardScalar, values_that_are_not_finite_in_single_precision_stop_the_run) {
  // Beyond single precision as written, or after the conversion to the internal unit.
  for (const std::string line : {"DURATION_RUN 1e39", "DURATION_RUN -4e38", "DURATION_RUN 1e400",
                                 "DURATION_RUN 3e38 days"}) {
    const std::string msg = stop_message([&] {
      CardStream cs = card(line);
      float v = 0.0f;
      int status = 0;
      CARD_SCALAR(cs, "hrs", "hrs", v, status);
    });
    EXPECT_NE(msg.find("ERROR: Invalid Card Specification:\n" + line + "\n"), std::string::npos) << msg;
    if (line.find("e400") != std::string::npos) {
      // Beyond double precision the token is no number at all.
      EXPECT_NE(msg.find("  Missing Card Value"), std::string::npos) << msg;
      // The checks below expect the single precision message, which this value does not get.
      continue;
    }
    EXPECT_NE(msg.find("  Card value is beyond single precision: "), std::string::npos) << msg;
    EXPECT_NE(msg.find("Card: DURATION_RUN, line 1 of test.tavcards"), std::string::npos) << msg;
  }
  // The largest finite single-precision values still read.
  CardStream cs = card("X 3.4e38");
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(cs, "m", "m", v, status);
  EXPECT_FLOAT_EQ(v, 3.4e38f);
}

TEST(CardValues, plain_values_are_checked_for_kind_finiteness_and_range) {
  struct Case {
    std::string line;
    int kind;  // 0 real in [-1, 1], 1 integer in [-5, 5], 2 count
    std::string why;  // empty: the value reads
  };
  // Both range ends are allowed: -1, 5 and 10000 read, while -6 and 10001 do not. An integer must
  // be written as one, so 2.0 is refused although it is whole. Twenty digits exceed 64 bits and
  // are reported as no integer, not as out of range.
  const Case cases[] = {
      {"X 0.5", 0, ""},
      {"X -1", 0, ""},
      {"X 1.5", 0, "  Card value out of range: 1.5"},
      {"X 1e39", 0, "  Card value is beyond single precision: 1e39"},
      {"X NaN", 0, "  Card value is not a number: NaN"},
      {"X 'one'", 0, "  Card value is not a number: one"},
      {"X", 0, "  Missing Card Value"},
      {"X 5", 1, ""},
      {"X -6", 1, "  Card value out of range: -6"},
      {"X 2.0", 1, "  Card value is not an integer: 2.0"},
      {"X 99999999999999999999", 1, "  Card value is not an integer: 99999999999999999999"},
      {"X 10000", 2, ""},
      {"X 10001", 2, "  Card value out of range: 10001"},
      {"X -1", 2, "  Card value out of range: -1"},
  };
  for (const Case& c : cases) {
    // The casts give the three returns one type, which a lambda with a deduced return type
    // requires. That also lets the same lambda serve both the reading and the stopping cases.
    auto read = [&] {
      CardStream cs = card(c.line, "0.1");
      if (c.kind == 0) return static_cast<double>(CARD_REAL(cs, -1.0f, 1.0f));
      if (c.kind == 1) return static_cast<double>(CARD_INT(cs, -5, 5));
      return static_cast<double>(CARD_COUNT(cs));
    };
    if (c.why.empty()) {
      CapturedMessages cap;
      // The expected number is the text after "X ". Exact comparison works because 0.5, -1, 5 and
      // 10000 are exact in single precision; a value such as 0.1 would differ after widening to
      // double.
      EXPECT_EQ(read(), std::stod(c.line.substr(2))) << c.line;
      continue;
    }
    const std::string msg = stop_message(read);
    // rfind with position 0 tests for a prefix, since the block goes on with lines that depend on
    // the failure, such as the allowed range.
    EXPECT_EQ(msg.rfind("\nERROR: Invalid Card Specification:\n" + c.line + "\n" + c.why + "\n", 0), 0u)
        << c.line << "\n" << msg;
  }
  // Range messages give the allowed range and where the card stands.
  const std::string msg = stop_message([] {
    CardStream cs = card("PRESSURE_ITERATIONS 100000000");
    CARD_COUNT(cs);
  });
  EXPECT_NE(msg.find("  Allowed: 0 to 10000\n  Card: PRESSURE_ITERATIONS, line 1 of test.tavcards\n"),
            std::string::npos)
      << msg;
}

TEST(CardBoolean, switch_values_by_their_prefix) {
  struct Case {
    std::string line;
    bool start, want;
    int status;
  };
  // Case is ignored and only the beginning counts, so ONWARD is on and OFFSET is off. TRUE, 1 and
  // YES are not recognised: status is -2 and the switch stays as it was. Accepted values start
  // from the opposite state, so the change itself is proved.
  const Case cases[] = {
      {"DEBUG_MODE on", false, true, 0},      {"DEBUG_MODE On", false, true, 0},
      {"DEBUG_MODE ONWARD", false, true, 0},  {"DEBUG_MODE off", true, false, 0},
      {"DEBUG_MODE OFF", true, false, 0},     {"DEBUG_MODE OFFSET", true, false, 0},
      {"DEBUG_MODE TRUE", true, true, -2},    {"DEBUG_MODE 1", false, false, -2},
      {"DEBUG_MODE YES", false, false, -2},   {"DEBUG_MODE 'ON' ! quoted", false, true, 0},
      {"DEBUG_MODE", true, true, -2},  // no value: both warnings, the switch keeps its value
  };
  for (const auto& c : cases) {
    CapturedMessages cap;
    CardStream cs = card(c.line, "ON");
    bool flag = c.start;
    // 99 is no expected status, so the parser has to set one on success and on failure.
    int status = 99;
    CARD_BOOLEAN(cs, flag, status);
    EXPECT_EQ(flag, c.want) << c.line;
    EXPECT_EQ(status, c.status) << c.line;
    EXPECT_EQ(cs.line_number(), 1) << c.line;
    const bool warned = cap.screen().find("WARNING: Invalid value for card:\nDEBUG_MODE\n") != std::string::npos;
    EXPECT_EQ(warned, c.status != 0) << c.line;
  }
}

TEST(CardBoolean, keyword_alone_warns_that_the_card_could_not_be_read) {
  CapturedMessages cap;
  // With the flag starting false, an ON taken from the next line would show as true. The
  // keyword-only case in the table above starts true and could not show that through the flag.
  CardStream cs = card("WATER_PONDING", "ON");
  bool flag = false;
  int status = 0;
  CARD_BOOLEAN(cs, flag, status);
  EXPECT_NE(cap.screen().find("WARNING: Could not read TAV-Flow Control file card:\nWATER_PONDING\n"),
            std::string::npos);
  EXPECT_FALSE(flag);
}

class CardFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = scratch_dir("cardfiles");
    fs::create_directories(dir_ / "runs");
    // The files hold only "x", so the parsers under test can rely on names and existence but not
    // on real HDF5 or mesh content. The runs directory must be created before its file is written.
    for (const char* f : {"a.h5", "a.H5", "runs/a.h5", "bnd.bid", "grid.h5", "mesh.2dm", "a.txt"})
      write_file(dir_ / f, "x\n");
    // The trailing slash matters: expected names are formed by joining dirname_ and the file name
    // directly.
    dirname_ = dir_.string() + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
  std::string dirname_;
};

TEST_F(CardFiles, dataset_cards_name_a_file_and_a_path) {
  struct Case {
    std::string line, want_file, want_path;
    bool warns;
  };
  const std::string mp = "case_mp.h5";
  // A first token without an .h5 ending is a path inside the default file mp. Otherwise it names
  // the file, prefixed with dirname_ unless already absolute, and a backslash is kept as written.
  // A missing path leaves the caller's value and warns, except for INITIAL_STARTUP_FILE. For the
  // upper-case .H5 name the path also stays "default", without a warning.
  const Case cases[] = {
      {"X 'Grid/Datasets/Depth'", mp, "Grid/Datasets/Depth", false},
      {"X Grid/Datasets/Depth", mp, "Grid/Datasets/Depth", false},
      {"X 'a.h5' 'Datasets/D'", dirname_ + "a.h5", "Datasets/D", false},
      {"X runs/a.h5 p", dirname_ + "runs/a.h5", "p", false},
      {"X runs\\a.h5 p", dirname_ + "runs\\a.h5", "p", false},
      {"X '" + dirname_ + "a.h5' 'D'", dirname_ + "a.h5", "D", false},
      {"X 'a.H5' 'D'", dirname_ + "a.H5", "default", false},
      {"X 'a.h5'", dirname_ + "a.h5", "default", true},
      {"INITIAL_STARTUP_FILE 'a.h5'", dirname_ + "a.h5", "default", false},
  };
  for (const auto& c : cases) {
    CapturedMessages cap;
    CardStream cs = card(c.line, "'p2'");
    std::string file, path = "default";
    CARD_DATASET(cs, mp, dirname_, file, path);
    EXPECT_EQ(file, c.want_file) << c.line;
    EXPECT_EQ(path, c.want_path) << c.line;
    const bool warned = cap.screen().find("WARNING: Path not specified for dataset card:") != std::string::npos;
    EXPECT_EQ(warned, c.warns) << c.line;
    EXPECT_EQ(cs.line_number(), 1) << c.line;
  }
}

TEST_F(CardFiles, dataset_card_errors) {
  std::string file, path;
  EXPECT_EQ(stop_message([&] {
              // The next line is a complete specification of an existing file, so the error proves
              // that it was not used.
              CardStream cs = card("BATHYMETRY_DATASET", "'a.h5' 'p'");
              CARD_DATASET(cs, "mp.h5", dirname_, file, path);
            }),
            "\nERROR: Could not read dataset card:\nBATHYMETRY_DATASET\n");
  EXPECT_EQ(stop_message([&] {
              CardStream cs = card("X 'missing.h5' 'p'");
              CARD_DATASET(cs, "mp.h5", dirname_, file, path);
            }),
            "\nERROR: Could not find file:\n" + dirname_ + "missing.h5\n");
}

TEST(CardDatetime, date_and_time_after_the_keyword) {
  struct Case {
    std::string line;
    int y, mo, d, h, mi, s;
  };
  // The day may have one digit, and leading tabs, quotes and repeated blanks between date and time
  // are accepted. A one-digit month is not, as the next test shows.
  const Case cases[] = {
      {"STARTING_DATE_TIME 2010-01-05 13:02:09", 2010, 1, 5, 13, 2, 9},
      {"STARTING_DATE_TIME 2010-01-5 13:02:09", 2010, 1, 5, 13, 2, 9},
      {"TAV-START_DATE 1999-12-31 23:59:58", 1999, 12, 31, 23, 59, 58},
      {"\tX  '2020-02-29  0:00:01'", 2020, 2, 29, 0, 0, 1},
  };
  for (const auto& c : cases) {
    CardStream cs = card(c.line);
    int v[6] = {0, 0, 0, 0, 0, 0};
    CARD_DATETIME(cs, v[0], v[1], v[2], v[3], v[4], v[5]);
    EXPECT_EQ(v[0], c.y) << c.line;
    EXPECT_EQ(v[1], c.mo) << c.line;
    EXPECT_EQ(v[2], c.d) << c.line;
    EXPECT_EQ(v[3], c.h) << c.line;
    EXPECT_EQ(v[4], c.mi) << c.line;
    EXPECT_EQ(v[5], c.s) << c.line;
  }
}

TEST(CardDatetime, unreadable_dates_stop_the_run) {
  for (const std::string line : {"X 2010-1-05 13:02:09", "X 2010/01/05 13:02:09", "X 2010-13-05 13:02:09",
                                 "X 2010-01-05", "X 2010-01-05 25:00:00", "X"}) {
    const std::string msg = stop_message([&] {
      // The bare "X" would succeed if the parser took the full date from this second line.
      CardStream cs = card(line, "2010-01-05 13:02:09");
      int y, mo, d, h, mi, s;
      CARD_DATETIME(cs, y, mo, d, h, mi, s);
    });
    EXPECT_EQ(msg.rfind("\nERROR: Could not read date:\n", 0), 0u) << line;
  }
}

TEST_F(CardFiles, boundary_id_cards) {
  struct Case {
    std::string line, want_file;
    int want_id;
  };
  // For .bid and .2dm files the id is the integer after the name. For .h5 files it comes from the
  // end of the path, "String #4" giving 4, and a path without a number gives 1.
  const Case cases[] = {
      {"X 'bnd.bid' 3", dirname_ + "bnd.bid", 3},
      {"X mesh.2dm 12", dirname_ + "mesh.2dm", 12},
      {"X 'grid.h5' 'Grid/Boundaries/String #4'", dirname_ + "grid.h5", 4},
      {"X 'grid.h5' 'Grid/Boundaries/String (7)'", dirname_ + "grid.h5", 7},
      {"X 'grid.h5' 'Grid/Boundaries/String'", dirname_ + "grid.h5", 1},
  };
  for (const auto& c : cases) {
    CardStream cs = card(c.line);
    std::string file, path;
    int id = 0;
    CARD_BID(cs, dirname_, file, path, id);
    EXPECT_EQ(file, c.want_file) << c.line;
    EXPECT_EQ(id, c.want_id) << c.line;
  }
}

TEST_F(CardFiles, boundary_id_card_errors) {
  struct Case {
    std::string line, next, want;
  };
  // a.txt exists, so its error comes from the extension alone, while nofile.bid has a supported
  // extension but no file. In the third case the 3 stands on the next line and must not become the
  // id.
  const Case cases[] = {
      {"X 'a.txt' 1", "",
       "\nERROR: Unsupported Boundary ID File type:\n" + dirname_ + "a.txt\n  File must be *.h5, *.2dm, or *.bid\n"},
      {"X 'nofile.bid' 3", "", "\nERROR: Could not find Boundary ID file:\n" + dirname_ + "nofile.bid\n"},
      {"X 'bnd.bid'", "3", "\nERROR: Invalid Card Specification:\nX 'bnd.bid'\n  Missing Card Value\n"},
      {"X 'bnd.bid' two", "",
       "\nERROR: Invalid Card Specification:\nX 'bnd.bid' two\n  Boundary string id must be an integer\n"},
  };
  for (const auto& c : cases) {
    const std::string msg = stop_message([&] {
      CardStream cs = card(c.line, c.next);
      std::string file, path;
      int id = 0;
      CARD_BID(cs, dirname_, file, path, id);
    });
    EXPECT_EQ(msg, c.want) << c.line;
  }
}

TEST(BoundaryPathId, number_at_the_end_of_the_path) {
  struct Case {
    std::string path;
    bool ok;
    int id;
  };
  const Case cases[] = {
      {"", true, 1},
      {"Grid/Boundaries/String #4", true, 4},
      {"Grid/Boundaries/String (12)   ", true, 12},
      {"Grid/Boundaries#9/String", true, 1},  // scanning stops at the last "/"
      {"String#3", true, 3},
      {"Grid/String #x", false, 1},
      {"Flow(1)#7", true, 7},   // the "#" is met first from the end
      {"Grid/String (5", true, 1},  // a bracket that is never closed names no id
      {"Grid/String ()", true, 1},  // nor does an empty one
      {"Cells (2)()", true, 2},     // ... and the scan goes on before it
      {"Grid/String (x)", false, 1},
  };
  for (const auto& c : cases) {
    // Starting from 0 shows that the function writes the id itself, also when it returns false:
    // "#x" must leave 1. For "Cells (2)()" the scan from the end skips the empty pair and then
    // finds 2.
    int id = 0;
    EXPECT_EQ(BNDPATH2ID(c.path, id), c.ok) << c.path;
    EXPECT_EQ(id, c.id) << c.path;
  }
}
