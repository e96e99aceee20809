// Boundary tables of an explicit run: which cells and faces the explicit equations
// compute, where the flux strings impose their discharge, the records of the set-up
// correction along the water-level strings, and the open-boundary faces whose
// discharge is extrapolated from inside.
//
// A water-level string prescribes the level of its cells: continuity does not compute
// them, nor does the momentum equation compute the discharge between two consecutive
// string cells or through a face on the edge of the grid. Its open-boundary faces take
// the discharge and velocity of the opposite face of the same cell, or, where the
// string prescribes velocities too, the string's velocity across them. A flux string
// imposes one discharge per unit width on the faces it has on the edge of the grid,
// the string's discharge over their total length.
#include <algorithm>
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "explicit/exp_strings.h"
#include "explicit/exp_tables.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

const char* const SIDE_NAME[5] = {"", "north", "east", "south", "west"};

// The first neighbour of cell c on side s (1 north .. 4 west), and the face towards it
// on telescoping grids.
int neighbour(const Model& m, bool tel, int s, int c) {
  return tel ? m.exptel.CELLMAP(2 * s - 1, c) : m.geo.CELL2CELL(s, c);
}
int tel_face(const Model& m, int s, int c) { return m.exptel.CELLFACES(2 * s - 1, c); }

// ---- Activity flags ----

void activity(Model& m, bool tel) {
  const GEO_DEF& g = m.geo;
  Array2<int>& A = m.exp.ACTIVE;
  const int nc = g.NCELLS, nd = g.NCELLSD;
  A.allocate(std::max(nd, 0), 3, 0);
  for (int i = 1; i <= nc; ++i)
    for (int k = 1; k <= 3; ++k) A(i, k) = 1;
  if (!tel)
    for (int i = 1; i <= nc; ++i) {
      if (g.CELL2CELL(4, i) > nc) A(i, 1) = 0;
      if (g.CELL2CELL(3, i) > nc) A(i, 2) = 0;
    }
  EXP_FOR_LEVEL_STRINGS(m.bnd, [&](int, int, const Array1<int>& cells, int n) {
    for (int j = 1; j <= n; ++j) {
      const int c = cells(j);
      A(c, 3) = 0;
      if (tel) continue;
      const int w = g.CELL2CELL(4, c), s = g.CELL2CELL(3, c);
      const int prev = cells(std::max(j - 1, 1)), next = cells(std::min(j + 1, n));
      // A face to a dummy, or between two consecutive cells of the string.
      if (w > nc || w == prev || w == next) A(c, 1) = 0;
      if (s > nc || s == prev || s == next) A(c, 2) = 0;
    }
  });
}

// ---- Flux strings ----

