// The PRYL dataset writers.
#include "output/out_lib.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "geospatial/geospatial.h"
#include "interpolation/interp_lib.h"
#include "model/model.h"
#include "output/out_series.h"
#include "output/out_text.h"
#include "output/output.h"
#include "schemes/computational.h"
#include "steering/steer_init.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/time_lib.h"

namespace {

constexpr float NULL_VALUE = PRYLDEFS::OUTPUT_NULL_VALUE;

// The property of the file's root that names the run that made it.
constexpr const char* RUN_MARK = "Run";

// A PRYL file open for one write: closed on every way out, so that a run stopped by a
// failed write leaves no handle behind.
class OutputFile {
 public:
  explicit OutputFile(const std::string& name) : name_(name) {}
  ~OutputFile() {
    if (id_ > 0) {
      PrlStatus st;
      PRL_CLOSE_FILE(id_, st);
    }
  }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // An existing file is opened for writing; a missing one is created, marked with the
  // run that makes it (`run`, no mark when empty). A file that is there but cannot
  // serve stops the run with what is wrong with it.
  void open_or_create(const std::string& run) {
    PrlStatus st = 0;
    if (file_exists(name_)) {
      PRL_OPEN_FILE(name_, PRYLDEFS::OPEN_READ_WRITE, id_, st);
      if (st < 0) {
        id_ = -1;
        OUT_PRYL_OPEN_FAILED(name_, st);
      }
    } else {
      PRL_CREATE_FILE(name_, PRYLDEFS::CREATE_NO_OVERWRITE, id_, st);
      if (st <= 0) stop("Could not create output file: ", name_, status_line(st));
      st = OUT_PRYL_MARK_RUN(id_, run);
      if (st < 0) stop("Could not mark output file with its run: ", name_, status_line(st));
    }
  }
  // Closes the file; a failed close may leave it incomplete, which stops the run.
  void close() {
    PrlStatus st = 0;
    const PrlId id = id_;
    id_ = -1;
    PRL_CLOSE_FILE(id, st);
    if (st < 0) stop("Could not close output file: ", name_, status_line(st));
  }
  PrlId id() const { return id_; }

  static std::string status_line(PrlStatus st) { return "  PRYL status " + fmt_i0(st); }

 private:
  [[noreturn]] void stop(const std::string& what, const std::string& name, const std::string& why) {
    if (id_ > 0) {
      PrlStatus st;
      PRL_CLOSE_FILE(id_, st);
      id_ = -1;
    }
    DIAG_PRINT_ERROR(what, name, why);
  }
  std::string name_;
  PrlId id_ = -1;
};

// A failed step of a dataset of `file`: the run stops naming both.
[[noreturn]] void dataset_failure(const std::string& what, const std::string& path, const std::string& file,
                                  PrlStatus st) {
  DIAG_PRINT_ERROR(what, path, "  File: " + file, OutputFile::status_line(st));
}

void check(PrlStatus st, const char* what, const std::string& path, const std::string& file) {
  if (st < 0) dataset_failure(what, path, file, st);
}

// A field must hold a value for every cell the file positions are built from: every
// cell with its ghosts on a mesh, the active cells elsewhere. A field the run does not
// compute (never allocated) stops the run naming the dataset.
void check_values(const Model& m, const Array1<float>& v, const std::string& path, const std::string& file) {
  const GEO_DEF& g = m.geo;
  const int need = g.NCELLSPOLY > 0 ? g.NCELLSD : g.NCELLS;
  if (v.lbound() != 1 || v.size() < need)
    DIAG_PRINT_ERROR("Could not write dataset: ", path, "  File: " + file,
                     "  The field holds " + fmt_i0(v.size()) + " values for " + fmt_i0(need) +
                         " cells (it is not computed in this run)");
}

void close_group(PrlId id, const std::string& path, const std::string& file) {
  PrlStatus st = 0;
  PRL_CLOSE_GROUP(id, st);
  check(st, "Could not close dataset: ", path, file);
}


// One step of the values in file positions (x, y pairs for a vector) appended to the
// dataset at `path`, made when it is new; the file is closed again.
void append_step(Model& m, const std::string& fname, const std::string& path, int kind, std::string_view units,
                 double time, int n, const float* values) {
  OutputFile f(fname);
  f.open_or_create(m.hot.RUN_ID);
  PrlId dset = -1;
  PrlStatus st = 0;
  OPEN_CREATE_DATASET(m, f.id(), path, dset, kind, units, st, fname);
  const double t = time;
  // At the start of a continued run a dataset goes on from its own last step: a step of
  // the start time that it holds (the run continued wrote it) is not written again.
  if (OUT_AT_CONTINUED_START(m) && OUT_DATASET_HOLDS_TIME(dset, t, m.time.STEP_DT / 10800.0)) {
    close_group(dset, path, fname);
    f.close();
    return;
  }
  if (kind == OUT_DATASET_SCALAR)
    PRL_WRITE_SCALAR_TIMESTEP(dset, t, n, values, st);
  else
    PRL_WRITE_VECTOR_TIMESTEP(dset, t, n, 2, values, st);
  if (st < 0) {
    PrlStatus ignored;
    PRL_CLOSE_GROUP(dset, ignored);
    dataset_failure("Could not write time step of dataset: ", path, fname, st);
  }
  close_group(dset, path, fname);
  f.close();
}

}  // namespace

