// Save points: named points of the domain where the fields of a group are written at a
// fixed interval into plain-text series, one file per variable.
//
// Points come from save-point blocks and one-line "SAVE_POINT" cards and belong to the
// groups they name (1 hydrodynamics, 2 sediment, 3 salinity, 4 waves, 5 morphology).
// At set-up every point takes the active cell nearest to it; a run that does not
// continue the run that wrote the files of the case removes them, writes the index
// file and a 20-line header into each variable file. Each due time appends the time in hours and the value at every point
// (both components of a vector, turned from grid axes into the projected frame by the
// same rotation as the cell centres XC, YC; a dry cell as the PRYL files write the
// field); the end of the run closes each file with its end line.
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "input/card_parsers.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_lib.h"
#include "output/out_series.h"
#include "output/out_text.h"
#include "output/output.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/time_lib.h"

namespace {

constexpr int SAVEPT_BLOCK_LINES = 10;
constexpr int SAVEPT_VALUES_PER_LINE = 255;
constexpr std::size_t SAVEPT_NAME_LENGTH = 35;  // the name within its two quotes fills 37 columns
constexpr const char* SAVEPT_SIGNATURE = OUT_SAVEPT_SIGNATURE;
constexpr const char* SAVEPT_INDEX_SIGNATURE = OUT_SAVEPT_INDEX_SIGNATURE;

// The group a name given on the cards stands for (0 none).
int savept_group_number(const std::string& name) {
  static const std::vector<std::pair<const char*, int>> names = {
      {"HYDRO", 1},    {"FLOW", 1}, {"SEDIMENT", 2}, {"SED", 2}, {"SALINITY", 3},   {"SAL", 3},
      {"SALT", 3},     {"WAVE", 4}, {"WAVES", 4},    {"MORPH", 5}, {"MORPHOLOGY", 5}};
  for (const auto& [n, g] : names)
    if (name == n) return g;
  return 0;
}

std::string keyword_col(std::string_view k) { return fmt_a(k, 0) + fmt_x(std::max(0, 20 - static_cast<int>(k.size()))); }

std::string end_line(int kind) { return kind == 2 ? "VECTOR_TS_END" : "SCALAR_TS_END"; }

void write_header(Model& m, TextOutFile& f, int g, int v) {
  const SAVEPT_GROUP& s = m.out.SAVEPT(g);
  const FLOW_DEF& fl = m.flow;
  const DateTimeValues now = TIME_LOCAL_VALUES();
  f.line(keyword_col("SAVE_POINT_OUTPUT") + rtrim(s.NAMES(v)));
  f.line(keyword_col("REFERENCE_TIME") + fmt_i(fl.START_YEAR, 4, 4) + "-" + fmt_i(fl.START_MONTH, 2, 2) + "-" +
         fmt_i(fl.START_DAY, 2, 2) + " " + fmt_i(fl.START_HOUR, 2, 2) + ":" + fmt_i(fl.START_MINUTE, 2, 2) +
         ":00 UTC");
  f.line(keyword_col("SAVE_POINT_LABEL") + "\"" + trim(m.out.SAVEPT_LABEL) + "\"");
  f.line(keyword_col("CREATION_DATE") + fmt_i(now[0], 4, 4) + "-" + fmt_i(now[1], 2, 2) + "-" + fmt_i(now[2], 2, 2) +
         " " + fmt_i(now[4], 2, 2) + ":" + fmt_i(now[5], 2, 2));
  f.line(keyword_col("TAV_VERSION").substr(0, 19) + fmt_f(m.tav.VERSION, 5, 2) + "." + fmt_i(m.tav.REVISION, 2, 2));
  f.line(keyword_col("HORIZ_PROJECTION") + trim(m.geo.AHORIZPROJ));
  f.line(keyword_col("VERT_DATUM") + trim(m.geo.AVERTPROJ));
  f.line(keyword_col("TIME_UNITS") + "hrs");
  std::string unit = s.OUNIT(v);
  unit.resize(std::max<std::size_t>(unit.size(), 10), ' ');
  f.line(keyword_col("OUTPUT_UNITS") + unit);
  f.line(keyword_col("NUMBER_POINTS") + fmt_i0(s.NPTS));
  f.line(" ");
  f.line("NAME_BEGIN");
  for (int p = 1; p <= s.NPTS; ++p) f.line("  " + rtrim(s.ID(p)));
  f.line("NAME_END");
  f.line(" ");
  f.line("XY_BEGIN");
  for (int p = 1; p <= s.NPTS; ++p) f.line("  " + fmt_f(s.X(p), 12, 4) + " " + fmt_f(s.Y(p), 12, 4));
  f.line("XY_END");
  f.line(" ");
  f.line(s.VALS(v) == 2 ? "VECTOR_TS_BEGIN    !Global space" : "SCALAR_TS_BEGIN");
}

// A continuing run appends its records after those of the earlier run: an end line
// that closed the file is taken away first, so the file keeps one series. The time of
// the series' last record, -1 when it holds none.
double reopen_series(const std::string& name, int per_record) {
  std::vector<std::string> lines = OUT_TEXT_LINES(name);
  while (!lines.empty() && trim(lines.back()).empty()) lines.pop_back();
  if (!lines.empty() && (trim(lines.back()) == "SCALAR_TS_END" || trim(lines.back()) == "VECTOR_TS_END")) {
    lines.pop_back();
    OUT_TEXT_REPLACE(name, lines);
  }
  return OUT_SERIES_LAST_TIME({name, OutSeriesKind::SAVE_POINT, per_record});
}

// Lines of one record of n values: the first holds the time and at most 255 values.
int record_lines(int n) { return std::max(1, (n + SAVEPT_VALUES_PER_LINE - 1) / SAVEPT_VALUES_PER_LINE); }

// One record: the time and the values, at most 255 values on a line. A continued run
// does not write again the time the file held at its start (its last record, at the
// start at the latest); within half an interval, as the file keeps five digits.
void write_record(Model& m, int g, int v, const std::vector<float>& values) {
  const SAVEPT_GROUP& s = m.out.SAVEPT(g);
  if (v <= s.LAST_HELD.size() && s.LAST_HELD(v) >= 0.0 &&
      m.time.SIM_TIME_SEC / 3600.0 < s.LAST_HELD(v) + 0.5 * static_cast<double>(s.INTERVAL) / 3600.0)
    return;
  TextOutFile f(s.FILES(v), TextOutFile::APPEND);
  std::string line = " " + fmt_es(m.time.SIM_TIME_HOURS, 11, 4);
  int on_line = 0;
  for (float x : values) {
    if (on_line == SAVEPT_VALUES_PER_LINE) {
      f.line(line);
      line.clear();
      on_line = 0;
    }
    line += " " + fmt_es(x, 11, 4);
    ++on_line;
  }
  f.line(line);
  f.close();
}

// Whether the component of group g runs, so that its fields exist.
bool group_component_on(const Model& m, int g) {
  switch (g) {
    case 2: return m.sed.CALC_SEDIMENT_TRANSPORT;
    case 3: return m.sal.SALTRANS;
    case 4: return m.tav.noptset > RUNMODE_FLOW_ALONE;
    default: return true;
  }
}

float at(const Array1<float>& a, int i) { return a.allocated() ? a(i) : 0.0f; }

// Whether group g writes its files in this run: it has points and its component runs
// (the morphology without sediment transport only with bathymetry updates).
bool group_written(const Model& m, int g) {
  if (!m.out.SAVEPT(g).ISON) return false;
  switch (g) {
    case 2: return m.sed.CALC_SEDIMENT_TRANSPORT;
    case 3: return m.sal.SALTRANS;
    case 4: return group_component_on(m, 4);
    case 5: return m.sed.CALC_SEDIMENT_TRANSPORT || m.geo.BATHYUPDATE;
    default: return true;
  }
}

std::string savept_file(const Model& m, int g, int v) {
  return rtrim(m.tav.FLOWPATH) + rtrim(m.tav.CASENAME) + "_" + rtrim(m.out.SAVEPT(g).NAMES(v)) + ".sp";
}

// The cell id of a save point: a whole number, 0 for none.
int savept_cell(const std::string& token, const std::string& line, const std::string& where) {
  const auto v = parse_fortran_int(token);
  if (!v || *v < 0 || *v > 2147483647LL)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  Save point cell is not a cell id: " + token,
                     "  A cell id is a whole number, 0 for none", where);
  return static_cast<int>(*v);
}

