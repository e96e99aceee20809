// Water temperature: cards, set-up, summary, initial field and the step.
#include <algorithm>

#include "input/card_parsers.h"
#include "model/model.h"
#include "model/out_def.h"
#include "schemes/scalar_strings.h"
#include "temperature/temperature.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

const ScalarFillTexts HEAT_FILL = {
    "Temperature initial condition scatterset not found: ", "  Check TAV-Flow card: TEMPERATURE_IC_ASCII",
    "Found temperature initial condition measurement point outside of computational grid",
    "Temperature Initial Condition", "          iteration  Residual", {HEAT_MIN_C, HEAT_MAX_C, "deg C"}};

// A temperature boundary block: its lines are consumed up to its end card. Its own
// cards (which have no effect) pass silently, any other card is warned of as inside the
// block; a card that begins or ends another block, END_PARAMETERS or the end of the
// file before the end card stops the run naming the block and the line it begins at.
void heat_boundary_block(CardStream& cards) {
  CardBlock block(cards, {"HEAT_BOUNDARY_END", "END"});
  while (block.next()) {
    const std::string& key = cards.CARDNAME;
    if (CARD_IS_ONE_OF(key, {"HEAT_CURVE", "TEMPERATURE_CURVE", "HEAT_FILE_CURVE", "TEMPERATURE_FILE_CURVE",
                             "HEAT_CONSTANT", "TEMPERATURE_CONSTANT"}))
      continue;
    block.unknown();
    DIAG_PRINT_WARNING("Invalid Card: " + key + " in a temperature boundary block", card_where(cards),
                       "  The card is passed over; the block ends at HEAT_BOUNDARY_END");
  }
}

ScalarFields heat_fields(Model& m) {
  HEAT_DEF& h = m.heat;
  return {&h.HEAT, &h.HEAT1, &h.HEAT2, &h.HEATDX, &h.HEATDY, &h.SUHEAT0, &h.RSHEAT, &h.TEMPHEAT};
}

ScalarStart heat_start(const HEAT_DEF& h) {
  return {h.HEAT_IC_METHOD, h.WATER_HEAT, h.HEAT_IC_FILE, h.HEAT_IC_PATH,
          "Check path for temperature initial concentration dataset"};
}

const ScalarSummaryTexts HEAT_SUMMARY = {"Temperature Transfer:      OFF", "Temperature Transfer:      ON",
                                         "  Initial Water Temperature    ", "  Temperature Max Iterations:  "};

}  // namespace

void HEAT_DEFAULT(Model& m) { m.heat = HEAT_DEF{}; }

