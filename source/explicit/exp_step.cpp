// The update routines of one explicit step as far as the model has them: the momentum
// step of telescoping grids stops the run, the routines of other inputs do nothing
// without them, and a case with such an input is refused when its set-up ends. The
// flow step is in exp_flow_step.cpp and exp_derivatives.cpp.
#include "explicit/exp_step.h"

#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"

namespace {

[[noreturn]] void flow_step_unavailable() {
  DIAG_PRINT_ERROR("The explicit flow step is not available in this version of TAV",
                   "  (telescoping grids: the momentum step is not built)",
                   "  Use SOLUTION_SCHEME IMPLICIT, or SIMULATION_DURATION 0 for the set-up alone");
}

// A routine reached with an input the set-up refusal should have stopped.
void unbuilt_if(bool has_input) {
  if (has_input) flow_step_unavailable();
}

bool wabc_records(const Model& m) {
  const EXP_BNDCOND_DEF& x = m.expbnd;
  return x.SWABC.size() + x.TWABC.size() + x.MWABC.size() > 0;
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
  if (wabc_records(m)) inputs.push_back("  Set-up correction along the water-level strings (wind or wave forcing)");
  if (m.sed.CALC_SEDIMENT_TRANSPORT && m.geo.IGRIDTYPE != GRID_CARTESIAN)
    inputs.push_back("  Sediment transport on a telescoping grid (CALC_SEDIMENT_TRANSPORT)");
  if (e.st_on || e.isedform == 5)
    inputs.push_back(std::string("  Sediment formulation ") + formulation_name(e.isedform) + " (SED_TRAN_FORMULATION)");
  if (inputs.empty()) return;
  inputs.insert(inputs.begin(), "The explicit step of these inputs is not available in this version of TAV:");
  diag_print_error_block(inputs);
}

// ---- Routines of inputs the set-up refuses: nothing without their input ----

void UPDATE_WABC(Model& m) { unbuilt_if(wabc_records(m)); }
void UPDATE_SEDTRANS(Model& m) { unbuilt_if(m.exp.st_on); }
void SED_EXP_TEL(Model& m) { unbuilt_if(m.sed.CALC_SEDIMENT_TRANSPORT); }

// ---- The telescoping momentum step, not built yet ----

void UPDATE_ADVECTION_TEL(Model&) { flow_step_unavailable(); }
void UPDATE_ADVECTION_TEL_REG(Model&) { flow_step_unavailable(); }
void UPDATE_MOMENTUM_TEL(Model&) { flow_step_unavailable(); }
void UPDATE_MOMENTUM_TEL_REG(Model&) { flow_step_unavailable(); }
