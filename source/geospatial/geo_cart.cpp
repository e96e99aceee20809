// Cartesian grids: the ASCII ".cart" grid file (read and written) and the cell list
// built from the raw description — active cells numbered row by row, their four
// neighbours, and one ghost cell outside every boundary face.
//
// Raw description: NCOLS columns along x and NROWS rows along y, the far-edge
// coordinates DXX, DYY of each column and row in the local frame (origin at the outer
// corner of column 1 and row 1), and per full-grid cell m = (j-1)*NCOLS + i the depth
// Z (positive down, -999 without water) and the cell type (positive = active).
#include <cmath>
#include <filesystem>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>
#include <fstream>
#include <sstream>

#include "geospatial/geo_text.h"
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "output/out_files.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// Largest column or row count, and largest number of full-grid cells, of a grid file.
constexpr int MAX_CART_COUNT = 10000000;
constexpr long long MAX_CART_CELLS = 100000000;

[[noreturn]] void cart_error(const std::string& what, const CardStream& s, const std::string& detail = "",
                             const std::string& more = "") {
  if (detail.empty()) DIAG_PRINT_ERROR(what, file_line(s.filename()), line_line(s.line_number()));
  if (more.empty()) DIAG_PRINT_ERROR(what, detail, file_line(s.filename()), line_line(s.line_number()));
  DIAG_PRINT_ERROR(what, detail, more, file_line(s.filename()), line_line(s.line_number()));
}

bool is_comment(const std::string& word) { return !word.empty() && (word[0] == '!' || word[0] == '#'); }

// Nothing but a comment may follow the values of a keyword line.
void require_line_end(FreeReader& rd, const CardStream& s) {
  std::string extra;
  if (rd.read(extra) && !is_comment(extra))
    cart_error("Unexpected value on grid file line: " + extra, s, "  The line " + s.current_line() + " holds one value");
}

// A count after the keyword of the current line.
int read_count(const CardStream& s, FreeReader& rd) {
  int n = 0;
  if (!rd.read(n)) cart_error("Invalid number of grid cells", s);
  if (n < 1 || n > MAX_CART_COUNT) cart_error("Number of grid cells out of range 1.." + fmt_i0(MAX_CART_COUNT), s);
  require_line_end(rd, s);
  return n;
}

// A block of values needs its cell count first.
void require_count(int n, const char* count_card, const std::string& key, const CardStream& s) {
  if (n < 1) cart_error(std::string(count_card) + " must come before " + key, s);
}

// The values of a block, opened by its "..._BEGIN" line: exactly `n` finite values on
// the lines up to the block's end card, which must follow them. The end card is the
// begin card with "END" for "BEGIN"; an activity block, under either of its begin
// cards, also ends at "GRID_ACTIVITY_END".
template <class A>
void read_block(CardStream& s, A& out, int n, const std::string& begin, const std::string& fail,
                const std::function<void(int, float)>& each = {}) {
  using T = std::remove_reference_t<decltype(out(1))>;
  const std::string end = begin.substr(0, begin.size() - 5) + "END";
  const bool activity = begin == "GRID_ACTIVE_BEGIN" || begin == "GRID_ACTIVITY_BEGIN";
  const auto is_end = [&](const std::string& w) { return w == end || (activity && w == "GRID_ACTIVITY_END"); };
  const std::string count = "  The block must hold " + fmt_i0(n) + " values before " + end;
  int k = 0;
  std::string line;
  while (true) {
    if (!s.read_line(line)) cart_error(fail, s, "  The file ends before " + end);
    FreeReader rd(line);
    if (rd.at_end()) continue;
    if (is_end(rd.tokens()[0].text)) {
      if (k < n) cart_error(fail, s, "  Values read: " + fmt_i0(k), count);
      return;
    }
    while (!rd.at_end()) {
      if (k == n) {
        const std::string& t = rd.tokens()[rd.position()].text;
        if (parse_fortran_real(t)) cart_error(fail, s, "  More values than the count of the block", count);
        cart_error(fail, s, "  Expected " + end + ", found " + t, count);
      }
      T v{};
      if (!rd.read(v)) cart_error(fail, s, "  Not a number: " + rd.tokens()[rd.position()].text);
      if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(v)) cart_error(fail, s, "  Not a finite number");
        if (each) each(k + 1, v);
      }
      out(++k) = v;
    }
  }
}

