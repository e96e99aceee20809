// The forcing fields of a pass on its working grid: bottom friction and mud, the
// current (from its file, or in a coupled run from the flow model) and the wind.
//
// The field files are laid out like the depth file, on the depth grid's own axes; every
// value goes to the working cell that the index map of waves/wave_orient.h gives its
// depth-grid cell, and vectors take their working components. A second pass lays out
// the current and wind of the first pass as they were read (kept in UREAD, VREAD,
// U10READ, V10READ), so a field that varies over the grid lands turned with the grid.
// The wind field is read, on the depth grid's axes, before the origin corner of the
// spectrum is chosen: its direction decides the corner a wind sea is solved from.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "model/model.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"
#include "waves/wave.h"
#include "waves/wave_orient.h"
#include "waves/wave_units.h"

namespace {

constexpr int UNIT_CURR = 16, UNIT_WIND = 27, UNIT_FRIC = 28, UNIT_MUD = 29;

// The values a field may hold: one outside [lo, hi] stops the run naming the file, its
// line and the cell.
struct FieldBounds {
  const char* what = nullptr;  // none: every value read
  float lo = -FLT_MAX, hi = FLT_MAX;
  const char* allowed = "";
};

// A scalar field file into `field` in the working orientation; false when a read fails.
bool read_scalar_field(GLOBAL& w, ListReader& rd, Array2<float>& field, const FieldBounds& bounds = {}) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  int a = 0, b = 0;
  if (!rd.read(a, b)) return false;
  return wave_read_field_rows(rd, n.i, n.j, 1, [&](int p, int q, float v, float) {
    if (bounds.what && !(v >= bounds.lo && v <= bounds.hi))
      DIAG_PRINT_ERROR(std::string(bounds.what) + " out of range: " + ld_value(v), bounds.allowed,
                       "  File: " + rd.filename(),
                       "  Line " + std::to_string(rd.last_line()) + ", cell (" + std::to_string(p) + ", " +
                           std::to_string(q) + ")");
    const WaveCell c = WAVE_WORKING_CELL(w.IORIG, n.i, n.j, p, q);
    field(c.i, c.j) = v;
  });
}

// A vector field (u, v along the depth grid's axes) laid out on the working grid;
// `read` keeps the values as given when it is allocated.
bool read_vector_field(GLOBAL& w, ListReader& rd, Array2<float>& fu, Array2<float>& fv, float scale,
                       Array2<float>& ru, Array2<float>& rv) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  const bool keep = ru.allocated();
  return wave_read_field_rows(rd, n.i, n.j, 2, [&](int p, int q, float u, float v) {
    u *= scale;
    v *= scale;
    const WaveCell c = WAVE_WORKING_CELL(w.IORIG, n.i, n.j, p, q);
    WAVE_WORKING_VECTOR(w.IORIG, u, v, fu(c.i, c.j), fv(c.i, c.j));
    if (keep) {
      ru(p, q) = u;
      rv(p, q) = v;
    }
  });
}

// The field of the first pass, kept as read, laid out on the grid of this pass.
void lay_out_kept(GLOBAL& w, const Array2<float>& ru, const Array2<float>& rv, Array2<float>& fu, Array2<float>& fv) {
  if (!ru.allocated()) return;
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) {
      const WaveCell c = WAVE_INPUT_CELL(w.IORIG, n.i, n.j, i, j);
      WAVE_WORKING_VECTOR(w.IORIG, ru(c.i, c.j), rv(c.i, c.j), fu(i, j), fv(i, j));
    }
}

bool blank(const std::string& text) { return text.find_first_not_of(" \t\r") == std::string::npos; }

// The next line that is not blank, as text (its first 150 characters); false at the end
// of the file. `line` is the line it stood on.
bool next_text_line(ListReader& rd, std::string& text, int& line) {
  for (;;) {
    line = rd.next_line();
    if (!rd.read_columns(text, 150)) return false;
    if (!blank(text)) return true;
  }
}

