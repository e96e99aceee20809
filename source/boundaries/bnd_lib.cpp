// Geometry of boundary strings: the boundary-id sources and the search of the open
// faces along a string.
//
// Counts and ids from files are checked before they size or index anything; a cell
// list maps from full-grid ids to active cells once, here.
#include "boundaries/bnd_lib.h"

#include <algorithm>
#include <utility>

#include "boundaries/bnd_pryl.h"
#include "input/card_stream.h"
#include "input/list_reader.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fileparts.h"
#include "utilities/fortran_format.h"
#include "utilities/free_format.h"

// Turns the id source of a boundary string into the active cells and open faces that take its
// forcing, and words the messages about boundary strings. READ_BNDSTR picks a reader by file
// extension. Listed cells are mapped from full-grid ids to active cells and go to CELLSTR_BND,
// which searches their faces by direction; listed nodes go to NODESTR_BND, which finds one face
// per pair of nodes. In both searches cells 1 to NCELLS are the active ones, so the grid's
// connectivity and id maps must be complete beforehand. Failures go through BND_STRING_ERROR, and
// the code after such a call relies on it not returning.
std::string BND_STRING_NAME::line() const {
  std::string l = "  String: " + label;
  const std::string f = rtrim(file), p = trim(path);
  // For example, label "Flux string 1" with file a.bid and path 2 gives "  String: Flux string 1
  // (a.bid 2)"; with neither file nor path the label stands alone.
  if (!f.empty() || !p.empty()) l += " (" + f + (p.empty() ? "" : " " + p) + ")";
  return l;
}

// The list is cut to eight lines before the string's own line is added, so that line is never the
// one lost: ten lines given become the first eight plus the string, nine in all. It is taken by
// value because it is changed here.
void BND_STRING_ERROR(const BND_STRING_NAME& s, std::vector<std::string> l) {
  l.resize(std::min<std::size_t>(l.size(), 8));
  l.push_back(s.line());
  // The size is 1 to 9 here, and the default takes 9. The cases have no break, so each depends on
  // DIAG_PRINT_ERROR not returning; if it did, control would fall into the next case and index
  // past the end of the list.
  switch (l.size()) {
    case 1:
      DIAG_PRINT_ERROR(l[0]);
    case 2:
      DIAG_PRINT_ERROR(l[0], l[1]);
    case 3:
      DIAG_PRINT_ERROR(l[0], l[1], l[2]);
    case 4:
      DIAG_PRINT_ERROR(l[0], l[1], l[2], l[3]);
    case 5:
      DIAG_PRINT_ERROR(l[0], l[1], l[2], l[3], l[4]);
    case 6:
      DIAG_PRINT_ERROR(l[0], l[1], l[2], l[3], l[4], l[5]);
    case 7:
      DIAG_PRINT_ERROR(l[0], l[1], l[2], l[3], l[4], l[5], l[6]);
    case 8:
      DIAG_PRINT_ERROR(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7]);
    default:
      DIAG_PRINT_ERROR(l[0], l[1], l[2], l[3], l[4], l[5], l[6], l[7], l[8]);
  }
}

std::string BND_STRING_LABEL(int type, int i) {
  // The position in this table is the type number the set-up passes, so the order must stay in
  // step with those calls: type 3 with i = 2 gives "Water level string 2". Entry 0 only fills the
  // place below the first type.
  static const char* const kind[11] = {"",
                                       "Flux string",
                                       "Tidal string",
                                       "Water level string",
                                       "Multiple water level string",
                                       "Multiple water level and velocity string",
                                       "Cross-shore string",
                                       "Nested water level string",
                                       "Nested water level and velocity string",
                                       "Tidal database water level string",
                                       "Tidal database water level and velocity string"};
  return std::string(type >= 1 && type <= 10 ? kind[type] : "Boundary string") + " " + fmt_i0(i);
}

// Translates an active cell index back to the grid id a user knows, for messages. Without a map,
// or for an index outside its bounds such as a ghost cell it does not cover, the index itself is
// returned.
int BND_CELL_ID(const Model& m, int cell) {
  const GEO_DEF& g = m.geo;
  if (g.MAPID.allocated() && cell >= g.MAPID.lbound() && cell <= g.MAPID.ubound()) return g.MAPID(cell);
  return cell;
}

