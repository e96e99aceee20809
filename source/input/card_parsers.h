// Parsers of card values: each steps the card stream back to the line of the current
// card and reads its values again from that line alone. A value missing from the line
// is never taken from the next one.
#pragma once

#include <cfloat>
#include <climits>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "input/card_stream.h"
#include "utilities/free_format.h"

// True when `card` is one of `names` (a card and its aliases).
inline bool CARD_IS_ONE_OF(std::string_view card, std::initializer_list<std::string_view> names) {
  for (std::string_view n : names)
    if (card == n) return true;
  return false;
}

// A word that begins a comment ("!" or "#", not inside quotes).
inline bool CARD_IS_COMMENT(const FreeToken& t) {
  return !t.quoted && !t.text.empty() && (t.text[0] == '!' || t.text[0] == '#');
}

// A number with an optional unit, converted to the component's internal unit. A bare
// number (or one followed by a "!" or "#" comment) is in `defunit`; a two-word unit
// ("deg C", "cu m/s") is the third and fourth token. A missing or unreadable number,
// -9999 without a unit, and a value that is not finite in single precision (before or
// after the conversion) stop the run with "Invalid Card Specification: ".
// Status is 0 on return.
void CARD_SCALAR(CardStream& cards, std::string_view defunit, std::string_view intunit, float& value, int& status);

// Checked plain values of a card, for every card reader. Each reads the first value
// after the keyword from the card's own line; a missing value, one that is not a
// number of the kind asked for, one that is not finite in single precision, and one
// outside [lo, hi] stop the run with "Invalid Card Specification: " and the card's line.
float CARD_REAL(CardStream& cards, float lo = -FLT_MAX, float hi = FLT_MAX);
int CARD_INT(CardStream& cards, int lo = INT_MIN, int hi = INT_MAX);
// The most iterations, sweeps or cycles any count card may ask for.
constexpr int CARD_MAX_ITERATIONS = 10000;
// A count card: an integer in [lo, CARD_MAX_ITERATIONS].
inline int CARD_COUNT(CardStream& cards, int lo = 0) { return CARD_INT(cards, lo, CARD_MAX_ITERATIONS); }

// Checks of a value a reader took from the current card by other means: a value that
// is not finite or lies outside [lo, hi] stops the run as above, naming the card. A
// value converted from the card's unit is shown with the unit it was converted to.
void card_check_finite(CardStream& cards, double value);
void card_check_range(CardStream& cards, double value, double lo, double hi, std::string_view unit = {});

// A value of the current card that its setting keeps within [lo, hi]: one outside is
// taken as the nearer bound, with a warning naming the card and its line.
int card_limit(const CardStream& cards, int value, int lo, int hi);
float card_limit(const CardStream& cards, float value, float lo, float hi);

// A unit given on the current card: one the unit table does not know, or one that
// does not convert to `to`, stops the run naming the card and its line.
void card_check_units(CardStream& cards, std::string_view from, std::string_view to);

// What is wrong with a number that a single-precision value cannot hold: "beyond single
// precision" for a finite value too large, "not a finite number" for an infinity or NaN.
const char* card_number_fault(double value);

// Where the current card stands, for a message line: "  Card: <name>, line <n> of
// <file>" (the file left out for a stream without a name).
std::string card_where(const CardStream& cards);

// One choice of a word card. A word names it when its first `nlead` characters are
// those of `name`, both blank-padded to that length (nlead 0: the whole word, trailing
// blanks ignored); letter case counts unless the reader asks otherwise.
struct CardChoice {
  std::string_view name;  // the choice as written on a card
  int value;              // the setting it gives
  int nlead = 0;          // the leading characters that decide
};

// The warning for a value word that names none of a card's choices:
// "Unknown value on card <card>: <word>", "  Allowed: <allowed>", where the card stands
// (`where`, and `where2` when not empty) and what the run goes on with (`kept`).
void card_unknown_value(const std::string& card, const std::string& word, const std::string& allowed,
                        const std::string& where, const std::string& where2, const std::string& kept);

// The choices as the "Allowed" text of that warning: the names, and which of their
// leading characters decide.
std::string card_choices_text(const std::vector<CardChoice>& choices);

// The first of `choices` that `word` names (in either case with `any_case`); null
// when it names none.
const CardChoice* card_choice_find(const std::string& word, const std::vector<CardChoice>& choices,
                                   bool any_case = false);
// The last line of that warning: "  Taken as: <taken>", or, with `taken` empty,
// "  The setting is left as it was".
std::string card_choice_kept(std::string_view taken);

