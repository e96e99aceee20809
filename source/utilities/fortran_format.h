// Fixed-width output in the Fortran edit descriptors the file layouts and screen
// lines of the model are written in: Iw, Iw.m, I0, Fw.d, Ew.d, ESw.d, Aw, nX and
// list-directed output. Every fixed layout of the model is composed from these, so a
// width or a rounding rule is decided here once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Iw: right-aligned in w columns, w asterisks when it does not fit; w = 0 is I0.
std::string fmt_i(long long v, int w);
// Iw.m: at least m digits, zero-filled.
std::string fmt_i(long long v, int w, int m);
// I0: as many columns as the number needs.
std::string fmt_i0(long long v);
// Fw.d: fixed point, d decimals, rounded to nearest; the optional leading zero is
// dropped when the field is one column short; w asterisks when it still does not fit.
std::string fmt_f(double v, int w, int d);
// Fw.d, widened to as many columns as a finite value needs instead of asterisks.
std::string fmt_f_wide(double v, int w, int d);
// Ew.d (exponent digits e): 0.ddddE+ee; an exponent of three digits drops the E.
std::string fmt_e(double v, int w, int d, int e = 2);
// Dw.d: as Ew.d with the exponent letter D.
std::string fmt_d(double v, int w, int d);
// ESw.d: scientific, d.ddddE+ee.
std::string fmt_es(double v, int w, int d, int e = 2);
// Aw: the leftmost w characters, or the text right-aligned in w columns; w = 0 is A.
std::string fmt_a(std::string_view s, int w = 0);
// nX: n blanks.
std::string fmt_x(int n);

// One edit descriptor of a repeated group, nX blanks before it: Iw ('I', the value
// rounded to the nearest integer), Fw.d ('F') or Ew.d ('E').
struct FortranItem {
  char kind = 'F';
  int w = 0, d = 0, x = 0;
  std::string operator()(double v) const;
};
// A record written in the layout k(item): k values to a line, the layout starting
// again on a new line whenever the record outruns it (35 values in 16F7.3 take lines
// of 16, 16 and 3). A record without values is one empty line.
std::vector<std::string> fmt_repeat(const std::vector<double>& values, int k, const FortranItem& item);

// List-directed output (PRINT *): a record that begins with one blank; integers take
// 12 columns, single-precision reals 17 (9 significant digits), double-precision reals
// 26 (17 significant digits), logicals 2; a text item follows the previous text item
// directly and a number after one blank.
class ListDirected {
 public:
  ListDirected& operator<<(std::string_view s);
  ListDirected& operator<<(const char* s) { return *this << std::string_view(s); }
  ListDirected& operator<<(const std::string& s) { return *this << std::string_view(s); }
  ListDirected& operator<<(int v);
  ListDirected& operator<<(long v);
  ListDirected& operator<<(long long v);
  ListDirected& operator<<(float v);
  ListDirected& operator<<(double v);
  ListDirected& operator<<(bool v);
  const std::string& str() const { return s_; }
  operator const std::string&() const { return s_; }

 private:
  std::string s_;
  bool last_was_text_ = false;
  bool empty_ = true;
};

// One list-directed item alone, as it stands inside a record.
std::string ld_real(float v);
// ld_real(v) added to the end of out.
void ld_real_append(std::string& out, float v);
std::string ld_double(double v);
std::string ld_int(long long v);
// A value for a message line: a whole number as an integer, else the list-directed
// single-precision item, without blanks around it.
std::string ld_value(double v);