// A coordinate of a save point: a number finite in single precision.
float savept_coordinate(const std::string& token, const std::string& line, const std::string& where) {
  const auto v = parse_fortran_real(token);
  if (!v || std::fabs(*v) > FLT_MAX)
    DIAG_PRINT_ERROR("Invalid Card Specification: ", line,
                     std::string("  Save point coordinate is ") + (v ? card_number_fault(*v) : "not a finite number") +
                         ": " + (token.empty() ? "(none)" : token),
                     where);
  return static_cast<float>(*v);
}

}  // namespace

void SAVEPT_ADD_GROUP(Model& m, int g, const std::string& name, int cell, float x, float y) {
  SAVEPT_GROUP& s = m.out.SAVEPT(g);
  const int n = s.NPTS + 1;
  auto grow = [n](auto& a) {
    auto old = a;
    a.allocate(n);
    for (int i = 1; i < n; ++i) a(i) = old(i);
  };
  grow(s.ID);
  grow(s.CELL);
  grow(s.X);
  grow(s.Y);
  std::string t = trim(name);
  if (t.size() > SAVEPT_NAME_LENGTH) t.resize(SAVEPT_NAME_LENGTH);
  s.ID(n) = "\"" + t + "\"";
  s.CELL(n) = cell;
  s.X(n) = x;
  s.Y(n) = y;
  s.NPTS = n;
  s.ISON = true;
}

