// The field grid of gridded wind and pressure and the weights that carry its values to
// the flow cells, with their cache file.
#pragma once

struct Model;

// The field grid: its size and spacing from the first Oceanweather header (kind 0,
// the geographic projection NAD83 in degrees), the fixed quarter-degree global grid
// (kind 1) or the cards; its points by the regular rule or from the coordinates file,
// converted into the flow grid's projection when the coordinate systems differ; and,
// when asked for, the grid file (one line "x y anemometer-height" per point). A header
// that cannot be read, a size of zero or of fewer than two rows or columns, a zero
// spacing, a missing coordinates file, one that ends early or holds a line that is not
// two numbers stop the run naming the file and line.
void WINDPRES_GRID(Model& m);
// Fills IJNTPWND and CNTPWND for every cell, ghost cells included: from WNDCOEFFILE when
// its key file matches this run (file kind, cell counts, field-grid size and a
// fingerprint of the field-grid points and the cell centres), its counts match and
// every entry lies within the field grid; else by INTERP_COEF_CURV2PTS from the cell
// centres (mesh centres on polygon meshes, world centres otherwise), then saved with
// its key. A cache that does not fit is deleted and rebuilt, never used. A cache that
// cannot be written is warned about; the run goes on.
void INTERP_COEF_WINDPRES2FL(Model& m);
