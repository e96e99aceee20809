// Observation cells: time series of flow and transport quantities at cells chosen on
// the cards, one text file per quantity and one line per output time.
//
// Each of the four kinds (1 time series of u, v and level; 2 unit discharges; 3
// suspended concentration, transport and salinity; 4 mixing-layer fractions) has its
// cell list, read from the card file after its begin card, and its interval in
// seconds. A file begins with the header "% time(hrs)" and the full-grid numbers of
// the cells; every due time adds the time in hours and the value at each cell, a dry
// cell's as the PRYL files write it.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <span>
#include <string>

#include "geospatial/geospatial.h"
#include "input/card_parsers.h"
#include "model/model.h"
#include "output/out_files.h"
#include "output/out_lib.h"
#include "output/out_series.h"
#include "output/out_text.h"
#include "output/output.h"
#include "quasi3d/q3d_velpro.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "utilities/time_lib.h"

namespace {

constexpr int OBS_MAX_CELLS = 1000;
constexpr int WET_ONLY = OUT_WET_ONLY, ALL_CELLS = OUT_ALL_CELLS;
constexpr const char* OBS_HEADER = OUT_OBS_SIGNATURE;

// The files of kind k that the run starts: in the transport kind the sediment files
// only with sediment transport and the salinity file only with salinity.
bool obs_file_used(const Model& m, int k, int j) {
  if (k != 3) return true;
  if (j <= 3) return m.sed.CALC_SEDIMENT_TRANSPORT;
  if (j == 4) return m.sal.SALTRANS;
  return true;
}

// A field the kind writes, computed over every cell the list may name.
const Array1<float>& obs_field(const Model& m, const Array1<float>& a, const char* what) {
  if (a.size() < m.geo.NCELLS) DIAG_PRINT_ERROR(std::string(what) + " at observation cells is not available in this version of the model");
  return a;
}

// The header of each file of kind k: a new file, or one more header where a continued
// run goes on.
void begin_files(const Model& m, OBS_KIND& o, int k, TextOutFile::Mode mode) {
  for (int j = 1; j <= o.NVARS; ++j) {
    if (!obs_file_used(m, k, j)) continue;
    TextOutFile f(o.FILES(j), mode);
    f.line(o.HEADER);
    f.close();
  }
}

// The series kind of file j of kind k: the velocity profiles write their times to fewer
// decimals.
OutSeriesKind obs_series_kind(int k, int j) {
  return k == 1 && j == 4 ? OutSeriesKind::OBS_PROFILE : OutSeriesKind::OBSERVATION;
}

// A continued run writes no time that file j of kind k held at its start.
bool held(const Model& m, const OBS_KIND& o, int k, int j) {
  if (j > o.LAST_HELD.size() || o.LAST_HELD(j) < 0.0) return false;
  const double hours = m.time.SIM_TIME_SEC / 3600.0;
  return hours <= o.LAST_HELD(j) + OUT_SERIES_TOLERANCE(m, obs_series_kind(k, j), hours);
}

}  // namespace

