// Shared pieces of the sediment card readers.
#include "sediment/sed_cards_lib.h"

#include <cmath>
#include <optional>

#include "input/card_parsers.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

// Cuts or blank-fills s to exactly n characters, so two words compare equal when their first n
// agree; with n = 4, "AB" becomes "AB" and two blanks.
std::string padded(const std::string& s, std::size_t n) {
  std::string t = s.substr(0, n);
  t.resize(n, ' ');
  return t;
}

// The tokens of the current card's line after its keyword.
std::vector<FreeToken> values_of(const CardStream& cards) {
  std::vector<FreeToken> toks = free_tokens(cards.current_line());
  // With the keyword gone, index 0 is the card's first value, which the readers below rely on.
  if (!toks.empty()) toks.erase(toks.begin());
  // A comment ends the values.
  for (std::size_t k = 0; k < toks.size(); ++k)
    if (CARD_IS_COMMENT(toks[k])) {
      toks.resize(k);
      break;
    }
  return toks;
}

}  // namespace

int sed_table_position(const char* const* table, int first, int last, const std::string& word, int nchar, int none) {
  // The lowest matching index wins, so entries that share their first nchar characters resolve to
  // the earlier one.
  for (int k = first; k <= last; ++k) {
    const std::string entry = table[k];
    if (nchar > 0 ? padded(word, nchar) == padded(entry, nchar) : rtrim(word) == entry) return k;
  }
  return none;
}

int sed_card_choice(CardStream& cards, const char* const* table, int first, int last, const std::string& word,
                    int nchar, int none, const std::string& block) {
  // A separate marker is needed because `none` may itself be a table position: with none = 2,
  // entry 2 returns 2 silently, while an unknown word returns 2 after the warning.
  constexpr int NO_MATCH = -1000000;
  const int k = sed_table_position(table, first, last, word, nchar, NO_MATCH);
  if (k != NO_MATCH) return k;
  std::vector<CardChoice> choices;
  for (int j = first; j <= last; ++j) choices.push_back({table[j], j, nchar});
  // The range test keeps a `none` such as -1 from indexing outside the table.
  const std::string kept = card_choice_kept(none >= first && none <= last ? table[none] : "");
  if (block.empty())
    card_unknown_value(cards.CARDNAME, word, card_choices_text(choices), card_where(cards), "", kept);
  else
    card_unknown_value(cards.CARDNAME, word, card_choices_text(choices), "  Found in block: " + block,
                       card_where(cards), kept);
  return none;
}

// Searching backwards from position 0 can match only at the start; an empty lead matches every
// word.
bool sed_word_begins(const std::string& word, const char* lead) { return word.rfind(lead, 0) == 0; }

// Callers read toks[0] or dereference an optional straight after their checks, so this must not
// return.
void sed_card_error(CardStream& cards, const std::string& why, const std::string& block) {
  const std::string line = rtrim(cards.current_line());
  if (block.empty()) DIAG_PRINT_ERROR("Invalid Card Specification: " + line, "  " + why, card_where(cards));
  DIAG_PRINT_ERROR("Invalid Card Specification: " + line, "  " + why, "  Found in block: " + block, card_where(cards));
}

std::string sed_card_word(CardStream& cards, const std::string& block) {
  const std::vector<FreeToken> toks = values_of(cards);
  // The emptiness of the list is tested first because the other tests read toks[0]; a quoted blank
  // word also counts as missing.
  if (toks.empty() || toks[0].empty || toks[0].text.empty()) sed_card_error(cards, FREE_MISSING_VALUE(cards.current_line()), block);
  return toks[0].text;
}

int sed_card_count(CardStream& cards, int lo, int hi, const std::string& block) {
  const std::vector<FreeToken> toks = values_of(cards);
  const std::optional<long long> n = toks.empty() ? std::nullopt : parse_fortran_int(toks[0].text);
  if (!n) sed_card_error(cards, "Missing or unreadable count", block);
  // The range is tested while the count is still a long long, so the cast to int below cannot
  // change its value.
  if (*n < lo || *n > hi)
    sed_card_error(cards, "Count out of range: " + fmt_i0(*n) + " (allowed " + fmt_i0(lo) + " to " + fmt_i0(hi) + ")",
                   block);
  return static_cast<int>(*n);
}

std::vector<float> sed_card_list(CardStream& cards, int n, const std::string& block) {
  const std::vector<FreeToken> toks = values_of(cards);
  std::vector<float> v;
  // Starts at 1 because toks[0] is the count: in "3 0.2 0.3 0.5" the numbers are tokens 1 to 3.
  // Values beyond n are ignored.
  for (int k = 1; k <= n; ++k) {
    const std::optional<float> x =
        static_cast<std::size_t>(k) < toks.size() ? parse_fortran_float(toks[k].text) : std::nullopt;
    if (!x || !std::isfinite(*x))
      sed_card_error(cards, "Expected " + fmt_i0(n) + " numbers after the count; value " + fmt_i0(k) +
                                (static_cast<std::size_t>(k) < toks.size() ? " is not a number" : " is missing"),
                     block);
    v.push_back(*x);
  }
  return v;
}

