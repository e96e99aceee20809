// Card value parsers.
#include "input/card_parsers.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <vector>

#include "boundaries/bndpath2id.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"
#include "utilities/free_format.h"
#include "utilities/unitconv_lib.h"

namespace {

// CARD_SCALAR compares against this after narrowing the card value to float. Floats near 9999 lie
// about 0.001 apart, so its tolerance of 1e-5 amounts to equality: -9999.0001 narrows to the
// marker, -9998.99 does not.
constexpr float MISSING_VALUE = -9999.0f;

// The line of the current card, read again; the stream stands after it as before.
std::string reread_line(CardStream& cards) {
  // Works only while the card's own line is the last one read, so a parser must run before
  // anything else advances the stream. Since the position is restored, it can be called again
  // later, as card_check_units does to quote the line in a message.
  cards.backspace();
  std::string line;
  cards.read_line(line);
  return line;
}

// The keyword of a line for messages: its first token, or the card loop's word.
std::string keyword_of(const std::vector<FreeToken>& toks, const CardStream& cards) {
  return toks.empty() || toks[0].text.empty() ? cards.CARDNAME : toks[0].text;
}

// Token 0 is the keyword, so k = 1 asks for the first value. A token may be in the list and still
// be flagged empty, which counts as absent; callers that cannot use a zero-length text test
// text.empty() as well.
bool has_token(const std::vector<FreeToken>& toks, std::size_t k) { return toks.size() > k && !toks[k].empty; }

// A leading slash or backslash, or a colon as second character ("C:..."), keeps resolve_card_file
// from putting the card directory in front.
bool is_absolute(const std::string& name) {
  return !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
}

// The [[noreturn]] on these helpers holds only as long as DIAG_PRINT_ERROR does not return.
// Callers depend on it: CARD_REAL and CARD_INT dereference their optional right after the test
// that ends here.
[[noreturn]] void missing_value(const std::string& line, const std::string& why) {
  DIAG_PRINT_ERROR("Invalid Card Specification: ", line, why);
}
[[noreturn]] void missing_value(const std::string& line) { missing_value(line, "  " + FREE_MISSING_VALUE(line)); }
[[noreturn]] void missing_value(const std::string& line, const std::string& why, const std::string& where) {
  DIAG_PRINT_ERROR("Invalid Card Specification: ", line, why, where);
}

// `value` is the text to show, `v` only selects the wording. After a unit conversion that
// overflows, CARD_SCALAR passes the finite number from before it, so the message says "beyond
// single precision".
[[noreturn]] void not_finite(const CardStream& cards, const std::string& line, const std::string& value,
                             double v) {
  DIAG_PRINT_ERROR("Invalid Card Specification: ", line,
                   std::string("  Card value is ") + card_number_fault(v) + ": " + value, card_where(cards));
}

// The bounds come as text so that one side can be left open: "0" with an empty upper bound gives
// "0 or more".
[[noreturn]] void out_of_range(const CardStream& cards, const std::string& line, const std::string& value,
                               const std::string& lo, const std::string& hi) {
  // An empty bound is no bound.
  const std::string allowed = hi.empty() ? lo + " or more" : lo.empty() ? hi + " or less" : lo + " to " + hi;
  DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Card value out of range: " + value,
                   "  Allowed: " + allowed, card_where(cards));
}

// A bound for the range message; empty for the end of single precision.
std::string bound(double b) { return std::fabs(b) >= FLT_MAX ? std::string() : ld_value(b); }

// Column past the keyword of a raw card line.
std::size_t keyword_end(const std::string& line) {
  // For "  TIME, 5" this returns 6, the column of the comma. Starting the search for a date or
  // time mark here keeps a "-" or ":" inside the keyword from being taken for it.
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',') ++i;
  return i;
}