void SAVEPT_ADD(Model& m, const std::string& name, int cell, float x, float y, int count,
                std::vector<std::string>& groups, const std::string& where) {
  bool added = false;
  for (int i = 0; i < count && i < static_cast<int>(groups.size()); ++i) {
    std::string& gname = groups[static_cast<std::size_t>(i)];
    if (trim(gname).empty()) continue;
    const int g = savept_group_number(trim(gname));
    if (g == 0) {
      DIAG_PRINT_WARNING("Unknown save point group: " + trim(gname) + " (point " + trim(name) + ")",
                         "  Groups: HYDRO, FLOW, SEDIMENT, SED, SALINITY, SAL, SALT, WAVE, WAVES, MORPH, MORPHOLOGY",
                         where.empty() ? "  The name is passed over" : where);
      continue;
    }
    added = true;
    SAVEPT_ADD_GROUP(m, g, name, cell, x, y);
    gname.clear();
    m.out.SAVE_POINTS_ON = true;
  }
  if (!added)
    DIAG_PRINT_WARNING("Save point " + trim(name) + " belongs to no group and is not written",
                       where.empty() ? "  No group named" : where);
}

void SAVEPT_BLOCK(Model& m, CardStream& cards) {
  std::vector<std::string> groups(OUT_NSAVEPTGROUPS);
  std::string name;
  int cell = 0;
  float x = 0.0f, y = 0.0f;
  const int begin = cards.line_number();
  const auto where = [&cards, begin] {
    return "  Line " + fmt_i0(cards.line_number()) + " of " + cards.filename() + " (block SAVE_POINT_BEGIN at line " +
           fmt_i0(begin) + ")";
  };
  std::string line;
  for (int n = 0; n < SAVEPT_BLOCK_LINES && cards.read_line(line); ++n) {
    const std::string t = trim(line);
    if (t.empty() || t[0] == '!' || t[0] == '#') continue;
    const std::vector<FreeToken> tok = free_tokens(line);
    if (tok.empty()) continue;
    const std::string key = tok[0].text;
    auto item = [&tok](std::size_t i) { return i < tok.size() ? tok[i].text : std::string(); };
    if (key == "NAME" || key == "LABEL") {
      name = item(1);
      if (name.size() > 34) name.resize(34);
    } else if (key == "CELL") {
      cell = savept_cell(item(1), line, where());
    } else if (key == "COORDINATES") {
      x = savept_coordinate(item(1), line, where());
      y = savept_coordinate(item(2), line, where());
    } else if (key == "GROUPS") {
      // Every name of the line, whether each stands alone or several stand in one
      // quoted text.
      std::size_t next = 0;
      for (std::size_t i = 1; i < tok.size() && !CARD_IS_COMMENT(tok[i]); ++i) {
        std::string text = tok[i].text;
        if (text.size() > 100) text.resize(100);
        for (const FreeToken& name : free_tokens(text))
          if (next < groups.size()) groups[next++] = name.text;
      }
    } else if (key == "SAVE_POINT_END" || key == "SAVEPOINT_END" || key == "END") {
      break;
    } else {
      diag_write_screen({"WARNING: Card " + key + " not found in save point block",
                         "  Check input TAV Card File. Skipping card."});
    }
  }
  SAVEPT_ADD(m, name, cell, x, y, OUT_NSAVEPTGROUPS, groups,
             "  Block SAVE_POINT_BEGIN at line " + fmt_i0(begin) + " of " + cards.filename());
}

