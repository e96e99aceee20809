// Meteorological library: drag laws, sea-surface roughness, height correction and the
// yearly station-file reader.
#include "meteorological/met_lib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "input/card_stream.h"
#include "input/read_series.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/time_lib.h"

// Up to 30 the drag follows a logarithmic law scaled by a; with a = 0.4 and W = 10 the divisor is
// 9.955 and the result about 0.00161. The floor of 0.01 on W keeps the logarithm finite in a calm.
float WIND_DRAG_HSU(float W, float a) {
  if (W <= 30.0f) {
    const float d = a / (14.56f - 2.0f * std::log(std::max(W, 0.01f)));
    return d * d;
  }
  // Above 30 the drag falls linearly with W and a no longer takes part. At W = 30 the line gives
  // 0.00266, which meets the logarithmic law for a = 0.4. The floor of 0.0015 takes over from W =
  // 59 and keeps the line from going negative at higher speeds.
  return std::max(0.00386f - 0.00004f * W, 0.0015f);
}

// Both logarithms have a floor on their argument, so b = 0 or a calm gives a finite drag. With b =
// 1 and W = 10 the divisor is about 10.4 and the drag about 0.00148.
float WIND_DRAG_TEETER(float W, float b) {
  const float d = 0.4f / (16.11f - 0.5f * std::log(std::max(b, 0.001f)) - 2.48f * std::log(std::max(W, 0.01f)));
  return d * d;
}

// The drag is C1 up to W1, C2 beyond W2 and linear in between, so halfway between the two speeds
// it is the mean of C1 and C2. Equal speeds W1 = W2 make a plain jump: the middle branch is then
// never reached and its division by zero cannot occur.
float WIND_DRAG_COEFF_SMITH_BANKE(float W, float W1, float W2, float C1, float C2) {
  if (W <= W1) return C1;
  if (W <= W2) return C1 + (C2 - C1) * (W - W1) / (W2 - W1);
  return C2;
}

// The upper bound takes over at W of about 28.2; the lower bound equals the law's own value at W =
// 0.
float WIND_DRAG_GARRATT(float W) { return std::clamp((0.75f + 0.067f * W) * 0.001f, 0.00075f, 0.00264f); }

// Here the lower bound does act, holding the drag at 0.00075 up to W = 4, and the upper bound
// takes over at about 33.1.
float WIND_DRAG_LARGE_POND(float W) { return std::clamp((0.49f + 0.065f * W) * 0.001f, 0.00075f, 0.00264f); }

// The drag law is inverted through 0.4 / sqrt(cd), which for a = 0.4 and a speed of 10 is 9.955,
// so the result is exp(-8.955), about 0.00013. The sign and direction of u and v do not matter,
// only the speed.
float WIND_NORMROUGH(float u, float v, float a) {
  const float cd = WIND_DRAG_HSU(std::sqrt(u * u + v * v), a);
  return std::exp(1.0f - 0.4f / std::sqrt(cd));
}

// A power law in height: the factor is 1 at z = zref, below 1 for a higher anemometer and above 1
// for a lower one. With zref = 10, z = 20 and p = 1/7 it is about 0.906. The floor on z prevents a
// division by zero.
float WIND_HEIGHTCORR(float z, float zref, float p) { return std::pow(zref / std::max(z, 0.01f), p); }

std::string MET_VALUE_TEXT(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

void MET_READ_SPEED_DIRECTION_XYS(const std::string& speed_file, const std::string& dir_file, const std::string& who,
                                  int& n, Array1<float>& times, Array1<float>& speed, Array1<float>& dir) {
  Array1<float> ts;
  int nd = 0;
  READ_XYS(speed_file, n, ts, speed);
  READ_XYS(dir_file, nd, times, dir);
  // A non-empty who becomes the last line of either message, to tell which input the pair of files
  // belongs to.
  auto stop = [&](std::vector<std::string> lines) {
    if (!who.empty()) lines.push_back(who);
    diag_print_error_block(lines);
  };
  const std::string sf = "  Speed file: " + speed_file, df = "  Direction file: " + dir_file;
  // The lengths must agree before the loop below, which indexes both time arrays up to n.
  if (nd != n)
    stop({"Time series length in wind speed and direction ", "  files do not match", sf, df,
          "  Records: " + fmt_i0(n) + " speeds, " + fmt_i0(nd) + " directions"});
  for (int k = 1; k <= n; ++k) {
    const float a = ts(k), b = times(k);
    // The tolerance is absolute up to 1 hour and relative beyond it: at 1000 hours the two times
    // may differ by 0.01. A NaN time fails the comparison and is reported as a mismatch. The times
    // handed back are those of the direction file.
    if (std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a))) continue;
    stop({"Times of the wind speed and direction files do not match", sf, df,
          "  Record " + fmt_i0(k) + ": time " + MET_VALUE_TEXT(a) + " hrs in the speed file, " + MET_VALUE_TEXT(b) +
              " hrs in the direction file",
          "  The two series must give their values at the same times"});
  }
}

