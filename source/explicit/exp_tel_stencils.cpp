// Advection stencils of the telescoping face model, the faces of the single
// water-level strings, and the split into regular and transition cells and faces.
//
// Along a face's own direction the momentum flux at the centre of each of its cells is
// formed with the face or faces beyond that cell (XFACE_ADVF, YFACE_ADVF). Across it,
// the flux through each end of the face needs the discharges of the faces of the other
// direction that meet there and the velocity of the face or faces beyond the end
// (XFACE_CADVF, YFACE_CADVF). Where the two cells of a face differ in size, which
// faces meet at an end depends on which cell is the larger and on which half of its
// side the face lies; the stencil settles that once. A face is regular where its
// stencils reduce to those of a uniform grid and its cells are within 10 % of each
// other in size; every other face, and every cell with two neighbours on a side, is a
// transition face or cell, on which the steps use the full stencils.
#include <string>
#include <vector>

#include "boundaries/bnd_lib.h"
#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_tel_faces.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

// a, or b where a holds nothing: the second neighbour (face) of a side where there is one.
int or_else(int a, int b) { return a > 0 ? a : b; }

// The single-precision size tests of the face model: b larger than a by more than 10 %.
bool more_than_tenth_larger(float b, float a) { return b > 1.1f * a; }

// The cell map and face slots seen from one direction: slot k of the x-face rules is
// slot k + rot of the cells, rot 0 for x-faces and 2 for y-faces (the x rules turned a
// quarter clockwise: north becomes east, east south, south west, west north).
struct Turned {
  const EXP_TELESCOPING& t;
  int nc;
  int rot;
  int slot(int k) const { return (k - 1 + rot) % 8 + 1; }
  int M(int k, int c) const { return t.CELLMAP(slot(k), c); }
  int F(int k, int c) const { return t.CELLFACES(slot(k), c); }
  bool dummy(int c) const { return c > nc; }
};

// The eight cross-direction slots of one non-wall face f, from the rules of the x-faces
// with e the cell east of f and w the cell west of it (for a y-face: e the cell south
// of it, w the one north of it). y-faces differ from the turned x rules in four points,
// kept as the model has them: the north-cell test comes first and the south-cell test
// compares sizes in x; slot 7 of the south-larger case takes the south cell's second
// west face where it has two; the south-larger case with the face on the north cell's
// first south slot uses the north-larger rules at its ends; and the west-end test of
// like-sized cells looks at the south cell's second west neighbour.
void cross_stencil(const Model& m, const TelFaceArrays& a, int f) {
  const GEO_DEF& g = m.geo;
  const Turned v{m.exptel, g.NCELLS, a.x ? 0 : 2};
  const bool y = !a.x;
  const int e = a.CELLS(a.x ? 1 : 2, f), w = a.CELLS(a.x ? 2 : 1, f);

  enum Case { A1, A2, B1, B2, C } kase = C;
  const bool e_larger = more_than_tenth_larger(g.DX(e), g.DX(w));
  const bool w_larger = a.x ? more_than_tenth_larger(g.DX(w), g.DX(e)) : more_than_tenth_larger(g.DY(w), g.DY(e));
  if (a.x ? e_larger : (!w_larger && e_larger))
    kase = v.F(3, w) != v.F(8, e) ? A1 : A2;
  else if (w_larger)
    kase = v.F(3, w) != v.F(7, e) ? B1 : B2;

  Array2<int>& s = a.CADVF;
  // Faces of the other direction whose discharges make the cross flow at the north end.
  s(1, f) = v.F(1, e);
  s(7, f) = kase == A1 ? (y ? or_else(v.F(6, e), v.F(5, e)) : v.F(5, e)) : s(1, f);
  s(2, f) = or_else(v.F(2, w), v.F(1, w));
  s(8, f) = kase == B1 ? v.F(5, w) : s(2, f);

  // Faces beyond the north end (slot 3 on the side of e, 5 on the side of w) and
  // beyond the south end (4 and 6); f itself where a dummy lies beyond the end.
  auto both = [&](int k1, int k2, int face) { s(k1, f) = s(k2, f) = face; };
  auto N1 = [&] {
    const int p = or_else(v.M(2, w), v.M(1, w));
    both(3, 5, v.dummy(p) ? f : or_else(v.F(4, p), v.F(3, p)));
  };
  auto N2 = [&] {
    const int p = v.M(1, e);
    both(3, 5, v.dummy(p) ? f : v.F(7, p));
  };
  auto N3 = [&] {
    const int pe = v.M(1, e), pw = or_else(v.M(2, w), v.M(1, w));
    if (v.dummy(pe) || v.dummy(pw)) {
      both(3, 5, f);
    } else if (pw != pe) {
      both(3, 5, v.F(7, pe));
    } else {  // one cell lies across the north end
      s(5, f) = v.F(7, pe);
      s(3, f) = or_else(v.F(4, pe), v.F(3, pe));
    }
  };
  auto S1 = [&] {
    const int q = v.M(5, w);
    both(4, 6, v.dummy(q) ? f : v.F(3, q));
  };
  auto S3 = [&] {
    const int qe = or_else(v.M(6, e), v.M(5, e)), qw = v.M(5, w);
    if (v.dummy(y ? qe : v.M(5, e)) || v.dummy(qw)) {
      both(4, 6, f);
    } else if (qe != qw) {
      both(4, 6, v.F(3, qw));
    } else {  // one cell lies across the south end
      s(4, f) = v.F(3, qe);
      s(6, f) = or_else(v.F(8, qe), v.F(7, qe));
    }
  };
  switch (kase) {
    case A1: both(3, 5, v.F(8, e)); S1(); break;
    case A2:
      if (y) {
        N2();
        S1();
      } else {
        N1();
        both(4, 6, v.F(7, e));
      }
      break;
    case B1: both(3, 5, v.F(3, w)); S1(); break;
    case B2: N2(); both(4, 6, v.F(4, w)); break;
    case C: N3(); S3(); break;
  }
}