// An unsigned integer written in the columns [first, first + width) of a fixed field;
// blanks count for nothing, a field of blanks only holds no number.
bool column_int(const std::string& field, std::size_t first, std::size_t width, int& out) {
  // Blanks are dropped wherever they stand, so " 7" gives 7 and "1 2" gives 12. A sign is refused
  // like any other non-digit, hence the result is never negative, and `out` is untouched on
  // failure. The widths used here are at most 4, which keeps std::stoi from overflowing.
  std::string digits;
  for (std::size_t k = first; k < first + width && k < field.size(); ++k) {
    const char c = field[k];
    if (c == ' ') continue;
    if (c < '0' || c > '9') return false;
    digits.push_back(c);
  }
  if (digits.empty()) return false;
  out = std::stoi(digits);
  return true;
}

// The 37 columns that begin `lead` characters before the first `mark` after the
// keyword; empty when there is no such mark or the field would reach into the keyword.
std::string marked_field(const std::string& line, char mark, std::size_t lead) {
  // In "START 2020-01-05" the keyword ends at column 5 and the first "-" is at 10; with a lead of
  // 4 the field begins at 6, on the first digit of the year.
  const std::size_t kend = keyword_end(line);
  const std::size_t p = line.find(mark, kend);
  if (p == std::string::npos || p < kend + lead) return {};
  // A digit just before the field makes it wider than its columns (a year of five
  // digits), which they would read cut short.
  if (p > kend + lead && std::isdigit(static_cast<unsigned char>(line[p - lead - 1]))) return {};
  // Padding gives every field the same length, so a line that stops early shows blanks in the
  // missing columns and column_int reports no number there.
  std::string field = line.substr(p - lead, 37);
  field.resize(37, ' ');
  return field;
}

}  // namespace

// A name that exists as written wins over the same name under `dir`. The two are joined without a
// separator, so `dir` has to end in one. The result may not exist; callers test that themselves.
std::string resolve_card_file(const std::string& dir, const std::string& name) {
  if (file_exists(name) || is_absolute(name)) return name;
  return rtrim(dir) + name;
}

// True guarantees a word of at least one character, which lets CardBlock::next look at word[0]. On
// false `word` keeps its former content.
bool card_keyword(std::string_view line, std::string& word) {
  const std::vector<FreeToken> toks = free_tokens(line);
  if (toks.empty() || toks[0].text.empty()) return false;
  word = toks[0].text;
  return true;
}

// Word 0 of the result is the first value, not the keyword. The list holds everything after the
// keyword, so it can be longer than `nvalues`; only the first `nvalues` words are required to be
// present.
std::vector<std::string> card_words(CardStream& cards, std::size_t nvalues) {
  const std::string line = reread_line(cards);
  const std::vector<FreeToken> toks = free_tokens(line);
  std::vector<std::string> words;
  for (std::size_t k = 1; k < toks.size(); ++k) words.push_back(toks[k].text);
  for (std::size_t k = 0; k < nvalues; ++k)
    if (!has_token(toks, k + 1)) missing_value(line);
  return words;
}

// Reads a number with an optional unit and returns it in `intunit`; without a unit on the card,
// `defunit` applies. Each failure ends in an error call, so a normal return has status 0, and
// `value` is assigned last, after the checks.
void CARD_SCALAR(CardStream& cards, std::string_view defunit, std::string_view intunit, float& value, int& status) {
  const std::string line = reread_line(cards);
  const std::vector<FreeToken> toks = free_tokens(line);
  // Stays empty both when the value is absent and when it does not parse, so one test below
  // handles the two cases.
  std::optional<double> number;
  if (has_token(toks, 1)) number = parse_fortran_real(toks[1].text);

  // Units: the third token, with a fourth one for two-word units; a comment there
  // means no unit.
  std::string units;
  if (has_token(toks, 2) && !CARD_IS_COMMENT(toks[2])) {
    units = toks[2].text;
    if (has_token(toks, 3) && !CARD_IS_COMMENT(toks[3])) units += " " + toks[3].text;
  }
  // -9999 is the missing-value marker; written without a unit it counts as missing. A
  // value missing or unreadable ("nan", "inf", a word) names the card and its line.
  if (!number || (units.empty() && std::fabs(static_cast<float>(*number) - MISSING_VALUE) < 1e-5f))
    missing_value(line, "  " + FREE_MISSING_VALUE(line), card_where(cards));
  // Tested on the double as read: 1e39 is an ordinary double but has no finite float.
  if (std::fabs(*number) > FLT_MAX) not_finite(cards, line, toks[1].text, *number);

  float v = static_cast<float>(*number);
  status = 0;
  if (units.empty()) units = std::string(defunit);
  // Must come before the conversion, so that an unknown or mismatched unit stops with its own
  // message instead of changing v.
  card_check_units(cards, units, intunit);
  UNITCONV_SCAL(units, intunit, v);
  // The value read is finite: only the conversion can have carried it beyond.
  if (!std::isfinite(v)) not_finite(cards, line, toks[1].text + " " + units, *number);
  value = v;
}

