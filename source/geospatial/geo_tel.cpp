// Telescoping grid file: a Cartesian grid with local refinement, one record per cell
// with its centre, size, eight neighbour slots (two per side, clockwise from the
// western half of the north side) and depth.
//
// Active cells are numbered in record order; a side that borders nothing active gets
// a ghost cell (full size, or half size where the other half of the side is an active
// half-size neighbour). Faces of a cell are numbered in slot order.
#include <cmath>

#include "geospatial/geo_text.h"
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "utilities/fortran_format.h"
#include "utilities/math_lib.h"

namespace {

constexpr int MAX_TEL_RECORDS = 100000000;
constexpr int GHOST_MARK = -99;
constexpr int TEL_RECORD_VALUES = 14;

// Direction code of each slot, and the direction of the ghost's face back to its owner.
constexpr int SLOT_DIR[8] = {1, 1, 2, 2, 3, 3, 4, 4};
constexpr int SLOT_BACK[8] = {3, 3, 4, 4, 1, 1, 2, 2};
// Ghost centre offsets in owner sizes: full-size ghost, half-size ghost.
constexpr float FULL_OX[8] = {0, 0, 1, 1, 0, 0, -1, -1};
constexpr float FULL_OY[8] = {1, 1, 0, 0, -1, -1, 0, 0};
constexpr float HALF_OX[8] = {-0.25f, 0.25f, 0.75f, 0.75f, 0.25f, -0.25f, -0.75f, -0.75f};
constexpr float HALF_OY[8] = {0.75f, 0.75f, 0.25f, -0.25f, -0.75f, -0.75f, -0.25f, 0.25f};

[[noreturn]] void tel_error(const std::string& what, const std::string& file, int record, const std::string& more = "") {
  if (more.empty()) DIAG_PRINT_ERROR(what, file_line(file), "  Record: " + fmt_i0(record));
  DIAG_PRINT_ERROR(what, file_line(file), "  Record: " + fmt_i0(record), more);
}

}  // namespace