void SAVEPT_CARD(Model& m, CardStream& cards) {
  cards.backspace();
  std::string line;
  cards.read_line(line);
  const std::string where = card_where(cards);
  if (line.size() > 120) line.resize(120);
  const std::vector<FreeToken> tok = free_tokens(line);
  std::string name;
  int cell = 0;
  float x = 0.0f, y = 0.0f;
  std::vector<std::string> groups(OUT_NSAVEPTGROUPS);
  // Name, cell, x, y, then the groups; the first four are needed.
  auto item = [&](std::size_t i) {
    if (i >= tok.size() || CARD_IS_COMMENT(tok[i]))
      DIAG_PRINT_ERROR("Invalid Card Specification: ", line, "  " + FREE_MISSING_VALUE(line),
                       "  Expected: SAVE_POINT name cell x y groups", where);
    return tok[i].text;
  };
  name = item(1);
  if (name.size() > 37) name.resize(37);
  cell = savept_cell(item(2), line, where);
  x = savept_coordinate(item(3), line, where);
  y = savept_coordinate(item(4), line, where);
  for (std::size_t gi = 0, i = 5; gi < groups.size() && i < tok.size() && !CARD_IS_COMMENT(tok[i]); ++gi, ++i)
    groups[gi] = tok[i].text;
  SAVEPT_ADD(m, name, cell, x, y, OUT_NSAVEPTGROUPS, groups, where);
}

namespace {

// The files of a run that does not continue the run that wrote them: the save-point
// files of an earlier run removed, the index and every file written afresh.
void start_files_afresh(Model& m, const std::string& index) {
  OUT_DEF& o = m.out;
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g)
    for (int v = 1; v <= o.SAVEPT(g).NVARS; ++v) {
      const std::string& f = o.SAVEPT(g).FILES(v);
      if (!file_exists(f) || OUT_IS_RUN_INPUT(m, f) || !OUT_TEXT_FIRST_LINE(f).starts_with(SAVEPT_SIGNATURE))
        continue;
      std::error_code ec;
      if (!std::filesystem::remove(native_path(f), ec)) DIAG_PRINT_ERROR("Could not access output file ", f);
    }
  TextOutFile ix(index, TextOutFile::CREATE);
  ix.line(SAVEPT_INDEX_SIGNATURE);
  ix.line(keyword_col("SAVE_POINT_LABEL") + "\"" + trim(o.SAVEPT_LABEL) + "\"");
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) {
    const SAVEPT_GROUP& s = o.SAVEPT(g);
    if (!s.ISON) continue;
    for (int v = 1; v <= s.NVARS; ++v) {
      std::string name = s.FILES(v);
      name.resize(std::max<std::size_t>(name.size(), 200), ' ');
      ix.line(name);
      TextOutFile f(s.FILES(v), TextOutFile::CREATE);
      write_header(m, f, g, v);
      f.close();
    }
  }
  ix.close();
}

