// The bed-distribution table of a sediment run: "beddist.txt" in the working directory.
#pragma once

struct Model;

// After a flow run with sediment transport and bed layers: the first line
// " X Z d50 F1 F2 F3", then for each full-grid cell 2517 to 2539 that the grid holds and
// that is active, rows of x, a drawn elevation, the layer's median diameter (mm) and its
// fractions: one at the bed surface and one at the middle of every layer (the first
// layer twice, at the surface and at its middle), and one at the bottom of the deepest,
// the elevation exaggerated 20 times about -6.8 m. Each value in E15.7, six to a line.
// Runs without sediment transport or bed layers, and grids that hold none of those
// cells active, write no table.
void BED_DIST_TABLE(Model& m);
// True when the run ends with the table (BED_DIST_TABLE writes it).
bool BED_DIST_TABLE_DUE(const Model& m);
// At set-up, for a run that ends with the table: an existing "beddist.txt" that this
// model did not write (or that is an input of the run) stops the run naming it.
void BED_DIST_TABLE_CHECK(Model& m);