void READ_TEL_RECORDS(const std::string& file, TEL_RECORDS& t) {
  CardStream s;
  if (!s.open(file)) DIAG_PRINT_ERROR("Could not open telescoping grid file: ", file);
  std::string line;
  Array1<std::string> head(4);
  if (!s.read_line(line) || !read_free_list(s, head, 1, 4))
    DIAG_PRINT_ERROR("Problem reading telescoping file", file_line(file), "  Missing header with the number of cells");
  const auto count = parse_fortran_int(head(4));
  if (!count) DIAG_PRINT_ERROR("Problem reading telescoping file", file_line(file), "  Number of cells is not an integer: " + head(4));
  // Every record begins on a line of its own, so the file must hold N more lines.
  const int header_end = s.line_number();
  long long lines_left = 0;
  while (s.read_line(line)) ++lines_left;
  s.rewind();
  for (int k = 0; k < header_end; ++k) s.read_line(line);
  if (*count < 1 || *count > MAX_TEL_RECORDS)
    DIAG_PRINT_ERROR("Problem reading telescoping file", file_line(file),
                     "  Number of cells " + fmt_i0(*count) + " outside 1.." + fmt_i0(MAX_TEL_RECORDS));
  if (*count > lines_left)
    DIAG_PRINT_ERROR("Problem reading telescoping file", file_line(file),
                     "  The header announces " + fmt_i0(*count) + " cells, the file holds " + fmt_i0(lines_left) +
                         " more lines");
  const int N = static_cast<int>(*count);
  t.N = N;

  // Cell records.
  t.X.allocate(N);
  t.Y.allocate(N);
  t.DX.allocate(N);
  t.DY.allocate(N);
  t.Z.allocate(N);
  t.SLOTS.allocate(8, N, 0);
  Array1<std::string> rec(TEL_RECORD_VALUES);
  for (int k = 1; k <= N; ++k) {
    rec.fill(std::string());
    if (!read_free_list(s, rec, 1, TEL_RECORD_VALUES))
      tel_error("Telescoping file ended before all cell records were read", file, k);
    // The neighbour slots refer to record ids, so the ids must be 1..N in file order.
    const auto id = parse_fortran_int(rec(1));
    if (!id || *id != k)
      tel_error("Record id out of order in telescoping file", file, k,
                "  Id: " + rec(1) + " (records are numbered 1.." + fmt_i0(N) + " in order)");
    float v[5];
    const int real_field[5] = {2, 3, 4, 5, 14};
    for (int f = 0; f < 5; ++f) {
      const auto r = parse_fortran_real(rec(real_field[f]));
      if (!r || !std::isfinite(static_cast<float>(*r)))
        tel_error("Problem reading telescoping file", file, k, "  Value is not a number: " + rec(real_field[f]));
      v[f] = static_cast<float>(*r);
    }
    t.X(k) = v[0];
    t.Y(k) = v[1];
    t.DX(k) = v[2];
    t.DY(k) = v[3];
    t.Z(k) = v[4];
    // A land cell is exactly -999; the bed of any other lies within the Earth's relief.
    if (std::fabs(t.Z(k) + 999.0f) >= 1e-15f && !GRID_DEPTH_WITHIN_RELIEF(t.Z(k)))
      GRID_DEPTH_ERROR(t.Z(k), file_line(file), "  Record: " + fmt_i0(k));
    for (int sl = 1; sl <= 8; ++sl) {
      const auto nb = parse_fortran_int(rec(5 + sl));
      if (!nb || *nb < 0 || *nb > N)
        tel_error("Neighbour slot out of range in telescoping file", file, k,
                  "  Slot " + fmt_i0(sl) + ": " + rec(5 + sl) + " (records are 1.." + fmt_i0(N) + ", 0 for none)");
      t.SLOTS(sl, k) = static_cast<int>(*nb);
    }
  }
}