PrlStatus OUT_PRYL_WRITE_TEXT(PrlId fid, const std::string& group, const std::string& name, const std::string& value) {
  // The group without its closing "/"; none is the root of the file.
  std::string path = rtrim(group);
  if (!path.empty() && path.back() == '/') path.pop_back();
  PrlId gid = fid, pid = -1;
  PrlStatus st = 0;
  if (!path.empty()) {
    PRL_OPEN_GROUP(fid, path, gid, st);
    if (st <= 0) return st < 0 ? st : -1;
  }
  // The properties of the group, made when it has none.
  PRL_OPEN_PROPERTY_GROUP(gid, pid, st);
  if (st <= 0) PRL_CREATE_PROPERTY_GROUP(gid, pid, st);
  if (st > 0) {
    PRL_WRITE_PROPERTY_STRING(pid, name, value, st);
    PrlStatus cl = 0;
    PRL_CLOSE_GROUP(pid, cl);
    if (st >= 0) st = cl;
  } else if (st == 0) {
    st = -1;
  }
  if (path.empty()) return st;
  PrlStatus cl = 0;
  PRL_CLOSE_GROUP(gid, cl);
  return st < 0 ? st : cl;
}

namespace {

// The text `name` in the properties of `group` of `file`: empty when the file, the group
// or the property is not there, and `unreadable` set when the property is there but is
// not one text that can be read.
std::string pryl_text(const std::string& file, const std::string& group, const std::string& name, bool& unreadable) {
  unreadable = false;
  PrlId fid = -1, gid = -1, pid = -1;
  PrlStatus st = 0;
  if (!file_exists(file)) return "";
  PRL_OPEN_FILE(file, PRYLDEFS::OPEN_READ_ONLY, fid, st);
  if (st <= 0) return "";
  std::string path = rtrim(group);
  if (!path.empty() && path.back() == '/') path.pop_back();
  std::string text;
  gid = fid;
  if (!path.empty()) PRL_OPEN_GROUP(fid, path, gid, st);
  if (st > 0) {
    PRL_OPEN_PROPERTY_GROUP(gid, pid, st);
    if (st > 0) {
      bool exists = false;
      PRL_DOES_PROP_W_NAME_EXIST(pid, name, exists, st);
      int count = 0, length = 0;
      if (st >= 0 && exists) PRL_GET_PROPERTY_STRING_LENGTH(pid, name, count, length, st);
      std::vector<std::string> texts;
      bool read = false;
      if (st >= 0 && exists && count == 1 && length > 0 && length < 1000) {
        PRL_READ_PROPERTY_STRING(pid, name, count, length, texts, st);
        read = st >= 0 && texts.size() == 1;
        if (read) text = rtrim(texts[0]);
      }
      unreadable = exists && !read;
      PRL_CLOSE_GROUP(pid, st);
    }
    if (!path.empty()) PRL_CLOSE_GROUP(gid, st);
  }
  PRL_CLOSE_FILE(fid, st);
  return text;
}

}  // namespace

std::string OUT_PRYL_TEXT(const std::string& file, const std::string& group, const std::string& name) {
  bool unreadable = false;
  return pryl_text(file, group, name, unreadable);
}

std::string OUT_PRYL_RUN(const std::string& file) { return OUT_PRYL_TEXT(file, "", RUN_MARK); }

bool OUT_DATASET_HOLDS_TIME(PrlId dset, double time, double tol) {
  int n = 0;
  PrlStatus st = 0;
  PRL_GET_DATASET_NUM_TIMES(dset, n, st);
  if (st < 0 || n < 1) return false;
  std::vector<double> times(static_cast<std::size_t>(n));
  PRL_GET_DATASET_TIMES(dset, n, times.data(), st);
  return st >= 0 && times.back() >= time - tol;
}

PrlStatus OUT_PRYL_MARK_RUN(PrlId fid, const std::string& run) {
  if (run.empty()) return 0;
  return OUT_PRYL_WRITE_TEXT(fid, "", RUN_MARK, run);
}

