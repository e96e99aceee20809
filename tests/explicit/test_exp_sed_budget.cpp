// The sediment budget of explicit runs through the program: a closed basin sloshing
// from a tilted start and a channel fed by a river at capacity with a level at its
// mouth. Each printed table must close to the round-off of the single-precision fields,
// a closed basin has no efflux, and the net record agrees with the run's sums. Also the
// intervals the sediment summary gives for the explicit sediment step.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "PRYL/prl_binding.h"
#include "explicit/exp_test_grids.h"
#include "output/out_fixtures.h"
#include "support/sed_budget_table.h"

namespace fs = std::filesystem;
using sed_budget::expect_closed;
using sed_budget::Table;
using sed_budget::tables_of;

namespace {

// An explicit run of nx by ny cells of h metres, `depth` deep, with the cards after the
// grid, a 1 s step; boundary strings 1 (west column) and 2 (east column) in run.bid.
ProcessResult run_case(int nx, int ny, float h, float depth, const std::string& cards,
                       const std::vector<std::pair<std::string, std::string>>& files = {}) {
  const fs::path dir = scratch_dir("expsedbudget");
  write_file(dir / "run.cart",
             cart_text(nx, ny, h, std::vector<std::vector<float>>(static_cast<std::size_t>(ny),
                                                                  std::vector<float>(static_cast<std::size_t>(nx), depth))));
  std::ostringstream bid;
  bid << "2\n" << ny << "\n";
  for (int j = 0; j < ny; ++j) bid << j * nx + 1 << "\n";
  bid << ny << "\n";
  for (int j = 1; j <= ny; ++j) bid << j * nx << "\n";
  write_file(dir / "run.bid", bid.str());
  for (const auto& [name, text] : files) write_file(dir / name, text);
  write_file(dir / "run.tavcards", "GRID_FILE run.cart\nSOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1.0 sec\n" + cards +
                                       "END_PARAMETERS\n");
  ProcessResult r = run_tav({"run.tavcards"}, dir);
  fs::remove_all(dir);
  return r;
}

// One sand class moving under the currents, the bed at `factor` times their rate from
// the start, the sediment step every 10 s, no bed-slope term, the budget on.
std::string sand(const std::string& factor) {
  return "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_GRAIN_SIZE 0.2 mm\nTRANSPORT_FORMULA VAN_RIJN\n"
         "SED_TRAN_CALC_INTERVAL 10 sec\nMORPH_ACCEL_FACTOR " +
         factor + "\nMORPH_START_TIME 0.0\nBEDSLOPE_COEFFICIENT 0\nGLOBAL_SEDIMENT_BUDGET ON\n";
}

}  // namespace

// A closed basin of 40 by 3 cells of 25 m, 2 m deep, starting from a level 0.3 m up in
// its west half and 0.3 m down in its east half: the currents of the slosh (up to some
// 0.6 m/s) move 0.2 mm sand, or a bed of 0.1 and 0.3 mm sand half and half that sorts.
// No sediment leaves (an efflux of exactly 0), every step closes to round-off, and the
// net record, the bed against its start and the water's store (the run starts clear),
// closes as the run's sums do. The sorting bed took each class at the fractions it
// ended a step with, the water gave it at those it started with: the two classes made
// 0.12 m^3 of grains in the 0.3 h (1.4 % of the net record), until what the bed did not
// take went back to the water.
TEST(ExpSedBudget, a_sloshing_closed_basin_keeps_its_sediment_between_water_and_bed) {
  const int nx = 40, ny = 3;
  std::string two_classes = sand("10");
  two_classes.replace(two_classes.find("SEDIMENT_GRAIN_SIZE 0.2 mm\n"), 27,
                      "SEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.3\nBED_LAYER_BEGIN\nLAYER 1\nTHICKNESS 1.0\n"
                      "FRACTIONS 2 0.5 0.5\nBED_LAYER_END\n");
  for (const std::string& bed : {sand("10"), two_classes}) {
    SCOPED_TRACE(bed);
    const ProcessResult r = run_case(nx, ny, 25.0f, 2.0f,
                                     "SIMULATION_DURATION 0.3\nMANNINGS_N_CONSTANT 0.02\nINITIAL_CONDITION_FILE start.dat\n" +
                                         bed,
                                     {{"start.dat", tilted_basin_start(nx, ny)}});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("sub-steps"), std::string::npos);  // each interval one update
    const std::vector<Table> t = tables_of(r.out);
    ASSERT_EQ(t.size(), 108u);  // 0.3 h of 10 s sediment steps
    double moved = 0.0;
    for (const Table& s : t) {
      EXPECT_EQ(s.current.efflux, 0.0);
      moved += s.current.deposition - s.current.erosion;
    }
    ASSERT_GT(moved, 1.0);  // m3 of bed moved: the slosh moves sand
    expect_closed(t);
    // The store the net record counts is the sum of the steps' changes (to the three
    // digits printed, half a unit of the third each).
    const Table& last = t.back();
    EXPECT_NEAR(last.net.storage, last.cumulative.storage, 0.006 * std::fabs(last.cumulative.storage) + 1e-9);
    EXPECT_LE(std::fabs(last.net.balance), 1e-4 * last.net.gross());
  }
}

