// Settings of the spatial derivatives: defaults and cards.
#include "derivatives/derivatives.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "derivatives/der_lib.h"
#include "input/card_parsers.h"
#include "main/model.h"
#include "utilities/free_format.h"

namespace {

bool one_of(const std::string& card, std::initializer_list<std::string_view> keys) {
  for (auto k : keys)
    if (card == k) return true;
  return false;
}

// The words that select each scheme code on the card, code 1 first.
struct SchemeWords {
  int code;
  std::array<std::string_view, 3> words;
};
constexpr std::array<SchemeWords, 8> SCHEME_WORDS = {{
    {1, {"CBGG", "CELL-BASED_GREEN-GAUSS", "CELL_BASED_GREEN_GAUSS"}},
    {2, {"CBGGCR", "CELL-BASED_GREEN-GAUSS_CELL-RECON", ""}},
    {3, {"CBGGFR", "CELL-BASED_GREEN-GAUSS_FACE-RECON", ""}},
    {4, {"CBGGLR", "CELL-BASED_GREEN-GAUSS_LINEAR", ""}},
    {5, {"NBGG", "NODE-BASED_GREEN-GAUSS", ""}},
    {6, {"CBWLSFS", "CELL-BASED_WEIGHTED-LEAST-SQUARES", ""}},
    {7, {"CBWLSNS", "EXTENDED_CELL-BASED_LEAST-SQUARES", ""}},
    {8, {"CBFD", "CELL-BASED_FINITE-DIFFERENCE", ""}},
}};

bool has_builder(int code) { return code == DER_CBGG || code == DER_CBGGCR || code == DER_CBWLSFS || code == DER_CBFD; }

int scheme_code(const std::string& word) {
  for (const SchemeWords& s : SCHEME_WORDS)
    for (std::string_view w : s.words)
      if (!w.empty() && word == w) return s.code;
  return -1;
}

}  // namespace

void DER_DEFAULT(Model& m) {
  m.der.IDER = DER_CBGGCR;
  m.der.IPOW = 1;
  m.der.ILIM = 0;
}

bool DER_CARDS(Model& m, CardStream& cards) {
  DER_DEF& d = m.der;
  const std::string& key = cards.CARDNAME;
  if (one_of(key, {"SPATIAL_DERIVATIVE_METHOD", "SPATIAL_DERIVATIVE_SCHEME", "SPATIAL_DERIVATIVE",
                   "SPATIAL_DERIVATIVES"})) {
    const std::string word = card_words(cards, 1)[0];
    const int code = scheme_code(word);
    if (code < 0)
      DIAG_PRINT_ERROR("Invalid spatial derivative method or scheme", "  Card: " + key, "  Scheme: " + word);
    if (!has_builder(code))
      DIAG_PRINT_ERROR("Spatial derivative scheme not available: " + word, "  Card: " + key,
                       "  Available schemes: CBGG, CBGGCR, CBWLSFS, CBFD");
    d.IDER = code;
  } else if (key == "INVERSE_DISTANCE_POWER") {
    const std::string word = card_words(cards, 1)[0];
    const std::optional<long long> p = parse_fortran_int(word);
    if (!p) DIAG_PRINT_ERROR("Invalid Card Specification: ", cards.current_line(), "  The power must be an integer");
    d.IPOW = static_cast<int>(std::clamp<long long>(*p, 0, 2));
  } else if (key == "SLOPE_LIMITER") {
    const std::string word = card_words(cards, 1)[0];
    int code = -1;
    for (int c = 0; c < static_cast<int>(ALIM.size()) && code < 0; ++c)
      if (word == ALIM[c]) code = c;
    if (code < 0)
      DIAG_PRINT_ERROR("Invalid slope limiter: " + word, "  Card: " + key,
                       "  Limiters: NONE, MINMOD, VAN_LEER, VAN_ALBADA, MUSCL, BJ, BJV, LCD, LCDV");
    d.ILIM = code;
  } else {
    return false;
  }
  return true;
}
