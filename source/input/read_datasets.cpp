// PRYL dataset readers: one time step of a dataset onto the active cells, and float
// property arrays.
//
// Each reader opens the file read-only and the dataset group, reads into a buffer over
// the full index space, closes both (on every path, a stop of the run included) and
// only then hands the values to the cells, so a failed read leaves the caller's arrays
// as they were.
#include "input/read_datasets.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "PRYL/prl_binding.h"
#include "geospatial/geospatial.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/unitconv_lib.h"

namespace {

constexpr float MISSING_TIME = -999.0f;

std::string file_line(const std::string& file) { return (ListDirected() << "  File: " << file).str(); }
std::string path_line(const std::string& path) { return (ListDirected() << "  Path: " << path).str(); }
std::string step_line(int step) { return (ListDirected() << "  Time step: " << step).str(); }

// A file and one of its groups open for reading; both are closed when the object goes
// out of scope.
class OpenGroup {
 public:
  // A file that cannot be opened stops the run.
  OpenGroup(const std::string& file, const std::string& path) : file_(rtrim(file)), path_(rtrim(path)) {
    PrlStatus st = 0;
    PRL_OPEN_FILE(file_, true, fid_, st);
    if (st < 0) {
      fid_ = -1;
      DIAG_PRINT_ERROR("Could not open file: ", file_);
    }
    PRL_OPEN_GROUP(fid_, path_, gid_, st);
    if (st < 0) gid_ = -1;
  }
  ~OpenGroup() {
    PrlStatus st = 0;
    if (gid_ > 0) PRL_CLOSE_GROUP(gid_, st);
    if (fid_ > 0) PRL_CLOSE_FILE(fid_, st);
  }
  OpenGroup(const OpenGroup&) = delete;
  OpenGroup& operator=(const OpenGroup&) = delete;

  bool ok() const { return gid_ > 0; }
  PrlId id() const { return gid_; }
  const std::string& file() const { return file_; }
  const std::string& path() const { return path_; }

 private:
  std::string file_, path_;
  PrlId fid_ = -1, gid_ = -1;
};

// A dataset group with its full-index buffer and the reads of one step.
class DatasetReader {
 public:
  DatasetReader(Model& m, const std::string& file, const std::string& path, int ncomp)
      : m_(m), g_(file, path), ncomp_(ncomp) {}

  const std::string& file() const { return g_.file(); }
  const std::string& path() const { return g_.path(); }

  // True when the dataset group is in the file. A dataset whose values per step differ
  // from the grid's full index space belongs to another grid and stops the run (one
  // without steps has no values yet; its step read fails).
  bool present() {
    if (!g_.ok()) return false;
    int n = 0;
    PrlStatus st = 0;
    PRL_GET_DATASET_NUMVALS(g_.id(), n, st);
    const int full = m_.geo.NCELLSFULL;
    if (st >= 0 && n > 0 && n != full)
      DIAG_PRINT_ERROR("Dataset does not match the grid:", file_line(file()), path_line(path()),
                       (ListDirected() << "  Values per time step:" << n).str(),
                       (ListDirected() << "  Grid positions:" << full).str());
    return true;
  }

  // Values of one step into the full-index buffer; the library's status. A value that
  // is not finite, or lies outside the ranges the reader is held to, stops the run
  // naming the first position that holds one.
  PrlStatus read_step(int step) {
    const int full = m_.geo.NCELLSFULL;
    PrlStatus st = -1;
    if (ncomp_ == 1) {
      scal_.allocate(full);
      PRL_READ_SCALAR_VALUES_TIMESTEP(g_.id(), step, full, scal_.data(), st);
      if (st >= 0) check_values(scal_.data(), full, 1, step);
    } else {
      vec_.allocate(2, full);
      PRL_READ_VECTOR_VALUES_TIMESTEP(g_.id(), step, full, 2, vec_.data(), st);
      if (st >= 0) check_values(vec_.data(), full, 2, step);
    }
    return st;
  }

  // Every value finite, and those an active cell takes within the ranges.
  void check_values(const float* v, int n, int ncomp, int step) const {
    const GEO_DEF& g = m_.geo;
    const bool nodes = g.NCELLSPOLY > 0;
    const Array1<int>* taken = !nodes && g.IDMAP.size() == n ? &g.IDMAP : nullptr;
    CHECK_DATASET_VALUES(file(), path(), step, v, n, ncomp, ranges_, nodes ? "  Node:" : "  Cell:", taken);
  }
  void hold_to(const VALUE_RANGES& ranges) { ranges_ = ranges; }

