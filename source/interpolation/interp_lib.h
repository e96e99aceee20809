// The interpolation library: cell-to-node weights of meshes.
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

