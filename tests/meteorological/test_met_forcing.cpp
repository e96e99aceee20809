// Meteorological forcing through the set-up: the cards, the wind and pressure curves,
// the stations and their weights, and the inputs the set-up refuses.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "input/card_parsers.h"
#include "input/reader_test_helpers.h"
#include "main/prestart.h"
#include "meteorological/met_lib.h"
#include "meteorological/meteorological.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using reader_test::expect_stop;

namespace {

// A 4 x 3 basin of 100 m cells, 5 m deep.
const char* const GRID =
    "GRID_NUMBER_CELLS_X 4\nGRID_NUMBER_CELLS_Y 3\nGRID_RESOLUTION_X 100.0\nGRID_RESOLUTION_Y 100.0\n"
    "GRID_DEPTHS_BEGIN\n5 5 5 5\n5 5 5 5\n5 5 5 5\nGRID_DEPTHS_END\n";

// Writes the grid and the card file of a 24 h run starting at noon on 2008-12-31. The run
// therefore ends at noon on 2009-01-01 and crosses a year boundary, which the tests with yearly
// station files depend on. The given cards go in before END_PARAMETERS, so each must end with its
// own line break.
void write_case(const fs::path& dir, const std::string& cards) {
  write_file(dir / "basin.cart", GRID);
  write_file(dir / "basin.tavcards", "GRID_FILE basin.cart\nHYDRO_TIMESTEP 600 sec\nDURATION_RUN 24 hrs\n"
                                     "STARTING_DATE_TIME 2008-12-31 12:00:00\n" +
                                         cards + "END_PARAMETERS\n");
}

// Builds a model by running the real set-up, PRESTART, on a case written into `dir`. Data files
// the cards name must be in `dir` before the call. With `quiet` the messages are captured and
// dropped. A caller that wants to read them, such as one expecting a stop, passes false, since a
// capture in here would take the text before the caller's own could see it.
std::unique_ptr<Model> set_up(const fs::path& dir, const std::string& cards, bool quiet = true) {
  write_case(dir, cards);
  auto m = std::make_unique<Model>();
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.CASENAME = "basin";
  m->tav.FLOWFILE = (dir / "basin.tavcards").string();
  m->tav.noptset = RUNMODE_FLOW_ALONE;
  if (quiet) {
    // The capture lasts only for this block, so a test can open its own capture after set_up and
    // find none of the set-up's output in it.
    CapturedMessages cap;
    PRESTART(*m);
  } else {
    PRESTART(*m);
  }
  return m;
}

// A wind curve of speed and direction pairs (hours, value), as two XY series.
std::string wind_curve(const fs::path& dir, const std::vector<std::array<float, 3>>& pts) {
  // Each point is {hours, speed, direction}. Both series are written with the same times because
  // the set-up stops on speed and direction files whose times differ. The return value is the pair
  // of cards that name the two files, ready to be joined to other cards for set_up on the same
  // directory.
  std::string s = "XYS 1 " + std::to_string(pts.size()) + " speed\n", d = "XYS 2 " + std::to_string(pts.size()) + " dir\n";
  for (const auto& p : pts) {
    s += std::to_string(p[0]) + " " + std::to_string(p[1]) + "\n";
    d += std::to_string(p[0]) + " " + std::to_string(p[2]) + "\n";
  }
  write_file(dir / "speed.xys", s);
  write_file(dir / "dir.xys", d);
  return "WIND_SPEED_CURVE speed.xys\nWIND_DIRECTION_CURVE dir.xys\n";
}

// Puts the model at a chosen time and ramp without stepping it. The evaluators read both from the
// model, so this comes before each call of WINDCURVE_EVAL, PRESCURVE_EVAL or METSTA_EVAL.
void at(Model& m, float hours, float ramp) {
  m.time.SIM_TIME_HOURS = hours;
  m.time.RAMP_FACTOR = ramp;
}

// Offers a single line to the meteorological reader and returns whether the reader took it, so a
// false result means an unknown card word, not a bad value. It has no further lines to give, which
// is why blocks go through feed instead.
bool card(Model& m, const std::string& line) {
  CapturedMessages cap;
  return offer_card_line(m, line, MET_CARDS);
}

// The lines through the meteorological card reader as the card loop offers them; the
// card words it does not know.
std::vector<std::string> feed(Model& m, const std::vector<std::string>& lines) {
  // The name given here is the one the reader quotes when a block lacks its end card, and line
  // numbers in that message count from the first of `lines`.
  CardStream cards;
  cards.assign(lines, "met.tavcards");
  std::vector<std::string> unknown;
  std::string line;
  // MET_CARDS gets the stream itself, so a block card can read on through its own lines. This loop
  // then continues with the line after the block's end card. A block that stopped too early would
  // leave its remaining cards to be offered here one by one.
  while (cards.read_line(line)) {
    std::string key;
    if (!card_keyword(line, key)) continue;
    // The reader is passed only the model and the stream, so the card word has to be stored in the
    // stream before the call.
    cards.CARDNAME = key;
    if (!MET_CARDS(m, cards)) unknown.push_back(key);
  }
  return unknown;
}

}  // namespace