// The face is regular: at most one face beyond each cell, the pairs of its cross
// stencil coincide, and its cells are within 10 % of each other in size across it.
bool regular_face(const Model& m, const TelFaceArrays& a, int f) {
  const Array1<float>& size = a.x ? m.geo.DX : m.geo.DY;
  const float c1 = size(a.CELLS(1, f)), c2 = size(a.CELLS(2, f));
  const Array2<int>& s = a.CADVF;
  return a.ADVF(2, f) == 0 && a.ADVF(4, f) == 0 && s(1, f) == s(7, f) && s(2, f) == s(8, f) &&
         s(3, f) == s(5, f) && s(4, f) == s(6, f) && 0.9f * c2 < c1 && c1 < 1.1f * c2;
}

// The stencil records of the `n` faces of `list`, in list order.
void gather_stencils(const TelFaceArrays& a, const Array1<int>& list, int n, Array2<int>& st, int rows) {
  st.allocate(rows, n, 0);
  for (int k = 1; k <= n; ++k) {
    const int f = list(k), mf = a.CADVF(5, f);
    const int row[TB_STENCIL_SIZE] = {f,             a.CELLS(1, f),  a.CELLS(2, f),  a.ADVF(1, f),  a.ADVF(3, f),
                                      a.CADVF(1, f), a.CADVF(2, f),  mf,             a.CELLS(1, mf), a.CELLS(2, mf),
                                      a.CADVF(6, f), a.WALL(f),      a.ADVF(2, f),   a.ADVF(4, f),  a.CADVF(3, f),
                                      a.CADVF(4, f), a.CADVF(7, f),  a.CADVF(8, f),  a.CELLS(3, f), a.CELLS(4, f),
                                      a.BASIC_ORIENTATION(f)};
    for (int j = 0; j < rows; ++j) st(j + 1, k) = row[j];
  }
}

}  // namespace

void EXP_TEL_ADVF(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  const int nc = m.geo.NCELLS;
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(t, x);
    for (int f = 1; f <= a.n; ++f) {
      const int c1 = a.CELLS(1, f), c2 = a.CELLS(2, f);
      for (int k = 1; k <= 4; ++k) a.ADVF(k, f) = 0;
      if (c1 > nc) continue;  // wall face on the east (north) edge: nothing beyond it
      a.ADVF(1, f) = t.CELLFACES(a.high[0], c1);
      a.ADVF(2, f) = t.CELLFACES(a.high[1], c1);
      if (a.WALL(f)) continue;  // wall face on the west (south) edge: only its own cell
      a.ADVF(3, f) = t.CELLFACES(a.low[0], c2);
      a.ADVF(4, f) = t.CELLFACES(a.low[1], c2);
    }
  }
}

void EXP_TEL_CADVF(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(t, x);
    for (int f = 1; f <= a.n; ++f)
      if (!a.WALL(f)) cross_stencil(m, a, f);
  }
}

void EXP_TEL_SPECIALS(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  const BND_DEF& b = m.bnd;
  const int nc = m.geo.NCELLS;
  // The west (south) faces of the string cells that lie on the west (south) edge:
  // counted, then stored by the same walk.
  for (bool store : {false, true}) {
    int nx = 0, ny = 0;
    for (int i = 1; i <= b.NHSTR; ++i) {
      const H_STR_RECORD& s = b.H_STR(i);
      for (int j = 1; j <= s.NCELLS; ++j) {
        const int c = s.CELLS(j);
        if (t.CELLMAP(7, c) > nc) {
          ++nx;
          if (store) t.SPECX(nx) = t.CELLFACES(7, c);
        }
        if (t.CELLMAP(5, c) > nc) {
          ++ny;
          if (store) t.SPECY(ny) = t.CELLFACES(5, c);
        }
      }
    }
    if (!store) {
      t.SPECX.allocate(nx, 0);
      t.SPECY.allocate(ny, 0);
    }
    t.nspecx = nx;
    t.nspecy = ny;
  }
  // At a water-level boundary the stencil keeps the first face beyond the string cell.
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(t, x);
    for (int k = 1; k <= a.nspec; ++k) {
      const int f = a.SPEC(k);
      a.ADVF(1, f) = t.CELLFACES(a.high[0], a.CELLS(1, f));
      a.ADVF(2, f) = 0;
    }
  }
}