// Far-edge coordinates of the columns (rows) must lie above 0 and increase, and be
// finite: every cell has a size above 0. `what` names a column ("Column") or a row.
void check_edges(const CardStream& s, const Array1<float>& edges, const char* fail, const char* what) {
  for (int i = 1; i <= edges.size(); ++i) {
    const float before = i > 1 ? edges(i - 1) : 0.0f;
    if (!(edges(i) > before) || !std::isfinite(edges(i)))
      cart_error(fail, s, "  " + std::string(what) + " " + fmt_i0(i) + ": its size " + ld_value(edges(i) - before) +
                              " m is not a finite number above 0");
  }
}

// Edge coordinates from a block of sizes.
void read_sizes(CardStream& s, Array1<float>& edges, int n, const std::string& begin, const char* fail,
                const char* what) {
  edges.allocate(n, 0.0f);
  read_block(s, edges, n, begin, fail);
  for (int i = 2; i <= n; ++i) edges(i) += edges(i - 1);
  check_edges(s, edges, fail, what);
}

// A number with an optional unit after the keyword: the number must be finite.
float grid_scalar(CardStream& s, FreeReader rd, const char* unit) {
  float v = 0.0f;
  if (rd.at_end() || !rd.read(v))
    cart_error("Invalid value in grid file for " + s.CARDNAME, s,
               rd.at_end() ? "  Missing value" : "  Not a finite number: " + rd.tokens()[rd.position()].text);
  return card_scalar(s, unit);
}

// Keywords of a grid file that carry nothing the model keeps.
bool ignored_keyword(const std::string& key) {
  return key == "GRID_TYPE" || key == "GRID_VERSION" || key == "GRID_MODIFICATION_NUMBER";
}

bool same_file(const std::string& a, const std::string& b) {
  std::error_code ec;
  return file_exists(a) && file_exists(b) && std::filesystem::equivalent(native_path(a), native_path(b), ec);
}

}  // namespace

