// The program on card files with sediment strings: the strings of the cards and of the
// flow strings' groups are set up before the sediment run is refused, and every fault
// of their files stops the run with exit status 1 and a message naming file and group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sediment/sed_fixtures.h"

using namespace sed_test;
using sal_test::pryl_strings;
using sal_test::StringGroup;

namespace {

// A 5 by 4 basin of 10 m cells (full-grid ids row by row from the south-west corner)
// with a river on the west edge (group "River" of strings.h5) and the sea level on the
// east edge (group "Sea"), three size classes, and the cards.
ProcessResult run_case(const fs::path& dir, const std::string& cards) {
  write_file(dir / "basin.cart", flat_grid(5, 4, 10.0f, 2.0f));
  write_file(dir / "case.tavcards",
             "GRID_FILE basin.cart\nHYDRO_TIMESTEP 30.0\nDURATION_RUN 1.0\n" + std::string(WATER) +
                 sal_test::river_and_sea_cards("strings.h5", 1.0) +
                 "CALC_SEDIMENT_TRANSPORT ON\nSEDIMENT_SIZE_CLASS_DIAMETERS 3 0.1 0.2 0.4\n"
                 "SEDIMENT_SIZE_CLASS_FRACTIONS 3 0.2 0.3 0.5\n" +
                 cards + "END_PARAMETERS\n");
  return run_tav({"case.tavcards"}, dir);
}

const std::vector<float> T2 = {0.0f, 1.0f};

StringGroup river(std::vector<std::pair<std::string, std::vector<float>>> series = {}) {
  return {"River", {1, 6, 11, 16}, std::move(series)};
}
StringGroup sea() { return {"Sea", {5, 10, 15, 20}, {}}; }

}  // namespace