std::string OUT_PRYL_LINE_MARK(const std::string& file) {
  bool unreadable = false;
  const std::string mark = pryl_text(file, "", RUN_MARK, unreadable);
  return unreadable ? "?" : mark;
}

bool OUT_NULL_CELL(const Model& m, int i, int mode) { return mode != OUT_ALL_CELLS && MAP_CELL_DRY(m, i); }

float OUT_CELL_VALUE(const Model& m, const Array1<float>& values, int i, int mode) {
  return OUT_NULL_CELL(m, i, mode) ? NULL_VALUE : values(i);
}

void OPEN_CREATE_DATASET(Model& m, PrlId fileid, const std::string& path, PrlId& dset, int kind,
                         std::string_view units, PrlStatus& status, const std::string& filename) {
  if (kind != OUT_DATASET_SCALAR && kind != OUT_DATASET_VECTOR) return;
  PRL_OPEN_GROUP(fileid, path, dset, status);
  if (status > 0) return;

  // Compression on is the lightest deflate level; off is no filter at all.
  const int compression = m.out.PRYL_COMPRESS > 0 ? 1 : PRYLDEFS::COMPRESSION_NONE;
  const bool scalar = kind == OUT_DATASET_SCALAR;
  if (scalar)
    PRL_CREATE_SCALAR_DATASET(fileid, path, units, "Hours", compression, dset, status);
  else
    PRL_CREATE_VECTOR_DATASET(fileid, path, units, "Hours", compression, dset, status);
  if (status <= 0)
    dataset_failure(scalar ? "Could not create scalar dataset: " : "Could not create vector dataset: ", path,
                    filename, status);

  // Attributes of the new dataset: reference time, null value and data locations.
  PRL_DATASET_REFTIME(dset, m.flow.REFTIME, status);
  check(status, "Could not write the reference time of dataset: ", path, filename);
  PrlId props = -1;
  PRL_CREATE_PROPERTY_GROUP(dset, props, status);
  check(status, "Could not create the properties of dataset: ", path, filename);
  const float null_value = NULL_VALUE;
  PRL_WRITE_PROPERTY_FLOAT(props, "nullvalue", 1, &null_value, PRYLDEFS::COMPRESSION_NONE, status);
  check(status, "Could not write the null value of dataset: ", path, filename);
  PRL_CLOSE_GROUP(props, status);
  check(status, "Could not close the properties of dataset: ", path, filename);
  if (scalar) {
    PRL_SCALAR_DATA_LOCATION(dset, PRYLDEFS::DATA_LOCATION_CELL, status);
  } else {
    PRL_VECTORS_IN_LOCAL_COORDS(dset, status);
    check(status, "Could not mark the local coordinates of dataset: ", path, filename);
    PRL_VECTOR_2D_DATA_LOCS(dset, PRYLDEFS::DATA_LOCATION_CELL, PRYLDEFS::DATA_LOCATION_CELL, status);
  }
  check(status, "Could not write the data location of dataset: ", path, filename);
}

void WRITESCALH5(Model& m, const std::string& file, const std::string& group, const std::string& name,
                 const Array1<float>& values, std::string_view units, float time, int mode) {
  WRITESCALH5_D(m, file, group, name, values, units, static_cast<double>(time), mode);
}

void WRITEVECH5(Model& m, const std::string& file, const std::string& group, const std::string& name,
                const Array1<float>& xvalues, const Array1<float>& yvalues, std::string_view units, float time,
                int mode) {
  WRITEVECH5_D(m, file, group, name, xvalues, yvalues, units, static_cast<double>(time), mode);
}

void WRITESCALH5_D(Model& m, const std::string& file, const std::string& group, const std::string& name,
                   const Array1<float>& values, std::string_view units, double time, int mode) {
  const std::string path = rtrim(group) + rtrim(name);
  const std::string fname = rtrim(file);
  check_values(m, values, path, fname);

  // The field in the positions of the file.
  OUT_DEF& o = m.out;
  const GEO_DEF& g = m.geo;
  if (o.WORK_FULL.size() != g.NCELLSFULL) o.WORK_FULL.allocate(g.NCELLSFULL);
  if (g.NCELLSPOLY > 0)
    INTERP_SCAL_CELL2NODE(m, values, o.WORK_FULL, mode);
  else
    MAP_SCAL_ACTIVE2FULL(m, values, o.WORK_FULL, mode);

  append_step(m, fname, path, OUT_DATASET_SCALAR, units, time, g.NCELLSFULL, o.WORK_FULL.data());
}