float CARD_REAL(CardStream& cards, float lo, float hi) {
  const std::string line = reread_line(cards);
  const std::vector<FreeToken> toks = free_tokens(line);
  if (!has_token(toks, 1) || toks[1].text.empty()) missing_value(line);
  // A quoted token is text even if it holds digits, so '5' in quotes is refused as not a number.
  const auto v = toks[1].quoted ? std::nullopt : parse_fortran_real(toks[1].text);
  if (!v) missing_value(line, "  Card value is not a number: " + toks[1].text);
  if (std::fabs(*v) > FLT_MAX) not_finite(cards, line, toks[1].text, *v);
  // The limits are floats, so the value is narrowed before comparing. With lo = 0.1f, about
  // 0.1000000015, the double 0.1 would fall just below the limit, whereas as a float it equals it
  // and passes.
  const float f = static_cast<float>(*v);
  if (f < lo || f > hi) out_of_range(cards, line, toks[1].text, bound(lo), bound(hi));
  return f;
}

int CARD_INT(CardStream& cards, int lo, int hi) {
  const std::string line = reread_line(cards);
  const std::vector<FreeToken> toks = free_tokens(line);
  if (!has_token(toks, 1) || toks[1].text.empty()) missing_value(line);
  const auto v = toks[1].quoted ? std::nullopt : parse_fortran_int(toks[1].text);
  if (!v) missing_value(line, "  Card value is not an integer: " + toks[1].text);
  // The range test precedes the cast: once the value lies between two ints, the cast cannot change
  // it.
  if (*v < lo || *v > hi) out_of_range(cards, line, toks[1].text, fmt_i0(lo), fmt_i0(hi));
  return static_cast<int>(*v);
}

// Meant for a value already found faulty; it does not test the size, so any finite argument is
// described as beyond single precision.
const char* card_number_fault(double value) {
  return std::isfinite(value) ? "beyond single precision" : "not a finite number";
}

std::string card_where(const CardStream& cards) {
  std::string s = "  Card: " + cards.CARDNAME + ", line " + fmt_i0(cards.line_number());
  if (!cards.filename().empty()) s += " of " + cards.filename();
  return s;
}

// Warns and lets the run go on, which is why `kept` has to tell the user what is used instead. An
// empty `where2` gets its own call so that no blank line is passed to the message.
void card_unknown_value(const std::string& card, const std::string& word, const std::string& allowed,
                        const std::string& where, const std::string& where2, const std::string& kept) {
  const std::string head = "Unknown value on card " + card + ": " + rtrim(word);
  if (where2.empty())
    DIAG_PRINT_WARNING(head, "  Allowed: " + allowed, where, kept);
  else
    DIAG_PRINT_WARNING(head, "  Allowed: " + allowed, where, where2, kept);
}

