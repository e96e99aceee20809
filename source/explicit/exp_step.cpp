// The refusal of explicit inputs the model does not step: a case with such an input
// is refused when its set-up ends, naming them. The flow step is in exp_flow_step.cpp,
// exp_tel_momentum.cpp and exp_derivatives.cpp.
#include "explicit/exp_step.h"

#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"

namespace {

// The formulations of the explicit "SED_TRAN_FORMULATION" card by their number.
const char* formulation_name(int isedform) {
  switch (isedform) {
    case 1: return "WATANABE";
    case 2: return "LUND_VORK";
    case 3: return "A-D";
    case 5: return "COHES";
    default: return "";
  }
}

}  // namespace

void EXP_STEP_REFUSALS(const Model& m) {
  const EXP_GLOBAL_DEF& e = m.exp;
  std::vector<std::string> inputs;
  // The multiple-size sediment step runs on both grids; the single-size formulations
  // that replace it run on Cartesian grids only.
  const bool tel = m.geo.IGRIDTYPE != GRID_CARTESIAN;
  if (e.st_on && tel)
    inputs.push_back(std::string("  Sediment formulation ") + formulation_name(e.isedform) + " (SED_TRAN_FORMULATION)");
  // A cross-shore string is solved along the string by the implicit step.
  const BND_DEF& b = m.bnd;
  for (int i = 1; i <= b.NCSSTR; ++i) {
    const CS_STR_RECORD& s = b.CS_STR(i);
    std::string where = s.BIDFILE.empty() && s.BIDPATH.empty() ? "" : " (" + s.BIDFILE + " " + s.BIDPATH + ")";
    inputs.push_back("  " + BND_STRING_LABEL(6, i) + where + ": a cross-shore boundary");
  }
  if (inputs.empty()) return;
  inputs.insert(inputs.begin(), "The explicit step of these inputs is not available in this version of TAV:");
  diag_print_error_block(inputs);
}