void READ_GRID_CART(Model& m) {
  GEO_DEF& g = m.geo;
  g.NMAXFACES = 4;
  g.NMAXXYFACES = 2;
  if (!file_exists(g.GRDFILE)) DIAG_PRINT_ERROR("Grid file: ", g.GRDFILE, "  not found.");
  CardStream s;
  if (!s.open(g.GRDFILE)) DIAG_PRINT_ERROR("Grid file: ", g.GRDFILE, "  could not be read.");

  g.NCOLS = g.NROWS = 0;
  g.DXX.deallocate();
  g.DYY.deallocate();
  g.Z.deallocate();
  g.CELL_TYPE.deallocate();
  const char* fail_x = "Problem reading grid resolution in x-direction";
  const char* fail_y = "Problem reading grid resolution in y-direction";
  // The depths beyond the Earth's relief with their lines: refused where the cell holds
  // water, once the activity is known.
  std::vector<std::pair<int, int>> beyond;
  std::string line;
  while (s.read_line(line)) {
    FreeReader rd(line);
    std::string key;
    if (!rd.read(key) || key.empty() || is_comment(key)) continue;
    s.CARDNAME = key;
    if (key == "GRID_ANGLE") {
      g.GRIDANGLE = 360.0f - grid_scalar(s, rd, "deg");
    } else if (key == "GRID_ORIGIN_X") {
      g.XORIGIN = grid_scalar(s, rd, "m");
    } else if (key == "GRID_ORIGIN_Y") {
      g.YORIGIN = grid_scalar(s, rd, "m");
    } else if (key == "GRID_NUMBER_CELLS_X") {
      g.NCOLS = read_count(s, rd);
    } else if (key == "GRID_NUMBER_CELLS_Y") {
      g.NROWS = read_count(s, rd);
    } else if (key == "GRID_RESOLUTION_X_BEGIN") {
      require_count(g.NCOLS, "GRID_NUMBER_CELLS_X", key, s);
      read_sizes(s, g.DXX, g.NCOLS, key, fail_x, "Column");
    } else if (key == "GRID_RESOLUTION_Y_BEGIN") {
      require_count(g.NROWS, "GRID_NUMBER_CELLS_Y", key, s);
      read_sizes(s, g.DYY, g.NROWS, key, fail_y, "Row");
    } else if (key == "GRID_RESOLUTION_X" || key == "GRID_RESOLUTION_Y") {
      // One size for every column (row) of a regular grid.
      const bool x = key == "GRID_RESOLUTION_X";
      const int n = x ? g.NCOLS : g.NROWS;
      require_count(n, x ? "GRID_NUMBER_CELLS_X" : "GRID_NUMBER_CELLS_Y", key, s);
      const float w = grid_scalar(s, rd, "m");
      Array1<float>& edges = x ? g.DXX : g.DYY;
      edges.allocate(n, 0.0f);
      for (int i = 1; i <= n; ++i) edges(i) = static_cast<float>(i) * w;
      check_edges(s, edges, x ? fail_x : fail_y, x ? "Column" : "Row");
    } else if (key == "GRID_COORDSI_BEGIN" || key == "GRID_COORDS_I_BEGIN") {
      require_count(g.NCOLS, "GRID_NUMBER_CELLS_X", key, s);
      g.DXX.allocate(g.NCOLS, 0.0f);
      read_block(s, g.DXX, g.NCOLS, key, fail_x);
      check_edges(s, g.DXX, fail_x, "Column");
    } else if (key == "GRID_COORDSJ_BEGIN" || key == "GRID_COORDS_J_BEGIN") {
      require_count(g.NROWS, "GRID_NUMBER_CELLS_Y", key, s);
      g.DYY.allocate(g.NROWS, 0.0f);
      read_block(s, g.DYY, g.NROWS, key, fail_y);
      check_edges(s, g.DYY, fail_y, "Row");
    } else if (key == "GRID_DEPTHS_BEGIN" || key == "GRID_ACTIVITY_BEGIN" || key == "GRID_ACTIVE_BEGIN") {
      require_count(g.NCOLS, "GRID_NUMBER_CELLS_X", key, s);
      require_count(g.NROWS, "GRID_NUMBER_CELLS_Y", key, s);
      if (static_cast<long long>(g.NCOLS) * g.NROWS > MAX_CART_CELLS)
        cart_error("Number of grid cells above " + fmt_i0(MAX_CART_CELLS), s);
      g.NCELLSFULL = g.NCOLS * g.NROWS;
      if (key == "GRID_DEPTHS_BEGIN") {
        g.Z.allocate(g.NCELLSFULL, 0.0f);
        beyond.clear();
        read_block(s, g.Z, g.NCELLSFULL, key, "Problem reading water depths", [&](int k, float z) {
          if (!GRID_DEPTH_WITHIN_RELIEF(z)) beyond.emplace_back(k, s.line_number());
        });
      } else {
        g.CELL_TYPE.allocate(1, g.NCELLSFULL, 0);
        read_block(s, g.CELL_TYPE, g.NCELLSFULL, key, "Problem reading cell activity");
      }
    } else if (!ignored_keyword(key)) {
      // A typing mistake in a keyword would leave the grid at its defaults.
      cart_error("Unknown keyword in grid file: " + key, s);
    }
  }

  // A grid is built only from a complete description.
  const std::string file = file_line(g.GRDFILE);
  if (g.NCOLS < 1 || g.NROWS < 1)
    DIAG_PRINT_ERROR("Missing number of grid cells (GRID_NUMBER_CELLS_X and GRID_NUMBER_CELLS_Y)", file);
  if (g.DXX.size() != g.NCOLS)
    DIAG_PRINT_ERROR(fail_x, "  Column sizes missing or not one for each of the " + fmt_i0(g.NCOLS) + " columns",
                     file);
  if (g.DYY.size() != g.NROWS)
    DIAG_PRINT_ERROR(fail_y, "  Row sizes missing or not one for each of the " + fmt_i0(g.NROWS) + " rows", file);
  g.NCELLSFULL = g.NCOLS * g.NROWS;
  if (g.Z.size() != g.NCELLSFULL)
    DIAG_PRINT_ERROR("Problem reading water depths", "  Missing GRID_DEPTHS_BEGIN block for all cells", file);
  if (g.CELL_TYPE.allocated() && g.CELL_TYPE.size() != g.NCELLSFULL)
    DIAG_PRINT_ERROR("Problem reading cell activity", "  Block does not hold one value for every cell", file);

  // Without an activity block a depth of -999 marks a cell without water.
  if (!g.CELL_TYPE.allocated()) {
    g.CELL_TYPE.allocate(1, g.NCELLSFULL, 0);
    for (int k = 1; k <= g.NCELLSFULL; ++k) g.CELL_TYPE(k) = std::fabs(g.Z(k) + 999.0f) < 1.0f ? 0 : 1;
  }
  // The bed of a cell with water lies within the Earth's relief.
  for (const auto& [k, line] : beyond)
    if (g.CELL_TYPE(k) > 0) GRID_DEPTH_ERROR(g.Z(k), file, line_line(line));
  GEO_CART(m);
}