// All cards act on one model in sequence, so a later check can depend on what an earlier card left
// behind. Reordering the lines can change what they prove.
TEST(MetCards, values_units_and_clamps_of_the_cards) {
  auto m = std::make_unique<Model>();
  MET_DEFAULT(*m);
  const MET_DEF& t = m->met;
  EXPECT_FLOAT_EQ(t.PRESAMB, 101325.0f);
  EXPECT_EQ(t.PROJMET.HORIZ_COORD_SYSTEM, PROJ_LOCAL_SYSTEM);
  // A bare number is taken in hundreds of pascals: 1013.25 becomes 101325 Pa. This is also the
  // default, so the check shows that 1013.25 was not stored as pascals. With the unit Pa, as in
  // the next card, the number is kept as it is.
  ASSERT_TRUE(card(*m, "AMBIENT_ATM_PRESSURE 1013.25"));
  EXPECT_FLOAT_EQ(t.PRESAMB, 101325.0f);
  ASSERT_TRUE(card(*m, "AMB_ATM_PRES 101000 Pa"));
  EXPECT_FLOAT_EQ(t.PRESAMB, 101000.0f);
  // A bare time is in seconds and is stored in hours, so 3600 gives 1. The next card names its
  // unit and 3 hrs stays 3.
  ASSERT_TRUE(card(*m, "WIND_TIME_INCREMENT 3600"));
  EXPECT_FLOAT_EQ(t.WNDTIMEINC, 1.0f);
  ASSERT_TRUE(card(*m, "WIND_PRESSURE_TIME_INCREMENT 3 hrs"));
  EXPECT_FLOAT_EQ(t.WNDTIMEINC, 3.0f);
  // The scale factor replaces the coefficient instead of multiplying it: 1.5 times 0.4 gives 0.6,
  // where scaling the 0.45 would give 0.675. The coefficient card that follows replaces it again,
  // so the last of these cards wins.
  ASSERT_TRUE(card(*m, "WIND_DRAG_COEFFICIENT 0.45"));
  ASSERT_TRUE(card(*m, "WIND_DRAG_SCALE_FACTOR 1.5"));
  EXPECT_FLOAT_EQ(t.WNDDRAGCOEF, 0.6f);
  ASSERT_TRUE(card(*m, "WIND_DRAG_COEFFICIENT 0.5"));
  EXPECT_FLOAT_EQ(t.WNDDRAGCOEF, 0.5f);
  // Smoothing counts are held within 0 to 100: 500 is cut to 100 and -3 is raised to 0, without
  // refusing the card.
  ASSERT_TRUE(card(*m, "WIND_SPATIAL_SMOOTH_ITER 500"));
  ASSERT_TRUE(card(*m, "ATM_PRES_SPATIAL_SMOOTHING_ITERATIONS -3"));
  EXPECT_EQ(t.NSMOOTHWND, 100);
  EXPECT_EQ(t.NSMOOTHPRES, 0);
  ASSERT_TRUE(card(*m, "WIND_REFERENCE_FRAME LAGRANGIAN"));
  EXPECT_EQ(t.WNDLAGR, 1);
  ASSERT_TRUE(card(*m, "WIND_RELATIVE_VELOCITY lagrangian"));
  EXPECT_EQ(t.WNDLAGR, 0);
  // Heights are stored in metres: 20 ft times 0.3048 is 6.096 m.
  ASSERT_TRUE(card(*m, "ANEMOMETER_HEIGHT 20 ft"));
  EXPECT_NEAR(t.METANEMHGT, 6.096f, 1e-4f);
  ASSERT_TRUE(card(*m, "OCEANWEATHER_PRES_FILE storm.pre"));
  ASSERT_TRUE(card(*m, "WIND_FLEET_FILE fleet.wnd"));
  EXPECT_FALSE(t.PRESFIELD);
  EXPECT_TRUE(t.WNDFIELD);
  EXPECT_EQ(t.WNDFILETYPE, 3);
  ASSERT_TRUE(card(*m, "WIND_SPEED_CURVE winds.h5 Wind/Station1"));
  EXPECT_EQ(t.WNDFILE, "winds.h5");
  EXPECT_EQ(t.WNDPATH, "Wind/Station1");
  // WNDPATH has two uses. With a single HDF5 file it is the path inside that file, and with
  // separate speed and direction files it holds the name of the direction file.
  ASSERT_TRUE(card(*m, "WIND_SPEED_CURVE s.xys"));
  ASSERT_TRUE(card(*m, "WIND_DIRECTION_CURVE d.xys"));
  EXPECT_EQ(t.WNDFILE, "s.xys");
  EXPECT_EQ(t.WNDPATH, "d.xys");
  EXPECT_TRUE(t.WNDCURVE);
  ASSERT_TRUE(card(*m, "WIND_OUT_TIMES_LIST 2"));
  EXPECT_EQ(m->out.OUTLIST(OUT_GROUP_MET).SERIES, 2);
  // Card words are matched whole: WIND_SPEED is only the beginning of WIND_SPEED_CURVE and is not
  // taken.
  EXPECT_FALSE(card(*m, "WIND_SPEED"));
}

