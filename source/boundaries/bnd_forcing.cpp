// Forcing series of boundary strings read at set-up: discharge and water-level series
// of a whole string, and water-level and velocity series per string entry.
//
// Times come back in hours after the simulation's start date. A time series (".tsd")
// counts seconds from its own start date s; with d the simulation's start date, both
// day numbers in double precision, a time t becomes t / 3600 + (s - d) 24 hours. A run
// without a start date cannot place such a series and stops naming the file.
#include <cmath>

#include "boundaries/bnd_lib.h"
#include "boundaries/bnd_pryl.h"
#include "input/card_stream.h"
#include "input/read_series.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

enum class Kind { PRYL, XYS, TSD };

std::string file_line(const std::string& file) { return "  File: " + rtrim(file); }
std::string path_line(const std::string& path) { return "  Path: " + rtrim(path); }

// The kind of a forcing file by its extension; a missing file, or one of a kind the
// reader does not take, stops the run.
Kind forcing_kind(const BND_STRING_NAME& s, const std::string& file, bool xys_allowed) {
  const std::string name = rtrim(file);
  const std::string ext = lower(FILEEXT(name));
  Kind k = Kind::PRYL;
  if (ext == "h5")
    k = Kind::PRYL;
  else if (ext == "tsd")
    k = Kind::TSD;
  else if (ext == "xys" && xys_allowed)
    k = Kind::XYS;
  else
    BND_STRING_ERROR(s, {"Unsupported boundary forcing file type: ", name,
                         xys_allowed ? "  File must be *.h5, *.xys, or *.tsd" : "  File must be *.h5 or *.tsd"});
  if (name.empty() || !file_exists(native_path(name)))
    BND_STRING_ERROR(s, {"Could not find boundary forcing file: ", name});
  return k;
}

// A time series counts its times from its own start date, which places it on the run's
// time axis only when the run has a start date too: measured from day 0 instead, the
// series would lie a century away and its end value would be held for the whole run.
void need_start_date(const Model& m, const BND_STRING_NAME& s, const std::string& file) {
  if (m.flow.START_DAYNUMBER != 0.0) return;  // day 0: no start date was given
  BND_STRING_ERROR(s, {"Time-series file dated from its own start, in a run without a start date: ", rtrim(file),
                       "  Give the run's start with the card STARTING_DATE_TIME"});
}

// Hours after the simulation's start of a time-series time in seconds.
float tsd_hours(const Model& m, double start_day, float seconds) {
  return static_cast<float>(static_cast<double>(seconds) / 3600.0 + (start_day - m.flow.START_DAYNUMBER) * 24.0);
}

void no_records(const BND_STRING_NAME& s, const std::string& file, const std::string& path) {
  BND_STRING_ERROR(s, {"Boundary forcing series has no records", file_line(file), path_line(path)});
}

// A series further than this from the run's start (about a century) lies beyond what
// the single-precision hours of the run resolve, and beyond any run it could force.
constexpr float SERIES_MAX_HOURS = 1.0e6f;

// The times of a series (hours after the run's start, or the stages of a rating curve)
// increase strictly: the interpolation in time divides by their differences.
void check_times(const BND_STRING_NAME& s, const std::string& file, const std::string& path, const Array1<float>& t,
                 bool stages) {
  const char* what = stages ? "stage" : "time";
  for (int i = 1; i <= t.size(); ++i) {
    const std::string record = "  Record " + fmt_i0(i) + ", " + what + " " + ld_value(t(i));
    if (!std::isfinite(t(i)) || (!stages && std::fabs(t(i)) > SERIES_MAX_HOURS))
      BND_STRING_ERROR(s, {std::string("Boundary forcing series has a ") + what + " out of range", file_line(file),
                           path_line(path), record,
                           stages ? "  Stages must be numbers"
                                  : "  Times lie within " + fmt_i0(static_cast<long long>(SERIES_MAX_HOURS)) +
                                        " hours of the run's start"});
    if (i > 1 && !(t(i) > t(i - 1)))
      BND_STRING_ERROR(s, {std::string("Boundary forcing series: the ") + what + "s must increase strictly",
                           file_line(file), path_line(path), record,
                           "  Record " + fmt_i0(i - 1) + ", " + what + " " + ld_value(t(i - 1))});
  }
}