[[noreturn]] void index_error(const ListReader& rd, int line, const std::string& what) {
  DIAG_PRINT_ERROR("Error reading the index of " + what, "  File: " + rd.filename(),
                   "  at line " + std::to_string(line));
}

// A field's index line and its number.
double read_index(ListReader& rd, const std::string& what) {
  std::string text;
  int line = 0;
  if (!next_text_line(rd, text, line))
    DIAG_PRINT_ERROR("End of file reading the index line of " + what, "  File: " + rd.filename());
  double index = 0.0;
  if (!FreeReader(text).read(index)) index_error(rd, line, what);
  return index;
}

void check_header(const GLOBAL& w, const std::string& file, int ni, int nj, const char* message, const char* what) {
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  if (ni == n.i && nj == n.j) return;
  DIAG_PRINT_ERROR(message, "  File: " + file,
                   std::string("  The ") + what + " field has " + std::to_string(ni) + " x " + std::to_string(nj) +
                       " cells, the depth grid " + std::to_string(n.i) + " x " + std::to_string(n.j));
}

void current_from_file(Model& m) {
  GLOBAL& w = m.wave;
  if (w.itms == 1 || w.icur >= 2 || !wave_in_open(w, UNIT_CURR)) {
    ListReader& rd = wave_open_old(w, UNIT_CURR, w.CURRFILE);
    if (!rd.read(w.NICURR, w.NJCURR)) wave_read_error(rd, "the header of the current file");
  }
  ListReader& rd = wave_in(w, UNIT_CURR);
  if (w.NICURR != WAVE_INPUT_COUNTS(w).i || w.NJCURR != WAVE_INPUT_COUNTS(w).j)
    wave_say(m, {ld(" current field size does not match depth grid size")});
  check_header(w, rd.filename(), w.NICURR, w.NJCURR, "The current field size does not match the depth grid size",
               "current");
  const double index = read_index(rd, "a current field");
  wave_say(m, {ld("Current Index =", index), " "});
  const float scale = w.igrav > 0 ? 1.2f : 1.0f;
  if (!read_vector_field(w, rd, w.U1, w.V1, scale, w.UREAD, w.VREAD)) wave_read_error(rd, "a current field");
  // Look ahead: the next field's index line, or the end of the file.
  std::string text;
  int line = 0;
  if (!next_text_line(rd, text, line)) {
    wave_close_in(w, UNIT_CURR);
    w.icur = 3;
    return;
  }
  double next = 0.0;
  if (!FreeReader(text).read(next)) {
    wave_say(m, {ld("Current Input Index Error")});
    index_error(rd, line, "a current field");
  }
  rd.seek_line(line);
}

// The speed of a wind field of ni x nj cells (the sum of the cells' speeds over twice
// their number) and the direction of its first strongest cell (degrees on the field's
// axes), into WSPD and WDIR; the strongest speed is returned.
float wind_of_field(GLOBAL& w, const Array2<float>& u, const Array2<float>& v, int ni, int nj) {
  float sum = 0.0f, smax = 0.0f;
  for (int j = 1; j <= nj; ++j)
    for (int i = 1; i <= ni; ++i) {
      const float s = std::sqrt(u(i, j) * u(i, j) + v(i, j) * v(i, j));
      sum += s;
      if (s > smax) {
        smax = s;
        w.WDIR = std::atan2(v(i, j), u(i, j) + 0.0001f) / w.rad;
      }
    }
  w.WSPD = sum / (2.0f * static_cast<float>(ni) * static_cast<float>(nj));
  return smax;
}

}  // namespace

