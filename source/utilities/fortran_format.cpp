// Fortran edit descriptors on top of the C library's correctly rounded conversions.
#include "utilities/fortran_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Lays out numbers and text in the columns Fortran output uses. The fixed-width number forms build
// their characters first and pass them to right, which pads them or fills the field with
// asterisks; the E and ES forms take digits from sig_digits and the exponent from exponent_text.
// The list-directed forms choose between fixed point and exponent by the size of the value, and
// ListDirected strings them into one line, remembering whether the last item was text. FortranItem
// and fmt_repeat apply one descriptor to a row of values.
std::string stars(int w) { return std::string(static_cast<std::size_t>(w > 0 ? w : 0), '*'); }

// A width of zero or less means no fixed field. With w = 3, "7" becomes "  7" and "1234" becomes
// "***".
std::string right(const std::string& s, int w) {
  if (w <= 0) return s;
  if (static_cast<int>(s.size()) > w) return stars(w);
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

// Mantissa digits and decimal exponent of |v| rounded to nd significant digits:
// |v| = 0.d1d2...dnd x 10^exp10.
void sig_digits(double v, int nd, std::string& digits, int& exp10) {
  // Zero has no leading digit to scale by, so it gets exponent 0. The test on nd also keeps a
  // negative precision from snprintf, which would read it as the default of six.
  if (v == 0.0 || nd <= 0) {
    digits.assign(static_cast<std::size_t>(nd > 0 ? nd : 0), '0');
    exp10 = 0;
    return;
  }
  char buf[512];
  // Rounding comes before the exponent is read, so a carry reaches it: 9.996 with nd = 3 prints as
  // 1.00e+01 and gives digits "100" and exp10 = 2.
  std::snprintf(buf, sizeof buf, "%.*e", nd - 1, std::fabs(v));
  // buf: d.ddddde[+-]xx
  digits.clear();
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  exp10 = (*p == 'e') ? std::atoi(p + 1) + 1 : 1;
}

std::string exponent_text(int ex, int e) {
  // Ew.d: E+ee for |ex| < 10^e; with two-digit exponents an exponent of three digits
  // is written +eee without the letter.
  const int a = std::abs(ex);
  const char sign = ex < 0 ? '-' : '+';
  char buf[32];
  // The third digit takes the letter's column, so "+120" is as wide as "E+12" and the field keeps
  // its width.
  if (e == 2 && a > 99) {
    std::snprintf(buf, sizeof buf, "%c%03d", sign, a);
    return buf;
  }
  std::snprintf(buf, sizeof buf, "E%c%0*d", sign, e, a);
  return buf;
}

}  // namespace

std::string fmt_i0(long long v) { return std::to_string(v); }

std::string fmt_i(long long v, int w) {
  if (w <= 0) return fmt_i0(v);
  return right(std::to_string(v), w);
}

// The sign goes in after the zeros so that it stays in front: -7 with w = 5 and m = 3 gives "
// -007". Zero with m = 0 leaves the field blank.
std::string fmt_i(long long v, int w, int m) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (m == 0 && v == 0) digits.clear();
  if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<std::size_t>(m) - digits.size(), '0');
  if (v < 0) digits.insert(0, 1, '-');
  return w <= 0 ? digits : right(digits, w);
}

std::string fmt_f(double v, int w, int d) {
  if (std::isnan(v)) return right("NaN", w);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", w);
  char buf[512];
  // The # flag keeps the decimal point when d is 0. The buffer holds the largest double, 309
  // digits before the point, with up to 200 decimals.
  std::snprintf(buf, sizeof buf, "%#.*f", d, v);
  std::string s = buf;
  if (d == 0 && !s.empty() && s.back() != '.') s.push_back('.');
  if (w > 0 && static_cast<int>(s.size()) > w) {
    // The zero before the decimal point is optional.
    std::size_t z = (s[0] == '-') ? 1 : 0;
    // Dropped only when the field is too narrow: 0.25 with w = 3 and d = 2 becomes ".25".
    if (s.size() > z + 1 && s[z] == '0' && s[z + 1] == '.') s.erase(z, 1);
  }
  return right(s, w);
}

// A finite value too wide for its field is written in full instead of as asterisks, which moves
// the columns after it to the right.
std::string fmt_f_wide(double v, int w, int d) {
  const std::string s = fmt_f(v, w, d);
  if (!std::isfinite(v) || s.find('*') == std::string::npos) return s;
  return fmt_f(v, 0, d);
}

