// Smoothing of cell fields on the flow grid by repeated averaging over wet neighbours.
#pragma once

#include "utilities/array.h"

struct Model;

// NPASSES Jacobi passes over the wet active cells: each takes the plain mean of itself
// and its wet active neighbours, both components over the same cells. Dry and ghost
// cells keep their values and take no part; zero or fewer passes change nothing. The
// scratch of the passes belongs to the coupling block, sized by the first call.
void SMOOTH_FLOWGRID_VEC(Model& m, Array1<float>& VECX, Array1<float>& VECY, int NPASSES);