std::string BND_CELL_ID_LIST(const Model& m, const std::vector<int>& cells, std::size_t most) {
  std::string s;
  for (std::size_t k = 0; k < cells.size() && k < most; ++k) s += " " + fmt_i0(BND_CELL_ID(m, cells[k]));
  // The count is that of the whole list, not of the ids left out: 25 cells with a limit of 20 show
  // 20 ids and then "... (25 cells)".
  if (cells.size() > most) s += " ... (" + fmt_i0(static_cast<long long>(cells.size())) + " cells)";
  return s;
}

namespace {

std::string cell_line(const Model& m, int c) { return "  Cell: " + fmt_i0(BND_CELL_ID(m, c)); }

// The integer written in an id text (its first value), as the cards give it.
bool id_from_text(const std::string& text, int& id) {
  FreeReader rd(text);
  // Read into a local first, so a text that holds no integer leaves the caller's id as it was.
  int v = 0;
  if (!rd.read(v)) return false;
  id = v;
  return true;
}

}  // namespace

// ---- Sources ----

void BND_READ_STR_BID(const BND_STRING_NAME& s, const std::string& file, int id, int& n, Array1<int>& ids) {
  const std::string fname = rtrim(file);
  const std::string name = native_path(fname);
  ListReader f;
  if (!file_exists(name) || !f.open(name)) BND_STRING_ERROR(s, {"Could not find the Boundary ID file: ", fname});
  auto unreadable = [&](const std::string& detail) {
    BND_STRING_ERROR(s, {"Could not read Boundary ID File: ", fname, detail});
  };

  // The file gives the number of strings, then for each string a count and that many ids. It is
  // read in sequence, so the strings ahead of the wanted one must be read through: with strings of
  // 3 and 2 ids and id 2, three values are passed over and the next two kept.
  int nstr = 0;
  if (!f.read(nstr)) unreadable(f.where());
  if (id > nstr)
    BND_STRING_ERROR(s, {"Boundary ID number is larger than the number of ", "  strings in the Boundary ID File: ",
                         fname, "  Boundary ID: " + fmt_i0(id) + "  Strings in the file: " + fmt_i0(nstr)});
  if (nstr < 1) unreadable("  Number of strings: " + fmt_i0(nstr));
  if (id < 1) unreadable("  Boundary ID: " + fmt_i0(id));

  for (int str = 1; str <= nstr; ++str) {
    int count = 0;
    if (!f.read(count)) unreadable(f.where());
    // The count comes from the file, so it is checked before it sizes an array or drives the
    // skipping loop.
    if (count < 0 || !f.holds_values(count))
      unreadable("  String " + fmt_i0(str) + " lists " + fmt_i0(count) + " ids at line " + fmt_i0(f.start_line()));
    if (str == id) {
      Array1<int> read(count);
      if (count > 0) {
        f.begin();
        for (int i = 1; i <= count; ++i)
          if (!f.next(read(i))) unreadable(f.where());
        f.finish();
      }
      // The caller's count and list change only once the whole string has been read.
      n = count;
      ids = std::move(read);
      return;
    }
    if (count > 0) {
      f.begin();
      for (int i = 1; i <= count; ++i) {
        int skip = 0;
        if (!f.next(skip)) unreadable(f.where());
      }
      f.finish();
    }
  }
  unreadable("");
}

void READ_CELLSTR_H5(const BND_STRING_NAME& s, const std::string& file, const std::string& path, int& n,
                     Array1<int>& ids) {
  const std::string fname = rtrim(file), gpath = rtrim(path);
  BndPrylFile f;
  if (!f.open(fname))
    BND_STRING_ERROR(s, {"Could not open PRYL Boundary ID File: ", fname, "  Check the input and rerun"});
  const PrlId gid = f.group(gpath);
  if (gid < 0)
    BND_STRING_ERROR(
        s, {"Incorrect Boundary ID Path", "  File " + fname, "  Path " + gpath, "  Check the input and rerun"});
  int count = 0;
  PrlStatus st = 0;
  PRL_GET_PROPERTY_NUMBER(gid, "Cells", count, st);
  if (st < 0 || count < 0)
    BND_STRING_ERROR(s, {"Boundary ID Path has no property Cells", "  File " + fname, "  Path " + gpath});
  Array1<int> read(count);
  // An empty list is not read, and the status then remains that of the count query. It passes here
  // with n = 0 and is refused later, when CELLSTR_BND finds no entries.
  if (count > 0) PRL_READ_PROPERTY_INT(gid, "Cells", count, read.data(), st);
  if (st < 0)
    BND_STRING_ERROR(
        s, {"Property Cells of the Boundary ID Path is not a list of integers", "  File " + fname, "  Path " + gpath});
  n = count;
  ids = std::move(read);
}