// The sloshing basin's bed of 0.1 and 0.3 mm sand over a hard bottom 0.5 mm below it
// ("HARDBOTTOM_DATASET", depths below datum): the currents would take some 1.2 mm of it
// in the first 0.1 h, and did, since one update of the water a sediment step left the
// hard bottom nothing to act on (78 cells below it, as deep as 0.68 mm). The bed now
// stops at the hard bottom (to the resolution of the single-precision depths), a
// warning counts the cells where it does, and the water gives back what the bed could
// not give: the budget still closes.
TEST(ExpSedBudget, a_sorting_bed_erodes_no_deeper_than_its_hard_bottom) {
  OUT_NEED_H5PY();
  const int nx = 40, ny = 3;
  const fs::path dir = scratch_dir("expsedhard");
  write_file(dir / "run.cart",
             cart_text(nx, ny, 25.0f, std::vector<std::vector<float>>(ny, std::vector<float>(nx, 2.0f))));
  write_file(dir / "start.dat", tilted_basin_start(nx, ny));
  constexpr float HARD = 2.0005f;
  {
    PrlId fid = -1, ds = -1;
    PrlStatus st = 0;
    PRL_CREATE_FILE((dir / "hard.h5").string(), true, fid, st);
    ASSERT_GT(st, 0);
    PRL_CREATE_SCALAR_DATASET(fid, "Hard/Depth", "m", "Hours", -1, ds, st);
    ASSERT_GT(st, 0);
    const std::vector<float> v(nx * ny, HARD);
    PRL_WRITE_SCALAR_TIMESTEP(ds, 0.0, nx * ny, v.data(), st);
    ASSERT_GE(st, 0);
    PRL_CLOSE_GROUP(ds, st);
    PRL_CLOSE_FILE(fid, st);
  }
  write_file(dir / "run.tavcards",
             "TAV_VERSION 5.0\nGRID_FILE run.cart\nSOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 1.0 sec\n"
             "SIMULATION_DURATION 0.2\nMANNINGS_N_CONSTANT 0.02\nINITIAL_CONDITION_FILE start.dat\n"
             "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_SIZE_CLASS_DIAMETERS 2 0.1 0.3\nBED_LAYER_BEGIN\nLAYER 1\n"
             "THICKNESS 1.0\nFRACTIONS 2 0.5 0.5\nBED_LAYER_END\nTRANSPORT_FORMULA VAN_RIJN\n"
             "SED_TRAN_CALC_INTERVAL 10 sec\nMORPH_ACCEL_FACTOR 10\nMORPH_START_TIME 0.0\nBEDSLOPE_COEFFICIENT 0\n"
             "GLOBAL_SEDIMENT_BUDGET ON\nHARDBOTTOM_DATASET hard.h5 Hard/Depth\nTIME_LIST_1 1 0.0 0.2 0.1 hrs\n"
             "MORPH_OUT_TIMES_LIST 1\nEND_PARAMETERS\n");
  const ProcessResult r = run_tav({"run.tavcards"}, dir);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("WARNING:  Erosion limited to the hard bottom in cells: "), std::string::npos);
  const auto D = out_test::steps_of(dir / "run_morph.h5", "Simulation/Depth");
  ASSERT_EQ(D.size(), 3u);
  double deepest = 0.0;
  for (const auto& step : D)
    for (double d : step) deepest = std::max(deepest, d);
  EXPECT_GT(deepest, 2.0004);  // the currents reach the hard bottom
  EXPECT_LE(deepest, HARD + std::ldexp(1.0, -22));
  const std::vector<Table> t = tables_of(r.out);
  ASSERT_EQ(t.size(), 72u);
  expect_closed(t);
  fs::remove_all(dir);
}