void sed_card_file_path(CardStream& cards, std::string& file, std::string& path, bool blank_file) {
  const std::vector<FreeToken> toks = values_of(cards);
  // A blank file name passes only if it was quoted, which tells a deliberate blank from an omitted
  // value.
  const bool file_given = toks.size() >= 2 && (!toks[0].text.empty() || (blank_file && toks[0].quoted));
  if (!file_given || toks[1].text.empty())
    sed_card_error(cards, "Expected a file and a dataset path");
  file = toks[0].text;
  path = toks[1].text;
}

void sed_card_check_diameter(CardStream& cards, float d, const std::string& what, const std::string& block) {
  // Written as a test for acceptance, so a NaN fails it and reaches the error.
  if (d > 0.0f && d <= SED_MAX_DIAMETER_MM) return;
  sed_card_error(cards,
                 "Grain diameter out of range: " + rtrim(ld_value(d)) + " mm (" + what + "), allowed above 0 to " +
                     ld_value(SED_MAX_DIAMETER_MM) + " mm",
                 block);
}

std::vector<float> sed_card_fractions(CardStream& cards, const std::vector<float>& v, const std::string& block) {
  float sum = 0.0f;
  for (float x : v) {
    if (x < 0.0f) sed_card_error(cards, "A size-class fraction is negative: " + ld_value(x), block);
    if (x > 100.0f)
      sed_card_error(cards, "A size-class fraction is above 100: " + ld_value(x) + " (fractions or percentages)",
                     block);
    sum += x;
  }
  // Also stops an empty list, and a NaN that passed both range tests, since it makes the sum NaN.
  // The division below therefore has a positive divisor.
  if (!(sum > 0.0f)) sed_card_error(cards, "The size-class fractions sum to 0", block);
  // Fractions that do not sum to 1 (percentages, say) are normalised, with a warning.
  if (std::fabs(sum - 1.0f) > 1.0e-4f) {
    std::string shown = rtrim(ld_real(sum));
    shown.erase(0, shown.find_first_not_of(' '));
    const std::string in_block = block.empty() ? std::string() : "  Found in block: " + block;
    if (in_block.empty())
      DIAG_PRINT_WARNING("The size-class fractions sum to " + shown + ", not 1", card_where(cards),
                         "  They are normalised to sum 1");
    else
      DIAG_PRINT_WARNING("The size-class fractions sum to " + shown + ", not 1", in_block, card_where(cards),
                         "  They are normalised to sum 1");
  }
  std::vector<float> out(v);
  // Runs even within the 1e-4 tolerance, which only silences the warning for rounding: 20, 30, 50
  // become 0.2, 0.3, 0.5.
  for (float& x : out) x /= sum;
  return out;
}

int sed_percentile_of_card(const std::string& card) {
  // The length, "D" plus two digits plus the eight characters of "_DATASET", is checked first so
  // the later indexing stays inside the string. "D05_DATASET" gives 5.
  if (card.size() != 11 || card[0] != 'D' || card.compare(3, 8, "_DATASET") != 0) return -1;
  if (card[1] < '0' || card[1] > '9' || card[2] < '0' || card[2] > '9') return -1;
  return (card[1] - '0') * 10 + (card[2] - '0');
}

int sed_percentile_of_path(const std::string& path) {
  const std::string p = rtrim(path);
  // Guards the unsigned subtraction size() - 2 below. Only the last two characters count, so a
  // path ending in "150" gives 50.
  if (p.size() < 2) return -1;
  const char a = p[p.size() - 2], b = p[p.size() - 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

int sed_percentile_position(const Model& m, CardStream& cards, int p) {
  // The bounds are checked before IPD is indexed, so the -1 of the two functions above becomes 0,
  // which, like a zero entry in IPD, means not accepted.
  const int k = p >= 1 && p <= 99 ? m.sed.IPD[p] : 0;
  if (k > 0) return k;
  std::string list;
  for (int j = 0; j < NPER; ++j) list += (j ? ", " : "") + fmt_i0(IPER[j]);
  // Nothing is returned after this call because it ends the run.
  DIAG_PRINT_ERROR("Invalid percentile dataset card: " + cards.CARDNAME,
                   "  Percentile " + fmt_i0(p) + " is not one of the accepted percentiles", "  " + list,
                   card_where(cards));
}
