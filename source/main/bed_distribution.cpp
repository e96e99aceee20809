// Bed composition table of the cross-shore line.
#include "main/bed_distribution.h"

#include <fstream>
#include <vector>

#include "input/card_stream.h"
#include "model/geo_def.h"
#include "utilities/fortran_format.h"

namespace {

constexpr int FIRST_CELL = 2517, LAST_CELL = 2539;
constexpr float BED_OFFSET = 6.8f;   // elevation offset of the plot, m
constexpr float SCALE = 20.0f;       // vertical exaggeration
constexpr float HALF_SCALE = 10.0f;  // half a layer thickness on the exaggerated scale

// One row: fields of 15 columns in exponent form, six to a line.
void write_row(std::ofstream& out, const std::vector<float>& values) {
  for (std::size_t k = 0; k < values.size(); ++k) {
    out << fmt_e(values[k], 15, 7);
    if (k % 6 == 5 || k + 1 == values.size()) out << '\n';
  }
}

}  // namespace

bool WRITE_BED_DISTRIBUTION(const GEO_DEF& g, const BedLayerView& bed, const std::string& file) {
  if (bed.nclasses < 1 || bed.nlayers < 1 || !bed.PBK || !bed.DB || !bed.percentile) return false;
  if (g.NCELLSFULL < LAST_CELL || g.IDMAP.size() < LAST_CELL) return false;
  for (int i = FIRST_CELL; i <= LAST_CELL; ++i)
    if (g.IDMAP(i) < 1 || g.IDMAP(i) > g.NCELLS) return false;

  // The d50 of every layer, in every cell.
  const int L = bed.nlayers;
  std::vector<Array1<float>> d50(static_cast<std::size_t>(L));
  for (int j = 1; j <= L; ++j) {
    d50[j - 1].allocate(g.NCELLSD);
    bed.percentile(50, j, d50[j - 1]);
  }

  std::ofstream out(native_path(file), std::ios::trunc);
  if (!out) return false;
  out << (ListDirected() << "X Z d50 F1 F2 F3").str() << '\n';
  const Array3<float>& PBK = *bed.PBK;
  const Array2<float>& DB = *bed.DB;
  for (int i = FIRST_CELL; i <= LAST_CELL; ++i) {
    const int c = g.IDMAP(i);
    auto row = [&](float z, int j) {
      std::vector<float> v = {g.X(c), z, d50[j - 1](c) * 1000.0f};
      for (int k = 1; k <= bed.nclasses; ++k) v.push_back(PBK(c, k, j));
      write_row(out, v);
    };
    // Bed surface, middle of every layer, bottom of the deepest layer.
    float z = (g.ZB(c) + BED_OFFSET) * SCALE - BED_OFFSET;
    row(z, 1);
    z -= HALF_SCALE * DB(c, 1);
    row(z, 1);
    for (int j = 2; j <= L; ++j) {
      z -= HALF_SCALE * (DB(c, j - 1) + DB(c, j));
      row(z, j);
    }
    z -= HALF_SCALE * DB(c, L);
    row(z, L);
  }
  return static_cast<bool>(out);
}