// The files of a continued run: each goes on after the last record it holds (the
// records after the hot start already given way), a missing one begun afresh.
void go_on_with_files(Model& m) {
  OUT_DEF& o = m.out;
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) {
    SAVEPT_GROUP& s = o.SAVEPT(g);
    if (!s.ISON) continue;
    s.LAST_HELD.allocate(s.NVARS, -1.0);
    for (int v = 1; v <= s.NVARS; ++v) {
      const std::string& name = s.FILES(v);
      if (file_exists(name)) {
        s.LAST_HELD(v) = reopen_series(name, record_lines(s.NPTS * s.VALS(v)));
      } else {
        TextOutFile f(name, TextOutFile::CREATE);
        write_header(m, f, g, v);
        f.close();
      }
    }
  }
}

}  // namespace

void SAVE_POINT_INIT(Model& m) {
  OUT_DEF& o = m.out;
  const GEO_DEF& geo = m.geo;
  const std::string index = SAVEPT_INDEX_FILE(m);
  const float dt = static_cast<float>(m.time.STEP_DT_CARD);
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) {
    SAVEPT_GROUP& s = o.SAVEPT(g);
    s.INTERVAL = std::max(s.INTERVAL, dt);
    s.FUNITS.allocate(s.NVARS);
    s.FILES.allocate(s.NVARS);
    for (int v = 1; v <= s.NVARS; ++v) {
      s.FUNITS(v) = 50 + g * v;
      s.FILES(v) = savept_file(m, g, v);
    }
    if (!s.ISON) s.INTERVAL = -1.0f;
  }
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) o.SAVEPT(g).ISON = group_written(m, g);

  // Nearest active cell of every point, before any file is written.
  const bool mesh = geo.NCELLSPOLY > 0;
  auto cx = [&m](int i) { return OUT_WORLD_X(m, i); };
  auto cy = [&m](int i) { return OUT_WORLD_Y(m, i); };
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) {
    SAVEPT_GROUP& s = o.SAVEPT(g);
    if (!s.ISON) continue;
    for (int p = 1; p <= s.NPTS; ++p) {
      float best = 1e10f;
      int nearest = 1;
      for (int i = 1; i <= geo.NCELLS; ++i) {
        const float dx = cx(i) - s.X(p), dy = cy(i) - s.Y(p);
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d < best) {
          best = d;
          nearest = i;
        }
      }
      const int id = mesh || !geo.MAPID.allocated() ? nearest : geo.MAPID(nearest);
      if (s.CELL(p) >= 1 && s.CELL(p) <= geo.NCELLS && s.CELL(p) != id)
        DIAG_PRINT_WARNING("Specific cell ID for Save Point may be incorrect",
                           " Specified Cell ID: " + fmt_i0(s.CELL(p)), " Calculated Cell ID: " + fmt_i0(id),
                           " Calculated Coordinates: " + fmt_f(cx(nearest), 14, 3) + fmt_f(cy(nearest), 14, 3) + " m");
      s.CELL(p) = nearest;
    }
  }

  // The files are checked here and started once the run's files are started.
  if (!m.hot.CONTINUED) {
    // Files of an earlier run of the case, of every group, which a run that does not
    // continue it writes afresh. Those this run writes must be save-point files
    // (checked before anything is removed); of the other groups only save-point files
    // that no input of the run is are removed.
    OUT_CHECK_REPLACEABLE(m, index, SAVEPT_INDEX_SIGNATURE);
    for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g)
      if (o.SAVEPT(g).ISON)
        for (int v = 1; v <= o.SAVEPT(g).NVARS; ++v) OUT_CHECK_REPLACEABLE(m, o.SAVEPT(g).FILES(v), SAVEPT_SIGNATURE);
    RUN_FILES_AT_START(m, [index](Model& m) { start_files_afresh(m, index); });
  } else {
    for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) {
      const SAVEPT_GROUP& s = o.SAVEPT(g);
      if (!s.ISON) continue;
      for (int v = 1; v <= s.NVARS; ++v) {
        const std::string& name = s.FILES(v);
        if (OUT_IS_RUN_INPUT(m, name)) RUN_FILE_INPUT_ERROR(m, name);
        if (file_exists(name)) OUT_CHECK_REPLACEABLE(m, name, SAVEPT_SIGNATURE);
      }
    }
    RUN_FILES_AT_START(m, go_on_with_files);
  }
}