TEST(MetCards, rain_only_and_evaporation_only_curves_are_refused_naming_the_card) {
  for (const char* c : {"RAIN_INPUT_CURVE rain.xys", "EVAPORATION_CURVE evap.xys"}) {
    auto m = std::make_unique<Model>();
    MET_DEFAULT(*m);
    // The line is offered directly instead of through card(), whose own capture would take the
    // message expect_stop has to look at. The expected card word is the text up to the first
    // space.
    expect_stop([&] { offer_card_line(*m, c, MET_CARDS); },
                {"ERROR: Card not available in this version of the model: " + std::string(c).substr(0, std::string(c).find(' '))},
                c);
  }
}

TEST(MetBlocks, every_block_is_read_to_its_end_card_whatever_its_length) {
  auto m = std::make_unique<Model>();
  MET_DEFAULT(*m);
  const MET_DEF& t = m->met;
  CapturedMessages cap;
  // Cards past the fourth line of a field block, its projection among them, are the
  // block's; the card after the end card is the card loop's again.
  std::vector<std::string> unknown =
      feed(*m, {"WIND_PRESSURE_SINGLE_BEGIN", "  FILE wp.txt", "  ! the grid of the field",
                "  GRID_PARAMETERS 3 4 10 100 1 2", "  TIME_INCREMENT 1 hrs", "  XY_FILE points.xy",
                "  DEFAULT_PRESSURE 100500", "  OUTPUT_GRID_FILE g.xyz", "  HORIZONTAL_PROJECTION_BEGIN",
                "    DATUM NAD83", "    SYSTEM UTM", "    ZONE 18", "    UNITS FEET", "  HORIZONTAL_PROJECTION_END",
                "WIND_PRESSURE_SINGLE_END", "WIND_FACTOR 2"});
  // A block card that leaked out to the loop, such as FILE or DATUM, would be listed here.
  // WIND_FACTOR after the block is taken by the loop, and its value is checked below.
  EXPECT_TRUE(unknown.empty());
  EXPECT_EQ(t.WNDFILE, "wp.txt");
  EXPECT_TRUE(t.WNDXY);
  EXPECT_EQ(t.WNDXYFILE, "points.xy");
  EXPECT_FLOAT_EQ(t.PRESDEFAULT, 100500.0f);
  EXPECT_TRUE(t.WNDGRIDOUT);
  EXPECT_EQ(t.WNDGRIDFILE, "g.xyz");
  EXPECT_EQ(t.PROJMET.HORIZ_DATUM, PROJ_NAD83);
  EXPECT_EQ(t.PROJMET.HORIZ_COORD_SYSTEM, PROJ_UTM);
  EXPECT_EQ(t.PROJMET.HORIZ_ZONE, 18);
  EXPECT_EQ(t.PROJMET.HORIZ_UNITS, PROJ_FEET);
  EXPECT_FLOAT_EQ(t.METWNDFAC, 2.0f);
  // An Oceanweather block keeps the projection its block gives, past its fourth line.
  unknown = feed(*m, {"OCEANWEATHER_BEGIN", "  # storm files", "  WIND_FILE met/storm.win",
                      "  PRESSURE_FILE met/storm.pre", "  HORIZ_PROJ_BEGIN", "    DATUM NAD83", "    SYSTEM GEOGRAPHIC",
                      "    UNITS RADIANS", "  HORIZ_PROJ_END", "OCEANWEATHER_END"});
  EXPECT_TRUE(unknown.empty());
  EXPECT_TRUE(t.PRESFIELD);
  // The model still held feet from the first block, so radians can only come from the projection
  // inside this one.
  EXPECT_EQ(t.PROJMET.HORIZ_UNITS, PROJ_RADIANS);
  // A station block and a wind curve block with their cards beyond 20 and 15 lines.
  std::vector<std::string> station = {"MET_STATION_BEGIN", "  NAME far"};
  // The filler pushes the position and the power past the twentieth line of the block, so a reader
  // that counted lines would miss them.
  for (int k = 0; k < 20; ++k) station.push_back("  ! comment " + std::to_string(k));
  station.insert(station.end(), {"  COORDINATES 50 150", "  POWER_PARAMETER 2", "MET_STATION_END"});
  std::vector<std::string> curve = {"WIND_CURVE_BEGIN"};
  for (int k = 0; k < 15; ++k) curve.push_back("  ! comment " + std::to_string(k));
  curve.insert(curve.end(), {"  ANEMOMETER_HEIGHT 5", "WIND_CURVE_END"});
  // Both blocks go through one feed, so the curve block is reached only if the station block stops
  // exactly at its own end card.
  station.insert(station.end(), curve.begin(), curve.end());
  unknown = feed(*m, station);
  EXPECT_TRUE(unknown.empty());
  ASSERT_EQ(t.NMETSTA, 1);
  EXPECT_FLOAT_EQ(t.METSTA[0].XSTA, 50.0f);
  EXPECT_FLOAT_EQ(t.METSTA[0].POWERPAR, 2.0f);
  EXPECT_FLOAT_EQ(t.METANEMHGT, 5.0f);
  // The capture covers all three feeds, so a message about any line of any block would show up
  // here.
  EXPECT_EQ(cap.screen(), "");
}

