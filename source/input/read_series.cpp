// XY-series and time-series files.
//
// Counts from the headers never size an array before the values are there: pairs and
// rows are gathered in growing buffers as they are read, and a file that runs out
// before its count is an error naming the file and line.
#include "input/read_series.h"

#include <array>
#include <cctype>
#include <optional>
#include <vector>

#include "input/card_stream.h"
#include "input/list_reader.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/time_lib.h"

namespace {

// Opens a series file; a missing one stops the run.
ListReader open_series(const std::string& file) {
  const std::string name = native_path(rtrim(file));
  ListReader f;
  if (!file_exists(name) || !f.open(name))
    DIAG_PRINT_ERROR((ListDirected() << "Could not find file: " << rtrim(file)).str());
  return f;
}

// An integer in columns first..first+w-1 (from 1) of text, blanks ignored and blank
// beyond the end of the text; an all-blank field is 0.
std::optional<int> column_int(const std::string& text, int first, int w) {
  std::string digits;
  for (int c = first; c < first + w; ++c) {
    const char ch = c <= static_cast<int>(text.size()) ? text[c - 1] : ' ';
    if (ch != ' ') digits.push_back(ch);
  }
  if (digits.empty()) return 0;
  const auto v = parse_fortran_int(digits);
  if (!v) return std::nullopt;
  return static_cast<int>(*v);
}

// Reference date "MM/DD/YYYY HH:MM:SS" by columns; when these columns do not read, the
// time of day one column further right (two separators between date and time).
bool read_reference_date(const std::string& text, std::array<int, 6>& ymdhms) {
  // A digit in a separator column belongs to a field wider than its columns (a year of
  // five digits), which the columns would read cut short.
  auto separator = [&text](int c) {
    return c > static_cast<int>(text.size()) || !std::isdigit(static_cast<unsigned char>(text[c - 1]));
  };
  auto layout = [&](int hourcol) {
    for (int c : {3, 6, 11, hourcol - 1, hourcol + 2, hourcol + 5})
      if (!separator(c)) return false;
    const auto mo = column_int(text, 1, 2), d = column_int(text, 4, 2), y = column_int(text, 7, 4);
    const auto h = column_int(text, hourcol, 2), mi = column_int(text, hourcol + 3, 2),
               s = column_int(text, hourcol + 6, 2);
    if (!mo || !d || !y || !h || !mi || !s) return false;
    if (*mo < 1 || *mo > 12 || *d < 1 || *d > 31 || *h < 0 || *h > 23 || *mi < 0 || *mi > 59 || *s < 0 || *s > 59)
      return false;
    ymdhms = {*y, *mo, *d, *h, *mi, *s};
    return true;
  };
  return layout(12) || layout(13);
}

}  // namespace

void READ_XYS(const std::string& file, int& n, Array1<float>& x, Array1<float>& y) {
  ListReader f = open_series(file);
  const std::string fname = rtrim(file);

  // Header: keyword, identifier and the number of points.
  std::string key;
  int id = 0, npts = 0;
  if (!f.read(key, id, npts)) DIAG_PRINT_ERROR("Problem reading header of XYS file: ", fname, f.where());
  if (npts < 0)
    DIAG_PRINT_ERROR("Problem reading header of XYS file: ", fname,
                     (ListDirected() << "  Invalid number of points:" << npts).str());

  // The pairs as one stream of values.
  std::vector<float> xs, ys;
  f.begin();
  for (int i = 1; i <= npts; ++i) {
    float xi = 0.0f, yi = 0.0f;
    if (!f.next(xi) || !f.next(yi)) DIAG_PRINT_ERROR("Problem reading data in XYS file: ", fname, f.where());
    xs.push_back(xi);
    ys.push_back(yi);
  }
  f.finish();

  n = npts;
  x.allocate(n);
  y.allocate(n);
  for (int i = 1; i <= n; ++i) {
    x(i) = xs[i - 1];
    y(i) = ys[i - 1];
  }
}

void READ_TSD(const std::string& file, std::string& title, std::string& name, int& ncols, int& m, double& reftime,
              Array1<float>& t, Array2<float>& v) {
  ListReader f = open_series(file);
  const std::string fname = rtrim(file);

  // Title line, when the first token is "TIME_SERIES"; else line 1 is the header.
  std::string first;
  if (!f.read(first)) DIAG_PRINT_ERROR("Problem reading file: ", fname);
  if (first.rfind("TIME_SERIES", 0) != 0) f.seek_line(f.start_line());

  // Header: title, series name, columns, rows and the reference date.
  std::string date;
  int c = 0, rows = 0;
  if (!f.read(title, name, c, rows, date)) DIAG_PRINT_ERROR("Problem reading header in TSD file: ", fname, f.where());
  if (c < 2) DIAG_PRINT_ERROR("Invalid Number of Colums in TSD File: ", fname, "  Must be equal or greater than 2");
  std::array<int, 6> d{};
  if (!read_reference_date(date, d))
    DIAG_PRINT_ERROR("Problem reading reference date in TSD file: ", fname, "  Date: " + date,
                     "  Expected MM/DD/YYYY HH:MM:SS");
  reftime = CALENDAR2JULIAN(d[0], d[1], d[2], d[3], d[4], d[5]);
  const int nval = c - 1;

  // Rows: m of them, or, when the header leaves m open, every row up to the last line
  // that holds values.
  std::vector<float> times, vals;
  const bool counted = rows > 0;
  for (int i = 1; counted ? i <= rows : !f.only_blank_left(); ++i) {
    f.begin();
    float ti = 0.0f;
    bool ok = f.next(ti);
    const int row_line = f.last_line();
    for (int j = 1; ok && j <= nval; ++j) {
      float vj = 0.0f;
      ok = f.next(vj);
      if (ok) vals.push_back(vj);
    }
    f.finish();
    // Without a row count the rows are lines: a row short of a value would take the
    // next row's time and shift every row after it.
    if (!counted && f.last_line() != row_line)
      DIAG_PRINT_ERROR("Problem reading data in TSD file: ", fname, (ListDirected() << "  at line" << row_line).str(),
                       "  The row holds fewer than " + fmt_i0(nval + 1) + " values (time and " + fmt_i0(nval) +
                           " values)");
    if (!ok)
      DIAG_PRINT_ERROR("Problem reading data in TSD file: ", fname, (ListDirected() << "  at line" << f.last_line()).str());
    times.push_back(ti);
  }

  m = static_cast<int>(times.size());
  ncols = nval;
  t.allocate(m);
  v.allocate(m, nval);
  for (int i = 1; i <= m; ++i) {
    t(i) = times[i - 1];
    for (int j = 1; j <= nval; ++j) v(i, j) = vals[static_cast<std::size_t>(i - 1) * nval + (j - 1)];
  }
}