std::string fmt_e(double v, int w, int d, int e) {
  if (std::isnan(v)) return right("NaN", w);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", w);
  std::string digits;
  int ex = 0;
  sig_digits(v, d, digits, ex);
  std::string s;
  // Negative zero loses its sign here, while fmt_f keeps it.
  if (std::signbit(v) && v != 0.0) s.push_back('-');
  s += "0.";
  s += digits;
  s += exponent_text(v == 0.0 ? 0 : ex, e);
  if (w > 0 && static_cast<int>(s.size()) > w) {
    const std::size_t z = (s[0] == '-') ? 1 : 0;
    s.erase(z, 1);  // the optional zero
  }
  return right(s, w);
}

std::string fmt_d(double v, int w, int d) {
  std::string s = fmt_e(v, w, d);
  if (std::isfinite(v)) {
    const std::size_t k = s.find('E');
    // A three-digit exponent such as "+120" has no letter, so there is nothing to replace.
    if (k != std::string::npos) s[k] = 'D';
  }
  return s;
}

std::string fmt_es(double v, int w, int d, int e) {
  if (std::isnan(v)) return right("NaN", w);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", w);
  std::string digits;
  int ex = 0;
  // One digit stands before the point, hence d + 1 digits here and ex - 1 below: 1234 with d = 3
  // gives "1234" and ex = 4, written 1.234E+03.
  sig_digits(v, d + 1, digits, ex);
  std::string s;
  if (std::signbit(v) && v != 0.0) s.push_back('-');
  s.push_back(digits[0]);
  s.push_back('.');
  s.append(digits, 1, std::string::npos);
  s += exponent_text(v == 0.0 ? 0 : ex - 1, e);
  return right(s, w);
}

// Text too long for the field keeps its first w characters; it does not turn into asterisks.
std::string fmt_a(std::string_view s, int w) {
  if (w <= 0) return std::string(s);
  if (static_cast<int>(s.size()) >= w) return std::string(s.substr(0, static_cast<std::size_t>(w)));
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + std::string(s);
}

