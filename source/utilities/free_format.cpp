// Tokenising and number conversion for free-format text lines.
#include "utilities/free_format.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The tokens of `line` into `out`; the position where the values end.
std::size_t scan_tokens(std::string_view line, std::vector<FreeToken>& out) {
  // On return i stands on the slash that ended the values or at the line's length; free_slash_word
  // relies on this to tell the two endings apart.
  std::size_t i = 0;
  const std::size_t n = line.size();
  // After a value, one comma is its separator; a further comma before the next value
  // stands for a null value.
  bool after_value = false;
  while (true) {
    while (i < n && is_blank(line[i])) ++i;
    if (i >= n) break;
    const char c = line[i];
    if (c == ',') {
      // "1,,3" gives 1, a null token and 3: the first comma clears after_value, so the second
      // finds no value before it. A comma ahead of the first value also adds a null token, while
      // "1," yields just the one value.
      if (!after_value) out.push_back(FreeToken{"", false, true});
      after_value = false;
      ++i;
      continue;
    }
    if (c == '/') break;
    FreeToken t;
    if (c == '\'' || c == '"') {
      t.quoted = true;
      const char q = c;
      ++i;
      while (i < n) {
        if (line[i] == q) {
          // Tested before the quote is taken as the closing one: 'it''s' becomes it's. A quotation
          // left open takes the rest of the line.
          if (i + 1 < n && line[i + 1] == q) {
            t.text.push_back(q);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        t.text.push_back(line[i]);
        ++i;
      }
    } else {
      while (i < n && !is_blank(line[i]) && line[i] != ',') t.text.push_back(line[i++]);
    }
    out.push_back(std::move(t));
    after_value = true;
  }
  return i;
}

}  // namespace

std::vector<FreeToken> free_tokens(std::string_view line) {
  std::vector<FreeToken> out;
  scan_tokens(line, out);
  return out;
}

std::string free_slash_word(std::string_view line) {
  std::vector<FreeToken> toks;
  std::size_t i = scan_tokens(line, toks);
  // "3 / note" gives nothing because a blank follows the slash, whereas "3 /data/x" gives /data/x.
  // The size tests stand before the accesses they guard.
  if (i >= line.size() || line[i] != '/' || i + 1 >= line.size() || is_blank(line[i + 1])) return {};
  const std::size_t start = i;
  while (i < line.size() && !is_blank(line[i]) && line[i] != ',') ++i;
  return std::string(line.substr(start, i - start));
}

std::string FREE_MISSING_VALUE(std::string_view line) {
  const std::string word = free_slash_word(line);
  if (word.empty()) return "Missing Card Value";
  return "Missing Card Value: a value that begins with \"/\" must be quoted ('" + word + "')";
}

namespace {

// A real in the Fortran input rules, infinite when it overflows double precision.
std::optional<double> parse_real_any(std::string_view s) {
  // The text is checked and rebuilt by hand because strtod knows no D exponent and would accept
  // words such as inf and nan: "1.5D3" is passed on as 1.5e3 and gives 1500.
  std::string t;
  t.reserve(s.size());
  std::size_t i = 0;
  const std::size_t n = s.size();
  if (i < n && (s[i] == '+' || s[i] == '-')) t.push_back(s[i++]);
  std::size_t digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    t.push_back(s[i++]);
    ++digits;
  }
  if (i < n && s[i] == '.') {
    t.push_back(s[i++]);
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      t.push_back(s[i++]);
      ++digits;
    }
  }
  // "5." and ".5" pass; a lone sign or point does not.
  if (digits == 0) return std::nullopt;
  if (i < n && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    t.push_back('e');
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) t.push_back(s[i++]);
    std::size_t ed = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      t.push_back(s[i++]);
      ++ed;
    }
    if (ed == 0) return std::nullopt;
  }
  if (i != n) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == nullptr || *end != '\0') return std::nullopt;
  return v;
}

}  // namespace

std::optional<double> parse_fortran_real(std::string_view s) {
  // A number too large for double precision is no number.
  const auto v = parse_real_any(s);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// Infinity can only come from overflow here, since parse_real_any refuses the word inf: "1e400"
// gives true, "abc" and "1.5" give false.
bool fortran_real_overflows(std::string_view s) {
  const auto v = parse_real_any(s);
  return v && !std::isfinite(*v);
}

std::optional<long long> parse_fortran_int(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (i >= n) return std::nullopt;
  long long v = 0;
  for (; i < n; ++i) {
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
    const int d = s[i] - '0';
    // The bound is tested before the multiplication because signed overflow is undefined. With
    // 922337203685477580 gathered, a final 7 still fits and an 8 is refused.
    if (v > (LLONG_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return neg ? -v : v;
}

bool FreeReader::read(std::string& out) {
  if (at_end()) return false;
  const FreeToken& t = toks_[pos_++];
  if (!t.empty) out = t.text;
  return true;
}

template <class T, class P>
bool FreeReader::read_number(T& out, P parse) {
  if (at_end()) return false;
  // The position moves on only once the token is accepted, so after a failure the caller can try
  // another kind: "abc" fails as an int and is still there for the string reader. The quoted flag
  // is not consulted, so '12' reads as 12.
  const FreeToken& t = toks_[pos_];
  if (t.empty) {
    ++pos_;
    return true;
  }
  const auto v = parse(t.text);
  if (!v) return false;
  out = static_cast<T>(*v);
  ++pos_;
  return true;
}

bool FreeReader::read(int& out) {
  return read_number(out, [](std::string_view s) -> std::optional<long long> {
    auto v = parse_fortran_int(s);
    // Checked while still a long long, so that the cast in read_number cannot change the value.
    if (v && (*v < INT_MIN || *v > INT_MAX)) return std::nullopt;
    return v;
  });
}
bool FreeReader::read(long long& out) { return read_number(out, parse_fortran_int); }
bool FreeReader::read(float& out) {
  // A value beyond single precision would become an infinity: not a number of this kind.
  return read_number(out, parse_fortran_float);
}
bool FreeReader::read(double& out) { return read_number(out, parse_fortran_real); }

bool FreeReader::skip() {
  if (at_end()) return false;
  ++pos_;
  return true;
}

std::optional<float> parse_fortran_float(std::string_view s) {
  const auto v = parse_fortran_real(s);
  // The limit is tested before the cast, as converting a double outside the float range is
  // undefined. "1e39" is refused here although parse_fortran_real accepts it.
  if (!v || std::fabs(*v) > static_cast<double>(FLT_MAX)) return std::nullopt;
  return static_cast<float>(*v);
}
