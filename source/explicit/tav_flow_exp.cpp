// Choice of the explicit driver by grid type, and the set-up of the two drivers.
#include "explicit/tav_flow_exp.h"

#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_setup.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// The part of a driver's set-up that comes before its grid arrays: the refresh
// cadence, the shared set-up, the start banner, the explicit cards and the scheme.
void setup_before_arrays(Model& m, const EXP_SHARED_SETUP& shared) {
  NUPDATEMOD& u = m.nupdate;
  u.nupdate = 20;
  u.iupdate = 20;
  u.lupdate = true;
  shared.PRESTART(m);
  shared.SIM_START_PRINT(m);
  m.exp.nunit = 10;
  READCARDFILE_EXP(m);
  EXP_UNSUPPORTED_WARNINGS(m);
  PRESTART_EXP(m);
}

// The explicit time loop is not part of the model yet: a run that asks for it stops,
// after its set-up, rather than pretend to have run.
[[noreturn]] void refuse_time_loop() {
  DIAG_PRINT_ERROR("The explicit solver is not available in this version of TAV", "  Use SOLUTION_SCHEME IMPLICIT");
}

}  // namespace

void EXP_UNSUPPORTED_WARNINGS(const Model& m) {
  if (m.hot.HOTOUT) DIAG_PRINT_WARNING("The explicit solver writes no hot-start files", "  Hot-start output is ignored");
  const STAT_DEF& s = m.stat;
  if (s.STATGLOBALON || s.STATFLOWON || s.STATSEDON || s.STATSALON || s.STATWAVEON)
    DIAG_PRINT_WARNING("The explicit solver computes no simulation statistics", "  The statistics cards are ignored");
  if (m.heat.CALC_HEAT)
    DIAG_PRINT_WARNING("The explicit solver computes no water temperature", "  The temperature cards are ignored");
  const STRUCT_DEF& st = m.strc;
  if (st.NUMTIDEGATE + st.NUMWEIR + st.NUMCULVERT + st.NUMRUBMOUND > 0)
    DIAG_PRINT_WARNING("The explicit solver does not step the structures of the structure cards",
                       "  Tide gates, weirs, culverts and rubble mounds of those cards are ignored",
                       "  (the explicit cards STRUCT_RM and STRUCT_CUL define its own)");
}

void TAV_FLOW_EXP_C(Model& m, const EXP_SHARED_SETUP& shared) {
  setup_before_arrays(m, shared);
  INITIALIZE_FLOW_ARRAYS(m);
  PRINT_STATUS(m);
  refuse_time_loop();
}

void TAV_FLOW_EXP_T(Model& m, const EXP_SHARED_SETUP& shared) {
  setup_before_arrays(m, shared);
  INITIALIZE_FLOW_ARRAYS_TEL(m);
  PRINT_STATUS(m);
  refuse_time_loop();
}

void TAV_FLOW_EXP_GRIDTYPE(Model& m, const EXP_SHARED_SETUP& shared) {
  const int igridtype = m.geo.IGRIDTYPE;
  diag_write_screen({(ListDirected() << "igridtype = " << igridtype).str()});
  if (igridtype < 0) return;
  if (igridtype > GRID_TELESCOPING)
    DIAG_PRINT_ERROR("Grid Type not supported by the explicit solver", "Program terminated");
  if (igridtype == GRID_CARTESIAN) {
    diag_write_screen({"      using explicit cartesian grid solver"});
    TAV_FLOW_EXP_C(m, shared);
  } else {
    diag_write_screen({"      using explicit telescoping grid solver"});
    TAV_FLOW_EXP_T(m, shared);
  }
}