void EXP_TEL_SETS(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_TELESCOPING& t = m.exptel;
  const int nc = g.NCELLS;
  auto regular_cell = [&](int c) {
    return t.CELLMAP(2, c) == 0 && t.CELLMAP(4, c) == 0 && t.CELLMAP(6, c) == 0 && t.CELLMAP(8, c) == 0;
  };
  int nreg = 0;
  for (int c = 1; c <= nc; ++c) nreg += regular_cell(c) ? 1 : 0;
  t.nregcells = nreg;
  t.ntbcells = nc - nreg;
  t.REGCELLS.allocate(t.nregcells, 0);
  t.TBCELLS.allocate(t.ntbcells, 0);
  int ir = 0, it = 0;
  for (int c = 1; c <= nc; ++c) (regular_cell(c) ? t.REGCELLS(++ir) : t.TBCELLS(++it)) = c;

  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(t, x);
    int nr = 0;
    for (int f = 1; f <= a.n; ++f) nr += regular_face(m, a, f) ? 1 : 0;
    a.nreg = nr;
    a.ntb = a.n - nr;
    a.REG.allocate(a.nreg, 0);
    a.TB.allocate(a.ntb, 0);
    ir = it = 0;
    for (int f = 1; f <= a.n; ++f) (regular_face(m, a, f) ? a.REG(++ir) : a.TB(++it)) = f;
  }

  // Which of the larger second cell's two faces towards the first cell a transition
  // face is: 1 the first, 2 the second; 1 where the second cell is not the larger.
  for (bool x : {false, true}) {
    TelFaceArrays a = tel_faces(t, x);
    const Array1<float>& size = x ? g.DX : g.DY;
    a.SIDE.allocate(a.ntb, 1);
    for (int k = 1; k <= a.ntb; ++k) {
      const int f = a.TB(k);
      if (!more_than_tenth_larger(size(a.CELLS(2, f)), size(a.CELLS(1, f)))) continue;
      const int beyond = a.ADVF(3, f);
      if (beyond > 0 && a.ADVF(1, beyond) != f) a.SIDE(k) = 2;
    }
  }
}

void EXP_TEL_FACE_RECORDS(Model& m) {
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(m.exptel, x);
    gather_stencils(a, a.REG, a.nreg, a.REG_STENCIL, REG_STENCIL_SIZE);
    gather_stencils(a, a.TB, a.ntb, a.TB_STENCIL, TB_STENCIL_SIZE);
  }
}

void EXP_TEL_CHECK_CROSS(Model& m) {
  EXP_TELESCOPING& t = m.exptel;
  const GEO_DEF& g = m.geo;
  // The entries the advection steps read: every slot and the cells of the slot-5 face
  // on transition faces, slots 1, 2 and 5 on regular ones; wall faces have none.
  constexpr int TRANSITION[] = {0, -1, 1, 2, 5, 3, 7, 8, 4, 6};  // 0 and -1: the cells of the slot-5 face
  constexpr int REGULAR[] = {1, 2, 5};
  constexpr int LISTED = 12;
  const auto cell = [&](int c) {
    return "cell " + fmt_i0(BND_CELL_ID(m, c)) + " (" + ld_value(g.DX(c)) + " x " + ld_value(g.DY(c)) + " m)";
  };
  std::vector<std::string> lines;
  int faces = 0;
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(t, x);
    std::vector<int> is_tb(static_cast<std::size_t>(a.n) + 1, 0);
    for (int k = 1; k <= a.ntb; ++k) is_tb[static_cast<std::size_t>(a.TB(k))] = 1;
    for (int f = 1; f <= a.n; ++f) {
      if (a.WALL(f)) continue;
      const bool tb = is_tb[static_cast<std::size_t>(f)] != 0;
      const int m5 = a.CADVF(5, f);
      bool complete = true;
      const auto check = [&](int slot) {
        const int v = slot > 0 ? a.CADVF(slot, f) : m5 == 0 ? 0 : a.CELLS(slot == 0 ? 1 : 2, m5);
        if (v == 0) complete = false;
      };
      if (tb)
        for (int slot : TRANSITION) check(slot);
      else
        for (int slot : REGULAR) check(slot);
      if (complete) continue;
      // The face lies between its second cell (west, south) and its first (east, north).
      if (++faces <= LISTED)
        lines.push_back("  " + cell(a.CELLS(2, f)) + " and " + cell(a.CELLS(1, f)) + (x ? " east" : " north") +
                        " of it");
    }
  }
  if (faces == 0) return;
  if (faces > LISTED) lines.push_back("  ... and " + fmt_i0(faces - LISTED) + " faces more");
  lines.insert(lines.begin(), {"The telescoping grid has faces whose cross-advection stencil is incomplete",
                               "  Cells that share a face must be within 10 % of each other in size, or one of",
                               "  them twice as large as the other with its side split between two cells:"});
  diag_print_error_block(lines);
}
