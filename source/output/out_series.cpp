// The output series of a run in the folder of earlier runs: the record of the lines of
// runs of the text outputs, the records of each kind of series file, and what a
// continued run keeps of them.
#include "output/out_series.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <unistd.h>

#include "PRYL/prl_binding.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_lib.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/file_lock.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

constexpr const char* RECORD_NAME = "TAV_RUNS.txt";
constexpr const char* RECORD_SIGNATURE = "TAV_RUNS";

std::string base_name(const std::string& file) {
  std::string dir, name, ext;
  FILEPARTS(file, dir, name, ext);
  return rtrim(name) + (ext.empty() ? "" : "." + rtrim(ext));
}

// The entries of a record file: the name of each text output and the mark of its line.
std::vector<std::pair<std::string, std::string>> read_record(const std::string& record) {
  std::vector<std::pair<std::string, std::string>> entries;
  if (!file_exists(record)) return entries;
  const std::vector<std::string> lines = OUT_TEXT_LINES(record);
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::size_t tab = lines[k].find('\t');
    if (tab == std::string::npos || tab == 0) continue;
    entries.emplace_back(lines[k].substr(0, tab), lines[k].substr(tab + 1));
  }
  return entries;
}

// ---- Records of the text series ----

// The first number of a line (the time of a record), none when it holds none.
std::optional<double> first_number(const std::string& line, std::size_t token = 0) {
  const std::vector<FreeToken> t = free_tokens(line);
  if (t.size() <= token) return std::nullopt;
  std::string text = t[token].text;
  // The dredging series separates its values by commas.
  if (const std::size_t comma = text.find(','); comma != std::string::npos) text.resize(comma);
  const std::optional<double> v = parse_fortran_real(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// One record of a text series: the byte where it begins and its time (NaN when its time
// cannot be read: such a record is kept).
struct TextRecord {
  std::uintmax_t at = 0;
  double time = std::numeric_limits<double>::quiet_NaN();
};

// The records of a text series file, the bytes where the lines that are no records begin
// (headers, end lines) and the size of the file.
struct TextScan {
  std::vector<TextRecord> records;
  std::vector<std::uintmax_t> marks;
  std::uintmax_t size = 0;
  bool of_its_kind = true;  // a structure totals file: every line empty or two numbers
};

TextScan scan_text(const OUT_SERIES_FILE& f) {
  TextScan s;
  std::ifstream in(native_path(f.file), std::ios::binary);
  if (!in) DIAG_PRINT_ERROR("Could not read output file: ", f.file);
  std::string line;
  std::uintmax_t at = 0;
  int lineno = 0;
  bool in_series = false;  // save points: after the line that begins the series
  int in_record = 0;       // save points and time series: lines of the record so far
  while (std::getline(in, line)) {
    const std::uintmax_t begin = at;
    at += line.size() + (in.eof() ? 0 : 1);
    ++lineno;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string t = trim(line);
    auto record = [&](std::optional<double> time) {
      TextRecord r;
      r.at = begin;
      if (time) r.time = *time;
      s.records.push_back(r);
    };
    switch (f.kind) {
      case OutSeriesKind::QEL_DATASET:
        if (t.starts_with("TS ")) record(first_number(t, 2));
        break;
      case OutSeriesKind::TECPLOT_HISTORY:
        if (t.starts_with("title=")) {
          record(std::nullopt);
        } else if (t.starts_with("zone t=") && !s.records.empty()) {
          const std::size_t q1 = t.find('"'), q2 = q1 == std::string::npos ? q1 : t.find('"', q1 + 1);
          if (q2 != std::string::npos) {
            const std::optional<double> v = parse_fortran_real(trim(t.substr(q1 + 1, q2 - q1 - 1)));
            if (v) s.records.back().time = *v;
          }
        }
        break;
      case OutSeriesKind::OBSERVATION:
      case OutSeriesKind::OBS_PROFILE:
        if (t.empty()) break;
        if (t.starts_with("%")) s.marks.push_back(begin);
        else record(first_number(t));
        break;
      case OutSeriesKind::SAVE_POINT:
        if (!in_series) {
          in_series = t.starts_with("SCALAR_TS_BEGIN") || t.starts_with("VECTOR_TS_BEGIN");
          break;
        }
        if (t.empty()) break;
        if (t == "SCALAR_TS_END" || t == "VECTOR_TS_END") {
          s.marks.push_back(begin);
          in_record = 0;
          break;
        }
        if (in_record++ % std::max(f.record_lines, 1) == 0) record(first_number(t));
        break;
      case OutSeriesKind::DREDGE:
        if (lineno > 1 && !t.empty()) record(first_number(t));
        break;
      case OutSeriesKind::STRUCT_TOTALS:
        if (t.empty()) break;
        s.of_its_kind = s.of_its_kind && free_tokens(t).size() == 2 && first_number(t, 1).has_value();
        record(first_number(t));
        break;
      case OutSeriesKind::TIME_SERIES:  // times in seconds
        if (lineno <= 2 || t.empty()) break;
        if (in_record++ % std::max(f.record_lines, 1) == 0) {
          const std::optional<double> sec = first_number(t);
          record(sec ? std::optional<double>(*sec / 3600.0) : std::nullopt);
        }
        break;
      case OutSeriesKind::PRYL:
      case OutSeriesKind::QEL_SUPER:
      case OutSeriesKind::SAVE_POINT_INDEX:
      case OutSeriesKind::WAVE_TEXT: break;
    }
  }
  s.size = at;
  return s;
}

// What a file gave up: the count of its records after the time kept and their times.
struct Dropped {
  std::string file;
  int count = 0;
  double first = 0.0, last = 0.0;
  void add(double t) {
    if (count == 0 || t < first) first = t;
    if (count == 0 || t > last) last = t;
    ++count;
  }
};

// A new file beside `file`, renamed over it once complete: the run stops naming the file
// when that cannot be done, the old file left as it is.
std::string beside(const std::string& file) { return file + ".keeping." + fmt_i0(static_cast<long long>(getpid())); }

void rename_over(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::rename(native_path(from), native_path(to), ec);
  if (ec) {
    std::filesystem::remove(native_path(from), ec);
    DIAG_PRINT_ERROR("Could not write output file: ", to);
  }
}

// A text series cut before its first record after `hours`; the end line of a QEL
// dataset closes what is kept.
void keep_text(Model& m, const OUT_SERIES_FILE& f, double hours, std::vector<Dropped>& dropped) {
  if (!file_exists(f.file)) return;
  if (!f.signature.empty()) OUT_CHECK_REPLACEABLE(m, f.file, f.signature);
  else if (OUT_IS_RUN_INPUT(m, f.file))
    DIAG_PRINT_ERROR("Output file is an input of this run: ", f.file, "  The file is left as it is");
  const TextScan s = scan_text(f);
  // A file that is not of its kind is left to its writer, which refuses it.
  if (!s.of_its_kind) return;
  const double tol = OUT_SERIES_TOLERANCE(m, f.kind, hours);
  std::size_t cut = s.records.size();
  for (std::size_t k = 0; k < s.records.size() && cut == s.records.size(); ++k)
    if (s.records[k].time > hours + tol) cut = k;
  if (cut == s.records.size()) return;
  Dropped d;
  d.file = f.file;
  for (std::size_t k = cut; k < s.records.size(); ++k)
    if (!std::isnan(s.records[k].time)) d.add(s.records[k].time);
  dropped.push_back(d);
  // The headers and end lines between the last record kept and the first dropped go
  // with the records after them (the continued run writes its own); the first line of
  // the file stays.
  std::uintmax_t end = s.records[cut].at;
  const std::uintmax_t after = cut > 0 ? s.records[cut - 1].at : 0;
  for (std::uintmax_t mk : s.marks)
    if (mk > after && mk < end) {
      end = mk;
      break;
    }
  // The kept bytes into a new file beside the old one.
  const std::string tmp = beside(f.file);
  bool written = false;
  {
    std::ifstream in(native_path(f.file), std::ios::binary);
    std::ofstream out(native_path(tmp), std::ios::binary | std::ios::trunc);
    std::vector<char> buf(1 << 16);
    std::uintmax_t left = end;
    while (left > 0 && in && out) {
      const std::streamsize n = static_cast<std::streamsize>(std::min<std::uintmax_t>(left, buf.size()));
      in.read(buf.data(), n);
      out.write(buf.data(), in.gcount());
      left -= static_cast<std::uintmax_t>(in.gcount());
    }
    if (f.kind == OutSeriesKind::QEL_DATASET) out << "ENDDS\n";
    out.close();
    written = left == 0 && static_cast<bool>(out);
  }
  if (!written) {
    std::error_code ec;
    std::filesystem::remove(native_path(tmp), ec);
    DIAG_PRINT_ERROR("Could not write output file: ", f.file, "  The file is left as it is");
  }
  rename_over(tmp, f.file);
}

// ---- PRYL files ----

// Every dataset group of a PRYL file (scalar and vector).
std::vector<std::string> pryl_datasets(PrlId fid) {
  std::vector<std::string> all;
  for (const bool scalar : {true, false}) {
    int count = 0, maxlen = 0;
    PrlStatus st = 0;
    if (scalar)
      PRL_GET_SCALAR_DATASETS_INFO(fid, count, maxlen, st);
    else
      PRL_GET_VECTOR_DATASETS_INFO(fid, count, maxlen, st);
    if (st < 0 || count <= 0) continue;
    std::vector<std::string> paths;
    if (scalar)
      PRL_GET_SCALAR_DATASET_PATHS(fid, count, maxlen, paths, st);
    else
      PRL_GET_VECTOR_DATASET_PATHS(fid, count, maxlen, paths, st);
    if (st < 0) continue;
    for (const std::string& p : paths) all.push_back(rtrim(p));
  }
  return all;
}

// The times of the dataset group at `path`; false when they cannot be read.
bool dataset_times(PrlId fid, const std::string& path, std::vector<double>& times) {
  PrlId gid = -1;
  PrlStatus st = 0;
  PRL_OPEN_GROUP(fid, path, gid, st);
  if (st <= 0) return false;
  int n = 0;
  PRL_GET_DATASET_NUM_TIMES(gid, n, st);
  times.assign(static_cast<std::size_t>(std::max(n, 0)), 0.0);
  if (st >= 0 && n > 0) PRL_GET_DATASET_TIMES(gid, n, times.data(), st);
  PrlStatus cl = 0;
  PRL_CLOSE_GROUP(gid, cl);
  return st >= 0 && n >= 0;
}

void keep_pryl(Model& m, const OUT_SERIES_FILE& f, double hours, std::vector<Dropped>& dropped) {
  if (!file_exists(f.file)) return;
  if (OUT_IS_RUN_INPUT(m, f.file))
    DIAG_PRINT_ERROR("Output file is an input of this run: ", f.file, "  The file is left as it is");
  if (!OUT_IS_PRYL_FILE(f.file))
    DIAG_PRINT_ERROR("Output file exists and is not a PRYL file written by this model: ", f.file,
                     "  The file is left as it is");
  const double upto = std::max(hours, f.keep_to), tol = OUT_SERIES_TOLERANCE(m, f.kind, upto);
  // The steps each dataset keeps: those before its first time after `upto`.
  std::vector<std::pair<std::string, int>> cuts;
  std::set<double> later;
  {
    PrlId fid = -1;
    PrlStatus st = 0;
    PRL_OPEN_FILE(f.file, PRYLDEFS::OPEN_READ_ONLY, fid, st);
    if (st <= 0) DIAG_PRINT_ERROR("Could not open output file: ", f.file, "  PRYL status " + fmt_i0(st));
    for (const std::string& path : pryl_datasets(fid)) {
      std::vector<double> t;
      if (!dataset_times(fid, path, t)) continue;
      std::size_t k = 0;
      while (k < t.size() && t[k] <= upto + tol) ++k;
      if (k == t.size()) continue;
      cuts.emplace_back(path, static_cast<int>(k));
      later.insert(t.begin() + static_cast<std::ptrdiff_t>(k), t.end());
    }
    PRL_CLOSE_FILE(fid, st);
  }
  if (cuts.empty()) return;
  // The file's times once: its datasets hold the steps of the same times.
  Dropped d;
  d.file = f.file;
  for (double t : later) d.add(t);
  dropped.push_back(d);
  const std::string tmp = beside(f.file);
  std::error_code ec;
  std::filesystem::copy_file(native_path(f.file), native_path(tmp), std::filesystem::copy_options::overwrite_existing,
                             ec);
  if (ec) DIAG_PRINT_ERROR("Could not write output file: ", f.file, "  " + ec.message());
  PrlId fid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(tmp, PRYLDEFS::OPEN_READ_WRITE, fid, st);
  bool ok = st > 0;
  for (const auto& [path, keep] : cuts) {
    if (!ok) break;
    PRL_KEEP_DATASET_TIMES(fid, path, keep, st);
    ok = st >= 0;
  }
  if (fid > 0) {
    PrlStatus cl = 0;
    PRL_CLOSE_FILE(fid, cl);
    ok = ok && cl >= 0;
  }
  if (!ok) {
    std::filesystem::remove(native_path(tmp), ec);
    DIAG_PRINT_ERROR("Could not write output file: ", f.file, "  PRYL status " + fmt_i0(st));
  }
  rename_over(tmp, f.file);
}

std::string hours_text(double h) { return fmt_f(h, 0, 3); }

// The unit of the last place of `hours` written to n significant digits.
double significant(double hours, int n) {
  const double a = std::fabs(hours);
  return std::pow(10.0, (a > 0.0 ? std::floor(std::log10(a)) : 0.0) + 1.0 - n);
}

// The last place of the times (hrs) a file of the kind writes: the decimals of a fixed
// format, the significant digits of an exponent format or of the free format of a
// single-precision value; the PRYL files store the times in double precision.
double time_resolution(OutSeriesKind kind, double hours) {
  switch (kind) {
    case OutSeriesKind::OBSERVATION:
    case OutSeriesKind::QEL_SUPER:
    case OutSeriesKind::QEL_DATASET: return 1.0e-4;        // F11.4, F12.4
    case OutSeriesKind::OBS_PROFILE: return 1.0e-3;        // F9.3
    case OutSeriesKind::SAVE_POINT: return significant(hours, 5);  // 1PE11.4
    case OutSeriesKind::DREDGE: return significant(hours, 7);      // E15.7
    case OutSeriesKind::TECPLOT_HISTORY:
    case OutSeriesKind::STRUCT_TOTALS: return significant(hours, 9);  // free format
    case OutSeriesKind::TIME_SERIES: return 1.0e-3 / 3600.0;          // seconds, F13.3
    case OutSeriesKind::PRYL:
    case OutSeriesKind::SAVE_POINT_INDEX:
    case OutSeriesKind::WAVE_TEXT: break;
  }
  return 0.0;
}

}  // namespace

std::string OUT_RUN_RECORD_FILE(const std::string& file) { return FILEPATH(file) + RECORD_NAME; }

std::optional<std::string> OUT_SERIES_LINE(const OUT_SERIES_FILE& f) {
  if (f.kind == OutSeriesKind::PRYL) return OUT_PRYL_LINE_MARK(f.file);
  const std::string name = base_name(f.file);
  for (const auto& [n, mark] : read_record(OUT_RUN_RECORD_FILE(f.file)))
    if (n == name) return mark;
  return std::nullopt;
}

void OUT_RECORD_TEXT_OUTPUTS(const Model& m, const std::vector<OUT_SERIES_FILE>& files) {
  std::map<std::string, std::vector<std::string>> by_record;
  for (const OUT_SERIES_FILE& f : files)
    if (f.kind != OutSeriesKind::PRYL) by_record[OUT_RUN_RECORD_FILE(f.file)].push_back(base_name(f.file));
  for (const auto& [record, names] : by_record) {
    // Runs of other cases may be started in the folder at the same moment: each reads,
    // adds to and replaces the record under its lock, so that it keeps every run's
    // entries.
    const FileLock lock(record);
    OUT_CHECK_REPLACEABLE(m, record, RECORD_SIGNATURE);
    std::vector<std::pair<std::string, std::string>> entries = read_record(record);
    bool changed = !file_exists(record);
    for (const std::string& n : names) {
      auto it = std::find_if(entries.begin(), entries.end(), [&n](const auto& e) { return e.first == n; });
      if (it == entries.end()) {
        entries.emplace_back(n, m.hot.RUN_ID);
        changed = true;
      } else if (it->second != m.hot.RUN_ID) {
        it->second = m.hot.RUN_ID;
        changed = true;
      }
    }
    if (!changed) continue;
    std::vector<std::string> lines = {RECORD_SIGNATURE};
    for (const auto& [n, mark] : entries) lines.push_back(n + "\t" + mark);
    OUT_TEXT_REPLACE(record, lines);
  }
}

void OUT_CHECK_SERIES_FILES(const Model& m, const std::vector<OUT_SERIES_FILE>& files) {
  std::set<std::string> records;
  for (const OUT_SERIES_FILE& f : files) {
    if (f.kind != OutSeriesKind::PRYL) records.insert(OUT_RUN_RECORD_FILE(f.file));
    if (!file_exists(f.file)) continue;
    if (f.kind == OutSeriesKind::PRYL) {
      if (OUT_IS_RUN_INPUT(m, f.file)) RUN_FILE_INPUT_ERROR(m, f.file);
      if (!OUT_IS_PRYL_FILE(f.file)) {
        RUN_FILES_CHECK_FILE(m, f.file);
        DIAG_PRINT_ERROR("Output file exists and is not a PRYL file written by this model: ", f.file,
                         "  The file is left as it is");
      }
      continue;
    }
    if (!f.signature.empty()) OUT_CHECK_REPLACEABLE(m, f.file, f.signature);
    else if (OUT_IS_RUN_INPUT(m, f.file)) RUN_FILE_INPUT_ERROR(m, f.file);
  }
  for (const std::string& r : records) OUT_CHECK_REPLACEABLE(m, r, RECORD_SIGNATURE);
}

double OUT_SERIES_LAST_TIME(const OUT_SERIES_FILE& f) {
  if (!file_exists(f.file)) return -1.0;
  const TextScan s = scan_text(f);
  for (auto it = s.records.rbegin(); it != s.records.rend(); ++it)
    if (!std::isnan(it->time)) return it->time;
  return -1.0;
}

double OUT_SERIES_TOLERANCE(const Model& m, OutSeriesKind kind, double hours) {
  const double step = m.time.STEP_DT / 3600.0;
  // The writers take the clock in single precision (the seconds, then their hours):
  // half its spacing at this time, twice over.
  const double single = std::ldexp(std::fabs(hours), -23);
  // Never half a step or more: a series writes once a step at the most.
  return std::min(std::max(step / 3.0, single + 0.5 * time_resolution(kind, hours)), 0.45 * step);
}

std::vector<std::string> OUT_QEL_SUPER_DATASETS(const std::string& super) {
  std::vector<std::string> files;
  if (!file_exists(super)) return files;
  for (const std::string& l : OUT_TEXT_LINES(super)) {
    const std::string t = trim(l);
    if (!t.starts_with("DATA")) continue;
    const std::size_t q1 = t.find('"'), q2 = q1 == std::string::npos ? q1 : t.find('"', q1 + 1);
    // The name as the listing run saw it from its working folder; the file is the one of
    // that name beside the super file.
    if (q2 != std::string::npos) files.push_back(FILEPATH(super) + base_name(t.substr(q1 + 1, q2 - q1 - 1)));
  }
  return files;
}

void OUT_KEEP_RECORDS_UP_TO(Model& m, const std::vector<OUT_SERIES_FILE>& files, double hours) {
  std::vector<Dropped> dropped;
  for (const OUT_SERIES_FILE& f : files) {
    if (f.kind == OutSeriesKind::PRYL) {
      keep_pryl(m, f, hours, dropped);
      continue;
    }
    if (f.kind == OutSeriesKind::SAVE_POINT_INDEX || f.kind == OutSeriesKind::WAVE_TEXT) continue;
    // The super file holds no records: its datasets are cut by their writers.
    if (f.kind == OutSeriesKind::QEL_SUPER) {
      if (file_exists(f.file)) OUT_CHECK_REPLACEABLE(m, f.file, f.signature);
      continue;
    }
    keep_text(m, f, hours, dropped);
  }
  if (dropped.empty()) return;
  std::vector<std::string> lines = {"", " The run goes on from its hot start at " + hours_text(hours) +
                                            " hrs: the records its output files hold after that time give way to its own"};
  for (const Dropped& d : dropped) {
    const std::string n = d.count == 1 ? "1 record" : fmt_i0(d.count) + " records";
    lines.push_back("  " + d.file + ": " + n +
                    (d.count == 0 ? std::string()
                     : d.count == 1 ? ", " + hours_text(d.first) + " hrs"
                                    : ", " + hours_text(d.first) + " to " + hours_text(d.last) + " hrs"));
  }
  diag_write_block(lines);
}