  // Number of steps; false when it cannot be read.
  bool num_times(int& n) {
    PrlStatus st = 0;
    int k = 0;
    PRL_GET_DATASET_NUM_TIMES(g_.id(), k, st);
    if (st < 0 || k < 0) return false;
    n = k;
    return true;
  }

  // The times of all steps; false when they cannot be read. Times that are not finite
  // or do not increase from step to step stop the run.
  bool times(std::vector<double>& t) {
    int n = 0;
    if (!num_times(n) || n < 1) return false;
    t.assign(static_cast<std::size_t>(n), 0.0);
    PrlStatus st = 0;
    PRL_GET_DATASET_TIMES(g_.id(), n, t.data(), st);
    if (st < 0) return false;
    for (int k = 1; k <= n; ++k) {
      const double tk = t[static_cast<std::size_t>(k - 1)];
      if (!std::isfinite(tk) || (k > 1 && !(tk > t[static_cast<std::size_t>(k - 2)])))
        DIAG_PRINT_ERROR("Dataset times must be finite and increase from step to step:", file_line(file()),
                         path_line(path()), step_line(k), (ListDirected() << "  Time:" << tk).str());
    }
    return true;
  }

  // The reference time, or the missing marker after a warning.
  double reftime() {
    double rt = 0.0;
    PrlStatus st = 0;
    PRL_GET_DATASET_REFTIME(g_.id(), rt, st);
    if (st >= 0) return rt;
    DIAG_PRINT_WARNING("Could not read reference time from", file_line(file()), path_line(path()));
    return MISSING_TIME;
  }

  // The step's values onto the active cells: corner-node means on meshes, the full-grid
  // map elsewhere. Held to a range with a null, a mesh cell one of whose nodes holds no
  // value has none itself.
  void to_cells(Array1<float>& values) {
    const GEO_DEF& g = m_.geo;
    if (values.size() < g.NCELLSD) values.resize(g.NCELLSD);
    if (g.NCELLSPOLY > 0 && held_null())
      INTERP_SCAL_NODE2CELL_HELD(m_, scal_, values, ranges_[0].NULL_VALUE);
    else if (g.NCELLSPOLY > 0)
      INTERP_SCAL_NODE2CELL(m_, scal_, values);
    else
      MAP_SCAL_FULL2ACTIVE(m_, scal_, values);
  }
  void to_cells(Array1<float>& x, Array1<float>& y) {
    const GEO_DEF& g = m_.geo;
    if (x.size() < g.NCELLSD) x.resize(g.NCELLSD);
    if (y.size() < g.NCELLSD) y.resize(g.NCELLSD);
    if (g.NCELLSPOLY > 0 && held_null())
      INTERP_VEC_NODE2CELL_HELD(m_, vec_, x, y, ranges_[0].NULL_VALUE);
    else if (g.NCELLSPOLY > 0)
      INTERP_VEC_NODE2CELL(m_, vec_, x, y);
    else
      MAP_VEC_FULL2ACTIVE(m_, vec_, x, y);
  }
  // One range for every position, with a mark for no value.
  bool held_null() const { return ranges_.size() == 1 && ranges_[0].HAS_NULL; }