TEST(SedBndProgram, every_fault_of_a_string_file_stops_the_set_up) {
  struct Case {
    const char* what;
    std::vector<StringGroup> groups;  // of strings.h5
    std::string cards;
    std::vector<std::string> texts;
  };
  const StringGroup good_card = {"Card", {1, 2, 3, 4, 5}, {{"Sed_Times", T2}, {"Sediment", {1.0f, 2.0f}}}};
  const std::vector<Case> cases = {
      {"missing flux file",
       {river(), sea()},
       "SEDIMENT_FLUX_CELLSTRING missing.h5 \"Card\"\n",
       {"\nERROR:  Could not find sediment boundary flux file: missing.h5\n  Group: Card\n"}},
      {"classes missing in a flow string's group",
       {river({{"Sed_Times", T2}, {"Sediment_1", {1.0f, 1.0f}}, {"Sediment_2", {1.0f, 1.0f}}}), sea()},
       "",
       {"\nERROR: Invalid input format for sediment boundary condition\n", "  Group: River",
        "  String: Sediment flux string 1 (Flux string 1)", "  \"Sediment_3\" is missing"}},
      {"missing source file",
       {river(), sea()},
       "SEDIMENT_SOURCE_CELLSTRING gone.h5 \"Src\"\n",
       {"\nERROR:  Could not find sediment source file: gone.h5\n  Group: Src\n"}},
      {"rates of a source string of another length",
       {river(), sea(),
        {"Src", {1, 2, 3, 4, 5}, {{"Sed_Times", T2}, {"Sediment", {1.0f}}, {"Sediment_1", {1.0f}}}}},
       "SEDIMENT_SOURCE_CELLSTRING strings.h5 \"Src\"\n",
       {"\nERROR: Invalid input format for sediment source\n", "  Group: Src", "  \"Sediment_1\" holds 1 value"}},
      {"card group without times",
       {river(), sea(), {"NoTimes", {1, 2, 3, 4, 5}, {{"Sediment", {1.0f, 2.0f}}}}},
       "SEDIMENT_FLUX_CELLSTRING strings.h5 \"NoTimes\"\n",
       {"ERROR: Sediment flux string group has no \"Sed_Times\"", "  Group: NoTimes", "strings.h5"}},
      {"card group without cells",
       {river(), sea(), {"NoCells", {}, {{"Sed_Times", T2}, {"Sediment", {1.0f, 2.0f}}}}},
       "SEDIMENT_FLUX_CELLSTRING strings.h5 \"NoCells\"\n",
       {"ERROR: Boundary ID Path has no property Cells", "  Path NoCells",
        "  String: Sediment flux string 1 (SEDIMENT_FLUX_CELLSTRING 1)"}},
      {"cells that are not integers",
       {river(), sea(), {"FloatCells", {}, {{"Sed_Times", T2}, {"Sediment", {1.0f, 2.0f}}, {"Cells", {1.0f, 2.0f}}}}},
       "SEDIMENT_FLUX_CELLSTRING strings.h5 \"FloatCells\"\n",
       {"ERROR: Property Cells of the Boundary ID Path is not a list of integers", "  Path FloatCells"}},
      {"a cell inside the grid",
       {river(), sea(), {"Inner", {1, 2, 8, 3, 4}, {{"Sed_Times", T2}, {"Sediment", {1.0f, 2.0f}}}}},
       "SEDIMENT_FLUX_CELLSTRING strings.h5 \"Inner\"\n",
       {"ERROR: Sediment string cell has no face on the open boundary", "  Cell: 8",
        "  String: Sediment flux string 1 (SEDIMENT_FLUX_CELLSTRING 1) (", "strings.h5 Inner)"}},
      {"times that do not increase",
       {river(), sea(), {"Back", {1, 2, 3, 4, 5}, {{"Sed_Times", {1.0f, 1.0f}}, {"Sediment", {1.0f, 2.0f}}}}},
       "SEDIMENT_FLUX_CELLSTRING strings.h5 \"Back\"\n",
       {"ERROR: Invalid sediment inflow series of a boundary string", "  Path: Back",
        "must increase strictly (record 2)"}},
      {"a group that is not there",
       {river(), sea(), good_card},
       "SEDIMENT_FLUX_CELLSTRING strings.h5 \"Nowhere\"\n",
       {"ERROR: Sediment flux string group not found", "  Group: Nowhere"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = scratch_dir("sedbnd_program_stop");
    pryl_strings(dir / "strings.h5", c.groups);
    const ProcessResult r = run_case(dir, c.cards);
    EXPECT_EQ(r.status, 1);
    const std::string diag = read_file(dir / "TAV_DIAG.txt");
    for (const std::string& t : c.texts) {
      EXPECT_NE(r.out.find(t), std::string::npos) << "missing \"" << t << "\" in\n" << r.out;
      EXPECT_NE(diag.find(t), std::string::npos) << "missing \"" << t << "\" in the diagnostic file";
    }
    // The set-up stops before the sediment run would be refused.
    EXPECT_EQ(r.out.find("Sediment transport is not available"), std::string::npos);
  }

  // A file that is not a PRYL file.
  const fs::path dir = scratch_dir("sedbnd_program_text");
  pryl_strings(dir / "strings.h5", {river(), sea()});
  write_file(dir / "plain.h5", "not a model data file\n");
  const ProcessResult r = run_case(dir, "SEDIMENT_FLUX_CELLSTRING plain.h5 \"Card\"\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ERROR: Could not open the sediment flux file as a PRYL file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  Group: Card"), std::string::npos) << r.out;
}

// Strings of the cards, of a flow string's group and a source string are set up; the
// run then goes on to the refusal of the sediment step.
TEST(SedBndProgram, strings_are_set_up_before_the_sediment_run_is_refused) {
  const fs::path dir = scratch_dir("sedbnd_program_good");
  pryl_strings(dir / "strings.h5",
               {river({{"Sed_Times", T2}, {"Sediment", {1.0f, 2.0f}}}), sea(),
                {"Card", {1, 2, 3, 4, 5}, {{"Sed_Times", T2}, {"Sediment_1", {1.0f, 1.0f}},
                                           {"Sediment_2", {1.0f, 1.0f}}, {"Sediment_3", {1.0f, 1.0f}}}},
                {"Src", {16, 17, 18, 19, 20}, {{"Sed_Times", T2}, {"Sediment", {0.5f, 0.5f}}}}});
  const ProcessResult r = run_case(dir, "SEDIMENT_FLUX_CELLSTRING strings.h5 \"Card\"\n"
                                        "SEDIMENT_SOURCE_CELLSTRING \"strings.h5\" \"Src\"\n");
  EXPECT_EQ(r.status, 1);
  const std::size_t warned = r.out.find("WARNING: Sediment source strings have no effect");
  const std::size_t refused = r.out.find("ERROR: Sediment transport is not available in this version of the model");
  ASSERT_NE(warned, std::string::npos) << r.out;
  ASSERT_NE(refused, std::string::npos) << r.out;
  EXPECT_LT(warned, refused);
  EXPECT_EQ(r.out.find("ERROR:"), refused) << r.out;
}
