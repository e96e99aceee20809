// The dredging settings summary "dredge_module_setup.txt" in the working directory, as
// the set-up leaves the operations: rates in m^3/s, start cells as active cells, the
// cell counts of the areas.
//
// Free lines begin with a blank and follow list-directed output (trailing blanks are
// dropped, so an empty line is empty); fixed lines are a label
// and one field: a text right-aligned in 30 columns (cut to its first 30 characters), an
// integer or a fixed-point number right-aligned in its width (asterisks when it does not
// fit).
#include <string>
#include <vector>

#include "dredge/dredge.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

constexpr int TEXT_WIDTH = 30;
const char* const RULE = "--------------";

std::string text_field(const std::string& s) { return fmt_a(rtrim(s), TEXT_WIDTH); }

// Mean depth the source cells are dredged to; 0 for an empty source area.
float average_dredge_depth(const DREDGE_OPERATION& op) {
  if (op.NUMDREDGEAREACELLS == 0) return 0.0f;
  float sum = 0.0f;
  for (int i = 1; i <= op.NUMDREDGEAREACELLS; ++i) sum += op.DREDGE_DEPTH(i);
  return sum / static_cast<float>(op.NUMDREDGEAREACELLS);
}

void trigger_lines(const DREDGE_OPERATION& op, std::vector<std::string>& l) {
  switch (op.TRIGGER_METHOD) {
    case DREDGE_TRIGGER_DEPTH:
      l.push_back(ListDirected() << "Trigger Method = 'DEPTH'");
      l.push_back("Trigger Depth (m) = " + fmt_f(op.TRIGGER_DEPTH, 10, 2));
      break;
    case DREDGE_TRIGGER_VOLUME:
      l.push_back(ListDirected() << "Trigger Method = 'VOLUME'");
      l.push_back("Trigger Vol (m3) = " + fmt_f(op.TRIGGER_VOLUME, 15, 2));
      break;
    case DREDGE_TRIGGER_PERCENT:
      l.push_back(ListDirected() << "Trigger Method = 'PERCENT'");
      l.push_back("Trigger % (%) = " + fmt_f(op.TRIGGER_PERCENT, 15, 2));
      break;
    case DREDGE_TRIGGER_TIME:
      l.push_back(ListDirected() << "Trigger Method = 'TIME PERIODS'");
      l.push_back("Number of Trigger Time Periods = " + fmt_i(op.NUM_TRIGGER_PERIODS, 4));
      for (int i = 1; i <= op.NUM_TRIGGER_PERIODS; ++i)
        l.push_back("Trigger S/F times (hrs) = " + fmt_i(i, 4) + fmt_f(op.TRIGGER_START(i), 10, 2) +
                    fmt_f(op.TRIGGER_FINISH(i), 10, 2));
      break;
    default:
      break;
  }
}

void placement_lines(int k, const DREDGE_OPERATION& op, std::vector<std::string>& l) {
  for (int j = 1; j <= op.NUM_PLACEMENT_AREAS; ++j) {
    l.push_back(ListDirected() << RULE);
    l.push_back(ListDirected() << "For placement area #" << j);
    l.push_back("Placement Area File: " + text_field(op.DREDGEPLACEAREAFILE(j)));
    l.push_back("Placement Area Path: " + text_field(op.DREDGEPLACEAREAPATH(j)));
    l.push_back("Number of Placement Area Cells = " + fmt_i(op.NUMPLACEMENTAREACELLS(j), 6));
    if (op.PLACEMENT_APPROACH(j) == PLACEMENT_UNIFORM) {
      l.push_back(ListDirected() << "Placement Method = 'UNIFORM'");
    } else if (op.PLACEMENT_APPROACH(j) == PLACEMENT_CELL) {
      diag_write_screen({ListDirected() << k << j << "Placement Method = 'CELL'",
                         ListDirected() << k << j << "Starting cell = " << op.PLACEMENT_START_CELL(j)});
      l.push_back(ListDirected() << "Placement Method = 'CELL'");
      l.push_back(ListDirected() << "Starting cell = " << op.PLACEMENT_START_CELL(j));
    }
    if (op.PLACEMENT_DEPTH(j) > DREDGE_NOT_GIVEN) l.push_back(ListDirected() << "Depth Limit =" << op.PLACEMENT_DEPTH(j));
    if (op.PLACEMENT_THICKNESS(j) > DREDGE_NOT_GIVEN)
      l.push_back(ListDirected() << "Thickness Limit =" << op.PLACEMENT_THICKNESS(j));
    if (op.DISTRIBUTION == DREDGE_DISTRIBUTION_PERCENT)
      l.push_back(ListDirected() << "Distribution Percentage = " << op.DREDGEPLACEMENTALLOCATION(j));
  }
}

}  // namespace

void DREDGE_PRINT(Model& m) {
  const DREDGE_DEF& d = m.dredge;
  std::vector<std::string> l;
  l.emplace_back();
  l.push_back(ListDirected() << "dredging = " << d.DREDGING);
  l.push_back(ListDirected() << "Number of dredge operations = " << d.NDREDGE_OPERATIONS);
  l.emplace_back();
  for (int k = 1; k <= d.NDREDGE_OPERATIONS; ++k) {
    const DREDGE_OPERATION& op = d.DREDGE_OPERATIONS(k);
    l.push_back("operation name = " + text_field(op.NAME));
    l.push_back(ListDirected() << (op.OPERATION_ACTIVE ? "Initial status: active" : "Initial status: non-active"));
    l.push_back(ListDirected() << RULE);
    l.push_back("Source Area File: " + text_field(op.DREDGEAREAFILE));
    l.push_back("Source Area Path: " + text_field(op.DREDGEAREAPATH));
    l.push_back("Number of Source Area Cells = " + fmt_i(op.NUMDREDGEAREACELLS, 6));
    l.push_back(ListDirected() << "Average dredge depth = " << average_dredge_depth(op));
    l.push_back("Dredge Rate (m3/sec) = " + fmt_f(op.DREDGE_RATE, 12, 4));
    if (op.START_METHOD == DREDGE_START_CELL) {
      l.push_back(ListDirected() << "Dredge Start method = 'CELL'");
      l.push_back(ListDirected() << "Cell number = " << op.START_CELL);
    } else if (op.START_METHOD == DREDGE_START_SHALLOW) {
      l.push_back(ListDirected() << "Dredge Start method = 'SHALLOW'");
    }
    trigger_lines(op, l);
    if (op.DISTRIBUTION == DREDGE_DISTRIBUTION_SEQUENTIAL)
      l.push_back(ListDirected() << "Dredge Material Placement Method = 'SEQUENTIAL'");
    else if (op.DISTRIBUTION == DREDGE_DISTRIBUTION_PERCENT)
      l.push_back(ListDirected() << "Dredge Material Placement Method = 'PERCENT'");
    l.push_back("Number of placement areas = " + fmt_i(op.NUM_PLACEMENT_AREAS, 3));
    placement_lines(k, op, l);
    l.emplace_back();
  }

  // The file is written whole once every line is known, when the run's files are
  // started.
  OUT_CHECK_REPLACEABLE_AFTER_BLANKS(m, DREDGE_SETUP_FILE, " dredging = ");
  RUN_FILES_AT_START(m, [l](Model&) {
    TextOutFile out(DREDGE_SETUP_FILE, TextOutFile::CREATE);
    for (const std::string& line : l) out.line(rtrim(line));
    out.close();
  });
}
