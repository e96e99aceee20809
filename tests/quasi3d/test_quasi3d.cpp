// Quasi-3D settings: cards and their ranges, the set-up of the vertical grids and the
// eddy-viscosity coefficients, and the settings summary.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/model.h"
#include "quasi3d/quasi3d.h"
#include "support/test_support.h"

namespace {

// Each test builds its own Model through this helper, so no state passes between them. Settings
// change through offer_card_line or by direct assignment, and the results are read from m.q3d or
// from the summary lines. Q3D_INIT has to follow the cards, because it sizes the vertical grids
// and arrays from the counts and switches they leave.
Model defaults() {
  Model m;
  Q3D_DEFAULT(m);
  return m;
}

TEST(Q3dCards, ValuesAreReadAndKeptInTheirRanges) {
  struct Case {
    std::string line;
    std::function<void(const Q3D_DEF&)> check;
  };
  // Out-of-range numbers are pulled to the nearest limit, not refused: 3 heights become 5, 500
  // become 100, and a base viscosity of 0 becomes 1e-6. EDDY_VISCOSITY_VERTICAL_EFF has no such
  // floor at zero, so -0.5 stays.
  const std::vector<Case> cases = {
      {"QUASI3D_MODE ON", [](const Q3D_DEF& q) { EXPECT_TRUE(q.Q3D_ON); }},
      {"Q3D_MODE ON", [](const Q3D_DEF& q) { EXPECT_TRUE(q.Q3D_ON); }},
      {"QUASI3D_TO_FLOW OFF", [](const Q3D_DEF& q) { EXPECT_FALSE(q.Q3D_TO_FLOW); }},
      {"WAVE_CUR_DEV_INTER ON", [](const Q3D_DEF& q) { EXPECT_TRUE(q.Q3D_WAVCUR); }},
      {"VERTICAL_GRID_NUMBER 3", [](const Q3D_DEF& q) { EXPECT_EQ(q.NZPSTA, 5); }},
      {"SAVEPOINT_VERTICAL_GRID_NUMBER 500", [](const Q3D_DEF& q) { EXPECT_EQ(q.NZPSTA, 100); }},
      {"VERTICAL_LAYERS_NUMBER 1",
       [](const Q3D_DEF& q) {
         // The count card raises 1 to 2 and also switches the layers on, with no separate ON card.
         EXPECT_EQ(q.NZPLAY, 2);
         EXPECT_TRUE(q.Q3D_LAYERS);
       }},
      {"WAVE_CUR_DEV_INTER_FACTOR 0",
       [](const Q3D_DEF& q) {
         // The factor drives the switch too: 0 leaves the interaction off, 0.3 turns it on.
         EXPECT_FALSE(q.Q3D_WAVCUR);
         EXPECT_EQ(q.Q3D_WAVCUR_FAC, 0.0f);
       }},
      {"WAVE_CUR_DEV_INTER_FACTOR 0.3",
       [](const Q3D_DEF& q) {
         EXPECT_TRUE(q.Q3D_WAVCUR);
         EXPECT_EQ(q.Q3D_WAVCUR_FAC, 0.3f);
       }},
      {"STREAMWISE_PROFILE log", [](const Q3D_DEF& q) { EXPECT_EQ(q.ISTREAMPRO, 1); }},
      {"STREAMWISE_PROFILE POWER", [](const Q3D_DEF& q) { EXPECT_EQ(q.ISTREAMPRO, 2); }},
      {"SURFZONE_PROFILE LOG", [](const Q3D_DEF& q) { EXPECT_EQ(q.ISURFPRO, 2); }},
      {"TRANSVERSE_PROFILE LINEAR", [](const Q3D_DEF& q) { EXPECT_EQ(q.ITRANSPRO, 1); }},
      {"WAVE_EFFECTIVE_VELOCITY WEIGHTED", [](const Q3D_DEF& q) { EXPECT_EQ(q.IEFFVEL, 3); }},
      {"EDDY_VISCOSITY_VERTICAL_BASE 0", [](const Q3D_DEF& q) { EXPECT_EQ(q.EDDYVERT_BASE, 1.0e-6f); }},
      {"EDDY_VISCOSITY_VERTICAL_SHEAR -1", [](const Q3D_DEF& q) { EXPECT_EQ(q.EDDYVERT_SHEAR, 0.0f); }},
      {"EDDY_VISCOSITY_VERTICAL_EFF -0.5", [](const Q3D_DEF& q) { EXPECT_EQ(q.EDDYVERT_EFF, -0.5f); }},
      {"EDDY_VISCOSITY_VERTICAL_SLOPE 0", [](const Q3D_DEF& q) { EXPECT_EQ(q.EDDYVERT_SLOPEBASE, 1.0e-6f); }},
      {"EDDY_VISCOSITY_VERTICAL_SLOPE_COEFF 0.02",
       [](const Q3D_DEF& q) { EXPECT_EQ(q.EDDYVERT_SLOPECOEF, 0.02f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // A fresh model per row keeps an alias honest: after QUASI3D_MODE ON, a shared model would
    // pass the Q3D_MODE row even if that card were ignored.
    Model m = defaults();
    EXPECT_TRUE(offer_card_line(m, c.line, Q3D_CARDS));
    c.check(m.q3d);
  }
  Model m = defaults();
  // An unknown keyword is only reported by the false result; it does not stop the run.
  EXPECT_FALSE(offer_card_line(m, "QUASI3D_SOMETHING ON", Q3D_CARDS));
}

TEST(Q3dCards, AValueThatIsNoNumberStopsTheRun) {
  Model m = defaults();
  EXPECT_THROW(offer_card_line(m, "EDDY_VISCOSITY_VERTICAL_BASE abc", Q3D_CARDS), RunStop);
}

TEST(Q3dInit, GridsAndCoefficientsAreSettled) {
  Model m = defaults();
  // The two counts differ so that the array size below shows which one is used: F3DXX follows
  // NCELLSD.
  m.geo.NCELLS = 4;
  m.geo.NCELLSD = 6;
  m.q3d.EDDYVERT_CEL = 0.01f;  // both given: the celerity coefficient wins
  m.q3d.EDDYVERT_BASE = 1.0e-6f;
  Q3D_INIT(m);
  const Q3D_DEF& q = m.q3d;
  // The shear coefficient, 0.067 by default, is zeroed because a celerity coefficient was given.
  EXPECT_EQ(q.EDDYVERT_SHEAR, 0.0f);
  EXPECT_EQ(q.EDDYVERT_CEL, 0.01f);
  EXPECT_EQ(q.EDDYVERT_BASE, m.flow.VISKIN);
  ASSERT_EQ(q.ZPSTA.size(), 50);
  // Dividing by 51 keeps the 50 heights off both ends: they run from 1/51 = 0.0196 to 50/51 =
  // 0.9804.
  for (int k = 1; k <= 50; ++k) EXPECT_FLOAT_EQ(q.ZPSTA(k), static_cast<float>(k) / 51.0f);
  ASSERT_EQ(q.ZPLAY.size(), 3);
  // Layers are spread evenly from 0.02 to 0.98; three of them are 0.96 / 2 = 0.48 apart, which
  // puts the middle one at 0.5.
  EXPECT_FLOAT_EQ(q.ZPLAY(1), 0.02f);
  EXPECT_FLOAT_EQ(q.ZPLAY(2), 0.5f);
  EXPECT_FLOAT_EQ(q.ZPLAY(3), 0.98f);
  EXPECT_EQ(q.F3DXX.size(), 6);
  EXPECT_FALSE(q.UDSX.allocated());
  EXPECT_FALSE(q.S3DXK.allocated());
  EXPECT_FALSE(q.UZPLAY.allocated());  // layers not wanted

  Model w = defaults();
  w.geo.NCELLSD = 2;
  EXPECT_TRUE(offer_card_line(w, "VERTICAL_LAYERS_NUMBER 1", Q3D_CARDS));
  EXPECT_TRUE(offer_card_line(w, "WAVE_CUR_DEV_INTER ON", Q3D_CARDS));
  Q3D_INIT(w);
  // With no celerity coefficient given, the shear default survives the set-up.
  EXPECT_EQ(w.q3d.EDDYVERT_SHEAR, 0.067f);
  ASSERT_EQ(w.q3d.ZPLAY.size(), 2);
  EXPECT_FLOAT_EQ(w.q3d.ZPLAY(1), 0.02f);
  EXPECT_FLOAT_EQ(w.q3d.ZPLAY(2), 0.98f);
  EXPECT_EQ(w.q3d.UDSX.size(), 2);
  EXPECT_EQ(w.q3d.UZPLAY.size1(), 2);  // the layer count asks for the layers
  EXPECT_EQ(w.q3d.UZPLAY.size2(), 2);
}

TEST(Q3dPrint, SummaryShowsTheModeAndTheSlopeOnlyForTheLogSurfZone) {
  Model m = defaults();
  EXPECT_EQ(Q3D_PRINT_LINES(m), std::vector<std::string>{"Quasi-3D Mode:                  OFF"});
  m.q3d.Q3D_ON = true;
  m.q3d.Q3D_WAVCUR = true;
  m.q3d.ISURFPRO = 2;
  // Trailing blanks after the profile names belong to the expected text, as whole lines are
  // compared. Q3D_INIT has not run, so the coefficients are the plain defaults.
  const std::vector<std::string> expect = {
      "Quasi-3D Mode:                  ON  (BETA)",
      "  Q3D to 2DH Interaction:       ON",
      "  Wave-current Interaction:     ON",
      "    Factor:                     0.50000",
      "  Profiles:",
      "    Streamwise:                 LOG                 ",
      "    Transverse:                 NONE                ",
      "    Surf zone:                  LOG                 ",
      "  Vertical Viscosity: ",
      "    Base Value:                 0.00010",
      "    Surface Stress Factor:      0.50000",
      "    Shear Coefficient:          0.06700",
      "    Celerity Coefficient:       0.00000",
      "    Slope Base Value:           0.05000",
      "    Slope Coefficient:          0.00850",
  };
  EXPECT_EQ(Q3D_PRINT_LINES(m), expect);
  m.q3d.ISURFPRO = 1;
  m.q3d.Q3D_WAVCUR = false;
  const std::vector<std::string> l = Q3D_PRINT_LINES(m);
  // Of the 15 lines above, the factor goes with the interaction and the two slope lines go with
  // the LOG profile, leaving 12. Losing the factor line moves the surf zone from index 7 to 6.
  ASSERT_EQ(l.size(), 12u);
  EXPECT_EQ(l[2], "  Wave-current Interaction:     OFF");
  EXPECT_EQ(l[6], "    Surf zone:                  QUAD                ");
}

}  // namespace