void WRITE_SAVEPT_SCALAR(Model& m, int g, int v, const Array1<float>& values, int mode) {
  const SAVEPT_GROUP& s = m.out.SAVEPT(g);
  std::vector<float> out;
  out.reserve(static_cast<std::size_t>(s.NPTS));
  for (int p = 1; p <= s.NPTS; ++p) out.push_back(OUT_CELL_VALUE(m, values, s.CELL(p), mode));
  write_record(m, g, v, out);
}

void WRITE_SAVEPT_VECTOR(Model& m, int g, int v, const Array1<float>& xvalues, const Array1<float>& yvalues,
                         int mode) {
  const SAVEPT_GROUP& s = m.out.SAVEPT(g);
  std::vector<float> out;
  out.reserve(2 * static_cast<std::size_t>(s.NPTS));
  for (int p = 1; p <= s.NPTS; ++p) {
    out.push_back(OUT_CELL_VALUE(m, xvalues, s.CELL(p), mode));
    out.push_back(OUT_CELL_VALUE(m, yvalues, s.CELL(p), mode));
  }
  write_record(m, g, v, out);
}

void WRITE_SAVE_POINT(Model& m) {
  OUT_DEF& o = m.out;
  const TIME_DEF& t = m.time;
  const GEO_DEF& geo = m.geo;
  const FLOW_DEF& f = m.flow;
  const GridToWorld rot(m);
  const int n = geo.NCELLSD;
  Array1<float>& wx = o.VECX;
  Array1<float>& wy = o.VECY;
  Array1<float>& w = o.VAL;
  // A dry cell's level, current, discharge, depth, transport, salinity and waves are
  // the null value, as in the PRYL files; its suspended concentration is 0.
  constexpr int WET_ONLY = OUT_WET_ONLY, ALL_CELLS = OUT_ALL_CELLS;
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) {
    const SAVEPT_GROUP& s = o.SAVEPT(g);
    if (!s.ISON || !group_component_on(m, g)) continue;
    const double r = std::fmod(t.SIM_TIME_SEC, static_cast<double>(s.INTERVAL));
    if (std::fabs(r) >= 0.5) continue;
    switch (g) {
      case 1:
        WRITE_SAVEPT_SCALAR(m, 1, 1, f.ETA, WET_ONLY);
        for (int i = 1; i <= n; ++i) {
          const float u = f.U(i) - at(f.US, i), v = f.V(i) - at(f.VS, i);
          wx(i) = rot.x(u, v);
          wy(i) = rot.y(u, v);
        }
        WRITE_SAVEPT_VECTOR(m, 1, 2, wx, wy, WET_ONLY);
        for (int i = 1; i <= n; ++i) {
          wx(i) *= f.H(i);
          wy(i) *= f.H(i);
        }
        WRITE_SAVEPT_VECTOR(m, 1, 3, wx, wy, WET_ONLY);
        WRITE_SAVEPT_SCALAR(m, 1, 4, f.H, WET_ONLY);
        break;
      case 2: {
        // The suspended share of the total concentration, 0 on dry cells; the total
        // load in the projected frame, also into the two files that follow it.
        const SED_DEF& sd = m.sed;
        for (int i = 1; i <= n; ++i) w(i) = sd.CT(i) * sd.RS(i) * static_cast<float>(f.IWET(i));
        WRITE_SAVEPT_SCALAR(m, 2, 1, w, ALL_CELLS);
        for (int i = 1; i <= n; ++i) {
          wx(i) = rot.x(sd.QTX(i), sd.QTY(i));
          wy(i) = rot.y(sd.QTX(i), sd.QTY(i));
        }
        WRITE_SAVEPT_VECTOR(m, 2, 2, wx, wy, WET_ONLY);
        WRITE_SAVEPT_SCALAR(m, 2, 3, wx, WET_ONLY);
        WRITE_SAVEPT_SCALAR(m, 2, 4, wy, WET_ONLY);
        break;
      }
      case 3:
        WRITE_SAVEPT_SCALAR(m, 3, 1, m.sal.SAL, WET_ONLY);
        break;
      case 4: {
        const WAVE_FLOWGRID_DEF& wv = m.wavfl;
        WRITE_SAVEPT_SCALAR(m, 4, 1, wv.WHGT, WET_ONLY);
        WRITE_SAVEPT_SCALAR(m, 4, 2, wv.WPER, WET_ONLY);
        for (int i = 1; i <= n; ++i) {
          const float u = wv.WHGT(i) * wv.WUNITX(i), v = wv.WHGT(i) * wv.WUNITY(i);
          wx(i) = rot.x(u, v);
          wy(i) = rot.y(u, v);
        }
        WRITE_SAVEPT_VECTOR(m, 4, 3, wx, wy, WET_ONLY);
        WRITE_SAVEPT_SCALAR(m, 4, 4, wv.WAVEDISS, WET_ONLY);
        break;
      }
      case 5:
        for (int i = 1; i <= n; ++i) w(i) = -geo.ZB(i);
        WRITE_SAVEPT_SCALAR(m, 5, 1, w, ALL_CELLS);
        if (m.sed.CALC_SEDIMENT_TRANSPORT) {
          for (int i = 1; i <= n; ++i) w(i) = geo.ZB(i) - geo.ZB0(i);
          WRITE_SAVEPT_SCALAR(m, 5, 2, w, ALL_CELLS);
        }
        break;
      default: break;
    }
  }
}

void SAVE_POINT_CLOSE(Model& m) {
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) {
    const SAVEPT_GROUP& s = m.out.SAVEPT(g);
    if (!s.ISON) continue;
    for (int v = 1; v <= s.NVARS; ++v) {
      TextOutFile f(s.FILES(v), TextOutFile::APPEND);
      f.line(end_line(s.VALS(v)));
      f.close();
    }
  }
}

std::string SAVEPT_INDEX_FILE(const Model& m) { return rtrim(m.tav.FLOWPATH) + rtrim(m.tav.CASENAME) + ".spx"; }

std::vector<SAVEPT_SERIES> SAVEPT_SERIES_FILES(const Model& m) {
  std::vector<SAVEPT_SERIES> files;
  if (!m.out.SAVE_POINTS_ON) return files;
  for (int g = 1; g <= OUT_NSAVEPTGROUPS; ++g) {
    if (!group_written(m, g)) continue;
    const SAVEPT_GROUP& s = m.out.SAVEPT(g);
    for (int v = 1; v <= s.NVARS; ++v) files.push_back({savept_file(m, g, v), record_lines(s.NPTS * s.VALS(v))});
  }
  return files;
}