// The nodes are copied from the nodestrings already held in the model; the mesh file is not opened
// again. The id is the 1-based position among them.
void BND_READ_NODESTR_2DM(const Model& m, const BND_STRING_NAME& s, int id, int& n, Array1<int>& nodes) {
  const BND_DEF& b = m.bnd;
  if (id < 1 || id > b.NBCSTR)
    BND_STRING_ERROR(s, {"Boundary ID does not exist",
                         "  Boundary ID: " + fmt_i0(id) + "  Nodestrings of the mesh: " + fmt_i0(b.NBCSTR)});
  const BC_STR_RECORD& r = b.BC_STR(id);
  n = r.NNODES;
  nodes.allocate(n);
  for (int j = 1; j <= n; ++j) nodes(j) = r.NODES(j);
}

// ---- Entries along a string ----

namespace {

// The listed cells of a cell string that take no entry, said once at set-up with the
// reason: a cell with no face on the open edge of the grid is off the edge; an end cell
// takes the faces of its neighbour's side of the edge, so one beside a cell off the edge
// takes none, on the edge or not. The string keeps the cells that take entries.
void report_lost_cells(const Model& m, const BND_STRING_NAME& s, const Array1<int>& cells, int n,
                       const std::vector<std::pair<int, int>>& entries) {
  const GEO_DEF& g = m.geo;
  const auto on_edge = [&](int c) {
    // A neighbour index above NCELLS is a cell outside the active grid, so one such face puts the
    // cell on the open edge.
    for (int k = 1; k <= g.NCFACE(c); ++k)
      if (g.CELL2CELL(k, c) > g.NCELLS) return true;
    return false;
  };
  const auto has = [](const std::vector<int>& v, int c) { return std::find(v.begin(), v.end(), c) != v.end(); };
  std::vector<int> kept, off_edge, beside;
  // A cell with two open faces has two entries but is kept once.
  for (const auto& e : entries)
    if (!has(kept, e.first)) kept.push_back(e.first);
  for (int j = 1; j <= n; ++j) {
    const int c = cells(j);
    // Cells already placed are passed over, so one listed twice is reported once. An inner cell on
    // the edge has an entry for each open face, so a lost cell that is on the edge can only be an
    // end cell whose neighbour has no open face.
    if (has(kept, c) || has(off_edge, c) || has(beside, c)) continue;
    (on_edge(c) ? beside : off_edge).push_back(c);
  }
  if (off_edge.empty() && beside.empty()) return;
  const int lost = static_cast<int>(off_edge.size() + beside.size());
  std::vector<std::string> l{"Cellstring loses " + fmt_i0(lost) + " of the " + fmt_i0(n) +
                             " cells it lists, which take no face on the open edge of the grid"};
  if (!off_edge.empty()) l.push_back("  Not on the edge of the grid (grid ids):" + BND_CELL_ID_LIST(m, off_edge));
  if (!beside.empty())
    l.push_back("  At an end of the string beside a cell off the edge, whose side of the edge an end cell takes"
                " (grid ids):" + BND_CELL_ID_LIST(m, beside));
  l.push_back("  The string keeps (grid ids):" + BND_CELL_ID_LIST(m, kept));
  l.push_back(s.line());
  // The heading, the kept cells and the string make three lines, and one or two groups of lost
  // cells make it four or five.
  if (l.size() == 4)
    DIAG_PRINT_WARNING(l[0], l[1], l[2], l[3]);
  else
    DIAG_PRINT_WARNING(l[0], l[1], l[2], l[3], l[4]);
}

}  // namespace

