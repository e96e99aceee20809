// Temperature boundaries: the temperature strings built from the open boundary strings
// of the flow, their values in time and their terms in the temperature system.
#include "model/model.h"
#include "schemes/scalar_strings.h"
#include "structures/structures.h"
#include "temperature/temperature.h"

namespace {

// The set-up, the filling and the evaluation of the strings share these texts; the limits are
// those HEAT_CARDS puts on constant temperatures.
const ScalarStringTexts HEAT_TEXTS = {
    {"Temp_Times", "Temperature", "Heat must be specified at multi-wse boundary conditions", "temperature",
     {HEAT_MIN_C, HEAT_MAX_C, "deg C"}},
    "Temperature string ",
    "Problem determining the temperature boundary conditions",
    "  The value of the nearest end of the series is held"};

}  // namespace

void HEAT_BC_INIT(Model& m) {
  HEAT_DEF& h = m.heat;
  // HEAT_CARDS adds a name at each occurrence, so a repeated card is listed more than once.
  SCALAR_WARN_UNUSED_CARDS("temperature", h.HEATUNUSED);
  // The lambda binds the model, which the shared code does not pass on. HEAT_INIT runs this before
  // SCALAR_INIT, which takes HEAT_STR.
  SCALAR_STRINGS_FROM_FLOW(m, h.HEAT_STR, h.NHEATSTR, HEAT_TEXTS, [&](auto&&... a) { HEAT_BND_CHK(m, a...); });
}

void HEAT_BND_CHK(Model& m, const std::string& file, const std::string& path, const std::string& label, int ncells,
                  const Array1<int>& cells, const Array1<int>& faces, int& count) {
  SCALAR_STRING_FILL(m.heat.HEAT_STR, HEAT_MEMBERS, HEAT_TEXTS, file, path, label, ncells, cells, faces, count);
}

// HEAT_LAPLACE also calls this, before it takes its views of the strings.
void BNDHEATEVAL(Model& m) { SCALAR_STRINGS_EVAL(m.time.SIM_TIME_HOURS, m.heat.HEAT_STR, HEAT_MEMBERS, HEAT_TEXTS); }

// HEAT_IMP calls this once SUHEAT0 holds the surface exchange and BNDHEATEVAL has set HEATBND.
void BOUND_HEAT(Model& m) {
  HEAT_DEF& h = m.heat;
  SCALAR_BOUND_WETDRY(m, h.HEAT, h.SUHEAT0);
  SCALAR_STRINGS_BOUND(m, h.HEAT_STR, HEAT_MEMBERS, h.HEAT, h.SUHEAT0);
  STRUCT_SCALAR(m);
}
