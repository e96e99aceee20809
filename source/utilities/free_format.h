// Free-format (list-directed) reading of the values of one text line.
//
// Tokens are separated by blanks or tabs, or by a comma with optional blanks around
// it; two commas with nothing between them give an empty token, which leaves its
// field unchanged. A token may be quoted with apostrophes or quotation marks (a doubled
// quote inside stands for one quote) and may then hold blanks, commas and slashes.
// A slash where a token would begin ends the values of the line; a slash inside an
// unquoted token belongs to it, so units such as m/s and paths such as runs/a.h5 stay
// whole. Every card parser and every text-file reader of the model reads through here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct FreeToken {
  std::string text;
  bool quoted = false;
  bool empty = false;  // a null value between two commas
};

// Splits a line into its tokens, up to the end of the line or a terminating slash.
std::vector<FreeToken> free_tokens(std::string_view line);
// The word at which the values of `line` ended because it begins with "/" (an unquoted
// path from the root, such as /data/bay.cart); empty when the values end otherwise (a
// "/" followed by a blank or by nothing is the plain end of the values).
std::string free_slash_word(std::string_view line);
// The reason a card of `line` lacks a value: "Missing Card Value", followed, when its
// values ended at a word that begins with "/", by the advice to quote that word.
std::string FREE_MISSING_VALUE(std::string_view line);

// Numeric conversions with Fortran input rules: an optional sign, digits, an optional
// point and an exponent introduced by E, D, e or d. A token that is not a whole number
// of the kind asked for gives no value, and so does a real too large for double
// precision (the float readers below also refuse one too large for single precision).
std::optional<double> parse_fortran_real(std::string_view s);
// The same for single precision: a number that would overflow a float gives no value.
std::optional<float> parse_fortran_float(std::string_view s);
// True when the token is written as a real but lies beyond double precision, so that a
// reader can tell a number too large from a token that is no number.
bool fortran_real_overflows(std::string_view s);
std::optional<long long> parse_fortran_int(std::string_view s);

// Sequential reading of the tokens of one line.
class FreeReader {
 public:
  explicit FreeReader(std::string_view line) : toks_(free_tokens(line)) {}
  explicit FreeReader(std::vector<FreeToken> toks) : toks_(std::move(toks)) {}

  bool at_end() const { return pos_ >= toks_.size(); }
  std::size_t remaining() const { return toks_.size() - pos_; }
  std::size_t position() const { return pos_; }
  const std::vector<FreeToken>& tokens() const { return toks_; }

  // Each reader returns false, consuming nothing, at the end of the values or when the
  // token is not of the kind asked for; an empty token is consumed and leaves the
  // field unchanged (true).
  bool read(std::string& out);
  bool read(int& out);
  bool read(long long& out);
  bool read(float& out);
  bool read(double& out);
  // Skips one token of any kind.
  bool skip();

 private:
  template <class T, class P>
  bool read_number(T& out, P parse);
  std::vector<FreeToken> toks_;
  std::size_t pos_ = 0;
};
