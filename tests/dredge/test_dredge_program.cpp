// The program on a card file with two dredge operations: the operations are set up from
// their datasets, the summary and the headers of the time series are written in the
// working directory, and the run stops before its first step with exit status 1.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dredge/dredge_fixtures.h"

using namespace dredge_test;

namespace {

const std::string HEADER =
    "time, Dredged Vol., Placed Vol., Excess Vol., Tot. Dredge Vol., Total Placed Vol., Total Excess Vol., "
    "Dredge Vol. Remaining, Vol. in Source Area";

std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

const char* const CARDS =
    "DREDGE_UPDATE_INTERVAL 10\n"
    "DREDGE_OPERATION_BEGIN\n"
    "  NAME Channel_cut\n"
    "  DREDGE_BEGIN\n"
    "    DEPTH_DATASET areas.h5 Data/Cut\n"
    "    DREDGE_RATE 8640\n"
    "    START_METHOD CELL\n"
    "    START_CELL 6\n"
    "    TRIGGER_METHOD TIME_PERIODS\n"
    "    TRIGGER_TIME_PERIODS 2 0 12 24 36\n"
    "    DISTRIBUTION PERCENT\n"
    "  DREDGE_END\n"
    "  PLACEMENT_BEGIN\n"
    "    AREA areas.h5 Data/Ring\n"
    "    PLACEMENT_METHOD CELL\n"
    "    START_CELL 6\n"
    "    DISTRIBUTION_PERCENTAGE 60\n"
    "    DEPTH_LIMIT 2.5\n"
    "  PLACEMENT_END\n"
    "  PLACEMENT_BEGIN\n"
    "    AREA areas.h5 Data/Ends\n"
    "    THICKNESS_LIMIT 0.5\n"
    "    DISTRIBUTION_PERCENTAGE 40\n"
    "  PLACEMENT_END\n"
    "DREDGE_OPERATION_END\n"
    "DREDGE_OPERATION_BEGIN\n"
    "  DREDGE_BEGIN\n"
    "    DEPTH_DATASET source_area_of_the_second_operation.h5 Data/Cut\n"
    "    TRIGGER_METHOD VOLUME\n"
    "    TRIGGER_VOLUME 2500\n"
    "  DREDGE_END\n"
    "DREDGE_OPERATION_END\n";

// The summary as its formats lay it out: free lines begin with a blank, integers take
// 12 columns and reals 9 significant digits in them; fixed lines are a label and a
// field (texts right-aligned in 30 columns and cut, I6, I4, I3, F12.4, F10.2, F15.2).
std::string expected_summary() {
  const std::vector<std::string> lines = {
      "",
      " dredging =  T",
      " Number of dredge operations =" + blanks(12) + "2",
      "",
      "operation name = " + blanks(19) + "Channel_cut",
      " Initial status: non-active",
      " --------------",
      "Source Area File: " + blanks(22) + "areas.h5",
      "Source Area Path: " + blanks(22) + "Data/Cut",
      "Number of Source Area Cells =      4",
      " Average dredge depth =    3.50000000",
      "Dredge Rate (m3/sec) =       0.1000",
      " Dredge Start method = 'CELL'",
      " Cell number =" + blanks(12) + "6",
      " Trigger Method = 'TIME PERIODS'",
      "Number of Trigger Time Periods =    2",
      "Trigger S/F times (hrs) =    1      0.00     12.00",
      "Trigger S/F times (hrs) =    2     24.00     36.00",
      " Dredge Material Placement Method = 'PERCENT'",
      "Number of placement areas =   2",
      " --------------",
      " For placement area #" + blanks(11) + "1",
      "Placement Area File: " + blanks(22) + "areas.h5",
      "Placement Area Path: " + blanks(21) + "Data/Ring",
      "Number of Placement Area Cells =      7",
      " Placement Method = 'CELL'",
      " Starting cell =" + blanks(12) + "6",
      " Depth Limit =   2.50000000",
      " Distribution Percentage =    60.0000000",
      " --------------",
      " For placement area #" + blanks(11) + "2",
      "Placement Area File: " + blanks(22) + "areas.h5",
      "Placement Area Path: " + blanks(21) + "Data/Ends",
      "Number of Placement Area Cells =      2",
      " Placement Method = 'UNIFORM'",
      " Thickness Limit =  0.500000000",
      " Distribution Percentage =    40.0000000",
      "",
      "operation name = " + blanks(23) + "no_name",
      " Initial status: non-active",
      " --------------",
      "Source Area File: source_area_of_the_second_oper",
      "Source Area Path: " + blanks(22) + "Data/Cut",
      "Number of Source Area Cells =      4",
      " Average dredge depth =    3.50000000",
      "Dredge Rate (m3/sec) =       0.0000",
      " Dredge Start method = 'SHALLOW'",
      " Trigger Method = 'VOLUME'",
      "Trigger Vol (m3) =         2500.00",
      " Dredge Material Placement Method = 'SEQUENTIAL'",
      "Number of placement areas =   0",
      "",
  };
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

}  // namespace

TEST(DredgeProgram, two_operations_are_set_up_summarised_and_refused_before_the_first_step) {
  const fs::path dir = scratch_dir("dredge_program");
  // Cell i at depth i m, cell 10 a dry bank; the cut covers cells 4 to 7 at 2 to 5 m.
  write_cart_case(dir, 10, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, -1.5f}, CARDS);
  const std::vector<std::pair<std::string, std::vector<float>>> sets = {
      {"Data/Cut", {0, 0, 0, 2, 3, 4, 5, 0, 0, 0}},
      {"Data/Ring", {0, 0, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"Data/Ends", {0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}};
  write_datasets(dir / "areas.h5", sets);
  write_datasets(dir / "source_area_of_the_second_operation.h5", sets);

  const ProcessResult r = run_tav({"basin.tavcards"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find(" not found"), std::string::npos) << r.out;
  expect_in_order(r.out, {" ndredge_operations =" + blanks(12) + "1", " ndredge_operations =" + blanks(12) + "2",
                          " writing data into file: DredgeDetailsOpNum_2.csv",
                          blanks(11) + "1" + blanks(11) + "1 Placement Method = 'CELL'",
                          blanks(11) + "1" + blanks(11) + "1 Starting cell =" + blanks(12) + "6",
                          "ERROR: Dredging is not available in this version of the model"});

  EXPECT_EQ(read_file(dir / "dredge_module_setup.txt"), expected_summary());
  EXPECT_EQ(read_file(dir / "DredgeDetailsOpNum_1.csv"), HEADER + " ,VolPA_1,TotVolPA_1,VolPA_2,TotVolPA_2\n");
  EXPECT_EQ(read_file(dir / "DredgeDetailsOpNum_2.csv"), HEADER + "\n");
  // The summary goes to its own file only.
  EXPECT_EQ(read_file(dir / "TAV_DIAG.txt").find("Dredge Rate"), std::string::npos);
}