TEST(MetBlocks, a_block_without_its_end_card_stops_the_run_naming_the_block_and_its_line) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {{"WIND_FACTOR 1", "WIND_PRESSURE_SINGLE_BEGIN", "  FILE wp.txt"},
       {"ERROR: Block WIND_PRESSURE_SINGLE_BEGIN without its end card",
        "  The block begins at line 2 of the card file met.tavcards", "  The card file ends before it",
        "  End card: WIND_PRESSURE_SINGLE_END or WIND_PRESSURE_END or END"}},
      {{"OCEANWEATHER_BEGIN", "  WIND_FILE a.win", "END_PARAMETERS"},
       {"ERROR: Block OCEANWEATHER_BEGIN without its end card", "at line 1 of", "  Line 3: END_PARAMETERS"}},
      {{"MET_STATION_BEGIN", "  NAME one", "MET_STATION_BEGIN", "  NAME two", "MET_STATION_END"},
       {"ERROR: Block MET_STATION_BEGIN without its end card", "  Line 3: MET_STATION_BEGIN"}},
      {{"WIND_CURVE_BEGIN", "  WIND_FACTOR 2", "OCEANWEATHER_END"},
       {"ERROR: Block WIND_CURVE_BEGIN without its end card", "  Line 3: OCEANWEATHER_END"}},
      // The projection block inside a block, cut off by its caller's end card.
      {{"OCEANWEATHER_BEGIN", "  HORIZ_PROJ_BEGIN", "    DATUM NAD83", "OCEANWEATHER_END"},
       {"ERROR: Block HORIZ_PROJ_BEGIN without its end card", "at line 2 of", "  Line 4: OCEANWEATHER_END"}},
  };
  for (const Case& c : cases) {
    auto m = std::make_unique<Model>();
    MET_DEFAULT(*m);
    std::vector<std::string> texts(c.texts.begin(), c.texts.end());
    const reader_test::Stop s = reader_test::stop_of([&] { feed(*m, c.lines); });
    EXPECT_TRUE(s.stopped) << c.lines[0];
    for (const std::string& x : texts) EXPECT_NE(s.screen.find(x), std::string::npos) << x << "\n" << s.screen;
  }
}

// Directions say where the wind comes from, clockwise from north. The expected values follow u =
// -W sin(d - a) and v = -W cos(d - a), with d the direction and a the angle on the card. For d = 0
// and a = 90 this gives u = 10 and v = 0.
TEST(WindCurve, directions_turn_into_grid_axes_at_either_grid_angle) {
  struct Case {
    float direction, card_angle, u, v;
  } cases[] = {{0, 0, 0, -10}, {90, 0, -10, 0}, {270, 0, 10, 0}, {0, 90, 10, 0}, {90, 90, 0, -10}, {270, 90, 0, 10}};
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("wcurve_dir");
    const std::string w = wind_curve(dir, {{{0.0f, 10.0f, c.direction}}, {{48.0f, 10.0f, c.direction}}});
    auto m = set_up(dir, w + "GRID_ANGLE " + std::to_string(c.card_angle) + "\n");
    // The curve runs from 0 to 48 h, so -1 h and 60 h lie outside it. There the wind must keep the
    // value of the nearest end and not drop to calm.
    for (float h : {-1.0f, 5.0f, 60.0f}) {
      at(*m, h, 1.0f);
      WINDCURVE_EVAL(*m);
      EXPECT_NEAR(m->met.UWNDCRV, c.u, 1e-4f) << c.direction << " at grid angle " << c.card_angle;
      EXPECT_NEAR(m->met.VWNDCRV, c.v, 1e-4f) << c.direction << " at grid angle " << c.card_angle;
    }
  }
}