// A channel of 20 by 3 cells of 20 m, 4 m deep: a river of 192 m3/s (0.8 m/s) enters at
// its west column at the capacity of the cells there, the east column holds datum, the
// bed moves at the rate of the flow. The total-load correction factors follow the
// concentration profile and change from step to step while the start's wave rocks the
// channel: the water's store is still the sum of what the steps put into it, so the net
// record agrees with the run's sums (to the three digits printed); every step closes to
// round-off and sediment crosses the strings.
TEST(ExpSedBudget, a_channel_fed_at_capacity_closes_its_budget_with_the_efflux_of_its_mouth) {
  const std::string river =
      "BOUNDARY_BEGIN\nCELLSTRING run.bid 1\nFLUX_BEGIN\nFLUX_VALUE 192.0\nFLUX_UNITS m^3/s/boundary\nFLUX_END\n"
      "BOUNDARY_END\nBOUNDARY_BEGIN\nCELLSTRING run.bid 2\nWSE_BEGIN\nWSE_CONSTANT 0.0\nWSE_END\nBOUNDARY_END\n";
  const ProcessResult r = run_case(20, 3, 20.0f, 4.0f,
                                   "SIMULATION_DURATION 0.5\nMANNINGS_N_CONSTANT 0.01\n" + river +
                                       "SEDIMENT_INFLOW_BC CAPACITY\nADAPTATION_METHOD_TOTAL CONSTANT_LENGTH\n"
                                       "ADAPTATION_LENGTH_TOTAL 40.0\n" +
                                       sand("1"));
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("sub-steps"), std::string::npos);
  const std::vector<Table> t = tables_of(r.out);
  ASSERT_EQ(t.size(), 180u);
  // Sediment crosses the strings at every step (in at the river, out at the mouth).
  for (const Table& s : t) EXPECT_NE(s.current.efflux, 0.0);
  expect_closed(t);
  const Table& last = t.back();
  EXPECT_NEAR(last.net.storage, last.cumulative.storage, 0.006 * std::fabs(last.cumulative.storage) + 1e-9);
}

// The sediment summary gives the interval the explicit sediment step covers: the first
// multiple of the 2 s flow step that reaches "SED_TRAN_CALC_INTERVAL" 7 s, that is
// 8 s, for transport and bed alike; every step without the card.
TEST(ExpSedBudget, the_sediment_summary_gives_the_intervals_of_the_explicit_step) {
  const struct {
    const char* cards;
    const char* step;
  } cases[] = {{"SED_TRAN_CALC_INTERVAL 7 sec\n", "8.00"}, {"", "2.00"}};
  for (const auto& c : cases) {
    const fs::path dir = scratch_dir("expsedprint");
    write_file(dir / "run.cart", cart_text(4, 3, 10.0f, std::vector<std::vector<float>>(3, std::vector<float>(4, 2.0f))));
    write_file(dir / "run.tavcards", std::string("GRID_FILE run.cart\nSOLUTION_SCHEME EXPLICIT\nHYDRO_TIMESTEP 2.0 sec\n"
                                                 "SIMULATION_DURATION 0\nCALC_SEDIMENT_TRANSPORT ON\n"
                                                 "SEDIMENT_GRAIN_SIZE 0.2 mm\n") +
                                         c.cards + "END_PARAMETERS\n");
    const ProcessResult r = run_tav({"run.tavcards"}, dir);
    fs::remove_all(dir);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string w = std::string("    ") + c.step + " sec\n";
    expect_in_order(r.out, {"Sediment Transport:             ON\n", "    Transport Time Step:       " + w,
                            "    Morphologic Time Step:     " + w, " * SETUP INFORMATION *"});
  }
}
