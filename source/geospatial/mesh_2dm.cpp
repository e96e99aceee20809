// Reader of ".2dm" meshes: cells, nodes and nodestrings, then the mesh connectivity.
#include "geospatial/mesh_2dm.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geospatial/geospatial.h"
#include "geospatial/mesh_connect.h"
#include "input/card_stream.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

namespace {

struct MeshFile {
  std::string name;
  std::vector<std::string> lines;
};

[[noreturn]] void line_error(const MeshFile& f, int ln, const std::string& what, const std::string& detail = "",
                            const std::string& more = "") {
  const std::string file = "  File: " + f.name, line = "  Line: " + fmt_i0(ln);
  if (detail.empty()) DIAG_PRINT_ERROR(what, file, line);
  if (more.empty()) DIAG_PRINT_ERROR(what, detail, file, line);
  DIAG_PRINT_ERROR(what, detail, more, file, line);
}

// Element kinds are keywords of an "E" and a digit; only triangles and quadrilaterals
// become polygon cells.
bool element_keyword(const std::string& kw) {
  return kw.size() >= 3 && kw[0] == 'E' && std::isdigit(static_cast<unsigned char>(kw[1]));
}

// Appends one nodestring record to the boundary block.
void add_nodestring(Model& m, const std::vector<int>& ids) {
  BND_DEF& b = m.bnd;
  ++b.NBCSTR;
  b.BC_STR.resize(b.NBCSTR);
  BC_STR_RECORD& r = b.BC_STR(b.NBCSTR);
  r.NNODES = static_cast<int>(ids.size());
  r.NSTRSEG = r.NNODES - 1;
  r.NODES.allocate(r.NNODES);
  for (int j = 1; j <= r.NNODES; ++j) r.NODES(j) = ids[j - 1];
}

// Reads the nodestring that begins on line ln (1-based): ten ids a line after each
// line's keyword, up to the first negative id. Returns the last line of the string.
int read_nodestring(const MeshFile& f, int ln, std::vector<int>& ids) {
  ids.clear();
  const int start = ln;
  const int nlines = static_cast<int>(f.lines.size());
  for (;; ++ln) {
    if (ln > nlines)
      line_error(f, start, "Nodestring without end mark in 2dm file",
                 "  The file ends before a negative node id closes the string");
    FreeReader rd(f.lines[ln - 1]);
    rd.skip();  // the line's keyword
    for (int n = 0; n < 10; ++n) {
      int id = 0;
      if (rd.at_end())
        line_error(f, ln, "Nodestring line ends before the string's end mark in 2dm file",
                   "  A nodestring line holds ten node ids unless a negative id ends the string");
      if (!rd.read(id)) line_error(f, ln, "Could not read nodestring node id in 2dm file");
      if (id < 0) {
        ids.push_back(-id);
        return ln;
      }
      ids.push_back(id);
    }
  }
}

// The cells of which nodes a and b are the ends of one side.
std::vector<int> cells_with_side(const GEO_DEF& g, int a, int b) {
  std::vector<int> cells;
  for (int l = 1; l <= g.NNCELL(a); ++l) {
    const int c = g.NODE2CELL(l, a);
    if (c > g.NCELLS) continue;
    const int w = g.NCFACE(c);
    for (int k = 1; k <= w; ++k) {
      const int p = g.CELL2NODE(k, c), q = g.CELL2NODE(k < w ? k + 1 : 1, c);
      if ((p == a && q == b) || (p == b && q == a)) {
        cells.push_back(c);
        break;
      }
    }
  }
  return cells;
}

// Cells meet along whole sides: a side belongs to one cell (the mesh's boundary) or to
// two. Two elements of the same nodes, a side shared by three, and a node standing on
// the side of an element without being one of its corners (a hanging node, where the
// water would meet a wall inside the mesh) stop the run naming the file, the element's
// line and the nodes.
void CHECK_ELEMENT_SIDES(const GEO_DEF& g, const MeshFile& f, const std::vector<int>& element_line) {
  const auto line_of = [&](int c) { return element_line[static_cast<std::size_t>(c)]; };
  // A quadrilateral's nodes go round it: two opposite sides that cross (nodes 1 3 2 4
  // of a square) make a bow tie, whose sides are the diagonals of the cell meant. The
  // side (a, b) and the side (c, d) cross when each separates the ends of the other;
  // coordinates relative to the first node keep the products of large projected
  // coordinates exact enough.
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (g.NCFACE(i) != 4) continue;
    const int n1 = g.CELL2NODE(1, i);
    const auto x = [&](int k) { return static_cast<double>(g.XN(g.CELL2NODE(k, i))) - g.XN(n1); };
    const auto y = [&](int k) { return static_cast<double>(g.YN(g.CELL2NODE(k, i))) - g.YN(n1); };
    const auto turn = [&](int p, int q, int r) {
      return (x(q) - x(p)) * (y(r) - y(p)) - (y(q) - y(p)) * (x(r) - x(p));
    };
    const auto cross = [&](int a, int b, int c, int d) {
      return turn(a, b, c) * turn(a, b, d) < 0.0 && turn(c, d, a) * turn(c, d, b) < 0.0;
    };
    for (const auto [a, b, c, d] : {std::array<int, 4>{1, 2, 3, 4}, std::array<int, 4>{2, 3, 4, 1}})
      if (cross(a, b, c, d))
        line_error(f, line_of(i), "Element sides cross in 2dm file",
                   "  Element " + fmt_i0(i) + ": the side from node " + fmt_i0(g.CELL2NODE(a, i)) + " to node " +
                       fmt_i0(g.CELL2NODE(b, i)) + " crosses the side from node " + fmt_i0(g.CELL2NODE(c, i)) +
                       " to node " + fmt_i0(g.CELL2NODE(d, i)),
                   "  The nodes of an element are given in order around it");
  }
  // An element of the same nodes as another shares its first side with it.
  const auto sorted_nodes = [&](int c) {
    std::array<int, 4> n{0, 0, 0, 0};
    for (int k = 1; k <= g.NCFACE(c); ++k) n[static_cast<std::size_t>(k - 1)] = g.CELL2NODE(k, c);
    std::sort(n.begin(), n.end());
    return n;
  };
  for (int i = 1; i <= g.NCELLS; ++i) {
    const std::array<int, 4> own = sorted_nodes(i);
    for (const int c : cells_with_side(g, g.CELL2NODE(1, i), g.CELL2NODE(2, i)))
      if (c > i && g.NCFACE(c) == g.NCFACE(i) && sorted_nodes(c) == own)
        line_error(f, line_of(c), "Element repeats the nodes of another element in 2dm file",
                   "  Element " + fmt_i0(c) + " has the nodes of element " + fmt_i0(i) + " (line " +
                       fmt_i0(line_of(i)) + ")");
  }
  for (int i = 1; i <= g.NCELLS; ++i) {
    const int w = g.NCFACE(i);
    for (int k = 1; k <= w; ++k) {
      const int a = g.CELL2NODE(k, i), b = g.CELL2NODE(k < w ? k + 1 : 1, i);
      const std::vector<int> cells = cells_with_side(g, a, b);
      if (cells.size() > 2)
        line_error(f, line_of(i), "Element side shared by more than two elements in 2dm file",
                   "  The side from node " + fmt_i0(a) + " to node " + fmt_i0(b) + " is a side of elements " +
                       fmt_i0(cells[0]) + ", " + fmt_i0(cells[1]) + " and " + fmt_i0(cells[2]));
      if (cells.size() != 1) continue;
      // A side on the boundary: the sides of other cells may not run along it from one
      // end to the other through nodes between its ends (hanging nodes). The walk goes
      // from node a along sides of other cells to nodes on the side, each further on,
      // until it reaches b; a side that only comes close to it (a narrow notch) leads
      // away from it and ends the walk. On the side: within 1e-3 of its length, or of
      // the rounding of single-precision coordinates.
      const double xa = g.XN(a), ya = g.YN(a), dx = g.XN(b) - xa, dy = g.YN(b) - ya;
      const double len = std::sqrt(dx * dx + dy * dy);
      if (!(len > 0.0)) continue;
      const double big = std::max({std::fabs(xa), std::fabs(ya), std::fabs(xa + dx), std::fabs(ya + dy)});
      const double tol = 1.0e-3 * len + 2.0 * std::numeric_limits<float>::epsilon() * big;
      int cur = a, first = 0;
      double tcur = 0.0;
      while (cur != b) {
        int next = 0;
        double tnext = 2.0;
        for (int l = 1; l <= g.NNCELL(cur); ++l) {
          const int c = g.NODE2CELL(l, cur);
          if (c == i || c > g.NCELLS) continue;
          const int w2 = g.NCFACE(c);
          for (int j = 1; j <= w2; ++j) {
            if (g.CELL2NODE(j, c) != cur) continue;
            for (const int h : {g.CELL2NODE(j < w2 ? j + 1 : 1, c), g.CELL2NODE(j > 1 ? j - 1 : w2, c)}) {
              const double hx = g.XN(h) - xa, hy = g.YN(h) - ya;
              const double t = (hx * dx + hy * dy) / (len * len);
              const double off = std::fabs(hx * dy - hy * dx) / len;
              if (off <= tol && t > tcur && t < tnext && t <= 1.0 + tol / len) next = h, tnext = t;
            }
          }
        }
        if (next == 0 || (cur == a && next == b)) break;
        if (first == 0) first = next;
        cur = next;
        tcur = tnext;
      }
      if (cur == b && first != 0)
        line_error(f, line_of(i), "Hanging node in 2dm file",
                   "  Node " + fmt_i0(first) + " lies on the side from node " + fmt_i0(a) + " to node " + fmt_i0(b) +
                       " of element " + fmt_i0(i),
                   "  Elements meet along whole sides: split the element at the node");
    }
  }
}