// An nlead of 0 means the whole word is compared, a positive one that only that many leading
// letters count. The text ends plainly if no choice has leads, with one count if all share it, and
// otherwise with the list of leads.
std::string card_choices_text(const std::vector<CardChoice>& choices) {
  std::string text;
  std::vector<std::string> leads;
  bool same = true;
  for (std::size_t k = 0; k < choices.size(); ++k) {
    const CardChoice& c = choices[k];
    text += std::string(k > 0 ? ", " : "") + std::string(c.name);
    if (c.nlead > 0) leads.emplace_back(c.name.substr(0, static_cast<std::size_t>(c.nlead)));
    same = same && c.nlead == choices.front().nlead;
  }
  if (leads.empty()) return text;
  if (same) return text + " (the first " + fmt_i0(choices.front().nlead) + " letters decide)";
  // Some choices by their whole word, others by their leading letters.
  std::string begins;
  // Three leads ABC, DEF and GHI become "ABC, DEF or GHI".
  for (std::size_t k = 0; k < leads.size(); ++k)
    begins += (k == 0 ? "" : k + 1 == leads.size() ? " or " : ", ") + leads[k];
  return text + " (any word beginning " + begins + " is that choice)";
}

// The first match in list order wins, so a choice with a short lead hides later ones beginning the
// same way. The pointer refers into `choices` and is valid only as long as that vector is; null
// means no match.
const CardChoice* card_choice_find(const std::string& word, const std::vector<CardChoice>& choices, bool any_case) {
  const std::string w = any_case ? upper(word) : word;
  // Padding makes a short word differ from a longer lead: with three letters "IM" becomes "IM "
  // and does not match "IMP". A name shorter than its count likewise demands the word's end: "ON"
  // with a count of 3 refuses "ONE".
  const auto padded = [](std::string_view s, std::size_t n) {
    std::string t(s.substr(0, n));
    t.resize(n, ' ');
    return t;
  };
  for (const CardChoice& c : choices) {
    const std::string name = any_case ? upper(c.name) : std::string(c.name);
    const std::size_t n = static_cast<std::size_t>(c.nlead);
    if (n > 0 ? padded(w, n) == padded(name, n) : rtrim(w) == name) return &c;
  }
  return nullptr;
}

// `taken` describes the fallback value for the user; an empty one says that the caller keeps its
// current setting.
std::string card_choice_kept(std::string_view taken) {
  return taken.empty() ? std::string("  The setting is left as it was") : "  Taken as: " + std::string(taken);
}

// An unknown word is no error here: `other` is returned after a warning, so `other` and `taken`
// must describe the same fallback.
int CARD_CHOICE_AT(const std::string& card, const std::string& where, const std::string& word,
                   const std::vector<CardChoice>& choices, int other, std::string_view taken, bool any_case) {
  if (const CardChoice* c = card_choice_find(word, choices, any_case)) return c->value;
  card_unknown_value(card, word, card_choices_text(choices) + (any_case ? ", in either case" : ""), where, "",
                     card_choice_kept(taken));
  return other;
}

int CARD_CHOICE(const CardStream& cards, const std::string& word, const std::vector<CardChoice>& choices, int other,
                std::string_view taken, bool any_case) {
  return CARD_CHOICE_AT(cards.CARDNAME, card_where(cards), word, choices, other, taken, any_case);
}

// The first code from UNITCODES must agree on both sides for a conversion, and a nonzero third
// code marks an unknown unit. The codes are compared only if the target unit is known. The card
// line is read again only when a message needs it.
void card_check_units(CardStream& cards, std::string_view from, std::string_view to) {
  int cf = 0, jf = 0, sf = 0, ct = 0, jt = 0, st = 0;
  UNITCODES(from, cf, jf, sf);
  UNITCODES(to, ct, jt, st);
  if (sf != 0)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", reread_line(cards), "  Unknown unit: " + rtrim(from),
                     card_where(cards));
  if (st == 0 && cf != ct)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", reread_line(cards),
                     "  Unit " + rtrim(from) + " does not convert to " + rtrim(to), card_where(cards));
}

void card_check_finite(CardStream& cards, double value) {
  // Both tests are needed: a NaN compares false with FLT_MAX, while 1e39 is finite as a double.
  if (!std::isfinite(value) || std::fabs(value) > FLT_MAX)
    not_finite(cards, reread_line(cards), ld_value(value), value);
}

