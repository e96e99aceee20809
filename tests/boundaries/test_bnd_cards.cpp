// Boundary cards of both styles: cards in, string records out.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "boundaries/bnd_fixtures.h"
#include "boundaries/boundaries.h"
#include "model/model.h"
#include "support/test_support.h"

namespace {

// Card text goes through the model's card readers, and the tests compare the string and parent
// records that come out, so no grid is set up and no run is made. The tests build text from shared
// sub-block constants, wrap it with block() where a boundary block is wanted and hand it to
// read_cards(), which returns a fresh model. Most tests walk a table of cases whose lambdas
// inspect the model's boundary data. Values are checked as they stand after reading, before the
// set-up turns directions or gradients to the grid. Warnings are checked through the captured
// screen text.
constexpr float RAD = 0.017453292f;

// The card loop over `text` with the grid, flow and boundary readers, then the
// completion after the loop. The directory holds the boundary-id files "cells.bid" and
// "cells.h5", the datasets "wse.h5" and "vel.h5" and the parent files "parent.14" and
// "parent.15" (empty: only their names are read).
std::unique_ptr<Model> read_cards(const std::string& text, const fs::path& dir = scratch_dir("bndcards")) {
  // The files must exist before the cards are read. A file already in the directory is left alone,
  // so a caller may put real contents under one of these names beforehand.
  for (const char* f : {"cells.bid", "cells.h5", "wse.h5", "vel.h5", "parent.14", "parent.15", "parent_grid.h5", "parent.tavcards"})
    if (!fs::exists(dir / f)) write_file(dir / f, "");
  return read_case_cards(dir, text);
}

// Both arguments are pasted in as whole lines and must end in a newline, or the next card would
// run on from their last line. The default id 3 is what the checks expect in IDNUM, in the path
// "3" and in the file name Nest_bnd_wse3.tsd.
std::string block(const std::string& body, const std::string& cells = "CELLSTRING cells.bid 3\n") {
  return "BOUNDARY_BEGIN\n" + cells + body + "BOUNDARY_END\n";
}

// The combination of these sub-blocks decides the string type: WSE_DATA alone gives an MH_STR
// record, and together with VEL_DATA an MHV_STR record. The nested and tidal-database constants
// below pair up in the same way.
const std::string WSE_DATA = "WSE_BEGIN\n WSE_DATA wse.h5 \"Run/WSE\"\n TIME_SMOOTH_ITER 2\nWSE_END\n";
const std::string VEL_DATA = "VEL_BEGIN\n VEL_DATA vel.h5 \"Run/Vel\"\n ORDER 3\nVEL_END\n";
const std::string WSE_NEST = "WSE_BEGIN\n WSE_NEST\n WSE_OFFSET 0.25\nWSE_END\n";
const std::string VEL_NEST = "VEL_BEGIN\n VEL_NEST\n ORDER 2\nVEL_END\n";
// The start time is in hours and ends in STARTHRSPAR. Naming parent.15 is enough to find the grid
// parent.14, which the nested case checks.
const std::string PARENT = "PARENT_BEGIN\n CONTROL_FILE parent.15\n RELATIVE_START_TIME 12\n ORDER 3\nPARENT_END\n";
const std::string TDB = "TIDAL_DATABASE_BEGIN\n NAME KORVEN\n PATH tides\n CONSTITUENTS 2 M2 K1\nTIDAL_DATABASE_END\n";
const std::string WSE_TDB = "WSE_BEGIN\n WSE_CONSTITUENTS TIDAL_DATABASE\n WSE_OFFSET 0.5\nWSE_END\n";

// Each case is one boundary block, read into its own model, so index 1 is the place its record
// must take whichever record array it lands in.
TEST(BndCards, every_string_type_of_a_block_fills_its_record) {
  struct Case {
    const char* what;
    std::string cards;
    // The lambdas return nothing, which the ASSERT macros require. A failed ASSERT therefore
    // leaves the lambda alone, and the loop goes on with the remaining cases.
    std::function<void(const Model&)> check;
  };
  const std::vector<Case> cases = {
      {"flux constant in ft^3/s, direction 200",
       block("FLUX_BEGIN\n FLUX_VALUE 100 ft^3/s\n INFLOW_DIRECTION 200\n CONVEYANCE 2.0\n ORDER 5\nFLUX_END\n"),
       [](const Model& m) {
         ASSERT_EQ(m.bnd.NQSTR, 1);
         const Q_STR_RECORD& q = m.bnd.Q_STR(1);
         EXPECT_EQ(q.IDNUM, 3);
         EXPECT_EQ(q.STRKIND, 1);
         EXPECT_EQ(q.QTYPE, 1);
         // The value stays as the card gives it, with IUNITS recording the unit; nothing is
         // converted to cubic metres at this stage.
         EXPECT_EQ(q.QCONST, 100.0f);
         EXPECT_EQ(q.IUNITS, 2);
         EXPECT_EQ(q.QANGLE, 200.0f);  // the map direction until the set-up
         // Values beyond the range are cut to its upper end instead of being refused: the card's
         // conveyance 2.0 becomes 1.0, and its order 5 becomes 3 in the check below.
         EXPECT_EQ(q.CONVCOEF, 1.0f);
         EXPECT_EQ(q.IORDER, 3);
         EXPECT_TRUE(q.QFILE.empty());
       }},
      {"flux series from the cells' own file, per-cell units by default",
       block("FLUX_BEGIN\n FLUX_CURVE cells.h5 \"Run/Flow\"\n INFLOW_DIRECTION 90\nFLUX_END\n",
             "NODESTRING cells.h5 \"Grid/Strings/String #4\"\n"),
       [](const Model& m) {
         const Q_STR_RECORD& q = m.bnd.Q_STR(1);
         // The id comes from the number that ends the path "Grid/Strings/String #4", as a string
         // named by path has no separate id on its card.
         EXPECT_EQ(q.IDNUM, 4);
         EXPECT_EQ(q.STRKIND, 2);
         EXPECT_EQ(q.QTYPE, 2);
         EXPECT_EQ(q.IUNITS, 0);
         EXPECT_EQ(q.QANGLE, 90.0f);
         EXPECT_NE(q.QFILE.find("cells.h5"), std::string::npos);
       }},
      {"tidal constituents in feet, arriving from 100 degrees",
       block("TIDAL_CONSTITUENTS_BEGIN\n CONSTITUENT M2 0.5 10.0\n CONSTITUENT K1 0.2 200.0\n"
             " AMPLITUDE_UNITS ft\n INCIDENT_ANGLE 100\nTIDAL_CONSTITUENTS_END\n"
             "WSE_BEGIN\n WSE_OFFSET 0.1\nWSE_END\n"),
       [](const Model& m) {
         ASSERT_EQ(m.bnd.NTHSTR, 1);
         const TH_STR_RECORD& t = m.bnd.TH_STR(1);
         EXPECT_TRUE(t.ISTIDAL);
         ASSERT_EQ(t.NCON, 2);
         EXPECT_EQ(t.NAME(1), "M2");
         EXPECT_EQ(t.NAME(2), "K1");
         // The units card follows both constituents and must still apply to them: 0.5 ft becomes
         // 0.1524 m.
         EXPECT_NEAR(t.AMP(1), 0.5 * 0.3048, 1e-6);
         EXPECT_NEAR(t.PHASE(2), 200.0 * M_PI / 180.0, 1e-5);
         // Speeds are held in radians per hour, here looked up from the name alone: M2 at
         // 28.9841042 degrees per hour becomes about 0.50587.
         EXPECT_NEAR(t.SPEED(1), 28.9841042 * M_PI / 180.0, 1e-6);
         EXPECT_NEAR(t.SPEED(2), 15.041069 * M_PI / 180.0, 1e-6);
         EXPECT_EQ(t.INCANGLE, 100.0f);
         // The offset comes from the separate WSE sub-block and is not scaled by the feet of the
         // amplitudes. That sub-block adds to the tidal record and does not make a second string.
         EXPECT_FLOAT_EQ(t.WSEOFFSET, 0.1f);
         // No start date: nodal factors 1, arguments 0.
         EXPECT_EQ(t.F(1), 1.0f);
         EXPECT_EQ(t.VU(2), 0.0f);
       }},
      {"tidal constituents of the start year 2000",
       "STARTING_DATE_TIME 2000-06-01 00:00:00\n" +
           block("TIDAL_CONSTITUENTS_BEGIN\n CONSTITUENT M2 0.5 10.0\nTIDAL_CONSTITUENTS_END\n"),
       [](const Model& m) {
         const TH_STR_RECORD& t = m.bnd.TH_STR(1);
         // With a start date the factor and argument are no longer the neutral 1 and 0. The
         // argument is stored in radians, so 134.705 degrees is about 2.351.
         EXPECT_NEAR(t.F(1), 1.022, 1e-6);
         EXPECT_NEAR(t.VU(1), 134.705 * M_PI / 180.0, 1e-4);
       }},
      {"harmonics in degrees per hour",
       block("HARMONIC_BEGIN\n HARMONIC 28.984 0.5 10.0\nHARMONIC_END\n"),
       [](const Model& m) {
         const TH_STR_RECORD& t = m.bnd.TH_STR(1);
         EXPECT_FALSE(t.ISTIDAL);
         ASSERT_EQ(t.NCON, 1);
         EXPECT_NEAR(t.SPEED(1), 28.984 * M_PI / 180.0, 1e-6);
         // Plain harmonics carry their speed on the card, so the name array is never allocated.
         // Code that reads NAME has to check ISTIDAL or the allocation first.
         EXPECT_FALSE(t.NAME.allocated());
       }},
      {"single water level with a gradient, in map axes until the set-up",
       "GRID_ANGLE 270\n" + block("WSE_BEGIN\n WSE_CONSTANT 1.5\n WSE_GRADIENTS 0.001 0\nWSE_END\n"),
       [](const Model& m) {
         ASSERT_EQ(m.bnd.NHSTR, 1);
         const H_STR_RECORD& h = m.bnd.H_STR(1);
         EXPECT_EQ(h.WSECONST, 1.5f);
         EXPECT_EQ(h.IORDER, 0);
         EXPECT_TRUE(h.WSEFORCECORR);
         // The grid angle of 270 must leave the gradient untouched here; turning it while reading
         // as well as in the set-up would apply the angle twice.
         EXPECT_EQ(h.WSEGRADX, 0.001f);
         EXPECT_EQ(h.WSEGRADY, 0.0f);
       }},
      {"water level per cell", block(WSE_DATA),
       [](const Model& m) {
         ASSERT_EQ(m.bnd.NMHSTR, 1);
         const MH_STR_RECORD& r = m.bnd.MH_STR(1);
         EXPECT_EQ(r.IORDER, 2);
         EXPECT_EQ(r.SMOOTHITER, 2);
         EXPECT_EQ(r.WSEPATH, "Run/WSE");
       }},
      {"water level and velocity per cell, levels from the cells' file",
       block("WSE_BEGIN\n WSE_OFFSET 0.2\nWSE_END\nVEL_BEGIN\n VEL_DATA vel.h5 \"Run/Vel\"\nVEL_END\n"),
       [](const Model& m) {
         ASSERT_EQ(m.bnd.NMHVSTR, 1);
         const MHV_STR_RECORD& r = m.bnd.MHV_STR(1);
         EXPECT_EQ(r.IORDER, 2);
         EXPECT_EQ(r.IORDERVEL, 1);
         // The WSE sub-block gives an offset but no source of levels, so the reader falls back to
         // the cell string's own file, with the string id as the path.
         EXPECT_NE(r.WSEFILE.find("cells.bid"), std::string::npos);
         EXPECT_EQ(r.WSEPATH, "3");
         EXPECT_EQ(r.VELPATH, "Run/Vel");
       }},
      {"nested water level with its output file", block(WSE_NEST + PARENT + "WSE_BEGIN\n WSE_OUTPUT ON\nWSE_END\n"),
       [](const Model& m) {
         ASSERT_EQ(m.bnd.NNHSTR, 1);
         ASSERT_EQ(m.bnd.NPARSIM, 1);
         const NH_STR_RECORD& r = m.bnd.NH_STR(1);
         EXPECT_EQ(r.IORDER, 3);
         EXPECT_FLOAT_EQ(r.WSEOFFSET, 0.25f);
         EXPECT_EQ(r.IPARSIM, 1);
         // WSE_OUTPUT ON names no file, so the name is built from the flow path and the string id.
         // It stands in a second WSE sub-block, which must add to the first one and not replace
         // it.
         EXPECT_EQ(r.WSEOUTFILE, m.tav.FLOWPATH + "Nest_bnd_wse3.tsd");
         const PARSIM_RECORD& p = m.bnd.PARSIM(1);
         EXPECT_EQ(p.IORDERPAR, 3);
         EXPECT_FALSE(p.USEVELPAR);
         EXPECT_NEAR(p.STARTHRSPAR, 12.0, 1e-6);
         EXPECT_NE(p.GRDFILEPAR.find("parent.14"), std::string::npos);
       }},
      {"nested water level and velocity", block(WSE_NEST + VEL_NEST + PARENT),
       [](const Model& m) {
         ASSERT_EQ(m.bnd.NNHVSTR, 1);
         const NHV_STR_RECORD& r = m.bnd.NHV_STR(1);
         EXPECT_EQ(r.IORDERVEL, 2);
         // The velocity sub-block also reaches the parent record: it switches the parent's
         // velocities on and passes its order 2 to IORDERVELPAR.
         EXPECT_TRUE(m.bnd.PARSIM(1).USEVELPAR);
         EXPECT_EQ(m.bnd.PARSIM(1).IORDERVELPAR, 2);
       }},
      {"tidal-database water level", block(WSE_TDB + TDB),
       [](const Model& m) {
         ASSERT_EQ(m.bnd.NNTHSTR, 1);
         const NTH_STR_RECORD& r = m.bnd.NTH_STR(1);
         EXPECT_EQ(r.TDBNAME, "KORVEN");
         // The reader ends the path with a separator, so a file name can be appended directly.
         EXPECT_EQ(r.TDBPATH, "tides\\");
         // The number after CONSTITUENTS is the count of names that follow, not a name itself.
         ASSERT_EQ(r.NCONIN, 2);
         EXPECT_EQ(r.NAMEIN(2), "K1");
         // The cards do not set this field, so it must still hold the marker -999 and not a usable
         // count.
         EXPECT_EQ(r.SPACEITER, -999);
         EXPECT_FLOAT_EQ(r.WSEOFFSET, 0.5f);
       }},
      {"tidal-database water level and velocity", block(WSE_TDB + TDB + "VEL_BEGIN\n VEL_CONSTITUENTS TIDAL_DATABASE\nVEL_END\n"),
       [](const Model& m) { ASSERT_EQ(m.bnd.NNTHVSTR, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    const auto m = read_cards(c.cards);
    EXPECT_EQ(bnd_string_count(m->bnd), 1);
    c.check(*m);
    // Records can come out right although a message reports something as not found, so the screen
    // text is checked too, and printed when the check fails.
    EXPECT_EQ(cap.screen().find("not found"), std::string::npos) << cap.screen();
  }
}

// The record of a block does not depend on the order of its sub-blocks.
TEST(BndCards, sub_blocks_in_any_order_give_the_same_record) {
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    // The fields to compare are joined into one text, so records of different types can share the
    // loop below.
    std::function<std::string(const BND_DEF&)> fields;
  };
  // A parent's orders are gathered from several sub-blocks, so the parent record is compared along
  // with the string's own fields. This case runs through six orders.
  const auto nh = [](const BND_DEF& b) {
    const NHV_STR_RECORD& r = b.NHV_STR(1);
    return std::to_string(r.IORDER) + " " + std::to_string(r.IORDERVEL) + " " + std::to_string(r.WSEOFFSET) +
           std::to_string(b.PARSIM(1).IORDERPAR) + std::to_string(b.PARSIM(1).IORDERVELPAR);
  };
  const std::vector<Case> cases = {
      {"type 4 with an offset", {WSE_DATA, "WSE_BEGIN\n WSE_OFFSET 0.3\nWSE_END\n"},
       [](const BND_DEF& b) { return b.MH_STR(1).WSEPATH + std::to_string(b.MH_STR(1).WSEOFFSET); }},
      {"type 5", {WSE_DATA, VEL_DATA},
       [](const BND_DEF& b) { return b.MHV_STR(1).WSEPATH + b.MHV_STR(1).VELPATH + std::to_string(b.MHV_STR(1).IORDERVEL); }},
      {"type 7", {WSE_NEST, PARENT},
       [](const BND_DEF& b) { return std::to_string(b.NH_STR(1).IORDER) + std::to_string(b.NH_STR(1).WSEOFFSET); }},
      {"type 8", {WSE_NEST, VEL_NEST, PARENT}, nh},
      {"type 9", {WSE_TDB, TDB},
       [](const BND_DEF& b) { return b.NTH_STR(1).TDBNAME + std::to_string(b.NTH_STR(1).WSEOFFSET); }},
      {"type 10", {WSE_TDB, TDB, "VEL_BEGIN\n VEL_OUTPUT OFF\nVEL_END\n"},
       [](const BND_DEF& b) { return b.NTHV_STR(1).TDBNAME + std::to_string(b.NTHV_STR(1).WSEOFFSET); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> parts = c.parts;
    // next_permutation stops after the last order in sorting sequence, so starting from the sorted
    // parts is what makes the loop reach every order.
    std::sort(parts.begin(), parts.end());
    std::string first;
    int orders = 0;
    do {
      std::string body;
      for (const std::string& p : parts) body += p;
      const auto m = read_cards(block(body));
      ASSERT_EQ(bnd_string_count(m->bnd), 1) << body;
      const std::string f = c.fields(m->bnd);
      // The first order sets the reference and later ones must match it. This shows agreement
      // between orders, not that the values are right; the test above checks values.
      if (orders++ == 0) first = f;
      EXPECT_EQ(f, first) << body;
    } while (std::next_permutation(parts.begin(), parts.end()));
    // Two parts give 2 orders and three give 6; fewer than 2 would mean nothing had been compared.
    EXPECT_GE(orders, 2);
  }
}

TEST(BndCards, one_line_cards_and_their_pairing) {
  struct Case {
    const char* what;
    std::string cards;
    std::function<void(const BND_DEF&)> check;
  };
  const std::string list = "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 10\nTIDAL_CONSTITUENT_K1 0.2 200\n"
                           "TIDAL_CONSTITUENTS_END\n";
  // The cell string and the list may come in either order, and both orders must end in this same
  // record.
  const auto tidal_pair = [](const BND_DEF& b) {
    ASSERT_EQ(b.NTHSTR, 1);
    const TH_STR_RECORD& t = b.TH_STR(1);
    EXPECT_EQ(t.IDNUM, 3);
    ASSERT_EQ(t.NCON, 2);
    EXPECT_EQ(t.NAME(2), "K1");
    EXPECT_NEAR(t.PHASE(2), 200.0f * RAD, 1e-6);
    // Once both cards of the pair are read neither flag may stay raised, or a later card could be
    // joined to this finished record.
    EXPECT_FALSE(b.TIDCONPEND || b.TIDSTRPEND);
  };
  const std::vector<Case> cases = {
      {"cellstring, then list", "TIDAL_CELLSTRING cells.bid 3\n" + list, tidal_pair},
      {"list, then cellstring", list + "TIDAL_CELLSTRING cells.bid 3\n", tidal_pair},
      {"harmonic cellstring and a list of both line forms",
       "HARMONIC_BEGIN\nHARM_1 0.5 30 0.16\nCOMPONENT 28.8 0.5 30\nHARMONIC_END\nHARMONIC_CELLSTRING cells.bid 3\n",
       [](const BND_DEF& b) {
         ASSERT_EQ(b.NTHSTR, 1);
         const TH_STR_RECORD& t = b.TH_STR(1);
         EXPECT_FALSE(t.ISTIDAL);
         ASSERT_EQ(t.NCON, 2);
         for (int k = 1; k <= 2; ++k) {
           // The two line forms describe the same wave. HARM_1 puts the speed last, and 0.16 times
           // 180 is 28.8 degrees per hour; COMPONENT puts 28.8 first. Both become about 0.50265
           // radians per hour.
           EXPECT_NEAR(t.SPEED(k), 28.8f * RAD, 1e-6);
           EXPECT_NEAR(t.PHASE(k), 30.0f * RAD, 1e-6);
           EXPECT_EQ(t.AMP(k), 0.5f);
         }
       }},
      {"corrections off after a tidal pair", "TIDAL_CELLSTRING cells.bid 3\n" + list + "TIDAL_CORRECTIONS OFF\n",
       [](const BND_DEF& b) { EXPECT_FALSE(b.TH_STR(1).ISTIDAL); }},
      {"corrections on for harmonics stay off",
       "HARMONIC_CELLSTRING cells.bid 3\nHARMONIC_BEGIN\nX 28.8 0.5 30\nHARMONIC_END\nTIDAL_CORRECTIONS ON\n",
       [](const BND_DEF& b) { EXPECT_FALSE(b.TH_STR(1).ISTIDAL); }},
      {"a constituent listed twice keeps its later values",
       "TIDAL_CELLSTRING cells.bid 3\nTIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 10\n"
       "TIDAL_CONSTITUENT_M2 0.7 20\nTIDAL_CONSTITUENTS_END\n",
       [](const BND_DEF& b) {
         // The second M2 line overwrites the first in place, so the count stays 1 and no
         // constituent is summed twice.
         ASSERT_EQ(b.TH_STR(1).NCON, 1);
         EXPECT_EQ(b.TH_STR(1).AMP(1), 0.7f);
       }},
      {"flux, levels, cross-shore and damping",
       "QDRIVER_CELLSTRING cells.bid 3\nHDRIVER_CELLSTRING cells.bid 4\nMULTI_HDRIVER_CELLSTRING cells.bid 5\n"
       "MULTI_HVDRIVER_CELLSTRING cells.bid 6\nCROSS_SHORE_CELLSTRING cells.bid 7\nCROSS-SHORE_CELLSTRING cells.bid 8\n"
       "BOUNDARY_VELOCITY_DAMPING 250\nEND\n",
       [](const BND_DEF& b) {
         ASSERT_EQ(b.NQSTR, 1);
         EXPECT_EQ(b.Q_STR(1).QTYPE, 2);
         // A one-line flux string has no file of its own: the series is sought in the boundary-id
         // file, under the string id as path.
         EXPECT_EQ(b.Q_STR(1).QFILE, b.Q_STR(1).BIDFILE);
         EXPECT_EQ(b.Q_STR(1).QPATH, "3");
         ASSERT_EQ(b.NHSTR, 1);
         // The one-line level strings take the orders and the correction a block gives.
         EXPECT_EQ(b.H_STR(1).IORDER, 2);
         EXPECT_TRUE(b.H_STR(1).WSEFORCECORR);
         EXPECT_EQ(b.H_STR(1).WSEPATH, "4");
         EXPECT_EQ(b.MH_STR(1).WSEPATH, "5");
         EXPECT_EQ(b.MH_STR(1).IORDER, 2);
         EXPECT_EQ(b.MHV_STR(1).VELPATH, "6");
         EXPECT_EQ(b.MHV_STR(1).IORDER, 2);
         EXPECT_EQ(b.MHV_STR(1).IORDERVEL, 1);
         ASSERT_EQ(b.NCSSTR, 2);
         // Both spellings of the cross-shore card add to the same array, in card order.
         EXPECT_EQ(b.CS_STR(1).IDNUM, 7);
         EXPECT_EQ(b.CS_STR(2).IDNUM, 8);
         // The damping is held between 0 and 100: 250 becomes 100 here, and -5 becomes 0 in the
         // check after the loop.
         EXPECT_EQ(b.BNDVELDAMP, 100.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CapturedMessages cap;
    const auto m = read_cards(c.cards);
    c.check(m->bnd);
    EXPECT_EQ(cap.screen().find("not found"), std::string::npos) << cap.screen();
  }
  CapturedMessages cap;
  EXPECT_EQ(read_cards("BOUNDARY_VELOCITY_DAMPING -5\n")->bnd.BNDVELDAMP, 0.0f);
}

// A block between the two cards of a one-line pair keeps its own record; the pair
// completes the record that waits.
TEST(BndCards, a_block_between_the_cards_of_a_pair_keeps_its_record) {
  // The list comes first and takes place 1 without an id, then the block takes place 2. The
  // closing cell string must go to the waiting record 1, not to the latest one, so S2 gets id 9
  // and M2 keeps id 3.
  const auto m = read_cards("TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_S2 0.3 40\nTIDAL_CONSTITUENTS_END\n" +
                            block("TIDAL_BEGIN\n CONSTITUENT M2 0.5 10\nTIDAL_END\n") +
                            "TIDAL_CELLSTRING cells.bid 9\n");
  const BND_DEF& b = m->bnd;
  ASSERT_EQ(b.NTHSTR, 2);
  EXPECT_EQ(b.TH_STR(1).NAME(1), "S2");
  EXPECT_EQ(b.TH_STR(1).IDNUM, 9);
  EXPECT_EQ(b.TH_STR(2).NAME(1), "M2");
  EXPECT_EQ(b.TH_STR(2).IDNUM, 3);
  EXPECT_FALSE(b.TIDCONPEND || b.TIDSTRPEND);
}

// The unpaired list stands between two complete blocks, so dropping it has to close the gap: the
// K1 block ends as string 2, and the harmonic string before it is untouched.
TEST(BndCards, a_list_without_cellstring_is_dropped_with_a_warning) {
  CapturedMessages cap;
  const auto m = read_cards(block("HARMONIC_BEGIN\n HARMONIC 28.984 0.5 10.0\nHARMONIC_END\n") +
                            "TIDAL_CONSTITUENTS_BEGIN\nTIDAL_CONSTITUENT_M2 0.5 10\nTIDAL_CONSTITUENTS_END\n" +
                            block("TIDAL_BEGIN\n CONSTITUENT K1 0.5 10\nTIDAL_END\n"));
  ASSERT_EQ(m->bnd.NTHSTR, 2);
  EXPECT_FALSE(m->bnd.TH_STR(1).ISTIDAL);
  EXPECT_EQ(m->bnd.TH_STR(2).NAME(1), "K1");
  EXPECT_NE(cap.screen().find("WARNING: Missing cell string for tidal constituents"), std::string::npos);
}

// Station database: three header lines, then number, name, id, latitude, longitude and
// 37 pairs of phase and amplitude per station.
TEST(BndCards, station_search_by_id_name_and_nearest_position) {
  const fs::path dir = scratch_dir("bndstations");
  std::string text = "header 1\nheader 2\nheader 3\n";
  struct Station {
    std::string name;
    int id;
    double lat, lon;
  };
  std::vector<Station> st;
  // A fixed seed gives the same stations and search points in every run, so a failure can be
  // repeated. Unsigned arithmetic wraps by definition, and the shift drops the low bits, which
  // vary least in such a generator. Results run from 0 to 0.99999.
  unsigned seed = 12345;
  const auto rnd = [&]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) % 100000) / 100000.0;
  };
  for (int k = 1; k <= 200; ++k) {
    // The id is tied to the number: station 21 has 1000 + 7 * 21 = 1147. Braces evaluate left to
    // right, so the latitude takes the first random value and the longitude the second.
    Station s{"Station " + std::to_string(k) + " Bay", 1000 + 7 * k, 20.0 + 10.0 * rnd(), -90.0 + 10.0 * rnd()};
    st.push_back(s);
    text += std::to_string(k) + " \"" + s.name + "\" " + std::to_string(s.id) + " " + std::to_string(s.lat) + " " +
            std::to_string(s.lon);
    // M2 amplitude carries the station number; K1 1 mm; every other below 1 mm.
    for (int c = 1; c <= 37; ++c)
      text += " " + std::to_string(c * 3.0) + " " + (c == 1 ? std::to_string(0.01 * k) : c == 4 ? "0.001" : "0.0005");
    text += "\n";
  }
  write_file(dir / "stations.txt", text);
  // Returns the name found and the station number recovered from the M2 amplitude, so name and
  // data are shown to come from the same station: 0.57 / 0.01 rounds to 57. The checks inside are
  // EXPECT because ASSERT cannot be used in a lambda that returns a value.
  const auto station_of = [&](const std::string& cards) {
    const auto m = read_cards(block("TIDAL_STATION_BEGIN\n DATABASE_NAME stations.txt\n" + cards + "STATION_END\n"), dir);
    const TH_STR_RECORD& t = m->bnd.TH_STR(1);
    // Of the 37 constituents two remain: amplitudes of 0.0005 are left out, while K1 at exactly
    // 0.001 is kept.
    EXPECT_EQ(t.NCON, 2);
    EXPECT_EQ(t.NAME(1), "M2");
    EXPECT_EQ(t.NAME(2), "K1");
    // K1 is the fourth pair, and the phases were written as three times the place, hence 12
    // degrees.
    EXPECT_NEAR(t.PHASE(2), 12.0f * RAD, 1e-6);
    return std::make_pair(t.STANAME, static_cast<int>(std::lround(t.AMP(1) / 0.01f)));
  };
  // The id decides when a name is given too, even though no station is called "other".
  EXPECT_EQ(station_of(" STATION_ID 1147\n STATION_NAME other\n"), std::make_pair(st[20].name, 21));
  // The name is matched without regard to case: "STATION 57 bay" finds "Station 57 Bay".
  EXPECT_EQ(station_of(" STATION_NAME \"STATION 57 bay\"\n").second, 57);
  for (int trial = 0; trial < 5; ++trial) {
    const double lat = 20.0 + 10.0 * rnd(), lon = -90.0 + 10.0 * rnd();
    std::size_t best = 0;
    // A plain search over all stations gives the expected answer. Distance is measured in degrees,
    // with longitude not scaled by latitude, so the reader has to use the same measure to agree on
    // close calls.
    for (std::size_t k = 1; k < st.size(); ++k)
      if (std::hypot(st[k].lon - lon, st[k].lat - lat) < std::hypot(st[best].lon - lon, st[best].lat - lat)) best = k;
    // The index counts from 0 and the station numbers from 1, hence the added 1.
    EXPECT_EQ(station_of(" LONGITUDE " + std::to_string(lon) + "\n LATITUDE " + std::to_string(lat) + "\n"),
              std::make_pair(st[best].name, static_cast<int>(best) + 1));
  }
}

// Two nested blocks naming one parent grid share one parent record, which takes the
// largest orders, the velocities of the type-8 string and the start of the later
// block; the start is placed on the run's axis whatever the place of the run's own
// start-date card.
TEST(BndCards, nested_strings_share_their_parent_and_its_start) {
  // This block names the parent by its control file and the next by its grid file. They can share
  // a record because parent.15 leads to parent.14.
  const std::string a = block(WSE_NEST +
                                  "PARENT_BEGIN\n CONTROL_FILE parent.15\n STARTING_DATE_TIME 2010-01-01 12:00:00\n"
                                  " ORDER 1\nPARENT_END\nWSE_BEGIN\n WSE_OUTPUT ON\nWSE_END\n",
                              "CELLSTRING cells.bid 12\n");
  const std::string b = block(WSE_NEST + VEL_NEST +
                                  "PARENT_BEGIN\n GRID_FILE parent.14\n RELATIVE_START_TIME 6\n ORDER 3\nPARENT_END\n"
                                  "WSE_BEGIN\n WSE_OUTPUT_FILE \"/tmp/nested_levels.tsd\"\nWSE_END\n",
                              "CELLSTRING cells.bid 2\n");
  const std::string start = "STARTING_DATE_TIME 2010-01-01 00:00:00\n";
  {
    // The run's start date follows the block, so the parent's absolute start can be turned into
    // hours only after the card loop. Noon against midnight gives 12 hours, or half a day.
    const auto m = read_cards(a + start);
    const PARSIM_RECORD& p = m->bnd.PARSIM(1);
    EXPECT_NEAR(p.STARTHRSPAR, 12.0, 1e-6);
    EXPECT_NEAR(p.STARTDAYPAR, m->flow.START_DAYNUMBER + 0.5, 1e-9);
    EXPECT_EQ(m->bnd.NH_STR(1).WSEOUTFILE, m->tav.FLOWPATH + "Nest_bnd_wse12.tsd");
    EXPECT_FALSE(p.USEVELPAR);
  }
  const auto m = read_cards(a + b + start);
  const BND_DEF& bd = m->bnd;
  ASSERT_EQ(bd.NPARSIM, 1);
  ASSERT_EQ(bd.NNHSTR, 1);
  ASSERT_EQ(bd.NNHVSTR, 1);
  EXPECT_EQ(bd.NH_STR(1).IPARSIM, 1);
  EXPECT_EQ(bd.NHV_STR(1).IPARSIM, 1);
  // A file name given on the card is used as it stands, without the flow path in front.
  EXPECT_EQ(bd.NHV_STR(1).WSEOUTFILE, "/tmp/nested_levels.tsd");
  const PARSIM_RECORD& p = bd.PARSIM(1);
  // The order is the larger of 1 and 3, whichever block comes first, whereas the start is simply
  // the later block's: 6 hours, or 0.25 day, replaces the 12 hours of the first.
  EXPECT_EQ(p.IORDERPAR, 3);
  EXPECT_EQ(p.IORDERVELPAR, 2);
  EXPECT_TRUE(p.USEVELPAR);
  EXPECT_NEAR(p.STARTHRSPAR, 6.0, 1e-6);
  EXPECT_NEAR(p.STARTDAYPAR, m->flow.START_DAYNUMBER + 0.25, 1e-9);
  // The second block gives no control file and must not clear the one the first block left in the
  // shared record.
  EXPECT_NE(p.CTLFILEPAR.find("parent.15"), std::string::npos);
}

// Such settings are still stored in the records as given; the warning is the sole sign to the user
// that they change nothing.
TEST(BndCards, settings_without_effect_warn) {
  CapturedMessages cap;
  const auto m = read_cards(block("WSE_BEGIN\n WSE_CURVE wse.h5 \"Run/WSE\"\n INTERPOLATION_METHOD CUBIC_SPLINE\nWSE_END\n") +
                            block(WSE_TDB + TDB + "VEL_BEGIN\n VEL_OUTPUT ON\nVEL_END\n"));
  EXPECT_EQ(m->bnd.H_STR(1).INTERPMETHOD, 2);
  EXPECT_TRUE(m->bnd.NTHV_STR(1).VELOUT);
  EXPECT_NE(cap.screen().find("WARNING: INTERPOLATION_METHOD CUBIC_SPLINE has no effect"), std::string::npos);
  EXPECT_NE(cap.screen().find("WARNING: Boundary output of a tidal-database string has no effect"), std::string::npos);
}

}  // namespace