// The value of the first of `choices` that `word` names (in either case with
// `any_case`). A word that names none of them is warned of, naming the card, its line,
// the choices and what the run goes on with, and gives `other`: the choice named
// `taken` that the card gives for any other word or, with `taken` empty, the setting
// as it was.
int CARD_CHOICE(const CardStream& cards, const std::string& word, const std::vector<CardChoice>& choices, int other,
                std::string_view taken = {}, bool any_case = false);
// The same for a card whose name and place (a message line) the reader gives, such
// as a card inside a block.
int CARD_CHOICE_AT(const std::string& card, const std::string& where, const std::string& word,
                   const std::vector<CardChoice>& choices, int other, std::string_view taken = {},
                   bool any_case = false);

// "ON"/"OFF" switch. Status 0 on success, -1 when the line holds no value (warning,
// the switch keeps its value), -2 when the value is neither ON nor OFF (warning).
void CARD_BOOLEAN(CardStream& cards, bool& flag, int& status);

// A dataset: a file and a path inside it. A token without an extension is a path in
// `deffile`; a file with extension "h5" takes the path from the next token (`path`
// keeps the caller's default when none is given); other files have no path. A file
// not found as given is looked for in the card file's directory `dir`.
void CARD_DATASET(CardStream& cards, const std::string& deffile, const std::string& dir, std::string& file,
                  std::string& path);

// A calendar date and time of day written after the keyword as YYYY-MM-DD HH:MM:SS.
void CARD_DATETIME(CardStream& cards, int& year, int& month, int& day, int& hour, int& minute, int& second);

// A boundary-id file and the id of one boundary string in it: "h5" files name the
// string by a dataset path ending in "#n" or "(n)", "2dm" and "bid" files by the id.
void CARD_BID(CardStream& cards, const std::string& dir, std::string& file, std::string& path, int& id);

// The keyword of a card record as the card loop reads it: the first token of the
// line; false for a blank record.
bool card_keyword(std::string_view line, std::string& word);

// A card-loop comment: a keyword that begins with "!", "#" or "*".
inline bool card_is_comment_word(std::string_view word) {
  return !word.empty() && (word[0] == '!' || word[0] == '#' || word[0] == '*');
}

// The records of a card file as the card loop takes them, for every pass that reads
// the cards beside it (the coupling pre-read, the solution-scheme pass, the card loop
// itself): each record up to one whose keyword begins with "END_PARAMETERS", or to the
// end of the file, whatever the number of lines; blank and comment records are passed
// over. A block runs from a card ending in "_BEGIN" to the card that closes it, one
// ending in "_END" or the word "END", the blocks inside it counted; its lines are read
// by the reader that knows its begin card, and a pass none of whose readers knows it
// passes over them with skip_block(), so that no pass takes a line inside a block
// (a sub-block's GRID_FILE, say) for a card of the file.
class CardRecords {
 public:
  explicit CardRecords(CardStream& cards) : cards_(cards) {}
  // The next record: true with its keyword in CARDNAME; false at the end of the cards,
  // the stream then standing after the "END_PARAMETERS" record or at the end of the file.
  bool next();
  // When the record last given begins a block that is closed before the end of the
  // cards, and no reader has read beyond it, passes over the block up to and with its
  // closing card and returns true; otherwise leaves the stream where it stands and
  // returns false (a begin card without its end is a card like any other).
  bool skip_block();

 private:
  CardStream& cards_;
  std::string word_;  // keyword of the record last given
  int line_ = 0;      // its line
};

// The values of the current card as words, read again from its own line: at least
// `nvalues` of them, else the run stops with "Invalid Card Specification: ".
std::vector<std::string> card_words(CardStream& cards, std::size_t nvalues);

// A file named on a card: the name as given when that file exists, otherwise, for a
// relative name, the name in the card file's directory `dir`.
std::string resolve_card_file(const std::string& dir, const std::string& name);

// The lines of a card block after its begin card (the line last read), read up to one
// of its end cards whatever the block's length. next() gives the card word of the next
// line that is neither blank nor a comment ("!" or "#") in CARDNAME, and false once the
// end card is read. The end of the card file, or END_PARAMETERS, before the end card
// stops the run naming the block and the line of its begin card; so does a word the
// block's reader does not take that begins or ends another block (ending in "_BEGIN"
// or "_END"), passed to unknown(), which skips any other word.
class CardBlock {
 public:
  CardBlock(CardStream& cards, std::initializer_list<std::string_view> ends);
  bool next();
  void unknown();

 private:
  [[noreturn]] void unended(const std::string& reached) const;
  CardStream& cards_;
  std::vector<std::string> ends_;
  std::string begin_;
  int line_;
};