std::string fmt_x(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

namespace {

// The G form of list-directed reals: fixed point when 0.1 <= |v| < 10^nd after
// rounding to nd significant digits, with the exponent columns left blank; otherwise
// one digit before the point and an exponent.
std::string ld_g(double v, int nd, int fwidth, int ewidth, int eblanks, int edigits) {
  if (std::isnan(v)) return right("NaN", fwidth + eblanks);
  if (std::isinf(v)) return right(v < 0 ? "-Infinity" : "Infinity", fwidth + eblanks);
  std::string digits;
  int ex = 0;
  sig_digits(v, nd, digits, ex);
  // The exponent is taken after rounding. With nd = 9, 123.5 has ex = 3 and gets 6 decimals. The
  // callers pass fwidth + eblanks equal to ewidth, so both forms fill the same columns.
  if (v == 0.0 || (ex >= 0 && ex <= nd)) {
    const int decimals = v == 0.0 ? nd - 1 : nd - ex;
    return fmt_f(v, fwidth, decimals) + std::string(static_cast<std::size_t>(eblanks), ' ');
  }
  return fmt_es(v, ewidth, nd - 1, edigits);
}

}  // namespace

// The single-precision item is written without temporaries, since whole fields go out
// in this form (Tecplot blocks): one shortest-path conversion to nine significant digits,
// then the G layout of ld_g(v, 9, 12, 16, 4, 2) composed in place.
void ld_real_append(std::string& out, float v) {
  const double d = static_cast<double>(v);
  if (!std::isfinite(d)) {
    out += ' ';
    out += ld_g(d, 9, 12, 16, 4, 2);
    return;
  }
  // buf: [-]d.ddddddddde[+-]xx, correctly rounded.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 8);
  const char* p = buf;
  const bool neg = *p == '-';
  if (neg) ++p;
  char digits[9];
  digits[0] = p[0];
  // p[1] is the point, so digit k sits at p[k + 1]; the e is at p[10] and the exponent's sign at
  // p[11].
  for (int k = 1; k < 9; ++k) digits[k] = p[k + 1];
  int ex = 0;
  // from_chars accepts a minus sign but no plus sign, so a plus is stepped over.
  std::from_chars(p + 11 + (p[11] == '+' ? 1 : 0), res.ptr, ex);
  ex += 1;  // |v| = 0.d1...d9 x 10^ex
  char text[20];
  int n = 0;
  text[n++] = ' ';
  if (d == 0.0 || (ex >= 0 && ex <= 9)) {
    // Fixed point right-aligned in 12 columns, then the 4 blank exponent columns.
    char f[13];
    // The longest case, "-0." with nine digits, fills the 12 columns exactly.
    int nf = 0;
    if (neg) f[nf++] = '-';
    if (d == 0.0) {
      f[nf++] = '0';
      f[nf++] = '.';
      for (int k = 0; k < 8; ++k) f[nf++] = '0';
    } else if (ex == 0) {
      f[nf++] = '0';
      f[nf++] = '.';
      for (int k = 0; k < 9; ++k) f[nf++] = digits[k];
    } else {
      // ex digits go before the point: 123.5 has ex = 3 and becomes 123.500000. With ex = 9 the
      // text ends in the point.
      for (int k = 0; k < ex; ++k) f[nf++] = digits[k];
      f[nf++] = '.';
      for (int k = ex; k < 9; ++k) f[nf++] = digits[k];
    }
    for (int k = nf; k < 12; ++k) text[n++] = ' ';
    for (int k = 0; k < nf; ++k) text[n++] = f[k];
    for (int k = 0; k < 4; ++k) text[n++] = ' ';
  } else {
    // d.ddddddddE+ee right-aligned in 16 columns (a float's exponent has two digits).
    const int e = ex - 1, a = e < 0 ? -e : e;
    text[n++] = ' ';
    text[n++] = neg ? '-' : ' ';
    text[n++] = digits[0];
    text[n++] = '.';
    for (int k = 1; k < 9; ++k) text[n++] = digits[k];
    text[n++] = 'E';
    text[n++] = e < 0 ? '-' : '+';
    text[n++] = static_cast<char>('0' + a / 10);
    text[n++] = static_cast<char>('0' + a % 10);
  }
  out.append(text, static_cast<std::size_t>(n));
}

std::string ld_real(float v) {
  std::string s;
  ld_real_append(s, v);
  return s;
}
std::string ld_double(double v) {
  // Zero is set apart because its logarithm is not finite. From 100 on, three exponent digits are
  // asked for, so the letter E stays.
  const int a = v == 0.0 ? 0 : static_cast<int>(std::fabs(std::floor(std::log10(std::fabs(v)))));
  return " " + ld_g(v, 17, 20, 25, 5, a >= 100 ? 3 : 2);
}
std::string ld_int(long long v) { return fmt_i(v, 12); }

std::string ld_value(double v) {
  // Below 1e15 a whole double converts to long long exactly, so 3.0 gives "3". Other values are
  // narrowed to float: 2.5 gives "2.50000000".
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return fmt_i0(static_cast<long long>(v));
  std::string s = ld_real(static_cast<float>(v));
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

ListDirected& ListDirected::operator<<(std::string_view s) {
  // Text directly after text is joined without a blank: "a" then "b" gives " ab". After a number
  // or a logical value a blank parts them.
  if (empty_ || !last_was_text_) s_.push_back(' ');
  s_.append(s);
  last_was_text_ = true;
  empty_ = false;
  return *this;
}

ListDirected& ListDirected::operator<<(int v) { return *this << static_cast<long long>(v); }
ListDirected& ListDirected::operator<<(long v) { return *this << static_cast<long long>(v); }
ListDirected& ListDirected::operator<<(long long v) {
  s_ += ld_int(v);
  last_was_text_ = false;
  empty_ = false;
  return *this;
}
ListDirected& ListDirected::operator<<(float v) {
  ld_real_append(s_, v);
  last_was_text_ = false;
  empty_ = false;
  return *this;
}
ListDirected& ListDirected::operator<<(double v) {
  s_ += ld_double(v);
  last_was_text_ = false;
  empty_ = false;
  return *this;
}
ListDirected& ListDirected::operator<<(bool v) {
  s_ += v ? " T" : " F";
  last_was_text_ = false;
  empty_ = false;
  return *this;
}

std::string FortranItem::operator()(double v) const {
  std::string s = fmt_x(x);
  switch (kind) {
    // Halves round away from zero: 2.5 is written as 3.
    case 'I': s += fmt_i(std::llround(v), w); break;
    case 'E': s += fmt_e(v, w, d); break;
    default: s += fmt_f(v, w, d); break;
  }
  return s;
}

std::vector<std::string> fmt_repeat(const std::vector<double>& values, int k, const FortranItem& item) {
  // Starting with one line means an empty list still returns a single empty line.
  std::vector<std::string> lines(1);
  const std::size_t per = static_cast<std::size_t>(k > 0 ? k : 1);
  for (std::size_t n = 0; n < values.size(); ++n) {
    // A new line opens only when a value is there to go on it, so six values with k = 3 give two
    // lines and seven give three.
    if (n > 0 && n % per == 0) lines.emplace_back();
    lines.back() += item(values[n]);
  }
  return lines;
}