bool HEAT_CARDS(Model& m, CardStream& cards) {
  HEAT_DEF& h = m.heat;
  const std::string& key = cards.CARDNAME;
  int status = 0;
  if (key == "WATER_HEAT") {
    CARD_SCALAR(cards, "c", "c", h.WATER_HEAT, status);
    card_check_range(cards, h.WATER_HEAT, HEAT_MIN_C, HEAT_MAX_C);
    m.flow.TEMPW = h.WATER_HEAT;
  } else if (key == "HEAT_SCHMIDT_NUMBER") {
    h.HEAT_SCHMIDT_NUMBER = SCALAR_SCHMIDT_CARD(cards);
  } else if (key == "HEAT_OUT_TIMES_LIST") {
    m.out.OUTLIST(OUT_GROUP_TEMP).SERIES = CARD_INT(cards, 0, OUT_NSERIES);
  } else if (CARD_IS_ONE_OF(key, {"CALC_HEAT", "CALC_TEMPERATURE"})) {
    // The switch leaves the initial-condition method as the cards before it set it.
    CARD_BOOLEAN(cards, h.CALC_HEAT, status);
  } else if (CARD_IS_ONE_OF(key, {"HEAT_MAX_ITERATIONS", "HEAT_MAX_ITER", "TEMPERATURE_MAX_ITER"})) {
    h.HEAT_MAX_ITERATIONS = CARD_COUNT(cards);
  } else if (CARD_IS_ONE_OF(key, {"HEAT_IC_CONSTANT", "HEAT_IC"})) {
    CARD_SCALAR(cards, "c", "c", h.WATER_HEAT, status);
    card_check_range(cards, h.WATER_HEAT, HEAT_MIN_C, HEAT_MAX_C);
    h.HEAT_IC_METHOD = 1;
  } else if (CARD_IS_ONE_OF(key, {"HEAT_IC_DATASET", "TEMPERATURE_IC_DATASET"})) {
    CARD_DATASET(cards, m.geo.GRDFILE, m.tav.FLOWPATH, h.HEAT_IC_FILE, h.HEAT_IC_PATH);
    h.HEAT_IC_METHOD = 2;
  } else if (CARD_IS_ONE_OF(key, {"HEAT_IC_ASCII", "HEAT_IC_SCATTERSET", "TEMPERATURE_IC_ASCII"})) {
    h.HEAT_IC_ASCII = resolve_card_file(m.tav.FLOWPATH, card_words(cards, 1)[0]);
    h.HEAT_IC_METHOD = 3;
  } else if (CARD_IS_ONE_OF(key, {"HEAT_CELLSTRING", "TEMPERATURE_CELLSTRING"})) {
    h.HEATUNUSED.push_back(key);
  } else if (CARD_IS_ONE_OF(key, {"HEAT_BOUNDARY_BEGIN", "TEMPERATURE_BEGIN"})) {
    h.HEATUNUSED.push_back(key);  // before the block's lines replace the card name
    heat_boundary_block(cards);
  } else if (key == "TEMPERATURE_CALC_INTERVAL") {
    CARD_REAL(cards);
    h.HEATUNUSED.push_back(key);
  } else {
    return false;
  }
  return true;
}

void HEAT_PRINT(Model& m) {
  const HEAT_DEF& h = m.heat;
  SCALAR_PRINT(h.CALC_HEAT, HEAT_SUMMARY, heat_start(h), h.HEAT_IC_ASCII, h.HEAT_MAX_ITERATIONS);
}

void HEAT_INIT(Model& m) {
  HEAT_DEF& h = m.heat;
  HEAT_BC_INIT(m);
  SCALAR_INIT(m, heat_fields(m), heat_start(h), h.HEAT_STR, HEAT_MEMBERS, [&] { HEAT_LAPLACE(m); });
  READ_HEAT_SOLAR(m);
}

void HEAT_LAPLACE(Model& m) {
  HEAT_DEF& h = m.heat;
  auto strings_now = [&] {
    BNDHEATEVAL(m);
    return SCALAR_STRING_VIEWS(h.HEAT_STR, HEAT_MEMBERS);
  };
  SCALAR_SCATTER_FILL(m, HEAT_FILL, h.HEAT_IC_ASCII, h.HEAT_MAX_ITERATIONS, h.HEAT_TOLERANCE, strings_now,
                      h.HEATOBSPTS, h.NHEATOBS, h.HEAT, h.RSHEAT);
}

void COEFFSOURCESINK_HEAT(Model& m, CoefFunction coef) {
  HEAT_DEF& h = m.heat;
  SCALAR_COEFFSOURCESINK(m, coef, h.HEAT_SCHMIDT_NUMBER, h.HEAT1, h.HEAT2, h.SUHEAT0);
}

void HEAT_IMP(Model& m) {
  HEAT_DEF& h = m.heat;
  BNDHEATEVAL(m);
  HEATDATAINTERPOL(m);
  COEFFSOURCESINK_HEAT(m, SCALAR_COEF_FUNCTION(m.flow.ADVECTION_SCHEME_CODE));
  HEATFLUXSRC(m);
  BOUND_HEAT(m);
  // A loop that runs to its limit reports one iteration more.
  SCALAR_ITERATE(m, {" Temperature: iteration     residual", "temperature", heat_fields(m), h.HEAT_MAX_ITERATIONS,
                     h.HEAT_TOLERANCE, true});
  HEAT_STEP_STAT(m);
}

void HEAT_STEP_STAT(Model& m) { SCALAR_STEP_STAT(m, m.heat.HEAT, "   Avg Temp=", ", Max Temp(", ", Min Temp("); }
