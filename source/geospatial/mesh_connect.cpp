// Connectivity of an unstructured mesh: node-to-cell lists, face neighbours, ghost
// cells and back-connectivity.
#include "geospatial/mesh_connect.h"

#include <algorithm>
#include <fstream>

#include "input/card_stream.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"

namespace {

// Nodes a cell holds: its face count for an active cell, the two face nodes of a ghost.
int cell_nodes(const GEO_DEF& g, int i) { return i <= g.NCELLS ? g.NCFACE(i) : 2; }

// Second node of face k of a cell of w nodes.
int face_end(const GEO_DEF& g, int k, int w, int i) { return g.CELL2NODE(k < w ? k + 1 : 1, i); }

std::string inspection_name(const Model& m, const char* suffix) {
  return rtrim(m.tav.FLOWPATH) + rtrim(m.tav.CASENAME) + suffix;
}

std::ofstream open_inspection(const std::string& name) {
  std::ofstream f(native_path(name), std::ios::trunc);
  if (!f) DIAG_PRINT_ERROR("Could not open file for writing: ", "  " + name);
  return f;
}

// A full disk shows in the stream's state once its last lines reach the file; the
// partial file the run began is removed, so that it is not taken for a whole one.
void close_inspection(std::ofstream& f, const std::string& name) {
  f.close();
  if (f) return;
  DELETE_FILE(name);
  DIAG_PRINT_ERROR("Could not write file: ", name);
}

void write_node2cell(const Model& m) {
  const GEO_DEF& g = m.geo;
  const std::string name = inspection_name(m, "_node2cell.txt");
  std::ofstream f = open_inspection(name);
  f << "j,(node2cell(i,j),i=1,nncell(j))\n";
  for (int j = 1; j <= g.NNODES; ++j) {
    f << fmt_i(j, 6);
    for (int i = 1; i <= g.NNCELL(j); ++i) f << fmt_i(g.NODE2CELL(i, j), 8);
    f << '\n';
  }
  close_inspection(f, name);
}

// One line per cell, ghosts included: the cell and the first `count(i)` entries of
// its column of `table`, in free format.
template <class Count>
void write_cell_table(const Model& m, const char* suffix, const char* header, const Array2<int>& table,
                      Count count) {
  const std::string name = inspection_name(m, suffix);
  std::ofstream f = open_inspection(name);
  f << header << '\n';
  for (int i = 1; i <= m.geo.NCELLSD; ++i) {
    ListDirected line;
    line << i;
    for (int j = 1; j <= count(i); ++j) line << table(j, i);
    f << line.str() << '\n';
  }
  close_inspection(f, name);
}

}  // namespace

void ASSIGNED_BND(Model& m) {
  GEO_DEF& g = m.geo;
  for (int i = g.NCELLS + 1; i <= g.NCELLSD; ++i) g.NCFACE(i) = 0;
  int t = g.NCELLS;
  for (int s = 1; s <= m.bnd.NBCSTR; ++s) {
    const BC_STR_RECORD& str = m.bnd.BC_STR(s);
    for (int j = 1; j < str.NNODES; ++j) {
      ++t;
      g.CELL2NODE(1, t) = str.NODES(j);
      g.CELL2NODE(2, t) = str.NODES(j + 1);
      g.NCFACE(t) = 1;
    }
  }
}

void CONNECT_NODE_TO_CELL(Model& m) {
  GEO_DEF& g = m.geo;
  // Node valence first, so the lists are sized by the mesh itself.
  g.NNCELL.allocate(g.NNODES);
  for (int i = 1; i <= g.NCELLSD; ++i) {
    const int w = cell_nodes(g, i);
    for (int j = 1; j <= w; ++j) ++g.NNCELL(g.CELL2NODE(j, i));
  }
  int most = 1;
  for (int n = 1; n <= g.NNODES; ++n) most = std::max(most, g.NNCELL(n));
  g.NMAXNODECELLS = most;

  g.NODE2CELL.allocate(g.NMAXNODECELLS, g.NNODES, 0);
  g.NNCELL.fill(0);
  for (int i = 1; i <= g.NCELLSD; ++i) {
    const int w = cell_nodes(g, i);
    for (int j = 1; j <= w; ++j) {
      const int k = g.CELL2NODE(j, i);
      g.NODE2CELL(++g.NNCELL(k), k) = i;
    }
  }
  if (m.out.OUT_NODE2CELL) write_node2cell(m);
}

