// The face model of an explicit run on a telescoping grid.
//
// A telescoping cell has one or two neighbours on each side (two where the neighbours
// are half its size). The cell map holds them by side slot, the faces are numbered cell
// by cell: for each cell its faces to its west (south) neighbours, then its east (north)
// faces that lead to dummy cells, so that every face between two active cells is made
// once, by its east (north) cell. A face's length is the common edge of its two cells,
// the smaller of their sizes along it; a wall face that shares its side with an active
// neighbour covers half the side.
#include <string>

#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_tel_faces.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

const char* const SIDE_NAME[5] = {"", "north", "east", "south", "west"};
// The side facing side s from across the face.
int opposite(int s) { return s <= 2 ? s + 2 : s - 2; }

std::string cell_name(const GEO_DEF& g, int c) {
  std::string s = "cell " + fmt_i0(c);
  if (c >= 1 && c <= g.MAPID.ubound() && c >= g.MAPID.lbound()) s += " (grid record " + fmt_i0(g.MAPID(c)) + ")";
  return s;
}

// Numbers the faces of one direction; with `store` false it only counts them. Both
// passes take the same faces in the same order.
int number_faces(Model& m, bool x, bool store) {
  const GEO_DEF& g = m.geo;
  EXP_TELESCOPING& t = m.exptel;
  const int nc = g.NCELLS;
  TelFaceArrays a = tel_faces(t, x);
  const Array1<float>& along = x ? g.DY : g.DX;
  // A wall face beside an active neighbour on the same side covers half the side.
  auto wall_length = [&](int c, int slot) {
    const int other = slot % 2 == 1 ? slot + 1 : slot - 1;
    return t.CELLMAP(other, c) != 0 ? 0.5f * along(c) : along(c);
  };
  int f = 0;
  for (int c = 1; c <= nc; ++c) {
    for (int slot : a.low) {
      const int w = t.CELLMAP(slot, c);
      if (w <= 0) continue;
      ++f;
      if (!store) continue;
      a.CELLS(1, f) = c;
      a.CELLS(2, f) = w;
      t.CELLFACES(slot, c) = f;
      a.WALL(f) = w > nc ? 1 : 0;
      a.LENGTH(f) = w > nc ? wall_length(c, slot) : std::min(along(c), along(w));
      if (w > nc) continue;
      // The same face in the neighbour's slot that names this cell.
      for (int back : a.high)
        if (t.CELLMAP(back, w) == c) t.CELLFACES(back, w) = f;
    }
    for (int slot : a.high) {
      const int e = t.CELLMAP(slot, c);
      if (e <= nc) continue;
      ++f;
      if (!store) continue;
      a.CELLS(1, f) = e;
      a.CELLS(2, f) = c;
      t.CELLFACES(slot, c) = f;
      a.WALL(f) = 1;
      a.LENGTH(f) = wall_length(c, slot);
    }
  }
  return f;
}

// The face arrays of one direction from the null face 0 to face n, all 0 but the wet
// flags, which start true.
void allocate_faces(TelFaceArrays a, int n) {
  a.CADVF.allocate(1, 8, 0, n, 0);
  a.CELLS.allocate(1, 4, 0, n, 0);
  a.ADVF.allocate(1, 4, 0, n, 0);
  a.Q.allocate(0, n, 0.0f);
  a.QN.allocate(0, n, 0.0f);
  a.LENGTH.allocate(0, n, 0.0f);
  a.GCOEF.allocate(1, 4, 0, n, 0.0f);
  a.VEL.allocate(0, n, 0.0f);
  a.CREST.allocate(0, n, 0.0f);
  a.ADVDIF_I.allocate(1, 2, 0, n, 0.0f);
  a.ADVDIF_C.allocate(0, n, 0.0f);
  a.WALL.allocate(0, n, 0);
  a.BASIC_ORIENTATION.allocate(0, n, 0);
  a.WET.allocate(0, n, 1);
  a.FLUX.allocate(0, n, 0.0f);
  a.n = n;
}

}  // namespace

void EXP_TEL_DUMMY_LINKS(Model& m) {
  GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  const int nc = g.NCELLS, nd = g.NCELLSD, nf = g.CELL2CELL.size1();
  auto dummy_of = [&](int c, int k) {
    const int nb = g.CELL2CELL(k, c);
    if (nb < 0 || nb > nd)
      DIAG_PRINT_ERROR("Grid connectivity out of range", "  " + cell_name(g, c) + ", face " + fmt_i0(k) +
                                                             ": neighbour " + fmt_i0(nb) + " not in 1.." + fmt_i0(nd));
    return nb > nc ? nb : 0;
  };
  int n = 0;
  for (int c = 1; c <= nc; ++c)
    for (int k = 1; k <= nf; ++k) n += dummy_of(c, k) > 0 ? 1 : 0;
  e.ndummylinks = n;
  e.LINKTODUMMIESTEL.allocate(2, n, 0);
  n = 0;
  for (int c = 1; c <= nc; ++c)
    for (int k = 1; k <= nf; ++k) {
      const int d = dummy_of(c, k);
      if (d == 0) continue;
      ++n;
      e.LINKTODUMMIESTEL(1, n) = c;
      e.LINKTODUMMIESTEL(2, n) = d;
    }
  // A dummy cell is the size of the cell it lies beyond.
  for (int k = 1; k <= e.ndummylinks; ++k) {
    const int a = e.LINKTODUMMIESTEL(1, k), d = e.LINKTODUMMIESTEL(2, k);
    g.DX(d) = g.DX(a);
    g.DY(d) = g.DY(a);
  }
}