// Every segment of every nodestring must be a side of exactly one cell (an edge of the
// mesh's boundary, where its ghost cell stands) and be given once: a repeated node, a
// segment across a cell or between nodes apart, one along an interior edge and one
// given twice stop the run naming the file, the nodestring's line and its nodes.
void CHECK_NODESTRING_SEGMENTS(const Model& m, const MeshFile& f, const std::vector<int>& string_line) {
  const GEO_DEF& g = m.geo;
  std::map<std::pair<int, int>, int> seen;  // the segments so far, nodes in order, and their nodestring
  for (int s = 1; s <= m.bnd.NBCSTR; ++s) {
    const BC_STR_RECORD& r = m.bnd.BC_STR(s);
    const int ln = string_line[static_cast<std::size_t>(s - 1)];
    for (int j = 1; j < r.NNODES; ++j) {
      const int a = r.NODES(j), b = r.NODES(j + 1);
      const std::string which = "  Nodestring " + fmt_i0(s) + ", segment " + fmt_i0(j) + " from node " + fmt_i0(a) +
                                " to node " + fmt_i0(b);
      if (a == b) line_error(f, ln, "Nodestring repeats a node in 2dm file", which);
      const std::vector<int> cells = cells_with_side(g, a, b);
      if (cells.empty())
        line_error(f, ln, "Nodestring segment is not a cell edge in 2dm file",
                   which + ": no cell has these two nodes at the ends of one side");
      if (cells.size() > 1)
        line_error(f, ln, "Nodestring segment lies on an interior edge in 2dm file",
                   which + ": the edge is shared by cells " + fmt_i0(cells[0]) + " and " + fmt_i0(cells[1]) +
                       "; a nodestring runs along the boundary of the mesh");
      const auto [at, fresh] = seen.try_emplace({std::min(a, b), std::max(a, b)}, s);
      if (!fresh) {
        const int t = at->second;
        line_error(f, ln, "Nodestring segment given twice in 2dm file",
                   which + ": the same edge is on nodestring " + fmt_i0(t) + " (line " +
                       fmt_i0(string_line[static_cast<std::size_t>(t - 1)]) + ")");
      }
    }
  }
}

}  // namespace