 private:
  Model& m_;
  OpenGroup g_;
  int ncomp_;
  Array1<float> scal_;
  Array2<float> vec_;
  VALUE_RANGES ranges_;
};

// Step 1 of a dataset that must be in the file.
template <class... Out>
void read_first(Model& m, const std::string& file, const std::string& path, int& status, Out&... out) {
  const int ncomp = static_cast<int>(sizeof...(Out));
  DatasetReader d(m, file, path, ncomp);
  if (!d.present()) DIAG_PRINT_ERROR("Could not open dataset from", file_line(d.file()), path_line(d.path()));
  const PrlStatus st = d.read_step(1);
  if (st < 0) {
    if (ncomp == 1) {
      status = static_cast<int>(st);
      return;
    }
    DIAG_PRINT_ERROR("Could not read vector dataset from", file_line(d.file()), path_line(d.path()));
  }
  d.to_cells(out...);
  status = 0;
}

// A given step and its time.
template <class... Out>
void read_step(Model& m, const std::string& file, const std::string& path, int step, float& time, int& status,
               Out&... out) {
  const int ncomp = static_cast<int>(sizeof...(Out));
  DatasetReader d(m, file, path, ncomp);
  if (!d.present()) {
    status = -2;
    return;
  }
  if (d.read_step(step) < 0) {
    if (ncomp == 2)
      DIAG_PRINT_WARNING("Could not vector time step values", file_line(d.file()), path_line(d.path()),
                         step_line(step));
    status = 3;
    return;
  }
  std::vector<double> t;
  if (d.times(t) && step >= 1 && step <= static_cast<int>(t.size())) {
    time = static_cast<float>(t[static_cast<std::size_t>(step - 1)]);
  } else {
    time = MISSING_TIME;
    if (ncomp == 1)
      DIAG_PRINT_WARNING("Could not read time stamp from", file_line(d.file()), path_line(d.path()));
    else
      DIAG_PRINT_WARNING("Could not read time stamp from", file_line(d.file()), path_line(d.path()), step_line(step));
  }
  d.to_cells(out...);
  status = 0;
}

[[noreturn]] void last_step_error(const DatasetReader& d, int ncomp, int step) {
  DIAG_PRINT_ERROR(ncomp == 1 ? "Could not read last time step scalar values from"
                              : "Could not read last time step vector values from",
                   file_line(d.file()), path_line(d.path()), step_line(step));
}

int steps_or_stop(DatasetReader& d) {
  int n = 0;
  if (!d.num_times(n))
    DIAG_PRINT_ERROR("Could not read number of times from", file_line(d.file()), path_line(d.path()));
  return n;
}

// The last step with the number of steps, its time and the reference time.
template <class... Out>
void read_last(Model& m, const std::string& file, const std::string& path, int& nsteps, double& reftime, double& time,
               int& status, const VALUE_RANGES& ranges, Out&... out) {
  const int ncomp = static_cast<int>(sizeof...(Out));
  DatasetReader d(m, file, path, ncomp);
  d.hold_to(ranges);
  if (!d.present()) {
    status = -2;
    return;
  }
  const int n = steps_or_stop(d);
  if (n < 1 || d.read_step(n) < 0) last_step_error(d, ncomp, n);
  std::vector<double> t;
  if (d.times(t) && static_cast<int>(t.size()) >= n) {
    time = t[static_cast<std::size_t>(n - 1)];
  } else {
    time = MISSING_TIME;
    DIAG_PRINT_WARNING("Could not read times from", file_line(d.file()), path_line(d.path()), step_line(n));
  }
  reftime = d.reftime();
  nsteps = n;
  d.to_cells(out...);
  status = 0;
}

// The step nearest a time, with the reference time.
template <class... Out>
void read_nearest(Model& m, const std::string& file, const std::string& path, double want, double& reftime,
                  int& status, Out&... out) {
  const int ncomp = static_cast<int>(sizeof...(Out));
  DatasetReader d(m, file, path, ncomp);
  if (!d.present()) {
    status = -2;
    return;
  }
  const int n = steps_or_stop(d);
  std::vector<double> t;
  if (!d.times(t)) {
    // Without times no step can be chosen.
    DIAG_PRINT_WARNING("Could not read times from", file_line(d.file()), path_line(d.path()), step_line(n));
    last_step_error(d, ncomp, n);
  }
  // Nearest step: ties go to the earliest.
  int best = 1;
  double dbest = 1.0e9;
  for (int k = 1; k <= static_cast<int>(t.size()); ++k) {
    const double dk = std::fabs(t[static_cast<std::size_t>(k - 1)] - want);
    if (dk < dbest) {
      dbest = dk;
      best = k;
    }
  }
  if (dbest > 0.001)
    DIAG_PRINT_WARNING("Could not find time: ", file_line(d.file()), path_line(d.path()),
                       (ListDirected() << "  Time: " << static_cast<float>(want) << " hrs").str());
  if (d.read_step(best) < 0) last_step_error(d, ncomp, n);
  reftime = d.reftime();
  d.to_cells(out...);
  status = 0;
}

}  // namespace

VALUE_RANGE VALUE_BETWEEN(double lo, double hi, const std::string& unit, bool whole) {
  VALUE_RANGE r;
  r.LO = lo;
  r.HI = hi;
  r.UNIT = unit;
  r.WHOLE = whole;
  return r;
}