void flux_strings(Model& m, bool tel) {
  BND_DEF& b = m.bnd;
  if (b.NQSTR == 0) return;
  const GEO_DEF& g = m.geo;
  const int nc = g.NCELLS;
  EXP_BNDCOND_DEF& x = m.expbnd;
  x.QSTRINGEXP.allocate(b.NQSTR);
  for (int i = 1; i <= b.NQSTR; ++i) {
    Q_STR_RECORD& q = b.Q_STR(i);
    const std::string label = BND_STRING_LABEL(1, i);
    if (q.QTYPE == 3)
      DIAG_PRINT_ERROR(label + " is a rating curve, which the explicit solver does not support",
                       "  Give the string a discharge series or a constant discharge");
    if (q.NCELLS < 1) DIAG_PRINT_ERROR(label + " has no cells");

    // The string's cells, each once: the string lists a cell once for each of its open
    // faces, and a corner cell (a lone river cell in a corner of the grid, a string
    // turning round one) would otherwise count its width twice and take half its share.
    std::vector<int> given, first_entry;
    for (int j = 1; j <= q.NCELLS; ++j)
      if (std::find(given.begin(), given.end(), q.CELLS(j)) == given.end()) {
        given.push_back(q.CELLS(j));
        first_entry.push_back(j);
      }
    // The side most of the string's cells border a dummy on.
    int count[5] = {0, 0, 0, 0, 0};
    for (int c : given)
      for (int s = 1; s <= 4; ++s) count[s] += neighbour(m, tel, s, c) > nc ? 1 : 0;
    int side = 1;
    for (int s = 2; s <= 4; ++s)
      if (count[s] > count[side]) side = s;
    if (count[side] == 0)
      DIAG_PRINT_ERROR(label + " does not lie on the edge of the grid",
                       "  None of its cells borders the open edge on any side, and a discharge",
                       "  enters only through the edge. Cells (grid ids):" + BND_CELL_ID_LIST(m, given));
    std::string tied;
    for (int s = side + 1; s <= 4; ++s)
      if (count[s] == count[side]) tied += std::string(" and ") + SIDE_NAME[s];
    if (!tied.empty())
      DIAG_PRINT_WARNING(label + " borders the edge of the grid equally on its " + SIDE_NAME[side] + tied + " sides",
                         "  Its discharge enters through the " + std::string(SIDE_NAME[side]) + " side");

    // The discharge enters through the faces of the cells that border the edge there.
    QSTRINGEXP_RECORD& r = x.QSTRINGEXP(i);
    r.QSIGN = side <= 2 ? -1 : 1;
    r.QYDIR = side == 1 || side == 3;
    std::vector<int> places, faces, left_out;
    float width = 0.0f;
    for (std::size_t k = 0; k < given.size(); ++k) {
      const int c = given[k], j = first_entry[k], d = neighbour(m, tel, side, c);
      if (d <= nc) {
        left_out.push_back(c);
        continue;
      }
      if (tel) {
        const int f = tel_face(m, side, c);
        places.push_back(f);
        width += (r.QYDIR ? m.exptel.YFACE_LENGTH : m.exptel.XFACE_LENGTH)(f);
      } else {
        places.push_back(side <= 2 ? d : c);
        width += r.QYDIR ? g.DX(c) : g.DY(c);
      }
      // The cell's entry whose face opens on that side, if it has one.
      int face = q.FACES.allocated() && j <= q.FACES.ubound() ? q.FACES(j) : 0;
      for (int jj = j; jj <= q.NCELLS && jj <= q.FACES.ubound(); ++jj)
        if (q.CELLS(jj) == c && g.IDIRFACE.allocated() && q.FACES(jj) >= 1 && q.FACES(jj) <= g.IDIRFACE.size1() &&
            g.IDIRFACE(q.FACES(jj), c) == side)
          face = q.FACES(jj);
      faces.push_back(face);
    }
    if (!left_out.empty())
      DIAG_PRINT_WARNING(label + " lies on the " + std::string(SIDE_NAME[side]) +
                             " edge of the grid; its cells off that edge take no discharge",
                         "  Cells (grid ids):" + BND_CELL_ID_LIST(m, left_out));
    const int n = static_cast<int>(places.size());
    q.NCELLS = n;
    q.CELLS.allocate(n, 0);
    q.FACES.allocate(n, 0);
    for (int j = 1; j <= n; ++j) {
      q.CELLS(j) = places[static_cast<std::size_t>(j - 1)];
      q.FACES(j) = faces[static_cast<std::size_t>(j - 1)];
    }
    // Discharges of the string become discharges per unit width of its faces.
    for (int t = 1; t <= q.QCURV.ubound(); ++t) q.QCURV(t) = q.QCURV(t) / width;
    q.QCONST = q.QCONST / width;

    // Salinity enters at the dummies beyond the same faces.
    SAL_DEF& sal = m.sal;
    if (!tel && sal.SALTRANS && i <= sal.NSALSTR) {
      SAL_STR_RECORD& ss = sal.SAL_STR(i);
      std::vector<int> cells, sfaces;
      for (int j = 1; j <= ss.NCELLS; ++j) {
        const int d = g.CELL2CELL(side, ss.CELLS(j));
        if (d <= nc) continue;
        cells.push_back(d);
        sfaces.push_back(ss.FACES.allocated() && j <= ss.FACES.ubound() ? ss.FACES(j) : 0);
      }
      ss.NCELLS = static_cast<int>(cells.size());
      ss.CELLS.allocate(ss.NCELLS, 0);
      ss.FACES.allocate(ss.NCELLS, 0);
      for (int j = 1; j <= ss.NCELLS; ++j) {
        ss.CELLS(j) = cells[static_cast<std::size_t>(j - 1)];
        ss.FACES(j) = sfaces[static_cast<std::size_t>(j - 1)];
      }
    }
  }
  diag_write_file({(ListDirected() << "finished initializing flow time series bcs").str()});
}

// ---- Set-up correction records ----

// "SWABC_" and the string number left in a field of three, the whole ten characters.
std::string wabc_label(const char* prefix, int i) {
  std::string n = fmt_i0(i);
  if (n.size() < 3) n.resize(3, ' ');
  std::string s = prefix + n;
  if (s.size() < 10) s.resize(10, ' ');
  return s;
}

