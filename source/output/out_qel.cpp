// QEL ASCII files: the super file, the xy scatter set of the cell centres and the
// dataset files, and the grid-to-world rotation of every vector written in world axes.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "input/card_stream.h"
#include "model/model.h"
#include "output/out_lib.h"
#include "output/out_series.h"
#include "output/out_text.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/math_lib.h"

GridToWorld::GridToWorld(const Model& m) {
  // The angle as the grid set-up turns the cell centres (GEO_INIT_CART).
  double cd = 1.0, sd = 0.0;
  ANGLE_COS_SIN(m.geo.GRIDANGLE, cd, sd);
  c = static_cast<float>(cd);
  s = static_cast<float>(sd);
}

float OUT_WORLD_X(const Model& m, int i) { return m.geo.XC.size() >= i ? m.geo.XC(i) : m.geo.X(i); }
float OUT_WORLD_Y(const Model& m, int i) { return m.geo.YC.size() >= i ? m.geo.YC(i) : m.geo.Y(i); }

namespace {

constexpr const char* SUPER_SIGNATURE = OUT_QEL_SUPER_SIGNATURE;
constexpr const char* XY_SIGNATURE = OUT_QEL_XY_SIGNATURE;
constexpr const char* DATASET_SIGNATURE = OUT_QEL_DATASET_SIGNATURE;
constexpr const char* DATASET_END = "ENDDS";

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string super_file(const std::string& prefix) { return rtrim(prefix) + "_sol.sup"; }

// Whether the super file lists the dataset file: a "DATA" line of the same file, whatever
// folder the run that wrote the line was started from (the dataset files lie beside the
// super file, under its prefix).
bool listed(const std::string& prefix, const std::string& file) {
  const std::vector<std::string> files = OUT_QEL_SUPER_DATASETS(super_file(prefix));
  return std::find(files.begin(), files.end(), file) != files.end();
}

// Adds the DATA line of a dataset file to the super file unless it lists the file.
void register_dataset(const std::string& prefix, const std::string& file) {
  const std::string sup = super_file(prefix);
  if (!file_exists(sup)) DIAG_PRINT_ERROR("Could not find output file: " + sup);
  if (listed(prefix, file)) return;
  TextOutFile f(sup, TextOutFile::APPEND);
  f.line("DATA    " + quoted(file));
  f.close();
}

// Cuts the closing "ENDDS" of a dataset file, so that the next block replaces it; a
// file that does not end with it is no complete dataset and stops the run.
void cut_dataset_end(const std::string& file) {
  std::ifstream in(native_path(file), std::ios::binary | std::ios::ate);
  if (!in) DIAG_PRINT_ERROR("Could not open output file: ", file);
  // Only the tail of the file is read: the last line and what precedes it.
  const std::streamoff size = in.tellg();
  const std::streamoff tail = std::min<std::streamoff>(size, 64);
  std::string text(static_cast<std::size_t>(tail), '\0');
  in.seekg(size - tail);
  in.read(text.data(), tail);
  if (!in) DIAG_PRINT_ERROR("Could not read output file: ", file);
  in.close();
  std::size_t end = text.size();
  while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ')) --end;
  const std::size_t start = end == 0 ? std::string::npos : text.rfind('\n', end - 1);
  const bool whole_file = start == std::string::npos && tail == size;
  const std::size_t from = start == std::string::npos ? 0 : start + 1;
  if ((start == std::string::npos && !whole_file) || trim(text.substr(from, end - from)) != DATASET_END)
    DIAG_PRINT_ERROR("QEL dataset file does not end with ENDDS: ", file, "  The file is left as it is");
  std::error_code ec;
  std::filesystem::resize_file(native_path(file), static_cast<std::uintmax_t>(size - tail) + from, ec);
  if (ec) DIAG_PRINT_ERROR("Could not write output file: ", file);
}

// Opens a dataset file for its next block: the first write of the run creates it with
// its header, unless the run continues the run that wrote it and its super file lists
// it: then the blocks after the hot start give way to the run's own; every other write
// extends it. False (nothing opened) at the start of a continued run whose file holds a
// block of that time already.
bool open_dataset(Model& m, const std::string& prefix, const std::string& file, const std::string& name,
                  const char* begin, std::unique_ptr<TextOutFile>& f) {
  OUT_DEF& o = m.out;
  const bool first = std::find(o.QEL_STARTED.begin(), o.QEL_STARTED.end(), file) == o.QEL_STARTED.end();
  const bool goes_on = !first || (m.hot.CONTINUED && file_exists(file) && listed(prefix, file));
  if (first && goes_on) {
    if (OUT_IS_RUN_INPUT(m, file))
      DIAG_PRINT_ERROR("Output file is an input of this run: ", file, "  The file is left as it is");
    o.QEL_STARTED.push_back(file);
    const OUT_SERIES_FILE series(file, OutSeriesKind::QEL_DATASET, 1, DATASET_SIGNATURE);
    if (m.hot.CONTINUED_FROM >= 0.0) OUT_KEEP_RECORDS_UP_TO(m, {series}, m.hot.CONTINUED_FROM);
    const double last = OUT_SERIES_LAST_TIME(series);
    const double hours = m.time.SIM_TIME_SEC / 3600.0;
    if (last >= 0.0 && hours <= last + OUT_SERIES_TOLERANCE(m, OutSeriesKind::QEL_DATASET, hours)) return false;
  }
  if (!goes_on) {
    OUT_CHECK_REPLACEABLE(m, file, DATASET_SIGNATURE);
    const int n = QEL_POINT_COUNT(m);
    f = std::make_unique<TextOutFile>(file, TextOutFile::CREATE);
    f->line("DATASET");
    f->line("OBJTYPE \"scat2d\"");
    f->line(begin);
    f->line("OBJID " + fmt_i(17255, 5));
    f->line("ND " + fmt_i(n, 6));
    f->line("NC " + fmt_i(n, 6));
    f->line("NAME " + quoted(name));
    f->line("RT_JULIAN " + fmt_f(m.flow.REFTIME, 15, 3));
    f->line("TIMEUNITS hours");
    register_dataset(prefix, file);
    o.QEL_STARTED.push_back(file);
  } else {
    cut_dataset_end(file);
    f = std::make_unique<TextOutFile>(file, TextOutFile::APPEND);
  }
  f->line("TS 0 " + fmt_f(m.time.SIM_TIME_HOURS, 12, 4));
  return true;
}

// Every point of the files needs a value.
void require_points(const Model& m, const std::string& name, const Array1<float>& values) {
  if (values.size() < QEL_POINT_COUNT(m))
    DIAG_PRINT_ERROR("QEL dataset " + name + " is not available for every point of the scatter set");
}

}  // namespace