void MET_CHECK_WIND_SERIES(const std::string& what, const std::string& file, const std::string& path, int n,
                           const Array1<float>& times, const Array1<float>& speed, const Array1<float>& dir,
                           float factor) {
  for (int k = 1; k <= n; ++k) {
    const float t = times(k), s = speed(k), d = dir(k);
    const bool number = std::isfinite(t) && std::isfinite(s) && std::isfinite(d);
    // The square is formed in single precision as the stress will need it: a scaled speed of 1e19
    // passes, while 2e19 gives 4e38 and overflows. WINDCURVE_INIT calls this before it overwrites
    // speed and direction with components, so the message shows the values of the file.
    const float s10 = s * factor;
    if (number && std::isfinite(s10 * s10)) continue;
    const std::string head =
        number ? "Wind speed too large for the wind drag in the " : "Wind record that is not a number in the ";
    DIAG_PRINT_ERROR(head + what,
                     "  File: " + file, path.empty() ? std::string("  Path: none") : "  Path: " + path,
                     "  Record " + fmt_i0(k) + " of " + fmt_i0(n) + ": time " + MET_VALUE_TEXT(t) + ", speed " +
                         MET_VALUE_TEXT(s) + ", direction " + MET_VALUE_TEXT(d),
                     number ? "  Its stress, of the square of the speed at 10 m, is beyond single precision"
                            : "  Every record needs a finite time, speed and direction");
  }
}

void MET_CHECK_FIELD_SNAPSHOT(const std::string& file, double time, const std::string& what, const Array2<float>& a,
                              const Array2<float>* b) {
  for (int i = 1; i <= a.size1(); ++i)
    for (int j = 1; j <= a.size2(); ++j) {
      // Without b the second value counts as 0, so a alone decides; with b, it must cover the same
      // rows and columns as a.
      const float x = a(i, j), y = b ? (*b)(i, j) : 0.0f;
      if (std::isfinite(x) && std::isfinite(y)) continue;
      DIAG_PRINT_ERROR("Field " + what + " that are not numbers in: " + file,
                       "  Snapshot at " + MET_VALUE_TEXT(time) + " hrs, row " + fmt_i0(i) + ", column " + fmt_i0(j) +
                           ": " + MET_VALUE_TEXT(x) + (b ? ", " + MET_VALUE_TEXT(y) : std::string()),
                       "  Mark a missing value by the field's undefined value instead");
    }
}

namespace {

// One record of a station file: five integers and eight reals.
struct StationRecord {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  float wdir = 0.0f, wspd = 0.0f, pres = 0.0f;
};

bool read_record(const std::string& line, StationRecord& r) {
  FreeReader rd(line);
  float skip = 0.0f;
  if (!rd.read(r.year) || !rd.read(r.month) || !rd.read(r.day) || !rd.read(r.hour) || !rd.read(r.minute))
    return false;
  if (!rd.read(r.wdir) || !rd.read(r.wspd)) return false;
  // The five numbers between wind speed and pressure are not kept, but each must still be readable
  // or the whole record is refused.
  for (int k = 0; k < 5; ++k)
    if (!rd.read(skip)) return false;
  if (!rd.read(r.pres)) return false;
  // Hour 24 is accepted as well as hour 0. A refused record may be partly filled, so the caller
  // must not use it after false.
  return r.month >= 1 && r.month <= 12 && r.day >= 1 && r.day <= 31 && r.hour >= 0 && r.hour <= 24 &&
         r.minute >= 0 && r.minute < 60 && std::isfinite(r.wdir) && std::isfinite(r.wspd) && r.wspd >= 0.0f &&
         std::isfinite(r.pres);
}

// The lines of one station file that could not be read: the first, and their count.
struct Unread {
  std::string file, first;
  int count = 0;
  void note(const std::string& f, std::size_t k, const std::string& line) {
    // k is a zero-based index, hence the 1 added to give the line as an editor counts it.
    if (count++ == 0) first = "line " + fmt_i0(static_cast<int>(k + 1)) + " of " + f + ": " + line;
  }
};

}  // namespace