void fill_wabc(Model& m, bool tel, WABC_RECORD& r, const std::string& label, const std::string& string_name,
               const Array1<int>& cells, int n) {
  const GEO_DEF& g = m.geo;
  r.LABEL = label;
  const int len = std::max(n, 0);
  for (Array1<float>* a : {&r.Q, &r.ETA, &r.DEL, &r.WDTH, &r.QN}) a->allocate(len, 0.0f);
  for (Array1<int>* a : {&r.SGN, &r.CELL, &r.RAD}) a->allocate(len, 0);
  auto on_side = [&](int mm, int s, int c) {
    if (!tel) return mm == g.CELL2CELL(s, c);
    return mm == m.exptel.CELLMAP(2 * s - 1, c) || mm == m.exptel.CELLMAP(2 * s, c);
  };
  auto width = [&](const Array1<float>& along, int c, int mm) { return tel ? std::min(along(c), along(mm)) : along(c); };
  std::vector<std::string> gaps;
  for (int j = 1; j < n; ++j) {
    const int c = cells(j), mm = cells(j + 1);
    bool found = false;
    // The next cell south, north, west or east of this one; a later test wins.
    const int sgn[5] = {0, -1, -1, 1, 1};
    for (int s : {3, 1, 4, 2}) {
      if (!on_side(mm, s, c)) continue;
      found = true;
      const bool ns = s == 1 || s == 3;
      r.SGN(j) = sgn[s];
      r.RAD(j) = ns ? 2 : 1;
      r.CELL(j) = s == 1 || s == 2 ? mm : c;
      r.DEL(j) = ns ? (g.DY(c) + g.DY(mm)) * 0.5f : (g.DX(c) + g.DX(mm)) * 0.5f;
      r.WDTH(j) = ns ? width(g.DX, c, mm) : width(g.DY, c, mm);
    }
    if (!found) gaps.push_back(fmt_i0(BND_CELL_ID(m, c)) + "-" + fmt_i0(BND_CELL_ID(m, mm)));
  }
  if (!gaps.empty()) {
    std::string list;
    for (std::size_t k = 0; k < gaps.size() && k < 8; ++k) list += " " + gaps[k];
    if (gaps.size() > 8) list += " ...";
    DIAG_PRINT_WARNING(string_name + ": consecutive cells that are not neighbours",
                       "  No set-up correction flows between them. Pairs (grid ids):" + list);
  }
}

void wabc_records(Model& m, bool tel) {
  EXP_BNDCOND_DEF& x = m.expbnd;
  const BND_DEF& b = m.bnd;
  // The wave model's forcing, inline or from its datasets, sets up the strings.
  if (m.tav.noptset == RUNMODE_FLOW_WAVE_INLINE || m.tav.noptset == RUNMODE_FLOW_WAVE_DATASETS) x.WABC = true;
  diag_write_screen({(ListDirected() << "WABC = " << x.WABC).str(), (ListDirected() << "noptset = " << m.tav.noptset).str()});
  if (!x.WABC && !m.met.WNDCURVE && !m.met.WNDFIELD) return;
  if (b.NHSTR >= 1) {
    x.SWABC.allocate(b.NHSTR);
    for (int i = 1; i <= b.NHSTR; ++i) {
      const H_STR_RECORD& s = b.H_STR(i);
      WABC_RECORD& r = x.SWABC(i);
      fill_wabc(m, tel, r, wabc_label("SWABC_", i), BND_STRING_LABEL(3, i), s.CELLS, s.NCELLS);
      if (!tel) continue;
      std::vector<std::string> dump;
      for (int j = 1; j < s.NCELLS; ++j) {
        dump.push_back("---------------------------------------");
        dump.push_back((ListDirected() << "j,id1,id2 " << j << s.CELLS(j) << s.CELLS(j + 1)).str());
        dump.push_back((ListDirected() << "sgn " << r.SGN(j)).str());
        dump.push_back((ListDirected() << "rad " << r.RAD(j)).str());
        dump.push_back((ListDirected() << "cell " << r.CELL(j)).str());
        dump.push_back((ListDirected() << "del" << r.DEL(j)).str());
        dump.push_back((ListDirected() << "width " << r.WDTH(j)).str());
      }
      if (!dump.empty()) diag_write_screen(dump);
    }
  }
  // The correction runs along the first tidal string only.
  if (b.NTHSTR >= 1) {
    x.TWABC.allocate(1);
    fill_wabc(m, tel, x.TWABC(1), wabc_label("TWABC_", 1), BND_STRING_LABEL(2, 1), b.TH_STR(1).CELLS,
              b.TH_STR(1).NCELLS);
  }
  x.MWABC.allocate(b.NMHSTR);
  for (int i = 1; i <= b.NMHSTR; ++i)
    fill_wabc(m, tel, x.MWABC(i), wabc_label("MWABC_", i), BND_STRING_LABEL(4, i), b.MH_STR(i).CELLS,
              b.MH_STR(i).NCELLS);
}

