// Free-format values of structure cards over several lines, and the lines of a block.
#include "structures/struct_read.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

#include "input/card_parsers.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"

namespace {

// Turns card lines into checked values and walks the cards of a block. StructBlock::next reads
// lines until it has a card word, and record() then builds a StructRecord on that same current
// line. The record hands out tokens one at a time and pulls further lines from the shared
// CardStream when its own run out, so the block carries on after the last line the record took.
// Errors on either side end in DIAG_PRINT_ERROR with the place in the card file.
bool is_end_of_cards(const FreeToken& t) { return !t.quoted && t.text.compare(0, 14, "END_PARAMETERS") == 0; }

// The tokens of a line up to a comment word.
std::vector<FreeToken> value_tokens(std::string_view line) {
  std::vector<FreeToken> toks = free_tokens(line);
  // Without a comment word c is the end, and the erase removes nothing.
  const auto c = std::find_if(toks.begin(), toks.end(), CARD_IS_COMMENT);
  toks.erase(c, toks.end());
  return toks;
}

// "line 12 of case.tavcards": the line the card file was last read at.
std::string line_ref_of(const CardStream& cards) {
  std::string dir, name, ext;
  FILEPARTS(cards.filename(), dir, name, ext);
  std::string where = "line " + std::to_string(cards.line_number());
  if (!name.empty()) where += " of " + rtrim(name) + (ext.empty() ? "" : "." + rtrim(ext));
  return where;
}

std::string line_of(const CardStream& cards) { return "  At " + line_ref_of(cards); }

}  // namespace

