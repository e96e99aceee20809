// Salinity transport: cards, set-up, summary, initial field and the step.
#include "salinity/salinity.h"

#include <algorithm>

#include "input/card_parsers.h"
#include "model/model.h"
#include "model/out_def.h"
#include "schemes/scalar_strings.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// The first value of the current card, read again from its line: a word or name.
std::string card_text(CardStream& cards) { return card_words(cards, 1)[0]; }

const ScalarFillTexts SAL_FILL = {"Salinity initial condition scatterset not found: ",
                                  "  Check TAV-Flow card: SALINITY_IC_ASCII",
                                  "Found salinity initial condition measurement point outside of computational grid",
                                  "Salinity Initial Condition", "          Iteration    Residual",
                                  {SAL_MIN_PPT, SAL_MAX_PPT, "ppt"}};

// A salinity of a card: finite and within the range of water, else the run stops
// naming the card.
float salinity_card(CardStream& cards) {
  float v = 0.0f;
  int status = 0;
  CARD_SCALAR(cards, "ppt", "ppt", v, status);
  card_check_range(cards, v, SAL_MIN_PPT, SAL_MAX_PPT);
  return v;
}

ScalarFields sal_fields(Model& m) {
  SAL_DEF& s = m.sal;
  return {&s.SAL, &s.SAL1, &s.SAL2, &s.DSALX, &s.DSALY, &s.SUSAL0, &s.RSSAL, &s.TEMPSAL};
}

ScalarStart sal_start(const SAL_DEF& s) {
  return {s.SALICTYPE, s.SALIC, s.SALICFILE, s.SALICPATH, "Check path for salinity initial concentration dataset"};
}

const ScalarSummaryTexts SAL_SUMMARY = {"Salinity Transport:             OFF", "Salinity Transport:             ON",
                                        "  Initial Salinity:     ", "  Salinity Max Iterations:     "};

}  // namespace

void SAL_DEFAULT(Model& m) { m.sal = SAL_DEF{}; }

bool SAL_CARDS(Model& m, CardStream& cards) {
  SAL_DEF& s = m.sal;
  const std::string& key = cards.CARDNAME;
  int status = 0;
  if (key == "WATER_SALINITY") {
    s.SALIC = salinity_card(cards);
    m.flow.SALW = s.SALIC;
  } else if (key == "SALINITY_SCHMIDT_NUMBER") {
    s.SCHMIDTSAL = SCALAR_SCHMIDT_CARD(cards);
  } else if (key == "SALT_OUT_TIMES_LIST") {
    m.out.OUTLIST(OUT_GROUP_SALT).SERIES = CARD_INT(cards, 0, OUT_NSERIES);
  } else if (key == "CALC_SALINITY") {
    CARD_BOOLEAN(cards, s.SALTRANS, status);
  } else if (CARD_IS_ONE_OF(key, {"SALINITY_MAX_ITERATIONS", "SALINITY_MAX_ITER"})) {
    s.SALMAXITER = CARD_COUNT(cards);
  } else if (CARD_IS_ONE_OF(key, {"SALINITY_IC_CONSTANT", "SALINITY_IC"})) {
    s.SALIC = salinity_card(cards);
    s.SALICTYPE = 1;
  } else if (key == "SALINITY_IC_DATASET") {
    CARD_DATASET(cards, m.geo.GRDFILE, m.tav.FLOWPATH, s.SALICFILE, s.SALICPATH);
    s.SALICTYPE = 2;
  } else if (CARD_IS_ONE_OF(key, {"SALINITY_IC_ASCII", "SALINITY_IC_SCATTERSET"})) {
    s.SALSCATFILE = resolve_card_file(m.tav.FLOWPATH, card_text(cards));
    s.SALICTYPE = 3;
  } else if (key == "SALINITY_CELLSTRING") {
    s.SALDRVPATH.push_back(card_text(cards));
    s.SALUNUSED.push_back(key);
  } else if (key == "SALINITY_BOUNDARY_BEGIN") {
    s.SALUNUSED.push_back(key);  // before the block's lines replace the card name
    SAL_BND_BLOCK(m, cards);
  } else if (key == "SALINITY_CALC_INTERVAL") {
    CARD_REAL(cards);
    s.SALUNUSED.push_back(key);
  } else {
    return false;
  }
  return true;
}

