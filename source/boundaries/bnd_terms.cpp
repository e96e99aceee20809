// Boundary terms of the implicit flow equations at closed walls.
#include "boundaries/bnd_terms.h"

#include "main/model.h"
#include "structures/structures.h"

namespace {

// Calls f(cell, face, ghost) for every wall face.
template <class F>
void for_wall_faces(const Model& m, F&& f) {
  const BND_STR_RECORD& w = m.bnd.WALL_STR;
  for (int j = 1; j <= w.NCELLS; ++j) {
    const int c = w.CELLS(j), k = w.FACES(j);
    f(c, k, m.geo.CELL2CELL(k, c));
  }
}

}  // namespace

void BNDRIVER_VEL(Model&) {}

void BOUND_UV(Model& m) {
  const GEO_DEF& g = m.geo;
  FLOW_DEF& f = m.flow;
#pragma omp parallel for schedule(static)
  for (int i = 1; i <= g.NCELLS; ++i) {
    if (f.IWET(i) != 1) {
      f.U(i) = 0.0f;
      f.V(i) = 0.0f;
      f.SU(i) = 0.0f;
      f.SV(i) = 0.0f;
      f.SP(i) = -1.0f;
      f.SPU(i) = -1.0f;
      f.SPV(i) = -1.0f;
      continue;
    }
    f.SPU(i) = f.SP(i);
    f.SPV(i) = f.SP(i);
    for (int k = 1; k <= g.NCFACE(i); ++k)
      if (f.IWET(g.CELL2CELL(k, i)) != 1) f.ACOEF(k, i) = 0.0f;
  }
  STRUCT_UV(m);
}

void BOUND_PP(Model& m) {
  FLOW_DEF& f = m.flow;
  for_wall_faces(m, [&](int c, int k, int) { f.ACOEF(k, c) = 0.0f; });
  STRUCT_PP(m);
}

void BNDFLUX(Model& m) {
  FLOW_DEF& f = m.flow;
  const GEO_DEF& g = m.geo;
  for_wall_faces(m, [&](int c, int k, int ghost) {
    f.FLUX(k, c) = 0.0f;
    f.FLUX(g.LLEC2LLEC(k, c), ghost) = 0.0f;
  });
  STRUCT_FLUX(m);
}

void BND_COPY_TO_CLOSED_GHOSTS(Model& m, Array1<float>& field) {
  for_wall_faces(m, [&](int c, int, int ghost) { field(ghost) = field(c); });
}