void GRID_CART_WRITE_ASCII(Model& m) {
  GEO_DEF& g = m.geo;
  const std::string name = m.out.OUTPREFIX + "_grid.cart";
  if (same_file(name, g.GRDFILE)) DIAG_PRINT_ERROR("ASCII grid file would replace the input grid file: ", name);

  // Column widths and row heights from the edge coordinates.
  auto sizes = [](const Array1<float>& edges) {
    std::vector<float> w(static_cast<std::size_t>(edges.size()));
    for (int i = 1; i <= edges.size(); ++i) w[static_cast<std::size_t>(i - 1)] = edges(i) - (i > 1 ? edges(i - 1) : 0.0f);
    return w;
  };
  const std::vector<float> wx = sizes(g.DXX), wy = sizes(g.DYY);
  // Regular when every column (row) has the size of the first one; columns without
  // active cells count too, so that the file reads back to the same grid.
  auto uniform = [](const std::vector<float>& w) {
    for (float v : w)
      if (std::fabs(v - w.front()) > 0.001f) return false;
    return true;
  };
  const bool regular = !wx.empty() && !wy.empty() && uniform(wx) && uniform(wy);

  // The grid as it stands at set-up, written once the run's files are started.
  std::ostringstream f;
  // Nine significant digits: every single-precision value reads back as it stands
  // (an origin of 4000123.45 m, cells of millimetres).
  auto e = [](float v) { return fmt_es(v, 17, 8); };
  f << "GRID_TYPE                " << (regular ? "REGULAR" : "RECTILINEAR") << '\n';
  f << "GRID_VERSION             " << fmt_f(1.0, 4, 1) << '\n';
  f << "GRID_MODIFICATION_NUMBER   " << fmt_i(0, 5) << '\n';
  f << "GRID_ANGLE           " << e(360.0f - g.GRIDANGLE) << " 'deg'" << '\n';
  f << "GRID_ORIGIN_X        " << e(g.XORIGIN) << " 'm'" << '\n';
  f << "GRID_ORIGIN_Y        " << e(g.YORIGIN) << " 'm'" << '\n';
  f << "GRID_NUMBER_CELLS_X  " << fmt_i(g.NCOLS, 6) << '\n';
  f << "GRID_NUMBER_CELLS_Y  " << fmt_i(g.NROWS, 6) << '\n';
  if (regular) {
    f << "GRID_RESOLUTION_X    " << e(wx.front()) << " m" << '\n';
    f << "GRID_RESOLUTION_Y    " << e(wy.front()) << " m" << '\n';
  } else {
    f << "GRID_RESOLUTION_X_BEGIN" << '\n';
    for (float v : wx) f << e(v) << '\n';
    f << "GRID_RESOLUTION_X_END" << '\n';
    f << "GRID_RESOLUTION_Y_BEGIN" << '\n';
    for (float v : wy) f << e(v) << '\n';
    f << "GRID_RESOLUTION_Y_END" << '\n';
  }
  f << "GRID_DEPTHS_BEGIN" << '\n';
  for (int j = 1; j <= g.NROWS; ++j)
    for (int i = 1; i <= g.NCOLS; ++i) {
      const int n = g.IDMAP((j - 1) * g.NCOLS + i);
      f << e(n > 0 ? -g.ZB(n) : -999.0f) << '\n';
    }
  f << "GRID_DEPTHS_END" << '\n';
  f << "GRID_ACTIVITY_BEGIN" << '\n';
  for (int j = 1; j <= g.NROWS; ++j)
    for (int i = 1; i <= g.NCOLS; ++i) f << fmt_i(g.IDMAP((j - 1) * g.NCOLS + i) > 0 ? 1 : 0, 5) << '\n';
  f << "GRID_ACTIVITY_END" << '\n';
  RUN_FILE_WRITTEN(m, name, "ASCII grid file", {"WRITE_ASCII_INPUT_FILES", "OUTPUT_ASCII_INPUT"});
  RUN_FILES_AT_START(m, [name, text = f.str()](Model&) {
    std::ofstream out(native_path(name), std::ios::trunc);
    if (!out) DIAG_PRINT_ERROR("Could not open file for writing: ", name);
    out << text;
    out.close();
    if (!out) DIAG_PRINT_ERROR("Could not write file: ", name);
  });
}

