// Smoothing of wave fields by repeated local averaging: on the flow cells over their
// wet neighbours, and on the regular wave grid with a fixed five-point stencil. All
// four work in place; every pass computes all new values from the previous pass.
#pragma once

#include "utilities/array.h"

struct Model;

// NPASSES Jacobi passes over the wet active cells: each takes the plain mean of itself
// and its wet active neighbours (both components of a vector over the same cells). Dry
// and ghost cells keep their values and take no part; zero or fewer passes change
// nothing. The scratch of the passes belongs to the coupling block, sized by the first
// call.
void SMOOTH_FLOWGRID_SCAL(Model& m, Array1<float>& VAL, int NPASSES);
void SMOOTH_FLOWGRID_VEC(Model& m, Array1<float>& VECX, Array1<float>& VECY, int NPASSES);

// NPASSES passes over a wave-grid field (NI, NJ) of the coupling's wave grid:
// option 0 (2 v(i, j) + the four neighbours) / 6, a neighbour beyond the grid's edge
// taken as the point itself; option 1 the same weights over the wet points (depth
// HWAVE above the drying depth), a dry point keeping its value and a dry neighbour
// replaced by the point itself; any other option, or zero or fewer passes, changes
// nothing.
void SMOOTH_WAVEGRID_SCAL(Model& m, Array2<float>& VAL, int NPASSES, int OPTION);
// Option 0 on both components.
void SMOOTH_WAVEGRID_VEC(Model& m, Array2<float>& VECX, Array2<float>& VECY, int NPASSES);