// Interpolation works on u and v, not on speed and direction. Between 10 m/s from the north at 0 h
// and 10 m/s from the south at 2 h, v goes from -10 to 10, giving -5 at 0.5 h and a calm at 1 h.
// Turning the direction instead would give a full 10 m/s from the side at 1 h.
TEST(WindCurve, components_interpolate_and_the_ramp_scales_the_stress_only) {
  const fs::path dir = scratch_dir("wcurve_interp");
  const std::string w = wind_curve(dir, {{{0.0f, 10.0f, 0.0f}}, {{2.0f, 10.0f, 180.0f}}, {{4.0f, 20.0f, 270.0f}}});
  auto m = set_up(dir, w + "ANEMOMETER_HEIGHT 5 m\n");
  MET_DEF& t = m->met;
  // The wind is brought to 10 m height by the one-seventh power law: (10 / 5)^(1/7) is about
  // 1.104.
  const float f = std::pow(2.0f, 1.0f / 7.0f);  // 5 m to 10 m
  struct Case {
    float hours, u, v;
  } cases[] = {{-3.0f, 0.0f, -10.0f * f}, {0.0f, 0.0f, -10.0f * f}, {0.5f, 0.0f, -5.0f * f},
               {1.0f, 0.0f, 0.0f},       {3.0f, 10.0f * f, 5.0f * f}, {9.0f, 20.0f * f, 0.0f}};
  for (const Case& c : cases) {
    at(*m, c.hours, 1.0f);
    WINDCURVE_EVAL(*m);
    EXPECT_NEAR(t.UWNDCRV, c.u, 1e-4f) << c.hours;
    EXPECT_NEAR(t.VWNDCRV, c.v, 1e-4f) << c.hours;
    // The drag coefficient is taken at the speed after the height correction and interpolation.
    // Speed times component then gives the stress the direction of the wind.
    const float W = std::sqrt(c.u * c.u + c.v * c.v);
    const double tau = 0.0012 * WIND_DRAG_HSU(W) * W;
    EXPECT_NEAR(t.TAUXCRV, tau * c.u, 1e-9) << c.hours;
    EXPECT_NEAR(t.TAUYCRV, tau * c.v, 1e-9) << c.hours;
  }
  // While the ramp is 0 the wind is at full strength and the stress is zero.
  at(*m, 9.0f, 0.0f);
  WINDCURVE_EVAL(*m);
  EXPECT_NEAR(t.UWNDCRV, 20.0f * f, 1e-4f);
  // Exactly zero is expected, since the stress is multiplied by a ramp of 0. Hour 9 has a wind of
  // about 22 m/s, so a ramp that was left out would be seen.
  EXPECT_EQ(t.TAUXCRV, 0.0f);
  EXPECT_EQ(t.TAUYCRV, 0.0f);
}

TEST(PressureCurve, a_pressure_below_ambient_raises_boundary_levels_by_the_inverse_barometer) {
  const fs::path dir = scratch_dir("pcurve");
  // The pressure falls by 1000 Pa over the first 10 h and then stays. The level rise is the drop
  // divided by water density times gravity: 1000 / (1025 x 9.81) is about 0.0995 m.
  write_file(dir / "pres.xys", "XYS 1 3 pressure\n0 101325\n10 100325\n20 100325\n");
  auto m = set_up(dir, "WATER_DENSITY 1025\nPRESSURE_CURVE pres.xys\n");
  MET_DEF& t = m->met;
  EXPECT_EQ(t.PRESFILE, (dir / "pres.xys").string());
  at(*m, 15.0f, 1.0f);
  PRESCURVE_EVAL(*m);
  EXPECT_FLOAT_EQ(t.PRESCRV, 100325.0f);
  EXPECT_NEAR(t.PRESCRV_DETA, 1000.0 / (1025.0 * 9.81), 1e-6);
  EXPECT_NEAR(t.PRESCRV_DETA, 0.0995, 1e-4);
  // At 5 h the drop is 500 Pa and the ramp halves its effect, which leaves 0.25 of the full rise.
  at(*m, 5.0f, 0.5f);  // halfway down, half ramped
  PRESCURVE_EVAL(*m);
  EXPECT_NEAR(t.PRESCRV_DETA, 0.25 * 1000.0 / (1025.0 * 9.81), 1e-6);
  at(*m, 0.0f, 1.0f);  // at the ambient pressure nothing changes
  PRESCURVE_EVAL(*m);
  EXPECT_EQ(t.PRESCRV_DETA, 0.0f);
}