void card_check_range(CardStream& cards, double value, double lo, double hi, std::string_view unit) {
  // Done first so that a NaN, which fails every comparison, is reported as not finite rather than
  // as out of range. Both limits are inclusive, and `value` must be in the unit the limits are
  // given in.
  card_check_finite(cards, value);
  if (value >= lo && value <= hi) return;
  const std::string u = unit.empty() ? std::string() : " " + std::string(unit);
  // The unit after the bound the range text ends with ("0 to 12000 m", "0 m or more").
  std::string from = bound(lo), to = bound(hi);
  (to.empty() ? from : to) += u;
  out_of_range(cards, reread_line(cards), ld_value(value) + u, from, to);
}

namespace {

// Clamps with a warning where card_check_range stops with an error; a value within the limits
// passes silently. `lo` must not exceed `hi`, or the result is `hi` whatever the value. The stream
// is const here, so the message uses current_line() instead of reading the line again.
template <class T>
T limited(const CardStream& cards, T v, T lo, T hi) {
  const T x = std::min(std::max(v, lo), hi);
  if (x != v)
    DIAG_PRINT_WARNING("Card value out of range: " + ld_value(v) + ", taken as " + ld_value(x),
                       "  Allowed: " + ld_value(lo) + " to " + ld_value(hi), "  " + rtrim(cards.current_line()),
                       card_where(cards));
  return x;
}

}  // namespace

int card_limit(const CardStream& cards, int value, int lo, int hi) { return limited(cards, value, lo, hi); }
float card_limit(const CardStream& cards, float value, float lo, float hi) { return limited(cards, value, lo, hi); }

// `flag` changes only for a recognised word; otherwise it keeps the caller's default and `status`
// comes back negative.
void CARD_BOOLEAN(CardStream& cards, bool& flag, int& status) {
  status = 0;
  const std::string line = reread_line(cards);
  FreeReader rd(line);
  std::string keyword, value;
  // A card takes its value from its own line only.
  if (!rd.read(keyword) || !rd.read(value)) {
    status = -1;
    DIAG_PRINT_WARNING("Could not read TAV-Flow Control file card: ", keyword.empty() ? cards.CARDNAME : keyword);
    value.clear();
  }
  UPPERCASE(value);
  // Only the leading letters are compared, after conversion to upper case, so "on" and "ONE" both
  // switch on.
  if (value.compare(0, 2, "ON") == 0) {
    flag = true;
  } else if (value.compare(0, 3, "OFF") == 0) {
    flag = false;
  } else {
    status = -2;
    DIAG_PRINT_WARNING("Invalid value for card: ", keyword.empty() ? cards.CARDNAME : keyword,
                       "  Value must be either ON or OFF");
  }
}

// The card takes either a dataset path alone, which refers to `deffile`, or a file name, followed
// by a path when it is an h5 file.
void CARD_DATASET(CardStream& cards, const std::string& deffile, const std::string& dir, std::string& file,
                  std::string& path) {
  const std::string line = reread_line(cards);
  const std::vector<FreeToken> toks = free_tokens(line);
  const std::string keyword = keyword_of(toks, cards);
  if (!has_token(toks, 1) || toks[1].text.empty()) {
    if (!free_slash_word(line).empty()) DIAG_PRINT_ERROR("Could not read dataset card: ", keyword, "  " + FREE_MISSING_VALUE(line));
    DIAG_PRINT_ERROR("Could not read dataset card: ", keyword);
  }
  const std::string token = toks[1].text;

  std::string fdir, fname, fext;
  FILEPARTS(token, fdir, fname, fext);
  // A token without an extension is a dataset path in the default file.
  if (fext.empty()) {
    // This form neither resolves nor checks `deffile`; whether it exists is left to the caller.
    path = token;
    file = deffile;
    return;
  }
  if (fext.compare(0, 2, "h5") == 0) {
    // If no path is given, `path` keeps what the caller put there. Cards beginning with
    // INITIAL_STARTUP_FILE may omit it without a warning.
    if (has_token(toks, 2)) {
      path = toks[2].text;
    } else if (keyword.compare(0, 20, "INITIAL_STARTUP_FILE") != 0) {
      DIAG_PRINT_WARNING("Path not specified for dataset card: ", keyword);
    }
  }
  file = resolve_card_file(dir, token);
  if (!file_exists(file)) DIAG_PRINT_ERROR("Could not find file: ", file);
}