void CHECK_DATASET_VALUES(const std::string& file, const std::string& path, int step, const float* values, int n,
                          int ncomp, const VALUE_RANGES& ranges, const char* label, const Array1<int>* taken) {
  const std::size_t nr = ranges.size();
  // Positions per range of a dataset of equal runs, one range each.
  const std::size_t run = nr > 1 && nr < static_cast<std::size_t>(n) && n % nr == 0 ? n / nr : 1;
  for (int p = 1; p <= n; ++p) {
    const bool held = !taken || (*taken)(p) > 0;
    const std::size_t k = std::min(nr, (static_cast<std::size_t>(p) - 1) / run + 1) - 1;
    const VALUE_RANGE* r = !held || ranges.empty() ? nullptr : &ranges[nr == 1 ? 0 : k];
    for (int c = 0; c < ncomp; ++c) {
      const float v = values[static_cast<std::size_t>(p - 1) * ncomp + c];
      if (!std::isfinite(v))
        DIAG_PRINT_ERROR("Dataset value is not a finite number:", file_line(file), path_line(path), step_line(step),
                         (ListDirected() << label << p).str());
      if (!r || (r->HAS_NULL && v == r->NULL_VALUE)) continue;
      const double x = v;
      if (x >= r->LO && x <= r->HI && (!r->WHOLE || x == std::trunc(x))) continue;
      std::string range = "  Range: " + ld_value(r->LO) + " to " + ld_value(r->HI);
      if (!r->UNIT.empty()) range += " " + r->UNIT;
      if (r->WHOLE) range += ", whole numbers";
      if (r->HAS_NULL && !(r->NULL_VALUE >= r->LO && r->NULL_VALUE <= r->HI))
        range += ", or " + ld_value(r->NULL_VALUE) + " for none";
      DIAG_PRINT_ERROR("Dataset value beyond what the model's field can hold:", file_line(file), path_line(path),
                       step_line(step), (ListDirected() << label << p).str(),
                       (ListDirected() << "  Value: " + ld_value(x)).str(), (ListDirected() << range).str());
    }
  }
}

void READSCALH5(Model& m, const std::string& file, const std::string& path, Array1<float>& values, int& status) {
  read_first(m, file, path, status, values);
}

void READVECH5(Model& m, const std::string& file, const std::string& path, Array1<float>& x, Array1<float>& y,
               int& status) {
  read_first(m, file, path, status, x, y);
}

void READSCALSTEPH5(Model& m, const std::string& file, const std::string& path, int step, float& time,
                    Array1<float>& values, int& status) {
  read_step(m, file, path, step, time, status, values);
}

void READVECSTEPH5(Model& m, const std::string& file, const std::string& path, int step, float& time,
                   Array1<float>& x, Array1<float>& y, int& status) {
  read_step(m, file, path, step, time, status, x, y);
}

double DATASET_TIME_SECONDS(const std::string& file, const std::string& path, bool warn_missing) {
  OpenGroup g(file, path);
  if (!g.ok()) return 0.0;
  std::string unit;
  PrlStatus st = 0;
  PRL_GET_DATASET_TIME_UNITS(g.id(), unit, st);
  unit = trim(unit);
  // Files written without the attribute hold their times in seconds.
  if (st < 0 || unit.empty()) {
    if (warn_missing)
      DIAG_PRINT_WARNING("A dataset has no time unit (TimeUnits): its times are read as seconds",
                         file_line(g.file()), path_line(g.path()));
    return 1.0;
  }
  int category = 0, index = 0, found = -1;
  UNITCODES(unit, category, index, found);
  constexpr int TIME_CATEGORY = 2;
  if (found != 0 || category != TIME_CATEGORY)
    DIAG_PRINT_ERROR("The time unit of a dataset is not known:", file_line(g.file()), path_line(g.path()),
                     "  Time unit: " + unit, "  Known, in either case: " + unit_names(TIME_CATEGORY));
  return UNITCONV_FAC(unit, "s");
}

void READSCALLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& values,
                    double& reftime, double& time, int& status, const VALUE_RANGES& ranges) {
  read_last(m, file, path, nsteps, reftime, time, status, ranges, values);
}

void READVECLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& x,
                   Array1<float>& y, double& reftime, double& time, int& status, const VALUE_RANGES& ranges) {
  read_last(m, file, path, nsteps, reftime, time, status, ranges, x, y);
}

void READSCALLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& values,
                    double& reftime, float& time, int& status, const VALUE_RANGES& ranges) {
  double t = time;
  read_last(m, file, path, nsteps, reftime, t, status, ranges, values);
  time = static_cast<float>(t);
}