// A station's weight at a cell is its distance to the power -POWERPAR, divided by the sum over the
// stations. Each station uses its own power, held within 1 to 5. At zero distance that formula
// would divide infinity by infinity, so such a cell gives its station weight 1 and the other 0.
TEST(Stations, weights_follow_inverse_distance_and_a_cell_on_a_station_takes_it_alone) {
  const fs::path dir = scratch_dir("metsta_w");
  write_file(dir / "s1.xys", "XYS 1 2 speed\n0 10\n48 10\n");
  write_file(dir / "d1.xys", "XYS 2 2 dir\n0 270\n48 270\n");
  write_file(dir / "s2.xys", "XYS 1 3 speed\n0 4\n10 -999\n48 4\n");
  // The direction file needs a record at 10 h as well, although the direction does not change,
  // because its times must match those of the speed file.
  write_file(dir / "d2.xys", "XYS 2 3 dir\n0 0\n10 0\n48 0\n");
  auto m = set_up(dir,
                  "MET_STATION_BEGIN\n  NAME one\n  WIND_SPEED_CURVE s1.xys\n  WIND_DIRECTION_CURVE d1.xys\n"
                  "  COORDINATES 1000 -500\n  POWER_PARAMETER 0.5\nMET_STATION_END\n"
                  "MET_STA_BEGIN\n  NAME two\n  WIND_SPEED_CURVE s2.xys\n  WIND_DIRECTION_CURVE d2.xys\n"
                  "  COORDINATES 150 150\n  POWER_PARAMETER 9\nEND\n");
  const MET_DEF& t = m->met;
  const GEO_DEF& g = m->geo;
  ASSERT_EQ(t.NMETSTA, 2);
  EXPECT_FLOAT_EQ(t.METSTA[0].POWERPAR, 1.0f);  // 0.5 raised to 1
  EXPECT_FLOAT_EQ(t.METSTA[1].POWERPAR, 5.0f);  // 9 lowered to 5
  int on = 0;
  for (int i = 1; i <= g.NCELLS; ++i) {
    const double d1 = std::hypot(1000.0 - g.XC(i), -500.0 - g.YC(i));
    const double d2 = std::hypot(150.0 - g.XC(i), 150.0 - g.YC(i));
    // An exact comparison works because the station sits on the centre of the second cell of the
    // second row: with 100 m cells, 150 m each way.
    if (d2 == 0.0) {
      ++on;
      EXPECT_EQ(t.CNTPMET(i, 1), 0.0f);
      EXPECT_EQ(t.CNTPMET(i, 2), 1.0f);
      continue;
    }
    // The powers are the limited ones, 1 and 5, not the 0.5 and 9 on the cards.
    const double w1 = 1.0 / d1, w2 = std::pow(d2, -5.0);
    EXPECT_NEAR(t.CNTPMET(i, 1), w1 / (w1 + w2), 1e-6) << i;
    EXPECT_NEAR(t.CNTPMET(i, 2), w2 / (w1 + w2), 1e-6) << i;
  }
  // Without this the test could pass with the special case never reached, for instance after a
  // change of grid or coordinates.
  ASSERT_EQ(on, 1) << "one cell centre lies on the second station";

  // Winds of the cells: the weighted station winds, ramped; a missing speed is calm.
  for (float h : {0.0f, 10.0f}) {
    at(*m, h, 0.5f);
    METSTA_EVAL(*m);
    // The speed of -999 at 10 h marks a missing value and counts as 0. Station two then adds no
    // wind but keeps its weight, so station one's share does not grow.
    const float s2 = h == 0.0f ? 4.0f : 0.0f;
    for (int i = 1; i <= g.NCELLS; ++i) {
      // Here the ramp scales the wind itself, unlike the wind curve, where it scales the stress.
      // Station one blows from the west (+u) and station two from the north (-v).
      const float u = 0.5f * 10.0f * t.CNTPMET(i, 1), v = -0.5f * s2 * t.CNTPMET(i, 2);
      EXPECT_NEAR(t.UWIND(i), u, 1e-4f) << i;
      EXPECT_NEAR(t.VWIND(i), v, 1e-4f) << i;
      const float W = std::sqrt(u * u + v * v);
      // The stress comes from the already ramped wind and is not ramped a second time.
      EXPECT_NEAR(t.TAUWINDX(i), 0.0012f * WIND_DRAG_HSU(W) * W * u, 1e-9f) << i;
    }
  }
}

TEST(Stations, one_station_from_yearly_files_gives_every_cell_its_wind) {
  const fs::path dir = scratch_dir("metsta_year");
  const std::string head = "#YY  MM DD hh mm WDIR WSPD GST  WVHT   DPD   APD MWD   PRES\n#yr  mo dy hr mn degT m/s\n";
  write_file(dir / "XYZh2008.txt", head + "2008 12 31 11 00  90  8.0 9 99 99 99 999 1010\n");
  write_file(dir / "XYZh2009.txt", head + "2009 01 01 12 00 180  6.0 9 99 99 99 999 1010\n");
  // No file card is given: the yearly files are found from PATH, NAME, the letter h and the year.
  // PATH therefore ends with a slash. Both years are needed because the run ends in 2009.
  auto m = set_up(dir, "MET_STATION_BEGIN\n  NAME XYZ\n  PATH '" + dir.string() +
                           "/'\n  COORDINATES 0 0\n  ANEMOMETER_HEIGHT 20\nMET_STATION_END\n");
  const MET_DEF& t = m->met;
  ASSERT_EQ(t.METSTA[0].NTIMES, 2);
  EXPECT_FLOAT_EQ(t.METSTA[0].TIMES(2), 24.0f);
  // From 20 m down to 10 m the factor is (10 / 20)^(1/7), about 0.906. The expected components are
  // half of 8 m/s from the east (u = -4) and half of 6 m/s from the south (v = 3), times this
  // factor.
  const float f = std::pow(0.5f, 1.0f / 7.0f);
  at(*m, 12.0f, 1.0f);  // halfway between a wind from the east and one from the south
  METSTA_EVAL(*m);
  for (int i = 1; i <= m->geo.NCELLS; ++i) {
    EXPECT_NEAR(t.UWIND(i), -4.0f * f, 1e-4f) << i;
    EXPECT_NEAR(t.VWIND(i), 3.0f * f, 1e-4f) << i;
  }
}

