// Bed composition table "beddist.txt" of a cross-shore line of cells (full-grid cells
// 2517 to 2539) after a run with sediment transport and bed layers: for every cell the
// d50 and the size-class fractions at the bed surface, at the middle of every bed
// layer and at the bottom of the deepest one, with elevations on an exaggerated
// vertical scale (20 times, half a layer thickness becoming 10 times the thickness).
#pragma once

#include <functional>
#include <string>

#include "utilities/array.h"

struct GEO_DEF;

// The bed layers as the sediment component holds them.
struct BedLayerView {
  int nclasses = 0;                    // size classes
  int nlayers = 0;                     // bed layers; layer 1 is the mixing layer
  const Array3<float>* PBK = nullptr;  // (cell, class, layer) fractions
  const Array2<float>* DB = nullptr;   // (cell, layer) thicknesses, m
  // Grain diameter (m) at a percentile of one layer's size distribution in every cell.
  std::function<void(int percentile, int layer, Array1<float>& dper)> percentile;
};

// Writes the table into `file` when the bed layers exist and the line's cells exist
// and are active; true when it was written, false (nothing written) otherwise.
bool WRITE_BED_DISTRIBUTION(const GEO_DEF& g, const BedLayerView& bed, const std::string& file);