// NCELLS and ICELLS come in as the listed cells and go out as entries, one per cell and open face,
// so the count can grow or shrink. Take cells 6, 7, 8 round a north-east corner at 7: 6 gives its
// north face, 7 its north and east faces, and 8 its east face only, because its north face joins
// 7. Three cells become four entries.
void CELLSTR_BND(Model& m, const BND_STRING_NAME& s, int& NCELLS, Array1<int>& ICELLS, Array1<int>& KFACES) {
  const GEO_DEF& g = m.geo;
  const int n = NCELLS;
  std::vector<std::pair<int, int>> entries;
  auto open = [&](int k, int c) { return g.CELL2CELL(k, c) > g.NCELLS; };
  // The end cell `c` takes, for each open face of its neighbour `nb`, its own first face
  // of that direction, where that face is open too: beside a corner cell the end cell
  // has no open face in one of the corner's two directions. An end cell left with no
  // face at all lies off the boundary.
  auto end_cell = [&](int c, int nb) {
    // Comparing the sizes afterwards tells whether this end cell gained a face.
    const std::size_t before = entries.size();
    bool along = false;
    for (int k = 1; k <= g.NCFACE(nb); ++k) {
      if (!open(k, nb)) continue;
      along = true;
      const int dir = g.IDIRFACE(k, nb);
      int f = 0;
      for (int kk = 1; kk <= g.NCFACE(c) && f == 0; ++kk)
        if (g.IDIRFACE(kk, c) == dir) f = kk;
      if (f == 0)
        BND_STRING_ERROR(s, {"Cellstring end cell has no face in the direction of its neighbour's boundary face",
                             cell_line(m, c), "  Direction: " + fmt_i0(dir) + " (1 north, 2 east, 3 south, 4 west)"});
      if (open(f, c)) entries.emplace_back(c, f);
    }
    // A neighbour with no open face leaves `along` false: the end cell then gets no entry and is
    // named later in the warning on lost cells. Only an end cell whose neighbour is on the edge,
    // yet gains nothing itself, stops the run.
    if (along && entries.size() == before)
      BND_STRING_ERROR(s, {"Cellstring end cell has no open face along its neighbour's boundary", cell_line(m, c)});
  };

  // A lone cell has no neighbour to choose a side by, so it takes all its open faces, both of them
  // at a corner.
  if (n == 1) {
    const int c = ICELLS(1);
    for (int k = 1; k <= g.NCFACE(c); ++k)
      if (open(k, c)) entries.emplace_back(c, k);
  } else if (n >= 2) {
    // With two cells each is the other's neighbour and the loop over inner cells does not run.
    end_cell(ICELLS(1), ICELLS(2));
    for (int j = 2; j <= n - 1; ++j) {
      const int c = ICELLS(j);
      for (int k = 1; k <= g.NCFACE(c); ++k)
        if (open(k, c)) entries.emplace_back(c, k);
    }
    end_cell(ICELLS(n), ICELLS(n - 1));
  }
  if (entries.empty()) BND_STRING_ERROR(s, {"Cellstring has no cells at boundary edge"});
  // This must come before ICELLS is reallocated below, since it still needs the cells as listed.
  report_lost_cells(m, s, ICELLS, n, entries);

  NCELLS = static_cast<int>(entries.size());
  ICELLS.allocate(NCELLS);
  KFACES.allocate(NCELLS);
  for (int j = 1; j <= NCELLS; ++j) {
    ICELLS(j) = entries[j - 1].first;
    KFACES(j) = entries[j - 1].second;
  }
}

void NODESTR_BND(Model& m, const BND_STRING_NAME& s, int n, const Array1<int>& JNODES, int& NCELLS, Array1<int>& ICELLS,
                 Array1<int>& KFACES) {
  const GEO_DEF& g = m.geo;
  if (n < 2) BND_STRING_ERROR(s, {"Nodestring has fewer than two nodes", "  Nodes: " + fmt_i0(n)});
  // The nodes index the mesh tables below, so their range is checked first.
  for (int i = 1; i <= n; ++i)
    if (JNODES(i) < 1 || JNODES(i) > g.NNODES)
      BND_STRING_ERROR(s, {"Nodestring refers to a node that is not in the mesh",
                           "  Node: " + fmt_i0(JNODES(i)) + "  Nodes of the mesh: " + fmt_i0(g.NNODES)});
  NCELLS = n - 1;
  // Zero marks a segment without a face yet; the search loop and the test after it both depend on
  // this.
  ICELLS.allocate(NCELLS, 0);
  KFACES.allocate(NCELLS, 0);
  for (int i = 1; i <= NCELLS; ++i) {
    const int a = JNODES(i), b = JNODES(i + 1);
    for (int l = 1; l <= g.NNCELL(a) && ICELLS(i) == 0; ++l) {
      const int c = g.NODE2CELL(l, a);
      // Entries outside the active cells are passed over, so the face is always recorded from its
      // active side.
      if (c < 1 || c > g.NCELLS) continue;
      for (int k = 1; k <= g.NCFACE(c); ++k) {
        // Face k joins nodes k and k + 1 of the cell, and the last face closes back to node 1: in
        // a four-sided cell face 4 joins nodes 4 and 1.
        const int n1 = g.CELL2NODE(k, c), n2 = g.CELL2NODE(k == g.NCFACE(c) ? 1 : k + 1, c);
        // Either order matches, so a nodestring may run either way along the boundary. A node
        // repeated in succession matches no face between two distinct nodes and is refused below.
        if ((n1 == a && n2 == b) || (n1 == b && n2 == a)) {
          ICELLS(i) = c;
          KFACES(i) = k;
          break;
        }
      }
    }
    if (ICELLS(i) == 0)
      BND_STRING_ERROR(
          s, {"Nodestring segment is not a face of any active cell", "  Nodes: " + fmt_i0(a) + " " + fmt_i0(b)});
  }
}