void READ_OBS_CELLS(Model& m, CardStream& cards, int k) {
  OBS_KIND& o = m.out.OBS(k);
  const int begin = cards.line_number();
  std::string block;
  if (!card_keyword(cards.current_line(), block)) block = o.NAME;
  const auto where = [&cards](int line) { return "  Line " + fmt_i0(line) + " of " + cards.filename(); };
  const auto unended = [&](const std::string& reached) {
    DIAG_PRINT_ERROR("Observation cell block " + block + " without its end card",
                     "  The block begins at line " + fmt_i0(begin) + " of the card file " + cards.filename(),
                     "  " + reached, "  End card: ELEV_OBS_CELLS_END, END or <kind>_OBS_CELLS_END");
  };
  std::vector<int> cells;
  std::vector<std::string> places;
  std::string line;
  // One cell number at the head of each line up to the end card; comments and blank
  // lines are passed over.
  while (true) {
    if (!cards.read_line(line)) unended("The card file ends before it");
    const std::vector<FreeToken> t = free_tokens(line);
    if (t.empty() || t[0].text.empty() || CARD_IS_COMMENT(t[0])) continue;
    const std::string& word = t[0].text;
    const auto v = parse_fortran_int(word);
    if (!v) {
      const auto ends_with = [&word](std::string_view tail) {
        return word.size() >= tail.size() && word.compare(word.size() - tail.size(), tail.size(), tail) == 0;
      };
      if (word == "END" || ends_with("OBS_CELLS_END")) break;
      if (ends_with("_BEGIN") || ends_with("_END") || word.compare(0, 14, "END_PARAMETERS") == 0 ||
          !parse_fortran_real(word))
        unended("Line " + fmt_i0(cards.line_number()) + ": " + word);
      DIAG_PRINT_ERROR("Observation cell is not a whole number: " + word, where(cards.line_number()),
                       "  Block " + block + " at line " + fmt_i0(begin));
    }
    if (*v < 1 || *v > 2147483647LL)
      DIAG_PRINT_ERROR("Observation cell number out of range: " + word, "  A cell number is 1 or more",
                       where(cards.line_number()));
    if (static_cast<int>(cells.size()) == OBS_MAX_CELLS)
      DIAG_PRINT_ERROR("More than " + fmt_i0(OBS_MAX_CELLS) + " observation cells in block " + block,
                       where(cards.line_number()));
    cells.push_back(static_cast<int>(*v));
    places.push_back(where(cards.line_number()) + " (block " + block + ")");
  }
  o.NOBS = static_cast<int>(cells.size());
  if (o.NOBS == 0) return;
  m.out.OBS_CELLS_ON = true;
  o.CELLS.allocate(o.NOBS);
  o.IDENTIFIERS.allocate(o.NOBS);
  o.PLACES.allocate(o.NOBS);
  for (int i = 1; i <= o.NOBS; ++i) {
    o.CELLS(i) = cells[static_cast<std::size_t>(i - 1)];
    o.PLACES(i) = places[static_cast<std::size_t>(i - 1)];
  }
}

// A series of the implicit step samples its cells at a step that ends within half a
// second (at most half a step) of a multiple of its increment: multiples that fall
// between the step ends are never sampled.
void OBS_WARN_UNREACHED_TIMES(const Model& m, int k) {
  const OBS_KIND& o = m.out.OBS(k);
  if (!o.ISON || m.tav.nfsch != 0) return;  // the explicit steps sample on their own clock
  const TIME_DEF& t = m.time;
  const double inc = o.INCREMENT, window = std::min(0.5, 0.5 * t.STEP_DT_CARD);
  if (!(inc > 0.0)) return;
  TIME_REACH r;
  for (double j = std::floor(t.SIM_TIME_SEC / inc) + 1.0; j * inc <= t.RUN_DURATION_SEC + window; j += 1.0)
    TIME_REACH_ADD(r, j * inc, t.SIM_TIME_SEC, t.STEP_DT_CARD, t.RUN_DURATION_SEC, window);
  if (r.reached == r.asked) return;
  DIAG_PRINT_WARNING("Observation times between the ends of the time steps are not written: " + o.NAME,
                     "  Increment: " + fmt_f(inc, 0, 2) + " s, time step: " + fmt_f(t.STEP_DT_CARD, 0, 2) + " s",
                     "  Written at " + fmt_i0(r.reached) + " of the " + fmt_i0(r.asked) +
                         " times of the run; the first not written: " + fmt_f(r.first_missed / 3600.0, 0, 3) + " hrs");
}

