// The bed-distribution table: per cell of a short run of full-grid cells, the median
// diameter and the fractions of every bed layer at the layer's drawn depth.
#include "main/bed_table.h"

#include <string>

#include "model/model.h"
#include "output/out_files.h"
#include "output/out_text.h"
#include "sediment/sed_bed.h"
#include "utilities/array.h"
#include "utilities/fortran_format.h"

namespace {

constexpr const char* BED_TABLE_FILE = "beddist.txt";
constexpr const char* BED_TABLE_HEAD = " X Z d50 F1 F2 F3";
constexpr int FIRST_CELL = 2517, LAST_CELL = 2539;
constexpr float Z_REF = 6.8f, Z_SCALE = 20.0f;

// One row: x, z, d50 in mm and the fractions of layer `l`, six fields to a line.
void row(TextOutFile& out, const SED_DEF& s, float x, float z, float d50_m, int c, int l) {
  std::string line;
  int fields = 0;
  auto field = [&](float v) {
    line += fmt_e(v, 15, 7);
    if (++fields % 6 == 0) {
      out.line(line);
      line.clear();
    }
  };
  field(x);
  field(z);
  field(d50_m * 1000.0f);
  for (int k = 1; k <= s.NSED; ++k) field(s.PBK(c, k, l));
  if (!line.empty()) out.line(line);
}

// The table's cells the grid holds and keeps active.
bool table_cell(const GEO_DEF& g, int i) {
  if (i > g.NCELLSFULL || i > g.IDMAP.size()) return false;
  const int c = g.IDMAP(i);
  return c >= 1 && c <= g.NCELLS;
}

}  // namespace

bool BED_DIST_TABLE_DUE(const Model& m) {
  const SED_DEF& s = m.sed;
  if (!s.CALC_SEDIMENT_TRANSPORT || s.NLAY < 1 || !s.PBK.allocated() || !s.DB.allocated()) return false;
  for (int i = FIRST_CELL; i <= LAST_CELL; ++i)
    if (table_cell(m.geo, i)) return true;
  return false;
}

void BED_DIST_TABLE_CHECK(Model& m) {
  if (!BED_DIST_TABLE_DUE(m)) return;
  RUN_FILE_WRITTEN(m, BED_TABLE_FILE, "bed distribution table", {}, "",
                   "the fixed name of the table, in the working directory");
  OUT_CHECK_REPLACEABLE(m, BED_TABLE_FILE, BED_TABLE_HEAD);
}

void BED_DIST_TABLE(Model& m) {
  if (!BED_DIST_TABLE_DUE(m)) return;
  BED_DIST_TABLE_CHECK(m);  // as at set-up: the file may have come meanwhile
  const SED_DEF& s = m.sed;
  const GEO_DEF& g = m.geo;
  const int L = s.NLAY;
  Array1<float> dper(g.NCELLSD, 0.0f);
  TextOutFile out(BED_TABLE_FILE, TextOutFile::CREATE);
  out.line(BED_TABLE_HEAD);
  for (int i = FIRST_CELL; i <= LAST_CELL; ++i) {
    if (!table_cell(g, i)) continue;
    const int c = g.IDMAP(i);
    float z = (g.ZB(c) + Z_REF) * Z_SCALE - Z_REF;
    SEDPERCENTILE_BEDLAYER(m, 50, 1, dper);
    row(out, s, g.X(c), z, dper(c), c, 1);
    z -= 10.0f * s.DB(c, 1);
    row(out, s, g.X(c), z, dper(c), c, 1);
    for (int j = 2; j <= L; ++j) {
      SEDPERCENTILE_BEDLAYER(m, 50, j, dper);
      z -= 10.0f * (s.DB(c, j - 1) + s.DB(c, j));
      row(out, s, g.X(c), z, dper(c), c, j);
    }
    SEDPERCENTILE_BEDLAYER(m, 50, L, dper);
    z -= 10.0f * s.DB(c, L);
    row(out, s, g.X(c), z, dper(c), c, L);
  }
  out.close();
}
