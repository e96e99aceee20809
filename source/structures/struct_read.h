// Reading the structure cards from the card file.
//
// A structure card holds its values in free format after the card word; when its own
// line runs out they continue on the following lines (blank and comment lines passed
// over), so long lists of cells and coefficients may be spread over many lines. What
// follows the last value needed on its line is ignored, and a "!" or "#" word ends a
// line's values. The card loop continues after the last line a card consumed.
//
// The blocks ("TIDE_GATE_BEGIN" ... "TIDE_GATE_END" and the others) take one card per
// line, the first word matched exactly, letter case included; "END" also ends every block.
#pragma once

#include <cfloat>
#include <string>
#include <string_view>
#include <vector>

#include "input/card_stream.h"
#include "utilities/array.h"
#include "utilities/free_format.h"

// A value in messages: the shortest decimal that reads back as the same float.
std::string struct_num(float v);

// The values of one card. `context` names the card in messages ("Card CELLS in block
// TIDE_GATE_BEGIN"); `stop` holds the card words of the enclosing block, so that a list
// running into the next card is reported as short instead of being read as values.
class StructRecord {
 public:
  StructRecord(CardStream& cards, std::string context, const std::vector<std::string_view>* stop = nullptr);

  // One value; `what` names it in messages. An empty value (two commas) leaves the
  // previous content, so the callers start from the array's current entry. A real that
  // is not finite in single precision, or lies outside [lo, hi], stops the run naming
  // the card and the line it stands on.
  int integer(const std::string& what, int current = 0);
  float real(const std::string& what, float current = 0.0f, float lo = -FLT_MAX, float hi = FLT_MAX);
  std::string word(const std::string& what);
  // n values into a(first), a(first + 1), ...
  void integers(int n, Array1<int>& a, const std::string& what, int first = 1);
  void reals(int n, Array1<float>& a, const std::string& what, int first = 1, float lo = -FLT_MAX,
             float hi = FLT_MAX);
  // "Card X in block NAME, line 12 of case.tavcards": where the value read last stands.
  std::string place() const;

  [[noreturn]] void fail(const std::string& why) const;
  // A count read from the card sizes arrays only when the card file holds at least that
  // many values from here on; otherwise the run stops naming the card.
  void require(long long n, const std::string& what);

 private:
  template <class T, class Read>
  void list(int n, Array1<T>& a, const std::string& what, int first, const Read& read);
  const FreeToken& next(const std::string& what);
  std::string line_ref() const;
  CardStream& cards_;
  std::string context_;
  const std::vector<std::string_view>* stop_;
  std::vector<FreeToken> toks_;
  std::size_t pos_ = 0;
  std::string what_;      // the list being read, for messages
  long long expected_ = 0, found_ = 0;
};

// The card lines of one block: `name` is the word that opened it, `end` its end card,
// `limit` the most cards it may hold before the end card.
class StructBlock {
 public:
  StructBlock(CardStream& cards, std::string name, std::string end, int limit, std::vector<std::string_view> words);
  // The next card word; false at the end card. Blank and comment lines are passed over
  // and do not count against the limit. The file ending inside the block, the end of
  // the cards ("END_PARAMETERS") or a card beyond the limit stops the run.
  bool next(std::string& word);
  // The values of the current card.
  StructRecord record(const std::string& word) const;
  // "Card X in block NAME", for messages.
  std::string context(const std::string& word) const;
  // A card word the block does not know: warning on the screen and in the diagnostic
  // file, with the word padded to `pad` columns as the block's message has it.
  void unknown(const std::string& word, int pad) const;
  // Stops the run: card `word` needs card `first` before it.
  [[noreturn]] void needs(const std::string& word, const std::string& first) const;
  const std::string& name() const { return name_; }
  CardStream& cards() const { return cards_; }

 private:
  [[noreturn]] void fail(const std::string& first, const std::string& second) const;
  CardStream& cards_;
  std::string name_, end_;
  int limit_, count_ = 0;
  std::vector<std::string_view> words_;
};