// Every value of a series is a number.
void check_values(const BND_STRING_NAME& s, const std::string& file, const std::string& path, const float* v, int n) {
  for (int k = 0; k < n; ++k)
    if (!std::isfinite(v[k]))
      BND_STRING_ERROR(s, {"Boundary forcing series holds a value that is not a number", file_line(file),
                           path_line(path), "  Value " + fmt_i0(k + 1) + " of the series"});
}

// A PRYL forcing file and the group of the series.
struct ForcingGroup {
  BndPrylFile f;
  PrlId gid = -1;
  ForcingGroup(const BND_STRING_NAME& s, const std::string& file, const std::string& path) {
    if (!f.open(rtrim(file))) BND_STRING_ERROR(s, {"Could not open PRYL boundary forcing file: ", rtrim(file)});
    gid = f.group(rtrim(path));
    if (gid < 0) BND_STRING_ERROR(s, {"Could not find boundary forcing path", file_line(file), path_line(path)});
  }
  // A subgroup of the series group.
  PrlId subgroup(const BND_STRING_NAME& s, const std::string& file, const std::string& path, const std::string& name) {
    const PrlId sub = f.group(name, gid);
    if (sub < 0)
      BND_STRING_ERROR(s,
                       {"Could not find boundary forcing path", file_line(file), path_line(rtrim(path) + "/" + name)});
    return sub;
  }
};

// The float property `name` of a group: its length, and the values when `values` is
// given. False when it is missing or not of float values.
bool property_length(PrlId gid, const std::string& name, int& n) {
  PrlStatus st = 0;
  n = 0;
  PRL_GET_PROPERTY_NUMBER(gid, name, n, st);
  return st >= 0 && n >= 0;
}

void read_property(const BND_STRING_NAME& s, PrlId gid, const std::string& file, const std::string& path,
                   const std::string& name, int& n, Array1<float>& values) {
  if (!property_length(gid, name, n)) ERROR_INVALID_DATASET(s, file, path, name);
  Array1<float> v(n);
  PrlStatus st = 0;
  if (n > 0) PRL_READ_PROPERTY_FLOAT(gid, name, n, v.data(), st);
  if (st < 0) ERROR_INVALID_DATASET(s, file, path, name);
  values = std::move(v);
}

// Exactly n values of a property into `out` (a column of a per-entry table); false
// when it is missing, not of float values or of another length.
bool read_column(PrlId gid, const std::string& name, int n, float* out) {
  int len = 0;
  if (!property_length(gid, name, len) || len != n) return false;
  PrlStatus st = 0;
  PRL_READ_PROPERTY_FLOAT(gid, name, n, out, st);
  return st >= 0;
}