// Date and time are both required, seconds included. The six outputs are assigned together at the
// end, so none is changed by a card that fails.
void CARD_DATETIME(CardStream& cards, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  const std::string line = reread_line(cards);

  // Date in the columns YYYY-MM-DD around the first "-" after the keyword.
  const std::string date = marked_field(line, '-', 4);
  int y = 0, mo = 0, d = 0;
  // The month is confined to 1 to 12 before days_in_month is asked about it. Blank-padded parts
  // are accepted: "2020- 1- 5" reads as 5 January 2020.
  if (date.empty() || !column_int(date, 0, 4, y) || !column_int(date, 5, 2, mo) || !column_int(date, 8, 2, d) ||
      mo < 1 || mo > 12 || d < 1 || d > 31)
    DIAG_PRINT_ERROR("Could not read date: ", line, card_where(cards));
  // A day the month does not have is no date ("31 February" is not 3 March).
  if (d > days_in_month(y, mo))
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line,
                     "  No such date: " + date.substr(0, 10) + " (month " + fmt_i0(mo) + " of " + fmt_i0(y) +
                         " has " + fmt_i0(days_in_month(y, mo)) + " days)",
                     card_where(cards));

  // Time of day in the columns HH:MM:SS around the first ":" after the keyword.
  const std::string time = marked_field(line, ':', 2);
  int h = 0, mi = 0, s = 0;
  // Only upper limits are needed, because column_int cannot return a negative number.
  if (time.empty() || !column_int(time, 0, 2, h) || !column_int(time, 3, 2, mi) || !column_int(time, 6, 2, s) ||
      h > 23 || mi > 59 || s > 59)
    DIAG_PRINT_ERROR("Could not read date: ", time.empty() ? line : time, card_where(cards));

  year = y;
  month = mo;
  day = d;
  hour = h;
  minute = mi;
  second = s;
}

void CARD_BID(CardStream& cards, const std::string& dir, std::string& file, std::string& path, int& id) {
  const std::string line = reread_line(cards);
  const std::vector<FreeToken> toks = free_tokens(line);
  if (!has_token(toks, 1) || toks[1].text.empty()) missing_value(line);

  file = resolve_card_file(dir, toks[1].text);
  if (!file_exists(file)) DIAG_PRINT_ERROR("Could not find Boundary ID file: ", file);

  const std::string third = has_token(toks, 2) ? toks[2].text : std::string();
  // Lower-cased so that "H5" and "h5" are treated alike.
  const std::string ext = lower(FILEEXT(file));
  if (ext != "h5" && ext != "2dm" && ext != "bid")
    DIAG_PRINT_ERROR("Unsupported Boundary ID File type: ", file, "  File must be *.h5, *.2dm, or *.bid");
  // Tested after the extension, so an unsupported file type is reported even on a card that also
  // lacks the id.
  if (third.empty()) missing_value(line);
  path = third;

  // An h5 file names the string by its dataset path, the others by the id itself.
  if (ext == "h5") {
    if (!BNDPATH2ID(path, id)) missing_value(line, "  Boundary string id must be an integer");
  } else {
    // The reader gets just this one token, so it cannot go on to a later word of the line. toks[2]
    // exists because `third` was found non-empty above.
    FreeReader rd(std::vector<FreeToken>{toks[2]});
    int v = 0;
    if (!rd.read(v)) missing_value(line, "  Boundary string id must be an integer");
    id = v;
  }
}