void READ_2DM(Model& m) {
  GEO_DEF& g = m.geo;
  MeshFile f{g.GRDFILE, {}};
  if (!read_text_lines(f.name, f.lines)) DIAG_PRINT_ERROR("Could not open 2dm file: ", f.name);
  const int nlines = static_cast<int>(f.lines.size());

  // First pass: count cells and nodes, read the nodestrings.
  g.NMAXFACES = 3;
  g.NCELLSPOLY = 0;
  g.NCELLSSIMPLE = 0;
  g.NCELLSJOINT = 0;
  g.NNODES = 0;
  std::vector<char> in_string(static_cast<std::size_t>(nlines) + 1, 0);
  std::vector<int> string_line;  // first line of each nodestring
  m.bnd.NBCSTR = 0;  // the nodestrings are the mesh file's alone
  m.bnd.BC_STR.deallocate();
  int nsegments = 0;
  std::vector<int> ids;
  for (int ln = 1; ln <= nlines; ++ln) {
    FreeReader rd(f.lines[ln - 1]);
    std::string kw;
    if (!rd.read(kw)) continue;
    if (kw == "E3T" || kw == "E4Q") {
      ++g.NCELLSPOLY;
      if (kw == "E4Q") g.NMAXFACES = std::max(g.NMAXFACES, 4);
    } else if (element_keyword(kw)) {
      line_error(f, ln, "Unsupported element type in 2dm file: " + kw,
                 "  Only triangles (E3T) and quadrilaterals (E4Q) are read");
    } else if (kw == "ND") {
      ++g.NNODES;
    } else if (kw == "NS") {
      const int last = read_nodestring(f, ln, ids);
      std::fill(in_string.begin() + ln, in_string.begin() + last + 1, 1);
      add_nodestring(m, ids);
      string_line.push_back(ln);
      nsegments += static_cast<int>(ids.size()) - 1;
      ln = last;
    }
  }

  // A file without elements or nodes (empty, or not a mesh) holds no grid to run on.
  if (g.NCELLSPOLY == 0 || g.NNODES == 0) {
    const char* what = g.NCELLSPOLY == 0 ? "No elements in 2dm file" : "No nodes in 2dm file";
    DIAG_PRINT_ERROR(what, "  A mesh needs E3T or E4Q element lines and ND node lines", "  File: " + f.name);
  }
  g.NCELLS = g.NCELLSSIMPLE + g.NCELLSJOINT + g.NCELLSPOLY;
  g.NCELLSD = g.NCELLS + nsegments;
  for (int s = 1; s <= m.bnd.NBCSTR; ++s) {
    const BC_STR_RECORD& r = m.bnd.BC_STR(s);
    for (int j = 1; j <= r.NNODES; ++j)
      if (r.NODES(j) < 1 || r.NODES(j) > g.NNODES)
        line_error(f, string_line[s - 1], "Nodestring refers to an undefined node in 2dm file",
                   (ListDirected() << "  Node:" << r.NODES(j) << " Number of nodes:" << g.NNODES).str());
  }
  g.CELL2NODE.allocate(g.NMAXFACES, g.NCELLSD, 0);
  g.NCFACE.allocate(g.NCELLSD);
  g.XN.allocate(g.NNODES, 0.0f);
  g.YN.allocate(g.NNODES, 0.0f);
  g.ZBN.allocate(g.NNODES, 0.0f);

  // Second pass: element node lists and node coordinates.
  std::vector<char> node_seen(static_cast<std::size_t>(g.NNODES) + 1, 0);
  std::vector<int> element_line(static_cast<std::size_t>(g.NCELLS) + 1, 0);
  int node_count = 0;
  for (int ln = 1; ln <= nlines; ++ln) {
    if (in_string[ln]) continue;
    FreeReader rd(f.lines[ln - 1]);
    std::string kw;
    if (!rd.read(kw)) continue;
    if (kw == "E3T" || kw == "E4Q") {
      const int nv = kw == "E3T" ? 3 : 4;
      int id = 0;
      int nodes[4] = {0, 0, 0, 0};
      // The id, the nodes of the kind and the material id; a line short of one would
      // take the material id for a node. Columns after the material id are allowed.
      int material = 0;
      bool ok = rd.read(id);
      for (int k = 0; k < nv && ok; ++k) ok = rd.read(nodes[k]);
      if (ok) ok = rd.read(material);
      if (!ok)
        line_error(f, ln, "Could not read element line of 2dm file",
                   "  An " + kw + " line holds the element id, " + fmt_i0(nv) + " node ids and the material id");
      if (id < 1 || id > g.NCELLS)
        line_error(f, ln, "Element id out of range in 2dm file",
                   (ListDirected() << "  Element:" << id << " Number of elements:" << g.NCELLS).str());
      if (g.NCFACE(id) != 0)
        line_error(f, ln, "Element defined twice in 2dm file", (ListDirected() << "  Element:" << id).str());
      for (int k = 0; k < nv; ++k) {
        if (nodes[k] < 1 || nodes[k] > g.NNODES)
          line_error(f, ln, "Element refers to an undefined node in 2dm file",
                     (ListDirected() << "  Element:" << id << " Node:" << nodes[k]).str());
        if (std::count(nodes, nodes + nv, nodes[k]) > 1)
          line_error(f, ln, "Element repeats a node in 2dm file",
                     (ListDirected() << "  Element:" << id << " Node:" << nodes[k]).str());
      }
      for (int k = 0; k < nv; ++k) g.CELL2NODE(k + 1, id) = nodes[k];
      g.NCFACE(id) = nv;
      element_line[static_cast<std::size_t>(id)] = ln;
    } else if (kw == "ND") {
      int id = 0;
      float x = 0.0f, y = 0.0f, z = 0.0f;
      if (!rd.read(id) || !rd.read(x) || !rd.read(y) || !rd.read(z))
        line_error(f, ln, "Could not read node line of 2dm file");
      ++node_count;
      if (id < 1 || id > g.NNODES)
        line_error(f, ln, "Node id out of range in 2dm file",
                   (ListDirected() << "  Node:" << id << " Number of nodes:" << g.NNODES).str());
      if (node_seen[id]) line_error(f, ln, "Node defined twice in 2dm file", (ListDirected() << "  Node:" << id).str());
      node_seen[id] = 1;
      if (id != node_count)
        DIAG_PRINT_WARNING("Node out of sequence in 2dm file", (ListDirected() << id << node_count).str(),
                           "  File: " + f.name, "  Line: " + fmt_i0(ln));
      if (!GRID_DEPTH_WITHIN_RELIEF(z)) GRID_DEPTH_ERROR(z, "  File: " + f.name, "  Line: " + fmt_i0(ln));
      g.XN(id) = x;
      g.YN(id) = y;
      g.ZBN(id) = -z;
    }
  }
  // Ids unique and in range on as many lines as there are ids: every cell and every
  // node of 1..NCELLS and 1..NNODES is defined.

  ASSIGNED_BND(m);
  CONNECT_NODE_TO_CELL(m);
  CHECK_ELEMENT_SIDES(g, f, element_line);
  CHECK_NODESTRING_SEGMENTS(m, f, string_line);
  FORWARD_CELL_TO_CELL(m);
  UNASSIGNED_BND(m);
  CONNECT_NODE_TO_CELL(m);
  BACKWARDS_CELL_TO_CELL(m);
  g.NCELLSFULL = g.NNODES;
}
