// The update routines of one explicit step whose inputs the model does not step yet:
// they do nothing without their input, and a case with such an input is refused when
// its set-up ends. The flow step is in exp_flow_step.cpp, exp_tel_momentum.cpp and
// exp_derivatives.cpp.
#include "explicit/exp_step.h"

#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"

namespace {

[[noreturn]] void step_unavailable() {
  DIAG_PRINT_ERROR("The explicit step of this input is not available in this version of TAV",
                   "  Use SOLUTION_SCHEME IMPLICIT, or SIMULATION_DURATION 0 for the set-up alone");
}

// A routine reached with an input the set-up refusal should have stopped.
void unbuilt_if(bool has_input) {
  if (has_input) step_unavailable();
}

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
  // Sediment transport, the multiple-size step and the single-size formulations that
  // replace it, runs on Cartesian grids; on a telescoping grid it does not yet.
  const bool tel = m.geo.IGRIDTYPE != GRID_CARTESIAN;
  if (m.sed.CALC_SEDIMENT_TRANSPORT && tel)
    inputs.push_back("  Sediment transport on a telescoping grid (CALC_SEDIMENT_TRANSPORT)");
  if (e.st_on && tel)
    inputs.push_back(std::string("  Sediment formulation ") + formulation_name(e.isedform) + " (SED_TRAN_FORMULATION)");
  if (inputs.empty()) return;
  inputs.insert(inputs.begin(), "The explicit step of these inputs is not available in this version of TAV:");
  diag_print_error_block(inputs);
}

// ---- Routines of inputs the set-up refuses: nothing without their input ----

void SED_EXP_TEL(Model& m) { unbuilt_if(m.sed.CALC_SEDIMENT_TRANSPORT); }
