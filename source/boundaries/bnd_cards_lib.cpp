// Line and value reading of the boundary cards.
#include "boundaries/bnd_cards_lib.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

BndLines::BndLines(CardStream& cards, std::string what, std::initializer_list<std::string_view> ends, bool in_block)
    : cards_(cards), what_(std::move(what)), in_block_(in_block), first_(cards.line_number()) {
  for (std::string_view e : ends) ends_.emplace_back(e);
}

bool BndLines::next(std::string& word) {
  std::string line;
  const std::string began = "  " + what_ + " begun at line " + fmt_i0(first_) + " of the card file";
  while (true) {
    if (!cards_.read_line(line))
      DIAG_PRINT_ERROR("The card file ends inside a boundary " + std::string(in_block_ ? "sub-block" : "block"),
                       began, "  Its end card " + ends_.front() + " is missing");
    if (!card_keyword(line, word)) continue;
    if (std::find(ends_.begin(), ends_.end(), word) != ends_.end()) return false;
    if (bnd_is_comment(word)) continue;
    // The end of the enclosing block (or of the card parameters) before the end card.
    const bool block_end = (in_block_ && word == "BOUNDARY_END") || word == "BOUNDARY_BEGIN";
    if (block_end || word.compare(0, 14, "END_PARAMETERS") == 0)
      DIAG_PRINT_ERROR("Card " + word + " at line " + fmt_i0(cards_.line_number()) + " inside a boundary " +
                           (in_block_ ? "sub-block" : "block"),
                       began, "  Its end card " + ends_.front() + " is missing");
    cards_.CARDNAME = word;
    return true;
  }
}

void BndLines::unknown(const std::string& word, const std::string& hint) const {
  const std::string file = cards_.filename().empty() ? "the card file" : cards_.filename();
  const std::string head = "Unknown card in a boundary " + std::string(in_block_ ? "sub-block" : "block") + ": " + word;
  const std::string where = "  " + what_ + " of " + file;
  const std::string line = "  Line " + fmt_i0(cards_.line_number()) + ": " + trim(cards_.current_line());
  if (hint.empty()) DIAG_PRINT_ERROR(head, where, line);
  DIAG_PRINT_ERROR(head, where, line, hint);
}

bool bnd_is_comment(std::string_view word) { return !word.empty() && (word[0] == '!' || word[0] == '#'); }

std::vector<FreeToken> bnd_tokens(const CardStream& cards) { return free_tokens(cards.current_line()); }

void bnd_bad_card(const CardStream& cards, const std::string& why) {
  DIAG_PRINT_ERROR("Invalid Card Specification: ", rtrim(cards.current_line()),
                   "  Line " + fmt_i0(cards.line_number()) + " of the card file: " + why);
}

namespace {

const FreeToken& value_token(const CardStream& cards, const std::vector<FreeToken>& toks, std::size_t k) {
  if (toks.size() <= k || toks[k].empty || toks[k].text.empty() || (!toks[k].quoted && bnd_is_comment(toks[k].text)))
    bnd_bad_card(cards, FREE_MISSING_VALUE(cards.current_line()));
  return toks[k];
}

}  // namespace

int bnd_int(const CardStream& cards, std::size_t k) {
  const auto toks = bnd_tokens(cards);
  const FreeToken& t = value_token(cards, toks, k);
  const auto v = t.quoted ? std::nullopt : parse_fortran_int(t.text);
  if (!v || *v < INT_MIN || *v > INT_MAX) bnd_bad_card(cards, "Card value is not an integer: " + t.text);
  return static_cast<int>(*v);
}

float bnd_real(const CardStream& cards, std::size_t k) {
  const auto toks = bnd_tokens(cards);
  const FreeToken& t = value_token(cards, toks, k);
  const auto v = t.quoted ? std::nullopt : parse_fortran_real(t.text);
  if (!v) bnd_bad_card(cards, "Card value is not a number: " + t.text);
  if (!(std::fabs(*v) <= FLT_MAX))
    bnd_bad_card(cards, std::string("Card value is ") + card_number_fault(*v) + ": " + t.text);
  return static_cast<float>(*v);
}

std::string bnd_text(const CardStream& cards, std::size_t k) {
  const auto toks = bnd_tokens(cards);
  return value_token(cards, toks, k).text;
}

float bnd_direction(const CardStream& cards) {
  const float d = bnd_real(cards, 1);
  const auto toks = bnd_tokens(cards);
  if (toks.size() > 2 && !toks[2].empty && !(bnd_is_comment(toks[2].text) && !toks[2].quoted)) {
    const std::string u = lower(toks[2].text);
    if (u != "deg" && u != "degree" && u != "degrees")
      bnd_bad_card(cards, "Directions are given in degrees, not " + toks[2].text);
  }
  return d;
}

float bnd_grid_direction(float gridangle, float d) {
  float x = 90.0f - gridangle - d;
  if (x < 0.0f)
    x += 360.0f;
  else if (x > 360.0f)
    x -= 360.0f;
  return x;
}

int bnd_int_limited(const CardStream& cards, std::size_t k, int lo, int hi) {
  return card_limit(cards, bnd_int(cards, k), lo, hi);
}

float bnd_real_limited(const CardStream& cards, std::size_t k, float lo, float hi) {
  return card_limit(cards, bnd_real(cards, k), lo, hi);
}
