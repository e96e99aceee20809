// Readers of the wind and pressure field files: each call reads the next snapshot of one
// file into the field-grid arrays and returns its time (hours since the start of the
// run) and a status: 0 a snapshot read, negative the end of the file (the file is then
// closed, with one warning), -4 from the Oceanweather readers once the file is closed.
//
// Every file lists the field-grid points row by row from the top (northern) row, each
// row from its first (western) column. Text values are free-format; a value list runs
// over as many lines as it needs and the next list starts on a new line. A snapshot
// that the end of the file cuts short, or a line that is not what its place asks for,
// stops the run naming the file and the line: a part of a snapshot never reaches the
// cells.
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "input/card_stream.h"
#include "meteorological/met_lib.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/time_lib.h"

bool MET_STREAM_OPEN(MET_FIELD_STREAM& s, const std::string& name) {
  s.FILE = name;
  s.LINE = 0;
  s.TIME = -1e30;
  s.IN = std::make_shared<std::ifstream>(native_path(name));
  if (!s.IN->is_open()) {
    s.IN.reset();
    return false;
  }
  return true;
}

void MET_STREAM_CLOSE(MET_FIELD_STREAM& s) {
  if (s.IN) s.IN->close();
  s.IN.reset();
}

bool MET_STREAM_LINE(MET_FIELD_STREAM& s, std::string& line) {
  if (!s.is_open() || !std::getline(*s.IN, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++s.LINE;
  return true;
}

namespace {

bool blank(const std::string& line) { return line.find_first_not_of(" \t,") == std::string::npos; }

// The next line that holds anything; false at the end of the file.
bool next_nonblank(MET_FIELD_STREAM& s, std::string& line) {
  while (MET_STREAM_LINE(s, line))
    if (!blank(line)) return true;
  return false;
}

[[noreturn]] void file_error(MET_FIELD_STREAM& s, const std::string& what, const std::string& line,
                             const std::string& expected) {
  const std::string file = s.FILE;
  const std::string where = "  Line " + fmt_i0(s.LINE) + ": " + line;
  MET_STREAM_CLOSE(s);
  DIAG_PRINT_ERROR(what, "  File: " + file, where, expected);
}

[[noreturn]] void cut_short(MET_FIELD_STREAM& s, const std::string& what) {
  const std::string file = s.FILE;
  const int n = s.LINE;
  MET_STREAM_CLOSE(s);
  DIAG_PRINT_ERROR(what, "  File: " + file, "  The file ends within a snapshot, after line " + fmt_i0(n));
}

void end_of_file(MET_FIELD_STREAM& s, const char* warning, int& status, int code) {
  MET_STREAM_CLOSE(s);
  DIAG_PRINT_WARNING(warning);
  status = code;
}

// A whole number of the text `t` (blanks around it allowed).
bool whole(std::string_view t, int& v) {
  const std::string x = trim(t);
  if (x.empty()) return false;
  const auto r = parse_fortran_int(x);
  if (!r || *r < -1000000000LL || *r > 1000000000LL) return false;
  v = static_cast<int>(*r);
  return true;
}

// Columns a..b (from 1) of a line; blank beyond its end.
std::string columns(const std::string& line, std::size_t a, std::size_t b) {
  if (line.size() < a) return "";
  return line.substr(a - 1, b - a + 1);
}

bool valid_date(int y, int mo, int d, int h, int mi) {
  if (y < 1 || y > 9999 || d < 1 || h < 0 || h > 23 || mi < 0 || mi > 59) return false;
  return d <= days_in_month(y, mo);
}

// Hours from the start of the run to a date, from double day numbers.
double dated_hours(int y, int mo, int d, int h, int mi, double startjul) {
  return 24.0 * (CALENDAR2JULIAN(y, mo, d, h, mi, 0) - startjul);
}

// The snapshot's time must lie after that of the snapshot before it.
void check_time_order(MET_FIELD_STREAM& s, const std::string& what, const std::string& line, double t) {
  if (t <= s.TIME)
    file_error(s, what, line, "  Snapshot dates must increase through the file");
  s.TIME = t;
}

// Reads n values of one list from the next lines into put(k, value), k = 0..n-1; the
// rest of the line after the last value is ignored. False at the end of the file
// before the list is complete; a token that is no number, or one for which
// refuse(k, value) gives a reason, stops the run naming the line.
template <class Put, class Refuse>
bool value_list(MET_FIELD_STREAM& s, int n, const std::string& what, Put put, Refuse refuse) {
  int k = 0;
  std::string line;
  while (k < n) {
    if (!MET_STREAM_LINE(s, line)) return false;
    for (const FreeToken& t : free_tokens(line)) {
      if (k >= n) break;
      const auto v = t.quoted || t.empty ? std::nullopt : parse_fortran_float(t.text);
      if (!v) file_error(s, what, line, "  Not a number: " + t.text);
      const std::string why = refuse(k, *v);
      if (!why.empty()) file_error(s, what, line, "  " + why);
      put(k++, *v);
    }
  }
  return true;
}
template <class Put>
bool value_list(MET_FIELD_STREAM& s, int n, const std::string& what, Put put) {
  return value_list(s, n, what, put, [](int, float) { return std::string(); });
}

// Point k of the row-by-row order.
struct PointOrder {
  int NJ;
  int i(int k) const { return k / NJ + 1; }
  int j(int k) const { return k % NJ + 1; }
};

// Oceanweather snapshot header: its date (columns 69-80) and its grid counts, which
// must be those of the field grid.
bool owi_header(MET_FIELD_STREAM& s, int NI, int NJ, double startjul, double& time, const std::string& what,
                const char* end_warning, int& status) {
  std::string line;
  if (!next_nonblank(s, line)) {
    end_of_file(s, end_warning, status, -1);
    return false;
  }
  int y = 0, mo = 0, d = 0, h = 0, mi = 0;
  const std::string minute = trim(columns(line, 79, 80));
  if (!whole(columns(line, 69, 72), y) || !whole(columns(line, 73, 74), mo) || !whole(columns(line, 75, 76), d) ||
      !whole(columns(line, 77, 78), h) || !(minute.empty() || whole(minute, mi)) || !valid_date(y, mo, d, h, mi))
    file_error(s, what, line, "  Expected a snapshot header with its date (YYYYMMDDHHMM) in columns 69-80");
  OWI_GRID g;
  if (OWI_GRID_HEADER(line, g) && (g.NI != NI || g.NJ != NJ))
    file_error(s, what, line,
               "  Grid of " + fmt_i0(g.NI) + " x " + fmt_i0(g.NJ) + " points; the wind grid has " + fmt_i0(NI) +
                   " x " + fmt_i0(NJ));
  time = dated_hours(y, mo, d, h, mi, startjul);
  check_time_order(s, what, line, time);
  return true;
}

// A real field of an Oceanweather header: from its first column up to the next label
// (the first character that cannot belong to a number).
bool owi_real(const std::string& line, std::size_t col, float& v) {
  if (line.size() < col) return false;
  std::size_t e = col - 1;
  while (e < line.size() && line[e] == ' ') ++e;
  while (e < line.size() && (std::isdigit(static_cast<unsigned char>(line[e])) || line[e] == '.' ||
                             line[e] == '-' || line[e] == '+'))
    ++e;
  const auto r = parse_fortran_float(trim(line.substr(col - 1, e - (col - 1))));
  if (!r) return false;
  v = *r;
  return true;
}

}  // namespace

bool OWI_GRID_HEADER(const std::string& line, OWI_GRID& g) {
  return whole(columns(line, 6, 9), g.NI) && whole(columns(line, 16, 19), g.NJ) && owi_real(line, 23, g.DX) &&
         owi_real(line, 32, g.DY) && owi_real(line, 44, g.SWLAT) && owi_real(line, 58, g.SWLON);
}

OWI_GRID OWI_FIRST_GRID(const std::string& file) {
  MET_FIELD_STREAM s;
  std::string head, line;
  OWI_GRID g;
  if (!MET_STREAM_OPEN(s, file) || !MET_STREAM_LINE(s, head) || !MET_STREAM_LINE(s, line) || !OWI_GRID_HEADER(line, g))
    DIAG_PRINT_ERROR("Problem reading wind grid from Oceanweather file", "  File: " + file, "  Line 2: " + line);
  MET_STREAM_CLOSE(s);
  return g;
}

void READ_WIND_OWI(MET_FIELD_STREAM& s, int NI, int NJ, double startjul, double& time, Array2<float>& X,
                   Array2<float>& Y, int& status) {
  status = 0;
  if (!s.is_open()) {
    status = -4;
    return;
  }
  const std::string what = "Missing data in Oceanweather Wind File";
  double t = 0.0;
  if (!owi_header(s, NI, NJ, startjul, t, what, "End of Oceanweather Wind File Reached", status)) return;
  const PointOrder p{NJ};
  const int n = NI * NJ;
  if (!value_list(s, n, what, [&](int k, float v) { X(p.i(k), p.j(k)) = v; })) cut_short(s, what);
  if (!value_list(s, n, what, [&](int k, float v) { Y(p.i(k), p.j(k)) = v; })) cut_short(s, what);
  time = t;
}

void READ_PRES_OWI(MET_FIELD_STREAM& s, int NI, int NJ, double startjul, double& time, Array2<float>& P,
                   int& status) {
  status = 0;
  if (!s.is_open()) {
    status = -4;
    return;
  }
  const std::string what = "Missing data in Oceanweather Pressure File";
  double t = 0.0;
  if (!owi_header(s, NI, NJ, startjul, t, what, "End of Oceanweather Pressure File Reached", status)) return;
  const PointOrder p{NJ};
  // Millibars to Pa.
  // No air presses with 0 mb or less; the undefined marker -9999 is left out later.
  const auto no_pressure = [](int k, float v) {
    return v > 0.0f || v == -9999.0f ? std::string()
                                      : "Pressure of point " + fmt_i0(k + 1) + " is not above 0 mb: " + ld_value(v);
  };
  if (!value_list(s, NI * NJ, what, [&](int k, float v) { P(p.i(k), p.j(k)) = 100.0f * v; }, no_pressure))
    cut_short(s, what);
  time = t;
}

void READ_MET_UVP(MET_FIELD_STREAM& s, int NI, int NJ, double& time, Array2<float>& X, Array2<float>& Y,
                  Array2<float>& P, double inc, int& status) {
  time += inc;
  status = 0;
  if (!s.is_open()) return;
  const std::string what = "Invalid format for Meteorologic Single File";
  const PointOrder p{NJ};
  std::string line;
  for (int k = 0; k < NI * NJ; ++k) {
    if (!next_nonblank(s, line)) {
      if (k > 0) cut_short(s, what);
      end_of_file(s, "End of Meteorologic Single File Reached", status, -1);
      return;
    }
    // One point a line: x, y and pressure (a fourth item and beyond are ignored).
    FreeReader rd(line);
    float x = 0.0f, y = 0.0f, pr = 0.0f;
    if (!rd.read(x) || !rd.read(y) || !rd.read(pr))
      file_error(s, what, line, "  Expected three numbers: x, y and pressure of point " + fmt_i0(k + 1));
    X(p.i(k), p.j(k)) = x;
    Y(p.i(k), p.j(k)) = y;
    P(p.i(k), p.j(k)) = pr;
  }
}

void READ_MET_SPDDIR(MET_FIELD_STREAM& s, int NI, int NJ, double startjul, double& time, Array2<float>& X,
                     Array2<float>& Y, int& status) {
  status = 0;
  if (!s.is_open()) {
    status = -1;
    return;
  }
  const std::string what = "Invalid format for Meteorologic Fleet File";
  std::string line;
  if (!next_nonblank(s, line)) {
    end_of_file(s, "End of Meteorologic Fleet File Reached", status, -1);
    return;
  }
  int y = 0, mo = 0, d = 0, h = 0;
  if (!whole(columns(line, 1, 4), y) || !whole(columns(line, 5, 6), mo) || !whole(columns(line, 7, 8), d) ||
      !whole(columns(line, 9, 10), h) || !valid_date(y, mo, d, h, 0))
    file_error(s, what, line, "  Expected a snapshot date YYYYMMDDHH in columns 1-10");
  const double t = dated_hours(y, mo, d, h, 0, startjul);
  check_time_order(s, what, line, t);
  const PointOrder p{NJ};
  const int n = NI * NJ;
  // One value a line: all speeds, then all directions (where the wind comes from,
  // clockwise from north).
  auto one_value = [&](int k, float& v) {
    if (!next_nonblank(s, line)) cut_short(s, what);
    FreeReader rd(line);
    if (!rd.read(v)) file_error(s, what, line, "  Expected one number for point " + fmt_i0(k + 1));
  };
  for (int k = 0; k < n; ++k) {
    one_value(k, X(p.i(k), p.j(k)));
    // A negative speed would turn the wind round; the file has no missing-value marker.
    if (!(X(p.i(k), p.j(k)) >= 0.0f))
      file_error(s, what, line, "  Wind speed of point " + fmt_i0(k + 1) + " is below zero or not a number");
  }
  for (int k = 0; k < n; ++k) {
    float dir = 0.0f;
    one_value(k, dir);
    const float spd = X(p.i(k), p.j(k));
    const float th = dir * 0.017453292f;
    X(p.i(k), p.j(k)) = -spd * std::sin(th);
    Y(p.i(k), p.j(k)) = -spd * std::cos(th);
  }
  time = t;
}

namespace {

std::uint32_t from_be(std::uint32_t v) {
  if constexpr (std::endian::native == std::endian::big) return v;
  return ((v & 0xffu) << 24) | ((v & 0xff00u) << 8) | ((v >> 8) & 0xff00u) | (v >> 24);
}

// One big-endian unformatted record of n reals, point k of the row-by-row order to
// put(k, value); false when the file ends or the record frame does not hold n reals.
template <class Put>
bool be_record(std::ifstream& in, int n, Put put) {
  std::uint32_t head = 0, tail = 0;
  if (!in.read(reinterpret_cast<char*>(&head), 4) || from_be(head) != 4u * static_cast<std::uint32_t>(n))
    return false;
  std::vector<std::uint32_t> buf(static_cast<std::size_t>(n));
  if (!in.read(reinterpret_cast<char*>(buf.data()), static_cast<std::streamsize>(4u * buf.size()))) return false;
  if (!in.read(reinterpret_cast<char*>(&tail), 4) || tail != head) return false;
  for (int k = 0; k < n; ++k) put(k, std::bit_cast<float>(from_be(buf[static_cast<std::size_t>(k)])));
  return true;
}

}  // namespace

std::string BLENDED_WINDS_FILE(const std::string& prefix, double time, double startjul) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  JULIAN2CALENDAR(time / 24.0 + startjul, y, mo, d, h, mi, sec);
  return prefix + fmt_i(y, 4, 4) + fmt_i(mo, 2, 2) + fmt_i(d, 2, 2);
}

void READ_BLENDED_WINDS(const std::string& prefix, double time, double startjul, int NI, int NJ, Array2<float>& X,
                        Array2<float>& Y, int& status) {
  int y = 0, mo = 0, d = 0, hour = 0, mi = 0, sec = 0;
  JULIAN2CALENDAR(time / 24.0 + startjul, y, mo, d, hour, mi, sec);
  const std::string name = BLENDED_WINDS_FILE(prefix, time, startjul);
  diag_write_screen({" Reading Blended Sea Winds File: " + name});
  std::ifstream in(native_path(name), std::ios::binary);
  if (!in) DIAG_PRINT_ERROR("Could not find blended sea winds file: ", name);
  // Four snapshots a day at 0, 6, 12 and 18 hours; the first at or after the hour is
  // kept (that of 18 hours for later hours).
  const PointOrder p{NJ};
  const int n = NI * NJ;
  for (int pair = 0, h = 0; pair < 4; ++pair, h += 6) {
    if (!be_record(in, n, [&](int k, float v) { X(p.i(k), p.j(k)) = v; }) ||
        !be_record(in, n, [&](int k, float v) { Y(p.i(k), p.j(k)) = v; }))
      DIAG_PRINT_ERROR("Problem reading blended sea winds file: ", name,
                       "  Snapshot of hour " + fmt_i0(h) + ": expected two records of " + fmt_i0(n) +
                           " big-endian reals");
    if (h >= hour) break;
  }
  status = 0;
}