void SALSTR_RESIZE(Model& m) {
  SAL_DEF& s = m.sal;
  ++s.NSALSTR;
  s.SAL_STR.resize(s.NSALSTR);
  s.SAL_STR(s.NSALSTR) = SAL_STR_RECORD{};
}

void SAL_BND_BLOCK(Model& m, CardStream& cards) {
  SALSTR_RESIZE(m);
  SAL_STR_RECORD& r = m.sal.SAL_STR(m.sal.NSALSTR);
  // Read to the block's end card: another card is warned of as inside the block, and a
  // card that begins or ends another block, END_PARAMETERS or the end of the file before
  // the end card stops the run naming the block and the line it begins at.
  CardBlock block(cards, {"SALINITY_BOUNDARY_END", "SALT_BOUNDARY_END", "END"});
  while (block.next()) {
    const std::string& key = cards.CARDNAME;
    if (key == "SALINITY_CURVE") {
      CARD_DATASET(cards, "", m.tav.FLOWPATH, r.SALFILE, r.SALPATH);
    } else if (key == "SALINITY_CONSTANT") {
      r.SALBND = CARD_REAL(cards, SAL_MIN_PPT, SAL_MAX_PPT);
    } else {
      block.unknown();
      DIAG_PRINT_WARNING("Invalid Card: " + key + " in a salinity boundary block", card_where(cards),
                         "  The card is passed over; the block ends at SALINITY_BOUNDARY_END");
    }
  }
}

void SAL_INIT(Model& m) {
  SAL_DEF& s = m.sal;
  SAL_BC_INIT(m);
  SCALAR_INIT(m, sal_fields(m), sal_start(s), s.SAL_STR, SAL_MEMBERS, [&] { SAL_LAPLACE(m); });
}

void SAL_PRINT(Model& m) {
  const SAL_DEF& s = m.sal;
  SCALAR_PRINT(s.SALTRANS, SAL_SUMMARY, sal_start(s), s.SALSCATFILE, s.SALMAXITER);
}

void SAL_LAPLACE(Model& m) {
  SAL_DEF& s = m.sal;
  auto strings_now = [&] {
    BNDSALEVAL(m);
    return SCALAR_STRING_VIEWS(s.SAL_STR, SAL_MEMBERS);
  };
  SCALAR_SCATTER_FILL(m, SAL_FILL, s.SALSCATFILE, s.SALMAXITER, s.SALTOL, strings_now, s.SALOBSPTS, s.NSALOBS, s.SAL,
                      s.RSSAL);
}

void COEFFSOURCESINK_SAL(Model& m, CoefFunction coef) {
  SAL_DEF& s = m.sal;
  SCALAR_COEFFSOURCESINK(m, coef, s.SCHMIDTSAL, s.SAL1, s.SAL2, s.SUSAL0);
}

void SAL_IMP(Model& m) {
  SAL_DEF& s = m.sal;
  BNDSALEVAL(m);
  COEFFSOURCESINK_SAL(m, SCALAR_COEF_FUNCTION(m.flow.ADVECTION_SCHEME_CODE));
  BOUND_SAL(m);
  SCALAR_ITERATE(m, {" Salinity: iteration     residual", "salinity", sal_fields(m), s.SALMAXITER, s.SALTOL, false});
  SAL_STEP_STAT(m);
}

void SAL_STEP_STAT(Model& m) { SCALAR_STEP_STAT(m, m.sal.SAL, "   salavg=", ", salmax(", ", salmin("); }
