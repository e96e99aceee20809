// A tidal boundary from its cards to its level at each step: the constituent block of
// the cards, the nodal factor and equilibrium argument of the start year, the set-up of
// the string and the sum of every step, against the closed form of the tide.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

#include "boundaries/bnd_eval.h"
#include "boundaries/boundaries.h"
#include "flow/flow.h"
#include "interpolation/interp_test_grids.h"
#include "main/prestart.h"
#include "model/model.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<Model> channel(const std::string& cards, const fs::path& dir) {
  // A 5 by 4 channel of 100 m cells; the mouth is the middle of its west column
  // (full-grid ids 6 and 11).
  auto m = read_cart(dir, cart_uniform(5, 4, 100.0f));
  FLOW_DEFAULT(*m);
  BND_DEFAULT(*m);
  write_file(dir / "mouth.bid", "1\n2\n6\n11\n");
  write_file(dir / "case.tavcards", cards);
  m->tav.FLOWPATH = dir.string() + "/";
  m->tav.FLOWFILE = (dir / "case.tavcards").string();
  static const CardReader readers[] = {{"FLOW_CARDS", FLOW_CARDS}, {"BND_CARDS", BND_CARDS}};
  PRESTART_CARD_LOOP(*m, (dir / "case.tavcards").string(), readers);
  BND_CARDS_END(*m);
  BND_INIT(*m);
  return m;
}

void at_hours(Model& m, double t) {
  m.time.SIM_TIME_SEC = t * 3600.0;
  m.time.SIM_TIME_SEC_SP = static_cast<float>(m.time.SIM_TIME_SEC);
  m.time.SIM_TIME_HOURS = m.time.SIM_TIME_SEC_SP / 3600.0f;
  m.time.RAMP_FACTOR = 1.0f;
}

TEST(TideChain, m2_mouth_from_2000_follows_its_nodal_factor_and_equilibrium_argument) {
  CapturedMessages cap;
  const fs::path dir = scratch_dir("tide_chain");
  auto m = channel("STARTING_DATE_TIME 2000-01-01 00:00:00\n"
                   "BOUNDARY_BEGIN\n CELLSTRING mouth.bid 1\n"
                   " TIDAL_CONSTITUENTS_BEGIN\n  CONSTITUENT M2 1.0 0.0\n TIDAL_CONSTITUENTS_END\n"
                   "BOUNDARY_END\nEND_PARAMETERS\n",
                   dir);
  ASSERT_EQ(m->bnd.NTHSTR, 1);
  ASSERT_EQ(m->bnd.TH_STR(1).NCELLS, 2);
  // The year 2000 row of the tide tables: M2 f = 1.022, V0 + u = 134.705 degrees.
  for (double t : {0.0, 1.0, 6.21, 12.42, 100.0, 743.9}) {
    at_hours(*m, t);
    BND_EVAL(*m);
    const double expect = 1.022 * std::cos((28.9841042 * t + 134.705) * std::numbers::pi / 180.0);
    for (int i = 1; i <= 2; ++i) EXPECT_NEAR(m->bnd.TH_STR(1).WSEBND(i), expect, 0.01) << t << " cell " << i;
  }
}

TEST(TideChain, a_start_later_in_the_year_counts_from_the_first_of_january) {
  CapturedMessages cap;
  const fs::path dir = scratch_dir("tide_chain_late");
  // 2017-03-10 06:00 is 1638 hours after 0 h on 1 January; 2017 row: M2 1.035, 286.490.
  auto m = channel("STARTING_DATE_TIME 2017-03-10 06:00:00\n"
                   "BOUNDARY_BEGIN\n CELLSTRING mouth.bid 1\n"
                   " TIDAL_CONSTITUENTS_BEGIN\n  CONSTITUENT M2 0.5 30.0\n TIDAL_CONSTITUENTS_END\n"
                   "BOUNDARY_END\nEND_PARAMETERS\n",
                   dir);
  for (double t : {0.0, 5.5, 48.0}) {
    at_hours(*m, t);
    BND_EVAL(*m);
    const double arg = 28.9841042 * (t + 1638.0) + 286.490 - 30.0;
    EXPECT_NEAR(m->bnd.TH_STR(1).WSEBND(1), 0.5 * 1.035 * std::cos(arg * std::numbers::pi / 180.0), 0.005) << t;
  }
}

}  // namespace
