// Maps between the full index space of grid files and datasets (the (i, j) cells of a
// Cartesian grid, the records of a telescoping grid) and the active cells, through
// IDMAP (full index -> active cell, 0 none) and MAPID (active cell -> full index).
// Full-grid cells without an active cell get the undefined value -999.
#include "geospatial/geospatial.h"
#include "model/model.h"
#include "utilities/fortran_format.h"

namespace {

// Active cell of full-grid cell mf whose value is written: every active cell with
// MODE 1, otherwise those that are not dry; 0 when none.
int written_cell(const Model& m, int mf, int mode) {
  const int n = m.geo.IDMAP(mf);
  if (n == 0 || mode == 1) return n;
  return MAP_CELL_DRY(m, n) ? 0 : n;
}

// The wet-only maps need the wet flags of every cell.
void require_wet_flags(const Model& m, int mode) {
  if (mode != 1 && m.flow.IWET.size() < m.geo.NCELLS)
    DIAG_PRINT_ERROR("Wet cells are not known yet: full-grid output of wet cells only is not possible");
}

}  // namespace

bool MAP_CELL_DRY(const Model& m, int n) { return n >= 1 && n <= m.geo.NCELLS && m.flow.IWET(n) != 1; }

void MAP_CELL_FULL2ACTIVE(Model& m, int N, Array1<int>& CELLS) { MAP_CELL_FULL2ACTIVE(m, N, CELLS, {}); }

void MAP_CELL_FULL2ACTIVE(Model& m, int N, Array1<int>& CELLS, const std::function<std::string(int)>& where) {
  const GEO_DEF& g = m.geo;
  for (int k = 1; k <= N; ++k) {
    const int id = CELLS(k);
    const int a = id >= 1 && id <= g.NCELLSFULL ? g.IDMAP(id) : 0;
    if (a == 0) {
      const std::string cell = (ListDirected() << "  Cell: " << id).str();
      const char* const hint = "  Check all cell references including cell strings and structures.";
      if (where) DIAG_PRINT_ERROR("Problem mapping cell from full grid to active", cell, where(k), hint);
      DIAG_PRINT_ERROR("Problem mapping cell from full grid to active", cell, hint);
    }
    CELLS(k) = a;
  }
}

void MAP_SCAL_ACTIVE2FULL(Model& m, const Array1<float>& VAR, Array1<float>& SCALOUT, int MODE) {
  const GEO_DEF& g = m.geo;
  require_wet_flags(m, MODE);
  if (SCALOUT.size() != g.NCELLSFULL) SCALOUT.allocate(g.NCELLSFULL);
  SCALOUT.fill(CONST_DEF::UNDEFINED);
  for (int mf = 1; mf <= g.NCELLSFULL; ++mf) {
    const int n = written_cell(m, mf, MODE);
    if (n != 0) SCALOUT(mf) = VAR(n);
  }
}

void MAP_VEC_ACTIVE2FULL(Model& m, const Array1<float>& VARX, const Array1<float>& VARY, Array2<float>& VECOUT,
                         int MODE) {
  const GEO_DEF& g = m.geo;
  require_wet_flags(m, MODE);
  if (VECOUT.size1() != 2 || VECOUT.size2() != g.NCELLSFULL) VECOUT.allocate(2, g.NCELLSFULL);
  VECOUT.fill(CONST_DEF::UNDEFINED);
  for (int mf = 1; mf <= g.NCELLSFULL; ++mf) {
    const int n = written_cell(m, mf, MODE);
    if (n == 0) continue;
    VECOUT(1, mf) = VARX(n);
    VECOUT(2, mf) = VARY(n);
  }
}

void MAP_SCAL_FULL2ACTIVE(Model& m, const Array1<float>& VTEMP, Array1<float>& VAR) {
  const GEO_DEF& g = m.geo;
  for (int mf = 1; mf <= g.NCELLSFULL; ++mf) {
    const int n = g.IDMAP(mf);
    if (n != 0) VAR(n) = VTEMP(mf);
  }
}

void MAP_VEC_FULL2ACTIVE(Model& m, const Array2<float>& VTEMP, Array1<float>& VECX, Array1<float>& VECY) {
  const GEO_DEF& g = m.geo;
  for (int mf = 1; mf <= g.NCELLSFULL; ++mf) {
    const int n = g.IDMAP(mf);
    if (n == 0) continue;
    VECX(n) = VTEMP(1, mf);
    VECY(n) = VTEMP(2, mf);
  }
}
