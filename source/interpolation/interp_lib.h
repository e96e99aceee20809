// The interpolation library: cell-to-node weights of meshes; the face values of cell
// scalars.
//
// All values, weights and sums are single precision, summed in increasing index order.
#pragma once

#include "utilities/array.h"

struct Model;

// ---- Cell-to-node weights of meshes --------------------------------------------------
// Each builder gives every active cell around node n (NODE2CELL(j, n) <= NCELLS) a raw
// weight and divides by their sum; ghost cells and entries beyond NNC(n) keep 0. A node
// with no active cell keeps all weights 0, which the transfers read as "no value".

// Raw weight 1 / AREA(c): small cells, close to the node, count most.
void INTERP_COEF_CELL2NODE_INVAREA(int NNODES, const Array1<int>& NNC, int NMAXC, const Array2<int>& N2C,
                                   int NCELLS, int NCELLSD, const Array1<float>& AREA, Array2<float>& WC2N);

// ---- Face values of cell scalars ------------------------------------------------------
// Values of PHI on every face of the active cells, both sides of a face alike. With
// L = (1 - FINTP) PHI(i) + FINTP PHI(nb), the mode settles the faces beside dry cells
// (wet means IWET = 1):
//   0  L everywhere (bed elevation);
//   1  L between wet cells, the wet cell's value beside a dry one, the mean between dry
//      cells (water-surface pressure);
//   2  L, except the cell's own value towards a dry ghost cell;
//   3  L between wet cells, 0 on any face that touches a dry cell (eddy viscosity);
//  -1  each side extrapolated to the face with its own gradient, blended by FINTP and
//      clipped into the range of the two cell values; needs the gradient pair.
// Any other mode leaves the first stage out. With the gradient pair and the skewness
// correction on, the face values of joint and polygon cells are then moved with the
// cell gradients along the face correction vectors (RPX, RPY).
void INTERP_SCAL_CELL2FACE(Model& m, const Array1<float>& PHI, int MODE, Array2<float>& PHIK);
void INTERP_SCAL_CELL2FACE(Model& m, const Array1<float>& PHI, int MODE, Array2<float>& PHIK,
                           const Array1<float>& DPHIX, const Array1<float>& DPHIY);

