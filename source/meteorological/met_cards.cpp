// Card values of the meteorological cards and blocks.
#include "meteorological/met_cards.h"

#include <algorithm>
#include <vector>

#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/free_format.h"

namespace {

std::vector<FreeToken> card_tokens(CardStream& cards, std::size_t nvalues, std::string& line) {
  cards.backspace();
  cards.read_line(line);
  std::vector<FreeToken> toks = free_tokens(line);
  for (std::size_t k = 1; k <= nvalues; ++k)
    if (toks.size() <= k || toks[k].empty || toks[k].text.empty())
      DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Missing Card Value");
  return toks;
}

float real_of(const FreeToken& t, const std::string& line) {
  const auto v = t.quoted ? std::nullopt : parse_fortran_real(t.text);
  if (!v) DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Card value is not a number: " + t.text);
  return static_cast<float>(*v);
}

int int_of(const FreeToken& t, const std::string& line) {
  const auto v = t.quoted ? std::nullopt : parse_fortran_int(t.text);
  if (!v || *v < INT32_MIN || *v > INT32_MAX)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Card value is not an integer: " + t.text);
  return static_cast<int>(*v);
}

}  // namespace

float met_card_real(CardStream& cards) {
  std::string line;
  const auto toks = card_tokens(cards, 1, line);
  return real_of(toks[1], line);
}

int met_card_int(CardStream& cards) {
  std::string line;
  const auto toks = card_tokens(cards, 1, line);
  return int_of(toks[1], line);
}

void met_card_frame(Model& m, CardStream& cards) {
  std::string line;
  const auto toks = card_tokens(cards, 1, line);
  m.met.WNDLAGR = toks[1].text.compare(0, 3, "LAG") == 0 ? 1 : 0;
}

void met_card_anemometer(Model& m, CardStream& cards) {
  int status = 0;
  CARD_SCALAR(cards, "m", "m", m.met.METANEMHGT, status);
}

void met_card_ambient(Model& m, CardStream& cards) {
  int status = 0;
  CARD_SCALAR(cards, "mb", "Pa", m.met.PRESAMB, status);
}

void met_card_grid(Model& m, CardStream& cards) {
  std::string line;
  const auto toks = card_tokens(cards, 6, line);
  MET_DEF& t = m.met;
  t.NIWND = int_of(toks[1], line);
  t.NJWND = int_of(toks[2], line);
  t.YWND0 = real_of(toks[3], line);
  t.XWND0 = real_of(toks[4], line);
  t.DYWND = real_of(toks[5], line);
  t.DXWND = real_of(toks[6], line);
}
