// Salinity boundaries: the salinity strings built from the open boundary strings of the
// flow, their values in time and their terms in the salinity system.
#include <string>
#include <vector>

#include "model/model.h"
#include "salinity/salinity.h"
#include "schemes/scalar_strings.h"
#include "structures/structures.h"

namespace {

const ScalarStringTexts SAL_TEXTS = {
    {"Sal_Times", "Salinity", "Salinity must be specified at multi-wse boundary conditions", "salinity",
     {SAL_MIN_PPT, SAL_MAX_PPT, "ppt"}},
    "Salinity string ",
    "Problem determining the salinity boundary conditions",
    "  The value of the nearest end of the series is held"};

}  // namespace

void SAL_BC_INIT(Model& m) {
  SAL_DEF& s = m.sal;
  // Records of boundary blocks on the cards give way to the flow's strings. The
  // interval card sets the salinity interval of explicit runs.
  std::vector<std::string> unused;
  for (const std::string& c : s.SALUNUSED)
    if (RUNS_IMPLICIT_STEP(m.tav) || c != "SALINITY_CALC_INTERVAL") unused.push_back(c);
  SCALAR_WARN_UNUSED_CARDS("salinity", unused);
  SCALAR_STRINGS_FROM_FLOW(m, s.SAL_STR, s.NSALSTR, SAL_TEXTS, [&](auto&&... a) { SAL_BND_CHK(m, a...); });
}

void SAL_BND_CHK(Model& m, const std::string& file, const std::string& path, const std::string& label, int ncells,
                 const Array1<int>& cells, const Array1<int>& faces, int& count) {
  SCALAR_STRING_FILL(m.sal.SAL_STR, SAL_MEMBERS, SAL_TEXTS, file, path, label, ncells, cells, faces, count);
}

void BNDSALEVAL(Model& m) { SCALAR_STRINGS_EVAL(m.time.SIM_TIME_HOURS, m.sal.SAL_STR, SAL_MEMBERS, SAL_TEXTS); }

void BOUND_SAL(Model& m) {
  SAL_DEF& s = m.sal;
  SCALAR_BOUND_WETDRY(m, s.SAL, s.SUSAL0);
  SCALAR_STRINGS_BOUND(m, s.SAL_STR, SAL_MEMBERS, s.SAL, s.SUSAL0);
  STRUCT_SAL(m);
}