void EXP_TEL_CELLMAP(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_TELESCOPING& t = m.exptel;
  const int nc = g.NCELLS, nf = g.CELL2CELL.size1();
  t.CELLMAP.allocate(8, nc, 0);
  for (int c = 1; c <= nc; ++c)
    for (int s = 1; s <= 4; ++s) {
      int count = 0;
      for (int k = 1; k <= nf; ++k) {
        if (g.IDIRFACE(k, c) != s || g.CELL2CELL(k, c) == 0) continue;
        if (++count > 2)
          DIAG_PRINT_ERROR("A telescoping cell has more than two neighbours on one side",
                           "  " + cell_name(g, c) + ", " + SIDE_NAME[s] + " side");
        t.CELLMAP(2 * s - 2 + count, c) = g.CELL2CELL(k, c);
      }
      if (count == 0)
        DIAG_PRINT_ERROR("A telescoping cell has no neighbour on one side",
                         "  " + cell_name(g, c) + ", " + SIDE_NAME[s] + " side");
    }
  // Active neighbours name each other across their common side.
  for (int c = 1; c <= nc; ++c)
    for (int j = 1; j <= 8; ++j) {
      const int w = t.CELLMAP(j, c);
      if (w < 1 || w > nc) continue;
      const int back = opposite((j + 1) / 2);
      if (t.CELLMAP(2 * back - 1, w) != c && t.CELLMAP(2 * back, w) != c)
        DIAG_PRINT_ERROR("Telescoping neighbours do not name each other",
                         "  " + cell_name(g, c) + " has " + cell_name(g, w) + " on its " + SIDE_NAME[(j + 1) / 2] +
                             " side,",
                         "  which does not have it on its " + std::string(SIDE_NAME[back]) + " side");
    }
}

void EXP_TEL_FACES(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  t.CELLFACES.allocate(8, m.geo.NCELLS, 0);
  for (bool x : {true, false}) {
    allocate_faces(tel_faces(t, x), number_faces(m, x, false));
    number_faces(m, x, true);
  }
  m.exptelwork.YFACE_WORK.allocate(t.nyfaces, 0.0f);
  m.exptelwork.XFACE_WORK.allocate(t.nxfaces, 0.0f);
}

void EXP_TEL_FLOW_ARRAYS(Model& m) {
  GEO_DEF& g = m.geo;
  EXP_GLOBAL_DEF& e = m.exp;
  EXP_TELESCOPING& t = m.exptel;
  const int nd = g.NCELLSD;
  const ExpStartState start = EXP_START_STATE(m);

  for (Array1<float>* a : {&e.ADVECTX, &e.ADVECTY}) a->allocate(nd, 0.0f);
  for (Array1<float>* a : {&e.CDX, &e.CDY}) a->allocate(nd, 0.005f);
  e.RHOPRIM.allocate(nd, 1.0f);
  if (e.adv_on || e.mix_on || m.sal.SALTRANS) {
    e.FUU.allocate(0, t.nxfaces, 0.0f);
    e.FUV.allocate(0, t.nxfaces, 0.0f);
    e.GVV.allocate(0, t.nyfaces, 0.0f);
    e.GVU.allocate(0, t.nyfaces, 0.0f);
  }

  EXP_START_LEVELS(m, start);
  FLOW_DEF& f = m.flow;
  for (int k = 1; k <= e.ndummylinks; ++k) {
    const int a = e.LINKTODUMMIESTEL(1, k), d = e.LINKTODUMMIESTEL(2, k);
    f.ETA(d) = f.ETA(a);
    e.ETAN(d) = e.ETAN(a);
    g.ZB(d) = g.ZB(a);
  }
  // A continued run carries its currents across every face between two active cells.
  for (int n = 1; n <= t.nxfaces; ++n)
    t.XFACE_Q(n) = t.XFACE_QN(n) = EXP_START_DISCHARGE(m, start, t.XFACE_CELLS(1, n), t.XFACE_CELLS(2, n), true);
  for (int n = 1; n <= t.nyfaces; ++n)
    t.YFACE_Q(n) = t.YFACE_QN(n) = EXP_START_DISCHARGE(m, start, t.YFACE_CELLS(1, n), t.YFACE_CELLS(2, n), false);

  EXP_FORCING_ARRAYS(m);
}

void INITIALIZE_FLOW_ARRAYS_TEL(Model& m) {
  EXP_TEL_DUMMY_LINKS(m);
  EXP_TEL_CELLMAP(m);
  EXP_TEL_FACES(m);
  EXP_TEL_ADVF(m);
  EXP_TEL_CADVF(m);
  EXP_TEL_SPECIALS(m);
  EXP_TEL_FLOW_ARRAYS(m);
  EXP_TEL_SETS(m);
  EXP_TEL_CHECK_CROSS(m);
  EXP_GRADIENT_INDEXES_TEL(m);
  EXP_TEL_FACE_RECORDS(m);
}
