// Gradient stencils of the telescoping face model.
//
// Where a face joins a larger cell L to one of the two smaller cells S that share L's
// side, the water-surface slope across the face is taken between S's level and a
// level on L's side interpolated towards the face's midpoint: 0.75 of L's level and
// 0.25 of the level of L's neighbour across the transverse side nearer to S (0.125
// each where that side has two neighbours). For a surface linear along the face the
// interpolated level is the level at the face's midpoint when the neighbour is as
// large as L. The bottom-friction quantities at the face take the same weights. A
// dummy cell beyond that transverse side, or cells within 10 % of each other in size,
// give the plain two-cell stencil. The size classes compare DY for y-faces as well as
// for x-faces.
#include <string>
#include <vector>

#include "explicit/exp_flow_arrays.h"
#include "explicit/exp_tel_faces.h"
#include "model/model.h"
#include "utilities/diag_lib.h"
#include "utilities/fortran_format.h"

namespace {

struct Weights {
  float s, l, p, q;  // of the smaller cell, the larger cell and the two extra cells
};
constexpr Weights PLAIN{1.0f, 1.0f, 0.0f, 0.0f};
constexpr Weights ONE{1.0f, 0.75f, 0.25f, 0.0f};
constexpr Weights TWO{1.0f, 0.75f, 0.125f, 0.125f};

// The stencil of one face: weights in the slots of its first and second cell, its two
// extra cells and whether the second cell is the larger one.
void store(TelFaceArrays& a, int f, bool second_larger, const Weights& w, int extra1, int extra2) {
  a.GCOEF(1, f) = second_larger ? w.s : w.l;
  a.GCOEF(2, f) = second_larger ? w.l : w.s;
  a.GCOEF(3, f) = w.p;
  a.GCOEF(4, f) = w.q;
  a.CELLS(3, f) = extra1;
  a.CELLS(4, f) = extra2;
  a.BASIC_ORIENTATION(f) = second_larger ? 1 : 0;
}

}  // namespace

void EXP_GRADIENT_INDEXES_TEL(Model& m) {
  const GEO_DEF& g = m.geo;
  EXP_TELESCOPING& t = m.exptel;
  const int nc = g.NCELLS;
  std::vector<std::string> faults;
  for (bool x : {true, false}) {
    TelFaceArrays a = tel_faces(t, x);
    // Slot k of the x-face rules is slot k - 2 of the cells for y-faces (the x rules
    // turned a quarter anticlockwise: the north side becomes the west side).
    auto N = [&](int k, int c) { return t.CELLMAP(x ? k : (k + 5) % 8 + 1, c); };
    for (int f = 1; f <= a.n; ++f) {
      const int c1 = a.CELLS(1, f), c2 = a.CELLS(2, f);
      if (a.WALL(f)) {
        store(a, f, false, PLAIN, c2, c1);
        continue;
      }
      const float d1 = g.DY(c1), d2 = g.DY(c2);
      const bool second_larger = d2 > 1.1f * d1;
      if (!second_larger && !(d2 < 0.9f * d1)) {
        store(a, f, false, PLAIN, c2, c1);
        continue;
      }
      // L and S, the slot of L's face side that holds S first, and the transverse
      // sides of L that the two slots lead to.
      const int L = second_larger ? c2 : c1, S = second_larger ? c1 : c2;
      const int first = second_larger ? 3 : 8, second = second_larger ? 4 : 7;
      int side;  // first slot of the transverse side of L
      if (N(first, L) == S)
        side = 1;
      else if (N(second, L) == S)
        side = 5;
      else {
        a.BASIC_ORIENTATION(f) = second_larger ? 1 : 0;
        faults.push_back((ListDirected() << (x ? "problem with grid indexing, xface i = ,"
                                               : "probelm with grid indexing, yface i = ,")
                                         << f)
                             .str());
        continue;
      }
      const int p = N(side, L), q = N(side + 1, L);
      if (p > nc)
        store(a, f, second_larger, PLAIN, p, p);
      else if (q <= 0)
        store(a, f, second_larger, ONE, p, p);
      else if (second_larger && side == 1)
        store(a, f, second_larger, TWO, q, p);
      else if (!x && !second_larger && side == 5)
        store(a, f, second_larger, TWO, q, p);
      else
        store(a, f, second_larger, TWO, p, q);
    }
  }
  if (faults.empty()) return;
  faults.insert(faults.begin(), {"Telescoping faces whose smaller cell is not a neighbour of the larger cell",
                                 "  across the face; the water-surface slope cannot be formed there:"});
  diag_print_error_block(faults);
}