void WAVE_FRICTION_MUD(Model& m) {
  GLOBAL& w = m.wave;
  wave_say(m, {" "});
  bool from_file = false;
  std::string failed_at;
  if (w.ibf != 0 && w.FRIC_FOUND) {
    ListReader& rd = wave_open_old(w, UNIT_FRIC, w.FRICFILE);
    // A friction coefficient, or from option 3 on Manning's n.
    from_file = read_scalar_field(w, rd, w.BFRIC,
                                  {"Friction field value", 0.0f, 1.0f,
                                   "  Allowed: 0 to 1 (a friction coefficient, or Manning's n)"});
    if (!from_file) {
      wave_say(m, {ld(" *** Error reading friction field data ***")});
      failed_at = rd.where();
    }
    wave_close_in(w, UNIT_FRIC);
  }
  if (!from_file) {
    wave_say(m, {ld("Use friction coef=", w.bf), " "});
    // A field that cannot be read is said once, naming the file and where it failed.
    if (!failed_at.empty() && !w.FRIC_READ_WARNED)
      DIAG_PRINT_WARNING("Error reading friction field data", "  File: " + w.FRICFILE, failed_at,
                         "  The constant friction coefficient bf = " + ld_value(w.bf) + " is used instead");
    if (!failed_at.empty()) w.FRIC_READ_WARNED = true;
    if (w.Hs * w.bf > 0.05f && w.ibf == 1) w.ibf = 3;
    for (int j = 1; j <= w.NJ; ++j)
      for (int i = 1; i <= w.NI; ++i) w.BFRIC(i, j) = w.bf;
  }
  // Bounded below; from option 3 on the value is Manning's n, turned into n^2 / h^(1/3).
  w.BFMAX = 0.0f;
  for (int j = 1; j <= w.NJ; ++j)
    for (int i = 1; i <= w.NI; ++i) {
      float& f = w.BFRIC(i, j);
      if (f < 0.001f) f = 0.001f;
      if (w.ibf >= 3) f = f * f / std::pow(std::max(0.3f, w.D1(i, j)), 0.333333f);
      w.BFMAX = std::max(w.BFMAX, f);
    }
  if (w.imud < 1) {
    ListReader& rd = wave_open_old(w, UNIT_MUD, w.MUDFILE);
    if (!read_scalar_field(w, rd, w.AMUD)) wave_read_error(rd, "the mud field");
    wave_close_in(w, UNIT_MUD);
  }
}

void WAVE_CURRENT(Model& m) {
  GLOBAL& w = m.wave;
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE) {
    // The flow model's current on the wave grid; no value there counts as still water.
    for (int j = 1; j <= w.NJ; ++j)
      for (int i = 1; i <= w.NI; ++i) {
        const WaveCell c = WAVE_INPUT_CELL(w.IORIG, n.i, n.j, i, j);
        const float u = w.UIN(c.i, c.j) < -900.0f ? 0.0f : w.UIN(c.i, c.j);
        const float v = w.VIN(c.i, c.j) < -900.0f ? 0.0f : w.VIN(c.i, c.j);
        WAVE_WORKING_VECTOR(w.IORIG, u, v, w.U1(i, j), w.V1(i, j));
      }
    return;
  }
  if (w.icur <= 0) return;
  if (w.NPASS == 2)
    lay_out_kept(w, w.UREAD, w.VREAD, w.U1, w.V1);
  else
    current_from_file(m);
  // Lateral edges: the alongshore current of the inner neighbour where the depth is
  // the same.
  for (int i = 1; i <= w.NI; ++i) {
    if (std::fabs(w.D1(i, 1) - w.D1(i, 2)) < 0.01f && std::fabs(w.V1(i, 1) - w.V1(i, 2)) > 0.01f)
      w.V1(i, 1) = w.V1(i, 2);
    if (std::fabs(w.D1(i, w.NJ) - w.D1(i, w.NJ - 1)) < 0.01f && std::fabs(w.V1(i, w.NJ) - w.V1(i, w.NJ - 1)) > 0.01f)
      w.V1(i, w.NJ) = w.V1(i, w.NJ - 1);
  }
  // Over a rough bed the cross-shore current of a cell where the alongshore current is
  // the stronger takes its magnitude, towards the sea boundary.
  if (w.Hs >= 0.002f && w.IORIG == 0 && w.BFMAX >= 0.01f)
    for (int j = 1; j <= w.NJ; ++j)
      for (int i = 1; i <= w.NI; ++i)
        if (std::fabs(w.V1(i, j)) > std::fabs(w.U1(i, j))) w.U1(i, j) = -std::fabs(w.V1(i, j));
}