// Each case must stop the set-up with status 1 and give its texts both on the screen and in the
// diagnostic file. The texts include the file or station name, so that a user can find the input
// at fault.
TEST(MetSetUp, inputs_that_would_pass_for_calm_or_for_metres_stop_the_set_up) {
  struct Case {
    const char* what;
    std::string cards;
    std::vector<std::string> texts;
  } cases[] = {
      {"wind curve of unknown kind", "WIND_SPEED_CURVE wind.dat\n",
       {"ERROR: Invalid file format for wind curve", "wind.dat"}},
      {"station file no reader takes",
       "MET_STATION_BEGIN\n NAME north\n FILE north.txt\n COORDINATES 0 0\nMET_STATION_END\n",
       {"ERROR: Invalid file format for Met Station: north", "north.txt"}},
      {"station pressure",
       "MET_STATION_BEGIN\n NAME south\n PRESSURE_INPUT_CURVE p.xys\n COORDINATES 0 0\nMET_STATION_END\n",
       {"ERROR: Station pressure is not available in this version of the model", "Met Station: south"}},
      {"station in degrees on a local grid",
       "MET_STATION_BEGIN\n NAME east\n WIND_SPEED_CURVE s.xys\n WIND_DIRECTION_CURVE d.xys\n"
       " LATITUDE_LONGITUDE 30.5 88.1\nMET_STATION_END\n",
       {"ERROR: Met Stations given by latitude and longitude on a grid in a local projection"}},
      {"station without a position",
       "MET_STATION_BEGIN\n NAME west\n WIND_SPEED_CURVE s.xys\n WIND_DIRECTION_CURVE d.xys\nMET_STATION_END\n",
       {"ERROR: No position given for Met Station: west"}},
      {"a gridded field file that is not there", "OCEANWEATHER_WIND_FILE storm.win\n",
       {"ERROR: Could not find wind/pressure file:", "storm.win"}},
      // Speeds and directions of two XY series at other times: the speeds would be taken
      // at the directions' times.
      {"wind curve of speeds and directions at other times", "WIND_SPEED_CURVE s3.xys\nWIND_DIRECTION_CURVE d3.xys\n",
       {"ERROR: Times of the wind speed and direction files do not match", "  Speed file: ", "s3.xys",
        "  Direction file: ", "d3.xys", "  Record 2: time 10 hrs in the speed file, 1 hrs in the direction file"}},
      {"station of speeds and directions at other times",
       "MET_STATION_BEGIN\n NAME gust\n WIND_SPEED_CURVE s3.xys\n WIND_DIRECTION_CURVE d3.xys\n"
       " COORDINATES 0 0\nMET_STATION_END\n",
       {"ERROR: Times of the wind speed and direction files do not match", "  Record 2: time 10 hrs",
        "  Met Station: gust"}},
      {"wind curve of speeds and directions of other lengths", "WIND_SPEED_CURVE s3.xys\nWIND_DIRECTION_CURVE d.xys\n",
       {"ERROR: Time series length in wind speed and direction", "  files do not match", "s3.xys",
        "  Records: 3 speeds, 1 directions"}},
  };
  for (const Case& c : cases) {
    const fs::path dir = scratch_dir("met_refuse");
    // All files the cases name are written for every case, except storm.win, whose absence is what
    // its case checks. No other case can then stop merely because a file is missing.
    for (const char* f : {"wind.dat", "north.txt", "p.xys"}) write_file(dir / f, "XYS 1 1\n0 1\n");
    write_file(dir / "s.xys", "XYS 1 1\n0 1\n");
    write_file(dir / "d.xys", "XYS 2 1\n0 1\n");
    // Both have three records, so only the times differ: 0, 10, 20 h against 0, 1, 2 h. Record 1
    // agrees and record 2 is the first to be reported. Paired with the one-record d.xys, the
    // speeds fail on length instead.
    write_file(dir / "s3.xys", "XYS 1 3 speed\n0 0\n10 10\n20 20\n");
    write_file(dir / "d3.xys", "XYS 2 3 dir\n0 270\n1 270\n2 270\n");
    // Messages are left uncaptured in set_up so that stop_of can collect them.
    const reader_test::Stop st = reader_test::stop_of([&] { set_up(dir, c.cards, false); });
    EXPECT_TRUE(st.stopped) << c.what;
    EXPECT_EQ(st.status, 1) << c.what;
    for (const std::string& x : c.texts) {
      EXPECT_NE(st.screen.find(x), std::string::npos) << c.what << ": no \"" << x << "\" in\n" << st.screen;
      EXPECT_NE(st.diag.find(x), std::string::npos) << c.what << ": no \"" << x << "\" in the diagnostic file";
    }
  }
}

TEST(MetSummary, the_summary_lists_each_input_with_its_settings) {
  {
    // With the defaults alone only the wind line appears: pressure and precipitation have no OFF
    // line of their own.
    auto m = std::make_unique<Model>();
    MET_DEFAULT(*m);
    CapturedMessages cap;
    MET_PRINT(*m);
    EXPECT_EQ(cap.screen(), "\nWind Forcing:                   OFF\n");
  }
  const fs::path dir = scratch_dir("met_summary");
  std::vector<std::array<float, 3>> pts;
  // Hourly points from 0 to 24 h make 25 records, the length the summary prints.
  for (int k = 0; k < 25; ++k) pts.push_back({static_cast<float>(k), 5.0f, 90.0f});
  write_file(dir / "pres.xys", "XYS 1 1 pressure\n0 101000\n");
  auto m = set_up(dir, wind_curve(dir, pts) + "WIND_DRAG_SCALE_FACTOR 1.5\nPRESSURE_CURVE pres.xys\nRAIN_VALUE 0.001\n");
  CapturedMessages cap;
  MET_PRINT(*m);
  // The text is compared exactly, so spacing, order and blank lines all count. Wind curve files
  // appear as named on their cards, the pressure curve with its full path. The rain of 0.001
  // prints as 0.00 because only two decimals are shown, yet its section is ON.
  const std::string expected = std::string("\n") +
                               "Wind Forcing:                   ON\n"
                               "  Wind Speed:                   speed.xys\n"
                               "  Wind Direction:               dir.xys\n"
                               "    Length of Wind Data:             25\n"
                               "  Anemometer Height:            10.000 m\n"
                               "  Drag Coefficient Factor:      1.500\n"
                               "  Reference frame:              EULERIAN\n"
                               "\n"
                               "Atm Pressure Forcing:           ON\n"
                               "  Pressure Curve:               " + (dir / "pres.xys").string() + "\n" +
                               "  Ambient Atm Pressure:         101325.00 Pa\n"
                               "\n"
                               "Precipitation/Evaporation:      ON\n"
                               "  Precipitation:                0.00 m/hr\n"
                               "  Evaporation:                  0.00 m/hr\n";
  EXPECT_EQ(cap.screen(), expected);
}