void OBS_CELL_INIT(Model& m) {
  OUT_DEF& out = m.out;
  const float dt = static_cast<float>(m.time.STEP_DT_CARD);
  for (int k = 1; k <= OUT_NOBSKINDS; ++k) {
    OBS_KIND& o = out.OBS(k);
    if (!o.ISON) {
      o.INCREMENT = -1.0f;
      continue;
    }
    o.INCREMENT = std::max(o.INCREMENT, dt);
    o.UNITS.allocate(o.NVARS, 0);
    o.FILES.allocate(o.NVARS);
    for (int j = 1; j <= o.NVARS; ++j) o.FILES(j) = OBS_FILE_NAME(m, k, j);
  }

  // Every cell must be an active cell of the grid before any file is touched.
  Array1<Array1<int>> active(OUT_NOBSKINDS);
  for (int k = 1; k <= OUT_NOBSKINDS; ++k) {
    OBS_KIND& o = out.OBS(k);
    if (!o.ISON || o.NOBS == 0) continue;
    active(k) = o.CELLS;
    const auto place = [&o](int i) { return i <= o.PLACES.size() ? o.PLACES(i) : "  Observation cell block"; };
    if (m.geo.IDMAP.allocated()) {
      MAP_CELL_FULL2ACTIVE(m, o.NOBS, active(k), place);
    } else {
      // Meshes number their cells as the cards do.
      for (int i = 1; i <= o.NOBS; ++i)
        if (o.CELLS(i) < 1 || o.CELLS(i) > m.geo.NCELLS)
          DIAG_PRINT_ERROR("Problem mapping cell from full grid to active", "  Cell: " + fmt_i0(o.CELLS(i)), place(i),
                           "  Check all cell references including cell strings and structures.");
    }
  }

  // A run that continues the run that wrote its files goes on with them, after a header
  // of its own, from the last record each holds (the records after its start have given
  // way); any other run writes them afresh. Existing files must be observation files;
  // they are started once the run's files are.
  for (int k = 1; k <= OUT_NOBSKINDS; ++k) {
    OBS_KIND& o = out.OBS(k);
    if (!o.ISON) continue;
    // "% time(hrs)" and the cell numbers of the cards, ten columns each.
    o.HEADER = OBS_HEADER;
    for (int i = 1; i <= o.NOBS; ++i) o.HEADER += fmt_i(o.CELLS(i), 10);
    o.LAST_HELD.allocate(o.NVARS, -1.0);
    for (int j = 1; j <= o.NVARS; ++j)
      if (obs_file_used(m, k, j)) OUT_CHECK_REPLACEABLE(m, o.FILES(j), OBS_HEADER);
    RUN_FILES_AT_START(m, [k](Model& m) {
      OBS_KIND& o = m.out.OBS(k);
      for (int j = 1; j <= o.NVARS; ++j)
        if (obs_file_used(m, k, j) && m.hot.CONTINUED)
          o.LAST_HELD(j) = OUT_SERIES_LAST_TIME({o.FILES(j), obs_series_kind(k, j)});
      begin_files(m, o, k, m.hot.CONTINUED ? TextOutFile::APPEND : TextOutFile::CREATE);
    });
  }
  for (int k = 1; k <= OUT_NOBSKINDS; ++k)
    if (out.OBS(k).ISON && out.OBS(k).NOBS > 0) out.OBS(k).CELLS = active(k);
}

void WRITE_OBS_VAR(Model& m, int k, int j, const Array1<float>& VAR, int mode) {
  const OBS_KIND& o = m.out.OBS(k);
  if (held(m, o, k, j)) return;
  std::string line = " " + fmt_f(m.time.SIM_TIME_HOURS, 11, 4);
  for (int i = 1; i <= o.NOBS; ++i) line += " " + fmt_es(OUT_CELL_VALUE(m, VAR, o.CELLS(i), mode), 11, 4);
  TextOutFile f(o.FILES(j), TextOutFile::APPEND);
  f.line(line);
  f.close();
}

void WRITE_OBS_VELPRO(Model& m) {
  Q3D_DEF& q = m.q3d;
  if (!q.Q3D_ON || !q.ZPSTA.allocated()) return;
  const OBS_KIND& o = m.out.OBS(1);
  if (held(m, o, 1, 4)) return;
  const FLOW_DEF& f = m.flow;
  const bool waves = f.US.allocated() && f.VS.allocated();
  const int n = q.NZPSTA;
  const std::span<const float> z(&q.ZPSTA(1), static_cast<std::size_t>(n));
  const std::span<float> u(&q.UZPSTA(1), static_cast<std::size_t>(n)), v(&q.VZPSTA(1), static_cast<std::size_t>(n));
  TextOutFile file(o.FILES(4), TextOutFile::APPEND);
  for (int c = 1; c <= o.NOBS; ++c) {
    const int i = o.CELLS(c);
    int code = 0;
    Q3D_PROFILE_PARAMS p;
    Q3D_VELPRO(m, i, z, code, p, u, v);
    std::string line = " " + fmt_f(m.time.SIM_TIME_HOURS, 9, 3) + " " + fmt_i(code, 3);
    for (float x : {f.H(i), f.U(i), f.V(i), waves ? f.US(i) : 0.0f, waves ? f.VS(i) : 0.0f, p.du, p.dv, p.tx, p.ty,
                    p.wrx, p.wry, p.zb, p.zs, p.curv, p.nu, p.nub, p.nus})
      line += " " + fmt_es(x, 11, 4);
    for (int k = 0; k < n; ++k)
      line += " " + fmt_es(u[static_cast<std::size_t>(k)], 11, 4) + " " + fmt_es(v[static_cast<std::size_t>(k)], 11, 4);
    file.line(line);
  }
  file.close();
}