void READ_TEL(Model& m) {
  GEO_DEF& g = m.geo;
  const std::string& file = g.TELFILE;
  g.NMAXFACES = 6;
  g.NMAXXYFACES = 4;

  TEL_RECORDS t;
  READ_TEL_RECORDS(file, t);
  const int N = t.N;
  const Array1<float>&xt = t.X, &yt = t.Y, &dxt = t.DX, &dyt = t.DY, &zt = t.Z;
  Array2<int>& loc = t.SLOTS;

  // Land cells have a depth of exactly -999.
  auto inactive = [&](int k) { return std::fabs(zt(k) + 999.0f) < 1e-15f; };

  // Active records, and the ghost marker in every slot that needs a ghost cell.
  g.NCELLSFULL = N;
  g.IDMAP.allocate(0, N, 0);
  int ncells = 0, nghosts = 0;
  for (int k = 1; k <= N; ++k) {
    if (inactive(k)) continue;
    g.IDMAP(k) = ++ncells;
    for (int side = 1; side <= 4; ++side) {
      const int a = 2 * side - 1, b = 2 * side;
      int& A = loc(a, k);
      int& B = loc(b, k);
      const bool act_a = A > 0 && !inactive(A), act_b = B > 0 && !inactive(B);
      if (!act_a && !act_b) {
        // Open side, or only land beyond it: one full-size ghost for the whole side.
        A = GHOST_MARK;
        B = 0;
        ++nghosts;
      } else {
        if (A > 0 && !act_a) A = GHOST_MARK, ++nghosts;
        if (B > 0 && !act_b) B = GHOST_MARK, ++nghosts;
      }
    }
    int faces = 0;
    for (int sl = 1; sl <= 8; ++sl) faces += loc(sl, k) != 0 ? 1 : 0;
    if (faces > 6) tel_error("Cell with more than six faces in telescoping file", file, k);
  }
  if (ncells == 0) DIAG_PRINT_ERROR("Grid has no active cells", file_line(file));

  g.NCELLS = ncells;
  g.NCELLSD = ncells + nghosts;
  const int nd = g.NCELLSD;
  g.MAPID.allocate(1, nd, 0);
  g.NCFACE.allocate(1, nd, 0);
  g.CELL2CELL.allocate(g.NMAXFACES, nd, 0);
  g.IDIRFACE.allocate(g.NMAXFACES, nd, 0);
  g.ZB.allocate(nd, 0.0f);
  g.ZBK.allocate(g.NMAXFACES, nd, 0.0f);
  g.X.allocate(nd, 0.0f);
  g.Y.allocate(nd, 0.0f);
  g.DX.allocate(nd, 0.0f);
  g.DY.allocate(nd, 0.0f);
  g.ICOL.deallocate();
  g.IROW.deallocate();

  // Cells, their faces in slot order and the ghost cells in owner and slot order.
  int gh = g.NCELLS;
  for (int k = 1; k <= N; ++k) {
    const int c = g.IDMAP(k);
    if (c == 0) continue;
    g.MAPID(c) = k;
    g.X(c) = xt(k);
    g.Y(c) = yt(k);
    g.DX(c) = dxt(k);
    g.DY(c) = dyt(k);
    g.ZB(c) = -zt(k);
    int f = 0;
    for (int sl = 1; sl <= 8; ++sl) {
      const int v = loc(sl, k);
      if (v == GHOST_MARK) {
        ++f;
        ++gh;
        g.NCFACE(c) = f;
        g.CELL2CELL(f, c) = gh;
        g.IDIRFACE(f, c) = SLOT_DIR[sl - 1];
        g.NCFACE(gh) = 4;
        g.CELL2CELL(SLOT_BACK[sl - 1], gh) = c;
        // Half size when the other half of the side is an active half-size neighbour.
        const int other = loc(sl % 2 == 1 ? sl + 1 : sl - 1, k);
        const bool half = other > 0;
        const float ox = half ? HALF_OX[sl - 1] : FULL_OX[sl - 1];
        const float oy = half ? HALF_OY[sl - 1] : FULL_OY[sl - 1];
        g.X(gh) = g.X(c) + ox * g.DX(c);
        g.Y(gh) = g.Y(c) + oy * g.DY(c);
        g.DX(gh) = half ? 0.5f * g.DX(c) : g.DX(c);
        g.DY(gh) = half ? 0.5f * g.DY(c) : g.DY(c);
        g.ZB(gh) = g.ZB(c);
      } else if (v > 0 && g.IDMAP(v) > 0) {
        ++f;
        g.NCFACE(c) = f;
        g.CELL2CELL(f, c) = g.IDMAP(v);
        g.IDIRFACE(f, c) = SLOT_DIR[sl - 1];
      }
    }
  }
  if (gh != g.NCELLSD) DIAG_PRINT_ERROR("Problem reading telescoping file", file_line(file));

  // A cell all of whose faces lead to ghosts cannot exchange water.
  double ca = 1.0, sa = 0.0;
  ANGLE_COS_SIN(g.GRIDANGLE, ca, sa);
  for (int c = 1; c <= g.NCELLS; ++c) {
    bool isolated = true;
    for (int k = 1; k <= g.NCFACE(c); ++k) isolated = isolated && g.CELL2CELL(k, c) > g.NCELLS;
    if (!isolated) continue;
    const float xw = static_cast<float>(g.XORIGIN + g.X(c) * ca - g.Y(c) * sa);
    const float yw = static_cast<float>(g.YORIGIN + g.X(c) * sa + g.Y(c) * ca);
    DIAG_PRINT_ERROR("Invalid ocean cell ", "  id=" + fmt_i(g.MAPID(c), 6), "   Coordinates: " + ld_real(xw) + ld_real(yw));
  }
}