TEST(MetSummary, a_wind_field_lists_its_file_and_projection) {
  auto m = std::make_unique<Model>();
  MET_DEFAULT(*m);
  MET_DEF& t = m->met;
  const fs::path dir = scratch_dir("met_summary_field");
  // The pressure file only has to exist, since MET_PRINT looks for it but does not need its
  // contents. The wind file is not created: only the last part of its path is printed.
  write_file(dir / "storm.pre", "");
  t.WNDFIELD = t.PRESFIELD = true;
  t.WNDFILETYPE = 0;
  t.WNDFILE = "/data/storms/katrina.win";
  t.PRESFILE = (dir / "storm.pre").string();
  // The values are matched to the members by position, so a change in the order of PROJECTION's
  // members would alter what is set here.
  t.PROJMET = PROJECTION{PROJ_NAD83, PROJ_UTM, 16, 2, 9, 2, 0.0f};
  const std::string projection = "    Horizontal Projection\n"
                                 "      Coordinate System:        UTM\n"
                                 "      Datum:                    NAD83\n"
                                 "      Zone:                       16\n"
                                 "      Units:                    METERS\n";
  const std::string common = "  Anemometer Height:            10.000 m\n"
                             "  Drag Coefficient Factor:      1.000\n"
                             "  Reference frame:              EULERIAN\n";
  const std::string pressure = "\n"
                               "Atm Pressure Forcing:           ON\n"
                               "  Pressure Field:               storm.pre\n"
                               "  Ambient Atm Pressure:         101325.00 Pa\n" +
                               projection;
  {
    CapturedMessages cap;
    MET_PRINT(*m);
    EXPECT_EQ(cap.screen(), "\nWind Forcing:                   ON\n"
                            "  Wind Field:                   katrina.win\n" +
                                projection + common + pressure);
  }
  // A single file's pressure has no lines of its own; a local projection no datum.
  t.WNDFILETYPE = 6;
  t.WNDFILE = "wp.txt";
  PROJ_DEFAULT(t.PROJMET);
  CapturedMessages cap;
  MET_PRINT(*m);
  EXPECT_EQ(cap.screen(), "\nWind Forcing:                   ON\n"
                          "  Wind Field:                   wp.txt\n"
                          "    Horizontal Projection\n"
                          "      Coordinate System:        LOCAL\n"
                          "      Units:                    METERS\n" +
                              common);
  // An Oceanweather pressure file that is gone stops the summary.
  t.WNDFILETYPE = 0;
  t.PRESFILE = (dir / "gone.pre").string();
  expect_stop([&] { MET_PRINT(*m); }, {"ERROR: Could not find pressure file:", "gone.pre"}, "pressure file gone");
}

TEST(WindCurve, a_curve_from_yearly_station_files_reads_every_year_of_the_run) {
  const fs::path dir = scratch_dir("wcurve_txt");
  const std::string head = "#YY  MM DD hh mm WDIR WSPD GST  WVHT   DPD   APD MWD   PRES\n#yr  mo dy hr mn degT m/s\n";
  write_file(dir / "ABCh2008.txt", head + "2008 12 31 12 00 270 10.0 9 99 99 99 999 1010\n");
  write_file(dir / "ABCh2009.txt", head + "2009 01 01 12 00 180  6.0 9 99 99 99 999 1010\n");
  // Only the 2008 file is named. The one for 2009 has to be found from that name and the dates of
  // the run, and the two records show that both were read.
  auto m = set_up(dir, "WIND_INPUT_CURVE ABCh2008.txt\n");
  const MET_DEF& t = m->met;
  ASSERT_EQ(t.NWNDCRV, 2);
  EXPECT_FLOAT_EQ(t.WNDCRVTIMES(2), 24.0f);
  at(*m, 12.0f, 1.0f);
  WINDCURVE_EVAL(*m);
  // Half of 10 m/s from the west gives u = 5 and half of 6 m/s from the south gives v = 3. There
  // is no height factor, as the default anemometer height is already 10 m.
  EXPECT_NEAR(t.UWNDCRV, 5.0f, 1e-4f);
  EXPECT_NEAR(t.VWNDCRV, 3.0f, 1e-4f);
}