std::string struct_num(float v) {
  char buf[32];
  // to_chars writes no terminating zero, so the string is cut at r.ptr.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// ---- StructRecord ----------------------------------------------------------------------

StructRecord::StructRecord(CardStream& cards, std::string context, const std::vector<std::string_view>* stop)
    : cards_(cards), context_(std::move(context)), stop_(stop), toks_(value_tokens(cards.current_line())) {
  // An empty line leaves pos_ at 0, equal to the token count, so the first next() reads on at
  // once.
  pos_ = toks_.empty() ? 0 : 1;  // past the card word
}

std::string StructRecord::line_ref() const { return line_of(cards_); }

// Declared noreturn, and callers rely on it: integer() and real() dereference the parsed value
// right after a failed check would have come here.
void StructRecord::fail(const std::string& why) const { DIAG_PRINT_ERROR(context_, "  " + why, line_ref()); }

const FreeToken& StructRecord::next(const std::string& what) {
  while (pos_ >= toks_.size()) {
    const std::string count = expected_ > 0 ? "  Expected " + std::to_string(expected_) + " values (" + what_ +
                                                  "), found " + std::to_string(found_)
                                            : "  Expected the value: " + what;
    std::string line;
    if (!cards_.read_line(line)) DIAG_PRINT_ERROR(context_, "  The card file ends inside its values", count, line_ref());
    toks_ = value_tokens(line);
    pos_ = 0;
    // A blank or comment line leaves no tokens, so the loop condition holds again and another line
    // is read.
    if (toks_.empty()) continue;
    if (is_end_of_cards(toks_[0]))
      DIAG_PRINT_ERROR(context_, "  The cards end (END_PARAMETERS) inside its values", count, line_ref());
    // Only the first token of a continuation line is compared with the stop words, and a quoted
    // one counts as a value even if it spells a card word.
    if (stop_ != nullptr && !toks_[0].quoted &&
        std::find(stop_->begin(), stop_->end(), std::string_view(toks_[0].text)) != stop_->end())
      DIAG_PRINT_ERROR(context_, "  Holds fewer values than it needs; the next card " + toks_[0].text + " follows",
                       count, line_ref());
  }
  // The reference points into toks_, which the next refill replaces, so callers finish with it
  // before calling next() again.
  return toks_[pos_++];
}

// Counts tokens ahead without consuming them. With n = 10, 3 tokens left here and lines of 4 and 5
// after, held goes 3, 7, 12 and two lines are read. Words of later cards count too, so passing
// shows only that the file is long enough, not that this card is.
void StructRecord::require(long long n, const std::string& what) {
  long long held = static_cast<long long>(toks_.size() - pos_);
  int ahead = 0;
  std::string line;
  while (held < n && cards_.read_line(line)) {
    ++ahead;
    held += static_cast<long long>(value_tokens(line).size());
  }
  // Steps back once for each line read, since toks_ still holds the current line and next() must
  // go on with the one after it.
  for (int k = 0; k < ahead; ++k) cards_.backspace();
  if (held < n)
    fail("The " + what + " " + std::to_string(n) + " is more than the " + std::to_string(held) +
         " values left in the card file");
}

int StructRecord::integer(const std::string& what, int current) {
  const FreeToken& t = next(what);
  ++found_;
  if (t.empty) return current;
  const auto v = parse_fortran_int(t.text);
  // The range is tested before the cast to int, which could not hold a larger value.
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
    fail("Value is not a whole number: " + t.text + " (" + what + ")");
  return static_cast<int>(*v);
}

float StructRecord::real(const std::string& what, float current, float lo, float hi) {
  const FreeToken& t = next(what);
  ++found_;
  if (t.empty) return current;
  const auto v = parse_fortran_real(t.text);
  if (!v) fail("Value is not a number: " + t.text + " (" + what + ")");
  // Written as a negated comparison so that NaN fails as well as infinity, and done before the
  // narrowing cast.
  if (!(std::fabs(*v) <= FLT_MAX)) fail("Value is beyond single precision: " + t.text + " (" + what + ")");
  const float x = static_cast<float>(*v);
  if (!(x >= lo && x <= hi)) {
    // A side left at its default limit is dropped from the message: lo = 0 with hi at FLT_MAX
    // reads "at least 0".
    const std::string allowed = lo == -FLT_MAX ? "at most " + struct_num(hi)
                                : hi == FLT_MAX ? "at least " + struct_num(lo)
                                                : struct_num(lo) + " to " + struct_num(hi);
    fail("Value out of range: " + t.text + " (" + what + "), allowed " + allowed);
  }
  return x;
}

std::string StructRecord::place() const { return context_ + ", " + line_ref_of(cards_); }

std::string StructRecord::word(const std::string& what) {
  const FreeToken& t = next(what);
  ++found_;
  return t.text;
}

template <class T, class Read>
void StructRecord::list(int n, Array1<T>& a, const std::string& what, int first, const Read& read) {
  what_ = what;
  expected_ = n;
  found_ = 0;
  // The present entry goes in as the fallback, so an empty field keeps it while still using up one
  // of the n places.
  for (int k = 0; k < n; ++k) a(first + k) = read(a(first + k));
  // Back to zero so that a later single value that is missing is reported by its own name, not as
  // part of this list.
  expected_ = 0;
}

void StructRecord::integers(int n, Array1<int>& a, const std::string& what, int first) {
  list(n, a, what, first, [&](int current) { return integer(what, current); });
}

void StructRecord::reals(int n, Array1<float>& a, const std::string& what, int first, float lo, float hi) {
  list(n, a, what, first, [&](float current) { return real(what, current, lo, hi); });
}

// ---- StructBlock -----------------------------------------------------------------------

StructBlock::StructBlock(CardStream& cards, std::string name, std::string end, int limit,
                         std::vector<std::string_view> words)
    : cards_(cards), name_(std::move(name)), end_(std::move(end)), limit_(limit), words_(std::move(words)) {
  // The view refers to the member end_, not the moved-from parameter, and holds only while that
  // string stays in place unchanged.
  words_.push_back(end_);
  words_.push_back("END");
}

void StructBlock::fail(const std::string& first, const std::string& second) const {
  DIAG_PRINT_ERROR(first, second, line_of(cards_));
}

bool StructBlock::next(std::string& word) {
  std::string line;
  for (;;) {
    if (!cards_.read_line(line))
      DIAG_PRINT_ERROR("Block " + name_ + ": the card file ends before its end card " + end_, line_of(cards_));
    if (!card_keyword(line, word) || word[0] == '!' || word[0] == '#') continue;
    // Tested ahead of the limit, so a block holding exactly limit_ cards can still close; with a
    // limit of 2 it is the third card that fails.
    if (word == end_ || word == "END") return false;
    if (word.compare(0, 14, "END_PARAMETERS") == 0)
      fail("Block " + name_ + ": the cards end (END_PARAMETERS) before its end card " + end_, "  " + word);
    if (count_ == limit_)
      fail("Block " + name_ + ": no end card " + end_ + " within its " + std::to_string(limit_) + " cards",
           "  Card found instead: " + word);
    ++count_;
    return true;
  }
}

// The record keeps a pointer to words_, so the block must outlive it. It starts from the stream's
// current line, so it has to be made before another line is read.
StructRecord StructBlock::record(const std::string& word) const { return StructRecord(cards_, context(word), &words_); }

std::string StructBlock::context(const std::string& word) const { return "Card " + word + " in block " + name_; }

void StructBlock::unknown(const std::string& word, int pad) const {
  std::string shown = word;
  // Only pads: a word longer than pad is shown whole.
  if (static_cast<int>(shown.size()) < pad) shown.resize(static_cast<std::size_t>(pad), ' ');
  DIAG_PRINT_WARNING("Card " + shown + " not found", "  in block " + name_ + ", " + line_ref_of(cards_));
}

void StructBlock::needs(const std::string& word, const std::string& first) const {
  fail(context(word) + " comes before " + first, "  " + first + " must be given first");
}