// ---- The entry point ----

void READ_BNDSTR(Model& m, const BND_STRING_NAME& s, int IDTYPE, int& IDNUM, int& NCELLS, Array1<int>& CELLS,
                 Array1<int>& FACES) {
  const GEO_DEF& g = m.geo;
  const std::string file = rtrim(s.file);
  const std::string ext = lower(FILEEXT(file));
  const bool mesh = g.NCELLSPOLY > 0;
  auto id_from_path = [&] {
    // A nonzero IDNUM is kept; only zero is replaced by the integer in the path text. The result
    // goes back to the caller through the reference.
    if (IDNUM == 0 && !id_from_text(s.path, IDNUM))
      BND_STRING_ERROR(s, {"Boundary string id is not an integer: " + trim(s.path), "  File: " + file});
  };

  Array1<int> nodes;
  int nnodes = 0;
  if (ext == "h5") {
    if (IDTYPE == 2) BND_STRING_ERROR(s, {"Only cellstrings allowed in *.h5 files"});
    READ_CELLSTR_H5(s, file, s.path, NCELLS, CELLS);
  } else if (ext == "bid") {
    id_from_path();
    if (IDTYPE == 1)
      BND_READ_STR_BID(s, file, IDNUM, NCELLS, CELLS);
    else
      BND_READ_STR_BID(s, file, IDNUM, nnodes, nodes);
  } else if (ext == "2dm") {
    if (IDTYPE == 1) BND_STRING_ERROR(s, {"Only nodestrings allowed in *.2dm files"});
    id_from_path();
    BND_READ_NODESTR_2DM(m, s, IDNUM, nnodes, nodes);
  } else {
    BND_STRING_ERROR(s, {"Unsupported Boundary ID File type: ", file, "  File must be *.h5, *.2dm, or *.bid"});
  }

  if (IDTYPE == 1) {
    // Cell strings search their faces by direction, which only Cartesian and
    // telescoping cells carry.
    if (mesh || !g.IDIRFACE.allocated())
      BND_STRING_ERROR(s, {"Cellstrings are not supported on unstructured meshes",
                           "  Give the boundary as a nodestring of the mesh"});
    for (int j = 1; j <= NCELLS; ++j) {
      const int id = CELLS(j);
      // The range test guards the lookup, and a map value of 0 means the cell is not active. Both
      // cases end in the same message.
      const int a = id >= 1 && id <= g.NCELLSFULL ? g.IDMAP(id) : 0;
      if (a == 0)
        BND_STRING_ERROR(s,
                         {"Problem mapping cell from full grid to active", (ListDirected() << "  Cell: " << id).str(),
                          "  Check all cell references including cell strings and structures."});
      CELLS(j) = a;
    }
    // The face search indexes the grid by active cell, so it has to follow the mapping above.
    CELLSTR_BND(m, s, NCELLS, CELLS, FACES);
  } else if (IDTYPE == 2) {
    if (!mesh) BND_STRING_ERROR(s, {"Nodestrings are only supported on unstructured meshes"});
    NODESTR_BND(m, s, nnodes, nodes, NCELLS, CELLS, FACES);
  } else {
    BND_STRING_ERROR(s, {"Invalid boundary string type"});
  }

  // Every entry lies on the open boundary: the cell beyond its face is a ghost cell.
  for (int j = 1; j <= NCELLS; ++j) {
    const int c = CELLS(j), k = FACES(j), nb = g.CELL2CELL(k, c);
    // Cell strings pass by construction, having kept only open faces. The test catches a
    // nodestring drawn through the inside of the mesh, where NODESTR_BND accepts a face between
    // two active cells.
    if (nb >= 1 && nb <= g.NCELLS)
      BND_STRING_ERROR(s, {"Boundary string face is not on the open boundary", cell_line(m, c),
                           "  Face " + fmt_i0(k) + " joins the active cell " + fmt_i0(BND_CELL_ID(m, nb))});
  }
}