void FORWARD_CELL_TO_CELL(Model& m) {
  GEO_DEF& g = m.geo;
  g.CELL2CELL.allocate(g.NMAXFACES, g.NCELLSD, 0);
  for (int i = 1; i <= g.NCELLSD; ++i) {
    const int w = cell_nodes(g, i);
    for (int k = 1; k <= w; ++k) {
      const int a = g.CELL2NODE(k, i);
      const int b = face_end(g, k, w, i);
      for (int l = 1; l <= g.NNCELL(a); ++l) {
        const int c = g.NODE2CELL(l, a);
        if (c == i) continue;
        const int wc = cell_nodes(g, c);
        for (int j = 1; j <= wc; ++j)
          if (g.CELL2NODE(j, c) == b) {
            g.CELL2CELL(k, i) = c;
            break;
          }
      }
    }
  }
}

void UNASSIGNED_BND(Model& m) {
  GEO_DEF& g = m.geo;
  int e = 0;
  for (int i = 1; i <= g.NCELLS; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k)
      if (g.CELL2CELL(k, i) == 0) ++e;

  if (e > 0) {
    const int old = g.NCELLSD;
    g.NCELLSD += e;
    Array2<int> c2c(g.NMAXFACES, g.NCELLSD, 0), c2n(g.NMAXFACES, g.NCELLSD, 0);
    for (int i = 1; i <= old; ++i)
      for (int k = 1; k <= g.NMAXFACES; ++k) {
        c2c(k, i) = g.CELL2CELL(k, i);
        c2n(k, i) = g.CELL2NODE(k, i);
      }
    g.CELL2CELL = std::move(c2c);
    g.CELL2NODE = std::move(c2n);
    g.NCFACE.resize(g.NCELLSD, 0);

    int gh = old;
    for (int i = 1; i <= g.NCELLS; ++i)
      for (int k = 1; k <= g.NCFACE(i); ++k) {
        if (g.CELL2CELL(k, i) != 0) continue;
        ++gh;
        g.NCFACE(gh) = 1;
        g.CELL2CELL(k, i) = gh;
        g.CELL2CELL(1, gh) = i;
        g.CELL2NODE(1, gh) = g.CELL2NODE(k, i);
        g.CELL2NODE(2, gh) = face_end(g, k, g.NCFACE(i), i);
      }
  }
  // Nodes of each cell (two for a ghost), then the neighbours before back-connectivity.
  if (m.out.OUT_CELL2NODE)
    write_cell_table(m, "_cell2node.txt", "i,(cell2node(j,i),j=1,ncface(i))", g.CELL2NODE,
                     [&g](int i) { return cell_nodes(g, i); });
  if (m.out.OUT_CELL2CELL)
    write_cell_table(m, "_cell2cell.txt", "i,(cell2cell(j,i),j=1,ncface(i))", g.CELL2CELL,
                     [&g](int i) { return g.NCFACE(i); });
}

void BACKWARDS_CELL_TO_CELL(Model& m) {
  GEO_DEF& g = m.geo;
  g.LLEC2LLEC.allocate(g.NMAXFACES, g.NCELLSD, 0);
  for (int i = 1; i <= g.NCELLSD; ++i)
    for (int k = 1; k <= g.NCFACE(i); ++k) {
      const int nb = g.CELL2CELL(k, i);
      // The neighbour's face that points back and joins the same two nodes: two cells
      // may share more than one face.
      const int a = g.CELL2NODE(k, i), b = face_end(g, k, cell_nodes(g, i), i);
      if (nb >= 1)
        for (int j = 1; j <= g.NCFACE(nb); ++j) {
          const int c = g.CELL2NODE(j, nb), d = face_end(g, j, cell_nodes(g, nb), nb);
          if (g.CELL2CELL(j, nb) == i && ((a == c && b == d) || (a == d && b == c))) g.LLEC2LLEC(k, i) = j;
        }
      if (g.LLEC2LLEC(k, i) == 0)
        DIAG_PRINT_ERROR("Problem calculating backwards cell to cell connectivity",
                         (ListDirected() << "  Cell: " << i).str(), (ListDirected() << "  Neighbor: " << nb).str(), "  File: " + g.GRDFILE);
    }
}