void WRITEVECH5_D(Model& m, const std::string& file, const std::string& group, const std::string& name,
                  const Array1<float>& xvalues, const Array1<float>& yvalues, std::string_view units, double time,
                  int mode) {
  const std::string path = rtrim(group) + rtrim(name);
  const std::string fname = rtrim(file);
  check_values(m, xvalues, path, fname);
  check_values(m, yvalues, path, fname);

  OUT_DEF& o = m.out;
  const GEO_DEF& g = m.geo;
  if (o.WORK_VEC.size1() != 2 || o.WORK_VEC.size2() != g.NCELLSFULL) o.WORK_VEC.allocate(2, g.NCELLSFULL);
  if (g.NCELLSPOLY > 0)
    INTERP_VEC_CELL2NODE(m, xvalues, yvalues, o.WORK_VEC, mode);
  else
    MAP_VEC_ACTIVE2FULL(m, xvalues, yvalues, o.WORK_VEC, mode);

  append_step(m, fname, path, OUT_DATASET_VECTOR, units, time, g.NCELLSFULL, o.WORK_VEC.data());
}

void WRITEVALSH5_D(Model& m, const std::string& file, const std::string& path, const float* values, int n,
                   std::string_view units, double time) {
  append_step(m, rtrim(file), rtrim(path), OUT_DATASET_SCALAR, units, time, n, values);
}

void OPEN_TSD(Model& m, const std::string& file, const std::string& name1, const std::string& name2, int n, int rows,
              double startday) {
  OUT_CHECK_REPLACEABLE(m, file, OUT_TSD_SIGNATURE);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  JULIAN2CALENDAR(startday, year, month, day, hour, minute, second);
  const std::string date = fmt_i(month, 2, 2) + "/" + fmt_i(day, 2, 2) + "/" + fmt_i(year, 4) + fmt_x(1) +
                           fmt_i(hour, 2, 2) + ":" + fmt_i(minute, 2, 2) + ":" + fmt_i(second, 2, 2);
  TextOutFile f(file, TextOutFile::CREATE);
  f.line(OUT_TSD_SIGNATURE);
  f.line("\"" + name1 + "\"" + fmt_x(2) + "\"" + name2 + "\"" + fmt_x(2) + fmt_i(n + 1, 6) + fmt_x(2) + fmt_i(rows, 6) +
         fmt_x(2) + "\"" + date + "\"");
  f.close();
}

void APPEND_TSD(Model& m, const std::string& file, int n, float time, const Array1<float>& values) {
  if (n > 0) (void)values(n);  // the record holds n values
  APPEND_TSD(m, file, n, time, values.data());
}

namespace {
constexpr int TSD_PER_LINE = 10000;  // values on a line of a time-series record
}  // namespace

void KEEP_TSD_BEFORE(Model& m, const std::string& file, int n, float time) {
  OUT_CHECK_REPLACEABLE(m, file, OUT_TSD_SIGNATURE);
  const std::vector<std::string> lines = OUT_TEXT_LINES(file);
  // Two header lines, then records of one line and one more per TSD_PER_LINE values.
  const std::size_t per_record = static_cast<std::size_t>(n > 0 ? 1 + (n - 1) / TSD_PER_LINE : 1);
  std::size_t end = std::min<std::size_t>(2, lines.size());
  while (end + per_record <= lines.size()) {
    const std::vector<FreeToken> t = free_tokens(lines[end]);
    const std::optional<double> at = t.empty() ? std::nullopt : parse_fortran_real(t[0].text);
    // The file keeps the time to the millisecond.
    if (!at || *at >= static_cast<double>(time) - 5.0e-4) break;
    end += per_record;
  }
  OUT_TEXT_REPLACE(file, std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(end)));
}

void APPEND_TSD(Model&, const std::string& file, int n, float time, const float* values) {
  if (!file_exists(file)) DIAG_PRINT_ERROR("Could not find output file: " + rtrim(file));
  constexpr int PER_LINE = TSD_PER_LINE;
  TextOutFile f(file, TextOutFile::APPEND);
  std::string line = fmt_f(time, 13, 3) + fmt_x(1);
  for (int i = 1; i <= n; ++i) {
    if (i > 1 && (i - 1) % PER_LINE == 0) {
      f.line(line);
      line.clear();
    }
    line += fmt_f(values[i - 1], 11, 4);
  }
  f.line(line);
  f.close();
}

void OUT_ROLLER_FORCING(Model& m, Array1<float>& x, Array1<float>& y) {
  INTERP_VEC_WAVFL(m, m.rol.RXRS, m.rol.RYRS, x, y);
  const int n = m.geo.NCELLSD;
  ROTATE_VECTOR(n, n, m.geo.GRIDANGLE - m.steer.WAVE_AZIMUTH, x.data(), y.data());
}
