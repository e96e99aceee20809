// Reading the lines of boundary blocks, sub-blocks and lists, and the values of their
// cards. Every value comes from the card's own line; a value that is missing or not of
// its kind stops the run naming the card line.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "input/card_stream.h"
#include "utilities/free_format.h"

// A sub-block (or block, or list) read line by line up to its end card. The card file
// ending first, or the end card of the enclosing boundary block, stops the run naming
// the sub-block and the line it began on.
class BndLines {
 public:
  BndLines(CardStream& cards, std::string what, std::initializer_list<std::string_view> ends, bool in_block = true);
  // The card word of the next line that is neither blank nor a comment; false at the
  // end card (which is consumed).
  bool next(std::string& word);
  // Stops the run for a line whose card the (sub-)block does not know: the card, the
  // (sub-)block and where it began, and the line with its number and file; `hint`
  // (when not empty) is a further line.
  [[noreturn]] void unknown(const std::string& word, const std::string& hint = "") const;
  int first_line() const { return first_; }
  const std::string& what() const { return what_; }

 private:
  CardStream& cards_;
  std::string what_;
  std::vector<std::string> ends_;
  bool in_block_;
  int first_;
};

// A line whose card word begins with "!" or "#" (or, in the card loop, "*").
bool bnd_is_comment(std::string_view word);

// Values of the current card line (the last line read): token k counted from 0 for the
// card word itself. A real beyond single precision is refused like a missing one.
std::vector<FreeToken> bnd_tokens(const CardStream& cards);
int bnd_int(const CardStream& cards, std::size_t k = 1);
float bnd_real(const CardStream& cards, std::size_t k = 1);
std::string bnd_text(const CardStream& cards, std::size_t k = 1);
// Stops the run: "Invalid Card Specification: ", the line, and `why`.
[[noreturn]] void bnd_bad_card(const CardStream& cards, const std::string& why);

// A direction in degrees on a card: the value and, when one follows, a unit word that
// must name degrees ("deg", "degree", "degrees" in any letter case); a "!" or "#"
// after the value starts a comment.
float bnd_direction(const CardStream& cards);
// Map direction d in degrees to the grid convention 90 - gridangle - d, corrected once
// by 360 into 0..360.
float bnd_grid_direction(float gridangle, float d);

// Value k of the current card limited to [lo, hi], as the card's settings take it; a
// value outside is warned of, naming the card and its line.
int bnd_int_limited(const CardStream& cards, std::size_t k, int lo, int hi);
float bnd_real_limited(const CardStream& cards, std::size_t k, float lo, float hi);