// The current at the cell corners, which the dispersion relation and the current
// refraction of the row solver read, from the cell currents: a coupled run's current
// from the flow model (zero when its current method gives none), or the current file.
void WAVE_CORNER_CURRENT(Model& m) {
  GLOBAL& w = m.wave;
  if (m.tav.noptset != RUNMODE_FLOW_WAVE_INLINE && w.icur <= 0) return;
  const int ni = w.NI, nj = w.NJ;
  for (auto [c, f] : {std::pair<Array2<float>*, const Array2<float>*>{&w.U, &w.U1}, {&w.V, &w.V1}}) {
    Array2<float>& k = *c;
    const Array2<float>& e = *f;
    k(1, 1) = e(1, 1);
    k(1, nj + 1) = e(1, nj);
    for (int j = 2; j <= nj; ++j) k(1, j) = 0.5f * (e(1, j - 1) + e(1, j));
    for (int i = 2; i <= ni; ++i) {
      k(i, 1) = 0.5f * (e(i - 1, 1) + e(i, 1));
      k(i, nj + 1) = 0.5f * (e(i - 1, nj) + e(i, nj));
      for (int j = 2; j <= nj; ++j) k(i, j) = 0.25f * (e(i - 1, j - 1) + e(i, j - 1) + e(i - 1, j) + e(i, j));
    }
    k(ni + 1, 1) = e(ni, 1);
    k(ni + 1, nj + 1) = e(ni, nj);
    for (int j = 2; j <= nj; ++j) k(ni + 1, j) = 0.5f * (e(ni, j - 1) + e(ni, j));
  }
}

void WAVE_WIND_FIELD(Model& m) {
  GLOBAL& w = m.wave;
  if (w.iwind == 0 || w.NPASS == 2) return;
  ListReader& rd = wave_in(w, UNIT_WIND);
  check_header(w, rd.filename(), w.NIWIND, w.NJWIND, "The wind field size does not match the depth grid size", "wind");
  // The fields the earlier steering cycles used are passed over; at the end of the
  // file the fields start again from the first.
  const WaveCell n = WAVE_INPUT_COUNTS(w);
  // The field as read is kept in the depth grid's layout (allocated with the grid when
  // a wind file is found).
  for (Array2<float>* f : {&w.U10READ, &w.V10READ})
    if (!f->allocated()) f->allocate(n.i + 1, n.j + 1, 0.0f);
  for (int c = 0; c <= w.nwcycle; ++c) {
    std::string text;
    int line = 0;
    double index = 0.0;
    if (!next_text_line(rd, text, line) || !FreeReader(text).read(index)) {
      rd.seek_line(1);
      if (!rd.read_columns(text, 0)) wave_read_error(rd, "the header of the wind file");
      index = read_index(rd, "a wind field");
    }
    if (c < w.nwcycle)
      wave_say(m, {ld("Wind Index =", index)});
    else
      wave_say(m, {ld("Wind Index =", index), " "});
    const bool read = wave_read_field_rows(rd, n.i, n.j, 2, [&](int p, int q, float u, float v) {
      w.U10READ(p, q) = u;
      w.V10READ(p, q) = v;
    });
    if (!read) wave_read_error(rd, "a wind field");
  }
  wind_of_field(w, w.U10READ, w.V10READ, n.i, n.j);
}

void WAVE_WIND(Model& m) {
  GLOBAL& w = m.wave;
  if (w.iwind == 0) return;
  // The field of the spectrum, read on the depth grid's axes, turned with the grid.
  lay_out_kept(w, w.U10READ, w.V10READ, w.U10, w.V10);
  const float smax = wind_of_field(w, w.U10, w.V10, w.NI, w.NJ);
  // Wind alone: the sea boundary is closed.
  if (w.Hs < 0.005f && w.WSPD >= 0.1f) {
    for (int j = 1; j <= w.NJ; ++j) w.D1(1, j) = -100.0f;
    w.DMN0 = w.WDIR * w.rad;
  }
  wave_say(m, {ld("Max internal-grid wind (m/sec, deg)=", smax, w.WDIR), " "});
}