void GEO_CART(Model& m) {
  GEO_DEF& g = m.geo;
  const int nc = g.NCOLS, nr = g.NROWS;
  g.NMAXXYFACES = 2;
  g.NMAXFACES = 4;
  g.IDMAP.allocate(1, g.NCELLSFULL, 0);
  g.MAPID.allocate(1, g.NCELLSFULL, 0);

  auto active = [&](int i, int j) { return i >= 1 && i <= nc && j >= 1 && j <= nr && g.CELL_TYPE((j - 1) * nc + i) > 0; };
  // Neighbour column and row offsets of the faces north, east, south, west.
  static constexpr int DI[4] = {0, 1, 0, -1};
  static constexpr int DJ[4] = {1, 0, -1, 0};

  // Active cells, and one ghost for every side on the edge or towards an inactive cell.
  int ncells = 0, nghosts = 0;
  for (int j = 1; j <= nr; ++j)
    for (int i = 1; i <= nc; ++i) {
      if (!active(i, j)) continue;
      ++ncells;
      for (int k = 0; k < 4; ++k)
        if (!active(i + DI[k], j + DJ[k])) ++nghosts;
    }
  if (ncells == 0) DIAG_PRINT_ERROR("Grid has no active cells", file_line(g.GRDFILE));
  g.NCELLS = ncells;
  g.NCELLSD = ncells + nghosts;
  const int nd = g.NCELLSD;
  g.IROW.allocate(1, nd, 0);
  g.ICOL.allocate(1, nd, 0);
  g.ZB.allocate(nd, 0.0f);
  g.X.allocate(nd, 0.0f);
  g.Y.allocate(nd, 0.0f);
  g.DX.allocate(nd, 0.0f);
  g.DY.allocate(nd, 0.0f);
  g.ZBK.allocate(g.NMAXFACES, nd, 0.0f);

  // Active cells row by row, columns fastest, centred in their column and row.
  int n = 0;
  for (int j = 1; j <= nr; ++j)
    for (int i = 1; i <= nc; ++i) {
      const int mf = (j - 1) * nc + i;
      g.IDMAP(mf) = 0;
      if (g.CELL_TYPE(mf) <= 0) continue;
      ++n;
      g.IDMAP(mf) = n;
      g.MAPID(n) = mf;
      g.ZB(n) = -g.Z(mf);
      g.ICOL(n) = i;
      g.IROW(n) = j;
      g.DX(n) = i == 1 ? g.DXX(1) : g.DXX(i) - g.DXX(i - 1);
      g.DY(n) = j == 1 ? g.DYY(1) : g.DYY(j) - g.DYY(j - 1);
      g.X(n) = g.DXX(i) - 0.5f * g.DX(n);
      g.Y(n) = g.DYY(j) - 0.5f * g.DY(n);
    }

  // Neighbours between active cells.
  g.CELL2CELL.allocate(4, nd, 0);
  for (int c = 1; c <= g.NCELLS; ++c) {
    const int i = g.ICOL(c), j = g.IROW(c);
    for (int k = 0; k < 4; ++k)
      if (active(i + DI[k], j + DJ[k])) g.CELL2CELL(k + 1, c) = g.IDMAP((j + DJ[k] - 1) * nc + i + DI[k]);
  }
  g.CELL_TYPE.deallocate();
  g.Z.deallocate();

  // Ghost cells in owner order, and per owner north, east, south, west: a copy of the
  // owner one cell size beyond the face, linked back in the opposite direction.
  int gh = g.NCELLS;
  for (int c = 1; c <= g.NCELLS; ++c)
    for (int k = 1; k <= 4; ++k) {
      if (g.CELL2CELL(k, c) != 0) continue;
      ++gh;
      g.CELL2CELL(k, c) = gh;
      g.CELL2CELL(GEO_DEF::KKFACE[k - 1], gh) = c;
      g.DX(gh) = g.DX(c);
      g.DY(gh) = g.DY(c);
      g.ZB(gh) = g.ZB(c);
      g.X(gh) = g.X(c) + static_cast<float>(DI[k - 1]) * g.DX(c);
      g.Y(gh) = g.Y(c) + static_cast<float>(DJ[k - 1]) * g.DY(c);
    }

  g.NCFACE.allocate(1, nd, 4);
  g.IDIRFACE.allocate(4, nd, 0);
  for (int c = 1; c <= g.NCELLS; ++c)
    for (int k = 1; k <= 4; ++k) g.IDIRFACE(k, c) = k;

  // A cell without any active neighbour cannot exchange water.
  for (int c = 1; c <= g.NCELLS; ++c) {
    bool isolated = true;
    for (int k = 1; k <= 4; ++k) isolated = isolated && g.CELL2CELL(k, c) > g.NCELLS;
    if (isolated) DIAG_PRINT_ERROR("Invalid ocean cell at:", "i=" + fmt_i(g.ICOL(c), 6) + " j=" + fmt_i(g.IROW(c), 6));
  }
}