void READVECLASTH5(Model& m, const std::string& file, const std::string& path, int& nsteps, Array1<float>& x,
                   Array1<float>& y, double& reftime, float& time, int& status, const VALUE_RANGES& ranges) {
  double t = time;
  read_last(m, file, path, nsteps, reftime, t, status, ranges, x, y);
  time = static_cast<float>(t);
}

void READSCALTIMEH5(Model& m, const std::string& file, const std::string& path, double time, Array1<float>& values,
                    double& reftime, int& status) {
  read_nearest(m, file, path, time, reftime, status, values);
}

void READVECTIMEH5(Model& m, const std::string& file, const std::string& path, double time, Array1<float>& x,
                   Array1<float>& y, double& reftime, int& status) {
  read_nearest(m, file, path, time, reftime, status, x, y);
}

void READVALSLASTH5(const std::string& file, const std::string& path, int n, float* values, double& time,
                    int& status, const VALUE_RANGES& ranges) {
  OpenGroup g(file, path);
  if (!g.ok()) {
    status = -2;
    return;
  }
  int count = 0, steps = 0;
  PrlStatus st = 0;
  PRL_GET_DATASET_NUMVALS(g.id(), count, st);
  if (st < 0 || count != n) {
    status = -3;
    return;
  }
  PRL_GET_DATASET_NUM_TIMES(g.id(), steps, st);
  if (st < 0 || steps < 1) {
    status = -3;
    return;
  }
  std::vector<float> read(static_cast<std::size_t>(n));
  std::vector<double> t(static_cast<std::size_t>(steps));
  PRL_READ_SCALAR_VALUES_TIMESTEP(g.id(), steps, n, read.data(), st);
  PrlStatus tst = 0;
  if (st >= 0) PRL_GET_DATASET_TIMES(g.id(), steps, t.data(), tst);
  if (st < 0 || tst < 0)
    DIAG_PRINT_ERROR("Could not read last time step scalar values from", file_line(g.file()), path_line(g.path()),
                     step_line(steps));
  CHECK_DATASET_VALUES(g.file(), g.path(), steps, read.data(), n, 1, ranges, "  Position:");
  std::copy(read.begin(), read.end(), values);
  time = t.back();
  status = 0;
}

bool DATASET_LAST_TIME(const std::string& file, const std::string& path, double& last, double up_to) {
  PrlId fid = -1, gid = -1;
  PrlStatus st = 0;
  PRL_OPEN_FILE(file, PRYLDEFS::OPEN_READ_ONLY, fid, st);
  if (st <= 0) DIAG_PRINT_ERROR("Could not open solution file: ", file, "  PRYL status " + fmt_i0(st));
  PRL_OPEN_GROUP(fid, path, gid, st);
  if (st <= 0) {
    PRL_CLOSE_FILE(fid, st);
    return false;
  }
  int n = 0;
  PRL_GET_DATASET_NUM_TIMES(gid, n, st);
  std::vector<double> t;
  if (st >= 0 && n > 0) {
    t.resize(static_cast<std::size_t>(n));
    PRL_GET_DATASET_TIMES(gid, n, t.data(), st);
  }
  const bool ok = st >= 0 && n >= 0;
  PrlStatus cl = 0;
  PRL_CLOSE_GROUP(gid, cl);
  PRL_CLOSE_FILE(fid, cl);
  if (!ok) DIAG_PRINT_ERROR("Could not read times from", "  File: " + file, "  Path: " + path);
  std::size_t kept = t.size();
  if (up_to < std::numeric_limits<double>::infinity())
    for (kept = 0; kept < t.size() && t[kept] <= up_to;) ++kept;
  last = kept == 0 ? -1.0 : t[kept - 1];
  return true;
}

void READ_DATASETH5(const std::string& file, const std::string& group, const std::string& name, int& count,
                    Array1<float>& values) {
  OpenGroup g(file, group);
  if (!g.ok()) DIAG_PRINT_ERROR("Could not open dataset from", file_line(g.file()), path_line(g.path()));
  auto fail = [&] {
    DIAG_PRINT_ERROR("Could not read property from", file_line(g.file()), path_line(g.path()),
                     (ListDirected() << "  Property: " << name).str());
  };
  int n = 0;
  PrlStatus st = 0;
  PRL_GET_PROPERTY_NUMBER(g.id(), name, n, st);
  if (st < 0 || n < 0) fail();
  Array1<float> read(n);
  PRL_READ_PROPERTY_FLOAT(g.id(), name, n, read.data(), st);
  if (st < 0) fail();
  count = n;
  values = std::move(read);
}
