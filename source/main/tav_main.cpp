// Program entry: the command line, the start-up banner and the run of the run mode.
#include "main/tav_main.h"

#include <iostream>
#include <memory>

#if defined(__SSE__) || defined(__x86_64__)
#include <pmmintrin.h>
#include <xmmintrin.h>
#endif

#include "explicit/tav_flow_exp.h"
#include "main/banners.h"
#include "main/bed_table.h"
#include "main/get_com_arg.h"
#include "main/prestart.h"
#include "main/tav_flow.h"
#include "model/model.h"
#include "output/out_files.h"
#include "stacking/solution_scheme.h"
#include "steering/steering.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "waves/wave.h"

void set_flush_to_zero() {
#if defined(__SSE__) || defined(__x86_64__)
  _MM_SET_FLUSH_ZERO_MODE(_MM_FLUSH_ZERO_ON);
  _MM_SET_DENORMALS_ZERO_MODE(_MM_DENORMALS_ZERO_ON);
#elif defined(__aarch64__)
  unsigned long fpcr = 0;
  asm volatile("mrs %0, fpcr" : "=r"(fpcr));
  fpcr |= 1ul << 24;  // FZ
  asm volatile("msr fpcr, %0" : : "r"(fpcr));
#endif
}

namespace {

void run_mode(Model& m, const std::vector<std::string>& args, std::istream& console);

}  // namespace

void MAIN__(Model& m, const std::vector<std::string>& args, std::istream& console) {
  // The set-up writes nothing, the diagnostic file included, until it knows every file
  // of the run and has checked every input; a run it stops leaves every file as it was.
  RUN_FILES_HOLD(m);
  try {
    run_mode(m, args, console);
  } catch (...) {
    RUN_FILES_STOPPED(m);
    throw;
  }
}

namespace {

void run_mode(Model& m, const std::vector<std::string>& args, std::istream& console) {
  TAV_DEF& t = m.tav;
  t.VERSION = 5.0f;
  t.REVISION = 2;
  t.RELEASEFLAG = true;
  t.BUILDDATE = "02/23/2017";
  STEERING_DEFAULT(m);
  GET_COM_ARG(m, args, console);
  PRINT_HEADER(m);

  if (t.noptset == RUNMODE_WAVE_ALONE) {
    // The wave model alone, between the start and end banners; it writes its own lines
    // to the diagnostic file, held open while it runs.
    SIM_START_PRINT(m);
    m.time.SIM_TIME_SEC = 0.0;
    m.time.SIM_TIME_SEC_SP = 0.0f;
    m.hot.COLD_START = true;
    {
      DiagFileHold hold;
      TAV_WAVE(m);
      RUN_FILES_START(m);
    }
    SIM_END_PRINT(m);
    return;
  }

  SOLUTION_SCHEME_OPTION(m);
  if (t.nfsch != 0 && t.nfsch != 1)
    diag_write_screen({(ListDirected() << "error in determnining flow mode (EXP or IMP)").str()});
  diag_write_screen({(ListDirected() << "solution scheme option nfsch = " << t.nfsch).str()});
  if (RUNS_IMPLICIT_STEP(t)) {
    TAV_FLOW(m);
  } else {
    TAV_FLOW_EXP_GRIDTYPE(m, EXP_SHARED_SETUP{PRESTART, SIM_START_PRINT, SIM_END_PRINT});
  }
  BED_DIST_TABLE(m);
}

}  // namespace

int tav_main(int argc, char** argv) {
  set_flush_to_zero();
  const std::vector<std::string> args(argv + 1, argv + argc);
  auto m = std::make_unique<Model>();
  MAIN__(*m, args, std::cin);
  return 0;
}