std::string QEL_DATASET_FILE(const std::string& prefix, const std::string& shortname) {
  return rtrim(prefix) + "_" + rtrim(shortname) + ".dat";
}

int QEL_POINT_COUNT(const Model& m) { return m.diag.DEBUGMODE ? m.geo.NCELLSD : m.geo.NCELLS; }

void WRITE_SUP_FILE(Model& m, const std::string& prefix) {
  const std::string sup = super_file(prefix);
  // A continuing run keeps the super file of the earlier run and its DATA lines.
  if (m.hot.CONTINUED && file_exists(sup)) {
    OUT_CHECK_REPLACEABLE(m, sup, SUPER_SIGNATURE);
    return;
  }
  OUT_CHECK_REPLACEABLE(m, sup, SUPER_SIGNATURE);
  TextOutFile f(sup, TextOutFile::CREATE);
  f.line("SUPER");
  f.line("SCAT2D\t" + quoted(rtrim(prefix) + ".xy"));
  f.close();
}

void WRITE_XY_FILE(Model& m, const std::string& prefix, const std::string& name) {
  const std::string file = rtrim(prefix) + ".xy";
  OUT_CHECK_REPLACEABLE(m, file, XY_SIGNATURE);
  const int n = QEL_POINT_COUNT(m);
  TextOutFile f(file, TextOutFile::CREATE);
  f.line("SCAT2D");
  f.line("BEGSET");
  f.line("NAME  " + quoted(name));
  f.line("ID " + fmt_i(17255, 5));
  f.line("DELEV 0.0");
  f.line("IXY " + fmt_i(n, 6));
  for (int i = n; i >= 1; --i)
    f.line(fmt_i(i, 8) + " " + fmt_f(OUT_WORLD_X(m, i), 12, 4) + " " + fmt_f(OUT_WORLD_Y(m, i), 12, 4));
  f.line("ENDSET");
  f.close();
}

void WRITE_SCAL_DAT_FILE(Model& m, const std::string& prefix, const std::string& name, const std::string& shortname,
                         const Array1<float>& values, int mode) {
  require_points(m, name, values);
  const std::string file = QEL_DATASET_FILE(prefix, shortname);
  std::unique_ptr<TextOutFile> f;
  if (!open_dataset(m, prefix, file, name, "BEGSCL", f)) return;
  const int n = QEL_POINT_COUNT(m);
  const std::string null = fmt_f(-999.0, 12, 0);
  std::string block;
  for (int i = 1; i <= n; ++i) {
    // A dry cell of a wet-only field goes out as the PRYL files hold it, the value -999.
    const float v = OUT_CELL_VALUE(m, values, i, mode);
    block += (std::isnan(v) ? null : fmt_es(v, 12, 5));
    block += '\n';
  }
  f->put(block);
  f->line(DATASET_END);
  f->close();
}

void WRITE_VEC_DAT_FILE(Model& m, const std::string& prefix, const std::string& name, const std::string& shortname,
                        const Array1<float>& xvalues, const Array1<float>& yvalues, int mode) {
  require_points(m, name, xvalues);
  require_points(m, name, yvalues);
  const std::string file = QEL_DATASET_FILE(prefix, shortname);
  std::unique_ptr<TextOutFile> f;
  if (!open_dataset(m, prefix, file, name, "BEGVEC", f)) return;
  const int n = QEL_POINT_COUNT(m);
  const GridToWorld rot(m);
  const std::string null = fmt_f(-999.0, 12, 0);
  std::string block;
  for (int i = 1; i <= n; ++i) {
    const float u = xvalues(i), v = yvalues(i);
    if (std::isnan(u) || std::isnan(v))
      block += null + " " + null;
    else if (OUT_NULL_CELL(m, i, mode))
      block += fmt_es(PRYLDEFS::OUTPUT_NULL_VALUE, 12, 5) + " " + fmt_es(PRYLDEFS::OUTPUT_NULL_VALUE, 12, 5);
    else
      block += fmt_es(rot.x(u, v), 12, 5) + " " + fmt_es(rot.y(u, v), 12, 5);
    block += '\n';
  }
  f->put(block);
  f->line(DATASET_END);
  f->close();
}