// ---- Extrapolation lists ----

void extrapolations(Model& m, bool tel) {
  EXP_BNDCOND_DEF& x = m.expbnd;
  const BND_DEF& b = m.bnd;
  const int nc = m.geo.NCELLS;
  int* count[5] = {nullptr, &x.NEXT_N, &x.NEXT_E, &x.NEXT_S, &x.NEXT_W};
  Array2<int>* list[5] = {nullptr, &x.EXT_N, &x.EXT_E, &x.EXT_S, &x.EXT_W};
  for (int s = 1; s <= 4; ++s) *count[s] = 0;
  // Row of side s for cell c (outer face, then the opposite face of the cell, and on a
  // telescoping grid the second face of the opposite side where the cell borders two
  // smaller cells there, 0 where it has one); none where the side does not lead to a
  // dummy.
  auto row = [&](int s, int c, int& outer, int& inner, int& inner2) {
    const int opposite = s <= 2 ? s + 2 : s - 2;
    inner2 = 0;
    if (tel) {
      if (m.exptel.CELLMAP(2 * s - 1, c) <= nc) return false;
      outer = tel_face(m, s, c);
      inner = tel_face(m, opposite, c);
      inner2 = m.exptel.CELLMAP(2 * opposite, c) > 0 ? m.exptel.CELLFACES(2 * opposite, c) : 0;
      return true;
    }
    const GEO_DEF& g = m.geo;
    const int d = g.CELL2CELL(s, c);
    if (d <= nc) return false;
    // A cell names its own south and west faces; its north and east faces are those
    // of the cells beyond, which must exist.
    if (s <= 2) {
      outer = d;
      inner = c;
    } else {
      outer = c;
      inner = g.CELL2CELL(opposite, c);
      if (inner <= 0) return false;
    }
    return true;
  };
  // The open faces of the strings with velocities take the string's velocity.
  x.VELFACES.clear();
  int level_only = 0;
  EXP_FOR_LEVEL_STRINGS(b, [&](int type, int i, const Array1<int>& cells, int n) {
    if (!EXP_VELOCITY_STRING(type)) {
      ++level_only;
      return;
    }
    for (int j = 1; j <= n; ++j)
      for (int s = 1; s <= 4; ++s) {
        const int c = cells(j), d = neighbour(m, tel, s, c);
        if (d <= nc) continue;
        // Cartesian grids name a north or east face by the dummy beyond it.
        const int face = tel ? tel_face(m, s, c) : s <= 2 ? d : c;
        x.VELFACES.push_back({face, s == 1 || s == 3, c, type, i, j});
      }
  });
  if (level_only == 0) return;
  for (bool store : {false, true}) {
    for (int s = 1; s <= 4; ++s) *count[s] = 0;
    EXP_FOR_LEVEL_STRINGS(b, [&](int type, int, const Array1<int>& cells, int n) {
      if (EXP_VELOCITY_STRING(type)) return;
      for (int j = 1; j <= n; ++j)
        for (int s = 1; s <= 4; ++s) {
          int outer = 0, inner = 0, inner2 = 0;
          if (!row(s, cells(j), outer, inner, inner2)) continue;
          const int k = ++*count[s];
          if (!store) continue;
          (*list[s])(k, 1) = outer;
          (*list[s])(k, 2) = inner;
          (*list[s])(k, 3) = inner2;
        }
    });
    if (store) break;
    if (tel)
      diag_write_screen({(ListDirected() << "ext n = " << x.NEXT_N).str(), (ListDirected() << "ext e = " << x.NEXT_E).str(),
                         (ListDirected() << "ext s = " << x.NEXT_S).str(), (ListDirected() << "ext w = " << x.NEXT_W).str()});
    for (int s = 1; s <= 4; ++s) list[s]->allocate(*count[s], 3, 0);
  }
}

}  // namespace

void INITIALIZE_ACTIVITYARRAY(Model& m) { activity(m, false); }
void INITIALIZE_ACTIVITYARRAY_TEL(Model& m) { activity(m, true); }
void INITIALIZE_BC(Model& m) { flux_strings(m, false); }
void INITIALIZE_BC_TEL(Model& m) { flux_strings(m, true); }
void INITIALIZE_WABC(Model& m) { wabc_records(m, false); }
void INITIALIZE_WABC_TEL(Model& m) { wabc_records(m, true); }
void INITIALIZE_EXTRAPOLATIONS_CWR(Model& m) { extrapolations(m, false); }
void INITIALIZE_EXTRAPOLATIONS_CWR_TEL(Model& m) { extrapolations(m, true); }
