// Weights that carry gridded wind and pressure fields from the field grid to the flow
// cells, read from their cache file when it fits the grids, computed and saved
// otherwise.
#pragma once

struct Model;

// Fills IJNTPWND and CNTPWND for every cell, ghost cells included: from WNDCOEFFILE when
// its counts match this run's cells and field grid and every entry lies within the field
// grid; else by INTERP_COEF_CURV2PTS from the cell centres (mesh centres on polygon
// meshes, world centres otherwise), then saved. A cache that does not fit is deleted
// and rebuilt, never used.
void INTERP_COEF_WINDPRES2FL(Model& m);