// One series of a whole string from a file of any kind.
void read_single(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path,
                 const char* value_name, bool stage_curve, int& n, Array1<float>& times, Array1<float>& values) {
  const Kind kind = forcing_kind(s, file, true);
  if (kind == Kind::PRYL) {
    ForcingGroup g(s, file, path);
    int nt = 0, nv = 0;
    Array1<float> t, v;
    read_property(s, g.gid, file, path, "Times", nt, t);
    read_property(s, g.gid, file, path, value_name, nv, v);
    if (nt != nv)
      BND_STRING_ERROR(s, {"Boundary forcing series has times and values of different lengths", file_line(file),
                           path_line(path), "  Times: " + fmt_i0(nt) + "  " + value_name + ": " + fmt_i0(nv)});
    if (nv == 0) no_records(s, file, path);
    n = nv;
    times = std::move(t);
    values = std::move(v);
  } else if (kind == Kind::XYS) {
    int np = 0;
    Array1<float> x, y;
    READ_XYS(rtrim(file), np, x, y);
    if (np == 0) no_records(s, file, path);
    n = np;
    times = std::move(x);
    values = std::move(y);
  } else {
    if (stage_curve)
      BND_STRING_ERROR(s, {"A rating curve cannot be read from a time-series file: ", rtrim(file),
                           "  Its stage column would be read as times; give the curve as *.h5 or *.xys"});
    std::string title, name;
    int ncols = 0, nrec = 0;
    double start = 0.0;
    Array1<float> t;
    Array2<float> table;
    need_start_date(m, s, file);
    READ_TSD(rtrim(file), title, name, ncols, nrec, start, t, table);
    if (nrec == 0) no_records(s, file, path);
    n = nrec;
    times.allocate(n);
    values.allocate(n);
    for (int i = 1; i <= n; ++i) {
      times(i) = tsd_hours(m, start, t(i));
      values(i) = table(i, 1);
    }
  }
  check_times(s, file, path, times, stage_curve);
  check_values(s, file, path, values.data(), n);
}

// The time series of a per-entry table: its times converted, its value table.
void read_tsd_table(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int& ncols,
                    int& n, Array1<float>& times, Array2<float>& table) {
  std::string title, name;
  double start = 0.0;
  Array1<float> t;
  need_start_date(m, s, file);
  READ_TSD(rtrim(file), title, name, ncols, n, start, t, table);
  if (n == 0) no_records(s, file, path);
  times.allocate(n);
  for (int i = 1; i <= n; ++i) times(i) = tsd_hours(m, start, t(i));
  check_times(s, file, path, times, false);
  check_values(s, file, path, table.data(), table.size());
}

}  // namespace

void ERROR_INVALID_DATASET(const BND_STRING_NAME& s, const std::string& file, const std::string& path,
                           const std::string& name) {
  BND_STRING_ERROR(s, {"Dataset not found: ", name, "   File: ", rtrim(file), " Path: ", rtrim(path)});
}

void READ_FLUXDATA(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int& n,
                   Array1<float>& times, Array1<float>& values, bool stage_curve) {
  read_single(m, s, file, path, "Flow", stage_curve, n, times, values);
}

void READ_SNGLWSEDATA(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int& n,
                      Array1<float>& times, Array1<float>& values) {
  read_single(m, s, file, path, "WaterLevel", false, n, times, values);
}

void READ_MULTIWSEDATA(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int NCELLS,
                       const Array1<int>& ICELLS, int& n, Array1<float>& times, Array2<float>& WSEDATA) {
  if (forcing_kind(s, file, false) == Kind::PRYL) {
    ForcingGroup g(s, file, path);
    const std::string tname = m.tav.INPUTVERSION >= 5.0f ? "WSE_Times" : "Times";
    int nt = 0;
    Array1<float> t;
    read_property(s, g.gid, file, path, tname, nt, t);
    if (nt == 0) no_records(s, file, path);
    const PrlId wse = g.subgroup(s, file, path, "WSE");
    Array2<float> data(nt, NCELLS);
    for (int j = 1; j <= NCELLS; ++j) {
      const std::string name = "WaterLevel_" + fmt_i0(BND_CELL_ID(m, ICELLS(j)));
      if (!read_column(wse, name, nt, &data(1, j))) ERROR_INVALID_DATASET(s, file, rtrim(path) + "/WSE", name);
    }
    check_times(s, file, path, t, false);
    check_values(s, file, rtrim(path) + "/WSE", data.data(), data.size());
    n = nt;
    times = std::move(t);
    WSEDATA = std::move(data);
    return;
  }
  int ncols = 0, nrec = 0;
  Array1<float> t;
  Array2<float> table;
  read_tsd_table(m, s, file, path, ncols, nrec, t, table);
  if (ncols != NCELLS)
    BND_STRING_ERROR(s, {"Problem reading multiple wse data",
                         "  Number of time-series curves must be equal to the number of boundary cells",
                         file_line(file), "  Curves: " + fmt_i0(ncols) + "  Boundary cells: " + fmt_i0(NCELLS)});
  n = nrec;
  times = std::move(t);
  WSEDATA = std::move(table);
}