namespace {

// The length test comes first because the subtraction is unsigned and would wrap for a word
// shorter than the tail.
bool ends_with(std::string_view word, std::string_view tail) {
  return word.size() >= tail.size() && word.compare(word.size() - tail.size(), tail.size(), tail) == 0;
}

// Compares the first 14 characters only, so a longer word with this beginning ends the cards too.
bool ends_cards(std::string_view word) { return word.compare(0, 14, "END_PARAMETERS") == 0; }

}  // namespace

bool CardRecords::next() {
  std::string line;
  while (cards_.read_line(line)) {
    if (!card_keyword(line, word_) || card_is_comment_word(word_)) continue;
    if (ends_cards(word_)) break;
    // Line number and CARDNAME are recorded together with the stream just past the card, the
    // position the value parsers start from.
    line_ = cards_.line_number();
    cards_.CARDNAME = word_;
    return true;
  }
  // Zero means no current card and makes skip_block refuse until next() succeeds again.
  line_ = 0;
  return false;
}

// Skips a whole block that nobody handled. It acts only if the stream still stands at the card
// next() returned; once a handler has read further lines, the numbers differ and nothing is
// skipped.
bool CardRecords::skip_block() {
  if (line_ == 0 || cards_.line_number() != line_ || !ends_with(word_, "_BEGIN")) return false;
  std::string line, word;
  // Begin and end words are counted, not paired by name: A_BEGIN, B_BEGIN, B_END, A_END takes the
  // depth through 1, 2, 1, 0 and stops at the last.
  for (int depth = 1; cards_.read_line(line);) {
    if (!card_keyword(line, word) || card_is_comment_word(word)) continue;
    if (ends_cards(word)) break;
    if (ends_with(word, "_BEGIN")) ++depth;
    if ((ends_with(word, "_END") || word == "END") && --depth == 0) return true;
  }
  // No end was found, so the stream goes back to the opening card; otherwise the cards passed
  // during the search would be lost.
  cards_.seek_line(line_);
  return false;
}

// Construct it while the begin card is still the current line: its number and keyword are kept
// here for the message about a missing end.
CardBlock::CardBlock(CardStream& cards, std::initializer_list<std::string_view> ends)
    : cards_(cards), line_(cards.line_number()) {
  for (std::string_view e : ends) ends_.emplace_back(e);
  if (!card_keyword(cards.current_line(), begin_)) begin_ = "block";
}

bool CardBlock::next() {
  std::string line, word;
  while (true) {
    // unended() must not return, since after a failed read there is no line to go on with.
    if (!cards_.read_line(line)) unended("The card file ends before it");
    if (!card_keyword(line, word) || word[0] == '!' || word[0] == '#') continue;
    // End words must match exactly and in the same case. They are tested before the general end of
    // the cards and before CARDNAME is set, so an end card never becomes the current card.
    if (std::find(ends_.begin(), ends_.end(), word) != ends_.end()) return false;
    if (word.compare(0, 14, "END_PARAMETERS") == 0) unended("Line " + fmt_i0(cards_.line_number()) + ": " + word);
    cards_.CARDNAME = word;
    return true;
  }
}

// For a keyword the block's handler does not know. An ordinary word passes without effect, but a
// begin or end word means that another block was reached before this one closed, which is an
// error.
void CardBlock::unknown() {
  const std::string& w = cards_.CARDNAME;
  if (ends_with(w, "_BEGIN") || ends_with(w, "_END")) unended("Line " + fmt_i0(cards_.line_number()) + ": " + w);
}

// With the end words A_END and END, the message names "A_END or END", next to where the block
// began and what was met instead.
void CardBlock::unended(const std::string& reached) const {
  std::string ends;
  for (const std::string& e : ends_) ends += (ends.empty() ? "" : " or ") + e;
  DIAG_PRINT_ERROR("Block " + begin_ + " without its end card",
                   "  The block begins at line " + fmt_i0(line_) + " of the card file " + cards_.filename(),
                   "  " + reached, "  End card: " + ends);
}