void READ_STDMETFILE(const std::string& station, const std::string& directory, double start, double end, int& n,
                     Array1<float>& times, Array1<float>& wspd, Array1<float>& wdir, Array1<float>* pres) {
  // Only the years of the two dates are used, to choose the yearly files; the other parts are
  // overwritten by the second call.
  int y1 = 0, y2 = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  JULIAN2CALENDAR(start, y1, mo, d, h, mi, s);
  JULIAN2CALENDAR(end, y2, mo, d, h, mi, s);
  const std::string stem = rtrim(station);
  std::string files_read;  // the yearly files, for the message without records
  Unread unread;           // the first line not read over all files
  auto no_data = [&]() {
    const std::string read = files_read.empty() ? "  No yearly file lies within the run" : "  Files read: " + files_read;
    if (unread.count == 0)
      DIAG_PRINT_ERROR("No valid data found for Met Station: ", stem, " Remove station or replace with another", read,
                       "  No record lies within the run, an hour on either side");
    DIAG_PRINT_ERROR("No valid data found for Met Station: ", stem, " Remove station or replace with another", read,
                     "  First line not read: " + unread.first,
                     "  A record is five integers (year to minute) and eight numbers");
  };
  if (y2 < y1) no_data();

  // Records within an hour of the period; the arrays grow with the records read.
  const double lo = start - 0.041667, hi = end + 0.041667;
  std::vector<float> t, sp, dr, pr;
  for (int year = y1; year <= y2; ++year) {
    // The directory is joined as given, so it has to end with its separator. Every year the run
    // touches needs its file; a missing one stops the run.
    const std::string file = rtrim(directory) + stem + "h" + fmt_i(year, 4) + ".txt";
    if (!file_exists(native_path(file))) DIAG_PRINT_ERROR("Could not find Met Station File: ", file);
    std::vector<std::string> lines;
    if (!read_text_lines(native_path(file), lines)) DIAG_PRINT_ERROR("Could not open Met Station File: ", file);
    files_read += (files_read.empty() ? "" : ", ") + file;
    Unread bad;
    // Reading starts at index 2 because the first two lines are taken as headings.
    for (std::size_t k = 2; k < lines.size(); ++k) {
      const std::string& line = lines[k];
      if (line.find_first_not_of(" \t") == std::string::npos) continue;
      StationRecord r;
      if (!read_record(line, r)) {
        bad.note(file, k, line);
        continue;
      }
      // A direction of 999 or a speed of 99 marks a missing value, and either one drops the whole
      // record, its pressure included, without a warning.
      if (std::fabs(r.wdir - 999.0f) < 0.0001f || std::fabs(r.wspd - 99.0f) < 0.0001f) continue;
      const double tj = CALENDAR2JULIAN(r.year, r.month, r.day, r.hour, r.minute, 0);
      // The first record past the margin ends the reading of this file, so lines after it are
      // neither used nor counted as unreadable.
      if (tj > hi) break;
      if (tj < lo) continue;
      // Times become hours from the start, and those before it are raised to 0: a record 30
      // minutes early gets 0, one 90 minutes after the start gets 1.5.
      const float th = static_cast<float>(std::max(0.0, (tj - start) * 24.0));
      // Two records at one time (the hour before the start and the start itself both
      // map to 0): the later one stands.
      if (!t.empty() && th < t.back()) {
        DIAG_PRINT_WARNING("Record out of time order in Met Station File: " + file,
                           "  Line " + fmt_i0(static_cast<int>(k + 1)) + ": " + line, "  The line is skipped");
        continue;
      }
      // Replacing the last entry instead of adding one keeps the times strictly increasing. The
      // arrays carry over from year to year, so this and the order test also hold between the end
      // of one file and the beginning of the next.
      if (!t.empty() && th == t.back()) {
        sp.back() = r.wspd;
        dr.back() = r.wdir;
        pr.back() = r.pres;
        continue;
      }
      t.push_back(th);
      sp.push_back(r.wspd);
      dr.push_back(r.wdir);
      pr.push_back(r.pres);
    }
    // The lines of the file that could not be read are skipped, with one warning.
    if (bad.count > 0) {
      DIAG_PRINT_WARNING("Could not read " + fmt_i0(bad.count) + (bad.count == 1 ? " record" : " records") +
                             " of Met Station File: " + file,
                         "  First: " + bad.first, "  The lines are skipped");
      // Only the first file with unreadable lines is kept, for the message of no_data; the warning
      // above is given per file.
      if (unread.count == 0) unread = bad;
    }
  }
  if (t.empty()) no_data();
  n = static_cast<int>(t.size());
  times.allocate(n);
  wspd.allocate(n);
  wdir.allocate(n);
  // The pressures are collected in any case but handed over only when the caller passes an array
  // for them.
  if (pres) pres->allocate(n);
  for (int k = 1; k <= n; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    times(k) = t[i];
    wspd(k) = sp[i];
    wdir(k) = dr[i];
    if (pres) (*pres)(k) = pr[i];
  }
}