void READ_MULTIVELH5(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int NCELLS,
                     const Array1<int>& ICELLS, int& n, Array1<float>& times, Array2<float>& UDATA,
                     Array2<float>& VDATA) {
  ForcingGroup g(s, file, path);
  const std::string tname = m.tav.INPUTVERSION >= 5.0f ? "Vel_Times" : "Times";
  int nt = 0;
  Array1<float> t;
  read_property(s, g.gid, file, path, tname, nt, t);
  if (nt == 0) no_records(s, file, path);
  const PrlId left = g.subgroup(s, file, path, "Left"), right = g.subgroup(s, file, path, "Right"),
              top = g.subgroup(s, file, path, "Top"), bottom = g.subgroup(s, file, path, "Bottom");
  Array2<float> u(nt, NCELLS), v(nt, NCELLS);
  Array1<float> ftemp(nt), ftemp2(nt);
  for (int j = 1; j <= NCELLS; ++j) {
    const std::string name = "Velocity_" + fmt_i0(BND_CELL_ID(m, ICELLS(j)));
    if (!read_column(left, name, nt, &u(1, j))) ERROR_INVALID_DATASET(s, file, rtrim(path) + "/Left", name);
    auto other = [&](PrlId gid, const char* sub, float* out) {
      if (!read_column(gid, name, nt, out))
        BND_STRING_ERROR(s, {"Problem reading Multiple WSE-Vel BC", "  Dataset not found: " + name, file_line(file),
                             path_line(rtrim(path) + "/" + sub)});
    };
    other(right, "Right", ftemp.data());
    other(top, "Top", &v(1, j));
    other(bottom, "Bottom", ftemp2.data());
    // u is the mean of the left and right faces, v of the top and bottom faces.
    for (int i = 1; i <= nt; ++i) {
      u(i, j) = (u(i, j) + ftemp(i)) * 0.5f;
      v(i, j) = (v(i, j) + ftemp2(i)) * 0.5f;
    }
  }
  check_times(s, file, path, t, false);
  check_values(s, file, path, u.data(), u.size());
  check_values(s, file, path, v.data(), v.size());
  n = nt;
  times = std::move(t);
  UDATA = std::move(u);
  VDATA = std::move(v);
}

void READ_MULTIVELDATA(Model& m, const BND_STRING_NAME& s, const std::string& file, const std::string& path, int NCELLS,
                       const Array1<int>& ICELLS, int& n, Array1<float>& times, Array2<float>& UDATA,
                       Array2<float>& VDATA) {
  if (forcing_kind(s, file, false) == Kind::PRYL) {
    READ_MULTIVELH5(m, s, file, path, NCELLS, ICELLS, n, times, UDATA, VDATA);
    return;
  }
  int ncols = 0, nrec = 0;
  Array1<float> t;
  Array2<float> table;
  read_tsd_table(m, s, file, path, ncols, nrec, t, table);
  if (ncols / 2 != NCELLS)
    BND_STRING_ERROR(s, {"Problem reading multiple velocity data",
                         "  Number of time-series curves must be equal to the number of boundary cells",
                         file_line(file), "  Curves: " + fmt_i0(ncols) + "  Boundary cells: " + fmt_i0(NCELLS)});
  Array2<float> u(nrec, NCELLS), v(nrec, NCELLS);
  for (int i = 1; i <= nrec; ++i)
    for (int j = 1; j <= NCELLS; ++j) {
      u(i, j) = table(i, 2 * j - 1);
      v(i, j) = table(i, 2 * j);
    }
  n = nrec;
  times = std::move(t);
  UDATA = std::move(u);
  VDATA = std::move(v);
}
