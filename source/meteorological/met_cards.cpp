// Card values of the meteorological cards and blocks.
#include "meteorological/met_cards.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

// The stream steps back so that the card's own line is read again and split into tokens. Token 0
// is the card word, so value k sits at toks[k] and a card of six values needs at least seven
// tokens. A missing or empty value stops the run here, before a caller indexes it.
std::vector<FreeToken> card_tokens(CardStream& cards, std::size_t nvalues, std::string& line) {
  cards.backspace();
  cards.read_line(line);
  std::vector<FreeToken> toks = free_tokens(line);
  for (std::size_t k = 1; k <= nvalues; ++k)
    if (toks.size() <= k || toks[k].empty || toks[k].text.empty())
      DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  " + FREE_MISSING_VALUE(line));
  return toks;
}

float real_of(const FreeToken& t, const std::string& line) {
  const auto v = t.quoted ? std::nullopt : parse_fortran_real(t.text);
  if (!v) DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Card value is not a number: " + t.text);
  // The magnitude is tested before the narrowing to float, so a card value of 1e39 stops the run
  // with its line shown instead of turning into infinity.
  if (std::fabs(*v) > FLT_MAX)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line,
                     std::string("  Card value is ") + card_number_fault(*v) + ": " + t.text);
  return static_cast<float>(*v);
}

int int_of(const FreeToken& t, const std::string& line) {
  const auto v = t.quoted ? std::nullopt : parse_fortran_int(t.text);
  // The limits are tested before the cast, so a value such as 3000000000 is refused rather than
  // wrapped into another int.
  if (!v || *v < INT32_MIN || *v > INT32_MAX)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Card value is not an integer: " + t.text);
  return static_cast<int>(*v);
}

}  // namespace

float met_card_real(CardStream& cards, float lo, float hi) { return CARD_REAL(cards, lo, hi); }

int met_card_int(CardStream& cards) { return CARD_INT(cards); }

std::string met_card_place(const CardStream& cards) {
  std::string s = cards.CARDNAME + " at line " + fmt_i0(cards.line_number());
  if (!cards.filename().empty()) s += " of " + cards.filename();
  return s;
}

void met_card_frame(Model& m, CardStream& cards) {
  std::string line;
  const auto toks = card_tokens(cards, 1, line);
  // The first three letters decide; any other word is the Eulerian frame.
  m.met.WNDLAGR = CARD_CHOICE(cards, toks[1].text, {{"LAGRANGIAN", 1, 3}, {"EULERIAN", 0, 3}}, 0, "EULERIAN");
}

// The lower test is written as !(z > 0) so that a NaN is refused together with zero and negative
// heights; the upper limit itself still passes.
float met_card_height(CardStream& cards) {
  float z = 0.0f;
  int status = 0;
  CARD_SCALAR(cards, "m", "m", z, status);
  // The height correction takes the logarithm of the height.
  if (!(z > 0.0f) || z > MET_MAX_ANEMOMETER_HEIGHT)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", rtrim(cards.current_line()),
                     "  Card value out of range: " + ld_value(z) + " m",
                     "  Allowed: more than 0 to " + ld_value(MET_MAX_ANEMOMETER_HEIGHT) + " m", card_where(cards));
  return z;
}

void met_card_anemometer(Model& m, CardStream& cards) { m.met.METANEMHGT = met_card_height(cards); }

void met_card_ambient(Model& m, CardStream& cards) {
  int status = 0;
  float p = 0.0f;
  CARD_SCALAR(cards, "mb", "Pa", p, status);
  // The limits are in Pa and apply to the converted value: a card of 1013.25 mb is compared as
  // about 101325. PRESAMB is set only after the check.
  card_check_range(cards, p, m.met.PRESMIN, m.met.PRESMAX);
  m.met.PRESAMB = p;
}

void met_card_grid(Model& m, CardStream& cards) {
  std::string line;
  const auto toks = card_tokens(cards, 6, line);
  MET_DEF& t = m.met;
  // The card order is row quantity before column quantity: NIWND then NJWND, YWND0 then XWND0,
  // DYWND then DXWND. Reading the pairs the other way round would transpose the field grid.
  t.NIWND = int_of(toks[1], line);
  t.NJWND = int_of(toks[2], line);
  t.YWND0 = real_of(toks[3], line);
  t.XWND0 = real_of(toks[4], line);
  t.DYWND = real_of(toks[5], line);
  t.DXWND = real_of(toks[6], line);
}