void WRITE_OBS_CELL(Model& m) {
  OUT_DEF& out = m.out;
  const double t = m.time.SIM_TIME_SEC;
  // A sample is due at the step nearest its time: within half a step of it, and never
  // more than 0.5 s from it.
  const double window = std::min(0.5, 0.5 * m.time.STEP_DT);
  auto due = [&](const OBS_KIND& o) {
    if (!o.ISON) return false;
    const double inc = o.INCREMENT, r = std::fmod(t, inc);
    return r <= window || r > inc - window;
  };
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
  Array1<float>& work = out.VAL;

  // Level, velocities, their discharges, the transport and the salinity of a dry cell
  // are the null value, as in the PRYL files; the suspended concentration of a dry cell
  // is 0 and the bed composition is that of every cell.
  if (due(out.OBS(1))) {
    WRITE_OBS_VAR(m, 1, 1, f.U, WET_ONLY);
    WRITE_OBS_VAR(m, 1, 2, f.V, WET_ONLY);
    WRITE_OBS_VAR(m, 1, 3, f.ETA, WET_ONLY);
    WRITE_OBS_VELPRO(m);
  }
  if (due(out.OBS(2))) {
    for (int i = 1; i <= g.NCELLSD; ++i) work(i) = f.U(i) * f.H(i);
    WRITE_OBS_VAR(m, 2, 1, work, WET_ONLY);
    for (int i = 1; i <= g.NCELLSD; ++i) work(i) = f.V(i) * f.H(i);
    WRITE_OBS_VAR(m, 2, 2, work, WET_ONLY);
  }
  if (due(out.OBS(3))) {
    if (m.sed.CALC_SEDIMENT_TRANSPORT) {
      // The suspended share of the total concentration in wet cells, and the total load.
      const SED_DEF& s = m.sed;
      const Array1<float>& rs = obs_field(m, s.RS, "Suspended concentration");
      const Array1<float>& ct = obs_field(m, s.CT, "Concentration");
      for (int i = 1; i <= g.NCELLS; ++i) work(i) = rs(i) * ct(i) * static_cast<float>(f.IWET(i));
      WRITE_OBS_VAR(m, 3, 1, work, ALL_CELLS);
      WRITE_OBS_VAR(m, 3, 2, obs_field(m, s.QTX, "Sediment transport"), WET_ONLY);
      WRITE_OBS_VAR(m, 3, 3, obs_field(m, s.QTY, "Sediment transport"), WET_ONLY);
    }
    if (m.sal.SALTRANS) WRITE_OBS_VAR(m, 3, 4, obs_field(m, m.sal.SAL, "Salinity"), WET_ONLY);
  }
  if (due(out.OBS(4)) && m.sed.CALC_SEDIMENT_TRANSPORT) {
    // One line per size class: its fraction in the mixing layer.
    const SED_DEF& s = m.sed;
    if (s.PBK.size1() < g.NCELLS || s.PBK.size2() < s.NSED) obs_field(m, Array1<float>(), "Bed composition");
    for (int n = 1; n <= s.NSED; ++n) {
      for (int i = 1; i <= g.NCELLS; ++i) work(i) = s.PBK(i, n, 1);
      WRITE_OBS_VAR(m, 4, 1, work, ALL_CELLS);
    }
  }
}

std::string OBS_FILE_NAME(const Model& m, int k, int j) {
  return rtrim(m.tav.FLOWPATH) + rtrim(m.tav.CASENAME) + "_" + rtrim(m.out.OBS(k).NAMES(j)) + ".txt";
}

std::vector<OUT_SERIES_FILE> OBS_SERIES_FILES(const Model& m) {
  std::vector<OUT_SERIES_FILE> files;
  if (!m.out.OBS_CELLS_ON) return files;
  for (int k = 1; k <= OUT_NOBSKINDS; ++k) {
    const OBS_KIND& o = m.out.OBS(k);
    if (!o.ISON) continue;
    for (int j = 1; j <= o.NVARS; ++j)
      if (obs_file_used(m, k, j)) files.push_back({OBS_FILE_NAME(m, k, j), obs_series_kind(k, j), 1, OBS_HEADER});
  }
  return files;
}
